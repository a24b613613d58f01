// The undo history: twenty states of the picture in slots 1..20 over the base
// slot 0, stepped through by the toolbar's undo and redo buttons.

#include <QTimer>
#include <cstring>
#include <sys/mman.h>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Screen.h"
#include "surface/Autosave.h"
#include "surface/ToolbarState.h"
#include "surface/DrawingSurface.h"

namespace {
ToolbarState* toolbarState = nullptr;

// A fresh screen-sized buffer faults in page by page on its first write, which costs
// many times the write itself; in 2 MB pages it faults a few hundred times less.
void AdviseHugePages(QImage& image) {
    constexpr uintptr_t huge = 2u << 20;
    const auto begin = reinterpret_cast<uintptr_t>(image.bits());
    const uintptr_t end = begin + uintptr_t(image.sizeInBytes());
    const uintptr_t from = (begin + huge - 1) & ~(huge - 1), to = end & ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// With the check on (tests), the picture must now be the slot's, everywhere.
void CheckRestored(DrawingSurface& surface, const TBitmap& slot) {
    static const bool check = qEnvironmentVariableIsSet("PEMBLO_CHECK_HISTORY");
    if (check && slot.Image().size() == surface.Picture().Image().size() && slot.Image() != surface.Picture().Image())
        qFatal("history: undo or redo left pixels of another state behind");
}

// Puts the slot's picture back within area (the whole screen when it is not known).
void RestoreSlot(DrawingSurface& surface, const TBitmap& slot, const std::optional<QRect>& area) {
    const QSize screen = Screen::Size();
    TRect r = Rect(0, 0, screen.width(), screen.height());
    if (area) {
        const QRect a = *area & QRect(QPoint(0, 0), screen);
        if (a.isEmpty()) return;
        r = Rect(a.left(), a.top(), a.right() + 1, a.bottom() + 1);
    }
    surface.Canvas().CopyRect(r, slot.Canvas(), r);
    CheckRestored(surface, slot);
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

// The smallest rectangle holding every pixel where a and b (same size) differ,
// looking only within area.
QRect ChangedRect(const QImage& a, const QImage& b, const QRect& area) {
    const QRect box = area & a.rect();
    if (box.isEmpty()) return {};
    const size_t rowBytes = size_t(box.width()) * sizeof(QRgb);
    const auto row = [&box](const QImage& image, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(y)) + box.left();
    };
    int top = box.top();
    while (top <= box.bottom() && std::memcmp(row(a, top), row(b, top), rowBytes) == 0) ++top;
    if (top > box.bottom()) return {};
    int bottom = box.bottom();
    while (bottom > top && std::memcmp(row(a, bottom), row(b, bottom), rowBytes) == 0) --bottom;
    int left = box.width(), right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* pa = row(a, y);
        const QRgb* pb = row(b, y);
        int x = 0;
        while (x < left && pa[x] == pb[x]) ++x;
        left = std::min(left, x);
        x = box.width() - 1;
        while (x > right && pa[x] == pb[x]) --x;
        right = std::max(right, x);
    }
    return QRect(QPoint(box.left() + left, top), QPoint(box.left() + right, bottom));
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

void THistoryRing::Record(int slot, const TBitmap& picture, std::optional<QRect> within) {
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
    while (steps_.size() > size_t(slot - 1 - bottom_)) {
        Recycle(std::move(steps_.back().pixels));
        steps_.pop_back();
    }
    Step step;
    const QRect all = whole_.Image().rect();
    if (within && within->contains(all)) {
        // A step over the whole picture (a fill, a clear): the old whole picture itself
        // becomes the step, and the new one goes into a spare buffer, warm from a step
        // dropped earlier where there is one: no comparing, one copy.
        step.rect = all;
        step.pixels = std::move(whole_.Image());
        QImage next = std::exchange(spare_, QImage());
        if (next.size() != all.size()) {
            next = QImage(all.size(), QImage::Format_RGB32);
            AdviseHugePages(next);
        }
        const QImage& source = picture.Image();
        const size_t rowBytes = size_t(all.width()) * sizeof(QRgb);
        if (next.bytesPerLine() == source.bytesPerLine() && size_t(source.bytesPerLine()) == rowBytes) {
            // One call: a copy this big then streams past the cache, a row at a time does not.
            std::memcpy(next.bits(), source.constBits(), size_t(source.sizeInBytes()));
        } else {
            for (int y = 0; y < all.height(); ++y) std::memcpy(next.scanLine(y), source.constScanLine(y), rowBytes);
        }
        whole_.Image() = std::move(next);
        steps_.push_back(std::move(step));
        at_ = top_ = slot;
        WarmSpareLater();
        return;
    }
    step.rect = ChangedRect(whole_.Image(), picture.Image(), within.value_or(all));
    // Tests run with this check on: a write that did not report its pixels would be
    // left out of the step, and undo would leave it behind.
    static const bool check = qEnvironmentVariableIsSet("PEMBLO_CHECK_HISTORY");
    if (check && within) {
        const QRect all = ChangedRect(whole_.Image(), picture.Image(), whole_.Image().rect());
        if (!all.isEmpty() && !within->contains(all))
            qFatal("history: pixels changed outside the reported area (%d,%d %dx%d, reported %d,%d %dx%d)",
                   all.x(), all.y(), all.width(), all.height(), within->x(), within->y(), within->width(),
                   within->height());
    }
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

std::optional<QRect> THistoryRing::StepsBetween(int a, int b) const {
    if (a > b) std::swap(a, b);
    if (a == b) return QRect();
    // Slot 0 and the first state above it are whole pictures with no step between.
    if (top_ == 0 || a < bottom_ || b > top_) return std::nullopt;
    QRect area;
    for (int slot = a + 1; slot <= b; ++slot) area |= steps_[size_t(slot - bottom_ - 1)].rect;
    return area;
}

void THistoryRing::MoveTo(int slot) {
    while (at_ > slot) Swap(StepInto(at_--));
    while (at_ < slot) Swap(StepInto(++at_));
}

void THistoryRing::Swap(Step& step) {
    if (step.rect.isEmpty()) return;
    QImage& image = whole_.Image();
    if (step.rect == image.rect() && step.pixels.size() == image.size()) {
        // A whole-picture step: the two pictures trade places.
        std::swap(image, step.pixels);
        return;
    }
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

void THistoryRing::ShareFirst(const TBitmap& picture) {
    first_.Share(picture.Image());
    ClearStates();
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
    // The step into slot 2 only leads back to slot 1, which goes: it can simply be
    // dropped, unless the whole picture is at slot 1 and must first step up to 2.
    if (at_ < 2) MoveTo(2);
    Recycle(std::move(steps_.front().pixels));
    steps_.erase(steps_.begin());
    --at_;
    --top_;
}

void THistoryRing::WarmSpareLater() {
    QTimer::singleShot(0, &idle_, [this] {
        retired_.clear();
        // Nothing screen-sized while no state is held (the pointer is off).
        if (top_ == 0 || !spare_.isNull() || whole_.Image().isNull()) return;
        QImage fresh(whole_.Image().size(), QImage::Format_RGB32);
        if (fresh.isNull()) return;  // short of memory: the next step makes its own
        AdviseHugePages(fresh);
        std::memset(fresh.bits(), 0, size_t(fresh.sizeInBytes()));  // faulted in now, not in the step
        spare_ = std::move(fresh);
    });
}

void THistoryRing::Recycle(QImage&& pixels) {
    // One whole-picture buffer is kept back for the next whole-picture step: a fresh
    // screen-sized buffer costs far more to fault in than to fill.
    // A small step's pixels are simply freed.
    if (pixels.isNull() || pixels.size() != whole_.Image().size()) return;
    if (spare_.isNull() && pixels.isDetached()) {
        spare_ = std::move(pixels);
    } else {
        // Handing a screen-sized buffer back to the system takes a while too: when idle.
        retired_.push_back(std::move(pixels));
        WarmSpareLater();
    }
}

void THistoryRing::ClearStates() {
    spare_ = QImage();
    retired_.clear();
    whole_.FreeImage();
    steps_.clear();
    steps_.shrink_to_fit();
    bottom_ = at_ = top_ = 0;
}

qsizetype THistoryRing::Bytes() const {
    qsizetype bytes = first_.Image().sizeInBytes() + whole_.Image().sizeInBytes();
    for (const Step& step : steps_) bytes += step.pixels.sizeInBytes();
    bytes += spare_.sizeInBytes();
    for (const QImage& image : retired_) bytes += image.sizeInBytes();
    return bytes;
}

std::optional<QRect> ToolbarState::ChangedSince(int slot) const {
    const std::optional<QRect> between = History.StepsBetween(syncedSlot_, slot);
    if (!between || !CurrentSurface) return std::nullopt;
    return *between | CurrentSurface->Canvas().Unrecorded();
}

void ToolbarState::HistorySynced(int slot) {
    syncedSlot_ = slot;
    if (CurrentSurface) CurrentSurface->Canvas().ForgetUnrecorded();
}

void ToolbarState::PushHistory() {
    if (!CurrentSurface) return;
    ++HistoryCount;
    RedoCount = 0;
    SetRedoEnabled(false);
    if (HistoryCount > 20) {
        History.DropOldest();
        HistoryCount = 20;
        // The slots moved down one; a picture that showed the dropped slot shows none now.
        if (syncedSlot_ >= 1 && --syncedSlot_ == 0) syncedSlot_ = -1;
    }
    // The picture itself at full size, whatever the zoom and whatever floats above it.
    // Only what was drawn since the last recorded state is compared with it.
    History.Record(HistoryCount, CurrentSurface->Picture(), ChangedSince(HistoryCount - 1));
    HistorySynced(HistoryCount);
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
    const std::optional<QRect> area = ChangedSince(HistoryCount);
    RestoreSlot(*CurrentSurface, History[HistoryCount], area);
    HistorySynced(HistoryCount);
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
    const std::optional<QRect> area = ChangedSince(HistoryCount);
    RestoreSlot(*CurrentSurface, History[HistoryCount], area);
    HistorySynced(HistoryCount);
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
    HistorySynced(0);
}
