// The undo history: twenty states of the picture in slots 1..20 over the base
// slot 0, stepped through by the toolbar's undo and redo buttons.

#include "platform/Screen.h"
#include "surface/ToolbarState.h"
#include "surface/DrawingSurface.h"

namespace {
ToolbarState* toolbarState = nullptr;

void RestoreSlot(DrawingSurface& surface, const TBitmap& slot) {
    const TRect screen = Rect(0, 0, Screen::Width(), Screen::Height());
    surface.Canvas().CopyRect(screen, slot.Canvas(), screen);
}

}  // namespace

ToolbarState& Toolbar() { return *toolbarState; }
void SetToolbar(ToolbarState* toolbar) { toolbarState = toolbar; }

void DrawingSurface::RestoreRecorded(const QRect& box) {
    const TBitmap& newest = Toolbar().History[Toolbar().HistoryCount];
    if (newest.Empty() || newest.Image().size() != Picture().Image().size()) return;
    const QRect area = box & Picture().Image().rect();
    if (area.isEmpty()) return;
    const TRect r = Rect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    Canvas().CopyRect(r, newest.Canvas(), r);
}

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
    if (!CurrentSurface) return;
    ++HistoryCount;
    RedoCount = 0;
    SetRedoEnabled(false);
    if (HistoryCount > 20) {
        History.DropOldest();
        HistoryCount = 20;
    }
    // The picture itself at full size, whatever the zoom and whatever floats above it.
    History[HistoryCount].Assign(CurrentSurface->Picture());
}

void ToolbarState::Undo() {
    if (!CurrentSurface) return;
    if (HistoryCount <= 0 || HistoryCount > 20) return;
    // Never step onto a slot that holds no picture: that would blank the drawing.
    if (History[HistoryCount - 1].Empty()) return;
    // A half-built figure cannot survive a jump to another state: finishing it would
    // invert pixels that no longer hold its guide lines.
    CurrentSurface->AbandonFigure();
    --HistoryCount;
    RestoreSlot(*CurrentSurface, History[HistoryCount]);
    ++RedoCount;
    SetRedoEnabled(RedoCount > 0);
    if (HistoryCount < 2) SetUndoEnabled(false);
}

void ToolbarState::Redo() {
    if (!CurrentSurface || RedoCount <= 0 || HistoryCount >= 20) return;
    CurrentSurface->AbandonFigure();
    --RedoCount;
    SetRedoEnabled(RedoCount > 0);
    ++HistoryCount;
    RestoreSlot(*CurrentSurface, History[HistoryCount]);
    SetUndoEnabled(HistoryCount > 0);
}

void ToolbarState::RebaseHistory() {
    if (!CurrentSurface) return;
    SetUndoEnabled(false);
    HistoryCount = 0;
    RedoCount = 0;
    SetRedoEnabled(false);
    History[0].Assign(CurrentSurface->Picture());
}
