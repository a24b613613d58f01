/*
 * Turns the two end points of a drag into an angle and a length, and builds angle snapping, dashed
 * lines, hair-line bundles and the drag read-out on them. Angles are in degrees, 0 to the right
 * and growing clockwise on the screen because y runs downwards. The drawing functions rely on the
 * caller to have set the pen's colour and mode.
 */
#include "tools/basic/StrokeHelpers.h"

#include <QLabel>
#include <cmath>

#include "surface/DrawingSurface.h"
#include "surface/WidthBox.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = M_PI / 180.0;

// Widened to double before multiplying, so the squares of a long drag cannot overflow int.
int RoundedLength(int dx, int dy) { return Round(std::sqrt(double(dx) * dx + double(dy) * dy)); }

}  // namespace

double DirectionAngle(int x1, int y1, int x2, int y2) {
    if (x1 == x2) return y2 > y1 ? 90.0 : y2 < y1 ? 270.0 : 0.0;
    if (y1 == y2) return x2 > x1 ? 0.0 : 180.0;
    // atan covers only the right half-plane, so the quadrant is restored below: (0,0) to (-10,-10)
    // gives 45, then 225.
    double a = std::atan(double(y2 - y1) / double(x2 - x1)) * kDegreesPerRadian;
    if (x2 < x1)
        a += 180.0;
    else if (y2 < y1)
        a += 360.0;
    return a;
}

const std::array<SnapWindow, 15>& AngleSnapWindows() {
    static const std::array<SnapWindow, 15> windows{{
        {0, 2.5, 0},
        {28.5, 31.5, 30},
        {43.5, 46.5, 45},
        {58.5, 61.5, 60},
        {87.5, 92.5, 90},
        {133.5, 136.5, 135},
        {177.5, 182.5, 180},
        {208.5, 211.5, 210},
        {223.5, 226.5, 225},
        {238.5, 241.5, 240},
        {267.5, 272.5, 270},
        {298.5, 301.5, 300},
        {313.5, 316.5, 315},
        {328.5, 331.5, 330},
        {357.5, 360, 360},
    }};
    return windows;
}

double SnappedDirection(double d) {
    for (const SnapWindow& w : AngleSnapWindows()) {
        // Both bounds are exclusive: 2.5 stays 2.5, and an exact 0 matches no window but is its
        // own target.
        if (w.Lower < d && d < w.Upper) return w.Target;
    }
    return d;
}

// Keeps the drag's length and turns only its direction: from (0,0), (100,3) has length 100 and
// angle 1.7, so it becomes (100,0).
TPoint AngleSnap(TPoint press, TPoint cur) {
    const int len = RoundedLength(cur.X - press.X, cur.Y - press.Y);
    const double d = SnappedDirection(DirectionAngle(press, cur));
    // The end point is recomputed from the rounded length even when no window
    // matched, so an unsnapped end may still move by rounding.
    const double r = d * kRadiansPerDegree;
    return Point(press.X + Round(std::cos(r) * len), press.Y + Round(std::sin(r) * len));
}

void DrawDashedLine(TCanvas& c, int x1, int y1, int x2, int y2) {
    const int W = c.Pen.Width;
    const int D = 3 * W + Round(2 * TCanvas::PatternScale());  // dash
    const int P = D + D / 2;  // dash and gap
    const int L = RoundedLength(x1 - x2, y1 - y2);
    const int n = P > 0 ? L / P : 0;
    // Too short for two full periods: one solid stroke.
    if (n < 2) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
        return;
    }
    const double t = DirectionAngle(x1, y1, x2, y2) * kRadiansPerDegree;
    const double cs = std::cos(t), sn = std::sin(t);
    for (int i = 0; i < n; ++i) {
        // Each dash is measured from the start point, so rounding does not add up along the line.
        c.MoveTo(x1 + Round(cs * P * i), y1 + Round(sn * P * i));
        c.LineTo(x1 + Round(cs * (P * i + D)), y1 + Round(sn * (P * i + D)));
    }
    // The last piece runs from the start of the last period to the end point.
    c.MoveTo(x1 + Round(cs * P * n), y1 + Round(sn * P * n));
    c.LineTo(x2, y2);
}

void DrawHairlineBundle(TCanvas& c, int x1, int y1, int x2, int y2, int W) {
    const double t = DirectionAngle(x1, y1, x2, y2) * kRadiansPerDegree;
    const double cs = std::cos(t), sn = std::sin(t);
    c.Pen.Width = 1;
    TPoint lastFrom{}, lastTo{};
    for (int i = 1; i <= W; ++i) {
        // Offsets run across the line; for a horizontal line with W = 3 they are -0.4, 0.4 and
        // 1.2, rounding to rows 0, 0 and 1, so the second is skipped.
        const double o = (i - W / 2.0) * 0.8;
        const TPoint from = Point(x1 - Round(sn * o), y1 + Round(cs * o));
        const TPoint to = Point(x2 - Round(sn * o), y2 + Round(cs * o));
        // Offsets 0.8 apart can round onto the hair-line just drawn; drawing it a
        // second time would undo it in the inverting pen modes.
        if (i > 1 && from == lastFrom && to == lastTo) continue;
        c.MoveTo(from.X, from.Y);
        c.LineTo(to.X, to.Y);
        lastFrom = from;
        lastTo = to;
    }
    // W must be the pen's own width, or the caller gets its pen back changed.
    c.Pen.Width = W;
}

void AngleLengthReadout(DrawingSurface& s, TPoint press, TPoint cur) {
    const int len = RoundedLength(cur.X - press.X, cur.Y - press.Y);
    const double a = DirectionAngle(press, cur);
    QLabel* label = s.Label3;
    // Subtracting from 360 makes the shown angle grow anticlockwise: straight up is 270 here and
    // reads 90°.
    label->setText(QString::number(360 - Round(a)) + QStringLiteral("° ") + QString::number(len));
    label->adjustSize();
    // The label goes on the side of the press point away from the drag, using the size adjustSize
    // has just set.
    label->move(s.Beside(press.X, press.Y, press.X < cur.X ? -label->width() : 5,
                         press.Y < cur.Y ? -label->height() : 5));
}

void PressReadout(DrawingSurface& s) {
    QLabel* label = s.Label3;
    label->setText(QStringLiteral("0°"));
    label->adjustSize();
    label->move(s.Beside(s.CurPoint.X, s.CurPoint.Y, -label->width(), -label->height()));
    if (s.ShowHints) label->show();
}

int WidthBoxValue() { return ScaledWidth(WidthFromText(Toolbar().WidthText()), Toolbar().Scale); }
