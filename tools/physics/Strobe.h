#pragma once
// Strobe-photo analysis (127): the teacher clicks the positions of a body on a strobe
// photo one by one; at the end the intervals, their average speeds and the acceleration
// by successive differences are written beside the points.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <vector>

#include "graphics/Types.h"

class DrawingSurface;

// The tool's code in the palette.
constexpr int kStrobeTool = 127;

// Panel127's controls and the series being marked.
struct StrobeState {
    explicit StrobeState(DrawingSurface& s);
    QLabel* Label127;         // title "频闪分析"
    QLabel* Label1271;        // "闪光间隔 T"
    QComboBox* ComboBox127;   // the flash interval, "0.1 s" at first
    QLabel* Label1272;        // how a series is marked and ended

    bool Active = false;       // a series under way: nothing recorded until it ends
    std::vector<TPoint> Points;
    std::vector<QRect> Boxes;  // each point's cross and number on the picture
    QStringList Written;       // the lines the last finished series wrote
    QRect WrittenBox;          // where they were written
};

// Ends the series under way as Enter does: writes the results and records the whole
// series as one step. False (with a message) when the interval box holds no interval.
bool FinishStrobeSeries(DrawingSurface& s);
// Backspace: takes the last point off the picture.
void RemoveLastStrobePoint(DrawingSurface& s);
