// The undo history: twenty states of the picture in slots 1..20 over the base
// slot 0, stepped through by the toolbar's undo and redo buttons.

#include "platform/Screen.h"
#include "surface/ToolbarState.h"
#include "surface/Unit11.h"

namespace {
ToolbarState* toolbarState = nullptr;

void RestoreSlot(TForm11& surface, const TBitmap& slot) {
    const TRect screen = Rect(0, 0, Screen::Width(), Screen::Height());
    surface.Canvas().CopyRect(screen, slot.Canvas(), screen);
}

// A half-built figure cannot survive a jump to another state: its guide lines are
// gone from the picture, and finishing it would invert pixels that no longer hold them.
void AbandonMultiStageFigures(TForm11& surface) {
    surface.ParabolaBending = false;
    surface.CurveStage = 0;
    surface.ArcStep = 0;
}
}  // namespace

ToolbarState& Toolbar() { return *toolbarState; }
void SetToolbar(ToolbarState* toolbar) { toolbarState = toolbar; }

int THistoryRing::Physical(int slot) const { return slot == 0 ? 0 : 1 + (start_ + slot - 1) % (Slots - 1); }

TBitmap& THistoryRing::operator[](int slot) {
    auto& bitmap = slots_[Physical(slot)];
    if (!bitmap) bitmap = std::make_unique<TBitmap>();
    return *bitmap;
}

const TBitmap& THistoryRing::operator[](int slot) const {
    static const TBitmap empty;
    const auto& bitmap = slots_[Physical(slot)];
    return bitmap ? *bitmap : empty;
}

void THistoryRing::Reset() {
    for (auto& bitmap : slots_) bitmap = std::make_unique<TBitmap>();
    start_ = 0;
}

void THistoryRing::DropOldest() { start_ = (start_ + 1) % (Slots - 1); }

void THistoryRing::ReleaseImages() {
    for (int slot = 1; slot < Slots; ++slot) (*this)[slot].FreeImage();
}

void ToolbarState::PushHistory() {
    if (!Form11) return;
    ++HistoryCount;
    RedoCount = 0;
    SetRedoEnabled(false);
    if (HistoryCount > 20) {
        History.DropOldest();
        HistoryCount = 20;
    }
    // The picture itself at full size, whatever the zoom and whatever floats above it.
    History[HistoryCount].Assign(Form11->Picture());
}

void ToolbarState::Undo() {
    if (!Form11) return;
    if (HistoryCount <= 0 || HistoryCount > 20) return;
    // Never step onto a slot that holds no picture: that would blank the drawing.
    if (History[HistoryCount - 1].Empty()) return;
    --HistoryCount;
    RestoreSlot(*Form11, History[HistoryCount]);
    ++RedoCount;
    SetRedoEnabled(RedoCount > 0);
    AbandonMultiStageFigures(*Form11);
    if (HistoryCount < 2) SetUndoEnabled(false);
}

void ToolbarState::Redo() {
    if (!Form11 || RedoCount <= 0 || HistoryCount >= 20) return;
    --RedoCount;
    SetRedoEnabled(RedoCount > 0);
    ++HistoryCount;
    RestoreSlot(*Form11, History[HistoryCount]);
    AbandonMultiStageFigures(*Form11);
    SetUndoEnabled(HistoryCount > 0);
}

void ToolbarState::RebaseHistory() {
    if (!Form11) return;
    SetUndoEnabled(false);
    HistoryCount = 0;
    RedoCount = 0;
    SetRedoEnabled(false);
    History[0].Assign(Form11->Picture());
}
