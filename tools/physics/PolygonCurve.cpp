// The polygon (126): each click adds an edge at once, a click near the start closes
// it and one near the last vertex ends it open. The smooth curve (1220): a chord,
// then both control points together, then the second alone, as pmNotXor guides
// until the third drag ends.

#include "tools/physics/PolygonCurve.h"

#include <QLabel>
#include <algorithm>

#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/StrokeHelpers.h"
#include "tools/physics/Spring.h"

namespace {

// ---- Polygon (126) ----

class PolygonTool : public Tool {
public:
    void Chosen(DrawingSurface& s) const override { s.State<PolygonState>().PolygonActive = false; }

    // Works at presses only, so in the drawing and the move state alike.
    void Press(DrawingSurface& s) const override {
        PolygonState& g = s.State<PolygonState>();
        TCanvas& c = s.Canvas();
        // Read first: a bad width stops the click before anything is drawn.
        SetEdgePen(c);
        const TPoint p = s.CurPoint;
        QLabel* label = s.Label3;
        if (!g.PolygonActive) {
            s.RecordHistory = false;
            g.PolygonActive = true;
            g.PolygonStart = g.PolygonPenPos = p;
            g.PolygonLastVertex = Point(-100, -100);
            g.PolygonHasEdges = false;
            s.PrevPoint = p;
            // A pen below 1 pixel wide draws the one-pixel dot.
            const int r = std::max(c.Pen.Width, 1) / 2 + 3;
            const QImage& image = s.Picture().Image();
            g.DotBox = QRect(p.X - r, p.Y - r, 2 * r + 1, 2 * r + 1) & image.rect();
            g.UnderDot = image.copy(g.DotBox);
            c.Ellipse(p.X - 1, p.Y - 1, p.X + 1, p.Y + 1);
            if (s.ShowHints) {
                label->setText(QStringLiteral("开始绘制多边形，请点击多边形的端点。"));
                label->adjustSize();
                PlaceLabel(label, p.Y);
                label->move((Screen::Width() - label->width()) / 2, label->y());
                label->show();
            }
            c.MoveTo(p.X, p.Y);
            c.Pen.Mode = pmCopy;
            return;
        }
        if (NearVertex(p, g.PolygonStart)) {
            Edge(c, g, g.PolygonStart);
            Finish(s);
        } else if (NearVertex(p, g.PolygonLastVertex)) {
            Finish(s);
        } else {
            Edge(c, g, p);
            g.PolygonLastVertex = p;
            s.Image1->setCursor(Qt::CrossCursor);
            // Two lines: a label breaks at "\n".
            label->setText(
                QStringLiteral("继续绘制多边形请点击多边形的端点，\n要结束绘制多边形，请点击多边形的起点!"));
            label->adjustSize();
            PlaceLabel(label, p.Y);
        }
        c.Pen.Mode = pmCopy;
    }

    bool Hover(DrawingSurface& s) const override {
        PolygonState& g = s.State<PolygonState>();
        if (!g.PolygonActive) return false;
        s.RecordHistory = false;
        const bool near =
            NearVertex(s.CurPoint, g.PolygonStart) || NearVertex(s.CurPoint, g.PolygonLastVertex);
        s.Image1->setCursor(near ? Qt::PointingHandCursor : Qt::CrossCursor);
        return false;
    }

    // The frame hides the read-out at every release; a polygon under way shows it again.
    bool Release(DrawingSurface& s) const override {
        if (s.State<PolygonState>().PolygonActive && s.ShowHints) s.Label3->show();
        return true;
    }

    // A click that failed draws nothing; a polygon not yet begun records nothing either.
    void Cancel(DrawingSurface& s) const override {
        if (!s.State<PolygonState>().PolygonActive) s.RecordHistory = false;
    }

    // The edges drawn so far stay and go into the history with the next recorded step;
    // a first vertex without an edge is taken away.
    void Abandon(DrawingSurface& s) const override {
        PolygonState& g = s.State<PolygonState>();
        s.RecordHistory = true;
        if (!g.PolygonActive) return;
        g.PolygonActive = false;
        if (!g.PolygonHasEdges && !g.UnderDot.isNull()) {
            s.Canvas().Keep(g.DotBox);
            QImage& image = s.Picture().Image();
            for (int y = 0; y < g.DotBox.height(); ++y)
                std::copy_n(reinterpret_cast<const QRgb*>(g.UnderDot.constScanLine(y)), g.DotBox.width(),
                            reinterpret_cast<QRgb*>(image.scanLine(g.DotBox.top() + y)) + g.DotBox.left());
            s.Canvas().AddDamage(g.DotBox);
        }
        g.UnderDot = QImage();
        s.Label3->hide();
        s.Image1->setCursor(Qt::ArrowCursor);
    }

private:
    // The pen of the edges: dotted and dash-dotted styles are drawn one pixel wide.
    static void SetEdgePen(TCanvas& c) {
        const TPenStyle style = Toolbar().LineStyle;
        c.Pen.Width = WidthBoxValue();
        c.Pen.Mode = Toolbar().PenMixMode;
        if (style != psSolid && style != psDash) c.Pen.Width = 1;
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Style = style;
        c.Brush.Style = bsClear;
    }

    static void Edge(TCanvas& c, PolygonState& g, TPoint to) {
        const TPoint from = g.PolygonPenPos;
        if (c.Pen.Style == psDash && c.Pen.Width != 1) {
            DrawDashedLine(c, from.X, from.Y, to.X, to.Y);
        } else {
            c.MoveTo(from.X, from.Y);
            c.LineTo(to.X, to.Y);
        }
        g.PolygonPenPos = to;
        g.PolygonHasEdges = true;
    }

    // Out of the way of the pointer: at the top when it is in the lower half.
    static void PlaceLabel(QLabel* label, int y) {
        // y is in the picture's pixels, the label's place in desktop units.
        const int h = Screen::Height();
        label->move(label->x(), Screen::Size().height() / 2 < y ? 0 : h - label->height() - 200);
    }

    static void Finish(DrawingSurface& s) {
        PolygonState& g = s.State<PolygonState>();
        g.PolygonActive = false;
        g.UnderDot = QImage();
        s.Label3->hide();
        s.RecordHistory = true;
        s.Image1->setCursor(Qt::ArrowCursor);
    }
};

// ---- Smooth curve (1220) ----

class CurveTool : public Tool {
public:
    void Chosen(DrawingSurface& s) const override { s.State<CurveState>().CurveStage = 0; }

    void Press(DrawingSurface& s) const override {
        CurveState& k = s.State<CurveState>();
        auto& p = k.CurvePoints;
        EraseMark(s);
        switch (k.CurveStage) {
            case 0:
                p.fill(s.CurPoint);
                s.RecordHistory = false;
                break;
            case 1:
                p[1] = p[2] = s.CurPoint;
                DrawMark(s, CurveState::Mark::Bezier);
                break;
            default:
                p[2] = s.CurPoint;
                DrawMark(s, CurveState::Mark::Bezier);
                break;
        }
    }

    bool Hover(DrawingSurface& s) const override {
        s.Image1->setCursor(s.State<CurveState>().CurveStage != 0 ? Qt::CrossCursor : Qt::ArrowCursor);
        return false;
    }

    void Move(DrawingSurface& s) const override {
        s.RecordHistory = false;
        Follow(s);
    }

    bool Release(DrawingSurface& s) const override {
        CurveState& k = s.State<CurveState>();
        if (k.CurveStage < 2) {
            Follow(s);
            ++k.CurveStage;
            s.Canvas().Pen.Mode = pmCopy;
            // Half a figure: nothing to undo yet.
            return false;
        }
        EraseMark(s);
        k.CurvePoints[2] = s.CurPoint;
        TCanvas& c = s.Canvas();
        SetPen(c, Toolbar().PenMixMode);
        c.PolyBezier({k.CurvePoints.begin(), k.CurvePoints.end()});
        c.Pen.Mode = pmCopy;
        k.CurveStage = 0;
        s.RecordHistory = true;
        return true;
    }

    void Cancel(DrawingSurface& s) const override { Abandon(s); }

    // The chord or Bézier guide goes; the next press starts a new curve. A drag cut
    // short this way ends with a release that must not record the undone picture.
    void Abandon(DrawingSurface& s) const override {
        CurveState& k = s.State<CurveState>();
        const bool started = k.CurveStage != 0 || k.Shown != CurveState::Mark::None;
        EraseMark(s);
        k.CurveStage = 0;
        if (!started) return;
        s.RecordHistory = !s.ButtonDown;
        s.Image1->setCursor(Qt::ArrowCursor);
    }

private:
    // The guide follows the pointer: the chord's end in the first drag, both controls
    // in the second, the second control in the third.
    static void Follow(DrawingSurface& s) {
        CurveState& k = s.State<CurveState>();
        auto& p = k.CurvePoints;
        EraseMark(s);
        if (k.CurveStage == 0) {
            p[3] = s.CurPoint;
            DrawMark(s, CurveState::Mark::Chord);
        } else {
            if (k.CurveStage == 1) p[1] = s.CurPoint;
            p[2] = s.CurPoint;
            DrawMark(s, CurveState::Mark::Bezier);
        }
    }

    static void SetPen(TCanvas& c, TPenMode mode) {
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = Toolbar().PenWidth;
        c.Pen.Style = Toolbar().LineStyle;
        c.Pen.Mode = mode;
        c.Brush.Style = bsClear;
    }

    static void Draw(TCanvas& c, CurveState::Mark mark, const std::array<TPoint, 4>& p) {
        if (mark == CurveState::Mark::Chord) {
            c.MoveTo(p[0].X, p[0].Y);
            c.LineTo(p[3].X, p[3].Y);
        } else if (mark == CurveState::Mark::Bezier) {
            c.PolyBezier({p.begin(), p.end()});
        }
    }

    static void DrawMark(DrawingSurface& s, CurveState::Mark mark) {
        CurveState& k = s.State<CurveState>();
        TCanvas& c = s.Canvas();
        SetPen(c, pmNotXor);
        Draw(c, mark, k.CurvePoints);
        k.Shown = mark;
        k.ShownPoints = k.CurvePoints;
        k.ShownPen = c.Pen;
    }

    static void EraseMark(DrawingSurface& s) {
        CurveState& k = s.State<CurveState>();
        if (k.Shown == CurveState::Mark::None) return;
        TCanvas& c = s.Canvas();
        c.Pen = k.ShownPen;
        Draw(c, k.Shown, k.ShownPoints);
        k.Shown = CurveState::Mark::None;
    }
};

const PolygonTool polygon;
const CurveTool curve;
const ToolRegistration polygonReg{{126}, &polygon};
const ToolRegistration curveReg{{1220}, &curve};

}  // namespace
