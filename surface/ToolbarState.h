#pragma once
// What the toolbar holds for the surface and the tools: the drawing settings, the
// undo history and the board pages, plus the few toolbar controls the surface
// drives. ToolbarWindow implements it; the surface and the tools see only this.

#include <QImage>
#include <QObject>
#include <QString>
#include <QRect>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/Types.h"

class DrawingSurface;

// History slots 0..20, named as a plain array of twenty-one pictures would name them,
// but kept small: slot 0 is a whole picture; of slots 1..20 only one whole picture is
// kept (the slot last looked at), and each step from slot i - 1 to slot i keeps just
// the rectangle that changed, holding the pixels of whichever side of the step the
// whole picture is not on. Looking at another slot swaps those rectangles in and out
// along the way, so it costs what the steps between changed.
class THistoryRing {
public:
    static constexpr int Slots = 21;
    // The picture of a slot; an empty bitmap for a slot that holds none. The reference
    // is good until the history is next looked at or changed.
    const TBitmap& operator[](int slot);
    bool Empty(int slot) const;
    // The slot's state becomes picture; the slots after it no longer hold one. Slot 0
    // starts the history afresh; any other slot must follow one that holds a state.
    // within, when given, holds every pixel where picture may differ from slot - 1;
    // only that part is compared, so a small step costs what it changed.
    void Record(int slot, const TBitmap& picture, std::optional<QRect> within = std::nullopt);
    // Holds every pixel where slots a and b may differ; nothing when that is not known
    // (across a whole-picture state), and the caller must take the whole picture.
    std::optional<QRect> StepsBetween(int a, int b) const;
    // Record(0, picture) without a copy: slot 0 shares picture's pixels. For a picture
    // nobody draws on (the capture): the history's base then costs no memory of its own.
    void ShareFirst(const TBitmap& picture);
    // Every slot empty, every picture freed: nothing screen-sized is held while the
    // pointer is off.
    void Reset();
    // Slot i takes the state of slot i + 1 for i = 1..19; slot 20 is then empty.
    void DropOldest();
    // Bytes of pixels held, for the memory checks.
    qsizetype Bytes() const;

private:
    struct Step {
        QRect rect;     // what changed; empty when nothing did
        QImage pixels;  // the other side's pixels within rect
    };
    void MoveTo(int slot);
    // Slots above 0 hold no state.
    void ClearStates();
    // Exchanges the pixels of step's rectangle between the whole picture and the step.
    void Swap(Step& step);
    Step& StepInto(int slot) { return steps_[size_t(slot - bottom_ - 1)]; }
    // Keeps a dropped step's whole-picture buffer for reuse.
    void Recycle(QImage&& pixels);

    TBitmap first_;            // slot 0
    TBitmap whole_;            // the slot at_
    int bottom_ = 0;           // slots bottom_..top_ above 0 hold states; none while top_ is 0
    int at_ = 0;               // slot whole_ holds
    int top_ = 0;
    std::vector<Step> steps_;  // steps into slots bottom_ + 1..top_
    QImage spare_;             // a whole-picture buffer, warm, for the next whole-picture step
    // After a whole-picture step uses the spare, the next is made when the program is
    // idle: a fresh screen-sized buffer costs far more to fault in than to fill.
    void WarmSpareLater();
    std::vector<QImage> retired_;  // dropped pictures, freed when idle
    QObject idle_;                 // the idle work's context: it goes with the history
};

class ToolbarState {
public:
    virtual ~ToolbarState() = default;

    // Drawing settings.
    int CurrentTool = 1;
    bool DrawMode = true;
    TColor PenColor = clRed;
    int PenWidth = 4;
    TPenStyle LineStyle = psSolid;
    TPenMode PenMixMode = pmCopy;
    TBrushStyle FillStyle = bsSolid;
    int ColorCycle = 1;

    // Shell state.
    bool PointerOn = false;
    bool ButtonsShown = true;

    // Undo history.
    THistoryRing History;
    int HistoryCount = 0;
    int RedoCount = 0;

    // Board pages 1..5 (index 0 unused).
    std::array<std::unique_ptr<TBitmap>, 6> WhiteboardPages;
    std::array<std::unique_ptr<TBitmap>, 6> BlackboardPages;
    int WhiteboardPage = 1;
    int BlackboardPage = 1;

    // Record the current picture of the surface as a new state.
    void PushHistory();
    // The toolbar's undo and redo commands.
    void Undo();
    void Redo();
    // History starts again with the current picture in slot 0.
    void RebaseHistory();
    // The surface's picture now shows slot: what it draws from here on is what differs.
    void HistorySynced(int slot);

private:
    // Where the surface's picture may differ from slot: what it drew since it last
    // showed a slot, and whatever lies between that slot and this one.
    std::optional<QRect> ChangedSince(int slot) const;
    int syncedSlot_ = 0;

public:
    // Toolbar controls the surface drives.
    virtual QString WidthText() const = 0;  // the width box's text
    virtual void SetUndoEnabled(bool on) = 0;
    virtual bool UndoEnabled() const = 0;
    virtual void SetRedoEnabled(bool on) = 0;
    virtual bool RedoEnabled() const = 0;
    virtual void SetZoom100Enabled(bool on) = 0;
    virtual bool AngleSnapChecked() const = 0;
    // The start button's release handled as a click: switches the pointer on or off.
    virtual void StartButtonClick() = 0;
    // A character key pressed while the surface has the focus.
    virtual void SurfaceKeyPress(const QString& text) = 0;
    // The colour swatch filled with a colour.
    virtual void PaintSwatch(TColor color) = 0;
    // The tool chosen as its toolbar button would choose it.
    virtual void ChooseTool(int code) = 0;
};

// The toolbar of this run (set when it is created).
ToolbarState& Toolbar();
void SetToolbar(ToolbarState* toolbar);
