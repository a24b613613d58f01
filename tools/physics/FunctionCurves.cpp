// The parabola (122), built in two drags over a pmNotXor chord, and the sine with
// overtones (123), a rubber band filling the dragged box.

#include "tools/physics/FunctionCurves.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Random.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/basic/RubberBand.h"
#include "tools/basic/ShapeTools.h"
#include "tools/basic/StrokeHelpers.h"
#include "tools/physics/Spring.h"

namespace {

// Turns drags into curves on a surface's canvas. The parabola takes two press-drag-release rounds,
// chord first and vertex second; its points, its stage and the mark now on the picture live in
// ParabolaState. A mark goes away by being drawn again with the same pen, so the points behind it
// may change only after EraseMark. The sine takes one drag: the press copies the overtone boxes
// into a SineShape, SetPen reads the number of periods, and preview and release both draw through
// DrawSinePass. SineState builds the option boxes those values come from. The tool objects hold no
// data themselves.
constexpr double kPi = std::numbers::pi;

// A decimal number typed into an option box, between lo and hi.
double OptionBoxDouble(const QString& text, double lo, double hi, const QString& what) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    if (!(v >= lo && v <= hi))
        throw EConvertError(
            QStringLiteral("%1应为 %2 到 %3 之间的数，而不是 %4。").arg(what).arg(lo).arg(hi).arg(text));
    return v;
}

int Distance(TPoint a, TPoint b) {
    // Widened to double before subtracting, so neither the differences nor their squares can
    // overflow an int.
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    return Round(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

TPoint ParabolaPoint(TPoint s, TPoint c, TPoint e, double t) {
    // Weights u², 2tu and t² add up to 1. At t = 0 the result is s, at t = 1 it is e, and at t =
    // 0.5 it is a quarter of s, half of c and a quarter of e.
    const double u = 1 - t;
    return Point(Round(u * u * s.X + 2 * t * u * c.X + t * t * e.X),
                 Round(u * u * s.Y + 2 * t * u * c.Y + t * t * e.Y));
}

TPoint ParabolaVertexControl(TPoint s, TPoint e, TPoint p) {
    // At t = 0.5 the curve lies halfway between the chord's middle m and the control point, so the
    // control point must be twice as far from m as p. For s (0,0), e (100,0) and p (50,40), m is
    // (50,0), d is 40 and the result (50,80); the curve's middle then falls on y = 0.5 * 80 = 40.
    // The integer halves can put m half a pixel off.
    const TPoint m = Point((s.X + e.X) / 2, (s.Y + e.Y) / 2);
    const double psi = DirectionAngle(m, p) * kPi / 180;
    const int d = Distance(m, p);
    return Point(Round(m.X + 2.0 * d * std::cos(psi)), Round(m.Y + 2.0 * d * std::sin(psi)));
}

void DrawParabola(TCanvas& c, TPoint s, TPoint ctl, TPoint e) {
    // Both guards are named objects so that they last until the function returns; unnamed
    // temporaries would be gone before the first segment.
    const TCanvasBatch together(c);
    const TCanvasDashOnward dashed(c);
    c.MoveTo(s.X, s.Y);
    // t is stepped as a running sum, so the last sample is the one just below 1.01.
    for (double t = 0; t < 1.01; t += 0.01) {
        const TPoint b = ParabolaPoint(s, ctl, e, t);
        c.LineTo(b.X, b.Y);
    }
}

namespace {

// The 721 samples of the sine for the box from s to e, unshifted: worked out once for
// the many passes of a wide patterned pen, which differ only by their shift.
const std::vector<TPoint>& SineSamples(TPoint s, TPoint e, const SineShape& k) {
    // One remembered curve per thread. The returned reference is good only until the next call
    // with another box or shape, which refills the same vector, so a caller must finish its loop
    // or copy the points first.
    static thread_local struct {
        TPoint s, e;
        SineShape k;
        std::vector<TPoint> points;
    } known;
    const auto same = [](const SineShape& a, const SineShape& b) {
        return a.N == b.N && a.H == b.H && a.m1 == b.m1 && a.p1 == b.p1 && a.m2 == b.m2 && a.p2 == b.p2 &&
               a.k1 == b.k1 && a.k2 == b.k2;
    };
    // The empty test comes first because a fresh entry has no points, whatever its default box and
    // shape compare equal to.
    if (!known.points.empty() && known.s == s && known.e == e && same(known.k, k)) return known.points;
    const int yc = (s.Y + e.Y) / 2;
    // A keeps the sign of the drag: dragged downwards the first half-wave goes down, dragged
    // upwards it goes up. For Y from 100 to 300, yc is 200 and A is 100.
    const int A = (e.Y - s.Y) / 2;
    known.points.clear();
    for (int i = 0; i <= 720; ++i) {
        const int x = s.X + Round(double(e.X - s.X) * i / 720);
        // The base term runs through N periods by i = 720. With N = 3, A = 100 and yc = 200, i =
        // 60 gives sin(pi / 2) and so y = 300. H switches the overtones in as a factor of 0 or 1;
        // with strengths 0.2 and 0.1 and phases 30 and 60 they add 10 and 9 at i = 0, so the curve
        // then starts off the centre line and can leave the box.
        const int y = yc + Round(A * std::sin(k.N * i * kPi / 360)) +
                      k.H * Round(A * k.k1 * std::sin((double(k.N) * k.m1 * i + k.p1) * kPi / 180)) +
                      k.H * Round(A * k.k2 * std::sin((double(k.N) * k.m2 * i + k.p2) * kPi / 180));
        known.points.push_back(Point(x, y));
    }
    known.s = s, known.e = e, known.k = k;
    return known.points;
}

}  // namespace

void DrawSinePass(TCanvas& c, TPoint s, TPoint e, const SineShape& k, int shift, TPoint& last) {
    const int yc = (s.Y + e.Y) / 2;
    // Up to 720 short segments: with a wide pen their dots overlap hundreds deep.
    const TCanvasBatch together(c);
    const TCanvasDashOnward dashed(c);
    // The pen has to be put back at the left end here, because last still names the end of the
    // previous pass when several are drawn.
    c.MoveTo(s.X + shift, yc);
    for (const TPoint& p : SineSamples(s, e, k)) {
        const int x = p.X + shift, y = p.Y;
        // Samples on a level or upright run are passed over and bridged by the next one that
        // differs in both. From (50,300), the sample (51,300) is skipped and the line goes
        // straight to (52,299). A flat box has y = yc throughout, so with last starting on yc
        // nothing is joined.
        if (x != last.X && y != last.Y) {
            c.LineTo(x, y);
            last = Point(x, y);
        }
    }
}

namespace {

const TColor clMoneyGreen = RGB(192, 220, 192);

QLabel* NewLabel(QWidget* parent, const QString& text, QRect place) {
    // The parent widget owns the label and deletes it, so callers may drop the pointer.
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

QComboBox* NewBox(QWidget* parent, const char* name, const QStringList& items, const QString& chosen,
                  QRect place) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Must precede setCompleter: only an editable box has a line edit, and becoming editable is
    // what gives it the default completer removed below.
    box->setEditable(true);
    // Typed numbers stay as typed: completing "3" to a listed "30" would surprise.
    box->setCompleter(nullptr);
    box->addItems(items);
    // indexOf gives -1 for a value not in the list; the first item is then chosen instead of
    // leaving the box blank.
    box->setCurrentIndex(std::max(0, int(items.indexOf(chosen))));
    box->setGeometry(place);
    return box;
}

QStringList Range(int from, int to, int step) {
    QStringList items;
    // The end is included when the steps land on it: 0 to 180 by 10 gives 19 items. The step must
    // be positive, or the loop does not end.
    for (int v = from; v <= to; v += step) items << QString::number(v);
    return items;
}

}  // namespace

SineState::SineState(DrawingSurface& s) : panel_(s.Panel123) {
    QFrame* panel = panel_;
    // Taken before FitPanel first resizes the panel, since every later height is measured up from
    // this edge.
    bottom_ = panel->y() + panel->height();
    Label6 = NewLabel(panel, QStringLiteral("周期数："), QRect(6, 10, 58, 20));
    QStringList periods = Range(1, 10, 1);
    periods << "15"
            << "20"
            << "25"
            << "30"
            << "40"
            << "50"
            << "60"
            << "70"
            << "80"
            << "90"
            << "100";
    ComboBox123 = NewBox(panel, "ComboBox123", periods, QStringLiteral("3"), QRect(64, 7, 60, 26));
    UpDown1Up = new QToolButton(panel);
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Up->setGeometry(125, 7, 16, 13);
    UpDown1Down = new QToolButton(panel);
    UpDown1Down->setArrowType(Qt::DownArrow);
    UpDown1Down->setGeometry(125, 20, 16, 13);
    // The arrows step from what the box shows, if it shows a number of periods.
    const auto step = [this](int by) {
        bool ok = false;
        const int shown = ComboBox123->currentText().trimmed().toInt(&ok);
        // Typed text takes over as the starting point only when it is a valid count: with 20
        // typed, up gives 21. For "abc" or 250 the step goes from the last position instead, and
        // at 100 a further step up stays at 100.
        if (ok && shown >= 1 && shown <= kMaxPeriods) UpDown1Position = shown;
        UpDown1Position = std::clamp(UpDown1Position + by, 1, kMaxPeriods);
        ComboBox123->setEditText(QString::number(UpDown1Position));
    };
    QObject::connect(UpDown1Up, &QToolButton::clicked, panel, [step] { step(1); });
    QObject::connect(UpDown1Down, &QToolButton::clicked, panel, [step] { step(-1); });

    CheckBox1231 = new QCheckBox(QStringLiteral("中心虚线"), panel);
    CheckBox1231->setGeometry(148, 9, 88, 20);
    CheckBox1231->setChecked(true);
    CheckBox123 = new QCheckBox(QStringLiteral("泛音"), panel);
    CheckBox123->setGeometry(240, 9, 56, 20);
    SpeedButton16 = new QToolButton(panel);
    SpeedButton16->setText(QStringLiteral("变"));
    SpeedButton16->setGeometry(300, 6, 30, 28);
    SpeedButton16->hide();

    Panel1231 = new QFrame(panel);
    Panel1231->setGeometry(4, 40, 328, 64);
    Panel1231->setAutoFillBackground(true);
    QPalette green = Panel1231->palette();
    green.setColor(QPalette::Window, QColor(ToQRgb(clMoneyGreen)));
    Panel1231->setPalette(green);
    Panel1231->hide();
    const QStringList strengths = {"0.05", "0.1", "0.15", "0.2", "0.25", "0.3",
                                   "0.4",  "0.5", "0.6",  "0.7", "0.8"};
    // Addresses of the six box members, so that the loop below can fill them row by row; names and
    // defaults use the same row and column order.
    QComboBox** rows[2][3] = {{&ComboBox1231a, &ComboBox1231b, &ComboBox1231c},
                              {&ComboBox1232a, &ComboBox1232b, &ComboBox1232c}};
    const char* names[2][3] = {{"ComboBox1231a", "ComboBox1231b", "ComboBox1231c"},
                               {"ComboBox1232a", "ComboBox1232b", "ComboBox1232c"}};
    const char* defaults[2][3] = {{"2", "0.2", "30"}, {"7", "0.1", "60"}};
    for (int r = 0; r < 2; ++r) {
        const int y = 4 + 30 * r;
        NewLabel(Panel1231, QStringLiteral("泛音1倍频"), QRect(4, y + 3, 64, 20));
        *rows[r][0] = NewBox(Panel1231, names[r][0], Range(2, 20, 1), defaults[r][0], QRect(68, y, 52, 26));
        NewLabel(Panel1231, QStringLiteral("强度"), QRect(126, y + 3, 30, 20));
        *rows[r][1] = NewBox(Panel1231, names[r][1], strengths, defaults[r][1], QRect(156, y, 60, 26));
        NewLabel(Panel1231, QStringLiteral("相位角"), QRect(220, y + 3, 44, 20));
        *rows[r][2] =
            NewBox(Panel1231, names[r][2], Range(0, 180, 10), defaults[r][2], QRect(266, y, 58, 26));
    }

    QObject::connect(CheckBox123, &QCheckBox::toggled, panel, [this](bool on) {
        // Ticking the box draws new values each time, so the defaults and anything typed earlier
        // are replaced. FitPanel comes last because it measures by whether Panel1231 is shown.
        if (on) RandomOvertones(false);
        Panel1231->setVisible(on);
        SpeedButton16->setVisible(on);
        FitPanel();
    });
    QObject::connect(SpeedButton16, &QToolButton::clicked, panel, [this] { RandomOvertones(true); });
    FitPanel();
}

void SineState::RandomOvertones(bool fromButton) {
    Randomize();
    // Dividing by 100.0 keeps the hundredths, where integer division would give 0: a draw of 19
    // becomes 20 / 100.0, shown as 0.2. The added 1 keeps a draw of 0 from silencing the overtone.
    const auto strength = [] { return QString::number((1 + Random(30)) / 100.0); };
    // The 2 added to the draw keeps the multiple above 1. The new values go into the boxes only;
    // the shape takes them up at the next press.
    ComboBox1231a->setEditText(QString::number(2 + Random(fromButton ? 10 : 18)));
    ComboBox1231b->setEditText(strength());
    ComboBox1231c->setEditText(QString::number(Random(180)));
    ComboBox1232a->setEditText(QString::number(2 + Random(fromButton ? 8 : 18)));
    ComboBox1232b->setEditText(strength());
    ComboBox1232c->setEditText(QString::number(Random(180)));
}

void SineState::FitPanel() {
    // isVisibleTo asks whether the overtone frame would show if the panel did, so the height is
    // right even while the panel itself is hidden; isVisible would say no then.
    const int h = Panel1231->isVisibleTo(panel_) ? 108 : 40;
    // Centred across the screen and placed up from the kept bottom edge. With that edge at 700,
    // the top is at 660 for height 40 and at 592 for height 108.
    panel_->setGeometry((Screen::Width() - 336) / 2, bottom_ - h, 336, h);
}

namespace {

// ---- Parabola (122) ----

class ParabolaTool : public Tool {
public:
    void Press(DrawingSurface& s) const override {
        ParabolaState& p = s.State<ParabolaState>();
        TCanvas& c = s.Canvas();
        // Comes before any point is changed: erasing redraws the mark from the stored points, and
        // with new ones it would leave the old line and add another.
        EraseMark(s);
        p.ParabolaButtonDown = true;
        // The first round leaves only a guide on the picture, so recording stays off until the
        // release that draws the finished curve.
        s.RecordHistory = false;
        if (!p.ParabolaBending) {
            // Start and chord end coincide and no mark is drawn yet, so a press without movement
            // leaves nothing to erase.
            p.ParabolaStart = p.ParabolaChordEnd = s.CurPoint;
            return;
        }
        p.ParabolaControl = s.CurPoint;
        p.t = 0;
        SetPen(c, pmNotXor);
        DrawMark(s, ParabolaState::Mark::Curve);
    }

    bool Hover(DrawingSurface& s) const override {
        s.Image1->setCursor(s.State<ParabolaState>().ParabolaBending ? Qt::CrossCursor : Qt::ArrowCursor);
        return false;
    }

    void Move(DrawingSurface& s) const override {
        ParabolaState& p = s.State<ParabolaState>();
        // Abandon clears this flag, so after a cancelled drag further moves with the button still
        // held draw nothing.
        if (!p.ParabolaButtonDown) return;
        s.RecordHistory = false;
        TCanvas& c = s.Canvas();
        EraseMark(s);
        // Has to follow EraseMark, which leaves the canvas with the old mark's pen.
        SetPen(c, pmNotXor);
        QLabel* label = s.Label3;
        if (!p.ParabolaBending) {
            p.ParabolaChordEnd = s.CurPoint;
            DrawMark(s, ParabolaState::Mark::Chord);
            const int L = Distance(p.ParabolaStart, s.CurPoint);
            // The read-out shows from a length of 101 up. The early return also skips the
            // setVisible at the end, which would bring the label back.
            if (L < 101) {
                label->hide();
                return;
            }
            label->setText(QStringLiteral("倾角：%1° \n长度：%2")
                               .arg(Round(DirectionAngle(p.ParabolaStart, s.CurPoint)))
                               .arg(L));
            label->adjustSize();
            label->move(
                s.Beside((p.ParabolaStart.X + s.CurPoint.X) / 2, (p.ParabolaStart.Y + s.CurPoint.Y) / 2));
        } else {
            p.ParabolaControl = ParabolaVertexControl(p.ParabolaStart, p.ParabolaEnd, s.CurPoint);
            // The same whole-pixel midpoint as in ParabolaVertexControl, so the angle shown is the
            // one the control point is worked out from.
            const TPoint m =
                Point((p.ParabolaStart.X + p.ParabolaEnd.X) / 2, (p.ParabolaStart.Y + p.ParabolaEnd.Y) / 2);
            label->setText(QStringLiteral("顶点：(%1,%2)\n倾角：%3°")
                               .arg(s.CurPoint.X)
                               .arg(s.CurPoint.Y)
                               .arg(Round(DirectionAngle(m, s.CurPoint))));
            label->adjustSize();
            // Halfway between start and control point in height. For a level chord at y = 0 with
            // the pointer at y = 40, the control point is at 80 and the label goes beside y = 40.
            label->move(s.Beside((p.ParabolaStart.X + p.ParabolaEnd.X) / 2,
                                 (p.ParabolaStart.Y + p.ParabolaControl.Y) / 2));
            DrawMark(s, ParabolaState::Mark::Curve);
        }
        label->setVisible(s.ShowHints);
    }

    bool Release(DrawingSurface& s) const override {
        ParabolaState& p = s.State<ParabolaState>();
        TCanvas& c = s.Canvas();
        p.ParabolaButtonDown = false;
        if (!p.ParabolaBending) {
            // The chord guide ends where the button came up.
            p.ParabolaBending = true;
            // May be set while the chord is still showing, because that mark is drawn to
            // ParabolaChordEnd, which changes only after the erase below.
            p.ParabolaEnd = s.CurPoint;
            // Redraws only when the chord shown does not end at the release point. A plain click
            // gets no chord mark but still goes on to the vertex stage, with both ends at one
            // point.
            if (p.Shown != ParabolaState::Mark::Chord || p.ParabolaChordEnd != p.ParabolaEnd) {
                EraseMark(s);
                p.ParabolaChordEnd = p.ParabolaEnd;
                SetPen(c, pmNotXor);
                if (p.ParabolaEnd != p.ParabolaStart) DrawMark(s, ParabolaState::Mark::Chord);
            }
            c.Pen.Mode = pmCopy;
            return true;
        }
        // The preview must go while ParabolaControl still holds the value it was drawn with; the
        // next line replaces it.
        EraseMark(s);
        p.ParabolaControl = ParabolaVertexControl(p.ParabolaStart, p.ParabolaEnd, s.CurPoint);
        SetPen(c, Toolbar().PenMixMode);
        DrawParabola(c, p.ParabolaStart, p.ParabolaControl, p.ParabolaEnd);
        c.Pen.Mode = pmCopy;
        p.ParabolaBending = false;
        // The figure is finished, so this release may be recorded, unlike the one that fixed the
        // chord.
        s.RecordHistory = true;
        s.Label3->hide();
        return true;
    }

    void Cancel(DrawingSurface& s) const override { Abandon(s); }

    // The chord or the curve preview goes; the next press starts a new chord. A drag
    // cut short this way ends with a release that must not record the undone picture.
    void Abandon(DrawingSurface& s) const override {
        ParabolaState& p = s.State<ParabolaState>();
        // Worked out before the erase and the resets below, which clear all three signs of a
        // figure in progress.
        const bool started =
            p.ParabolaBending || p.ParabolaButtonDown || p.Shown != ParabolaState::Mark::None;
        EraseMark(s);
        p.ParabolaBending = false;
        p.ParabolaButtonDown = false;
        // With nothing in progress, the history flag, read-out and cursor are left as they were.
        if (!started) return;
        s.RecordHistory = !s.ButtonDown;
        s.Label3->hide();
        s.Image1->setCursor(Qt::ArrowCursor);
    }

private:
    static void SetPen(TCanvas& c, TPenMode mode) {
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = Toolbar().PenWidth;
        c.Pen.Style = Toolbar().LineStyle;
        c.Pen.Mode = mode;
        c.Brush.Style = bsClear;
    }

    static void Draw(TCanvas& c, const ParabolaState& p, ParabolaState::Mark mark) {
        // The chord runs to the last previewed end, the curve to the fixed one; Press, Move and
        // Release keep the two apart for the sake of erasing.
        if (mark == ParabolaState::Mark::Chord) {
            c.MoveTo(p.ParabolaStart.X, p.ParabolaStart.Y);
            c.LineTo(p.ParabolaChordEnd.X, p.ParabolaChordEnd.Y);
        } else if (mark == ParabolaState::Mark::Curve) {
            DrawParabola(c, p.ParabolaStart, p.ParabolaControl, p.ParabolaEnd);
        }
    }

    // Draws a mark with the canvas pen as set (pmNotXor) and remembers it.
    static void DrawMark(DrawingSurface& s, ParabolaState::Mark mark) {
        ParabolaState& p = s.State<ParabolaState>();
        Draw(s.Canvas(), p, mark);
        p.Shown = mark;
        // The whole pen is kept, since colour, width or style may be changed on the toolbar before
        // the mark is erased, and a different pen would not cover the same pixels.
        p.ShownPen = s.Canvas().Pen;
    }

    static void EraseMark(DrawingSurface& s) {
        ParabolaState& p = s.State<ParabolaState>();
        if (p.Shown == ParabolaState::Mark::None) return;
        TCanvas& c = s.Canvas();
        // pmNotXor undoes itself: a picture bit 1 under a pen bit 0 turns to 0, and drawn again it
        // turns back to 1. The canvas keeps this pen afterwards, so whoever draws next sets its
        // own.
        c.Pen = p.ShownPen;
        Draw(c, p, p.Shown);
        p.Shown = ParabolaState::Mark::None;
    }
};

// ---- Sine (123) ----

class SineTool : public RubberBandTool {
public:
    // The result is dropped on purpose: asking for the state is what builds the panel's controls
    // on first use.
    void Chosen(DrawingSurface& s) const override { s.State<SineState>(); }

    bool Release(DrawingSurface& s) const override {
        SineState& st = s.State<SineState>();
        // Before SetPen, which rereads N into the Shape that Figure draws from. The final curve
        // thus has the N shown at release but the overtones read at the press.
        ErasePreview(s);
        s.PrevPoint = s.PressPoint;
        TCanvas& c = s.Canvas();
        SetPen(s, c);
        c.Pen.Mode = Toolbar().PenMixMode;
        const TPoint a = s.PressPoint, b = s.CurPoint;
        const int yc = (a.Y + b.Y) / 2;
        const int w = c.Pen.Width;
        // Starts at the left end of the centre line, as in Figure, so a single pass joins the same
        // samples as the preview did.
        TPoint last = Point(a.X, yc);
        int x0 = a.X;
        if (w > 1 && c.Pen.Style != psSolid) {
            // The canvas patterns only thin pens: w one-pixel passes side by side. A width
            // below 1 is a one-pixel pen already: one pass, not none.
            c.Pen.Width = 1;
            // The passes' hundred thousand segments are laid together.
            const TCanvasBatch together(c);
            // Each pass lies one pixel right of the one before: for w = 4 and a.X = 100 the shifts
            // are 0 to 3, and x0 ends at 103.
            for (int j = 0; j < w; ++j) {
                x0 = a.X + j;
                DrawSinePass(c, a, b, st.Shape, j, last);
            }
        } else {
            DrawSinePass(c, a, b, st.Shape, 0, last);
        }
        if (st.CheckBox1231->isChecked()) {
            c.Pen.Width = 1;
            c.Pen.Style = psDash;
            // Runs from the start of the last pass to the last point joined, so it ends with the
            // curve drawn, which can stop short of b.X.
            c.MoveTo(x0, yc);
            c.LineTo(last.X, yc);
        }
        c.Pen.Mode = pmCopy;
        s.Label3->hide();
        return true;
    }

protected:
    // The overtones are read at the press and kept for the drag. They count only while
    // "泛音" is ticked: boxes the teacher cannot see do not stop the sine.
    void PressStep(DrawingSurface& s) const override {
        SineState& st = s.State<SineState>();
        SineShape& k = st.Shape;
        k.H = st.CheckBox123->isChecked() ? 1 : 0;
        // While the overtones are off their fields keep older values; H = 0 multiplies them away.
        if (k.H) {
            k.m1 = OptionBoxInt(st.ComboBox1231a->currentText(), 1, 50, QStringLiteral("泛音倍频"));
            k.k1 = OptionBoxDouble(st.ComboBox1231b->currentText(), 0, 1, QStringLiteral("泛音强度"));
            k.p1 = OptionBoxInt(st.ComboBox1231c->currentText(), -360, 360, QStringLiteral("相位角"));
            k.m2 = OptionBoxInt(st.ComboBox1232a->currentText(), 1, 50, QStringLiteral("泛音倍频"));
            k.k2 = OptionBoxDouble(st.ComboBox1232b->currentText(), 0, 1, QStringLiteral("泛音强度"));
            k.p2 = OptionBoxInt(st.ComboBox1232c->currentText(), -360, 360, QStringLiteral("相位角"));
        }
        SetPen(s, s.Canvas());
    }

    void SetPen(DrawingSurface& s, TCanvas& c) const override {
        SineState& st = s.State<SineState>();
        c.Pen.Color = Toolbar().PenColor;
        c.Pen.Width = WidthBoxValue();
        c.Pen.Style = Toolbar().LineStyle;
        c.Brush.Style = bsClear;
        // Besides the pen, this updates the shape, so calling SetPen while a preview is showing
        // can change what Figure would draw to erase it.
        st.Shape.N = OptionBoxInt(st.ComboBox123->currentText(), 1, kMaxPeriods, QStringLiteral("周期数"));
    }

    void Figure(DrawingSurface& s, TCanvas& c, TPoint a, TPoint b) const override {
        // A fresh last on each call makes the joined points depend on the box and shape alone, so
        // drawing the preview twice covers the same pixels.
        TPoint last = Point(a.X, (a.Y + b.Y) / 2);
        DrawSinePass(c, a, b, s.State<SineState>().Shape, 0, last);
    }

    void Readout(DrawingSurface& s) const override { shapes::BoxReadout(s, shapes::WidthHeightText(s)); }
};

// One shared object per tool is enough, because what a drag remembers is kept with the surface.
// Both are defined before the registrations that take their addresses.
const ParabolaTool parabola;
const SineTool sine;
const ToolRegistration parabolaReg{{122}, &parabola};
const ToolRegistration sineReg{{123}, &sine};

}  // namespace
