// Dragging the body of the selection: the piece follows the pointer; without cloning
// the place it was lifted from shows the background page.

#include <algorithm>

#include "tools/selection/Selection.h"

namespace {

// StretchDraw of a transparent bitmap at its own size, as one pass over the rows: a
// move step is drawn at every pointer event and needs no stretching maps.
void DrawKeyed(TCanvas& c, const TRect& n, const TBitmap& piece) {
    QImage& dest = c.Owner().Image();
    const QImage& src = piece.Image();
    if (n.Width() != src.width() || n.Height() != src.height() || dest.isNull() ||
        src.format() != QImage::Format_RGB32 || dest.format() != QImage::Format_RGB32) {
        c.StretchDraw(n, piece);
        return;
    }
    const int x0 = std::max(0, n.Left), x1 = std::min(dest.width(), n.Right);
    const int y0 = std::max(0, n.Top), y1 = std::min(dest.height(), n.Bottom);
    if (x0 >= x1 || y0 >= y1) return;
    const QRgb key = ToQRgb(piece.TransparentColor());
    c.Keep(QRect(x0, y0, x1 - x0, y1 - y0));
    for (int y = y0; y < y1; ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(src.constScanLine(y - n.Top)) + (x0 - n.Left);
        QRgb* to = reinterpret_cast<QRgb*>(dest.scanLine(y)) + x0;
        for (int i = 0; i < x1 - x0; ++i)
            if ((from[i] | 0xFF000000u) != key) to[i] = from[i];
    }
    c.AddDamage(QRect(x0, y0, x1 - x0, y1 - y0));
}

}  // namespace

void MoveBodyStep(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    TCanvas& c = s.Canvas();
    // Only the old place, the home place and the new place are touched.
    c.CopyRect(st.SelRect, st.SelSnapshot.Canvas(), st.SelRect);
    if (!st.CheckBox1->isChecked()) c.CopyRect(st.SelHomeRect, s.Image2->Canvas(), st.SelHomeRect);
    const int dx = s.CurPoint.X - s.PressPoint.X, dy = s.CurPoint.Y - s.PressPoint.Y;
    const TRect o = st.SelDragOrigin;
    const TRect n = Rect(o.Left + dx, o.Top + dy, o.Right + dx, o.Bottom + dy);
    st.SelCopy.SetTransparentColor(c.Pixels(st.SelRect.Left + 3, st.SelRect.Top + 3));
    st.SelCopy.Transparent = true;
    DrawKeyed(c, n, st.SelCopy);
    st.SelRect = n;
}
