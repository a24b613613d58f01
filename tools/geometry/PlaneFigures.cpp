// Plane figures dragged from the press point P to the pointer C: the square (101) and
// rectangle (107) standing on the side PC, the right triangle on the leg PC (108), the
// right (102) and isosceles (103) triangles, trapezoid (104), parallelogram (109) and
// rhombus (112) of the drag box. Each figure is one outline, traced in a fixed order
// for the preview and the final figure alike.

#include <array>
#include <cmath>
#include <cstdlib>

#include "tools/basic/StrokeHelpers.h"
#include "tools/geometry/GeometryTool.h"

namespace {

using geometry::GeometryTool;

constexpr double kRadiansPerDegree = M_PI / 180.0;

// An outline as pen moves: runs of LineTo, each begun by a MoveTo.
class Outline {
public:
    Outline& MoveTo(TPoint p) { return Add(p, true); }
    Outline& LineTo(TPoint p) { return Add(p, false); }

    void Trace(TCanvas& c) const {
        for (int i = 0; i < n_; ++i) {
            if (start_[i])
                c.MoveTo(points_[i].X, points_[i].Y);
            else
                c.LineTo(points_[i].X, points_[i].Y);
        }
    }
    // Each side as hand-made dashes, in the same order.
    void TraceDashed(TCanvas& c) const {
        for (int i = 1; i < n_; ++i) {
            if (!start_[i]) DrawDashedLine(c, points_[i - 1].X, points_[i - 1].Y, points_[i].X, points_[i].Y);
        }
    }
    TPoint operator[](int i) const { return points_[i]; }

private:
    Outline& Add(TPoint p, bool start) {
        points_[n_] = p;
        start_[n_++] = start;
        return *this;
    }
    std::array<TPoint, 8> points_{};
    std::array<bool, 8> start_{};
    int n_ = 0;
};

int SideLength(TPoint p, TPoint c) {
    const double dx = c.X - p.X, dy = c.Y - p.Y;
    return Round(std::sqrt(dx * dx + dy * dy));
}

// "宽：|dx| 高:|dy|" and a second line.
QString TwoLines(const DrawingSurface& s, const QString& second) {
    return geometry::WidthHeight(s) + QLatin1Char('\n') + second;
}

// The acute angle between the side from u to l and the horizontal bases, whole degrees.
// The direction is folded to a half turn first, so a figure dragged upwards (the side
// then points up) reads the same angle as its mirror image dragged downwards.
int BaseAngle(TPoint u, TPoint l) {
    const int b = Round(DirectionAngle(u, l)) % 180;
    return b > 90 ? 180 - b : b;
}

class PlaneFigure : public GeometryTool {
public:
    // dashedAtWidthOne: whether a dashed style is drawn as hand-made dashes even one
    // pixel wide (else the platform's own dash pattern is drawn at width 1).
    explicit PlaneFigure(bool dashedAtWidthOne = true) : dashedAtWidthOne_(dashedAtWidthOne) {}

protected:
    virtual Outline Shape(const FigureSettings& k, TPoint p, TPoint c) const = 0;
    // At release, after the outline.
    virtual void Mark(TCanvas&, const Outline&) const {}

    void Figure(DrawingSurface& s, TCanvas& c, TPoint a, TPoint b) const override {
        Shape(Settings(s), a, b).Trace(c);
    }
    void Commit(DrawingSurface& s, TCanvas& c, TPoint p, TPoint q) const override {
        const TPenStyle style = Toolbar().LineStyle;
        if (style != psSolid && style != psDash) c.Pen.Width = 1;
        const Outline outline = Shape(Settings(s), p, q);
        if (style == psDash && (dashedAtWidthOne_ || c.Pen.Width != 1))
            outline.TraceDashed(c);
        else
            outline.Trace(c);
        Mark(c, outline);
    }

private:
    bool dashedAtWidthOne_;
};

// 101, 107, 108: built on the side PC, turned a quarter from its direction.
class OnSide : public PlaneFigure {
protected:
    QString ReadoutText(DrawingSurface& s) const override {
        const double a = DirectionAngle(s.PressPoint, s.CurPoint);
        return QStringLiteral("%1° %2").arg(360 - Round(a)).arg(SideLength(s.PressPoint, s.CurPoint));
    }
    // The point at distance r from q across PC: a quarter turn back from PC's direction
    // (anticlockwise on the screen, so a side dragged right gets its figure above it),
    // or a quarter turn on when `back` is false.
    static TPoint Across(TPoint p, TPoint c, TPoint q, double r, bool back = true) {
        const double t = DirectionAngle(p, c) * kRadiansPerDegree;
        const double phi = back ? t - M_PI / 2 : t + M_PI / 2;
        return Point(Round(r * std::cos(phi) + q.X), Round(r * std::sin(phi) + q.Y));
    }
};

// Code 101: the square on PC, with a dot at its centre.
class TiltedSquare : public OnSide {
protected:
    Outline Shape(const FigureSettings&, TPoint p, TPoint c) const override {
        const int s = SideLength(p, c);
        return Outline()
            .MoveTo(p)
            .LineTo(c)
            .MoveTo(p)
            .LineTo(Across(p, c, p, s))
            .LineTo(Across(p, c, c, s))
            .LineTo(c);
    }
    void Mark(TCanvas& c, const Outline& o) const override {
        const TPoint p = o[0], e = o[4];
        const int x = (p.X + e.X) / 2, y = (p.Y + e.Y) / 2;
        c.Ellipse(x - 1, y - 1, x + 1, y + 1);
    }
};

// Code 107: the rectangle on PC, the other side in the width-to-height ratio.
class TiltedRectangle : public OnSide {
protected:
    void ReadSettings(DrawingSurface& s, FigureSettings& k) const override {
        const GeometryPanels& panel = s.State<GeometryPanels>();
        // Any share but zero, a negative one putting the rectangle on the other side; the
        // bound keeps the figure within reach of the screen.
        k.WidthShare = NonZeroBoxValue(panel.ComboBox1071, QStringLiteral("宽高比"), -1000, 1000);
        k.HeightShare = NonZeroBoxValue(panel.ComboBox1072, QStringLiteral("宽高比"), -1000, 1000);
    }
    Outline Shape(const FigureSettings& k, TPoint p, TPoint c) const override {
        const double ratio = double(k.WidthShare) / k.HeightShare;
        const double other = SideLength(p, c) / ratio;
        return Outline()
            .MoveTo(p)
            .LineTo(c)
            .MoveTo(p)
            .LineTo(Across(p, c, p, other))
            .LineTo(Across(p, c, c, other))
            .LineTo(c);
    }
};

// Code 108: the right triangle on the leg PC, right angle at C, the chosen angle at P.
class TiltedRightTriangle : public OnSide {
protected:
    void ReadSettings(DrawingSurface& s, FigureSettings& k) const override {
        const GeometryPanels& panel = s.State<GeometryPanels>();
        // Up to 89°: at 90° the far vertex runs off to infinity.
        k.BaseAngle = BoxValue(panel.ComboBox108, QStringLiteral("底角"), 0, 89);
        k.Clockwise = panel.RadioButton1081->isChecked();
    }
    Outline Shape(const FigureSettings& k, TPoint p, TPoint c) const override {
        const double far = SideLength(p, c) * std::tan(k.BaseAngle * kRadiansPerDegree);
        const TPoint d = Across(p, c, c, far, k.Clockwise);
        return Outline().MoveTo(p).LineTo(d).LineTo(c).MoveTo(p).LineTo(c);
    }
};

// Code 102: right angle at (P.x, C.y).
class RightTriangle : public PlaneFigure {
protected:
    Outline Shape(const FigureSettings&, TPoint p, TPoint c) const override {
        return Outline().MoveTo(p).LineTo(c).LineTo(Point(p.X, c.Y)).LineTo(p);
    }
    QString ReadoutText(DrawingSurface& s) const override {
        const int a = Round(DirectionAngle(s.CurPoint, s.PressPoint)) % 90;
        return TwoLines(s, QStringLiteral("角度：%1°").arg(a));
    }
};

// Code 103: base along the pointer's row, apex above its middle on the press row.
class IsoscelesTriangle : public PlaneFigure {
protected:
    static TPoint Apex(TPoint p, TPoint c) { return Point((p.X + c.X) / 2, p.Y); }
    Outline Shape(const FigureSettings&, TPoint p, TPoint c) const override {
        return Outline().MoveTo(c).LineTo(Point(p.X, c.Y)).LineTo(Apex(p, c)).LineTo(c);
    }
    QString ReadoutText(DrawingSurface& s) const override {
        const TPoint p = s.PressPoint, c = s.CurPoint, a = Apex(p, c);
        const int angle = std::abs(Round(DirectionAngle(a, c) - DirectionAngle(a, Point(p.X, c.Y)))) % 180;
        return TwoLines(s, QStringLiteral("顶角：%1").arg(angle));
    }
};

// Code 104: isosceles trapezoid, the upper base shortened on each side by the ratio.
class Trapezoid : public PlaneFigure {
protected:
    void ReadSettings(DrawingSurface& s, FigureSettings& k) const override {
        const GeometryPanels& panel = s.State<GeometryPanels>();
        // A negative share crosses the upper base over; the lower one is divided by.
        k.UpperShare = BoxValue(panel.ComboBox1041, QStringLiteral("梯形上底下底比"), -1000, 1000);
        k.LowerShare = NonZeroBoxValue(panel.ComboBox1042, QStringLiteral("梯形上底下底比"), -1000, 1000);
    }
    static int Inset(const FigureSettings& k, TPoint p, TPoint c) {
        return Round((1 - double(k.UpperShare) / k.LowerShare) * (c.X - p.X)) / 2;
    }
    Outline Shape(const FigureSettings& k, TPoint p, TPoint c) const override {
        const int m = Inset(k, p, c);
        return Outline()
            .MoveTo(c)
            .LineTo(Point(p.X, c.Y))
            .LineTo(Point(p.X + m, p.Y))
            .LineTo(Point(c.X - m, p.Y))
            .LineTo(c);
    }
    QString ReadoutText(DrawingSurface& s) const override {
        const TPoint p = s.PressPoint, c = s.CurPoint;
        const TPoint u = Point(p.X + Inset(Settings(s), p, c), p.Y);
        return TwoLines(s, QStringLiteral("底角：%1").arg(BaseAngle(u, Point(p.X, c.Y))));
    }
};

// Code 109: the upper side shifted right by a share of the width.
class Parallelogram : public PlaneFigure {
public:
    Parallelogram() : PlaneFigure(false) {}

protected:
    void ReadSettings(DrawingSurface& s, FigureSettings& k) const override {
        k.OffsetPercent =
            BoxValue(s.State<GeometryPanels>().ComboBox109, QStringLiteral("平行四边形偏移百分比"), -1000, 1000);
    }
    static int Offset(const FigureSettings& k, TPoint p, TPoint c) {
        return Round(k.OffsetPercent * (c.X - p.X) / 100.0);
    }
    Outline Shape(const FigureSettings& k, TPoint p, TPoint c) const override {
        const int o = Offset(k, p, c);
        return Outline()
            .MoveTo(c)
            .LineTo(Point(p.X, c.Y))
            .LineTo(Point(p.X + o, p.Y))
            .LineTo(Point(c.X + o, p.Y))
            .LineTo(c);
    }
    QString ReadoutText(DrawingSurface& s) const override {
        const TPoint p = s.PressPoint, c = s.CurPoint;
        const TPoint u = Point(p.X + Offset(Settings(s), p, c), p.Y);
        return TwoLines(s, QStringLiteral("底角：%1").arg(BaseAngle(u, Point(p.X, c.Y))));
    }
};

// Code 112: through the midpoints of the drag box's sides.
class Rhombus : public PlaneFigure {
public:
    Rhombus() : PlaneFigure(false) {}

protected:
    Outline Shape(const FigureSettings&, TPoint p, TPoint c) const override {
        const int mx = (p.X + c.X) / 2, my = (p.Y + c.Y) / 2;
        return Outline()
            .MoveTo(Point(mx, p.Y))
            .LineTo(Point(c.X, my))
            .LineTo(Point(mx, c.Y))
            .LineTo(Point(p.X, my))
            .LineTo(Point(mx, p.Y));
    }
    QString ReadoutText(DrawingSurface& s) const override { return geometry::WidthHeight(s); }
};

const TiltedSquare tiltedSquare;
const TiltedRectangle tiltedRectangle;
const TiltedRightTriangle tiltedRightTriangle;
const RightTriangle rightTriangle;
const IsoscelesTriangle isoscelesTriangle;
const Trapezoid trapezoid;
const Parallelogram parallelogram;
const Rhombus rhombus;

const ToolRegistration registrations[] = {
    {{101}, &tiltedSquare},  {{107}, &tiltedRectangle},   {{108}, &tiltedRightTriangle},
    {{102}, &rightTriangle}, {{103}, &isoscelesTriangle}, {{104}, &trapezoid},
    {{109}, &parallelogram}, {{112}, &rhombus},
};

}  // namespace
