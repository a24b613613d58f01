// The selection as a teacher uses it: choose the selection button, band a drawn
// figure, drag it elsewhere, turn and mirror it with the panel's buttons, undo.

#include "Harness.h"

using namespace e2e;

namespace {

bool IsRed(const QImage& screen, int x, int y) { return screen.pixel(x, y) == qRgb(255, 0, 0); }

// Where Panel3 (249 × 67) stands below a selection, as the program places it.
QPoint PanelPlace(QRect sel) { return {sel.left() + (sel.width() - 249) / 2, sel.bottom() + 1 + 20}; }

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

}  // namespace
