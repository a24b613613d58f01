// The undo history: twenty states of the picture in slots 1..20 over the base
// slot 0, stepped through by the toolbar's undo and redo buttons.

#include "surface/History.h"

#include <QTimer>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "surface/Autosave.h"
#include "surface/ToolbarState.h"
#include "surface/DrawingSurface.h"

namespace {
ToolbarState* toolbarState = nullptr;

bool Checking() {
    static const bool check = qEnvironmentVariableIsSet("PEMBLO_CHECK_HISTORY");
    return check;
}

// The smallest rectangle within box holding every pixel where rows a(y) and b(y),
// which start at box's left edge, differ.
template <typename RowA, typename RowB>
QRect ChangedRect(const QRect& box, RowA a, RowB b) {
    if (box.isEmpty()) return {};
    const size_t rowBytes = size_t(box.width()) * sizeof(QRgb);
    int top = box.top();
    while (top <= box.bottom() && std::memcmp(a(top), b(top), rowBytes) == 0) ++top;
    if (top > box.bottom()) return {};
    int bottom = box.bottom();
    while (bottom > top && std::memcmp(a(bottom), b(bottom), rowBytes) == 0) --bottom;
    int left = box.width(), right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* pa = a(y);
        const QRgb* pb = b(y);
        // Most rows change no further out than the rows before: a block compare says so.
        if (left > 0 && std::memcmp(pa, pb, size_t(left) * sizeof(QRgb)) != 0) {
            int x = 0;
            while (pa[x] == pb[x]) ++x;
            left = x;
        }
        const int tail = box.width() - 1 - right;
        if (tail > 0 && std::memcmp(pa + right + 1, pb + right + 1, size_t(tail) * sizeof(QRgb)) != 0) {
            int x = box.width() - 1;
            while (pa[x] == pb[x]) --x;
            right = x;
        }
    }
    return QRect(QPoint(box.left() + left, top), QPoint(box.left() + right, bottom));
}

const QRgb* Row(const QImage& image, int y, int x) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)) + x; }

// Where the piece and image differ.
QRect ChangedRect(const PriorTiles::Tile& piece, const QImage& image) {
    const QRect& box = piece.rect;
    return ChangedRect(box, [&](int y) { return piece.Row(y); }, [&](int y) { return Row(image, y, box.left()); });
}

// Where two pictures of one size differ.
QRect ChangedRect(const QImage& a, const QImage& b) {
    return ChangedRect(a.rect(), [&](int y) { return Row(a, y, 0); }, [&](int y) { return Row(b, y, 0); });
}

// A piece of its own holding the tile's pixels within rect.
PriorTiles::Tile CutOut(const PriorTiles::Tile& tile, const QRect& rect) {
    PriorTiles::Tile piece{rect, nullptr, QImage(rect.size(), QImage::Format_RGB32)};
    tile.CopyTo(piece.image, rect, rect.topLeft());
    return piece;
}

}  // namespace

ToolbarState& Toolbar() { return *toolbarState; }
void SetToolbar(ToolbarState* toolbar) { toolbarState = toolbar; }

void DrawingSurface::RestoreRecorded(const QRect& box) { Toolbar().History.TakeOffDrawing(box); }

bool THistoryRing::Empty(int slot) const {
    if (slot == 0) return first_.Empty();
    return !chained_ || slot < bottom_ || slot > Top();
}

QImage THistoryRing::Picture(int slot) const {
    if (Empty(slot)) return {};
    if (slot < bottom_) return first_.Image().copy();
    if (!Following()) return {};
    QImage image = picture_->Image().copy();
    const PriorTiles& prior = picture_->Canvas().Prior();
    prior.PutBack(image, image.rect());
    // Each step on the way holds the pixels of the side the picture is not on.
    for (int k = at_; k > slot; --k)
        for (const Piece& piece : steps_[size_t(k - bottom_ - 1)].pieces) piece.CopyTo(image, piece.rect);
    for (int k = at_ + 1; k <= slot; ++k)
        for (const Piece& piece : steps_[size_t(k - bottom_ - 1)].pieces) piece.CopyTo(image, piece.rect);
    return image;
}

void THistoryRing::Follow(TBitmap& picture) {
    if (Following() && picture_ != &picture) picture_->Canvas().Prior().Stop();
    picture_ = &picture;
    PriorTiles& prior = picture.Canvas().Prior();
    token_ = prior.Token();
    prior.Start(picture.Image().size());
}

void THistoryRing::DropAbove(int slot) {
    while (steps_.size() > size_t(slot - bottom_)) {
        Retire(std::move(steps_.back()));
        steps_.pop_back();
    }
}

void THistoryRing::StartChain(int slot) {
    steps_.clear();
    steps_.shrink_to_fit();
    chained_ = true;
    bottom_ = at_ = slot;
    if (Checking()) {
        shadow_.assign(Slots, QImage());
        if (slot > 0) shadow_[0] = first_.Image();
        shadow_[size_t(slot)] = picture_->Image().copy();
    }
}

void THistoryRing::Record(int slot, TBitmap& picture) {
    if (slot <= 0) {
        first_.Assign(picture);
        Follow(picture);
        StartChain(0);
        return;
    }
    const PriorTiles& prior = picture.Canvas().Prior();
    const bool follows = Following() && picture_ == &picture && prior.On() && !prior.Lost() && chained_;
    if (follows && at_ == slot - 1) {
        CheckNothingUnkept();
        // The states redo would have led to are gone.
        DropAbove(at_);
        steps_.push_back(TakeDrawing());
        at_ = slot;
    } else if (follows && at_ == slot) {
        // The newest state grows by what was drawn since (text written after the click
        // that recorded it): its step must lead from the state before to all of it.
        CheckNothingUnkept();
        DropAbove(at_);
        Step drawn = TakeDrawing();
        if (slot > bottom_ && !drawn.pieces.empty()) {
            Step& step = StepInto(slot);
            QRect area;
            for (const Piece& piece : step.pieces) area |= piece.rect;
            for (const Piece& piece : drawn.pieces) area |= piece.rect;
            // The state before is the picture before this drawing, with the old step's
            // pixels over it.
            QImage before = picture.Image().copy(area);
            for (const std::vector<Piece>* pieces : {&drawn.pieces, &step.pieces})
                for (const Piece& piece : *pieces) piece.CopyTo(before, piece.rect, area.topLeft());
            step.pieces.clear();
            step.pieces.push_back(Piece{area, nullptr, std::move(before)});
        }
    } else {
        // The first state above slot 0, or one with no state before it to step from.
        Follow(picture);
        StartChain(slot);
        return;
    }
    if (Checking()) {
        shadow_[size_t(slot)] = picture.Image().copy();
        for (int k = slot + 1; k < Slots; ++k) shadow_[size_t(k)] = QImage();
    }
}

void THistoryRing::ShareFirst(const TBitmap& base, TBitmap& picture) {
    first_.Share(base.Image());
    Follow(picture);
    StartChain(0);
}

THistoryRing::Step THistoryRing::TakeDrawing() {
    Step step;
    PriorTiles& prior = picture_->Canvas().Prior();
    const QImage& image = picture_->Image();
    const auto take = [&](Piece& tile) {
        const QRect changed = ChangedRect(tile, image);
        if (changed.isEmpty()) return;
        if (changed == tile.rect)
            step.pieces.push_back(std::move(tile));  // the kept pixels themselves: no copy
        else
            step.pieces.push_back(CutOut(tile, changed));
    };
    const bool whole = prior.WholeKept();
    if (whole) take(prior.Whole());
    for (const int index : prior.Kept()) take(prior.At(index));
    prior.Forget();
    if (whole && !prior.HasSpare()) WarmSpareLater();
    return step;
}

void THistoryRing::Retire(Step&& step) {
    if (!Following()) return;
    // A whole-picture step's buffer serves the next whole-picture keep.
    for (Piece& piece : step.pieces)
        if (!piece.image.isNull()) picture_->Canvas().Prior().GiveSpare(std::move(piece.image));
}

void THistoryRing::WarmSpareLater() {
    // Fresh memory this big costs far more to fault in than to fill: it is made ready
    // while the program is idle, not in the middle of the next full-page step.
    QTimer::singleShot(0, &idle_, [this] {
        if (!Following()) return;
        PriorTiles& prior = picture_->Canvas().Prior();
        if (!prior.On() || prior.HasSpare()) return;
        QImage spare(picture_->Image().size(), QImage::Format_RGB32);
        if (spare.isNull()) return;  // short of memory: the next whole keep makes its own
        std::memset(spare.bits(), 0, size_t(spare.sizeInBytes()));
        prior.GiveSpare(std::move(spare));
    });
}

bool THistoryRing::Drawn() const {
    if (!Following()) return true;
    const PriorTiles& prior = picture_->Canvas().Prior();
    return !prior.On() || prior.Lost() || prior.Differs(picture_->Image());
}

void THistoryRing::TakeOffDrawing(const QRect& box) {
    if (!Following()) return;
    const QRect touched = picture_->Canvas().Prior().PutBack(picture_->Image(), box);
    picture_->Canvas().AddDamage(touched);
}

bool THistoryRing::Show(int slot) {
    if (!Following() || Empty(slot)) return false;
    PriorTiles& prior = picture_->Canvas().Prior();
    if (prior.Lost()) return false;
    TCanvas& canvas = picture_->Canvas();
    canvas.AddDamage(prior.PutBack(picture_->Image(), picture_->Image().rect()));
    prior.Forget();
    if (slot < bottom_) {
        // Slot 0 below the chain (its step was dropped when the ring was full): reached
        // only from the bottom of the chain, by a step made from the two pictures now.
        if (bottom_ != 1 || at_ != 1 || first_.Image().size() != picture_->Image().size()) return false;
        const QRect changed = ChangedRect(first_.Image(), picture_->Image());
        Step step;
        if (!changed.isEmpty()) step.pieces.push_back(Piece{changed, nullptr, first_.Image().copy(changed)});
        steps_.insert(steps_.begin(), std::move(step));
        bottom_ = 0;
    }
    MoveTo(slot);
    CheckShows(slot, "undo or redo left pixels of another state behind");
    return true;
}

void THistoryRing::MoveTo(int slot) {
    while (at_ > slot) Swap(StepInto(at_--));
    while (at_ < slot) Swap(StepInto(++at_));
}

void THistoryRing::Swap(Step& step) {
    if (step.pieces.empty()) return;
    QImage& image = picture_->Image();
    std::vector<QRect> rects;
    QRect bounds;
    std::vector<QRgb> row;
    for (Piece& piece : step.pieces) {
        const size_t bytes = size_t(piece.rect.width()) * sizeof(QRgb);
        row.resize(size_t(piece.rect.width()));
        for (int y = piece.rect.top(); y <= piece.rect.bottom(); ++y) {
            auto* in = reinterpret_cast<QRgb*>(image.scanLine(y)) + piece.rect.left();
            std::memcpy(row.data(), in, bytes);
            std::memcpy(in, piece.Row(y), bytes);
            std::memcpy(piece.Row(y), row.data(), bytes);
        }
        rects.push_back(piece.rect);
        bounds |= piece.rect;
    }
    picture_->Canvas().AddDamage(bounds, rects);
}

void THistoryRing::Reset() {
    first_.FreeImage();
    if (Following()) picture_->Canvas().Prior().Stop();
    picture_ = nullptr;
    token_.reset();
    chained_ = false;
    bottom_ = at_ = 0;
    steps_.clear();
    steps_.shrink_to_fit();
    shadow_.clear();
}

void THistoryRing::DropOldest() {
    if (!chained_ || Top() == 0) return;
    if (Checking()) {
        for (int k = 1; k + 1 < Slots; ++k) shadow_[size_t(k)] = std::move(shadow_[size_t(k + 1)]);
        shadow_[Slots - 1] = QImage();
    }
    // The states go; the drawing itself stays. Reached when slot 1 was the only state,
    // and otherwise not from the toolbar: the picture shows the newest state when the
    // ring overflows.
    const auto lose = [this] {
        steps_.clear();
        chained_ = false;
        bottom_ = at_ = 0;
    };
    if (bottom_ == 0) {
        // Slot 0 is kept whole apart from the chain: its step can go.
        if (at_ == 0) return lose();
        Retire(std::move(steps_.front()));
        steps_.erase(steps_.begin());
        bottom_ = 1;
    }
    if (bottom_ >= 2) {
        --bottom_;
        --at_;
        return;
    }
    if (Top() == 1 || at_ < 2) return lose();
    // The step into slot 2 only leads back to slot 1, which goes.
    Retire(std::move(steps_.front()));
    steps_.erase(steps_.begin());
    --at_;
}

qsizetype THistoryRing::Bytes() const {
    // Slot 0 shares the capture's pixels when it was taken from it: those are not ours.
    qsizetype bytes = first_.Image().isDetached() ? first_.Image().sizeInBytes() : 0;
    for (const Step& step : steps_)
        for (const Piece& piece : step.pieces) bytes += qsizetype(piece.rect.width()) * piece.rect.height() * 4;
    if (Following()) bytes += picture_->Canvas().Prior().Bytes();
    return bytes;
}

void THistoryRing::CheckShows(int slot, const char* what) const {
    if (!Checking() || size_t(slot) >= shadow_.size() || shadow_[size_t(slot)].isNull()) return;
    if (shadow_[size_t(slot)] != picture_->Image()) qFatal("history: %s (slot %d)", what, slot);
}

// Every pixel drawn since the last state must have been kept before it was written:
// one that was not would stay behind at the next undo.
void THistoryRing::CheckNothingUnkept() const {
    if (!Checking() || size_t(at_) >= shadow_.size() || shadow_[size_t(at_)].isNull()) return;
    QImage before = picture_->Image().copy();
    picture_->Canvas().Prior().PutBack(before, before.rect());
    const QImage& recorded = shadow_[size_t(at_)];
    if (before == recorded) return;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != recorded.pixel(x, y))
                qFatal("history: pixel (%d, %d) was drawn without being kept first", x, y);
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
    if (!History.Show(HistoryCount - 1)) return;
    --HistoryCount;
    ++RedoCount;
    SetRedoEnabled(RedoCount > 0);
    if (HistoryCount < 2) SetUndoEnabled(false);
    Autosave::Changed();
}

void ToolbarState::Redo() {
    if (!CurrentSurface || RedoCount <= 0 || HistoryCount >= 20) return;
    CurrentSurface->AbandonFigure();
    if (!History.Show(HistoryCount + 1)) return;
    --RedoCount;
    SetRedoEnabled(RedoCount > 0);
    ++HistoryCount;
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
