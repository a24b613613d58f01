#pragma once
// The rubber-band protocol shared by the drag-to-size tools: each move erases the
// preview for (PressPoint, PrevPoint) in pmNotXor and draws the one for
// (PressPoint, CurPoint); the release erases the last preview and draws the final
// figure in the toolbar's mix mode. A tool supplies the figure once, as Figure(),
// which both the preview and the commit call, so the two cannot drift apart.
//
// A degenerate drag (CurPoint = PressPoint) previews nothing, so the picture holds
// a preview exactly while PrevPoint differs from PressPoint.

#include "surface/DrawingSurface.h"
#include "tools/Tool.h"

// The pen and brush the current preview was drawn with, so that it is erased exactly
// even if the width box or a width key changed the pen since.
struct RubberBandState {
    TPen PreviewPen;
    TBrush PreviewBrush;
    TCanvasRecording Shown;  // the preview as laid down, to take it off again
};

class RubberBandTool : public Tool {
public:
    void Press(DrawingSurface& s) const override;
    void Move(DrawingSurface& s) const override;
    bool Release(DrawingSurface& s) const override;
    // A step failed: the preview and the read-out go, and the release records nothing.
    void Cancel(DrawingSurface& s) const override;
    // A drag cut short: as Cancel.
    void Abandon(DrawingSurface& s) const override;

protected:
    // Draws the figure from a to b with the canvas pen and brush as set.
    virtual void Figure(DrawingSurface& s, TCanvas& c, TPoint a, TPoint b) const = 0;
    // Pen, brush and style for both the preview and the final figure (the mode is
    // set by the protocol). Reads the width box where the tool does; may throw
    // EConvertError, which the frame turns into a message.
    virtual void SetPen(DrawingSurface& s, TCanvas& c) const;
    // After each preview: the read-out label, if the tool has one.
    virtual void Readout(DrawingSurface&) const {}
    // At press, after the frame: a read-out or stage work, if any.
    virtual void PressStep(DrawingSurface&) const {}
    // The end point of the final figure (angle snapping moves it).
    virtual TPoint FinalPoint(DrawingSurface& s) const { return s.CurPoint; }

    // Removes the preview on the picture, if there is one.
    void ErasePreview(DrawingSurface& s) const;
};
