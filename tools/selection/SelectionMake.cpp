// Tool 88: a grey dashed rubber band makes a selection; the release after a drag of
// the selection commits it.

#include <cstdlib>

#include "tools/Tool.h"
#include "tools/selection/Selection.h"

namespace {

void BandPen(TCanvas& c) {
    c.Pen.Width = 1;
    c.Pen.Mode = pmNotXor;
    c.Pen.Color = clGray;
    c.Pen.Style = psDash;
    c.Brush.Style = bsClear;
}

// Takes the rubber band off the picture, if one is drawn.
void EraseBand(DrawingSurface& s) {
    SelectionState& st = Sel(s);
    if (!st.BandShown) return;
    BandPen(s.Canvas());
    s.Canvas().Rectangle(st.BandRect);
    st.BandShown = false;
}

class SelectionTool final : public Tool {
public:
    void Press(DrawingSurface& s) const override {
        SelectionState& st = Sel(s);
        s.RecordHistory = false;
        BandPen(s.Canvas());
        if (!s.SelectionActive) {
            st.SelRect = st.SelDragOrigin = TRect{};
            st.SelHandle = -1;
            st.Dragged = false;
        }
    }

    void Move(DrawingSurface& s) const override {
        SelectionState& st = Sel(s);
        EraseBand(s);
        s.PrevPoint = s.CurPoint;
        st.BandRect = Rect(s.PressPoint.X, s.PressPoint.Y, s.CurPoint.X, s.CurPoint.Y);
        BandPen(s.Canvas());
        s.Canvas().Rectangle(st.BandRect);
        st.BandShown = true;
        st.SelRect = st.BandRect;
    }

    // A drag of the piece, a handle or the turn is the selection layer's to finish; this
    // is the release of a rubber band.
    bool Release(DrawingSurface& s) const override {
        s.RecordHistory = true;
        EraseBand(s);
        const int dx = s.CurPoint.X - s.PressPoint.X, dy = s.CurPoint.Y - s.PressPoint.Y;
        const TRect r = Ordered(Rect(s.PressPoint.X, s.PressPoint.Y, s.CurPoint.X, s.CurPoint.Y));
        // A band with no width or no height holds no pixels to work on.
        if ((std::abs(dx) > 30 || std::abs(dy) > 30) && r.Width() > 0 && r.Height() > 0) {
            MakeSelection(s, r);
            return false;
        }
        EndSelection(s);
        return true;
    }

    void Cancel(DrawingSurface& s) const override { EraseBand(s); }

    // A band being drawn goes. A selection at rest outlives a change of tool, since its
    // frame works whatever the tool is; what else ends it (undo, clear-all, switch-off, a
    // change of tool in the middle of a drag) dismisses it through the selection layer.
    void Abandon(DrawingSurface& s) const override {
        EraseBand(s);
        if (!s.SelectionActive) EndSelection(s);
    }
};

const SelectionTool tool;
const ToolRegistration registration{{kSelectionTool}, &tool};

}  // namespace
