// Rubber-band ellipses and circles, circles about a point, and the two-stage arc and
// sector.

#include <QLabel>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "tools/basic/Circles.h"
#include "tools/basic/RubberBand.h"
#include "tools/basic/ShapeTools.h"
#include "tools/basic/StrokeHelpers.h"

namespace {

using shapes::CentreDot;
using shapes::DragSquare;
using shapes::SquareToward;
using shapes::ThickPatterned;

constexpr double kPi = std::numbers::pi;

int Distance(TPoint a, TPoint b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    return Round(std::sqrt(dx * dx + dy * dy));
}

void CircleAbout(TCanvas& c, TPoint centre, int r) {
    // A circle of radius 0 is nothing, on the preview and on the picture alike.
    if (r > 0) c.Ellipse(centre.X - r, centre.Y - r, centre.X + r, centre.Y + r);
}

// Dashes round a circle of radius R, each a chord over 60 % of its period, the period
// following the pen width. False, drawing nothing, when the circle has no more than
// `threshold` periods: the caller then draws its plain circle.
bool DashedCircle(TCanvas& c, int cx, int cy, double R, int threshold) {
    const int period = 4 * c.Pen.Width + 2;
    const int C = Round(2 * R * kPi);
    const int n = period > 0 ? C / period : 0;
    if (n <= threshold) return false;
    const double step = 1.2 * kPi / n;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * i * kPi / n;
        c.MoveTo(cx + Round(std::cos(a) * R), cy + Round(std::sin(a) * R));
        c.LineTo(cx + Round(std::cos(a + step) * R), cy + Round(std::sin(a + step) * R));
    }
    return true;
}

void RadiusReadout(DrawingSurface& s, TPoint centre, int r) {
    QLabel* label = s.Label3;
    label->setText(QStringLiteral("半径：") + QString::number(r));
    label->adjustSize();
    label->move(s.Beside(centre.X, centre.Y, -label->width() / 2, -label->height() / 2));
    label->setVisible(r > 50);
}

// Ellipses and circles, with the dot a click that hardly moved leaves.
class EllipseBase : public shapes::ShapeTool {
public:
    using ShapeTool::ShapeTool;

protected:
    // A click that hardly moved makes a dot of the pen width's radius at the press point.
    static bool HardlyMoved(const DrawingSurface& s, TPoint prev) {
        return std::abs(prev.X - s.PressPoint.X) <= 5 && std::abs(prev.Y - s.PressPoint.Y) <= 5;
    }
    static void PressDot(DrawingSurface& s, TCanvas& c) {
        const int W = c.Pen.Width;
        c.Ellipse(s.PressPoint.X - W, s.PressPoint.Y - W, s.PressPoint.X + W, s.PressPoint.Y + W);
    }
};

// Code 4: ellipse in the dragged box, with a centre dot.
class EllipseTool : public EllipseBase {
public:
    EllipseTool() : EllipseBase(false) {}

protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override { c.Ellipse(a.X, a.Y, b.X, b.Y); }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, shapes::WidthHeightText(s)); }
    void FinalFigure(DrawingSurface& s, TCanvas& c, TPoint) const override {
        const TPoint p = s.PressPoint, q = s.CurPoint;
        const int W = c.Pen.Width;
        if (ThickPatterned(c)) {
            c.Pen.Width = 1;
            for (int k = -(W / 2); k <= W / 2; ++k) c.Ellipse(p.X + k, p.Y + k, q.X - k, q.Y - k);
            c.Pen.Width = W;
        } else {
            c.Ellipse(p.X, p.Y, q.X, q.Y);
        }
        CentreDot(c, (p.X + q.X) / 2, (p.Y + q.Y) / 2);
    }
};

// Code 44: filled ellipse; a click makes a filled dot.
class FilledEllipseTool : public EllipseBase {
public:
    FilledEllipseTool() : EllipseBase(true) {}

protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override { c.Ellipse(a.X, a.Y, b.X, b.Y); }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, shapes::WidthHeightText(s)); }
    void FinalFigure(DrawingSurface& s, TCanvas& c, TPoint prev) const override {
        if (HardlyMoved(s, prev))
            PressDot(s, c);
        else
            c.Ellipse(s.PressPoint.X, s.PressPoint.Y, s.CurPoint.X, s.CurPoint.Y);
    }
};

QString HalfSideText(const DrawingSurface& s) {
    const int side =
        std::min(std::abs(s.CurPoint.X - s.PressPoint.X), std::abs(s.CurPoint.Y - s.PressPoint.Y));
    return QStringLiteral("半径：") + QString::number(side / 2);
}

void CircleInSquare(TCanvas& c, TPoint a, const DragSquare& sq) {
    if (sq.Exists) c.Ellipse(a.X, a.Y, sq.Far.X, sq.Far.Y);
}

// Code 40: the circle inscribed in the square dragged from the press corner.
class CircleTool : public EllipseBase {
public:
    CircleTool() : EllipseBase(false) {}

protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        CircleInSquare(c, a, SquareToward(a, b));
    }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, HalfSideText(s)); }
    void FinalFigure(DrawingSurface& s, TCanvas& c, TPoint) const override {
        const TPoint p = s.PressPoint;
        const DragSquare sq = SquareToward(p, s.CurPoint);
        if (!sq.Exists) return;
        CentreDot(c, sq.Centre.X, sq.Centre.Y);
        const int W = c.Pen.Width;
        if (ThickPatterned(c) && Toolbar().LineStyle == psDash) {
            if (!DashedCircle(c, sq.Centre.X, sq.Centre.Y, sq.Side / 2.0, 10)) {
                c.Pen.Width = 1;
                CircleInSquare(c, p, sq);
            }
        } else if (ThickPatterned(c)) {
            c.Pen.Width = 1;
            for (int k = -(W / 2); k <= W / 2; ++k) c.Ellipse(p.X + k, p.Y + k, sq.Far.X - k, sq.Far.Y - k);
            c.Pen.Width = W;
        } else {
            CircleInSquare(c, p, sq);
        }
    }
};

// Code 440: filled circle in the dragged square; a click makes a filled dot.
class FilledCircleTool : public EllipseBase {
public:
    FilledCircleTool() : EllipseBase(true) {}

protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        CircleInSquare(c, a, SquareToward(a, b));
    }
    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, HalfSideText(s)); }
    void FinalFigure(DrawingSurface& s, TCanvas& c, TPoint prev) const override {
        if (HardlyMoved(s, prev))
            PressDot(s, c);
        else
            CircleInSquare(c, s.PressPoint, SquareToward(s.PressPoint, s.CurPoint));
    }
};

// Codes 401 and 402: a circle through one point about the other. 401 is centred at
// the press point, 402 at the pointer; the press leaves a dot at the press point.
class PointCircleTool : public RubberBandTool {
public:
    explicit PointCircleTool(bool aboutPress) : aboutPress_(aboutPress) {}

    void Move(DrawingSurface& s) const override {
        RubberBandTool::Move(s);
        s.State<CircleState>().CircleRadius = Distance(s.CurPoint, s.State<CircleState>().CircleCentre);
    }

    bool Release(DrawingSurface& s) const override {
        ErasePreview(s);
        TCanvas& c = s.Canvas();
        c.Pen.Mode = Toolbar().PenMixMode;
        const TPoint centre = aboutPress_ ? s.State<CircleState>().CircleCentre : s.CurPoint;
        const int r = Distance(s.CurPoint, s.State<CircleState>().CircleCentre);
        if (c.Pen.Style == psDash) {
            if (!DashedCircle(c, centre.X, centre.Y, r, aboutPress_ ? 10 : 5)) CircleAbout(c, centre, r);
        } else {
            if (c.Pen.Style != psSolid) c.Pen.Width = 1;
            CircleAbout(c, centre, r);
        }
        CentreDot(c, centre.X, centre.Y);
        c.Pen.Mode = pmCopy;
        s.Label3->hide();
        s.PrevPoint = s.CurPoint;
        return true;
    }

protected:
    // The pen of the frame: the toolbar's colour, width and style, inside clear.
    void PressStep(DrawingSurface& s) const override {
        TCanvas& c = s.Canvas();
        c.Pen.Mode = Toolbar().PenMixMode;
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = Toolbar().PenWidth;
        s.State<CircleState>().CircleCentre = s.CurPoint;
        s.State<CircleState>().CircleRadius = 0;
        CentreDot(c, s.CurPoint.X, s.CurPoint.Y);
        c.Pen.Mode = pmCopy;
        s.PrevPoint = s.CurPoint;
    }
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        CircleAbout(c, aboutPress_ ? a : b, Distance(a, b));
    }
    void Readout(DrawingSurface& s) const override {
        RadiusReadout(s, aboutPress_ ? s.State<CircleState>().CircleCentre : s.CurPoint, Distance(s.CurPoint, s.State<CircleState>().CircleCentre));
    }

private:
    bool aboutPress_;
};

// Codes 403 and 405: the first press fixes the centre, its drag the radius and start
// point; the second drag sweeps the arc counter-clockwise from the pointer's direction
// to the start point. The sector adds both radii. Only the finished figure is recorded.
class ArcTool : public Tool {
public:
    explicit ArcTool(bool sector) : sector_(sector) {}

    void Press(DrawingSurface& s) const override {
        ArcState& arc = s.State<ArcState>();
        TCanvas& c = s.Canvas();
        c.Pen.Mode = Toolbar().PenMixMode;
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = Toolbar().PenWidth;
        s.RecordHistory = true;
        arc.Widest = std::max(arc.ArcStep == 0 ? 1 : arc.Widest, Toolbar().PenWidth);
        if (arc.ArcStep != 0) return;
        arc.ArcCentre = s.CurPoint;
        CentreDot(c, s.CurPoint.X, s.CurPoint.Y);
        s.Image1->setCursor(Qt::CrossCursor);
        arc.ArcStep = 1;
    }

    void Move(DrawingSurface& s) const override {
        ArcState& arc = s.State<ArcState>();
        arc.Widest = std::max(arc.Widest, Toolbar().PenWidth);
        TCanvas& c = s.Canvas();
        if (arc.ArcStep == 1) {
            RadiusPen(c);
            Radius(c, arc.ArcCentre, s.PrevPoint);
            Radius(c, arc.ArcCentre, s.CurPoint);
            s.PrevPoint = s.CurPoint;
            arc.CircleRadius = Distance(arc.ArcCentre, s.CurPoint);
            QLabel* label = s.Label3;
            label->setText(QStringLiteral("圆弧半径：%1 角度： %2° ")
                               .arg(arc.CircleRadius)
                               .arg(Round(360 - DirectionAngle(arc.ArcCentre, s.CurPoint))));
            label->adjustSize();
            label->move(s.Beside(arc.ArcCentre.X, arc.ArcCentre.Y, -label->width() / 2,
                                 s.CurPoint.Y < arc.ArcCentre.Y ? 10 : -label->height() - 10));
            label->setVisible(s.ShowHints);
        } else if (arc.ArcStep == 2) {
            ArcPen(c);
            c.Pen.Mode = pmNotXor;
            if (!arc.SkipFirstArcErase) ArcToward(s, c, s.PrevPoint);
            ArcToward(s, c, s.CurPoint);
            c.Pen.Mode = pmCopy;
            arc.SkipFirstArcErase = false;
            s.PrevPoint = s.CurPoint;
            const int v = Round(DirectionAngle(arc.ArcCentre, arc.ArcStart) -
                                DirectionAngle(arc.ArcCentre, s.CurPoint) + 360) %
                          360;
            s.Label3->setText(QStringLiteral("弧心角：%1° ").arg(360 - v));
            s.Label3->adjustSize();
            s.Label3->setVisible(s.ShowHints);
        }
    }

    bool Release(DrawingSurface& s) const override {
        ArcState& arc = s.State<ArcState>();
        arc.Widest = std::max(arc.Widest, Toolbar().PenWidth);
        TCanvas& c = s.Canvas();
        if (arc.ArcStep == 1) {
            RadiusPen(c);
            Radius(c, arc.ArcCentre, s.PrevPoint);
            arc.ArcStart = s.CurPoint;
            arc.CircleRadius = Distance(arc.ArcCentre, arc.ArcStart);
            c.Pen.Width = Toolbar().PenWidth;
            c.Pen.Mode = pmNotXor;
            c.Pen.Style = Toolbar().LineStyle;
            CentreDot(c, arc.ArcStart.X, arc.ArcStart.Y);
            arc.ArcStep = 2;
            arc.SkipFirstArcErase = true;
            if (sector_) {
                ArcPen(c);
                SectorRadius(c, arc.ArcCentre, arc.ArcStart);
            }
            c.Pen.Mode = pmCopy;
            s.PrevPoint = s.CurPoint;
            // Half a figure: no undo step yet.
            return false;
        }
        if (arc.ArcStep == 2) {
            ArcPen(c);
            c.Pen.Mode = pmNotXor;
            if (!arc.SkipFirstArcErase) ArcToward(s, c, s.PrevPoint);
            ArcPen(c);
            ArcToward(s, c, s.CurPoint);
            arc.ArcStep = 0;
            if (sector_) {
                const double a = DirectionAngle(arc.ArcCentre, s.CurPoint) * kPi / 180;
                const int r = arc.CircleRadius;
                SectorRadius(c, arc.ArcCentre,
                             Point(arc.ArcCentre.X + Round(r * std::cos(a)),
                                   arc.ArcCentre.Y + Round(r * std::sin(a))));
            }
            c.Pen.Mode = pmCopy;
            s.Label3->hide();
        }
        return true;
    }

    // The centre, its dots, the radii and the arc preview all go: the picture within
    // their reach is put back as it was recorded before the figure began.
    void Abandon(DrawingSurface& s) const override {
        ArcState& arc = s.State<ArcState>();
        if (arc.ArcStep == 0) return;
        const int reach = std::max(arc.CircleRadius, Distance(arc.ArcCentre, s.PrevPoint)) + arc.Widest + 2;
        s.RestoreRecorded(QRect(arc.ArcCentre.X - reach, arc.ArcCentre.Y - reach, 2 * reach + 1, 2 * reach + 1));
        arc.ArcStep = 0;
        s.Label3->hide();
    }

private:
    static void RadiusPen(TCanvas& c) {
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = 1;
        c.Pen.Mode = pmNotXor;
        c.Pen.Style = psDash;
    }
    static void Radius(TCanvas& c, TPoint a, TPoint b) {
        c.MoveTo(a.X, a.Y);
        c.LineTo(b.X, b.Y);
    }
    // The figure's own pen in the mix mode; patterned styles one pixel wide.
    static void ArcPen(TCanvas& c) {
        c.Pen.Mode = Toolbar().PenMixMode;
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Style = Toolbar().LineStyle;
        c.Pen.Width = Toolbar().LineStyle == psSolid ? Toolbar().PenWidth : 1;
    }
    static void ArcToward(DrawingSurface& s, TCanvas& c, TPoint q) {
        ArcState& arc = s.State<ArcState>();
        const TPoint o = arc.ArcCentre;
        const int r = arc.CircleRadius;
        c.Arc(o.X - r, o.Y - r, o.X + r, o.Y + r, q.X, q.Y, arc.ArcStart.X, arc.ArcStart.Y);
    }
    // A radius of the sector: hand-made dashes for a dashed style, else one line.
    static void SectorRadius(TCanvas& c, TPoint a, TPoint b) {
        if (Toolbar().LineStyle == psDash) {
            c.Pen.Width = Toolbar().PenWidth;
            DrawDashedLine(c, a.X, a.Y, b.X, b.Y);
        } else {
            Radius(c, a, b);
        }
    }
    bool sector_;
};

const EllipseTool ellipse;
const FilledEllipseTool filledEllipse;
const CircleTool circle;
const FilledCircleTool filledCircle;
const PointCircleTool circleAboutPress(true);
const PointCircleTool circleAboutPointer(false);
const ArcTool arc(false);
const ArcTool sector(true);

const ToolRegistration registrations[] = {
    {{4}, &ellipse},        {{44}, &filledEllipse},     {{40}, &circle},
    {{440}, &filledCircle}, {{401}, &circleAboutPress}, {{402}, &circleAboutPointer},
    {{403}, &arc},          {{405}, &sector},
};

}  // namespace
