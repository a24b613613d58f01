#pragma once
// What the circles about a point and the two-stage arc remember between events.

#include "graphics/Types.h"

// Circles about a point (401, 402).
struct CircleState {
    TPoint CircleCentre;  // the press point
    int CircleRadius = 0;
};

// Arc and sector (403, 405).
struct ArcState {
    int ArcStep = 0;  // 0 centre, 1 radius, 2 arc
    TPoint ArcCentre;
    TPoint ArcStart;  // start point on the rim
    int CircleRadius = 0;
    bool SkipFirstArcErase = false;  // no arc preview on the picture yet
    int Widest = 1;                  // widest pen the figure has used so far
};
