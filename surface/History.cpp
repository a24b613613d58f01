// The undo history: twenty states of the picture in slots 1..20 over the base
// slot 0, stepped through by the toolbar's undo and redo buttons.

#include <cstring>
#include <vector>

#include "platform/Screen.h"
#include "surface/Autosave.h"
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

namespace {

// The smallest rectangle holding every pixel where a and b (same size) differ.
QRect ChangedRect(const QImage& a, const QImage& b) {
    const int w = a.width(), h = a.height();
    const size_t rowBytes = size_t(w) * sizeof(QRgb);
    int top = 0;
    while (top < h && std::memcmp(a.constScanLine(top), b.constScanLine(top), rowBytes) == 0) ++top;
    if (top == h) return {};
    int bottom = h - 1;
    while (bottom > top && std::memcmp(a.constScanLine(bottom), b.constScanLine(bottom), rowBytes) == 0)
        --bottom;
    int left = w, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        int x = 0;
        while (x < left && pa[x] == pb[x]) ++x;
        left = std::min(left, x);
        x = w - 1;
        while (x > right && pa[x] == pb[x]) --x;
        right = std::max(right, x);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

const TBitmap& THistoryRing::operator[](int slot) {
    static const TBitmap empty;
    if (slot == 0) return first_;
    if (Empty(slot)) return empty;
    MoveTo(slot);
    return whole_;
}

bool THistoryRing::Empty(int slot) const {
    if (slot == 0) return first_.Empty();
    return top_ == 0 || slot < bottom_ || slot > top_;
}

void THistoryRing::Record(int slot, const TBitmap& picture) {
    if (slot <= 0) {
        first_.Assign(picture);
        ClearStates();
        return;
    }
    if (top_ == 0 || slot - 1 < bottom_ || slot - 1 > top_ || whole_.Width() != picture.Width() ||
        whole_.Height() != picture.Height()) {
        // The first state above slot 0, or one with no state before it to step from.
        whole_.Assign(picture);
        steps_.clear();
        bottom_ = at_ = top_ = slot;
        return;
    }
    MoveTo(slot - 1);
    steps_.resize(size_t(slot - 1 - bottom_));
    Step step;
    step.rect = ChangedRect(whole_.Image(), picture.Image());
    if (!step.rect.isEmpty()) {
        step.pixels = whole_.Image().copy(step.rect);
        const size_t bytes = size_t(step.rect.width()) * sizeof(QRgb);
        QImage& image = whole_.Image();
        for (int y = step.rect.top(); y <= step.rect.bottom(); ++y)
            std::memcpy(reinterpret_cast<QRgb*>(image.scanLine(y)) + step.rect.left(),
                        reinterpret_cast<const QRgb*>(picture.Image().constScanLine(y)) + step.rect.left(),
                        bytes);
    }
    steps_.push_back(std::move(step));
    at_ = top_ = slot;
}

void THistoryRing::MoveTo(int slot) {
    while (at_ > slot) Swap(StepInto(at_--));
    while (at_ < slot) Swap(StepInto(++at_));
}

void THistoryRing::Swap(Step& step) {
    if (step.rect.isEmpty()) return;
    QImage& image = whole_.Image();
    const size_t bytes = size_t(step.rect.width()) * sizeof(QRgb);
    std::vector<QRgb> row(size_t(step.rect.width()));
    for (int y = 0; y < step.rect.height(); ++y) {
        auto* in = reinterpret_cast<QRgb*>(image.scanLine(step.rect.top() + y)) + step.rect.left();
        auto* kept = reinterpret_cast<QRgb*>(step.pixels.scanLine(y));
        std::memcpy(row.data(), in, bytes);
        std::memcpy(in, kept, bytes);
        std::memcpy(kept, row.data(), bytes);
    }
}

void THistoryRing::Reset() {
    first_.FreeImage();
    ClearStates();
}

void THistoryRing::DropOldest() {
    if (top_ == 0) return;
    if (bottom_ >= 2 || top_ == 1) {
        // Slot 1 is the only state, or holds none: everything just moves down a slot.
        if (top_ == 1) {
            ClearStates();
            return;
        }
        --bottom_;
        --at_;
        --top_;
        return;
    }
    MoveTo(2);
    steps_.erase(steps_.begin());
    --at_;
    --top_;
}

void THistoryRing::ClearStates() {
    whole_.FreeImage();
    steps_.clear();
    steps_.shrink_to_fit();
    bottom_ = at_ = top_ = 0;
}

qsizetype THistoryRing::Bytes() const {
    qsizetype bytes = first_.Image().sizeInBytes() + whole_.Image().sizeInBytes();
    for (const Step& step : steps_) bytes += step.pixels.sizeInBytes();
    return bytes;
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
    History.Record(HistoryCount, CurrentSurface->Picture());
    Autosave::Changed();
}

void ToolbarState::Undo() {
    if (!CurrentSurface) return;
    if (HistoryCount <= 0 || HistoryCount > 20) return;
    // Never step onto a slot that holds no picture: that would blank the drawing.
    if (History.Empty(HistoryCount - 1)) return;
    // A half-built figure cannot survive a jump to another state: finishing it would
    // invert pixels that no longer hold its guide lines.
    CurrentSurface->AbandonFigure();
    --HistoryCount;
    RestoreSlot(*CurrentSurface, History[HistoryCount]);
    ++RedoCount;
    SetRedoEnabled(RedoCount > 0);
    if (HistoryCount < 2) SetUndoEnabled(false);
    Autosave::Changed();
}

void ToolbarState::Redo() {
    if (!CurrentSurface || RedoCount <= 0 || HistoryCount >= 20) return;
    CurrentSurface->AbandonFigure();
    --RedoCount;
    SetRedoEnabled(RedoCount > 0);
    ++HistoryCount;
    RestoreSlot(*CurrentSurface, History[HistoryCount]);
    SetUndoEnabled(HistoryCount > 0);
    Autosave::Changed();
}

void ToolbarState::RebaseHistory() {
    if (!CurrentSurface) return;
    SetUndoEnabled(false);
    HistoryCount = 0;
    RedoCount = 0;
    SetRedoEnabled(false);
    History.Record(0, CurrentSurface->Picture());
}
