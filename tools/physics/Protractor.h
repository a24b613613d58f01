#pragma once
// What the protractor (125) remembers between its three pointer actions, and its
// option panel.

#include <QCheckBox>

#include "graphics/Types.h"

class DrawingSurface;

struct ProtractorState {
    explicit ProtractorState(DrawingSurface& s);
    int ProtractorStage = 0;  // 0 waiting for the vertex, 1 for the first side, 2 dragging to the second
    TPoint ProtractorVertex;
    double FirstSideAngle = 0;
    double SecondSideAngle = 0;
    // Where the dashed ray on the picture ends: every press moves the frame's points,
    // the ray must come off from where it was drawn.
    TPoint RayEnd;

    QCheckBox* CheckBox125;   // write the angle value and draw its arc
    QCheckBox* CheckBox1252;  // draw the bisector
    QCheckBox* CheckBox1253;  // small circle at the release point
};
