#pragma once
// Arrow lines (12 one head at the end, 120 a head at each end, 121 a head halfway).

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

// Barbs of an arrowhead drawn with pen width w.
inline int BarbLength(int w) { return 4 * w + 10; }

// Two barbs of length L from tip, 18° either side of the direction pointing back
// along a shaft that runs in direction theta (radians).
void ArrowHead(TCanvas& c, TPoint tip, double theta, int L);
