#pragma once
// Shared by the rectangle, circle, eraser and fill tools: the square a drag spans,
// the size read-out centred in the dragged box, the centre dot, and the
// same-colour flood fill.

#include <QString>
#include <cstdlib>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"
#include "tools/basic/RubberBand.h"
#include "tools/basic/StrokeHelpers.h"

namespace shapes {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The square dragged from the press point toward q: it lies in q's quadrant and its
// side is the shorter of |dx| and |dy|. There is none while q is on the press row or
// column; Far and Centre then both fall on the press point.
struct DragSquare {
    bool Exists;
    int Side;
    TPoint Far;     // the corner opposite the press point
    TPoint Centre;  // integer midpoint of the press point and Far
};

inline DragSquare SquareToward(TPoint press, TPoint q) {
    const int dx = q.X - press.X, dy = q.Y - press.Y;
    const int adx = std::abs(dx), ady = std::abs(dy);
    DragSquare sq;
    sq.Exists = dx != 0 && dy != 0;
    sq.Side = adx < ady ? adx : ady;
    sq.Far = adx < ady ? Point(q.X, press.Y + adx * Sign(dy)) : Point(press.X + ady * Sign(dx), q.Y);
    if (!sq.Exists) sq.Far = press;
    sq.Centre = Point((press.X + sq.Far.X) / 2, (press.Y + sq.Far.Y) / 2);
    return sq;
}

// The small blob that marks a figure's centre, drawn with the pen as it is.
inline void CentreDot(TCanvas& c, int x, int y) { c.Ellipse(x - 1, y - 1, x + 1, y + 1); }

// A thick patterned pen is drawn as one-pixel figures: the platform patterns only thin pens.
// A width below 1 is a one-pixel pen already (a bundle of none would draw nothing).
inline bool ThickPatterned(const TCanvas& c) { return c.Pen.Width > 1 && c.Pen.Style != psSolid; }

// The read-out of a box-shaped drag: text in Label3, centred on the dragged box, shown
// only when the box is more than 40 pixels each way.
void BoxReadout(DrawingSurface& s, const QString& text);
// "宽：" |dx| "  高：" |dy| for the drag from PressPoint to CurPoint.
QString WidthHeightText(const DrawingSurface& s);

// Rectangles and ellipses: width from the width box and the toolbar's line style;
// outlines keep the inside clear, filled shapes use the fill style in the pen colour.
// The release draws FinalFigure (the figure with its thick patterned variants and
// marks) in the mix mode.
class ShapeTool : public RubberBandTool {
public:
    explicit ShapeTool(bool filled) : filled_(filled) {}

protected:
    void SetPen(DrawingSurface&, TCanvas& c) const override {
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = WidthBoxValue();
        c.Pen.Style = Toolbar().LineStyle;
        if (filled_) {
            c.Brush.Color = c.Pen.Color;
            c.Brush.Style = Toolbar().FillStyle;
        } else {
            c.Brush.Style = bsClear;
        }
    }

    bool Release(DrawingSurface& s) const override {
        const TPoint prev = s.PrevPoint;
        ErasePreview(s);
        TCanvas& c = s.Canvas();
        SetPen(s, c);
        c.Pen.Mode = Toolbar().PenMixMode;
        FinalFigure(s, c, prev);
        c.Pen.Mode = pmCopy;
        s.PrevPoint = s.CurPoint;
        return true;
    }
    // prev is the end point of the last preview, before the release moved anything.
    virtual void FinalFigure(DrawingSurface&, TCanvas&, TPoint /*prev*/) const {}

private:
    bool filled_;
};

}  // namespace shapes
