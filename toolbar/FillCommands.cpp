// The full-page fill button.

#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

void ToolbarWindow::SpeedButton76Click() {
    SyncToolPanels();
    Panel7->hide();
    if (!CurrentSurface) return;
    TCanvas& c = CurrentSurface->Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = PenColor;
    c.Pen.Color = PenColor;
    // The whole picture, whatever the zoom shows of it.
    const int w = CurrentSurface->Picture().Width(), h = CurrentSurface->Picture().Height();
    const bool gaplessOutline = c.Pen.Style == psSolid || c.Pen.Style == psInsideFrame || c.Pen.Width > 1;
    if (c.Pen.Mode == pmCopy && gaplessOutline) {
        // Outline and inside are both the pen colour: the same pixels as the figure, at
        // the cost of one pass over the picture.
        c.FillRect(Rect(0, 0, w, h));
    } else {
        c.Rectangle(0, 0, w, h);
    }
    // The fill is a step of its own: undone alone, it neither takes the stroke before
    // it along nor gets lost from redo.
    SetUndoEnabled(true);
    PushHistory();
}
