// The physics curves as a teacher reaches them: each tool chosen from the figure
// panel by real clicks, its option boxes typed into and ticked on the surface, the
// figure drawn on the frozen desktop, and the screen read back.

#include "Harness.h"

using namespace e2e;

namespace {

// Red that the program drew: the desktop's own pattern has red pixels too.
bool IsRed(const QImage& screen, int x, int y) {
    const QRgb p = screen.pixel(x, y);
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60 && p != Pattern(x, y);
}

// A red pixel within r pixels of p.
bool RedNear(const QImage& screen, QPoint p, int r = 2) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (IsRed(screen, p.x() + dx, p.y() + dy)) return true;
    return false;
}

bool RedIn(const QImage& screen, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsRed(screen, x, y)) return true;
    return false;
}

// Separate red runs down one column of the screen.
int RedRunsDown(const QImage& screen, int x, int top, int bottom) {
    int runs = 0;
    bool inRun = false;
    for (int y = top; y <= bottom; ++y) {
        const bool red = IsRed(screen, x, y);
        if (red && !inRun) ++runs;
        inRun = red;
    }
    return runs;
}

class PhysicsCurves : public Pemblo {
protected:
    // Switches on once the toolbar has come to rest at the screen edge: a click while it
    // still slides misses the start button, and the first click may only focus it.
    void SwitchOnWhenDocked() {
        QRect last;
        ASSERT_TRUE(WaitFor([&] {
            const QRect now = ToolbarRect();
            Pump(400);
            const bool still = now == ToolbarRect() && now == last;
            last = now;
            return still;
        })) << "the toolbar never came to rest";
        // The start button: (16, 0, 21 x 46) inside the toolbar.
        for (int attempt = 0; attempt < 3 && ToolbarRect().width() < 200; ++attempt) {
            ClickAt(last.topLeft() + QPoint(26, 20));
            WaitFor([] { return ToolbarRect().width() > 200; }, 5000);
        }
        ASSERT_GT(ToolbarRect().width(), 200) << "the pointer did not switch on";
        Pump(500);
    }
    // Replaces the text of the option box at p as a teacher would: click, clear it, type.
    void TypeInto(QPoint p, const QString& text) {
        ClickAt(p);
        Xdo({"key", "End"});
        Xdo({"key", "--repeat", "8", "BackSpace"});
        Xdo({"type", text});
        Pump(100);
    }
    void Drag(QPoint from, QPoint to) {
        DragOnScreen(from, to);
        Pump(300);
    }
    void Click(QPoint p) {
        ClickAt(p);
        Pump(150);
    }
    static QImage Screen() { return GrabScreen(); }
    void Dump(const char* name) {
        if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP"))
            Screen().save(QStringLiteral("/tmp/e2e_curves_%1.png").arg(name));
    }
};

// The sine's panel: 336 wide, bottom edge 104 pixels above the screen's, centred.
constexpr int kSineLeft = (kW - 336) / 2;
constexpr int kPanelBottom = kH - 104;

TEST_F(PhysicsCurves, ParabolaSineAndSpringFromTheFigurePanel) {
    SwitchOnWhenDocked();

    // Parabola: the chord, then the vertex dragged to (250, 100).
    ChooseFigure(15);
    Drag({100, 200}, {400, 200});
    EXPECT_GT(Mismatches(Screen(), {}, QRect(240, 197, 20, 7), {}), 0) << "the chord guide is shown";
    Drag({250, 160}, {250, 100});
    QImage screen = Screen();
    Dump("parabola");
    EXPECT_TRUE(RedNear(screen, {250, 100})) << "the curve passes through the pointer";
    EXPECT_TRUE(RedNear(screen, {110, 181}, 3));
    EXPECT_EQ(Mismatches(screen, {}, QRect(200, 195, 100, 10), {}), 0) << "the chord guide is gone";

    // Sine: two periods (typed 1, stepped up once), no centre line, then overtones.
    ChooseFigure(16);
    const int top = kPanelBottom - 40;
    TypeInto({kSineLeft + 84, top + 20}, QStringLiteral("1"));
    Click({kSineLeft + 133, top + 12});  // the upper arrow
    Click({kSineLeft + 158, top + 19});  // "中心虚线" off
    Drag({100, 250}, {580, 450});
    screen = Screen();
    Dump("sine");
    // 480 pixels, two periods: down to 450 at x = 160 and 400, up to 250 at x = 280 and 520.
    for (int x : {160, 400}) EXPECT_TRUE(RedNear(screen, {x, 449})) << x;
    for (int x : {280, 520}) EXPECT_TRUE(RedNear(screen, {x, 251})) << x;
    EXPECT_FALSE(RedIn(screen, QRect(140, 345, 40, 10))) << "no centre line";

    // "泛音": the overtone rows appear above; one overtone of strength 0.3 in phase
    // with the crests lifts them by 30 pixels, the other silenced.
    Click({kSineLeft + 250, top + 19});
    const int rows = kPanelBottom - 108 + 40;
    EXPECT_EQ(Screen().pixel(kSineLeft + 8, rows + 2), qRgb(192, 220, 192)) << "the overtone rows show";
    TypeInto({kSineLeft + 4 + 88, rows + 17}, QStringLiteral("2"));
    TypeInto({kSineLeft + 4 + 180, rows + 17}, QStringLiteral("0.3"));
    TypeInto({kSineLeft + 4 + 290, rows + 17}, QStringLiteral("90"));
    TypeInto({kSineLeft + 4 + 180, rows + 47}, QStringLiteral("0"));
    Drag({100, 80}, {580, 280});  // centre 180, fundamental 100
    screen = Screen();
    Dump("overtones");
    EXPECT_TRUE(RedNear(screen, {160, 309})) << "crest lifted by the overtone";
    for (int x : {140, 380}) EXPECT_FALSE(RedIn(screen, QRect(x, 313, 40, 20))) << x;

    // "变" draws new overtones into the boxes.
    const QRect boxes(kSineLeft + 4, rows, 328, 64);
    const QImage before = Screen().copy(boxes);
    Click({kSineLeft + 315, kPanelBottom - 108 + 20});
    EXPECT_NE(Screen().copy(boxes), before) << "the overtone boxes did not change";

    // Spring: three coils typed in, the direction chosen by the box, then by hand.
    ChooseFigure(17);
    const int springLeft = (kW - 404) / 2, springTop = kPanelBottom - 40;
    TypeInto({springLeft + 60, springTop + 20}, QStringLiteral("3"));
    Drag({100, 250}, {700, 330});
    screen = Screen();
    Dump("spring");
    // q = 600 / 12 = 50: the first coil touches 250 at x = 150 and 330 at x = 250.
    EXPECT_TRUE(RedNear(screen, {150, 252}));
    EXPECT_TRUE(RedNear(screen, {250, 328}));
    EXPECT_LE(RedRunsDown(screen, 600, 240, 340), 2);

    Click({springLeft + 284, springTop + 19});        // "智能判断方向" off
    Click({springLeft + 110 + 104, springTop + 20});  // "竖直"
    Drag({100, 380}, {700, 500});
    screen = Screen();
    Dump("spring_vertical");
    // q = 10: each coil crosses x = 600 twice, about 7 pixels apart.
    EXPECT_GE(RedRunsDown(screen, 600, 375, 505), 5) << "a vertical spring across the flat box";
}

TEST_F(PhysicsCurves, PolygonByClicksAndCurveByThreeDrags) {
    SwitchOnWhenDocked();

    ChooseFigure(19);
    for (QPoint p : {QPoint(150, 150), QPoint(450, 170), QPoint(300, 350), QPoint(155, 146)}) Click(p);
    QImage screen = Screen();
    Dump("polygon");
    for (QPoint mid : {QPoint(300, 160), QPoint(375, 260), QPoint(225, 250)})
        EXPECT_TRUE(RedNear(screen, mid)) << mid.x();

    ChooseFigure(20);
    Drag({500, 300}, {740, 300});
    EXPECT_GT(Mismatches(Screen(), {}, QRect(610, 297, 20, 7), {}), 0) << "the chord guide";
    Drag({560, 250}, {600, 100});
    Drag({650, 250}, {700, 360});
    screen = Screen();
    Dump("curve");
    EXPECT_TRUE(RedNear(screen, {642, 247}, 3)) << "the curve's middle";
    EXPECT_EQ(Mismatches(screen, {}, QRect(600, 296, 40, 8), {}), 0) << "the chord guide is gone";
}

}  // namespace
