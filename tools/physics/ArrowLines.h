#pragma once
// Arrow lines (12 one head at the end, 120 a head at each end, 121 a head halfway),
// and the width check the physics line tools share.

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

// Widths the width box may hold for the physics line tools. Wider pens make figures
// larger than any screen and take the drawing code minutes per move.
constexpr int kMinPhysicsWidth = 1;
constexpr int kMaxPhysicsWidth = 500;

// The width box as a pen width for the physics line tools. Throws EConvertError, whose
// message the frame shows once, when the box holds no whole number or one outside
// kMinPhysicsWidth..kMaxPhysicsWidth (a zero width would divide by zero in the mirror).
int PhysicsWidth();

// Barbs of an arrowhead drawn with pen width w.
inline int BarbLength(int w) { return 4 * w + 10; }

// Two barbs of length L from tip, 18° either side of the direction pointing back
// along a shaft that runs in direction theta (radians).
void ArrowHead(TCanvas& c, TPoint tip, double theta, int L);
