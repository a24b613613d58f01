// Zoom and pan: only Image1's size and place change; the picture's pixels stay
// as they are and the pointer frame maps back through ScaleX and ScaleY.

#include "surface/DrawingSurface.h"
#include "tools/Tool.h"

namespace {
// X11 cannot make a window side longer than this; zooming further would also
// overflow the arithmetic, so zoom in stops there.
constexpr int kMaxViewSide = 32767;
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
