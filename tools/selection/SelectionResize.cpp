// Dragging one of the eight corner and edge handles: the piece is stretched into the
// new rectangle, mirrored when the rectangle turns inside out.

#include <QLabel>

#include "tools/selection/Selection.h"

// Redraws the held piece for the current pointer position while a handle is dragged. Each step
// restores the old place from SelSnapshot, then offsets SelDragOrigin by the whole drag so far and
// stretches SelCopy afresh, so losses do not add up between steps.
void ResizeStep(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    TCanvas& c = s.Canvas();
    const TRect old = Ordered(st.SelRect);
    c.CopyRect(old, st.SelSnapshot.Canvas(), old);
    const int dx = s.CurPoint.X - s.PressPoint.X, dy = s.CurPoint.Y - s.PressPoint.Y;
    TRect n = st.SelDragOrigin;
    switch (st.SelHandle) {
        case 1:
            n.Left += dx;
            n.Top += dy;
            break;
        case 2:
            n.Top += dy;
            n.Right += dx;
            break;
        case 3:
            n.Right += dx;
            n.Bottom += dy;
            break;
        case 4:
            n.Left += dx;
            n.Bottom += dy;
            break;
        case 5:
            n.Left += dx;
            break;
        case 6:
            n.Right += dx;
            break;
        case 7:
            n.Top += dy;
            break;
        case 8:
            n.Bottom += dy;
            break;
        default:
            return;
    }
    // With edges at 10 and 50, dragging handle 5 right by 60 gives Left 70 and Right 50; the
    // swapped edges draw the piece mirrored.
    c.CopyRect(n, st.SelCopy.Canvas(), HeldRect(st));
    st.SelRect = n;
    QLabel* label = s.Label3;
    label->setText(QStringLiteral("宽：%1 高:%2").arg(n.Right - n.Left).arg(n.Bottom - n.Top));
    label->adjustSize();
    const TRect on = Ordered(n);
    // The edge sum is twice the centre, so one halving centres the label.
    label->move((s.ToForm(on.Left + on.Right) - label->width()) / 2,
                (s.ToForm(on.Top + on.Bottom) - label->height()) / 2);
    label->show();
    label->raise();
}
