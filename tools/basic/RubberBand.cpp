#include "tools/basic/RubberBand.h"

void RubberBandTool::SetPen(TForm11&, TCanvas& c) const {
    c.Pen.Color = Toolbar().PenColor;
    c.Pen.Width = Toolbar().PenWidth;
    c.Pen.Style = Toolbar().LineStyle;
    c.Brush.Style = bsClear;
}

void RubberBandTool::Press(TForm11& s) const {
    s.RecordHistory = true;
    PressStep(s);
}

void RubberBandTool::ErasePreview(TForm11& s) const {
    if (s.PrevPoint == s.PressPoint) return;
    TCanvas& c = s.Canvas();
    SetPen(s, c);
    c.Pen.Mode = pmNotXor;
    Figure(s, c, s.PressPoint, s.PrevPoint);
}

void RubberBandTool::Move(TForm11& s) const {
    TCanvas& c = s.Canvas();
    SetPen(s, c);
    c.Pen.Mode = pmNotXor;
    s.PreviewPen = c.Pen;
    s.PreviewBrush = c.Brush;
    if (s.PrevPoint != s.PressPoint) Figure(s, c, s.PressPoint, s.PrevPoint);
    if (s.CurPoint != s.PressPoint) Figure(s, c, s.PressPoint, s.CurPoint);
    s.PrevPoint = s.CurPoint;
    if (s.ShowHints) {
        Readout(s);
    }
}

bool RubberBandTool::Release(TForm11& s) const {
    ErasePreview(s);
    s.PrevPoint = s.PressPoint;
    TCanvas& c = s.Canvas();
    SetPen(s, c);
    c.Pen.Mode = Toolbar().PenMixMode;
    Figure(s, c, s.PressPoint, FinalPoint(s));
    c.Pen.Mode = pmCopy;
    return true;
}

void RubberBandTool::Cancel(TForm11& s) const {
    // Erase with the pen the preview was drawn with: the box that failed may be
    // the one that sets the width.
    if (s.PrevPoint == s.PressPoint) return;
    TCanvas& c = s.Canvas();
    c.Pen = s.PreviewPen;
    c.Brush = s.PreviewBrush;
    c.Pen.Mode = pmNotXor;
    Figure(s, c, s.PressPoint, s.PrevPoint);
    c.Pen.Mode = pmCopy;
    s.PrevPoint = s.PressPoint;
}
