// Zoom and pan: only Image1's size and place change; the picture's pixels stay
// as they are and the pointer frame maps back through ScaleX and ScaleY.

#include <cmath>

#include "surface/DrawingSurface.h"
#include "tools/Tool.h"

namespace {
// X11 cannot make a window side longer than this; zooming further would also
// overflow the arithmetic, so zoom in stops there.
constexpr int kMaxViewSide = 32767;
// How far two fingers must spread apart (or close in) for one zoom step: a little more
// than the step itself, so that fingers dragging the view do not zoom it by drifting.
constexpr double kPinchStep = 1.25;
}  // namespace

void DrawingSurface::SetViewSize(int w, int h) {
    Image1->SetBounds(Image1->Left(), Image1->Top(), w, h);
    // What the widget could take: at a desktop scale its sides are whole desktop units.
    ViewWidth = Image1->Width();
    ViewHeight = Image1->Height();
    Image2->SetBounds(Image2->Left(), Image2->Top(), w, h);
}

bool DrawingSurface::ZoomIn() {
    const int w = Image1->Width();
    const int h = Image1->Height();
    if (Round(w * 1.2) > kMaxViewSide || Round(h * 1.2) > kMaxViewSide) return false;
    if (SelectionActive) {
        SelectionActive = false;
        if (const SelectionLayer* selection = TheSelectionLayer()) selection->Dismiss(*this);
    }
    const int dW = Round(w * 0.2);
    const int dH = Round(h * 0.2);
    Image1->SetBounds(Image1->Left() - dW / 2, Image1->Top() - dH / 2, Image1->Width(), Image1->Height());
    SetViewSize(Round(w * 1.2), Round(h * 1.2));
    Toolbar().SetZoom100Enabled(true);
    return true;
}

void DrawingSurface::ZoomOut() {
    const int w = Image1->Width();
    const int h = Image1->Height();
    const int dW = Round(w * 0.16666);
    const int dH = Round(h * 0.16666);
    SetViewSize(w - dW, h - dH);
    Image1->SetBounds(Image1->Left() + dW / 2, Image1->Top() + dH / 2, Image1->Width(), Image1->Height());
    Toolbar().SetZoom100Enabled(true);
}

void DrawingSurface::Zoom100() {
    SetViewSize(Picture().Width(), Picture().Height());
    Image1->SetBounds(0, 0, Image1->Width(), Image1->Height());
    Toolbar().SetZoom100Enabled(false);
}

void DrawingSurface::Pan(int dx, int dy) {
    Image1->SetBounds(Image1->Left() + dx, Image1->Top() + dy, Image1->Width(), Image1->Height());
}

void DrawingSurface::TouchGesture(QPointF centre, double spread, bool restart) {
    Gesture& g = gesture_;
    if (!restart) {
        // The picture follows the fingers' centre, as it follows the pointer in the
        // move state; counted from where the view was, so no fraction of a pixel is lost.
        const QPointF moved = centre - g.centre;
        const QPoint to = g.viewAt + QPoint(int(std::lround(moved.x())), int(std::lround(moved.y())));
        if (to != QPoint(Image1->Left(), Image1->Top())) {
            Pan(to.x() - Image1->Left(), to.y() - Image1->Top());
            if (Image1->Left() != 0 || Image1->Top() != 0) Toolbar().SetZoom100Enabled(true);
        }
        bool zoomed = false;
        if (g.spread > 0 && spread >= g.spread * kPinchStep)
            zoomed = ZoomIn();
        else if (g.spread > 0 && spread <= g.spread / kPinchStep) {
            ZoomOut();
            zoomed = true;
        }
        // A step moves the view itself: the drag goes on from there.
        if (!zoomed) return;
    }
    g.centre = centre;
    g.spread = spread;
    g.viewAt = QPoint(Image1->Left(), Image1->Top());
}
