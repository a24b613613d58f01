// Rubber-band rectangles and squares: outlines with a centre dot, filled shapes, and
// the translucent boxes that invert the picture through one colour.

#include <QLabel>
#include <cstdlib>

#include "tools/basic/RubberBand.h"
#include "tools/basic/ShapeTools.h"
#include "tools/basic/StrokeHelpers.h"

namespace shapes {

// Draws boxes while they are dragged and commits them at the release, on top of the shared
// rubber-band protocol. The outline tools use Figure for the preview and FinalFigure for the
// result, since a thick patterned pen needs a different drawing and a centre dot is added. The
// filled tools commit through Figure itself, and the translucent ones leave their last preview in
// place. The tool objects are constant and hold no drag state: the points come from the surface,
// the pen settings from the toolbar.
QString WidthHeightText(const DrawingSurface& s) {
    return QStringLiteral("宽：%1  高：%2")
        .arg(std::abs(s.CurPoint.X - s.PressPoint.X))
        .arg(std::abs(s.CurPoint.Y - s.PressPoint.Y));
}

// The size must be known before the move, hence adjustSize first. Both ends are summed and halved
// only after the label's size is taken off: at a scale of one, a drag from 100 to 200 with a label
// 40 wide gives (300 - 40) / 2 = 130, so the label spans 130 to 170 around 150.
void BoxReadout(DrawingSurface& s, const QString& text) {
    QLabel* label = s.Label3;
    label->setText(text);
    label->adjustSize();
    label->move((s.ToForm(s.PressPoint.X + s.CurPoint.X) - label->width()) / 2,
                (s.ToForm(s.PressPoint.Y + s.CurPoint.Y) - label->height()) / 2);
    // Also hides the label again when the box shrinks during the drag: 40 by 200 hides it, 41 by
    // 41 shows it.
    label->setVisible(std::abs(s.CurPoint.X - s.PressPoint.X) >= 41 &&
                      std::abs(s.CurPoint.Y - s.PressPoint.Y) >= 41);
}

}  // namespace shapes

namespace {

using shapes::CentreDot;
using shapes::DragSquare;
using shapes::SquareToward;
using shapes::ThickPatterned;

// The four sides of the box from a to b as hand-made dashes, going round from a.
void DashedBox(TCanvas& c, TPoint a, TPoint b) {
    // Each side starts its dash pattern afresh at the corner where the previous side ended, so the
    // order of the four calls keeps the outline continuous.
    DrawDashedLine(c, a.X, a.Y, b.X, a.Y);
    DrawDashedLine(c, b.X, a.Y, b.X, b.Y);
    DrawDashedLine(c, b.X, b.Y, a.X, b.Y);
    DrawDashedLine(c, a.X, b.Y, a.X, a.Y);
}

using BoxTool = shapes::ShapeTool;

// Code 3.
class RectangleTool : public BoxTool {
public:
    RectangleTool() : BoxTool(false) {}

protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override { c.Rectangle(a.X, a.Y, b.X, b.Y); }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, shapes::WidthHeightText(s)); }
    void FinalFigure(DrawingSurface& s, TCanvas& c, TPoint prev) const override {
        const TPoint p = s.PressPoint, q = s.CurPoint;
        const int W = c.Pen.Width;
        if (ThickPatterned(c) && Toolbar().LineStyle == psDash) {
            DashedBox(c, p, prev);
        } else if (ThickPatterned(c)) {
            c.Pen.Width = 1;
            // Outlines one pixel apart, spread evenly about the dragged box. With W = 4, k runs
            // from -2 to 2, so a box from (10, 10) to (110, 60) gets five outlines, from (8,
            // 8)-(112, 62) to (12, 12)-(108, 58). W = 5 gives the same five, as W / 2 drops the
            // half.
            for (int k = -(W / 2); k <= W / 2; ++k) c.Rectangle(p.X + k, p.Y + k, q.X - k, q.Y - k);
            // Must come before CentreDot, which draws with the pen as it finds it.
            c.Pen.Width = W;
        } else {
            c.Rectangle(p.X, p.Y, q.X, q.Y);
        }
        CentreDot(c, (p.X + q.X) / 2, (p.Y + q.Y) / 2);
    }
};

// Code 9: corner ellipse a quarter of the width by a quarter of the height.
class RoundRectTool : public BoxTool {
public:
    RoundRectTool() : BoxTool(false) {}

protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        c.RoundRect(a.X, a.Y, b.X, b.Y, std::abs(a.X - b.X) / 4, std::abs(a.Y - b.Y) / 4);
    }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, shapes::WidthHeightText(s)); }
    void FinalFigure(DrawingSurface& s, TCanvas& c, TPoint) const override {
        const TPoint p = s.PressPoint, q = s.CurPoint;
        const int W = c.Pen.Width;
        // Taken once from the dragged size and shared by all the nested outlines: a box of 200 by
        // 80 gets corner ellipses of 50 by 20.
        const int cw = std::abs(p.X - q.X) / 4, ch = std::abs(p.Y - q.Y) / 4;
        // Dashed pens take this branch too, because DashedBox can only draw straight sides.
        if (ThickPatterned(c)) {
            c.Pen.Width = 1;
            for (int k = -(W / 2); k <= W / 2; ++k) c.RoundRect(p.X + k, p.Y + k, q.X - k, q.Y - k, cw, ch);
            c.Pen.Width = W;
        } else {
            c.RoundRect(p.X, p.Y, q.X, q.Y, cw, ch);
        }
        CentreDot(c, (p.X + q.X) / 2, (p.Y + q.Y) / 2);
    }
};

// Computes the same value as SquareToward's Side, so the label agrees with the square drawn: a
// drag of 120 by 80 reads 80.
QString SideText(const DrawingSurface& s, bool colon) {
    const int side =
        std::min(std::abs(s.CurPoint.X - s.PressPoint.X), std::abs(s.CurPoint.Y - s.PressPoint.Y));
    return (colon ? QStringLiteral("边长：") : QStringLiteral("边长")) + QString::number(side);
}

// Codes 30 and 90: the square toward the pointer, plain or with rounded corners.
class SquareTool : public BoxTool {
public:
    explicit SquareTool(bool rounded) : BoxTool(false), rounded_(rounded) {}

protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        const DragSquare sq = SquareToward(a, b);
        // On the press row or column nothing is drawn, and redrawing from the same points to erase
        // draws nothing either, so preview and erasure stay matched.
        if (sq.Exists) Square(c, a, sq.Far, sq.Side);
    }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, SideText(s, true)); }
    void FinalFigure(DrawingSurface& s, TCanvas& c, TPoint prev) const override {
        const TPoint p = s.PressPoint;
        const DragSquare sq = SquareToward(p, s.CurPoint);
        const int W = c.Pen.Width;
        if (ThickPatterned(c) && Toolbar().LineStyle == psDash && !rounded_) {
            // prev is where the pointer was at the last preview, not a corner of the square, so it
            // has to go through SquareToward as well.
            const DragSquare last = SquareToward(p, prev);
            if (last.Exists) DashedBox(c, p, last.Far);
        } else if (ThickPatterned(c)) {
            c.Pen.Width = 1;
            if (sq.Exists) {
                for (int k = -(W / 2); k <= W / 2; ++k)
                    Square(c, Point(p.X + k, p.Y + k), Point(sq.Far.X - k, sq.Far.Y - k), sq.Side);
            }
            c.Pen.Width = W;
        } else if (sq.Exists) {
            Square(c, p, sq.Far, sq.Side);
        }
        // From (100, 100) to (160, 130) the side is 30, Far is (130, 130) and the dot lands on
        // (115, 115). Without a square, Centre is the press point.
        CentreDot(c, sq.Centre.X, sq.Centre.Y);
    }

private:
    void Square(TCanvas& c, TPoint a, TPoint b, int side) const {
        if (rounded_)
            c.RoundRect(a.X, a.Y, b.X, b.Y, side / 4, side / 4);
        else
            c.Rectangle(a.X, a.Y, b.X, b.Y);
    }
    bool rounded_;
};

// Code 33: filled rectangle, no centre dot.
class FilledRectangleTool : public RubberBandTool {
protected:
    void SetPen(DrawingSurface&, TCanvas& c) const override {
        c.Pen.Color = Toolbar().PenColor;
        // Read again for each preview and at the release, so a width typed during the drag takes
        // effect. Text that is no number throws here, before anything new is drawn.
        c.Pen.Width = WidthBoxValue();
        c.Pen.Style = Toolbar().LineStyle;
        c.Brush.Color = c.Pen.Color;
        c.Brush.Style = Toolbar().FillStyle;
    }
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override { c.Rectangle(a.X, a.Y, b.X, b.Y); }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, shapes::WidthHeightText(s)); }
};

// Code 330: filled square, no centre dot.
class FilledSquareTool : public FilledRectangleTool {
protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        const DragSquare sq = SquareToward(a, b);
        if (sq.Exists) c.Rectangle(a.X, a.Y, sq.Far.X, sq.Far.Y);
    }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, SideText(s, false)); }
};

// Codes 331, 332, 333: a solid box in pmNotXor. Where the colour has 255 the picture
// stays, where it has 0 it is inverted; the last box stays as the result, and the
// same box dragged again restores the picture.
class TranslucentBoxTool : public RubberBandTool {
public:
    explicit TranslucentBoxTool(TColor colour) : colour_(colour) {}
    // Neither erases nor redraws, unlike the base release, so the box laid down by the last Move
    // remains as the result and the toolbar's mix mode plays no part.
    bool Release(DrawingSurface&) const override { return true; }

protected:
    void SetPen(DrawingSurface&, TCanvas& c) const override {
        c.Pen.Color = colour_;
        c.Pen.Width = 1;
        c.Pen.Style = psSolid;
        c.Brush.Color = colour_;
        c.Brush.Style = bsSolid;
    }
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override { c.Rectangle(a.X, a.Y, b.X, b.Y); }

private:
    TColor colour_;
};

const RectangleTool rectangle;
const RoundRectTool roundRect;
const SquareTool square(false);
const SquareTool roundSquare(true);
const FilledRectangleTool filledRectangle;
const FilledSquareTool filledSquare;
// Red keeps the red channel and inverts the other two: a pixel of (200, 100, 50) becomes (200,
// 155, 205), and a second pass brings it back.
const TranslucentBoxTool redBox(clRed);
const TranslucentBoxTool yellowBox(clYellow);
const TranslucentBoxTool blueBox(clBlue);

// Has to stay below the tools: objects in one file are constructed from top to bottom, so the
// pointers handed over here refer to finished tools.
const ToolRegistration registrations[] = {
    {{3}, &rectangle},    {{9}, &roundRect},        {{30}, &square},
    {{90}, &roundSquare}, {{33}, &filledRectangle}, {{330}, &filledSquare},
    {{331}, &redBox},     {{332}, &yellowBox},      {{333}, &blueBox},
};

}  // namespace
