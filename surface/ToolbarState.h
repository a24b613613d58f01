#pragma once
// What the toolbar holds for the surface and the tools: the drawing settings, the
// undo history and the board pages, plus the few toolbar controls the surface
// drives. ToolbarWindow implements it; the surface and the tools see only this.

#include <QString>
#include <array>
#include <memory>

#include "graphics/TBitmap.h"
#include "graphics/Types.h"

class DrawingSurface;

// History slots 0..20. Slot 0 is fixed; slots 1..20 form a ring, so a push into a
// full history moves the ring's start instead of copying nineteen bitmaps, while
// History[i] still names the same states as a plain array would.
class THistoryRing {
public:
    static constexpr int Slots = 21;
    TBitmap& operator[](int slot);
    const TBitmap& operator[](int slot) const;
    // Every slot a new empty bitmap.
    void Reset();
    // Slot i takes the state of slot i + 1 for i = 1..19; slot 20 keeps the old
    // slot 1's buffer, ready to be overwritten.
    void DropOldest();
    // Frees the pixels of slots 1..20.
    void ReleaseImages();

private:
    int Physical(int slot) const;
    std::array<std::unique_ptr<TBitmap>, Slots> slots_;
    int start_ = 0;  // physical index (0..19) of logical slot 1 within slots 1..20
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
