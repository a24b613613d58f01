#pragma once
// The undo history's twenty-one slots, kept as what each step changed (History.cpp).

#include <QImage>
#include <QObject>
#include <QRect>
#include <memory>
#include <vector>

#include "graphics/PriorTiles.h"
#include "graphics/TBitmap.h"

// History slots 0..20, named as a plain array of twenty-one pictures would name them,
// but kept small. The picture the teacher draws on is itself the state it last showed
// (with what was drawn since set aside by its canvas's PriorTiles). Each step from slot
// i - 1 to slot i keeps just the pixels that changed, of whichever side of the step the
// picture is not on; showing another slot swaps those pixels in and out along the way,
// so it costs what the steps between changed. Slot 0 is also kept whole, sharing the
// capture where it is one, so that it outlives the steps dropped when the ring is full.
class THistoryRing {
public:
    static constexpr int Slots = 21;
    bool Empty(int slot) const;
    // A copy of the slot's picture; a null image for a slot that holds none. It costs a
    // whole picture: for checks and tests.
    QImage Picture(int slot) const;
    // picture, as it is now, becomes the slot's state; the slots after it no longer hold
    // one. Slot 0 starts the history afresh with a copy of it. From then on the history
    // follows picture: it must be the one drawn on, undone and recorded every time.
    void Record(int slot, TBitmap& picture);
    // Record(0, picture) where picture shows base (the capture), which nobody draws on:
    // slot 0 then shares base's pixels and costs no memory of its own.
    void ShareFirst(const TBitmap& base, TBitmap& picture);
    // The followed picture shows the slot: what was drawn since it last showed one is
    // taken off, and the steps between are swapped in. False, and nothing changed, when
    // the slot holds no state or no picture is followed.
    bool Show(int slot);
    // Whether the picture has been drawn on since it last showed (or recorded) a state.
    bool Drawn() const;
    // Whether the picture last showed (or recorded) the slot.
    bool Showing(int slot) const { return Following() && chained_ && at_ == slot; }
    // Puts the pixels of the state last shown back within box.
    void TakeOffDrawing(const QRect& box);
    // Every slot empty, every picture freed, nothing followed: nothing screen-sized is
    // held while the pointer is off.
    void Reset();
    // Slot i takes the state of slot i + 1 for i = 1..19; slot 20 is then empty.
    void DropOldest();
    // Bytes of pixels the history alone holds, for the memory checks.
    qsizetype Bytes() const;

private:
    using Piece = PriorTiles::Tile;
    struct Step {
        std::vector<Piece> pieces;  // disjoint; the other side's pixels where the step changed
    };
    bool Following() const { return picture_ && !token_.expired(); }
    void Follow(TBitmap& picture);
    void StartChain(int slot);
    // What was drawn since the last state, as a step from that state: the prior pixels
    // wherever the picture differs from them. What was kept aside is then forgotten.
    Step TakeDrawing();
    // Exchanges the pixels of the step's pieces between the picture and the step.
    void Swap(Step& step);
    void MoveTo(int slot);
    Step& StepInto(int slot) { return steps_[size_t(slot - bottom_ - 1)]; }
    // Steps into slots above slot go.
    void DropAbove(int slot);
    // A step that goes gives its whole-picture buffer to the next whole-picture keep.
    void Retire(Step&& step);
    void WarmSpareLater();
    // With the check on (tests): the picture as each slot recorded it, to compare with.
    void CheckShows(int slot, const char* what) const;
    void CheckNothingUnkept() const;

    TBitmap first_;                 // slot 0, whole
    TBitmap* picture_ = nullptr;    // the picture followed
    std::weak_ptr<const void> token_;  // alive while picture_ is
    bool chained_ = false;          // slots bottom_..Top() hold states
    int bottom_ = 0, at_ = 0;       // at_: the slot the picture last showed
    std::vector<Step> steps_;       // steps into slots bottom_ + 1..Top()
    int Top() const { return bottom_ + int(steps_.size()); }
    std::vector<QImage> shadow_;    // with the check on: each slot's picture
    QObject idle_;                  // the idle work's context: it goes with the history
};
