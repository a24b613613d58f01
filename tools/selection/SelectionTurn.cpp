// Turning the selection: the rotation handle's drag (a grey outline follows the
// pointer and the angle is written into ComboBox1) and the turn of the pixels that
// the release and the panel's turn buttons share.

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/basic/StrokeHelpers.h"
#include "tools/selection/Selection.h"

TPoint RotatePoint(TPoint p, double angle) {
    const double t = angle * std::numbers::pi / 180;
    return Point(Round(p.X * std::cos(t) + p.Y * std::sin(t)), Round(-p.X * std::sin(t) + p.Y * std::cos(t)));
}

void RotateBitmap(const TBitmap& source, TBitmap& result, double angle) {
    const int w = source.Width(), h = source.Height();
    TPoint p[4] = {RotatePoint(Point(0, 0), angle), RotatePoint(Point(w, 0), angle),
                   RotatePoint(Point(0, h), angle), RotatePoint(Point(w, h), angle)};
    int minX = p[0].X, maxX = p[0].X, minY = p[0].Y, maxY = p[0].Y;
    for (const TPoint& q : p) {
        minX = std::min(minX, q.X);
        maxX = std::max(maxX, q.X);
        minY = std::min(minY, q.Y);
        maxY = std::max(maxY, q.Y);
    }
    result.PixelFormat = pf32bit;
    result.SetSize(maxX - minX, maxY - minY);
    if (result.Empty()) return;
    result.Image().fill(ToQRgb(clWhite));
    // The turned corners' bounding box is laid exactly onto the result, so no row or
    // column of an odd-sized piece falls off its edge.
    for (TPoint& q : p) q = Point(q.X - minX, q.Y - minY);
    // The whole source, every row and column of it, is mapped.
    PlgBlt(result.Canvas(), p, source.Canvas(), 0, 0, w, h);
}

void RotateSelection(DrawingSurface& s, double angle) {
    SelectionState& st = Sel(s);
    const TRect r = Ordered(st.SelRect);
    if (r.Width() <= 0 || r.Height() <= 0) return;
    HideFrame(s);
    TCanvas& c = s.Canvas();
    TBitmap piece(r.Width(), r.Height());
    piece.Canvas().CopyRect(Rect(0, 0, r.Width(), r.Height()), c, r);
    c.CopyRect(r, s.Image2->Canvas(), r);
    TBitmap turned;
    RotateBitmap(piece, turned, angle);
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    const int left = cx - turned.Width() / 2, top = cy - turned.Height() / 2;
    // As wide and high as the turned pixels, so they are drawn one to one.
    const TRect n = Rect(left, top, left + turned.Width(), top + turned.Height());
    turned.Transparent = true;
    turned.SetTransparentColor(clWhite);
    c.StretchDraw(n, turned);
    st.SelCopyRect = Rect(0, 0, turned.Width(), turned.Height());
    st.SelCopy.Assign(turned);
    st.SelCopy.Transparent = false;
    st.SelRect = n;
    // The turned piece is now what a move lifts: none of it stays behind at the old place.
    st.SelHomeRect = n;
    st.SelSnapshot.Assign(s.Picture());
    RecordSelectionStep(s);
    ShowFrame(s);
    PlaceSelectionPanel(s);
}

namespace {
void ShowOutline(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    st.OutlineCorners = st.RotCorners;
    DrawRotationOutline(s, st.OutlineCorners);
    st.OutlineShown = true;
}
void EraseOutline(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    if (!st.OutlineShown) return;
    DrawRotationOutline(s, st.OutlineCorners);
    st.OutlineShown = false;
}
}  // namespace

void StartTurnDrag(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    const TRect r = st.SelRect;
    st.RotCentre = Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    st.RotStartAngle = DirectionAngle(st.RotCentre, s.CurPoint);
    st.RotStartCorners = {Point(r.Left, r.Top), Point(r.Right, r.Top), Point(r.Right, r.Bottom),
                          Point(r.Left, r.Bottom)};
    for (int k = 0; k < 4; ++k)
        st.RotCornerAngles[k] = DirectionAngle(st.RotCentre, st.RotStartCorners[k]) * std::numbers::pi / 180;
    st.RotCorners = st.RotStartCorners;
    st.RotAngle = 0;
    ShowOutline(s);
}

void TurnDragStep(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    EraseOutline(s);
    st.RotAngle = (DirectionAngle(st.RotCentre, s.CurPoint) - st.RotStartAngle) * std::numbers::pi / 180;
    const int cx = st.RotCentre.X, cy = st.RotCentre.Y;
    for (int k = 0; k < 4; ++k) {
        const TPoint q = st.RotStartCorners[k];
        const double radius = std::hypot(double(q.X - cx), double(q.Y - cy));
        const double a = st.RotCornerAngles[k] + st.RotAngle;
        st.RotCorners[k] = Point(Round(std::cos(a) * radius) + cx, Round(std::sin(a) * radius) + cy);
    }
    ShowOutline(s);
    st.ComboBox1->setEditText(QString::number(Round(st.RotAngle * 180 / std::numbers::pi)));
}

void FinishTurnDrag(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    EraseOutline(s);
    ShowFrame(s);
    const int degrees = Round(st.RotAngle * 180 / std::numbers::pi);
    // A click on the handle that did not turn it leaves the pixels alone.
    if (st.Dragged && degrees != 0) RotateSelection(s, -degrees);
    s.SelectionActive = true;
    s.Panel3->show();
    PlaceSelectionPanel(s);
    s.Image1->setCursor(Qt::ArrowCursor);
    st.SelHandle = -1;
}
