#pragma once
// What the protractor (125) remembers between its three pointer actions.

#include "graphics/Types.h"

struct ProtractorState {
    int ProtractorStage = 0;  // 0 waiting for the vertex, 1 for the first side, 2 dragging to the second
    TPoint ProtractorVertex;
    double FirstSideAngle = 0;
    double SecondSideAngle = 0;
};
