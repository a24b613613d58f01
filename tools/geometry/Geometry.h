#pragma once
// What the geometry figures (plane figures, solids, coordinate systems) keep on the
// surface: their option panels' controls, the settings the current preview was drawn
// with, and whether a refused drag held back the undo step.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

class DrawingSurface;

// The option panels' controls, built inside the surface's Panel104 .. Panel109 the
// first time a geometry tool is chosen or used; they keep their settings for the
// surface's life.
struct GeometryPanels {
    explicit GeometryPanels(DrawingSurface& s);

    // Panel104, trapezoid (104).
    QLabel* Label13;          // "梯形上底下底比："
    QComboBox* ComboBox1041;  // upper base share
    QLabel* Label14;          // "："
    QComboBox* ComboBox1042;  // lower base share
    // Panel107, rectangle on a side (107).
    QLabel* Label8;           // "宽高比"
    QComboBox* ComboBox1071;  // width share
    QLabel* Label9;           // ":"
    QComboBox* ComboBox1072;  // height share
    // Panel108, right triangle on a leg (108).
    QLabel* Label7;                 // "方向"
    QRadioButton* RadioButton1081;  // "顺时针": the triangle turns clockwise off the leg
    QRadioButton* RadioButton1082;  // "逆时针"
    QLabel* Label10;                // "底角"
    QComboBox* ComboBox108;         // the angle at the press point, degrees
    // Panel109, parallelogram (109).
    QLabel* Label15;         // "平行四边形偏移百分比："
    QComboBox* ComboBox109;  // shift of the upper side, percent of the width
    // Panel106, grid of the coordinate systems (105, 106).
    QCheckBox* CheckBox1061;  // horizontal grid lines
    QComboBox* ComboBox1061;  // their spacing, pixels
    QCheckBox* CheckBox1062;  // vertical grid lines
    QComboBox* ComboBox1062;  // their spacing, pixels
};

// The option values a figure is drawn with, read from the panels and checked.
struct FigureSettings {
    int UpperShare = 1, LowerShare = 2;                 // 104
    int WidthShare = 2, HeightShare = 1;                // 107
    int BaseAngle = 60;                                 // 108
    bool Clockwise = true;                              // 108
    int OffsetPercent = 50;                             // 109
    bool HorizontalLines = true, VerticalLines = true;  // 105, 106
    int HorizontalSpacing = 40, VerticalSpacing = 40;   // 105, 106
    int ArrowLength = 26;                               // 105, 106: barb length for the pen width
};

struct GeometryState {
    // What the preview on the picture was drawn with, so that it is erased exactly.
    FigureSettings Drawn;
    // A refused drag cleared RecordHistory so that its release records nothing; the
    // next press of a geometry tool, or leaving the tool, sets it again.
    bool HeldBackHistory = false;
};

// The whole number in box, from lowest to highest; otherwise an EConvertError whose
// message names the box and says what it takes.
int BoxValue(const QComboBox* box, const QString& name, int lowest, int highest);
// As BoxValue, for a share the figure divides by: zero is refused as well.
int NonZeroBoxValue(const QComboBox* box, const QString& name, int lowest, int highest);
