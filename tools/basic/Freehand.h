#pragma once
// What the freehand pens remember between events.

#include "graphics/Types.h"

// Hand-made dashes of freehand strokes. The phase (DashDone, GapDone, InGap) is never
// reset, so the next dashed stroke carries on where the last one stopped.
struct DashState {
    TPoint DashAnchor;  // where the current dash or gap began
    int DashLength = 0;
    int GapLength = 0;
    int DashDone = 0;
    int GapDone = 0;
    bool InGap = false;
};

// The colour-changing line's channels and their steps.
struct ColourWalkState {
    int WalkR = 0, WalkG = 0, WalkB = 0;
    int WalkDR = 0, WalkDG = 0, WalkDB = 0;
};
