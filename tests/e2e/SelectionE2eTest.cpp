// The selection as a teacher uses it: choose the selection button, band a drawn
// figure, drag it elsewhere, turn and mirror it with the panel's buttons, undo.

#include <functional>

#include "Harness.h"

using namespace e2e;

namespace {

bool IsRed(const QImage& screen, int x, int y) { return screen.pixel(x, y) == qRgb(255, 0, 0); }

// Where Panel3 (249 × 67) stands below a selection, as the program places it.
QPoint PanelPlace(QRect sel) { return {sel.left() + (sel.width() - 249) / 2, sel.bottom() + 1 + 20}; }

bool AnyOf(const QImage& screen, QRgb colour, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (screen.pixel(x, y) == colour) return true;
    return false;
}

// Clicks and waits until the screen within area differs from what it was.
bool ClickChanges(QPoint at, QRect area) {
    const QImage before = GrabScreen().copy(area);
    ClickAt(at);
    return WaitFor([&] { return GrabScreen().copy(area) != before; });
}

// Lets the docked toolbar settle (on a busy machine it may not take a click at once),
// switches on and draws an L of two red lines with the line tool.
QRect SwitchOnAndDrawL(const std::function<QRect()>& switchOn) {
    Pump(1000);
    const QRect toolbar = switchOn();
    ClickAt(toolbar.topLeft() + QPoint(38 + 28 + 12, 24 + 12));
    DragOnScreen({160, 160}, {260, 160});
    DragOnScreen({160, 160}, {160, 230});
    return toolbar;
}

// A selection outlives a change of tool: with 画直线 chosen, a drag inside its body moves
// the piece and draws no line.
TEST_F(Pemblo, AfterChoosingTheLineToolADragInsideTheSelectionMovesIt) {
    const QRect toolbar = SwitchOnAndDrawL([this] { return SwitchOn(); });
    const QPoint panel6 = toolbar.topLeft() + QPoint(38, 0);
    ASSERT_TRUE(WaitFor([] {
        const QImage s = GrabScreen();
        return IsRed(s, 210, 160) && IsRed(s, 160, 200);
    })) << "the figure was not drawn";
    const QImage drawn = GrabScreen();
    ClickAt(panel6 + QPoint(82 + 12, 73 + 12));  // 选择范围
    Pump(200);
    DragOnScreen({140, 140}, {280, 250});
    ASSERT_TRUE(WaitFor([&] { return GrabScreen().pixel(136, 136) == (~drawn.pixel(136, 136) | 0xFF000000u); }))
        << "no frame round the selection";
    ClickAt(panel6 + QPoint(28 + 12, 24 + 12));  // 画直线
    Pump(300);
    EXPECT_EQ(GrabScreen().pixel(136, 136), ~drawn.pixel(136, 136) | 0xFF000000u) << "the frame went with the tool";
    DragOnScreen({210, 195}, {510, 345}, 8);
    EXPECT_TRUE(WaitFor([] {
        const QImage s = GrabScreen();
        return IsRed(s, 510, 310) && IsRed(s, 460, 350);
    })) << "the piece did not move";
    // The old place shows the frozen desktop: neither the L nor a line drawn by the drag.
    EXPECT_EQ(Mismatches(GrabScreen(), {}, QRect(140, 140, 140, 110), {}), 0);
}

TEST_F(Pemblo, SelectionMovesTurnsMirrorsAndUndoes) {
    // On a busy machine the docked toolbar may not take a click at once: let it settle.
    Pump(1000);
    const QRect toolbar = SwitchOn();
    ASSERT_GT(toolbar.width(), 200);
    const QPoint panel6 = toolbar.topLeft() + QPoint(38, 0);

    // An L of two red lines with the line tool (SpeedButton9 at (28, 24)).
    ClickAt(panel6 + QPoint(28 + 12, 24 + 12));
    DragOnScreen({160, 160}, {260, 160});
    DragOnScreen({160, 160}, {160, 230});
    ASSERT_TRUE(WaitFor([] {
        const QImage s = GrabScreen();
        return IsRed(s, 210, 160) && IsRed(s, 160, 200);
    })) << "the figure was not drawn";
    const QImage drawn = GrabScreen();

    // The selection button (SpeedButton26 at (82, 73)), then a band round the figure.
    ClickAt(panel6 + QPoint(82 + 12, 73 + 12));
    Pump(200);
    DragOnScreen({140, 140}, {280, 250});
    ASSERT_TRUE(WaitFor([&] {
        // The top-left handle shows inverted.
        return GrabScreen().pixel(136, 136) == (~drawn.pixel(136, 136) | 0xFF000000u);
    })) << "no frame round the selection";

    // Drag the body by (300, 150): the old place shows the frozen desktop, the figure
    // stands at the new place.
    DragOnScreen({210, 195}, {510, 345}, 8);
    QRect sel(440, 290, 140, 110);
    ASSERT_TRUE(WaitFor([] {
        const QImage s = GrabScreen();
        return IsRed(s, 510, 310) && IsRed(s, 460, 350);
    })) << "the figure did not arrive at the new place";
    QImage screen = GrabScreen();
    EXPECT_EQ(Mismatches(screen, {}, QRect(140, 140, 140, 110), {}), 0);

    // Turn a quarter anticlockwise (SpeedButton9 at (0, 32) in Panel3): the top bar
    // becomes a left column, the left column the bottom bar.
    ClickAt(PanelPlace(sel) + QPoint(15, 32 + 15));
    sel = QRect(455, 275, 110, 140);
    ASSERT_TRUE(WaitFor([] {
        const QImage s = GrabScreen();
        return IsRed(s, 475, 330) && IsRed(s, 510, 394) && !IsRed(s, 510, 310);
    })) << "the selection did not turn";

    // Mirror left to right (SpeedButton18 at (93, 32)): the image stands against the
    // right edge, mirrored, and the old place shows the desktop again.
    ClickAt(PanelPlace(sel) + QPoint(93 + 15, 32 + 15));
    ASSERT_TRUE(WaitFor([] {
        const QImage s = GrabScreen();
        return IsRed(s, 654, 330) && IsRed(s, 620, 394);
    })) << "the selection was not mirrored";
    screen = GrabScreen();
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) screen.save(QStringLiteral("/tmp/e2e_selection.png"));
    EXPECT_EQ(Mismatches(screen, {}, QRect(455, 275, 100, 140), {}), 0);

    // Undo (SpeedButton23 at (28, 74)) takes back the mirror: the turned figure is back,
    // and the frame is gone with the selection.
    ClickAt(panel6 + QPoint(28 + 12, 74 + 12));
    ASSERT_TRUE(WaitFor([] {
        const QImage s = GrabScreen();
        return IsRed(s, 475, 330) && !IsRed(s, 654, 330);
    })) << "undo did not take back the mirror";
    screen = GrabScreen();
    // Where the mirrored piece and its frame stood, and above the turned piece where a
    // rotation handle would show, only the desktop remains.
    EXPECT_EQ(Mismatches(screen, {}, QRect(565, 229, 120, 192), {}), 0);
    EXPECT_EQ(Mismatches(screen, {}, QRect(455, 225, 110, 48), {}), 0);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// The rest of the panel at its places on the screen: the palette, zoom in and out, the
// other turns and the angle box, the vertical mirror, cloning, fill and clear.
TEST_F(Pemblo, SelectionPanelControls) {
    const QRect toolbar = SwitchOnAndDrawL([this] { return SwitchOn(); });
    ASSERT_GT(toolbar.width(), 200);
    ASSERT_TRUE(WaitFor([] { return IsRed(GrabScreen(), 210, 160); })) << "the figure was not drawn";
    ClickAt(toolbar.topLeft() + QPoint(38 + 82 + 12, 73 + 12));
    Pump(200);
    DragOnScreen({140, 140}, {280, 250});
    QPoint p = PanelPlace(QRect(140, 140, 140, 110));
    const QRgb green = qRgb(0, 128, 0);

    // ▲ opens the palette beside the panel; its green swatch recolours the red lines.
    const QRect palette(p.x() + 249, p.y(), 89, 98);
    EXPECT_TRUE(ClickChanges(p + QPoint(228 + 10, 8 + 10), palette)) << "no palette";
    ClickAt(palette.topLeft() + QPoint(27 + 12, 9));
    ASSERT_TRUE(WaitFor([&] { return GrabScreen().pixel(210, 160) == green; })) << "not recoloured";
    EXPECT_TRUE(WaitFor([&] { return Mismatches(GrabScreen(), {}, palette, {}) == 0; })) << "palette stays";

    // Zoom in: 140 × 110 grows to 168 × 132 about the same centre; the bar reaches further.
    ClickAt(p + QPoint(15, 15));
    EXPECT_TRUE(WaitFor([&] { return AnyOf(GrabScreen(), green, QRect(262, 146, 12, 14)); })) << "no zoom in";
    p = PanelPlace(QRect(126, 129, 168, 132));
    // Zoom out to 134 × 106.
    EXPECT_TRUE(ClickChanges(p + QPoint(30 + 15, 15), QRect(126, 129, 168, 132))) << "no zoom out";
    p = PanelPlace(QRect(143, 142, 134, 106));
    // Half a turn keeps the box; a quarter turn clockwise stands it up; "90" in the angle
    // box turns it back.
    EXPECT_TRUE(ClickChanges(p + QPoint(31 + 15, 32 + 15), QRect(143, 142, 134, 106))) << "no half turn";
    EXPECT_TRUE(ClickChanges(p + QPoint(62 + 15, 32 + 15), QRect(157, 128, 106, 134))) << "no quarter turn";
    p = PanelPlace(QRect(157, 128, 106, 134));
    ClickAt(p + QPoint(185 + 20, 36 + 14));
    Xdo({"key", "ctrl+a"});
    Xdo({"type", "90"});
    EXPECT_TRUE(ClickChanges(p + QPoint(155 + 12, 32 + 15), QRect(143, 128, 134, 134)))
        << "no turn by the box";
    p = PanelPlace(QRect(143, 142, 134, 106));

    // Mirror top to bottom: the image moves below, the old place shows the desktop.
    EXPECT_TRUE(ClickChanges(p + QPoint(124 + 15, 32 + 15), QRect(143, 248, 134, 106))) << "no mirror";
    // (Left of the new frame's rotation handle, which stands in the old place.)
    EXPECT_TRUE(WaitFor([] { return Mismatches(GrabScreen(), {}, QRect(143, 142, 60, 99), {}) == 0; }));
    p = PanelPlace(QRect(143, 248, 134, 106));

    // 克隆, then a body drag: a copy stands at the drop and the piece stays home.
    ClickAt(p + QPoint(113 + 10, 8 + 8));
    Pump(200);
    DragOnScreen({210, 300}, {510, 300}, 6);
    ASSERT_TRUE(WaitFor([&] {
        const QImage s = GrabScreen();
        return AnyOf(s, green, QRect(443, 248, 134, 106)) && AnyOf(s, green, QRect(143, 248, 134, 106));
    })) << "no cloned copy";

    // Fill with the background colour: the selection becomes one colour.
    ClickAt(p + QPoint(61 + 10, 2 + 15));
    ASSERT_TRUE(WaitFor([] {
        const QImage s = GrabScreen().copy(150, 255, 120, 90);
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (s.pixel(x, y) != s.pixel(0, 0)) return false;
        return true;
    })) << "not filled";
    // Clear: the desktop again, and the frame and panel go with the selection.
    ClickAt(p + QPoint(83 + 20, 2 + 15));
    EXPECT_TRUE(WaitFor([] { return Mismatches(GrabScreen(), {}, QRect(130, 195, 160, 170), {}) == 0; }))
        << "not cleared";
    EXPECT_TRUE(AnyOf(GrabScreen(), green, QRect(443, 248, 134, 106)));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

}  // namespace
