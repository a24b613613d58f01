#pragma once
// The rubber-band protocol shared by the drag-to-size tools: each move erases the
// preview for (PressPoint, PrevPoint) in pmNotXor and draws the one for
// (PressPoint, CurPoint); the release erases the last preview and draws the final
// figure in the toolbar's mix mode. A tool supplies the figure once, as Figure(),
// which both the preview and the commit call, so the two cannot drift apart.
//
// A degenerate drag (CurPoint = PressPoint) previews nothing, so the picture holds
// a preview exactly while PrevPoint differs from PressPoint.

#include "surface/Unit11.h"
#include "tools/Tool.h"

class RubberBandTool : public Tool {
public:
    void Press(TForm11& s) const override;
    void Move(TForm11& s) const override;
    bool Release(TForm11& s) const override;
    void Cancel(TForm11& s) const override;

protected:
    // Draws the figure from a to b with the canvas pen and brush as set.
    virtual void Figure(TForm11& s, TCanvas& c, TPoint a, TPoint b) const = 0;
    // Pen, brush and style for both the preview and the final figure (the mode is
    // set by the protocol). Reads the width box where the tool does; may throw
    // EConvertError, which the frame turns into a message.
    virtual void SetPen(TForm11& s, TCanvas& c) const;
    // After each preview: the read-out label, if the tool has one.
    virtual void Readout(TForm11&) const {}
    // At press, after the frame: a read-out or stage work, if any.
    virtual void PressStep(TForm11&) const {}
    // The end point of the final figure (angle snapping moves it).
    virtual TPoint FinalPoint(TForm11& s) const { return s.CurPoint; }

    // Removes the preview on the picture, if there is one.
    void ErasePreview(TForm11& s) const;
};
