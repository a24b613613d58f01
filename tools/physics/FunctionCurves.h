#pragma once
// The parabola (122) and the sine with overtones (123): what the parabola remembers
// between its two drags, the sine's option panel Panel123, and the curves themselves.

#include <QRect>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

class DrawingSurface;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;

// The parabola: first the chord between its ends is dragged, then the vertex.
struct ParabolaState {
    bool ParabolaBending = false;     // the chord is fixed; the vertex is being dragged
    bool ParabolaButtonDown = false;  // a press of this tool is being dragged
    TPoint ParabolaStart;             // S
    TPoint ParabolaEnd;               // E
    TPoint ParabolaControl;           // C, the Bézier control point
    TPoint ParabolaChordEnd;          // the chord end last previewed
    double t = 0;                     // the curve parameter

    // What of the figure the picture holds as a pmNotXor mark, and the pen that drew
    // it, so it is taken away exactly whatever happens in between.
    enum class Mark { None, Chord, Curve };
    Mark Shown = Mark::None;
    TPen ShownPen;
};

// The quadratic Bézier through s and e with control c, at parameter t.
TPoint ParabolaPoint(TPoint s, TPoint c, TPoint e, double t);
// The control point that puts the middle of the curve under the pointer p.
TPoint ParabolaVertexControl(TPoint s, TPoint e, TPoint p);
// MoveTo(s), then LineTo through the 101 samples t = 0, 0.01, ... 1.
void DrawParabola(TCanvas& c, TPoint s, TPoint ctl, TPoint e);

// What shapes the sine: N periods across the box, and with H = 1 two overtones of
// multiples m, strengths k and phase angles p (degrees).
struct SineShape {
    int N = 3;
    int H = 0;
    int m1 = 2, p1 = 30, m2 = 7, p2 = 60;
    double k1 = 0.2, k2 = 0.1;
};

// One pass of the sine for the box from s to e, every sample shifted right by shift.
// last is the last joined point, carried from pass to pass; a sample is joined only
// when it moves from it in both x and y.
void DrawSinePass(TCanvas& c, TPoint s, TPoint e, const SineShape& shape, int shift, TPoint& last);

// Largest number of periods the 721 samples across the box can still show.
constexpr int kMaxPeriods = 100;

// Panel123's controls, made inside the surface's panel the first time the sine is
// chosen or used, and the shape the preview on the picture was drawn with.
struct SineState {
    explicit SineState(DrawingSurface& s);

    QLabel* Label6;            // "周期数："
    QComboBox* ComboBox123;    // N, periods across the box
    QToolButton* UpDown1Up;    // steps N up, at most 100
    QToolButton* UpDown1Down;  // steps N down, at least 1
    int UpDown1Position = 3;
    QCheckBox* CheckBox1231;     // "中心虚线": dashed centre line at release
    QCheckBox* CheckBox123;      // "泛音": add the two overtones
    QToolButton* SpeedButton16;  // "变": new random overtones
    QFrame* Panel1231;           // overtone settings
    QComboBox* ComboBox1231a;    // m1
    QComboBox* ComboBox1231b;    // k1
    QComboBox* ComboBox1231c;    // p1
    QComboBox* ComboBox1232a;    // m2
    QComboBox* ComboBox1232b;    // k2
    QComboBox* ComboBox1232c;    // p2

    SineShape Shape;
    // Fills the overtone boxes with new random values; the second set of ranges is
    // the "变" button's.
    void RandomOvertones(bool fromButton);
    // Sizes the panel to what it shows, its bottom edge staying where it was.
    void FitPanel();

private:
    QFrame* panel_;
    int bottom_;
};
