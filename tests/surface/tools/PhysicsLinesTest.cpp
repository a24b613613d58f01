// Physics line tools driven through the pointer frame: arrow lines, mirror and wave,
// perpendicular and length measurement, and the protractor's three stages. Each
// checks the figures the worked examples give in numbers, that a wandering drag
// leaves exactly the final figure in every pen mode, and that a width box holding a
// non-number or an impossible width stops the drag with one message and no trace.

#include <QCheckBox>
#include <QLabel>
#include <cmath>
#include <numbers>

#include "ShapeFixture.h"
#include "tools/basic/StrokeHelpers.h"
#include "tools/physics/ArrowLines.h"
#include "tools/physics/Measurement.h"
#include "tools/physics/MirrorWave.h"
#include "tools/physics/Protractor.h"

namespace {

using namespace shapetest;

constexpr double kPi = std::numbers::pi;

void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

class PhysicsLinesTest : public ShapeFixture {
protected:
    void SetSnap(bool on) {
        if (MainToolbar->AngleSnapChecked() != on) MainToolbar->N10->trigger();
        ASSERT_EQ(MainToolbar->AngleSnapChecked(), on);
    }
    void Click(QPoint p) {
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    }
    void MoveTo(QPoint p) { CurrentSurface->Image1MouseMove(Qt::NoModifier, p.x(), p.y()); }
    QImage Start() const { return start_.Image(); }
};

// ---- Arrow lines ----

// The end of a wandering drag: no preferred direction near it, so snapping keeps it.
constexpr QPoint kArrowEnd(410, 250);

TEST_F(PhysicsLinesTest, MiddleArrowTipRoundsHalfToEven) {
    // (100, 100) to (201, 100): R = 101, the tip at 150.5 rounds to 150; barbs of 14
    // pixels at 18° either side of the shaft, pointing back.
    Setup(1, psSolid, pmCopy);
    MainToolbar->CurrentTool = 121;
    Stroke({QPoint(150, 140), QPoint(201, 100)}, QPoint(100, 100));
    EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 1, psSolid, [](TCanvas& c) {
                    Line(c, 150, 100, 137, 96);
                    Line(c, 150, 100, 137, 104);
                    Line(c, 100, 100, 201, 100);
                }));
}

TEST_F(PhysicsLinesTest, ClickWithoutDragDrawsOnlyTheBarbsOfALevelArrow) {
    // Width 4: barbs of 26 pixels, offsets (-24.7, -8.0) and (-24.7, 8.0) round to 25 and 8.
    const QPoint p(400, 400);
    const struct {
        int code;
        std::vector<QPoint> barbEnds;
    } cases[] = {
        {12, {p + QPoint(-25, -8), p + QPoint(-25, 8)}},
        {120, {p + QPoint(-25, -8), p + QPoint(-25, 8), p + QPoint(25, 8), p + QPoint(25, -8)}},
        {121, {p + QPoint(-25, -8), p + QPoint(-25, 8)}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        Restart();
        MainToolbar->CurrentTool = k.code;
        Stroke({}, p);
        EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 4, psSolid, [&](TCanvas& c) {
                        for (const QPoint& e : k.barbEnds) Line(c, p.x(), p.y(), e.x(), e.y());
                    }));
    }
}

TEST_F(PhysicsLinesTest, ArrowRubberBandLeavesOnlyTheFinalArrow) {
    const auto arrow = [](std::initializer_list<int> tips) {
        return [tips](TCanvas& c) {
            const TPoint a = Point(kPress.x(), kPress.y()), b = Point(kArrowEnd.x(), kArrowEnd.y());
            const double phi = DirectionAngle(a, b) * kPi / 180;
            const int L = 4 * c.Pen.Width + 10;
            for (int tip : tips) {
                const TPoint t = tip == 0 ? a : tip == 2 ? b : Point(355, 275);  // 121: R = 121, tip at 60.5
                const double back = tip == 0 ? phi : phi + kPi;
                for (double side : {kPi / 10, -kPi / 10})
                    Line(c, t.X, t.Y, t.X + Round(L * std::cos(back + side)),
                         t.Y + Round(L * std::sin(back + side)));
            }
            Line(c, a.X, a.Y, b.X, b.Y);
        };
    };
    ExpectFinalFigures({{12, arrow({2})}, {120, arrow({2, 0})}, {121, arrow({1})}}, kArrowEnd);
    ExpectPatternedPensLeaveNoResidue({12, 120, 121});
}

TEST_F(PhysicsLinesTest, ThickDashedShaftIsHairLinesUnderFullWidthHeads) {
    Setup(6, psDash, pmCopy);
    MainToolbar->CurrentTool = 12;
    Stroke(Wander(kArrowEnd));
    EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 6, psDash, [](TCanvas& c) {
                    const double phi =
                        DirectionAngle(kPress.x(), kPress.y(), kArrowEnd.x(), kArrowEnd.y()) * kPi / 180;
                    ArrowHead(c, Point(kArrowEnd.x(), kArrowEnd.y()), phi, 34);
                    DrawHairlineBundle(c, kPress.x(), kPress.y(), kArrowEnd.x(), kArrowEnd.y(), 6);
                }));
}

TEST_F(PhysicsLinesTest, ArrowSnapsAtReleaseAndReadsTheUnsnappedAngle) {
    SetSnap(true);
    MainToolbar->CurrentTool = 12;
    QLabel* label = CurrentSurface->Label3;
    // 44° clockwise on the screen, 100 pixels: drawn at 45° with the rounded length.
    const QPoint end(300 + 72, 300 + 69);
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    EXPECT_EQ(label->text(), QStringLiteral("0°"));
    EXPECT_TRUE(label->isVisible());
    MoveTo(end);
    EXPECT_EQ(label->text(), QStringLiteral("316° 100"));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, end.x(), end.y());
    EXPECT_FALSE(label->isVisible());
    const TPoint snapped = AngleSnap(Point(300, 300), Point(end.x(), end.y()));
    EXPECT_EQ(snapped, Point(371, 371));
    EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 4, psSolid, [&](TCanvas& c) {
                    ArrowHead(c, snapped, kPi / 4, 26);
                    Line(c, 300, 300, snapped.X, snapped.Y);
                }));

    // Straight up reads 90°; with hints off the label stays hidden but still follows.
    CurrentSurface->ShowHints = false;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 500, 500);
    MoveTo(QPoint(500, 400));
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("90° 100"));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 500, 400);
}

// Every tool that reads the width box: a non-number or a width above the box's 500.
TEST_F(PhysicsLinesTest, BadWidthStopsTheDragWithOneMessage) {
    for (const char* bad : {"wide", "501", "100000", "999999999"}) {
        SCOPED_TRACE(bad);
        MainToolbar->RebaseHistory();  // room for every code's record
        ExpectBadWidthStopsTheDrag({12, 120, 121, 114, 20, 21}, QString::fromLatin1(bad));
    }
}

// Widths below 1 are taken as the box takes them, with no message: a one-pixel pen. A
// wandering drag still leaves only the final figure; the mirror is its line without
// hatching, the wave keeps the size of the width-1 wave.
TEST_F(PhysicsLinesTest, WidthsBelowOneDrawWithAOnePixelPen) {
    SetSnap(false);
    const QPoint end(420, 230);
    const TPoint a = Point(kPress.x(), kPress.y()), b = Point(end.x(), end.y());
    for (const char* text : {"0", "-3", "-999999999"}) {
        for (TPenStyle style : {psSolid, psDash}) {
            SCOPED_TRACE(testing::Message() << text << " style " << style);
            for (int code : {12, 120, 121, 114, 20, 21}) {
                SCOPED_TRACE(code);
                Restart();
                Setup(4, style, pmCopy);
                MainToolbar->ComboBox1->setEditText(QString::fromLatin1(text));
                dialogs.ClearRecords();
                MainToolbar->CurrentTool = code;
                Stroke(Wander(end));
                EXPECT_TRUE(dialogs.Messages().isEmpty());
                const QImage wandered = Picture();
                EXPECT_FALSE(wandered == Start());
                Restart();
                Stroke({end});
                EXPECT_TRUE(Picture() == wandered);
            }
            MainToolbar->CurrentTool = 20;
            Restart();
            Stroke({end});
            EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 0, style,
                                              [&](TCanvas& c) { Line(c, a.X, a.Y, b.X, b.Y); }));
            MainToolbar->CurrentTool = 21;
            Restart();
            Stroke({end});
            EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 0, style,
                                              [&](TCanvas& c) { Wave(c, a, DirectionAngle(a, b), 139, 1); }));
        }
    }
}

// ---- Perpendicular ----

class PerpendicularTest : public PhysicsLinesTest {
protected:
    void SetUp() override {
        PhysicsLinesTest::SetUp();
        MainToolbar->SpeedButton57->click();
        ASSERT_EQ(MainToolbar->CurrentTool, 114);
    }
    PerpendicularState& Options() { return CurrentSurface->State<PerpendicularState>(); }
};

// A drag of 100 pixels to the right from (300, 300): perpendiculars 200 pixels up (A)
// and down (B) from (400, 300), dots at their far ends, the symbol on side A with sides
// of 3w + 10, and the foot dot drawn inverted. At width 4 the hair-lines of both
// bundles fall on x = 399 .. 402; B's run from index 0, A's from 1.
void PerpendicularsOf100Right(TCanvas& c, bool a, bool b, bool symbolOnA, bool symbolOnB) {
    const TPenMode mode = c.Pen.Mode;
    const int w = c.Pen.Width, D = 3 * w + 10;
    c.Pen.Mode = pmNotXor;
    Dot(c, 400, 300);
    c.Pen.Mode = mode;
    if (symbolOnA || symbolOnB) {
        const int side = symbolOnA ? -D : D;
        c.MoveTo(400 - D, 300);
        c.LineTo(400 - D, 300 + side);
        c.LineTo(400, 300 + side);
    }
    const auto dashed = [&](int toY) {
        c.Pen.Style = psDash;
        c.Pen.Width = 1;
        if (w == 1) {
            Line(c, 400, 300, 400, toY);
        } else {
            for (int x = 399; x <= 402; ++x) Line(c, x, 300, x, toY);
        }
        c.Pen.Width = w;
    };
    Dot(c, 400, 100);
    if (a) dashed(100);
    Dot(c, 400, 500);
    if (b) dashed(500);
}

TEST_F(PerpendicularTest, HundredPixelsRightInEveryPenMode) {
    ExpectFinalFigures({{114, [](TCanvas& c) { PerpendicularsOf100Right(c, true, true, true, false); }}},
                       QPoint(400, 300));
}

TEST_F(PerpendicularTest, CheckBoxesChooseThePerpendicularsAndTheSymbolSide) {
    PerpendicularState& o = Options();
    EXPECT_TRUE(CurrentSurface->Panel114->isVisible());
    EXPECT_EQ(o.Label23->text(), QStringLiteral("作垂线选项"));
    ASSERT_TRUE(o.CheckBox114a->isChecked() && o.CheckBox114b->isChecked() && o.CheckBox114c->isChecked());

    // Only B: the symbol goes to side B; the dot at A's far end is still drawn.
    o.CheckBox114a->click();
    EXPECT_TRUE(o.CheckBox114c->isChecked());
    Stroke({QPoint(350, 300), QPoint(400, 300)});
    EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 4, psSolid, [](TCanvas& c) {
                    PerpendicularsOf100Right(c, false, true, false, true);
                }));

    // Neither: the rule unchecks the symbol, and only the dots are drawn.
    Restart();
    o.CheckBox114b->click();
    EXPECT_FALSE(o.CheckBox114c->isChecked());
    Stroke({QPoint(350, 300), QPoint(400, 300)});
    EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 4, psSolid, [](TCanvas& c) {
                    PerpendicularsOf100Right(c, false, false, false, false);
                }));

    // Checking either checks the symbol again.
    o.CheckBox114b->click();
    EXPECT_TRUE(o.CheckBox114c->isChecked());
}

TEST_F(PerpendicularTest, ShortDragsDrawNothingOrNoFootDot) {
    // 10 pixels: the preview goes, nothing is recorded, the undo button stays as it was.
    const int count = MainToolbar->HistoryCount;
    MainToolbar->SetUndoEnabled(false);
    Stroke({QPoint(305, 300), QPoint(310, 300)});
    EXPECT_TRUE(Picture() == Start());
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    EXPECT_FALSE(MainToolbar->UndoEnabled());

    // Exactly 15: the figure, but no inverted dot at the foot.
    Stroke({QPoint(305, 300), QPoint(315, 300)});
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 4, psSolid, [](TCanvas& c) {
                    c.MoveTo(315 - 22, 300);
                    c.LineTo(315 - 22, 300 - 22);
                    c.LineTo(315, 300 - 22);
                    c.Pen.Width = 4;
                    Dot(c, 315, 270);
                    c.Pen.Style = psDash;
                    DrawHairlineBundle(c, 315, 300, 315, 270, 4);
                    Dot(c, 315, 330);
                    c.Pen.Width = 1;
                    for (int x = 314; x <= 317; ++x) Line(c, x, 300, x, 330);
                }));
}

TEST_F(PerpendicularTest, WanderingDragLeavesNoPreviewInAnyDirectionOrStyle) {
    for (TPenStyle style : {psSolid, psDash}) {
        for (TPenMode mode : {pmCopy, pmNotXor, pmXor, pmMerge}) {
            SCOPED_TRACE(testing::Message() << "style " << style << " mode " << mode);
            Restart();
            Setup(style == psSolid ? 1 : 5, style, mode);
            Stroke(Wander(QPoint(380, 190)));
            const QImage wandered = Picture();
            Restart();
            Stroke({QPoint(380, 190)});
            EXPECT_TRUE(Picture() == wandered);
            EXPECT_FALSE(Picture() == Start());
        }
    }
}

TEST_F(PerpendicularTest, ReadoutFollowsTheDragWhileHintsAreOn) {
    QLabel* label = CurrentSurface->Label3;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    MoveTo(QPoint(300, 200));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("90° 100"));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 200);
    EXPECT_FALSE(label->isVisible());
}

// ---- Length measurement ----

class MeasureTest : public PhysicsLinesTest {
protected:
    void SetUp() override {
        PhysicsLinesTest::SetUp();
        MainToolbar->SpeedButton58->click();
        ASSERT_EQ(MainToolbar->CurrentTool, 115);
    }
    MeasureState& Options() { return CurrentSurface->State<MeasureState>(); }
    // The round marks a release keeps: discs 6 pixels across, inverted.
    static void Marks(TCanvas& c, std::initializer_list<QPoint> at) {
        c.Pen.Style = psDash;
        c.Pen.Width = 1;
        c.Pen.Mode = pmNotXor;
        c.Brush.Style = bsSolid;
        c.Brush.Color = clRed;
        for (const QPoint& p : at) c.Ellipse(p.x() - 3, p.y() - 3, p.x() + 3, p.y() + 3);
    }
};

TEST_F(MeasureTest, ReleaseKeepsOnlyTheChosenMarksInEveryPenMode) {
    EXPECT_TRUE(CurrentSurface->Panel115->isVisible());
    EXPECT_EQ(Options().Label16->text(), QStringLiteral("测量距离"));
    // Start (300, 300), end (421, 253): the midpoint (360, 276) by integer division.
    ExpectFinalFigures({{115,
                         [](TCanvas& c) {
                             Marks(c, {{421, 253}, {300, 300}, {360, 276}});
                         }}},
                       QPoint(421, 253));

    MeasureState& o = Options();
    o.CheckBox1151->click();
    o.CheckBox1153->click();
    Restart();
    Stroke(Wander(QPoint(421, 253)));
    EXPECT_TRUE(Picture() == Expected(Start(), pmCopy, 1, psSolid, [](TCanvas& c) {
                    Marks(c, {{360, 276}});
                }));

    o.CheckBox1152->click();
    Restart();
    Stroke(Wander(QPoint(421, 253)));
    EXPECT_TRUE(Picture() == Start());
}

TEST_F(MeasureTest, ReadoutShowsEvenWithHintsOffAndGoesAtRelease) {
    CurrentSurface->ShowHints = false;
    QLabel* label = CurrentSurface->Label3;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    MoveTo(QPoint(340, 330));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("323° 50"));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 340, 330);
    EXPECT_FALSE(label->isVisible());
}

TEST_F(MeasureTest, PressInTheMoveStateLeavesNoMark) {
    MainToolbar->DrawMode = false;
    Click(QPoint(300, 300));
    EXPECT_TRUE(Picture() == Start());
}

TEST_F(MeasureTest, ColourChangedMidDragStillTakesThePreviewAway) {
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    MoveTo(QPoint(380, 340));
    MainToolbar->PenColor = clBlue;
    MoveTo(QPoint(420, 360));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 420, 360);
    TBitmap expected;
    expected.Assign(Start());
    Marks(expected.Canvas(), {});
    expected.Canvas().Brush.Color = clBlue;
    expected.Canvas().Pen.Color = clBlue;
    for (QPoint p : {QPoint(420, 360), QPoint(300, 300), QPoint(360, 330)})
        expected.Canvas().Ellipse(p.x() - 3, p.y() - 3, p.x() + 3, p.y() + 3);
    EXPECT_TRUE(Picture() == expected.Image());
}

// ---- Protractor ----

class ProtractorTest : public PhysicsLinesTest {
protected:
    void SetUp() override {
        PhysicsLinesTest::SetUp();
        MainToolbar->SpeedButton69->click();
        ASSERT_EQ(MainToolbar->CurrentTool, 125);
    }
    ProtractorState& P() { return CurrentSurface->State<ProtractorState>(); }
    void Options(bool value, bool bisector, bool circle) {
        P().CheckBox125->setChecked(value);
        P().CheckBox1252->setChecked(bisector);
        P().CheckBox1253->setChecked(circle);
    }
    // Vertex click, press on the first side, drag to the second and release there.
    void Measure(QPoint vertex, QPoint first, QPoint second) {
        Click(vertex);
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, first.x(), first.y());
        MoveTo((first + second) / 2);
        MoveTo(second);
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, second.x(), second.y());
    }
    QLabel* Label() { return CurrentSurface->Label3; }
};

TEST_F(ProtractorTest, RightAngleReadsNinetyAndDrawsValueArcBisectorAndCircle) {
    const QImage before = Picture();
    const int count = MainToolbar->HistoryCount;
    EXPECT_TRUE(CurrentSurface->Panel125->isVisible());
    EXPECT_FALSE(P().CheckBox125->isChecked());
    EXPECT_FALSE(P().CheckBox1252->isChecked());
    EXPECT_TRUE(P().CheckBox1253->isChecked());
    Options(true, true, true);
    // Vertex (100, 100), first side along +X, second straight up: θ = 270, read as 90;
    // the bisector points up-right (-45°) and the text is centred at (142, 58).
    Measure(QPoint(100, 100), QPoint(200, 100), QPoint(100, 20));
    EXPECT_EQ(Label()->text(), QStringLiteral("90° "));
    EXPECT_FALSE(Label()->isVisible());
    EXPECT_EQ(Label()->x(), 142 - Label()->width() / 2);
    EXPECT_EQ(Label()->y(), 58 - Label()->height() / 2);
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_EQ(P().ProtractorStage, 0);

    TBitmap expected;
    expected.Assign(before);
    TCanvas& c = expected.Canvas();
    c.Font.Name = QStringLiteral("Arial Black");
    c.Font.Height = 16;
    c.Font.Style = fsBold;
    c.Font.Color = clRed;
    c.Brush.Style = bsClear;
    c.TextOut(Label()->x(), Label()->y(), QStringLiteral("90° "));
    c.Pen.Color = clRed;
    c.Pen.Width = 1;
    c.Pen.Mode = pmNotXor;
    c.PolyBezier({Point(140, 100), Point(128, 72), Point(128, 72), Point(100, 60)});
    c.Pen.Style = psDash;
    Line(c, 100, 100, 157, 43);  // as long as the distance to the release point, 80
    c.Ellipse(97, 17, 103, 23);
    EXPECT_TRUE(Picture() == expected.Image());
    // The text tool's font is not the read-out's.
    EXPECT_NE(CurrentSurface->Canvas().Font.Name, QStringLiteral("Arial Black"));
}

// The ray that follows the pointer is dashed: 18 pixels drawn, 6 left as they were.
TEST_F(ProtractorTest, TheRayFollowingThePointerIsDashed) {
    const QImage before = Picture();
    Click(QPoint(100, 400));
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 400);
    MoveTo(QPoint(400, 400));
    const QImage dragging = Picture();
    int drawn = 0, gaps = 0;
    for (int x = 110; x < 250; ++x) (dragging.pixel(x, 400) == before.pixel(x, 400) ? gaps : drawn)++;
    EXPECT_GT(drawn, 90);
    EXPECT_GT(gaps, 25) << "the ray shows solid";
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 400, 400);
}

TEST_F(ProtractorTest, ReadingIsTheAngleBelow180AndTheDotRunsOnItsBisector) {
    const struct {
        QPoint first, second;
        const char* reading;
        QPoint bisectorDot;  // 160 pixels from the vertex (300, 300)
    } cases[] = {
        {{398, 283}, {398, 317}, "20° ", {460, 300}},  // about 350° and 10°: bisector along +X
        {{398, 317}, {398, 283}, "20° ", {460, 300}},  {{400, 300}, {450, 300}, "0° ", {460, 300}},
        {{400, 300}, {200, 300}, "180° ", {300, 140}},  // (0 + 180) / 2 - 180: straight up
        {{300, 200}, {400, 300}, "90° ", {413, 187}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.reading);
        Restart();
        const QImage before = Picture();
        Options(false, false, false);
        Click(QPoint(300, 300));
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, k.first.x(), k.first.y());
        MoveTo(k.second);
        EXPECT_EQ(Label()->text(), QString::fromUtf8(k.reading));
        EXPECT_TRUE(Label()->isVisible());
        // The red dot: its centre pixel differs from the picture before.
        EXPECT_NE(Picture().pixel(k.bisectorDot.x(), k.bisectorDot.y()),
                  before.pixel(k.bisectorDot.x(), k.bisectorDot.y()));
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, k.second.x(), k.second.y());
        EXPECT_EQ(Label()->text(), QString::fromUtf8(k.reading));
        // With nothing asked for, the finished measurement leaves the picture as it was.
        EXPECT_TRUE(Picture() == before);
    }
}

TEST_F(ProtractorTest, StagesRecordNothingUntilTheMeasurementIsComplete) {
    const int count = MainToolbar->HistoryCount;
    Options(false, false, false);
    Click(QPoint(300, 300));
    EXPECT_EQ(P().ProtractorStage, 1);
    EXPECT_FALSE(Picture() == Start());  // the vertex dot
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 400, 300);
    EXPECT_EQ(P().ProtractorStage, 2);
    MoveTo(QPoint(380, 240));
    MoveTo(QPoint(300, 200));
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 200);
    EXPECT_TRUE(Picture() == Start());
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
}

TEST_F(ProtractorTest, HintsOffHideThePromptsButNotTheAngle) {
    CurrentSurface->ShowHints = true;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    EXPECT_TRUE(Label()->isVisible());
    EXPECT_EQ(Label()->text(), QStringLiteral("请点击第一边的上任一点并拖动鼠标到另一边"));
    EXPECT_EQ(Label()->y(), 300 - Label()->height() - 5);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 300);
    EXPECT_FALSE(Label()->isVisible());
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 400, 300);
    EXPECT_EQ(Label()->text(), QStringLiteral("请拖动鼠标到另一边上任一点！"));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 400, 300);

    CurrentSurface->ShowHints = false;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    EXPECT_FALSE(Label()->isVisible());
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 300);
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 400, 300);
    EXPECT_FALSE(Label()->isVisible());
    MoveTo(QPoint(300, 200));
    EXPECT_TRUE(Label()->isVisible());
    EXPECT_EQ(Label()->text(), QStringLiteral("90° "));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 200);
}

// Half-way at each stage, a tool change or an undo takes every construction mark off,
// and the next tool's strokes are recorded again.
TEST_F(ProtractorTest, AbandonedHalfWayLeavesNoMarks) {
    enum Stage { AfterVertex, Dragging, DraggedButtonUp };
    for (Stage stage : {AfterVertex, Dragging, DraggedButtonUp}) {
        for (bool undo : {false, true}) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << " undo " << undo);
            // The picture as last recorded, and the one an undo returns to.
            const QImage before = Picture();
            const QImage undone = MainToolbar->History.Picture(MainToolbar->HistoryCount - 1);
            MainToolbar->SpeedButton69->click();
            Click(QPoint(300, 300));
            if (stage != AfterVertex) {
                CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 400, 300);
                MoveTo(QPoint(350, 220));
                MoveTo(QPoint(320, 190));
            }
            if (stage == DraggedButtonUp) {
                // The move state: the frame runs no release step, the ray keeps following.
                MainToolbar->DrawMode = false;
                CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 320, 190);
                MoveTo(QPoint(250, 180));
                CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 240, 170);
                MoveTo(QPoint(230, 160));
                MainToolbar->DrawMode = true;
            }
            ASSERT_FALSE(Picture() == before);
            if (undo) {
                MainToolbar->Undo();
                EXPECT_TRUE(Picture() == undone);
            } else {
                MainToolbar->SpeedButton9->click();
                EXPECT_TRUE(Picture() == before);
            }
            EXPECT_EQ(P().ProtractorStage, 0);
            EXPECT_TRUE(CurrentSurface->RecordHistory);
            CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 230, 160);
            const int count = MainToolbar->HistoryCount;
            SurfaceFixture::Stroke(5 + stage);  // the fixture pen, which leaves recording alone
            EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
        }
    }
}

// ---- Mirror and wave ----

// A mirror 100 pixels to the right from (300, 300). Width 4: hatch pen 2, strokes 25
// long every 20 pixels, six of them, ending 21.65 right and 12.5 (rounded to the even
// 12) below their feet. Width 1: hatch pen 0, strokes 10 long every 5, twenty-one.
void MirrorOf100Right(TCanvas& c) {
    const int w = c.Pen.Width;
    Line(c, 300, 300, 400, 300);
    c.Pen.Width = w == 4 ? 2 : 0;
    const int every = 5 * w, n = 100 / every;
    const QPoint reach = w == 4 ? QPoint(22, 12) : QPoint(9, 5);
    for (int k = 0; k <= n; ++k) Line(c, 300 + every * k, 300, 300 + every * k + reach.x(), 300 + reach.y());
    c.Pen.Width = w;
}

TEST_F(PhysicsLinesTest, MirrorHatchStrokesInEveryPenMode) {
    ExpectFinalFigures({{20, MirrorOf100Right}}, QPoint(400, 300));
    ExpectPatternedPensLeaveNoResidue({20, 21});
}

TEST_F(PhysicsLinesTest, ShortMirrorHasNoHatchAndSetsThePenWidth) {
    MainToolbar->CurrentTool = 20;
    MainToolbar->PenWidth = 9;
    // 18 pixels at width 4 is no longer than 4h + 10: only the line.
    Stroke({QPoint(310, 300), QPoint(318, 300)});
    EXPECT_TRUE(Picture() ==
                Expected(Start(), pmCopy, 4, psSolid, [](TCanvas& c) { Line(c, 300, 300, 318, 300); }));
    EXPECT_EQ(MainToolbar->PenWidth, 4);
    Restart();
    Stroke({QPoint(319, 300)});
    EXPECT_FALSE(Picture() ==
                 Expected(Start(), pmCopy, 4, psSolid, [](TCanvas& c) { Line(c, 300, 300, 319, 300); }));
}

// The rows and columns of pixels a figure changed.
QRect ChangedBox(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(PhysicsLinesTest, WaveBulgesRightOfTheDragWithItsAmplitude) {
    MainToolbar->CurrentTool = 21;
    Setup(1, psSolid, pmCopy);
    SetSnap(false);
    // Width 1: amplitude 2, a sample every pixel; the first bulge lies below a drag to
    // the right and right of a drag upwards.
    Stroke({QPoint(360, 330), QPoint(400, 300)});
    // The last piece ends on a half-way tie, which takes the smaller coordinate.
    EXPECT_EQ(ChangedBox(Start(), Picture()), QRect(QPoint(300, 298), QPoint(398, 302)));
    EXPECT_EQ(Picture().pixel(302, 302), qRgb(255, 0, 0));
    EXPECT_NE(Picture().pixel(302, 298), qRgb(255, 0, 0));
    Restart();
    Stroke({QPoint(330, 250), QPoint(300, 200)});
    // The last sample is 99 pixels up; a one-pixel line leaves out its end pixel, and
    // the half-way tie before it takes the smaller coordinate.
    EXPECT_EQ(ChangedBox(Start(), Picture()), QRect(QPoint(298, 201), QPoint(302, 300)));
    EXPECT_EQ(Picture().pixel(302, 298), qRgb(255, 0, 0));
    EXPECT_NE(Picture().pixel(298, 298), qRgb(255, 0, 0));
    // Shorter than a step: only the first sample joined to the press point.
    Restart();
    Stroke({QPoint(301, 300)});
    EXPECT_TRUE(Picture() ==
                Expected(Start(), pmCopy, 1, psSolid, [](TCanvas& c) { Line(c, 300, 300, 300, 301); }));
}

TEST_F(PhysicsLinesTest, SnappedWaveTurnsButKeepsItsLength) {
    MainToolbar->CurrentTool = 21;
    // Released at 43.8°, 100 pixels: runs like a wave dragged straight to (371, 371),
    // which is at 45° and also 100 pixels long.
    SetSnap(true);
    Stroke(Wander(QPoint(372, 369)));
    const QImage snapped = Picture();
    Restart();
    SetSnap(false);
    Stroke({QPoint(371, 371)});
    EXPECT_TRUE(Picture() == snapped);
    Restart();
    Stroke(Wander(QPoint(372, 369)));
    EXPECT_FALSE(Picture() == snapped);
}

TEST_F(PhysicsLinesTest, WaveRubberBandLeavesOnlyTheFinalWave) {
    MainToolbar->CurrentTool = 21;
    SetSnap(false);
    for (TPenMode mode : {pmCopy, pmNotXor, pmNot, pmMerge, pmXor}) {
        for (int width : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << width);
            Restart();
            Setup(width, psSolid, mode);
            Stroke(Wander(QPoint(380, 190)));
            EXPECT_TRUE(Picture() == Expected(Start(), mode, width, psSolid, [](TCanvas& c) {
                            const TPoint s = Point(300, 300), e = Point(380, 190);
                            Wave(c, s, DirectionAngle(s, e), 136, c.Pen.Width);
                        }));
        }
    }
}

}  // namespace
