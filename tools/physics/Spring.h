#pragma once
// The spring (124): its option panel Panel124 on the surface, what a drag remembers,
// and the zigzag itself. Also the reading of whole numbers typed into the option
// boxes of the physics curves.

#include <QString>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

class DrawingSurface;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;

// A whole number typed into an option box, between lo and hi. Anything else throws
// EConvertError with a message the teacher can act on: the frame shows it once and
// takes the preview away.
int OptionBoxInt(const QString& text, int lo, int hi, const QString& what);

// More coils than a screen-long spring can show would only cost time.
constexpr int kMaxCoils = 500;

// Panel124's controls, made inside the surface's panel the first time the spring is
// chosen or used, and the settings the preview on the picture was drawn with.
struct SpringState {
    explicit SpringState(DrawingSurface& s);

    QLabel* Label12;                // "圈数"
    QComboBox* ComboBox124;         // number of coils, typed values accepted
    QFrame* Panel1240;              // direction group
    QLabel* Label11;                // "方向"
    QRadioButton* RadioButton1241;  // horizontal
    QRadioButton* RadioButton1242;  // vertical
    QCheckBox* CheckBox124;         // choose the direction from the box's shape

    // Read at each pen set-up; the preview on the picture was drawn with these.
    int Coils = 10;
    bool AutoDirection = true;
    bool ChosenVertical = false;
};

// The zigzag of n coils in the box from s to e, one coil every 4q pixels along it,
// q = length div 4n; it starts on the centre line at s and falls short of e by the
// remainder. Vertical springs run down the box, horizontal ones across it.
void DrawSpring(TCanvas& c, TPoint s, TPoint e, int n, bool vertical);
// The direction the box from s to e gives: vertical when it is taller than wide.
inline bool SpringVerticalFor(TPoint s, TPoint e) {
    const int dx = e.X - s.X, dy = e.Y - s.Y;
    return (dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy);
}
