// The selection's frame and handle zones, its panel's place, how a selection is made,
// committed and ended, and the layer the pointer frame runs before any tool.

#include <QLabel>
#include <cmath>

#include "platform/Screen.h"
#include "tools/Tool.h"
#include "tools/selection/Selection.h"

// Draws and removes the selection's frame, decides which handle a point hits, and carries a
// selection from its making through drags to its end. PressTest takes the frame off and sets
// SelHandle, Drag runs the step for that handle, and Release commits the result, after which the
// selection either stands at its new place or ends. Frame and outline are drawn straight onto the
// picture in pmNotXor, so an identical second drawing removes them. They must therefore be off
// before the picture is copied or recorded.
TRect Ordered(TRect r) {
    if (r.Right < r.Left) std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
    return r;
}

TRect HeldRect(const SelectionState& st) { return Rect(0, 0, st.SelCopy.Width(), st.SelCopy.Height()); }

void DrawSelectionFrame(DrawingSurface& s, TRect r) {
    r = Ordered(r);
    TCanvas& c = s.Canvas();
    // The whole pen is set here, so the frame is removed exactly whatever a tool left.
    c.Pen.Width = 1;
    c.Pen.Color = clBlack;
    c.Pen.Mode = pmNotXor;
    c.Pen.Style = psDash;
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    const int cx = (L + R) / 2, cy = (T + B) / 2;
    // The big rectangle is drawn without a fill, or the whole selection would be inverted; the
    // solid brush that follows is for the handles.
    c.Brush.Style = bsClear;
    c.Rectangle(L - 3, T - 3, R + 3, B + 3);
    c.Brush.Style = bsSolid;
    c.Brush.Color = clBlack;
    c.Rectangle(L - 6, T - 6, L, T);
    c.Rectangle(L - 6, B, L, B + 6);
    c.Rectangle(R, T - 6, R + 6, T);
    c.Rectangle(R, B, R + 6, B + 6);
    c.Rectangle(cx - 3, T - 6, cx + 3, T);
    c.Rectangle(L - 6, cy - 3, L, cy + 3);
    c.Rectangle(cx - 3, B, cx + 3, B + 6);
    c.Rectangle(R, cy - 3, R + 6, cy + 3);
    c.MoveTo(cx, T - 3);
    c.LineTo(cx, T - 43);
    c.Ellipse(cx - 5, T - 46, cx + 3, T - 38);
}

void ShowFrame(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    // The guard matters because a second drawing would erase the frame. FrameRect keeps the place
    // drawn, so HideFrame still hits the same pixels after SelRect has changed.
    if (st.FrameShown) return;
    st.FrameRect = Ordered(st.SelRect);
    DrawSelectionFrame(s, st.FrameRect);
    st.FrameShown = true;
}

void HideFrame(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    if (!st.FrameShown) return;
    DrawSelectionFrame(s, st.FrameRect);
    st.FrameShown = false;
}

void DrawRotationOutline(DrawingSurface& s, const std::array<TPoint, 4>& k) {
    TCanvas& c = s.Canvas();
    c.Pen.Mode = pmNotXor;
    c.Pen.Color = clGray;
    c.Pen.Width = 2;
    c.Pen.Style = psSolid;
    c.MoveTo(k[0].X, k[0].Y);
    c.LineTo(k[1].X, k[1].Y);
    c.LineTo(k[2].X, k[2].Y);
    c.LineTo(k[3].X, k[3].Y);
    c.LineTo(k[0].X, k[0].Y);
}

void PlaceSelectionPanel(DrawingSurface& s) {
    // The panel lies in desktop units, the frame in the picture's pixels.
    const double k = s.Image1->PixelRatio;
    const TRect sel = Sel(s).SelRect;
    const TRect r =
        Rect(Round(sel.Left / k), Round(sel.Top / k), Round(sel.Right / k), Round(sel.Bottom / k));
    QFrame* p = s.Panel3;
    const int sw = Screen::Width(), sh = Screen::Height();
    int left = r.Left + (r.Right - r.Left - p->width()) / 2;
    // The panel goes 20 below the selection, or 10 above it when the bottom edge lies within 50 of
    // the screen's end: on a screen 1080 high, a bottom of 1000 gives 1020, while 1040 sends the
    // panel above.
    int top = sh - 50 < r.Bottom ? r.Top - p->height() - 10 : r.Bottom + 20;
    if (left < 0) left = 0;
    if (left > sw - p->width()) left = sw - p->width();
    if (top < 0) top = 0;
    if (top > sh - p->height()) top = sh - p->height();
    p->move(left, top);
    p->raise();
}

namespace {
// Both ends are excluded, which makes the seams between zones: with L = 100, x from 95 to 105 is
// the left corner's, 106 belongs to nothing, and 107 starts the middle.
bool Between(int a, int v, int b) { return a < v && v < b; }
}  // namespace

// Expects an ordered rectangle. Corners are tested first, so where zones overlap in a small
// selection the lower number wins. The body needs a point strictly between L + 6 and R - 6, so a
// selection less than 14 pixels wide or high has no body to grab.
int HandleZone(const TRect& r, TPoint p, bool withRotation) {
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom, cx = (L + R) / 2;
    const int x = p.X, y = p.Y;
    if (Between(L - 6, x, L + 6) && Between(T - 6, y, T + 6)) return 1;
    if (Between(R - 6, x, R + 6) && Between(T - 6, y, T + 6)) return 2;
    if (Between(R - 6, x, R + 6) && Between(B - 6, y, B + 6)) return 3;
    if (Between(L - 6, x, L + 6) && Between(B - 6, y, B + 6)) return 4;
    if (Between(L - 6, x, L + 6) && Between(T + 6, y, B - 6)) return 5;
    if (Between(R - 6, x, R + 6) && Between(T + 6, y, B - 6)) return 6;
    if (Between(L + 6, x, R - 6) && Between(T - 6, y, T + 6)) return 7;
    if (Between(L + 6, x, R - 6) && Between(B - 6, y, B + 6)) return 8;
    if (Between(L + 6, x, R - 6) && Between(T + 6, y, B - 6)) return 0;
    if (withRotation && Between(cx - 5, x, cx + 5) && Between(T - 46, y, T - 34)) return 9;
    return -1;
}

bool InEnlargedFrame(const TRect& r, TPoint p) {
    return Between(r.Left - 6, p.X, r.Right + 6) && Between(r.Top - 6, p.Y, r.Bottom + 6);
}

void RecordSelectionStep(DrawingSurface& s) {
    // Remembered so that a frame that was already off, as during a drag, is not switched on by
    // recording.
    const bool frame = Sel(s).FrameShown;
    HideFrame(s);
    Toolbar().PushHistory();
    Toolbar().SetUndoEnabled(true);
    if (frame) ShowFrame(s);
}

namespace {

// The selection is present again over SelRect: frame, panel and pen colour.
void Present(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    ShowFrame(s);
    s.SelectionActive = true;
    s.Panel3->show();
    s.SurfacePenColor = Toolbar().PenColor;
    PlaceSelectionPanel(s);
    // With no handle held, a later Drag does nothing, and AbandonSelection does not undo a drag
    // already committed, although Dragged may still be true.
    st.SelHandle = -1;
}

}  // namespace

void FillCopy(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    const TRect r = st.SelRect;
    st.SelCopyRect = Rect(0, 0, r.Width(), r.Height());
    st.SelCopy.SetSize(r.Width(), r.Height());
    st.SelCopy.Transparent = false;
    st.SelCopy.Canvas().CopyRect(st.SelCopyRect, s.Canvas(), r);
}

// For use after an operation has changed pixels in place: SelRect and SelHomeRect stay as they
// are, only the two bitmaps are renewed.
void RetakeCopies(DrawingSurface& s) {
    const bool frame = Sel(s).FrameShown;
    HideFrame(s);
    Sel(s).SelSnapshot.Assign(s.Picture());
    FillCopy(s);
    if (frame) ShowFrame(s);
}

// Any earlier frame must be off by now: the snapshot would contain it, and ShowFrame would skip
// drawing the new one.
void MakeSelection(DrawingSurface& s, TRect r) {
    SelectionState& st = Sel(s);
    st.SelRect = st.SelDragOrigin = st.SelHomeRect = Ordered(r);
    st.SelSnapshot.Assign(s.Picture());
    FillCopy(s);
    Present(s);
}

void CommitSelection(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    // When cloning, the selection returns to the place its pixels were lifted from. SelHandle is
    // read here, before Present resets it.
    if (st.SelHandle == 0 && st.CheckBox1->isChecked()) st.SelRect = st.SelHomeRect;
    st.SelRect = Ordered(st.SelRect);
    // A press released without a drag step adds no undo step. Recording comes before the size
    // test, so a drag that flattened the selection is recorded too.
    if (st.Dragged) RecordSelectionStep(s);
    // A handle pushed onto the opposite edge leaves nothing to hold: the selection ends,
    // and the picture keeps what the snapshot showed there.
    if (st.SelRect.Width() == 0 || st.SelRect.Height() == 0) {
        EndSelection(s);
        return;
    }
    st.SelSnapshot.Assign(s.Picture());
    FillCopy(s);
    st.SelHomeRect = st.SelRect;
    Present(s);
}

void EndSelection(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    HideFrame(s);
    if (st.OutlineShown) {
        DrawRotationOutline(s, st.OutlineCorners);
        st.OutlineShown = false;
    }
    st.SelRect = st.SelDragOrigin = st.SelHomeRect = TRect{};
    st.SelHandle = -1;
    st.Dragged = false;
    st.GestureUnderWay = false;
    s.SelectionActive = false;
    s.Panel3->hide();
    st.Panel5->hide();
    // The working copies go with the selection: no screen-sized buffer stays behind.
    st.SelSnapshot.FreeImage();
    st.SelCopy.FreeImage();
}

void AbandonSelection(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    if (st.BandShown) {
        // Drawing the rubber band once more over BandRect removes it, which works only with the
        // same pen and brush it was drawn with.
        TCanvas& c = s.Canvas();
        c.Pen.Width = 1;
        c.Pen.Mode = pmNotXor;
        c.Pen.Color = clGray;
        c.Pen.Style = psDash;
        c.Brush.Style = bsClear;
        c.Rectangle(st.BandRect);
        st.BandShown = false;
    }
    // A body or handle drag cut short: the piece goes back where it was at the press.
    if (st.Dragged && st.SelHandle >= 0 && st.SelHandle <= 8 && !st.SelSnapshot.Empty()) {
        // Both places are restored, since a drag can change the picture where the piece came from
        // and where it is now. SelRect may be inverted in the middle of a drag, so it is ordered
        // first. This has to precede EndSelection, which frees the snapshot.
        for (const TRect& r : {Ordered(st.SelRect), st.SelHomeRect})
            s.Canvas().CopyRect(r, st.SelSnapshot.Canvas(), r);
    }
    EndSelection(s);
}

namespace {

class SelectionLayerImpl final : public SelectionLayer {
public:
    bool PressTest(DrawingSurface& s) const override {
        SelectionState& st = Sel(s);
        st.SelHandle = -1;
        st.Dragged = false;
        const TPoint p = s.CurPoint;
        // The rotation handle stands above the enlarged frame, so it is looked for only out here.
        // A press anywhere else outside ends the selection and is still reported as taken.
        if (!InEnlargedFrame(st.SelRect, p)) {
            HideFrame(s);
            if (HandleZone(st.SelRect, p, true) == 9) {
                st.SelDragOrigin = st.SelRect;
                s.Image1->setCursor(Qt::PointingHandCursor);
                st.SelHandle = 9;
                st.GestureUnderWay = true;
                s.RecordHistory = false;
                StartTurnDrag(s);
            } else {
                EndSelection(s);
            }
            return true;
        }
        st.SelDragOrigin = st.SelRect;
        HideFrame(s);
        st.SelHandle = HandleZone(st.SelRect, p, false);
        // The body carries the pixels as they are at the press; the frame is already off.
        if (st.SelHandle == 0) FillCopy(s);
        // A seam between handles grabs nothing: the press is the tool's.
        if (st.SelHandle < 0) return false;
        // The piece or a handle: whatever the tool, this press and its release are ours.
        st.GestureUnderWay = true;
        s.RecordHistory = false;
        return true;
    }

    bool Release(DrawingSurface& s) const override {
        SelectionState& st = Sel(s);
        // A press that took neither the piece nor a handle leaves its release to others.
        if (!st.GestureUnderWay) return false;
        st.GestureUnderWay = false;
        if (st.SelHandle == 9)
            FinishTurnDrag(s);
        else
            CommitSelection(s);
        // With another tool the release ends the selection: the frame goes, what was
        // moved, stretched or turned stays.
        if (Toolbar().CurrentTool != kSelectionTool && s.SelectionActive) EndSelection(s);
        return true;
    }

    bool Drag(DrawingSurface& s) const override {
        SelectionState& st = Sel(s);
        switch (st.SelHandle) {
            case -1:
                return false;
            case 0:
                MoveBodyStep(s);
                break;
            case 9:
                TurnDragStep(s);
                break;
            default:
                ResizeStep(s);
                break;
        }
        // Set after the first step of any handle; CommitSelection reads it to decide whether to
        // record, AbandonSelection whether to restore.
        st.Dragged = true;
        return true;
    }

    void Hover(DrawingSurface& s) const override {
        s.RecordHistory = false;
        Qt::CursorShape shape = Qt::ArrowCursor;
        // The seams and everything outside the zones keep the plain arrow.
        switch (HandleZone(Sel(s).SelRect, s.CurPoint, true)) {
            case 1:
            case 3:
                shape = Qt::SizeFDiagCursor;
                break;
            case 2:
            case 4:
                shape = Qt::SizeBDiagCursor;
                break;
            case 5:
            case 6:
                shape = Qt::SizeHorCursor;
                break;
            case 7:
            case 8:
                shape = Qt::SizeVerCursor;
                break;
            case 0:
                shape = Qt::SizeAllCursor;
                break;
            case 9:
                shape = Qt::PointingHandCursor;
                break;
            default:
                break;
        }
        s.Image1->setCursor(shape);
    }

    void Dismiss(DrawingSurface& s) const override { AbandonSelection(s); }

    QRect Area(DrawingSurface& s) const override {
        if (!s.SelectionActive) return {};
        const TRect r = Sel(s).SelRect;
        // A selection without positive width and height, as can occur during a drag, is reported
        // as an empty area.
        return r.Width() > 0 && r.Height() > 0 ? r.ToQRect() : QRect();
    }
};

const SelectionLayerImpl layer;
// Registers the layer during static initialisation; the comma expression only supplies a value for
// the constant. The layer is a static object, so the pointer handed over stays valid while the
// program runs.
[[maybe_unused]] const bool registered = (RegisterSelectionLayer(&layer), true);

}  // namespace
