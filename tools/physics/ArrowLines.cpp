// Arrow lines: a rubber-band shaft with its heads, an angle-and-length read-out, and a
// release that snaps and draws a thick patterned shaft as hair-lines.

#include "tools/physics/ArrowLines.h"

#include <QLabel>
#include <cmath>
#include <numbers>

#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/RubberBand.h"
#include "tools/basic/StrokeHelpers.h"

namespace {

constexpr double kPi = std::numbers::pi;

int RoundedDistance(TPoint a, TPoint b) {
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    return Round(std::sqrt(dx * dx + dy * dy));
}

enum class Heads { End, BothEnds, Middle };

class ArrowLineTool : public RubberBandTool {
public:
    explicit ArrowLineTool(Heads heads) : heads_(heads) {}

    // The read-out follows the drag even while hints are off; only its visibility
    // stays as the press left it.
    void Move(DrawingSurface& s) const override {
        RubberBandTool::Move(s);
        if (!s.ShowHints) Readout(s);
    }

    bool Release(DrawingSurface& s) const override {
        ErasePreview(s);
        s.PrevPoint = s.PressPoint;
        TCanvas& c = s.Canvas();
        SetPen(s, c);
        c.Pen.Mode = Toolbar().PenMixMode;
        const TPoint a = s.PressPoint;
        const TPoint b = Toolbar().AngleSnapChecked() ? AngleSnap(a, s.CurPoint) : s.CurPoint;
        const int w = c.Pen.Width;
        DrawHeads(c, a, b);
        // A click draws only the heads of a segment of length 0.
        if (a != b) {
            // The canvas patterns one-pixel pens only: a thick dashed shaft is hair-lines.
            // A width below 1 is a one-pixel pen already.
            if (w > 1 && c.Pen.Style != psSolid) {
                DrawHairlineBundle(c, a.X, a.Y, b.X, b.Y, w);
            } else {
                c.MoveTo(a.X, a.Y);
                c.LineTo(b.X, b.Y);
            }
        }
        c.Pen.Mode = pmCopy;
        s.PrevPoint = s.CurPoint = b;
        return true;
    }

protected:
    void SetPen(DrawingSurface&, TCanvas& c) const override {
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = WidthBoxValue();
        c.Pen.Style = Toolbar().LineStyle;
        c.Brush.Style = bsClear;
    }

    void Figure(DrawingSurface&, TCanvas& c, TPoint a, TPoint b) const override {
        c.MoveTo(a.X, a.Y);
        c.LineTo(b.X, b.Y);
        DrawHeads(c, a, b);
    }

    void PressStep(DrawingSurface& s) const override { PressReadout(s); }
    void Readout(DrawingSurface& s) const override { AngleLengthReadout(s, s.PressPoint, s.CurPoint); }

private:
    // The heads for a segment from a to b, their barbs as long as the pen is wide.
    void DrawHeads(TCanvas& c, TPoint a, TPoint b) const {
        const double phi = DirectionAngle(a, b) * kPi / 180;
        const int L = BarbLength(c.Pen.Width);
        switch (heads_) {
            case Heads::End:
                ArrowHead(c, b, phi, L);
                break;
            case Heads::BothEnds:
                ArrowHead(c, b, phi, L);
                ArrowHead(c, a, phi + kPi, L);
                break;
            case Heads::Middle: {
                const int R = RoundedDistance(a, b);
                const TPoint m =
                    Point(Round(a.X + std::cos(phi) * R / 2.0), Round(a.Y + std::sin(phi) * R / 2.0));
                ArrowHead(c, m, phi, L);
                break;
            }
        }
    }

    Heads heads_;
};

const ArrowLineTool endArrow(Heads::End);
const ArrowLineTool doubleArrow(Heads::BothEnds);
const ArrowLineTool middleArrow(Heads::Middle);
const ToolRegistration registrations[] = {{{12}, &endArrow}, {{120}, &doubleArrow}, {{121}, &middleArrow}};

}  // namespace

void ArrowHead(TCanvas& c, TPoint tip, double theta, int L) {
    for (double side : {kPi / 10, -kPi / 10}) {
        const double a = theta + kPi + side;
        c.MoveTo(tip.X, tip.Y);
        c.LineTo(tip.X + Round(L * std::cos(a)), tip.Y + Round(L * std::sin(a)));
    }
}
