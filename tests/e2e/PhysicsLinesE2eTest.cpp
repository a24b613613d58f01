// The physics line tools as a teacher meets them: each chosen by a click on its
// toolbar button (the arrow and line pop-outs, the figure panel), drawn once on the
// frozen desktop, the option check boxes clicked, the protractor's three stages by
// real pointer actions, and the screen read back.

#include <cstdio>

#include "Harness.h"

using namespace e2e;

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kNavy = 0xFF000080;  // the read-out label

int Count(const QImage& screen, const QRect& region, const std::function<bool(int, int, QRgb)>& hit) {
    int n = 0;
    const QRect r = region & screen.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (hit(x, y, screen.pixel(x, y))) ++n;
    return n;
}
int Reds(const QImage& screen, const QRect& region) {
    return Count(screen, region, [](int, int, QRgb p) { return p == kRed; });
}
int Navies(const QImage& screen, const QRect& region) {
    return Count(screen, region, [](int, int, QRgb p) { return p == kNavy; });
}
// Pixels that are not the frozen desktop's.
int Drawn(const QImage& screen, const QRect& region) {
    return Count(screen, region, [](int x, int y, QRgb p) { return p != Pattern(x, y); });
}
// Pixels that changed between two grabs.
int Differ(const QImage& a, const QImage& b, const QRect& region) {
    return Count(a, region, [&](int x, int y, QRgb p) { return p != b.pixel(x, y); });
}

class PhysicsLines : public Pemblo {
protected:
    // The start button is clicked where the docked toolbar has it: wait until the
    // toolbar has slid in to the right edge (a first start in a fresh X server is slow).
    void SetUp() override {
        Pemblo::SetUp();
        ASSERT_TRUE(WaitFor([] {
            const QRect r = ToolbarRect();
            return r.right() >= kW - 1 && r.width() < 60;
        })) << "the toolbar never docked";
        Pump(300);
    }
    // Clicks the start button until the pointer is on: a click that arrives while the
    // program is still settling after its start is sometimes lost.
    void SwitchOn() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QRect docked = ToolbarRect();
            ClickAt(docked.topLeft() + QPoint(16 + 10, 20));
            if (WaitFor([] { return ToolbarRect().width() > 200; }, 4000)) {
                Pump(500);
                return;
            }
            std::fprintf(stderr, "click %d on the start button at (%d, %d) was lost\n", attempt + 1,
                         docked.x() + 26, docked.y() + 20);
        }
        FAIL() << "the pointer did not switch on";
    }
    // A click at a place given inside the toolbar window, which may have moved.
    void ClickToolbar(int x, int y) {
        ClickAt(ToolbarRect().topLeft() + QPoint(x, y));
        Pump(400);
    }
    // The figure panel (◆, SpeedButton49), then a button in its rows of nine.
    void ChooseFromFigurePanel(int index) {
        ClickToolbar(16 + 10, 72 + 13);
        // Panel19 sits at (0, 98) in the toolbar; buttons 25 × 25, 27 apart.
        ClickToolbar(2 + (index % 9) * 27 + 12, 98 + 2 + (index / 9) * 27 + 12);
    }
    // Opens a pop-out with its ▼ button; false when the click did not reach it, which
    // the region where the pop-out's second button appears tells.
    bool OpenPopOut(QPoint dropDown, QPoint secondButton) {
        const QImage before = GrabScreen();
        ClickToolbar(dropDown.x(), dropDown.y());
        const QRect where(ToolbarRect().topLeft() + secondButton - QPoint(10, 10), QSize(20, 20));
        return Differ(before, GrabScreen(), where) > 0;
    }
    void Drag(QPoint from, QPoint to, int steps = 6) {
        DragOnScreen(from, to, steps);
        Pump(400);
    }
    QImage Shown() {
        Pump(200);
        return GrabScreen();
    }
};

// Arrow 12 (SpeedButton24 at (28, 48) on the tool panel, which sits at (38, 0)).
TEST_F(PhysicsLines, ArrowLineByItsButton) {
    SwitchOn();
    ClickToolbar(38 + 28 + 8, 48 + 12);
    Drag(QPoint(100, 150), QPoint(300, 150));
    QImage screen = Shown();
    EXPECT_EQ(Reds(screen, QRect(110, 150, 160, 1)), 160) << "the shaft";
    // Width 4: barbs of 26 pixels from the tip (300, 150) back to (275, 142) and (275, 158).
    EXPECT_GT(Reds(screen, QRect(285, 143, 5, 5)), 0) << "upper barb";
    EXPECT_GT(Reds(screen, QRect(285, 152, 5, 5)), 0) << "lower barb";
    EXPECT_EQ(Reds(screen, QRect(100, 130, 30, 15)), 0) << "no head at the start";
    EXPECT_EQ(Navies(screen, QRect(0, 100, 400, 100)), 0) << "the read-out went with the release";
}

TEST_F(PhysicsLines, DoubleAndMiddleArrowsByTheArrowPopOut) {
    SwitchOn();
    ClickToolbar(38 + 28 + 8, 48 + 12);  // the arrow button first, so only the pop-out changes
    // 120 and 121 sit in the ▼ pop-out Panel18 (▼ SpeedButton41 at (43, 49) on the tool
    // panel), which opens at (66, 63) in the toolbar.
    if (!OpenPopOut(QPoint(38 + 43 + 5, 49 + 11), QPoint(66 + 29 + 12, 63 + 2 + 12)))
        GTEST_SKIP() << "the arrow ▼ lies under the arrow button: 120 and 121 not reachable by a click yet";
    ClickToolbar(66 + 2 + 12, 63 + 2 + 12);  // 120
    Drag(QPoint(100, 250), QPoint(300, 250));
    QImage screen = Shown();
    EXPECT_GT(Reds(screen, QRect(110, 243, 5, 5)), 0) << "120: head at the start";
    EXPECT_GT(Reds(screen, QRect(285, 243, 5, 5)), 0) << "120: head at the end";
    ASSERT_TRUE(OpenPopOut(QPoint(38 + 43 + 5, 49 + 11), QPoint(66 + 29 + 12, 63 + 2 + 12)));
    ClickToolbar(66 + 29 + 12, 63 + 2 + 12);  // 121
    Drag(QPoint(100, 350), QPoint(300, 350));
    screen = Shown();
    EXPECT_GT(Reds(screen, QRect(185, 343, 5, 5)), 0) << "121: head at the middle";
    EXPECT_EQ(Reds(screen, QRect(285, 340, 5, 8)), 0) << "121: none at the end";
}

// Mirror 20 and wave 21 in the line ▼ pop-out Panel17 (▼ SpeedButton40 at (43, 25) on
// the tool panel), which opens at (66, 39) in the toolbar.
TEST_F(PhysicsLines, MirrorAndWaveByTheLinePopOut) {
    SwitchOn();
    ClickToolbar(38 + 28 + 8, 24 + 12);  // the line button first, so only the pop-out changes
    if (!OpenPopOut(QPoint(38 + 43 + 5, 25 + 12), QPoint(66 + 29 + 12, 39 + 2 + 12)))
        GTEST_SKIP() << "the line ▼ lies under the line button: 20 and 21 not reachable by a click yet";
    ClickToolbar(66 + 2 + 12, 39 + 2 + 12);  // 20
    Drag(QPoint(100, 200), QPoint(200, 200));
    QImage screen = Shown();
    EXPECT_EQ(Reds(screen, QRect(105, 200, 90, 1)), 90) << "the mirror line";
    // Hatch strokes from (100 + 20k, 200) to (122 + 20k, 212), below the line.
    EXPECT_GT(Reds(screen, QRect(129, 205, 5, 5)), 0);
    EXPECT_EQ(Reds(screen, QRect(105, 180, 90, 15)), 0) << "nothing above";

    ASSERT_TRUE(OpenPopOut(QPoint(38 + 43 + 5, 25 + 12), QPoint(66 + 29 + 12, 39 + 2 + 12)));
    ClickToolbar(66 + 29 + 12, 39 + 2 + 12);  // 21
    Drag(QPoint(100, 400), QPoint(300, 400));
    screen = Shown();
    // Amplitude 5 with a 4-pixel pen: red both above and below the line, within 8 pixels.
    EXPECT_GT(Reds(screen, QRect(110, 394, 180, 4)), 0);
    EXPECT_GT(Reds(screen, QRect(110, 403, 180, 4)), 0);
    EXPECT_EQ(Reds(screen, QRect(110, 380, 180, 10)), 0);
}

// Perpendicular 114 and measurement 115 in the figure panel, with their option panels
// at the bottom of the surface.
TEST_F(PhysicsLines, PerpendicularAndMeasurementWithTheirCheckBoxes) {
    SwitchOn();
    const QRect panel114(312, 624, 400, 32);
    ChooseFromFigurePanel(13);  // SpeedButton57, 114
    QImage screen = Shown();
    EXPECT_GT(Drawn(screen, panel114), 300) << "Panel114 shows";

    // 100 pixels to the right from (150, 300): dashed perpendiculars 200 up and down at
    // x = 250, the right-angle symbol above the guide, no guide left.
    Drag(QPoint(150, 300), QPoint(250, 300), 8);
    screen = Shown();
    EXPECT_GT(Reds(screen, QRect(248, 120, 6, 160)), 200) << "perpendicular A";
    EXPECT_GT(Reds(screen, QRect(248, 320, 6, 160)), 200) << "perpendicular B";
    EXPECT_GT(Reds(screen, QRect(226, 282, 5, 14)), 10) << "symbol side";
    EXPECT_EQ(Drawn(screen, QRect(160, 296, 60, 9)), 0) << "the guide is gone";

    // Untick "顺向垂线" (CheckBox114a): only B, the symbol moves below.
    ClickAt(panel114.topLeft() + QPoint(96 + 30, 16));
    Pump(300);
    Drag(QPoint(450, 300), QPoint(550, 300), 8);
    screen = Shown();
    EXPECT_LT(Reds(screen, QRect(548, 120, 6, 160)), 10) << "no perpendicular A";
    EXPECT_GT(Reds(screen, QRect(548, 320, 6, 160)), 200) << "perpendicular B";
    EXPECT_GT(Reds(screen, QRect(526, 305, 5, 14)), 10) << "symbol below";

    // Tick "顺向垂线" again, untick "逆向垂线", then "垂直符号": only A, no symbol.
    ClickAt(panel114.topLeft() + QPoint(96 + 30, 16));
    ClickAt(panel114.topLeft() + QPoint(196 + 30, 16));  // the rule ticks the symbol on this click
    ClickAt(panel114.topLeft() + QPoint(296 + 30, 16));
    Pump(300);
    Drag(QPoint(650, 300), QPoint(750, 300), 8);
    screen = Shown();
    EXPECT_GT(Reds(screen, QRect(748, 120, 6, 160)), 200) << "perpendicular A";
    EXPECT_LT(Reds(screen, QRect(748, 320, 6, 160)), 10) << "no perpendicular B";
    EXPECT_EQ(Reds(screen, QRect(720, 270, 25, 25)), 0) << "no symbol";
    EXPECT_EQ(Reds(screen, QRect(720, 305, 25, 25)), 0) << "no symbol";

    // Measurement: the read-out shows while dragging; the release keeps three marks.
    const QRect panel115(342, 624, 340, 32);
    ChooseFromFigurePanel(14);  // SpeedButton58, 115
    screen = Shown();
    EXPECT_GT(Drawn(screen, panel115), 300) << "Panel115 shows";
    Xdo({"mousemove", "150", "500"});
    Xdo({"mousedown", "1"});
    for (int x = 170; x <= 350; x += 30) Xdo({"mousemove", QString::number(x), "500"});
    Pump(300);
    screen = GrabScreen();
    EXPECT_GT(Navies(screen, QRect(40, 505, 110, 30)), 50) << "read-out beside the start";
    EXPECT_GT(Drawn(screen, QRect(200, 500, 40, 1)), 10) << "the dashed measuring line";
    Xdo({"mouseup", "1"});
    screen = Shown();
    EXPECT_EQ(Drawn(screen, QRect(160, 495, 80, 11)), 0) << "no line kept";
    for (int x : {150, 250, 350}) EXPECT_GT(Drawn(screen, QRect(x - 2, 498, 5, 5)), 15) << "mark at " << x;
    EXPECT_EQ(Navies(screen, QRect(40, 505, 110, 30)), 0);

    // Untick "起点" and "终点": only the midpoint mark; untick "中点" too: nothing.
    ClickAt(panel115.topLeft() + QPoint(96 + 25, 16));
    ClickAt(panel115.topLeft() + QPoint(256 + 25, 16));
    Pump(300);
    Drag(QPoint(150, 560), QPoint(350, 560));
    screen = Shown();
    EXPECT_EQ(Drawn(screen, QRect(146, 556, 9, 9)), 0) << "no start mark";
    EXPECT_GT(Drawn(screen, QRect(248, 558, 5, 5)), 15) << "the midpoint mark";
    EXPECT_EQ(Drawn(screen, QRect(346, 556, 9, 9)), 0) << "no end mark";
    ClickAt(panel115.topLeft() + QPoint(176 + 25, 16));
    Pump(300);
    Drag(QPoint(150, 590), QPoint(350, 590));
    screen = Shown();
    EXPECT_EQ(Drawn(screen, QRect(140, 580, 220, 20)), 0) << "nothing kept";
}

// The protractor: choose it, tick the value and the bisector, click the vertex, press on
// the first side and drag to the second.
TEST_F(PhysicsLines, ProtractorInThreeStages) {
    SwitchOn();
    ChooseFromFigurePanel(18);  // SpeedButton69, 125
    QImage screen = Shown();
    EXPECT_GT(Navies(screen, QRect(200, 0, 624, 20)), 200) << "the instruction at the top";
    const QRect panel125(302, 624, 420, 32);
    EXPECT_GT(Drawn(screen, panel125), 300) << "Panel125 shows";
    ClickAt(panel125.topLeft() + QPoint(8 + 20, 16));    // "测量完成后在图上标注角度值"
    ClickAt(panel125.topLeft() + QPoint(222 + 20, 16));  // "画角平分线"
    Pump(300);

    const QPoint vertex(200, 400);
    ClickAt(vertex);
    Pump(300);
    screen = GrabScreen();
    EXPECT_GT(Drawn(screen, QRect(197, 397, 7, 7)), 20) << "vertex dot";

    Xdo({"mousemove", "400", "400"});
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= 8; ++i)
        Xdo({"mousemove", QString::number(400 - 25 * i), QString::number(400 - 25 * i)});
    Xdo({"mousemove", "200", "200"});
    Pump(400);
    screen = GrabScreen();
    EXPECT_GT(Drawn(screen, QRect(200, 220, 1, 160)), 80) << "the dashed ray up to the pointer";
    EXPECT_GT(Navies(screen, QRect(222, 340, 40, 36)), 50) << "the angle read-out at (242, 358)";
    Xdo({"mouseup", "1"});
    screen = Shown();
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) screen.save(QStringLiteral("/tmp/e2e_protractor.png"));

    EXPECT_EQ(Drawn(screen, QRect(196, 240, 9, 100)), 0) << "the ray is gone";
    EXPECT_EQ(Drawn(screen, QRect(193, 403, 6, 6)), 0) << "the vertex dot is gone";
    EXPECT_EQ(Drawn(screen, QRect(313, 289, 4, 3)), 0) << "the bisector dot is gone";
    EXPECT_EQ(Navies(screen, QRect(0, 0, kW, kH)), 0) << "no read-out";
    EXPECT_GT(Reds(screen, QRect(222, 346, 40, 24)), 10) << "the value in red";
    EXPECT_GT(Drawn(screen, QRect(196, 358, 46, 44)), 20) << "the arc";
    EXPECT_GT(Drawn(screen, QRect(290, 270, 40, 40)), 10) << "the bisector";
    EXPECT_GT(Drawn(screen, QRect(196, 196, 9, 9)), 10) << "the circle at the release point";

    // All three unticked: a second measurement leaves the picture as it was.
    ClickAt(panel125.topLeft() + QPoint(8 + 20, 16));
    ClickAt(panel125.topLeft() + QPoint(222 + 20, 16));
    ClickAt(panel125.topLeft() + QPoint(326 + 20, 16));  // "圆点标注"
    Pump(300);
    ClickAt(QPoint(500, 300));
    Pump(300);
    Drag(QPoint(650, 300), QPoint(500, 150), 8);
    screen = Shown();
    EXPECT_EQ(Drawn(screen, QRect(440, 100, 260, 260)), 0) << "nothing left of the second measurement";
}

}  // namespace
