#include "tools/basic/RubberBand.h"

void RubberBandTool::SetPen(DrawingSurface&, TCanvas& c) const {
    c.Pen.Color = Toolbar().PenColor;
    c.Pen.Width = Toolbar().PenWidth;
    c.Pen.Style = Toolbar().LineStyle;
    c.Brush.Style = bsClear;
}

void RubberBandTool::Press(DrawingSurface& s) const {
    s.RecordHistory = true;
    PressStep(s);
}

// The preview is erased with the pen it was drawn with, even if the width box or a
// width key changed the pen since. Afterwards no preview is left, so a step that fails
// later (a bad width at the release) cannot invert it back.
void RubberBandTool::ErasePreview(DrawingSurface& s) const {
    RubberBandState& preview = s.State<RubberBandState>();
    if (s.PrevPoint == s.PressPoint) {
        preview.Shown.Clear();
        return;
    }
    TCanvas& c = s.Canvas();
    c.Pen = preview.PreviewPen;
    c.Brush = preview.PreviewBrush;
    c.Pen.Mode = pmNotXor;
    // Laid down again as it was, it goes: a screen-wide figure need not be worked out
    // a second time each move. Drawn again when it cannot be.
    if (!c.Unlay(preview.Shown)) {
        preview.Shown.Clear();
        Figure(s, c, s.PressPoint, s.PrevPoint);
    }
    s.PrevPoint = s.PressPoint;
}

void RubberBandTool::Move(DrawingSurface& s) const {
    TCanvas& c = s.Canvas();
    // Nothing is previewed from here until the new figure is drawn: if reading the
    // pen fails, there is nothing left to remove.
    ErasePreview(s);
    SetPen(s, c);
    c.Pen.Mode = pmNotXor;
    RubberBandState& preview = s.State<RubberBandState>();
    preview.PreviewPen = c.Pen;
    preview.PreviewBrush = c.Brush;
    if (s.CurPoint != s.PressPoint) {
        const TCanvasRecorder recording(c, preview.Shown);
        Figure(s, c, s.PressPoint, s.CurPoint);
    }
    s.PrevPoint = s.CurPoint;
    if (s.ShowHints) {
        Readout(s);
    }
}

bool RubberBandTool::Release(DrawingSurface& s) const {
    ErasePreview(s);
    TCanvas& c = s.Canvas();
    SetPen(s, c);
    c.Pen.Mode = Toolbar().PenMixMode;
    Figure(s, c, s.PressPoint, FinalPoint(s));
    c.Pen.Mode = pmCopy;
    return true;
}

void RubberBandTool::Cancel(DrawingSurface& s) const {
    ErasePreview(s);
    s.Canvas().Pen.Mode = pmCopy;
    // Nothing was drawn to keep: the read-out goes and the release records nothing.
    s.Label3->hide();
    s.RecordHistory = false;
}

void RubberBandTool::Abandon(DrawingSurface& s) const {
    if (s.ButtonDown) {
        Cancel(s);
        return;
    }
    // At rest nothing is held back: whatever tool comes next has its strokes recorded.
    s.RecordHistory = true;
}
