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
                    Line(c, t.X, t.Y, t.X + Round(L * std::cos(back + side)), t.Y + Round(L * std::sin(back + side)));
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
                    const double phi = DirectionAngle(kPress.x(), kPress.y(), kArrowEnd.x(), kArrowEnd.y()) * kPi / 180;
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

// Every tool that reads the width box: a non-number, zero, a negative or an absurd width.
TEST_F(PhysicsLinesTest, BadWidthStopsTheDragWithOneMessage) {
    for (const char* bad : {"wide", "0", "-3", "100000"}) {
        SCOPED_TRACE(bad);
        ExpectBadWidthStopsTheDrag({12, 120, 121}, QString::fromLatin1(bad));
    }
}

}  // namespace
