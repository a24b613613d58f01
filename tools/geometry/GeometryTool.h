#pragma once
// The base of the geometry figures: a rubber band whose figure also depends on the
// option panels. The settings are read and checked at the press (a bad box refuses
// the drag before anything is drawn) and again before each preview and the final
// figure; the preview is erased with the settings it was drawn with.

#include <QString>

#include "surface/DrawingSurface.h"
#include "tools/basic/RubberBand.h"
#include "tools/geometry/Geometry.h"

namespace geometry {

class GeometryTool : public RubberBandTool {
public:
    void Press(DrawingSurface& s) const override;
    bool Release(DrawingSurface& s) const override;
    // A refused or failed drag: the preview and read-out go, and the release records
    // nothing, so the picture and the history stay as they were.
    void Cancel(DrawingSurface& s) const override;
    void Abandon(DrawingSurface& s) const override;
    void Chosen(DrawingSurface& s) const override;

protected:
    // Reads this tool's boxes into settings; throws EConvertError for a bad one.
    virtual void ReadSettings(DrawingSurface&, FigureSettings&) const {}
    // The final figure for (p, q), in the final pen and the mix mode.
    virtual void Commit(DrawingSurface& s, TCanvas& c, TPoint p, TPoint q) const = 0;
    // The read-out's text for the drag from PressPoint to CurPoint; empty for none.
    virtual QString ReadoutText(DrawingSurface&) const { return {}; }

    void SetPen(DrawingSurface& s, TCanvas& c) const override;
    void Readout(DrawingSurface& s) const override;
    void PressStep(DrawingSurface& s) const override;
    // The settings the figure on the canvas is drawn with.
    static const FigureSettings& Settings(DrawingSurface& s);
};

// The label beside the press point, on the side away from the pointer.
void ReadoutBesidePress(DrawingSurface& s, const QString& text);
// "宽：|dx| 高:|dy|" of the drag.
QString WidthHeight(const DrawingSurface& s);

}  // namespace geometry
