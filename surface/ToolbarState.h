#pragma once
// What the toolbar holds for the surface and the tools: the drawing settings, the
// undo history and the board pages, plus the few toolbar controls the surface
// drives. ToolbarWindow implements it; the surface and the tools see only this.

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/PriorTiles.h"
#include "graphics/TBitmap.h"
#include "graphics/Types.h"
#include "surface/History.h"

class DrawingSurface;

class ToolbarState {
public:
    virtual ~ToolbarState() = default;

    // Drawing settings.
    int CurrentTool = 1;
    bool DrawMode = true;
    TColor PenColor = clRed;
    int PenWidth = 4;  // the pen in the picture's pixels: the width box's value times Scale
    TPenStyle LineStyle = psSolid;
    TPenMode PenMixMode = pmCopy;
    TBrushStyle FillStyle = bsSolid;
    int ColorCycle = 1;
    // The interface scale the teacher chose (1 without a choice): the width box's value,
    // mark sizes, text size, dash lengths and the small eraser are drawn this many times
    // larger, so a lesson looks the same on a large panel as at 100 % on a small one.
    double Scale = 1.0;

    // Shell state.
    bool PointerOn = false;
    bool ButtonsShown = true;

    // Undo history.
    THistoryRing History;
    int HistoryCount = 0;
    int RedoCount = 0;

    // Board pages 1..5 (index 0 unused), each kept as the tiles where it differs from
    // its board's blank page; a page with nothing drawn on it has no slot.
    std::array<std::unique_ptr<PageTiles>, 6> WhiteboardPages;
    std::array<std::unique_ptr<PageTiles>, 6> BlackboardPages;
    // Paints the blank page of the blackboard (true) or the whiteboard into page at
    // the screen's size; the boards set it, so that layers below them can compose pages.
    std::function<void(bool blackboard, QImage& page)> PaintBlankPage;
    int WhiteboardPage = 1;
    int BlackboardPage = 1;
    // The option panels' settings, kept for the run: each panel's controls as a surface
    // last left them, by panel name, in the order the controls are made.
    std::map<QString, std::vector<QString>> PanelValues;

    // Record the current picture of the surface as a new state.
    void PushHistory();
    // The toolbar's undo and redo commands.
    void Undo();
    void Redo();
    // History starts again with the current picture in slot 0.
    void RebaseHistory();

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
