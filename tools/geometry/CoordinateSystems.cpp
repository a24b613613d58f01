// Coordinate systems over the dragged box: the first quadrant with its origin at the
// lower-left corner (105) and four quadrants crossing at the centre (106). The axes
// carry arrowheads; the release fills the box with a dashed grey grid from Panel106.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/basic/StrokeHelpers.h"
#include "tools/geometry/GeometryTool.h"

namespace {

using geometry::GeometryTool;

constexpr double kRadiansPerDegree = M_PI / 180.0;

void Line(TCanvas& c, TPoint a, TPoint b) {
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
}

// Two barbs from tip at the given directions (degrees, clockwise on the screen).
void Barbs(TCanvas& c, TPoint tip, double first, double second, int length) {
    for (double a : {first, second}) {
        const double r = a * kRadiansPerDegree;
        Line(c, tip, Point(tip.X + Round(std::cos(r) * length), tip.Y + Round(std::sin(r) * length)));
    }
}

// Each barb leans back 18° from its axis.
void ArrowRight(TCanvas& c, TPoint tip, int length) { Barbs(c, tip, -162, 162, length); }
void ArrowUp(TCanvas& c, TPoint tip, int length) { Barbs(c, tip, 72, 108, length); }

// The grid lines origin + i × step (i = 1 .. count) that fall on the picture, from
// lowest to highest: however small the spacing, never more lines than the picture
// has pixels across them.
struct Span {
    long long first, last;
};
Span OnPicture(int origin, int step, int count, int direction, int extent) {
    long long first = 1, last = count;
    // origin + direction × i × step must lie in [0, extent - 1].
    const long long lo = direction > 0 ? -origin : origin - (extent - 1);
    const long long hi = direction > 0 ? (extent - 1) - origin : origin;
    if (lo > 0) first = std::max(first, (lo + step - 1) / step);
    last = std::min(last, hi < 0 ? 0 : hi / step);
    return {first, last};
}

class CoordinateSystem : public GeometryTool {
public:
    void Move(DrawingSurface& s) const override {
        GeometryTool::Move(s);
        s.FirstMove = false;
        s.Label3->hide();
    }

protected:
    // The axes of the box from a to r with their arrowheads.
    virtual void Axes(TCanvas& c, TPoint a, TPoint r, int arrow) const = 0;
    // The grid of the box from p to q, in the pen as set.
    virtual void Grid(TCanvas& c, TPoint p, TPoint q, const FigureSettings& k) const = 0;

    void PressStep(DrawingSurface& s) const override {
        GeometryTool::PressStep(s);
        // The first move has no preview to take away.
        s.FirstMove = true;
    }
    void ReadSettings(DrawingSurface& s, FigureSettings& k) const override {
        const GeometryPanels& panel = s.State<GeometryPanels>();
        // A spacing that is not used is not read; one that is must be at least a pixel.
        k.HorizontalLines = panel.CheckBox1061->isChecked();
        k.VerticalLines = panel.CheckBox1062->isChecked();
        if (k.HorizontalLines)
            k.HorizontalSpacing = BoxValue(panel.ComboBox1061, QStringLiteral("水平线线距"), 1, 100000);
        if (k.VerticalLines)
            k.VerticalSpacing = BoxValue(panel.ComboBox1062, QStringLiteral("竖直线线距"), 1, 100000);
    }
    void Figure(DrawingSurface& s, TCanvas& c, TPoint a, TPoint b) const override {
        Axes(c, a, b, Settings(s).ArrowLength);
    }
    void Commit(DrawingSurface& s, TCanvas& c, TPoint p, TPoint q) const override {
        const FigureSettings& k = Settings(s);
        Axes(c, p, q, k.ArrowLength);
        c.Pen.Width = 1;
        c.Pen.Color = clGray;
        c.Pen.Style = psDash;
        // Thousands of lines at a small spacing: laid together, each pixel once.
        const TCanvasBatch together(c);
        Grid(c, p, q, k);
    }
};

// Code 105: origin at the lower-left corner of the box.
class FirstQuadrant : public CoordinateSystem {
protected:
    void Axes(TCanvas& c, TPoint a, TPoint r, int arrow) const override {
        const int x0 = std::min(a.X, r.X), x1 = std::max(a.X, r.X);
        const int yb = std::max(a.Y, r.Y), yt = std::min(a.Y, r.Y);
        Line(c, Point(x0, yb), Point(x1, yb));
        Line(c, Point(x0, yb), Point(x0, yt));
        ArrowRight(c, Point(x1, yb), arrow);
        ArrowUp(c, Point(x0, yt), arrow);
    }
    void Grid(TCanvas& c, TPoint p, TPoint q, const FigureSettings& k) const override {
        const int w = c.Owner().Width(), h = c.Owner().Height();
        const int x0 = std::min(p.X, q.X), x1 = std::max(p.X, q.X);
        const int yb = std::max(p.Y, q.Y), yt = std::min(p.Y, q.Y);
        if (k.VerticalLines) {
            const int sv = k.VerticalSpacing;
            const Span span = OnPicture(x0, sv, std::abs(p.X - q.X) / sv, +1, w);
            for (long long i = span.first; i <= span.last; ++i)
                Line(c, Point(x0 + int(i) * sv, yb), Point(x0 + int(i) * sv, yt));
        }
        if (k.HorizontalLines) {
            const int sh = k.HorizontalSpacing;
            const Span span = OnPicture(yb, sh, std::abs(p.Y - q.Y) / sh, -1, h);
            for (long long i = span.first; i <= span.last; ++i)
                Line(c, Point(x0, yb - int(i) * sh), Point(x1, yb - int(i) * sh));
        }
    }
};

// Code 106: axes through the centre of the box; "0°" beside the press point until the
// first move.
class FourQuadrants : public CoordinateSystem {
protected:
    void PressStep(DrawingSurface& s) const override {
        CoordinateSystem::PressStep(s);
        PressReadout(s);
    }
    void Axes(TCanvas& c, TPoint a, TPoint r, int arrow) const override {
        const int mx = (a.X + r.X) / 2, my = (a.Y + r.Y) / 2;
        Line(c, Point(a.X, my), Point(r.X, my));
        Line(c, Point(mx, a.Y), Point(mx, r.Y));
        ArrowRight(c, Point(std::max(a.X, r.X), my), arrow);
        ArrowUp(c, Point(mx, std::min(a.Y, r.Y)), arrow);
    }
    void Grid(TCanvas& c, TPoint p, TPoint q, const FigureSettings& k) const override {
        const int w = c.Owner().Width(), h = c.Owner().Height();
        const int mx = (p.X + q.X) / 2, my = (p.Y + q.Y) / 2;
        if (k.VerticalLines) {
            const int sv = k.VerticalSpacing;
            const int n = std::abs((q.X - p.X) / sv) / 2;
            for (int direction : {+1, -1}) {
                const Span span = OnPicture(mx, sv, n, direction, w);
                for (long long i = span.first; i <= span.last; ++i) {
                    const int x = mx + direction * int(i) * sv;
                    Line(c, Point(x, p.Y), Point(x, q.Y));
                }
            }
        }
        if (k.HorizontalLines) {
            const int sh = k.HorizontalSpacing;
            const int n = std::abs((q.Y - p.Y) / sh) / 2;
            for (int direction : {+1, -1}) {
                const Span span = OnPicture(my, sh, n, direction, h);
                for (long long i = span.first; i <= span.last; ++i) {
                    const int y = my + direction * int(i) * sh;
                    Line(c, Point(p.X, y), Point(q.X, y));
                }
            }
        }
    }
};

const FirstQuadrant firstQuadrant;
const FourQuadrants fourQuadrants;

const ToolRegistration registrations[] = {{{105}, &firstQuadrant}, {{106}, &fourQuadrants}};

}  // namespace
