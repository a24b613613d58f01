#pragma once
// Small geometric services shared by the drawing tools: the direction of a
// segment, angle snapping of a finished line, two ways of drawing a thick
// patterned line, and the angle-and-length read-out of straight-line drags.

#include <array>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

class DrawingSurface;

// Degrees in [0, 360), clockwise on the screen from the +x axis.
double DirectionAngle(int x1, int y1, int x2, int y2);
inline double DirectionAngle(TPoint a, TPoint b) { return DirectionAngle(a.X, a.Y, b.X, b.Y); }

// A direction d snaps to Target when Lower < d < Upper (both ends open).
struct SnapWindow {
    double Lower, Upper, Target;
};
// The preferred directions, in DirectionAngle's degrees. There are none at 120 and
// 150: lines pointing down-left at those angles stay as drawn.
const std::array<SnapWindow, 15>& AngleSnapWindows();

// The target of the window holding direction d, or d itself when none does.
double SnappedDirection(double d);
// The end point of a line from press to cur after snapping to the preferred directions.
TPoint AngleSnap(TPoint press, TPoint cur);

// The segment as dashes sized by the canvas pen's width.
void DrawDashedLine(TCanvas& c, int x1, int y1, int x2, int y2);

// A patterned thick line as W one-pixel lines 0.8 pixel apart across the segment;
// a hair-line that rounds onto the one before it is drawn once.
void DrawHairlineBundle(TCanvas& c, int x1, int y1, int x2, int y2, int W);

// Text and place of the read-out label for a straight-line drag.
void AngleLengthReadout(DrawingSurface& s, TPoint press, TPoint cur);
// The read-out at the press of a straight-line tool ("0°" beside the pointer).
void PressReadout(DrawingSurface& s);

// The width box as a pen width in the picture's pixels (the box's value at the interface
// scale), read the same way by every tool (WidthFromText): throws
// EConvertError when the box holds no whole number or one it refuses; widths below 1
// are taken.
int WidthBoxValue();
