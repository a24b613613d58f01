#pragma once
// The same-colour fill and what it remembers while it runs.

#include "graphics/Types.h"

class DrawingSurface;

struct FillState {
    TColor FillColour = clBlack;    // colour painted
    TColor TargetColour = clBlack;  // colour replaced
    int FillVisitCount = 0;         // visits so far
};

// Paints the 4-connected area of TargetColour around (x, y) in FillColour, depth first
// in the order left, right, up, down, stopping after 100000 visits (FillState's
// FillColour, TargetColour and FillVisitCount). An explicit stack keeps that order.
void FloodFillSameColour(DrawingSurface& s, int x, int y);
