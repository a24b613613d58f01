#pragma once
// What the right-angle polyline remembers between clicks.

#include <QImage>
#include <QRect>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

struct PolylineState {
    bool PolylineActive = false;
    TPoint PolylineAnchor;  // the last committed vertex
    // The preview segment on the picture: its end, its pen, and the pixels it left,
    // to tell whether the picture changed under it before it is taken away.
    bool PolylinePreviewShown = false;
    TPoint PolylinePreviewEnd;
    TPen PolylinePreviewPen;
    QRect PolylinePreviewBox;
    QImage PolylinePreviewPixels;
};
