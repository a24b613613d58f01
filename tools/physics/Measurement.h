#pragma once
// Perpendicular (114) and length measurement (115): their option panels and what the
// measuring line remembers of its preview.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <map>
#include <optional>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"
#include "tools/physics/StrobeMath.h"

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
    QToolButton* SpeedButton1154;  // "标定": the next measuring line is the reference
    QToolButton* SpeedButton1155;  // "取消标定"
    QLabel* Label1156;             // the picture's calibration, or what to do next
    QLineEdit* Edit1157;           // the reference's real length, asked after it is drawn
    QToolButton* SpeedButton1158;  // confirms the typed length
    // The preview (dashed line and midpoint mark) on the picture, its end and pen, so it
    // is taken away exactly even if the pen colour changed since.
    bool PreviewShown = false;
    bool PreviewMidpoint = false;
    TPoint PreviewEnd;
    TPen PreviewPen;
    TBrush PreviewBrush;
};

// What a picture's pixels measure: the frozen screen and each board page keep their own,
// for as long as the surface lives.
struct CalibrationState {
    std::map<QString, strobe::Calibration> ByPicture;
    QString LastUnit = QStringLiteral("cm");  // a number typed alone is in this unit
    bool Armed = false;                       // the next measuring line is the reference
    // A reference drawn, its length being asked: its pixels and the picture it is on.
    bool Asking = false;
    double ReferencePixels = 0;
    QString ReferencePicture;
};

// The picture the surface shows: "normal", or a board and its page.
QString PictureKey(const DrawingSurface& s);
// The calibration of the picture shown, if it has one.
std::optional<strobe::Calibration> CurrentCalibration(DrawingSurface& s);
// Takes the typed length of the reference; a bad one shows its message and keeps the
// calibration there was. True when taken.
bool ConfirmCalibration(DrawingSurface& s, const QString& typed);
// A reference line shorter than this many pixels is refused.
constexpr double kShortestReference = 10;
