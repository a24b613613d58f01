// Dragging the body of the selection: the piece follows the pointer; without cloning
// the place it was lifted from shows the background page.

#include "tools/selection/Selection.h"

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
    c.StretchDraw(n, st.SelCopy);
    st.SelRect = n;
}
