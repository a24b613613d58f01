// The physics curves through the pointer frame: the spring's coils and direction,
// the parabola's two drags, the sine with its overtones, the polygon and the smooth
// curve built over several presses; no preview left behind in any pen mode; bad
// numbers in the option boxes; half-built figures abandoned without a trace.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <vector>

#include "ShapeFixture.h"
#include "tools/basic/StrokeHelpers.h"
#include "tools/physics/FunctionCurves.h"
#include "tools/physics/PolygonCurve.h"
#include "tools/physics/Spring.h"

namespace {

using namespace shapetest;

// Each test drives the surface through its mouse handlers, as a teacher's hand would, and then
// compares the whole picture with one drawn straight onto a copy of the starting picture. The
// equality is pixel for pixel, so a leftover preview fails a test just as a misplaced curve does.
class CurvesTest : public ShapeFixture {
protected:
    // Goes through the toolbar's click handler, so a tool change also runs what the tools do when
    // they are left. The tests of abandoned figures depend on that.
    void Choose(int code) { MainToolbar->ToolButtonClick(code); }
    void Press(QPoint p) { CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y()); }
    void MoveTo(QPoint p) { CurrentSurface->Image1MouseMove(Qt::NoModifier, p.x(), p.y()); }
    void Release(QPoint p) { CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y()); }
    void Click(QPoint p) {
        Press(p);
        Release(p);
    }
    // A drag that wanders before it ends at `to`.
    void WanderTo(QPoint from, QPoint to) {
        // The offsets are relative to the press point and lead right, left, above and below it, so
        // a preview has to be taken away and redrawn in several directions. The last move lands on
        // the release point, so preview and final figure agree on where the drag ends.
        Press(from);
        for (QPoint d : {QPoint(30, 5), QPoint(-50, 40), QPoint(120, -60), QPoint(4, 3)}) MoveTo(from + d);
        MoveTo(to);
        Release(to);
    }
    // The untouched picture with `draw` done on it by a pen of the toolbar's colour.
    QImage Drawn(TPenMode mode, int width, TPenStyle style, const std::function<void(TCanvas&)>& draw) const {
        // The base is start_, so this fits a test whose picture has nothing else on it. Tests that
        // record a stroke first compare with their own saved picture instead.
        return Expected(start_.Image(), mode, width, style, draw);
    }
    static void Lines(TCanvas& c, const std::vector<QPoint>& points) {
        // Needs at least one point, since the first is read without a check. A single point moves
        // the pen and draws no segment.
        c.MoveTo(points[0].x(), points[0].y());
        for (size_t i = 1; i < points.size(); ++i) c.LineTo(points[i].x(), points[i].y());
    }
    // Every pen mode at widths 1 and 4, solid and dashed.
    template <typename F>
    void ForEveryPen(F body) {
        // Runs through the consecutive enum values from pmBlack to pmNotXor with four pens for
        // each mode. Modes that combine with the pixels beneath are the strict ones: a figure
        // drawn twice or a preview not removed gives other pixels, where pmCopy would hide a
        // second identical drawing.
        for (int mode = pmBlack; mode <= pmNotXor; ++mode) {
            for (int width : {1, 4}) {
                for (TPenStyle style : {psSolid, psDash}) {
                    SCOPED_TRACE(testing::Message()
                                 << "mode " << mode << " width " << width << " style " << style);
                    // A fresh start for each pen keeps the figure of the previous round out of the
                    // comparison. Setup follows it so that the pen under test is the one in force
                    // when the body draws.
                    Restart();
                    Setup(width, style, TPenMode(mode));
                    body(TPenMode(mode), width, style);
                }
            }
        }
    }
    // A bad text in a box: one message, the picture and the history as they were.
    void ExpectRefused(const std::function<void()>& stroke) {
        // The baseline is taken before the stroke: a restarted picture, an emptied message list
        // and the current history count. A test that needs another baseline has to set it inside
        // the stroke, after this restart.
        Restart();
        dialogs.ClearRecords();
        const int count = MainToolbar->HistoryCount;
        stroke();
        // Exactly one message, although a stroke makes a press, several moves and a release. A
        // tool that read the bad box again at each move would put up one after another.
        EXPECT_EQ(dialogs.Messages().size(), 1);
        EXPECT_TRUE(Picture() == start_.Image());
        EXPECT_EQ(MainToolbar->HistoryCount, count);
        EXPECT_FALSE(CurrentSurface->Label3->isVisible());
    }
};

// ---- Spring (124) ----

class SpringTest : public CurvesTest {
protected:
    // The base set-up comes first because Choose needs the toolbar it provides.
    void SetUp() override {
        CurvesTest::SetUp();
        Choose(124);
    }
    SpringState& Spring() { return CurrentSurface->State<SpringState>(); }
    // setEditText puts in text as if typed, so it can hold values that are not in the drop-down
    // list, including ones that are no number.
    void SetCoils(const QString& text) { Spring().ComboBox124->setEditText(text); }

    // The zigzag of n coils from start, each coil q pixels to its first edge, across by
    // 2q to the far edge, and q back to the centre line.
    static std::vector<QPoint> Zigzag(QPoint start, int q, int n, int near, int far, int centre,
                                      bool vertical) {
        // Gives 3n + 1 points and moves 4qn pixels along the axis. From 100 with q = 5 the first
        // coil passes 105 and 115 and ends at 120, and ten coils end at 300. A negative q walks
        // backwards. With q = 0 the points share one position along the axis, which leaves a
        // single segment between the two edges.
        std::vector<QPoint> points;
        const auto at = [&](int along, int across) {
            // Swaps the two coordinates for a vertical spring, so the loop below can think in
            // along and across for both directions.
            return vertical ? QPoint(across, along) : QPoint(along, across);
        };
        int along = vertical ? start.y() : start.x();
        points.push_back(at(along, centre));
        for (int i = 0; i < n; ++i) {
            points.push_back(at(along += q, near));
            points.push_back(at(along += 2 * q, far));
            points.push_back(at(along += q, centre));
        }
        return points;
    }
};

TEST_F(SpringTest, CoilsFillTheBoxAsTheWorkedExamplesSay) {
    // The values of q are worked by hand as the box's length divided by 4n, with the fraction
    // dropped: 200 / 40 = 5, 205 / 40 = 5, 30 / 40 = 0, and for the vertical box 200 / 20 = 10.
    // The square box gives 100 / 40 = 2, so its ten coils end at 100 + 80 = 180, short of the
    // edge.
    const struct {
        const char* what;
        QPoint from, to;
        int coils, q;
        bool vertical;
        QPoint end;
    } cases[] = {
        {"200 x 60, ten coils of 20 pixels ending at the box edge",
         {100, 100},
         {300, 160},
         10,
         5,
         false,
         {300, 130}},
        {"205 wide: still q = 5, five pixels short", {100, 100}, {305, 160}, 10, 5, false, {300, 130}},
        {"narrower than 4n: one vertical segment at the start",
         {100, 100},
         {130, 120},
         10,
         0,
         false,
         {100, 110}},
        {"up and to the left: negative q", {300, 300}, {100, 240}, 10, -5, false, {100, 270}},
        {"square box: horizontal", {100, 100}, {200, 200}, 10, 2, false, {180, 150}},
        {"taller than wide: vertical", {100, 100}, {160, 300}, 5, 10, true, {130, 300}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Restart();
        SetCoils(QString::number(k.coils));
        WanderTo(k.from, k.to);
        const std::vector<QPoint> zigzag =
            k.vertical
                ? Zigzag(k.from, k.q, k.coils, k.from.x(), k.to.x(), (k.from.x() + k.to.x()) / 2, true)
                : Zigzag(k.from, k.q, k.coils, k.from.y(), k.to.y(), (k.from.y() + k.to.y()) / 2, false);
        // Checks the table against the helper before the picture is compared, so a slip in a
        // hand-worked row shows up as such and not as a drawing fault.
        EXPECT_EQ(zigzag.back(), k.end);
        EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [&](TCanvas& c) { Lines(c, zigzag); }));
        // The radio buttons report the direction the program chose. Height has to exceed width for
        // a vertical spring, which is why the square box counts as horizontal.
        EXPECT_EQ(Spring().RadioButton1242->isChecked(), k.vertical);
        EXPECT_EQ(Spring().RadioButton1241->isChecked(), !k.vertical);
    }
}

TEST_F(SpringTest, ChosenDirectionHoldsOnceTheProgramNoLongerChooses) {
    EXPECT_FALSE(Spring().RadioButton1242->isEnabled());
    // click() is used rather than setChecked() because it also emits clicked(), as a real press of
    // the box does. This first click hands the direction over to the radio buttons, and the one at
    // the end takes it back.
    Spring().CheckBox124->click();
    EXPECT_TRUE(Spring().RadioButton1241->isEnabled());
    EXPECT_TRUE(Spring().RadioButton1242->isEnabled());
    Spring().RadioButton1242->click();
    SetCoils(QStringLiteral("5"));
    // A wide flat box still gives a vertical spring whose zigzag spans its width.
    WanderTo({100, 100}, {400, 140});
    // The length now runs down the 40-pixel height: q = 40 / (4 * 5) = 2. The zigzag swings across
    // the full width from x = 100 to x = 400 about the centre line x = 250.
    EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [&](TCanvas& c) {
                    Lines(c, Zigzag({100, 100}, 2, 5, 100, 400, 250, true));
                }));
    EXPECT_TRUE(Spring().RadioButton1242->isChecked());
    Spring().CheckBox124->click();
    EXPECT_FALSE(Spring().RadioButton1241->isEnabled());
}

TEST_F(SpringTest, NoPreviewResidueInAnyPenMode) {
    // The expected picture draws the spring once with ten coils, the count the box holds when
    // nobody has typed in it. Changing that starting value means changing the 10 here and in the
    // next test.
    ForEveryPen([&](TPenMode mode, int width, TPenStyle style) {
        WanderTo(kPress, {520, 380});
        EXPECT_TRUE(Picture() == Drawn(mode, width, style, [](TCanvas& c) {
                        DrawSpring(c, Point(kPress.x(), kPress.y()), Point(520, 380), 10, false);
                    }));
    });
}

TEST_F(SpringTest, ReleaseKeepsTheDirectionOfTheLastPreview) {
    Press(kPress);
    MoveTo({400, 350});   // wider than tall: horizontal
    // No move precedes the release at this point, so the release takes its end point from here but
    // its direction from the preview at (400, 350).
    Release({350, 400});  // taller than wide, but the teacher saw a horizontal spring
    EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [](TCanvas& c) {
                    DrawSpring(c, Point(kPress.x(), kPress.y()), Point(350, 400), 10, false);
                }));
}

TEST_F(SpringTest, ReadoutShowsTheBoxOnceItIsBigEnough) {
    QLabel* label = CurrentSurface->Label3;
    Press(kPress);
    // The height stays at 80 in both moves and the width alone goes from 40 to 41, which puts the
    // limit just above 40 pixels of width.
    MoveTo(kPress + QPoint(40, 80));
    EXPECT_FALSE(label->isVisible());
    MoveTo(kPress + QPoint(41, 80));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("宽：41  高：80"));
    Release(kPress + QPoint(41, 80));
    EXPECT_FALSE(label->isVisible());
}

// Not a number, or so many coils that drawing them would freeze the program: one
// message, nothing drawn, nothing recorded. No coils, or fewer than none, is a spring of
// its start alone: no message, nothing drawn, and the release records its step.
TEST_F(SpringTest, ImpossibleCoilCountsAreRefusedWithAMessage) {
    // These texts are valid integers, so they take the normal path through press, moves and
    // release. The history count rises by one even though no pixel changes.
    for (const char* text : {"0", "-3"}) {
        SCOPED_TRACE(text);
        Restart();
        SetCoils(QString::fromUtf8(text));
        dialogs.ClearRecords();
        const int count = MainToolbar->HistoryCount;
        WanderTo(kPress, {600, 400});
        EXPECT_TRUE(dialogs.Messages().isEmpty());
        EXPECT_TRUE(Picture() == start_.Image());
        EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    }
    // Covers text that is no number, an empty box, a fraction and counts above the limit, of which
    // 501 is the smallest tried.
    for (const char* text : {"abc", "", "501", "1000000", "2.5"}) {
        SCOPED_TRACE(text);
        SetCoils(QString::fromUtf8(text));
        ExpectRefused([&] { WanderTo(kPress, {600, 400}); });
    }
    // Changed in the middle of a drag: the preview goes with the message.
    SetCoils(QStringLiteral("10"));
    ExpectRefused([&] {
        Press(kPress);
        MoveTo({500, 380});
        // Proves that a preview was on the picture before the box was spoilt. Without it the final
        // comparison could succeed because nothing had been drawn at all.
        ASSERT_FALSE(Picture() == start_.Image());
        SetCoils(QStringLiteral("x"));
        // Two more moves and a release follow the bad text, and ExpectRefused still allows one
        // message. The first failure therefore has to end the drag for the events after it.
        MoveTo({520, 390});
        MoveTo({540, 400});
        Release({540, 400});
    });
    // And the next spring draws again and is recorded.
    SetCoils(QStringLiteral("10"));
    // No restart here on purpose: the tool has to work again straight after a refusal, with no
    // state left from the drag that was cut off.
    const int count = MainToolbar->HistoryCount;
    WanderTo(kPress, {520, 380});
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_FALSE(Picture() == start_.Image());
}

// A dashed sine or parabola shows its dashes along the whole curve (one pattern from end
// to end, as one polyline), not the first dash of each of its short segments: about a
// quarter of the solid curve's pixels are left out, at width 1 and in each of the four
// one-pixel passes at width 4.
TEST_F(CurvesTest, DashedSineAndParabolaShowGapsAlongTheCurve) {
    const auto sine = [this] {
        // The centre line would add pixels that the solid picture drawn by the passes lacks, and
        // the check for pixels off the curve would then fail.
        CurrentSurface->State<SineState>().CheckBox1231->setChecked(false);  // no centre line
        WanderTo({100, 200}, {700, 400});
    };
    // The first drag lays the chord from (100, 500) to (700, 500) and the second puts the vertex
    // at (400, 200). The control point is then (400, -100), above the picture, while the curve
    // itself stays inside it.
    const auto parabola = [this] {
        WanderTo({100, 500}, {700, 500});
        WanderTo({300, 400}, {400, 200});
    };
    // The same curve solid: drawn by the tool, or for the passes by the test itself.
    const auto byTheTool = [this](int code, const std::function<void()>& draw) {
        Restart();
        Choose(code);
        Setup(1, psSolid, pmCopy);
        draw();
        return Picture();
    };
    // A solid pen of width 4 draws one thick curve, whereas a dashed one draws four thin curves
    // side by side. The solid counterpart is therefore built from passes 0 to 3 at width 1. The
    // point last starts on the centre line, (200 + 400) / 2 = 300, and is handed from one pass to
    // the next.
    const auto fourSolidPasses = [this] {
        return Drawn(pmCopy, 1, psSolid, [&](TCanvas& c) {
            TPoint last = Point(100, 300);
            for (int j = 0; j < 4; ++j) DrawSinePass(c, Point(100, 200), Point(700, 400), SineShape{}, j, last);
        });
    };
    struct Case {
        const char* name;
        int code;
        int width;
        std::function<void()> draw;
        std::function<QImage()> solid;
    };
    const Case cases[] = {
        {"sine", 123, 1, sine, [&] { return byTheTool(123, sine); }},
        {"sine, four passes", 123, 4, sine, fourSolidPasses},
        {"parabola", 122, 1, parabola, [&] { return byTheTool(122, parabola); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken first because making it can restart the surface and change tool and pen. The
        // restart, choice and set-up below then put the dashed case in place.
        const QImage solid = c.solid();
        Restart();
        Choose(c.code);
        Setup(c.width, psDash, pmCopy);
        c.draw();
        const QImage dashed = Picture();
        int solidPixels = 0, dashedPixels = 0;
        for (int y = 0; y < dashed.height(); ++y)
            for (int x = 0; x < dashed.width(); ++x) {
                // A pixel counts as drawn when it differs from the starting picture, so the
                // measure does not depend on the pen's colour.
                const QRgb was = start_.Image().pixel(x, y);
                solidPixels += solid.pixel(x, y) != was;
                if (dashed.pixel(x, y) == was) continue;
                ++dashedPixels;
                // A dashed curve may leave pixels out but must not add others, so a drawn pixel
                // has to be part of the solid curve too.
                ASSERT_NE(solid.pixel(x, y), was) << "drawn off the curve at " << x << "," << y;
            }
        // Keeps the share meaningful and the division below away from zero. The curves are 600
        // pixels wide, so a proper drawing passes easily.
        ASSERT_GT(solidPixels, 500);
        const double share = double(dashedPixels) / solidPixels;
        // The band lies around three quarters. If the pattern began afresh on each short segment,
        // nearly all the pixels would be drawn and the share would rise towards 1, past the upper
        // bound.
        EXPECT_GT(share, 0.65) << dashedPixels << " of " << solidPixels;
        EXPECT_LT(share, 0.85) << dashedPixels << " of " << solidPixels << ": the gaps are missing";
    }
}

// ---- Parabola (122) ----// ---- Parabola (122) ----

class ParabolaTest : public CurvesTest {
protected:
    void SetUp() override {
        CurvesTest::SetUp();
        Choose(122);
    }
    ParabolaState& Parabola() { return CurrentSurface->State<ParabolaState>(); }
    static TPoint P(QPoint q) { return Point(q.x(), q.y()); }
};

// The bend puts the middle of the curve under the pointer: B(0.5) = (M + C) / 2 = P.
TEST_F(ParabolaTest, VertexRulePutsTheCurveThroughThePointer) {
    // With M the middle of the chord, C = 2P - M. In the first row M is (300, 400) and P is (300,
    // 250), so C is (600 - 300, 500 - 400) = (300, 100). In the last row the ends coincide, M is
    // (300, 300), and C is (420, 460).
    const struct {
        TPoint s, e, pointer, control;
    } cases[] = {
        {{100, 400}, {500, 400}, {300, 250}, {300, 100}},
        {{100, 300}, {400, 500}, {200, 200}, {150, 0}},
        {{300, 300}, {300, 300}, {360, 380}, {420, 460}},  // a chord of length 0: a loop
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.pointer.X << "," << k.pointer.Y);
        EXPECT_EQ(ParabolaVertexControl(k.s, k.e, k.pointer), k.control);
        EXPECT_EQ(ParabolaPoint(k.s, k.control, k.e, 0.5), k.pointer);

        Restart();
        const int count = MainToolbar->HistoryCount;
        WanderTo({k.s.X, k.s.Y}, {k.e.X, k.e.Y});
        EXPECT_TRUE(Parabola().ParabolaBending);
        // The chord is on the picture by now but not in the history, since half a parabola must
        // not become an undo step.
        EXPECT_EQ(MainToolbar->HistoryCount, count);
        // The bending drag starts a few pixels from the chord's start rather than on the curve.
        // Where it is pressed has no effect, and the release point alone sets the vertex.
        WanderTo({k.s.X + 7, k.s.Y + 9}, {k.pointer.X, k.pointer.Y});
        EXPECT_FALSE(Parabola().ParabolaBending);
        EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
        const QImage expected =
            Drawn(pmCopy, 4, psSolid, [&](TCanvas& c) { DrawParabola(c, k.s, k.control, k.e); });
        EXPECT_TRUE(Picture() == expected);
        // A direct look at the pixel under the pointer. The picture comparison above uses the
        // program's own drawing function for both sides, so it could not notice an error they
        // share.
        EXPECT_EQ(Picture().pixel(k.pointer.X, k.pointer.Y), qRgb(255, 0, 0));
        // The picture stored at index HistoryCount is the newest step, and it has to hold the
        // finished curve, not a state from before the last drawing.
        EXPECT_EQ(MainToolbar->History.Picture(MainToolbar->HistoryCount), Picture());
    }
}

TEST_F(ParabolaTest, NoPreviewResidueInAnyPenMode) {
    const TPoint s = Point(150, 420), e = Point(600, 380), pointer = Point(330, 200);
    ForEveryPen([&](TPenMode mode, int width, TPenStyle style) {
        WanderTo({s.X, s.Y}, {e.X, e.Y});
        Press({400, 400});
        // The last move stops one pixel short of the release point (330, 200). The release must
        // therefore remove the preview for (330, 201) and draw the curve for its own point. The
        // chord's middle is (375, 400), which gives a control point of (285, 0).
        for (QPoint q : {QPoint(380, 100), QPoint(200, 500), QPoint(330, 201)}) MoveTo(q);
        Release({pointer.X, pointer.Y});
        const TPoint c = ParabolaVertexControl(s, e, pointer);
        EXPECT_TRUE(Picture() == Drawn(mode, width, style, [&](TCanvas& cv) { DrawParabola(cv, s, c, e); }));
    });
}

TEST_F(ParabolaTest, ReadoutsNameTheChordAndTheVertex) {
    QLabel* label = CurrentSurface->Label3;
    Press({300, 400});
    MoveTo({300, 300});  // 100 pixels: too short to say
    EXPECT_FALSE(label->isVisible());
    MoveTo({300, 250});
    EXPECT_TRUE(label->isVisible());
    // The chord runs straight up, and as y grows downwards on the screen that direction reads 270
    // degrees, not 90. The label sits at the chord's middle, (400 + 250) / 2 = 325.
    EXPECT_EQ(label->text(), QStringLiteral("倾角：270° \n长度：150"));
    EXPECT_EQ(label->pos(), QPoint(300, 325));
    Release({300, 250});
    // The cursor is still an arrow right after the chord is released. It turns into a cross with
    // the next move, made here without a button held.
    EXPECT_EQ(CurrentSurface->Image1->cursor().shape(), Qt::ArrowCursor);
    MoveTo({500, 300});
    EXPECT_EQ(CurrentSurface->Image1->cursor().shape(), Qt::CrossCursor);
    Press({500, 300});
    MoveTo({400, 325});
    // The angle now belongs to the line from the chord's middle (300, 325) to the vertex (400,
    // 325). That line is level, hence 0 although the chord itself stands upright.
    EXPECT_EQ(label->text(), QStringLiteral("顶点：(400,325)\n倾角：0°"));
    Release({400, 325});
    EXPECT_FALSE(label->isVisible());
}

// Undo, redo and a change of tool in the middle of a parabola take its chord or its
// preview away and start the next parabola with a chord again.
TEST_F(ParabolaTest, AbandonedHalfwayLeavesNoMark) {
    SurfaceFixture::Stroke(1);  // something recorded to undo
    Choose(122);
    // Saved after the recorded stroke, this is the picture that must come back each time a
    // parabola is given up.
    const QImage withStroke = Picture();
    const int count = MainToolbar->HistoryCount;
    WanderTo({100, 400}, {500, 400});
    ASSERT_FALSE(Picture() == withStroke);
    // SpeedButton23Click undoes and SpeedButton79Click redoes. The undo drops the pending chord
    // and also takes back the stroke, so the count falls by one. The redo must bring back the
    // stroke without the chord.
    MainToolbar->SpeedButton23Click();
    EXPECT_FALSE(Parabola().ParabolaBending);
    EXPECT_EQ(MainToolbar->HistoryCount, count - 1);
    MainToolbar->SpeedButton79Click();
    EXPECT_TRUE(Picture() == withStroke);

    // Bending, button held: the curve preview goes with a change of tool.
    WanderTo({100, 400}, {500, 400});
    Press({300, 300});
    MoveTo({320, 250});
    // The tool changes while the button is still down, so the release below reaches a tool that
    // saw no press. It must leave the picture alone.
    Choose(2);
    EXPECT_TRUE(Picture() == withStroke);
    EXPECT_FALSE(Parabola().ParabolaBending);
    Release({320, 250});
    EXPECT_TRUE(Picture() == withStroke);

    Choose(122);
    WanderTo({100, 400}, {500, 400});
    WanderTo({300, 300}, {300, 250});
    // Built by hand because Drawn starts from the picture without the stroke. The control point is
    // 2 * (300, 250) - (300, 400) = (300, 100).
    const QImage expected = [&] {
        TBitmap b;
        b.Assign(withStroke);
        b.Canvas().Pen.Color = clRed;
        b.Canvas().Pen.Width = 4;
        DrawParabola(b.Canvas(), Point(100, 400), Point(300, 100), Point(500, 400));
        return b.Image();
    }();
    EXPECT_TRUE(Picture() == expected);
}

// ---- Sine (123) ----

class SineTest : public CurvesTest {
protected:
    void SetUp() override {
        CurvesTest::SetUp();
        Choose(123);
        // The centre line is off for these tests unless one switches it on, so the expected
        // pictures can consist of the curve alone.
        Sine().CheckBox1231->setChecked(false);
    }
    SineState& Sine() { return CurrentSurface->State<SineState>(); }

    // The joined points of one pass, straight from the sampling rule.
    static std::vector<QPoint> Samples(QPoint s, QPoint e, const SineShape& k, int shift, QPoint& last) {
        // Both values are halved as integers. An upward drag makes A negative, which mirrors the
        // curve without a separate case.
        const int yc = (s.y() + e.y()) / 2, A = (e.y() - s.y()) / 2;
        // A pass opens at its shifted start on the centre line, whether or not the first sample is
        // joined. For a level drag A is 0, no sample leaves the height of last, and this lone
        // point draws nothing.
        std::vector<QPoint> joined{{s.x() + shift, yc}};
        for (int i = 0; i <= 720; ++i) {
            // Evaluated in the order written, N·s·π/360: halves round to even, so the
            // last bit of the angle can decide a pixel.
            const QPoint q(s.x() + shift + Round((e.x() - s.x()) * i / 720.0),
                           yc + Round(A * std::sin(k.N * i * M_PI / 360)) +
                               k.H * (Round(A * k.k1 * std::sin((k.N * k.m1 * i + k.p1) * M_PI / 180)) +
                                      Round(A * k.k2 * std::sin((k.N * k.m2 * i + k.p2) * M_PI / 180))));
            // A sample is joined when both coordinates differ from the last joined point, so the
            // flat stretch at a crest is bridged by one segment. The point last moves on with
            // joined samples alone and is returned to the caller, which passes it to the next
            // pass. Resetting it between passes could change which samples are joined.
            if (q.x() == last.x() || q.y() == last.y()) continue;
            joined.push_back(q);
            last = q;
        }
        return joined;
    }
    static SineShape Shape(int n, bool overtones) {
        SineShape k;
        k.N = n;
        // With H at 0 the overtone terms vanish from the sum, and the remaining fields keep the
        // defaults of SineShape.
        k.H = overtones;
        return k;
    }
};

TEST_F(SineTest, SamplesJoinOnlyWhereBothCoordinatesMove) {
    const struct {
        const char* what;
        int periods;
        bool overtones;
        QPoint from, to;
    } cases[] = {
        {"720 x 200, three periods", 3, false, {100, 200}, {820, 400}},
        {"dragged upwards: mirrored", 3, false, {100, 400}, {820, 200}},
        {"default overtones", 3, true, {100, 200}, {820, 400}},
        {"one period, overtones, leftwards", 1, true, {800, 150}, {200, 450}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Restart();
        Sine().ComboBox123->setEditText(QString::number(k.periods));
        Sine().CheckBox123->setChecked(k.overtones);
        if (k.overtones) {  // the defaults, not the random values ticking the box brings
            for (auto [box, text] : {std::pair{Sine().ComboBox1231a, "2"},
                                     {Sine().ComboBox1231b, "0.2"},
                                     {Sine().ComboBox1231c, "30"},
                                     {Sine().ComboBox1232a, "7"},
                                     {Sine().ComboBox1232b, "0.1"},
                                     {Sine().ComboBox1232c, "60"}})
                box->setEditText(QString::fromLatin1(text));
        }
        WanderTo(k.from, k.to);
        // Starts where the curve starts, at the left or right end of the drag and halfway down the
        // box. Samples overwrites it.
        QPoint last(k.from.x(), (k.from.y() + k.to.y()) / 2);
        const auto joined = Samples(k.from, k.to, Shape(k.periods, k.overtones), 0, last);
        EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [&](TCanvas& c) { Lines(c, joined); }));
    }
    // The worked example's numbers: amplitude 100 about y = 300, the first bulge down.
    Restart();
    // A pen of width 1 is needed for the row checks below, since a wider one would spill into rows
    // 199 and 401.
    Setup(1, psSolid, pmCopy);
    Sine().CheckBox123->setChecked(false);
    Sine().ComboBox123->setEditText(QStringLiteral("3"));
    WanderTo({100, 200}, {820, 400});
    const QImage& before = start_.Image();
    const auto changedInRow = [&](int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x)
            if (Picture().pixel(x, y) != before.pixel(x, y)) return true;
        return false;
    };
    // Three periods in 720 pixels are 240 each. The first extreme comes a quarter period in, at
    // 100 + 60 = 160, and the opposite one at 100 + 180 = 280. The margin of 3 is needed because
    // 100 * sin reaches 99.5 a little under 4 pixels before the crest, and the first sample that
    // rounds to 400 is joined there, at x = 157.
    for (int crest : {160, 400, 640}) EXPECT_TRUE(changedInRow(400, crest - 3, crest + 3)) << crest;
    for (int trough : {280, 520, 760}) EXPECT_TRUE(changedInRow(200, trough - 3, trough + 3)) << trough;
    // The curve goes down first, so the top row must be untouched until shortly before x = 280. A
    // mirrored curve would reach it near x = 160.
    EXPECT_FALSE(changedInRow(200, 100, 250));
    EXPECT_FALSE(changedInRow(401, 100, 830));
    EXPECT_FALSE(changedInRow(199, 100, 830));
}

TEST_F(SineTest, WideStyledSineIsOnePixelPassesWithItsCentreLine) {
    Setup(3, psDash, pmCopy);
    Sine().CheckBox1231->setChecked(true);
    WanderTo({100, 200}, {500, 300});
    QPoint last(100, 250);
    std::vector<std::vector<QPoint>> passes;
    // Pass j is shifted j pixels to the right, and the three share one running last point, as the
    // tool's passes do.
    for (int j = 0; j < 3; ++j) passes.push_back(Samples({100, 200}, {500, 300}, Shape(3, false), j, last));
    EXPECT_TRUE(Picture() == Drawn(pmCopy, 1, psDash, [&](TCanvas& c) {
                    const TCanvasDashOnward dashed(c);
                    for (const auto& pass : passes) Lines(c, pass);
                    // The centre line starts at the last pass's shift, 100 + 2 = 102, and ends at
                    // the last joined point rather than at the release point. Its height is (200 +
                    // 300) / 2 = 250.
                    Lines(c, {{102, 250}, {last.x(), 250}});
                }));
    // A purely level drag draws nothing.
    Restart();
    Setup(1, psSolid, pmCopy);
    WanderTo({100, 300}, {600, 300});
    EXPECT_TRUE(Picture() == start_.Image());
}

TEST_F(SineTest, NoPreviewResidueInAnyPenMode) {
    for (bool overtones : {false, true}) {
        Sine().CheckBox123->setChecked(overtones);
        Sine().CheckBox1231->setChecked(overtones);
        // Ticking the overtones can fill the boxes with random values, so the expected shape is
        // read back from them. With the overtones off H is 0 and these values have no effect on
        // the curve.
        const SineShape shape = [&] {
            SineShape k = Shape(3, overtones);
            k.m1 = Sine().ComboBox1231a->currentText().toInt();
            k.k1 = Sine().ComboBox1231b->currentText().toDouble();
            k.p1 = Sine().ComboBox1231c->currentText().toInt();
            k.m2 = Sine().ComboBox1232a->currentText().toInt();
            k.k2 = Sine().ComboBox1232b->currentText().toDouble();
            k.p2 = Sine().ComboBox1232c->currentText().toInt();
            return k;
        }();
        ForEveryPen([&](TPenMode mode, int width, TPenStyle style) {
            WanderTo(kPress, {800, 450});
            const QPoint to(800, 450);
            QPoint last(kPress.x(), (kPress.y() + to.y()) / 2);
            int x0 = kPress.x();
            std::vector<std::vector<QPoint>> passes;
            // A styled pen wider than one pixel is replaced by as many one-pixel passes as it is
            // wide. A solid pen, or one of width 1, draws a single pass at its own width.
            const bool split = width != 1 && style != psSolid;
            for (int j = 0; j < (split ? width : 1); ++j) {
                x0 = kPress.x() + j;
                passes.push_back(Samples(kPress, to, shape, j, last));
            }
            EXPECT_TRUE(Picture() == Drawn(mode, split ? 1 : width, style, [&](TCanvas& c) {
                            {
                                // The inner block ends the dash setting before the centre line is
                                // drawn, so that it covers the passes and not the line after them.
                                const TCanvasDashOnward dashed(c);
                                for (const auto& pass : passes) Lines(c, pass);
                            }
                            // The centre line box was ticked together with the overtones, so one
                            // flag decides both.
                            if (!overtones) return;
                            // The centre line has its own pen, one pixel wide and dashed, whatever
                            // pen the curve uses. The mode stays that of the curve.
                            c.Pen.Width = 1;
                            c.Pen.Style = psDash;
                            // The height 375 is (300 + 450) / 2, so it holds for a press point at
                            // y = 300 and has to follow if kPress moves. The line starts at x0,
                            // the shifted start of the last pass.
                            Lines(c, {{x0, 375}, {last.x(), 375}});
                        }));
        });
    }
}

TEST_F(SineTest, OvertoneBoxesTakeRandomValuesInTheirRanges) {
    SineState& st = Sine();
    const int bottom = CurrentSurface->Panel123->geometry().bottom();
    QSet<QString> seen;
    for (int round = 0; round < 40; ++round) {
        // Even rounds tick the box and odd rounds press the button. Both fill the boxes, but with
        // different upper limits for the multiples, as the checks below show: 19 for ticking, 11
        // and 9 for the button.
        const bool button = round % 2;
        if (button) {
            st.SpeedButton16->click();
        } else {
            if (st.CheckBox123->isChecked()) {
                st.CheckBox123->click();  // unticking only hides
                EXPECT_FALSE(st.Panel1231->isVisibleTo(CurrentSurface->Panel123));
                EXPECT_FALSE(st.SpeedButton16->isVisibleTo(CurrentSurface->Panel123));
            }
            st.CheckBox123->click();
        }
        ASSERT_TRUE(st.CheckBox123->isChecked());
        EXPECT_TRUE(st.Panel1231->isVisibleTo(CurrentSurface->Panel123));
        EXPECT_TRUE(st.SpeedButton16->isVisibleTo(CurrentSurface->Panel123));
        const int m1 = st.ComboBox1231a->currentText().toInt(), m2 = st.ComboBox1232a->currentText().toInt();
        EXPECT_GE(m1, 2);
        EXPECT_LE(m1, button ? 11 : 19);
        EXPECT_GE(m2, 2);
        EXPECT_LE(m2, button ? 9 : 19);
        for (QComboBox* k : {st.ComboBox1231b, st.ComboBox1232b}) {
            const QString text = k->currentText();
            // Rounded because a decimal text has no exact binary value: 0.29 * 100 comes out just
            // below 29 and would be cut to 28.
            const int hundredths = Round(text.toDouble() * 100);
            EXPECT_GE(hundredths, 1);
            EXPECT_LE(hundredths, 30);
            // Demands the form 0.1 and not 0.10, by turning the rounded value back into text.
            EXPECT_EQ(text, QString::number(hundredths / 100.0)) << "shortest decimal text";
        }
        for (QComboBox* p : {st.ComboBox1231c, st.ComboBox1232c}) {
            bool ok = false;
            const int v = p->currentText().toInt(&ok);
            EXPECT_TRUE(ok && v >= 0 && v <= 179) << p->currentText().toStdString();
        }
        seen << st.ComboBox1231c->currentText();
        // Showing and hiding the overtone boxes changes the panel's height, and its lower edge
        // must stay where it was before the first round.
        EXPECT_EQ(CurrentSurface->Panel123->geometry().bottom(), bottom);
    }
    // Guards against values that lie in range but do not vary. Forty draws from 180 possible
    // phases give more than five different ones as good as surely.
    EXPECT_GT(seen.size(), 5);
}

TEST_F(SineTest, ArrowsStepThePeriodsBetweenOneAndAHundred) {
    SineState& st = Sine();
    st.UpDown1Up->click();
    EXPECT_EQ(st.ComboBox123->currentText(), QStringLiteral("4"));
    st.ComboBox123->setEditText(QStringLiteral("99"));
    st.UpDown1Up->click();
    // The second click finds the box at 100 already and must leave it there.
    st.UpDown1Up->click();
    EXPECT_EQ(st.ComboBox123->currentText(), QStringLiteral("100"));
    st.ComboBox123->setEditText(QStringLiteral("junk"));
    st.UpDown1Down->click();
    // After unreadable text the arrows go on from the last good value, 100, so one step down gives
    // 99 rather than something counted from 0.
    EXPECT_EQ(st.ComboBox123->currentText(), QStringLiteral("99"));
    st.ComboBox123->setEditText(QStringLiteral("1"));
    st.UpDown1Down->click();
    EXPECT_EQ(st.ComboBox123->currentText(), QStringLiteral("1"));
}

// A period of 0 or a million, a strength above 1, text where a number belongs: one
// message, no preview, no history step; no hang.
TEST_F(SineTest, ImpossibleNumbersAreRefusedWithAMessage) {
    SineState& st = Sine();
    const struct {
        QComboBox* box;
        const char* text;
    } cases[] = {
        {st.ComboBox123, "abc"},   {st.ComboBox123, "0"},       {st.ComboBox123, "-2"},
        {st.ComboBox123, "101"},   {st.ComboBox123, "1000000"}, {st.ComboBox1231a, "0"},
        {st.ComboBox1231a, "x"},   {st.ComboBox1231b, "1.5"},   {st.ComboBox1231b, "nan"},
        {st.ComboBox1232b, "inf"}, {st.ComboBox1232b, "0.2.1"}, {st.ComboBox1232c, "99999"},
    };
    // The overtone boxes are read only while the overtones are on, so without this tick their bad
    // texts would go unnoticed.
    st.CheckBox123->setChecked(true);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // The good text goes back after each case. Otherwise the bad text of an earlier box would
        // cause the refusals that follow, and the later boxes would not be tested.
        const QString good = k.box->currentText();
        k.box->setEditText(QString::fromLatin1(k.text));
        ExpectRefused([&] { WanderTo(kPress, {700, 450}); });
        k.box->setEditText(good);
    }
    // Changed in the middle of a drag: the preview goes with the message.
    ExpectRefused([&] {
        Press(kPress);
        MoveTo({600, 400});
        ASSERT_FALSE(Picture() == start_.Image());
        st.ComboBox123->setEditText(QStringLiteral("0"));
        MoveTo({650, 420});
        Release({650, 420});
    });
    st.ComboBox123->setEditText(QStringLiteral("3"));
    // Overtone boxes out of sight do not stop a plain sine.
    st.ComboBox1231a->setEditText(QStringLiteral("junk"));
    st.CheckBox123->setChecked(false);
    dialogs.ClearRecords();
    WanderTo(kPress, {700, 450});
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_FALSE(Picture() == start_.Image());
}

TEST_F(SineTest, ReadoutShowsTheBoxOnceItIsBigEnough) {
    QLabel* label = CurrentSurface->Label3;
    Press(kPress);
    MoveTo(kPress + QPoint(200, 40));
    EXPECT_FALSE(label->isVisible());
    // The height goes from 40 to 41 and the drag now runs upwards. The readout gives the size
    // without a sign, so it says 41 and not -41.
    MoveTo(kPress + QPoint(200, -41));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("宽：200  高：41"));
    Release(kPress + QPoint(200, -41));
    EXPECT_FALSE(label->isVisible());
}

// ---- Polygon (126) ----

class PolygonTest : public CurvesTest {
protected:
    void SetUp() override {
        CurvesTest::SetUp();
        Choose(126);
    }
    PolygonState& Polygon() { return CurrentSurface->State<PolygonState>(); }
    // Clicks with a hover on the way, as a teacher's pointer gets there.
    void Clicks(std::initializer_list<QPoint> points) {
        for (QPoint p : points) {
            // The move carries no button and ends beside the target, so the click itself has to
            // supply the vertex.
            MoveTo(p + QPoint(13, -11));
            Click(p);
        }
    }
    static void Dot(TCanvas& c, QPoint p) { c.Ellipse(p.x() - 1, p.y() - 1, p.x() + 1, p.y() + 1); }
};

TEST_F(PolygonTest, ClosedAndOpenPolygonsAreOneUndoStepEach) {
    const QPoint a(200, 200), b(400, 220), c(300, 400);
    // Both last clicks are up to 9 pixels off their vertex in x and y. The closing edge still has
    // to end exactly at a, and the open polygon must gain no short edge to the place clicked.
    const struct {
        const char* what;
        QPoint last;
        std::vector<QPoint> edges;
    } cases[] = {
        {"near the start closes it", a + QPoint(9, -9), {a, b, c, a}},
        {"near the last vertex ends it open", c + QPoint(-8, 9), {a, b, c}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Restart();
        MainToolbar->RebaseHistory();
        const int count = MainToolbar->HistoryCount;
        Clicks({a});
        EXPECT_TRUE(Polygon().PolygonActive);
        EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("开始绘制多边形，请点击多边形的端点。"));
        EXPECT_TRUE(CurrentSurface->Label3->isVisible());
        Clicks({b, c});
        EXPECT_EQ(MainToolbar->HistoryCount, count);
        EXPECT_TRUE(CurrentSurface->Label3->isVisible());
        EXPECT_EQ(
            CurrentSurface->Label3->text(),
            QStringLiteral("继续绘制多边形请点击多边形的端点，\n要结束绘制多边形，请点击多边形的起点!"));
        MoveTo(k.last);
        EXPECT_EQ(CurrentSurface->Image1->cursor().shape(), Qt::PointingHandCursor);
        Click(k.last);
        EXPECT_FALSE(Polygon().PolygonActive);
        EXPECT_FALSE(CurrentSurface->Label3->isVisible());
        EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
        EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [&](TCanvas& cv) {
                        Dot(cv, a);
                        Lines(cv, k.edges);
                    }));
        MainToolbar->SpeedButton23Click();
        EXPECT_TRUE(Picture() == start_.Image());
        // The next polygon's second click, near where the last one ended, adds an edge.
        Clicks({{600, 500}, k.last, {600, 500}});
        EXPECT_FALSE(Polygon().PolygonActive);
        EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [&](TCanvas& cv) {
                        Dot(cv, {600, 500});
                        Lines(cv, {{600, 500}, k.last, {600, 500}});
                    }));
    }
}

TEST_F(PolygonTest, EdgesInEveryPenModeAndStyle) {
    const QPoint a(200, 200), b(500, 260), c(350, 450);
    ForEveryPen([&](TPenMode mode, int width, TPenStyle style) {
        Clicks({a, b, c, a});
        EXPECT_TRUE(Picture() == Drawn(mode, width, style, [&](TCanvas& cv) {
                        Dot(cv, a);
                        // Wide dashed edges are drawn one by one with DrawDashedLine, while the
                        // other pens are expected to give the same pixels as one joined run of
                        // lines.
                        if (style == psDash && width != 1) {
                            DrawDashedLine(cv, a.x(), a.y(), b.x(), b.y());
                            DrawDashedLine(cv, b.x(), b.y(), c.x(), c.y());
                            DrawDashedLine(cv, c.x(), c.y(), a.x(), a.y());
                        } else {
                            Lines(cv, {a, b, c, a});
                        }
                    }));
    });
    // Dotted edges are one pixel wide.
    Restart();
    Setup(4, psDot, pmCopy);
    // The second click on b falls on the last vertex, so it ends the polygon open with a single
    // edge.
    Clicks({a, b, b});
    EXPECT_TRUE(Picture() == Drawn(pmCopy, 1, psDot, [&](TCanvas& cv) {
                    Dot(cv, a);
                    Lines(cv, {a, b});
                }));
}

TEST_F(PolygonTest, GivenUpHalfWay) {
    // After its first click only: no dot stays.
    Clicks({{300, 300}});
    ASSERT_FALSE(Picture() == start_.Image());
    Choose(126);  // choosing the button again gives it up
    EXPECT_FALSE(Polygon().PolygonActive);
    EXPECT_TRUE(Picture() == start_.Image());
    EXPECT_FALSE(CurrentSurface->Label3->isVisible());

    // With edges: they stay and go into the history with the next recorded step.
    const int count = MainToolbar->HistoryCount;
    Clicks({{300, 300}, {500, 300}});
    Choose(2);
    EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [&](TCanvas& cv) {
                    Dot(cv, {300, 300});
                    Lines(cv, {{300, 300}, {500, 300}});
                }));
    // A drag with the other tool records one step. The count rises by one in total, and that
    // step's picture already contains the edge, as the pixel at (400, 300) halfway along it shows.
    WanderTo({100, 600}, {200, 650});
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_EQ(MainToolbar->History.Picture(count + 1).pixel(400, 300), qRgb(255, 0, 0));
}

// Widths below 1 draw with a one-pixel pen, and the start dot still goes when the
// polygon is given up after its first click.
TEST_F(PolygonTest, WidthsBelowOneKeepTheStartDotUndoable) {
    // Unlike text that is no number, these widths are accepted without a message, and the figure
    // is then expected in width 1.
    for (const char* text : {"0", "-9", "-999999999"}) {
        SCOPED_TRACE(text);
        Restart();
        MainToolbar->ComboBox1->setEditText(QString::fromLatin1(text));
        dialogs.ClearRecords();
        Clicks({{300, 300}});
        ASSERT_TRUE(Polygon().PolygonActive);
        ASSERT_FALSE(Picture() == start_.Image());
        // Choosing the tool again gives the polygon up, so the dot must go completely. The three
        // clicks after it then draw on a bare picture.
        Choose(126);
        EXPECT_TRUE(Picture() == start_.Image());
        Clicks({{300, 300}, {500, 300}, {300, 300}});
        EXPECT_TRUE(dialogs.Messages().isEmpty());
        EXPECT_TRUE(Picture() == Drawn(pmCopy, 1, psSolid, [&](TCanvas& cv) {
                        Dot(cv, {300, 300});
                        Lines(cv, {{300, 300}, {500, 300}, {300, 300}});
                    }));
    }
}

TEST_F(PolygonTest, BadWidthStopsTheClick) {
    MainToolbar->ComboBox1->setEditText(QStringLiteral("thick"));
    ExpectRefused([&] { Clicks({{300, 300}}); });
    EXPECT_FALSE(Polygon().PolygonActive);
    Setup(4, psSolid, pmCopy);
    Clicks({{300, 300}, {500, 300}});
    MainToolbar->ComboBox1->setEditText(QStringLiteral("501"));
    ExpectRefused([&] {
        // Runs after the restart in ExpectRefused and takes start_ again from the present picture,
        // so the final comparison covers the refused click alone.
        CurrentSurface->Picture().Assign(Picture());
        start_.Assign(CurrentSurface->Picture());
        Clicks({{500, 500}});
    });
    EXPECT_TRUE(Polygon().PolygonActive);  // the teacher may mend the box and go on
}

// ---- Smooth curve (1220) ----

class CurveTest : public CurvesTest {
protected:
    void SetUp() override {
        CurvesTest::SetUp();
        Choose(1220);
    }
    CurveState& Curve() { return CurrentSurface->State<CurveState>(); }
    static void Bezier(TCanvas& c, std::vector<TPoint> p) { c.PolyBezier(p); }
};

TEST_F(CurveTest, ThreeDragsMakeOneUndoStep) {
    const int count = MainToolbar->HistoryCount;
    // Undo is switched off by hand so that the check after the second drag can tell whether an
    // unfinished curve switches it on.
    MainToolbar->SetUndoEnabled(false);
    WanderTo({100, 300}, {500, 300});
    EXPECT_EQ(Curve().CurveStage, 1);
    // The guide is drawn in pmNotXor whatever the pen's mode. Drawing the same line a second time
    // in that mode restores the pixels beneath, which is how a guide can vanish without a saved
    // copy.
    EXPECT_TRUE(Picture() == Drawn(pmNotXor, 4, psSolid, [](TCanvas& c) {
                    c.MoveTo(100, 300);
                    c.LineTo(500, 300);
                }));
    MoveTo({250, 250});
    EXPECT_EQ(CurrentSurface->Image1->cursor().shape(), Qt::CrossCursor);
    WanderTo({250, 250}, {200, 100});
    EXPECT_EQ(Curve().CurveStage, 2);
    // While the second control point is still open, the guide uses the first one, (200, 100), for
    // both.
    EXPECT_TRUE(Picture() == Drawn(pmNotXor, 4, psSolid, [](TCanvas& c) {
                    Bezier(c, {{100, 300}, {200, 100}, {200, 100}, {500, 300}});
                }));
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    EXPECT_FALSE(MainToolbar->UndoEnabled());
    WanderTo({300, 300}, {450, 500});
    EXPECT_EQ(Curve().CurveStage, 0);
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    // The finished curve replaces the guide and uses the pen's own mode. Its control points are
    // the release points of the second and third drags, and the places where those were pressed
    // play no part.
    EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [](TCanvas& c) {
                    Bezier(c, {{100, 300}, {200, 100}, {450, 500}, {500, 300}});
                }));
    MoveTo({250, 250});
    EXPECT_EQ(CurrentSurface->Image1->cursor().shape(), Qt::ArrowCursor);
    MainToolbar->SpeedButton23Click();
    EXPECT_TRUE(Picture() == start_.Image());
}

TEST_F(CurveTest, NoGuideResidueInAnyPenMode) {
    ForEveryPen([&](TPenMode mode, int width, TPenStyle style) {
        // A press and release on one spot must still count as the first drag, or the two drags
        // below would be taken for the wrong stages.
        Click({300, 300});  // a chord of length 0: the curve is a loop
        WanderTo({320, 280}, {500, 150});
        WanderTo({450, 400}, {150, 200});
        EXPECT_TRUE(Picture() == Drawn(mode, width, style, [](TCanvas& c) {
                        Bezier(c, {{300, 300}, {500, 150}, {150, 200}, {300, 300}});
                    }));
    });
}

// Undo or redo at either stage, or mid-drag, and a change of tool: back to the first
// drag with no guide left.
TEST_F(CurveTest, AbandonedHalfWayLeavesNoGuide) {
    SurfaceFixture::Stroke(1);
    Choose(1220);
    const QImage withStroke = Picture();
    for (int stage : {1, 2}) {
        for (bool midDrag : {false, true}) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << " mid-drag " << midDrag);
            WanderTo({100, 300}, {500, 300});
            if (stage == 2) WanderTo({200, 200}, {250, 100});
            if (midDrag) {
                // This press starts the drag that would complete the current stage, so the undo
                // comes while a guide follows the pointer.
                Press({400, 400});
                MoveTo({420, 450});
            }
            MainToolbar->SpeedButton23Click();
            EXPECT_EQ(Curve().CurveStage, 0);
            // The release arrives after the undo has dropped the curve. It must neither draw nor
            // record anything, or the redo below could not bring back the stroke's picture.
            if (midDrag) Release({420, 450});
            MainToolbar->SpeedButton79Click();
            EXPECT_TRUE(Picture() == withStroke);
        }
    }
    WanderTo({100, 300}, {500, 300});
    WanderTo({200, 200}, {250, 100});
    // A change of tool at stage 2 must take away the curved guide and leave the recorded stroke as
    // it was.
    Choose(1);
    EXPECT_TRUE(Picture() == withStroke);
    EXPECT_EQ(Curve().CurveStage, 0);
}

}  // namespace
