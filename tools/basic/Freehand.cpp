// Freehand pens: the plain pen (1), the hand-dashed pen (1005), the colour-changing
// line (1001) and the two highlighters (1002, 1003). They draw straight into the
// picture on every move, from PrevPoint to CurPoint; nothing is previewed or erased.

#include <QImage>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/Random.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/Freehand.h"
#include "tools/basic/StrokeHelpers.h"

namespace {

constexpr double kRadiansPerDegree = M_PI / 180.0;

int RoundedDistance(TPoint a, TPoint b) {
    const double dx = double(a.X) - b.X, dy = double(a.Y) - b.Y;
    return Round(std::sqrt(dx * dx + dy * dy));
}

// A segment of length zero would leave a dot of a wide pen where the stroke already
// is, and in the inverting pen modes that dot would punch a hole into it.
void Segment(TCanvas& c, TPoint a, TPoint b) {
    if (a == b) return;
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
}

// Dash and gap lengths follow the width; a width of 0 still draws one-pixel lines,
// so its dashes are those of width 1 rather than nothing at all.
void StartDashes(DrawingSurface& s, int width) {
    const int w = std::max(width, 1);
    DashState& d = s.State<DashState>();
    d.DashAnchor = s.PrevPoint;
    d.DashLength = 4 * w;
    d.GapLength = 2 * w;
}

TPoint Advance(TPoint p, double cs, double sn, int by) {
    return Point(p.X + Round(cs * by), p.Y + Round(sn * by));
}

// Walks from DashAnchor towards CurPoint, drawing the dash parts and skipping the
// gaps; the phase stays in DashState for the next move and the next stroke.
void DashWalk(DrawingSurface& s, TCanvas& c) {
    DashState& st = s.State<DashState>();
    const double t = DirectionAngle(s.PrevPoint, s.CurPoint) * kRadiansPerDegree;
    const double cs = std::cos(t), sn = std::sin(t);
    for (int pass = 0; pass < 1000; ++pass) {
        const int d = RoundedDistance(st.DashAnchor, s.CurPoint);
        if (st.InGap) {
            // A phase left over from a wider stroke may be longer than this stroke's
            // gap; it ends here rather than stepping the anchor backwards.
            const int rest = std::max(st.GapLength - st.GapDone, 0);
            if (rest > d) {
                st.DashAnchor = s.CurPoint;
                st.GapDone += d;
                return;
            }
            st.DashAnchor = Advance(st.DashAnchor, cs, sn, rest);
            st.GapDone = 0;
            st.InGap = false;
        } else {
            const int rest = std::max(st.DashLength - st.DashDone, 0);
            if (rest > d) {
                Segment(c, st.DashAnchor, s.CurPoint);
                st.DashAnchor = s.CurPoint;
                st.DashDone += d;
                return;
            }
            const TPoint from = st.DashAnchor;
            st.DashAnchor = Advance(st.DashAnchor, cs, sn, rest);
            Segment(c, from, st.DashAnchor);
            st.DashDone = 0;
            st.InGap = true;
        }
    }
}

// Writes pixels straight into the picture and reports one damage rectangle for the
// whole move, so a move costs what it paints.
class PixelWriter {
public:
    explicit PixelWriter(TCanvas& c)
        : canvas_(c),
          bits_(c.Owner().Image().isNull() ? nullptr : c.Owner().Image().bits()),
          stride_(c.Owner().Image().bytesPerLine()),
          width_(c.Owner().Image().width()),
          height_(c.Owner().Image().height()) {}
    ~PixelWriter() {
        if (left_ <= right_) canvas_.AddDamage(QRect(QPoint(left_, top_), QPoint(right_, bottom_)));
    }
    void Set(int x, int y, TColor color) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        canvas_.Keep(QRect(x, y, 1, 1));
        reinterpret_cast<QRgb*>(bits_ + qsizetype(y) * stride_)[x] = ToQRgb(color);
        left_ = std::min(left_, x);
        right_ = std::max(right_, x);
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
    }

private:
    TCanvas& canvas_;
    uchar* bits_;
    qsizetype stride_;
    int width_, height_;
    int left_ = INT_MAX, right_ = INT_MIN, top_ = INT_MAX, bottom_ = INT_MIN;
};

// The newest recorded picture: what the highlighters tint, so that passing twice
// over one place within a stroke does not darken it further. Outside it reads white.
class HistoryReader {
public:
    explicit HistoryReader(const TCanvas& c) : prior_(c.Prior()), image_(c.Owner().Image()) {}
    TColor At(int x, int y) const { return FromQRgb(prior_.Before(image_, x, y)); }

private:
    const PriorTiles& prior_;
    const QImage& image_;
};

// Code 1: the pen colour, width, style and mix mode.
class PlainPen : public Tool {
public:
    void Press(DrawingSurface& s) const override {
        s.RecordHistory = true;
        TCanvas& c = s.Canvas();
        c.MoveTo(s.CurPoint.X, s.CurPoint.Y);
        if (Toolbar().LineStyle == psDash) {
            c.MoveTo(s.PrevPoint.X, s.PrevPoint.Y);
            c.Pen.Width = WidthBoxValue();
            StartDashes(s, c.Pen.Width);
        }
    }

    void Move(DrawingSurface& s) const override {
        TCanvas& c = s.Canvas();
        const int W = WidthBoxValue();
        c.Pen.Width = W;
        c.Pen.Mode = Toolbar().PenMixMode;
        const TPenStyle style = Toolbar().LineStyle;
        if (W <= 1 || style == psSolid) {
            // At width 1 the canvas draws the pattern itself. A move that goes nowhere
            // draws nothing, not even the joint disc, which alone would punch a hole.
            if (s.PrevPoint == s.CurPoint) return;
            Segment(c, s.PrevPoint, s.CurPoint);
            if (Toolbar().PenMixMode == pmNotXor) {
                // The round ends of consecutive pieces overlap at the joint and would
                // cancel there; a disc inverted once more closes the gap.
                const int r = Round(W / 2.0);
                c.Pen.Width = 1;
                c.Brush.Style = bsSolid;
                c.Brush.Color = c.Pen.Color;
                c.Ellipse(s.PrevPoint.X - r, s.PrevPoint.Y - r, s.PrevPoint.X + r, s.PrevPoint.Y + r);
                c.Pen.Width = W;
            }
        } else if (style == psDash) {
            c.Pen.Style = psSolid;
            DashWalk(s, c);
        } else {
            // Other patterns are drawn only one pixel wide: a V of hair-lines.
            c.Pen.Width = 1;
            const int h = W / 2;
            for (int k = -h; k <= h; ++k) {
                const int dx = std::abs(k);
                Segment(c, Point(s.PrevPoint.X + dx, s.PrevPoint.Y + k),
                        Point(s.CurPoint.X + dx, s.CurPoint.Y + k));
            }
            c.Pen.Width = W;
        }
        c.MoveTo(s.CurPoint.X, s.CurPoint.Y);
        s.PrevPoint = s.CurPoint;
    }
};

// Code 1005: hand-made dashes whatever the line style.
class DashedPen : public Tool {
public:
    void Press(DrawingSurface& s) const override {
        s.RecordHistory = true;
        TCanvas& c = s.Canvas();
        c.MoveTo(s.PrevPoint.X, s.PrevPoint.Y);
        c.Pen.Width = WidthBoxValue();
        StartDashes(s, c.Pen.Width);
    }

    void Move(DrawingSurface& s) const override {
        TCanvas& c = s.Canvas();
        c.Pen.Mode = Toolbar().PenMixMode;
        c.Pen.Style = psSolid;
        DashWalk(s, c);
        s.PrevPoint = s.CurPoint;
    }
};

// One channel of the colour walk: a step that keeps its value between bounces off
// 0 and 255.
void WalkChannel(int& value, int& step, int by) {
    value += by;
    if (value > 255) {
        value = 255;
        step = -(Random(5) + 1);
    }
    if (value < 0) {
        value = 0;
        step = Random(5) + 1;
    }
}

// Code 1001: a line whose colour drifts by small random steps along its length.
class ColourWalkPen : public Tool {
public:
    void Press(DrawingSurface& s) const override {
        s.RecordHistory = true;
        TCanvas& c = s.Canvas();
        c.MoveTo(s.PrevPoint.X, s.PrevPoint.Y);
        c.Pen.Mode = pmCopy;
        c.Pen.Style = psSolid;
        c.Brush.Style = bsSolid;
        Randomize();
        ColourWalkState& w = s.State<ColourWalkState>();
        w.WalkR = Random(256);
        w.WalkG = Random(256);
        w.WalkB = Random(256);
        w.WalkDR = Random(6) - 3;
        w.WalkDG = Random(7) - 4;
        w.WalkDB = Random(5) - 3;
    }

    void Move(DrawingSurface& s) const override {
        TCanvas& c = s.Canvas();
        ColourWalkState& w = s.State<ColourWalkState>();
        const int pw = Toolbar().PenWidth;
        const int half = pw / 2;
        const TPoint p = s.PrevPoint, q = s.CurPoint;
        const int dist = RoundedDistance(p, q);
        const double t = DirectionAngle(p, q) * kRadiansPerDegree;
        const double cs = std::cos(t), sn = std::sin(t);
        const double ncs = std::cos(t + M_PI / 2), nsn = std::sin(t + M_PI / 2);

        c.Brush.Color = c.Pen.Color = RGB(w.WalkR, w.WalkG, w.WalkB);
        c.Pen.Width = 1;
        // The brush is still clear from the frame: a one-pixel ring.
        if (pw < dist) c.Ellipse(p.X - half, p.Y - half, p.X + half, p.Y + half);
        c.Pen.Width = pw;
        Segment(c, p, q);
        c.MoveTo(q.X, q.Y);

        {
            PixelWriter out(c);
            for (int step = 0; step <= dist; ++step) {
                WalkChannel(w.WalkR, w.WalkDR, w.WalkDR);
                WalkChannel(w.WalkG, w.WalkDG, w.WalkDG);
                WalkChannel(w.WalkB, w.WalkDB, Random(5) + w.WalkDB - 3);
                const TColor colour = RGB(w.WalkR, w.WalkG, w.WalkB);
                // One cross-section, perpendicular to the direction of travel.
                for (int v = 1; v <= pw; ++v) {
                    out.Set(p.X + Round(cs * step + ncs * (v - half)),
                            p.Y + Round(sn * step + nsn * (v - half)), colour);
                }
            }
        }

        c.Brush.Color = c.Pen.Color = RGB(w.WalkR, w.WalkG, w.WalkB);
        c.Pen.Width = 1;
        c.Brush.Style = bsSolid;
        // A filled disc rounds the joint.
        if (pw < dist) c.Ellipse(q.X - half, q.Y - half, q.X + half, q.Y + half);
        s.PrevPoint = s.CurPoint;
    }

    bool Release(DrawingSurface& s) const override {
        s.Canvas().Pen.Width = Toolbar().PenWidth;
        s.Canvas().Pen.Color = Toolbar().PenColor;
        return true;
    }
};

// Codes 1002 and 1003 share the walk over a vertical nib of H pixels.
class Highlighter : public Tool {
public:
    void Press(DrawingSurface& s) const override {
        // Highlighter 2 records its stroke as well: left unrecorded, the next
        // highlighter stroke would tint the older picture over it and wipe it out.
        s.RecordHistory = true;
        s.Canvas().MoveTo(s.PrevPoint.X, s.PrevPoint.Y);
    }

    void Move(DrawingSurface& s) const override {
        const int H = 4 * Toolbar().PenWidth;
        const TPoint p = s.PrevPoint, q = s.CurPoint;
        const int dist = RoundedDistance(p, q);
        const double t = DirectionAngle(p, q) * kRadiansPerDegree;
        const double cs = std::cos(t), sn = std::sin(t);
        const TColor pen = Toolbar().PenColor;
        const HistoryReader before(s.Canvas());
        PixelWriter out(s.Canvas());
        for (int step = 0; step <= dist; ++step) {
            const int x = p.X + Round(cs * step);
            for (int v = 1; v <= H; ++v) Paint(out, before, pen, x, p.Y, sn * step, v, H);
        }
        s.PrevPoint = s.CurPoint;
    }

protected:
    // Paints what the nib's row v puts down at column x, for a centre line
    // dy = sin θ × s below the stroke's start row y0.
    virtual void Paint(PixelWriter& out, const HistoryReader& before, TColor pen, int x, int y0, double dy,
                       int v, int H) const = 0;
};

int Multiply(int pen, int picture) { return Round(pen * picture / 255.0); }

// Code 1002: multiplies the picture by the pen colour.
class MultiplyHighlighter : public Highlighter {
protected:
    void Paint(PixelWriter& out, const HistoryReader& before, TColor pen, int x, int y0, double dy, int v,
               int H) const override {
        const int y = y0 + Round(dy + (v - H / 2));
        const TColor under = before.At(x, y);
        out.Set(x, y,
                RGB(Multiply(GetRValue(pen), GetRValue(under)), Multiply(GetGValue(pen), GetGValue(under)),
                    Multiply(GetBValue(pen), GetBValue(under))));
    }
};

// Code 1003: averages the picture with the pen colour, with a tint fading over H div 4
// rows above and below the band.
class AverageHighlighter : public Highlighter {
protected:
    static TColor Fringe(TColor pen, TColor under, int k) {
        const auto mix = [k](int p, int u) { return ((k + 2) * u + p) / (k + 3); };
        return RGB(mix(GetRValue(pen), GetRValue(under)), mix(GetGValue(pen), GetGValue(under)),
                   mix(GetBValue(pen), GetBValue(under)));
    }

    void Paint(PixelWriter& out, const HistoryReader& before, TColor pen, int x, int y0, double dy, int v,
               int H) const override {
        const int core = y0 + Round(dy + (v - H / 2));
        const TColor under = before.At(x, core);
        out.Set(x, core,
                RGB((GetRValue(pen) + GetRValue(under)) / 2, (GetGValue(pen) + GetGValue(under)) / 2,
                    (GetBValue(pen) + GetBValue(under)) / 2));
        const int k = v / 4;
        const int lower = y0 + Round(dy) + k + H / 2;
        out.Set(x, lower, Fringe(pen, before.At(x, lower), k));
        const int upper = y0 + Round(dy) - k - H / 2;
        out.Set(x, upper, Fringe(pen, before.At(x, upper), k));
    }
};

const PlainPen plainPen;
const DashedPen dashedPen;
const ColourWalkPen colourWalkPen;
const MultiplyHighlighter multiplyHighlighter;
const AverageHighlighter averageHighlighter;
const ToolRegistration plainReg{{1}, &plainPen};
const ToolRegistration dashedReg{{1005}, &dashedPen};
const ToolRegistration colourWalkReg{{1001}, &colourWalkPen};
const ToolRegistration multiplyReg{{1002}, &multiplyHighlighter};
const ToolRegistration averageReg{{1003}, &averageHighlighter};

}  // namespace
