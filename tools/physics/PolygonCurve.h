#pragma once
// The polygon (126), built click by click, and the smooth curve (1220), a cubic
// Bézier built in three drags: what each remembers between presses.

#include <QImage>
#include <QRect>
#include <array>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

struct PolygonState {
    bool PolygonActive = false;
    TPoint PolygonStart;                           // the first vertex
    TPoint PolygonLastVertex = Point(-100, -100);  // none yet: off the picture
    TPoint PolygonPenPos;                          // where the next edge starts
    bool PolygonHasEdges = false;
    // The pixels under the first vertex's dot, put back if the polygon is given up
    // before it has an edge: a lone dot is no figure.
    QRect DotBox;
    QImage UnderDot;
};

struct CurveState {
    int CurveStage = 0;                 // the drag that comes next: 0 ends, 1 both controls, 2 the second
    std::array<TPoint, 4> CurvePoints;  // P0 start, P1 and P2 controls, P3 end

    // The pmNotXor guide on the picture, with the points and pen that drew it.
    enum class Mark { None, Chord, Bezier };
    Mark Shown = Mark::None;
    std::array<TPoint, 4> ShownPoints;
    TPen ShownPen;
};

// Near a vertex: within 9 pixels of it on both axes.
inline bool NearVertex(TPoint p, TPoint v) {
    return p.X - v.X <= 9 && v.X - p.X <= 9 && p.Y - v.Y <= 9 && v.Y - p.Y <= 9;
}
