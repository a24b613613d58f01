// Mirror or wall (20): a line with slanted hatch strokes on one side. Wave line (21):
// a small sine wave along the drag. Both are rubber bands; the release snaps.

#include "tools/physics/MirrorWave.h"

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/RubberBand.h"
#include "tools/basic/StrokeHelpers.h"
#include "tools/physics/ArrowLines.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRadiansPerDegree = kPi / 180;

// The differences are taken in double, so far-apart points cannot overflow int when subtracted or
// squared. From (0, 0) to (30, 40) the result is 50.
int RoundedDistance(TPoint a, TPoint b) {
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    return Round(std::sqrt(dx * dx + dy * dy));
}

void SetPhysicsPen(TCanvas& c) {
    c.Pen.Color = Toolbar().PenColor;
    c.Pen.Width = WidthBoxValue();
    c.Pen.Style = Toolbar().LineStyle;
    c.Brush.Style = bsClear;
}

// Code 20.
class MirrorTool : public RubberBandTool {
protected:
    // The width box's width also becomes the toolbar's pen width.
    void SetPen(DrawingSurface&, TCanvas& c) const override {
        SetPhysicsPen(c);
        Toolbar().PenWidth = c.Pen.Width;
    }
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        const int w = c.Pen.Width;
        c.MoveTo(a.X, a.Y);
        c.LineTo(b.X, b.Y);
        // The hatch pen is half as wide as the line, but MirrorHatch still gets the full w,
        // because the spacing and length of its strokes derive from it. The width is put back
        // afterwards, since Figure reads w from the pen and a second call would otherwise start
        // from the halved value.
        c.Pen.Width = Round(0.5 * w);
        MirrorHatch(c, a, b, w);
        c.Pen.Width = w;
    }
    void Readout(DrawingSurface& s) const override {
        AngleLengthReadout(s, s.PressPoint, s.CurPoint);
        s.Label3->show();
    }
    TPoint FinalPoint(DrawingSurface& s) const override {
        return Toolbar().AngleSnapChecked() ? AngleSnap(s.PressPoint, s.CurPoint) : s.CurPoint;
    }
};

// Code 21. The snapped wave keeps the dragged length.
class WaveTool : public RubberBandTool {
public:
    bool Release(DrawingSurface& s) const override {
        ErasePreview(s);
        s.PrevPoint = s.PressPoint;
        TCanvas& c = s.Canvas();
        SetPen(s, c);
        c.Pen.Mode = Toolbar().PenMixMode;
        double theta = DirectionAngle(s.PressPoint, s.CurPoint);
        // The angle itself is snapped, not the end point, and goes to Wave directly with the
        // length of the unsnapped drag.
        if (Toolbar().AngleSnapChecked()) theta = SnappedDirection(theta);
        Wave(c, s.PressPoint, theta, RoundedDistance(s.PressPoint, s.CurPoint), c.Pen.Width);
        c.Pen.Mode = pmCopy;
        s.PrevPoint = s.CurPoint;
        return true;
    }

protected:
    void SetPen(DrawingSurface&, TCanvas& c) const override { SetPhysicsPen(c); }
    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        Wave(c, a, DirectionAngle(a, b), RoundedDistance(a, b), c.Pen.Width);
    }
};

const MirrorTool mirror;
const WaveTool wave;
const ToolRegistration registrations[] = {{{20}, &mirror}, {{21}, &wave}};

}  // namespace

void MirrorHatch(TCanvas& c, TPoint s, TPoint e, int w) {
    const int h = Round(0.5 * w);
    const int L = RoundedDistance(s, e);
    if (w < 1 || 4 * h + 10 >= L) return;
    const double phi = DirectionAngle(s, e) * kRadiansPerDegree;
    const double psi = phi + 30 * kRadiansPerDegree;
    const int n = L / (5 * w);
    for (int k = 0; k <= n; ++k) {
        const TPoint b =
            Point(Round(s.X + 5.0 * w * k * std::cos(phi)), Round(s.Y + 5.0 * w * k * std::sin(phi)));
        c.MoveTo(b.X, b.Y);
        c.LineTo(Round(b.X + (5.0 * w + 5) * std::cos(psi)), Round(b.Y + (5.0 * w + 5) * std::sin(psi)));
    }
}

void Wave(TCanvas& c, TPoint s, double theta, int length, int w) {
    const double t = theta * kRadiansPerDegree;
    // The wave's size follows widths of 1 and more; a narrower pen draws the width-1 wave.
    w = std::max(w, 1);
    const int amp = w + 1;
    const int step = std::max(1, w / 2 + 1);
    double a = 0;
    // One polyline, not a LineTo per sample: a long wave has thousands of samples, and
    // one figure mixes every pixel once, so inverting modes leave no holes at the joins.
    std::vector<TPoint> points{s};
    points.reserve(length / step + 2);
    for (int along = 0; along < length; along += step) {
        a += 0.6;
        const int v = Round(amp * std::sin(a));
        const int r = Round(std::sqrt(double(along) * along + double(v) * v));
        const double beta = DirectionAngle(0, 0, along, v) * kRadiansPerDegree;
        points.push_back(Point(s.X + Round(r * std::cos(t + beta)), s.Y + Round(r * std::sin(t + beta))));
    }
    c.MoveTo(s.X, s.Y);
    if (points.size() > 1) {
        c.Polyline(points);
        c.MoveTo(points.back().X, points.back().Y);
    }
}
