// Solids dragged from the press point P to the pointer C: an upright cylinder (110), a
// cuboid seen from the front and upper right (111) and an upright cone (113). The
// preview shows the visible edges; the release adds the hidden ones as thin dashes.

#include "tools/basic/StrokeHelpers.h"
#include "tools/geometry/GeometryTool.h"

namespace {

using geometry::GeometryTool;

void Line(TCanvas& c, TPoint a, TPoint b) {
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
}

// The base ellipse's front (near) or back half over the box (P.x, C.y - q)-(C.x, C.y + q),
// split at its left and right ends.
void BaseHalf(TCanvas& c, TPoint p, TPoint q, int half, bool front) {
    const TPoint a = Point(p.X, q.Y), b = q;
    const TPoint from = front ? a : b, to = front ? b : a;
    c.Arc(p.X, q.Y - half, q.X, q.Y + half, from.X, from.Y, to.X, to.Y);
}

// Hidden edges: one pixel, dashed, in the pen's colour and mode.
void HiddenPen(TCanvas& c) {
    c.Pen.Width = 1;
    c.Pen.Style = psDash;
}

class Solid : public GeometryTool {
protected:
    QString ReadoutText(DrawingSurface& s) const override { return geometry::WidthHeight(s); }
};

// Code 110: end ellipses half as high as they are wide.
class Cylinder : public Solid {
protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint p, TPoint q) const override {
        const int half = (q.X - p.X) / 4;
        Line(c, p, Point(p.X, q.Y));
        Line(c, Point(q.X, p.Y), q);
        c.Ellipse(p.X, p.Y - half, q.X, p.Y + half);
        BaseHalf(c, p, q, half, true);
    }
    void Commit(DrawingSurface& s, TCanvas& c, TPoint p, TPoint q) const override {
        if (Toolbar().LineStyle != psSolid) c.Pen.Width = 1;
        Figure(s, c, p, q);
        HiddenPen(c);
        BaseHalf(c, p, q, (q.X - p.X) / 4, false);
    }
};

// Code 113: the base ellipse a third as high as it is wide, the apex above its middle.
class Cone : public Solid {
protected:
    void Figure(DrawingSurface&, TCanvas& c, TPoint p, TPoint q) const override {
        const TPoint apex = Point((p.X + q.X) / 2, p.Y);
        Line(c, apex, Point(p.X, q.Y));
        Line(c, apex, q);
        BaseHalf(c, p, q, (q.X - p.X) / 6, true);
    }
    void Commit(DrawingSurface& s, TCanvas& c, TPoint p, TPoint q) const override {
        if (Toolbar().LineStyle != psSolid) c.Pen.Width = 1;
        Figure(s, c, p, q);
        HiddenPen(c);
        BaseHalf(c, p, q, (q.X - p.X) / 6, false);
    }
};

// Code 111: the back face a quarter of the drag up and to the right of the front face.
class Cuboid : public Solid {
protected:
    struct Corners {
        TPoint B1, B2, B3, B4;  // back: upper left, upper right, lower right, hidden lower left
    };
    static Corners Back(TPoint p, TPoint q) {
        const int a = (q.X - p.X) / 4, b = (q.Y - p.Y) / 4;
        return {Point(p.X + a, p.Y - b), Point(q.X + a, p.Y - b), Point(q.X + a, q.Y - b),
                Point(p.X + a, q.Y - b)};
    }
    // The receding and back edges that show.
    static void Receding(TCanvas& c, TPoint p, TPoint q, bool dashed) {
        const Corners k = Back(p, q);
        const TPoint path[] = {p, k.B1, k.B2, k.B3, q};
        for (int i = 0; i + 1 < 5; ++i) Edge(c, path[i], path[i + 1], dashed, i == 0);
        Edge(c, Point(q.X, p.Y), k.B2, dashed, true);
    }
    static void Edge(TCanvas& c, TPoint a, TPoint b, bool dashed, bool start) {
        if (dashed) {
            DrawDashedLine(c, a.X, a.Y, b.X, b.Y);
            return;
        }
        if (start) c.MoveTo(a.X, a.Y);
        c.LineTo(b.X, b.Y);
    }

    void Figure(DrawingSurface&, TCanvas& c, TPoint p, TPoint q) const override {
        c.Rectangle(p.X, p.Y, q.X, q.Y);
        Receding(c, p, q, false);
    }
    void Commit(DrawingSurface& s, TCanvas& c, TPoint p, TPoint q) const override {
        const TPenStyle style = Toolbar().LineStyle;
        if (style != psSolid && style != psDash) c.Pen.Width = 1;
        if (style == psDash && c.Pen.Width != 1) {
            const TPoint corners[] = {p, Point(q.X, p.Y), q, Point(p.X, q.Y), p};
            for (int i = 0; i < 4; ++i) Edge(c, corners[i], corners[i + 1], true, true);
            Receding(c, p, q, true);
        } else {
            Figure(s, c, p, q);
        }
        // Seen from the front and upper right only a drag down and to the right hides
        // edges behind the front face.
        if (p.X < q.X && p.Y < q.Y) {
            const Corners k = Back(p, q);
            HiddenPen(c);
            c.MoveTo(p.X, q.Y);
            c.LineTo(k.B4.X, k.B4.Y);
            c.LineTo(k.B1.X, k.B1.Y);
            Line(c, k.B4, k.B3);
        }
    }
};

const Cylinder cylinder;
const Cuboid cuboid;
const Cone cone;

const ToolRegistration registrations[] = {{{110}, &cylinder}, {{111}, &cuboid}, {{113}, &cone}};

}  // namespace
