#pragma once
// Perpendicular (114) and length measurement (115): their option panels and what the
// measuring line remembers of its preview.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

class DrawingSurface;

// Gives an option panel its size and centres it again where the surface placed it.
void FitOptionPanel(QFrame* panel, int w, int h);
// A check box at its place on an option panel.
QCheckBox* OptionCheckBox(QFrame* panel, const QString& caption, bool checked, QRect place);

// Panel114's controls. Unchecking both perpendiculars unchecks the symbol; checking
// either checks it again.
struct PerpendicularState {
    explicit PerpendicularState(DrawingSurface& s);
    QLabel* Label23;          // title "作垂线选项"
    QCheckBox* CheckBox114a;  // perpendicular A, to the left of the drag direction
    QCheckBox* CheckBox114b;  // perpendicular B, to the right of it
    QCheckBox* CheckBox114c;  // right-angle symbol at the foot
};

// Panel115's controls and the measuring line on the picture.
struct MeasureState {
    explicit MeasureState(DrawingSurface& s);
    QLabel* Label16;          // title "测量距离"
    QCheckBox* CheckBox1151;  // mark the start point
    QCheckBox* CheckBox1152;  // midpoint mark during the drag and at release
    QCheckBox* CheckBox1153;  // mark the end point
    // The preview (dashed line and midpoint mark) on the picture, its end and pen, so it
    // is taken away exactly even if the pen colour changed since.
    bool PreviewShown = false;
    bool PreviewMidpoint = false;
    TPoint PreviewEnd;
    TPen PreviewPen;
    TBrush PreviewBrush;
};
