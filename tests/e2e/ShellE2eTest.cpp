// The shell as a teacher meets it: switching on and off, the move state, the strip
// and the hot key.

#include <QProcess>

#include "Harness.h"

using namespace e2e;

namespace {

TEST_F(Pemblo, StartButtonCapturesTheDesktopMoveStateDragsEscSwitchesOff) {
    // The caption is the toolbar's own, spaces and all, with nothing appended.
    const QString toolbarId =
        e2e::Run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", QStringLiteral("电子教鞭")})
            .split(u'\n', Qt::SkipEmptyParts)
            .value(0);
    QProcess name;
    name.start(QStringLiteral("xdotool"), {"getwindowname", toolbarId});
    ASSERT_TRUE(name.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(name.readAllStandardOutput()), QStringLiteral("电子教鞭  \n"));
    const QRect docked = ToolbarRect();
    EXPECT_GE(docked.right(), kW - 1) << "toolbar docks at the right edge";
    EXPECT_LT(docked.left(), kW);
    const QImage before = GrabScreen();
    // The toolbar shows over the desktop before switch-on.
    EXPECT_GT(Mismatches(before, {}, docked, {}), 0);

    // Click the start button (16, 0, 21 × 46 inside the toolbar).
    const QPoint start = docked.topLeft() + QPoint(16 + 10, 20);
    Xdo({"mousemove", QString::number(start.x()), QString::number(start.y())});
    Xdo({"click", "1"});
    QRect toolbar;
    ASSERT_TRUE(WaitFor([&] {
        toolbar = ToolbarRect();
        return toolbar.width() > 200;  // the tool panel is out: the pointer is on
    }));
    toolbar = SettledToolbarRect();

    // The surface shows the desktop as it was, everywhere but under the toolbar.
    QImage on = GrabScreen();
    EXPECT_EQ(Mismatches(on, {}, QRect(0, 0, kW, kH), toolbar), 0);

    // The line tool (SpeedButton9 at (28, 24) in the tool panel) draws a red line where
    // the pointer drags, and the view shows it at once.
    Xdo({"mousemove", QString::number(toolbar.left() + 38 + 28 + 10),
         QString::number(toolbar.top() + 24 + 10)});
    Xdo({"click", "1"});
    Xdo({"mousemove", "50", "100"});
    Xdo({"mousedown", "1"});
    for (int x = 70; x <= 150; x += 20) Xdo({"mousemove", QString::number(x), "100"});
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(WaitFor([] {
        const QImage screen = GrabScreen();
        for (int x = 60; x <= 140; x += 10)
            if (screen.pixel(x, 100) != qRgb(255, 0, 0)) return false;
        return true;
    })) << "the line did not appear";
    EXPECT_EQ(Mismatches(GrabScreen(), {}, QRect(0, 120, 700, 500), toolbar), 0);
    // Each paint of the whole frozen screen is a screen-sized copy: one at switch-on;
    // the click on the toolbar (the surface loses the activation) and the line
    // repaint only what they change.
    EXPECT_EQ(ProgramMessages().count(QStringLiteral("whole picture painted")), 1)
        << ProgramMessages().toStdString();

    // Move state: SpeedButton2 at (160, 47) in the tool panel at (38, 0).
    const QPoint moveButton = toolbar.topLeft() + QPoint(38 + 160 + 24, 47 + 13);
    Xdo({"mousemove", QString::number(moveButton.x()), QString::number(moveButton.y())});
    Xdo({"click", "1"});
    Pump(300);

    // Drag the picture up and left by (300, 200).
    Xdo({"mousemove", "600", "500"});
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= 10; ++i)
        Xdo({"mousemove", QString::number(600 - 30 * i), QString::number(500 - 20 * i)});
    Xdo({"mouseup", "1"});
    Pump(500);
    on = GrabScreen();
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) on.save(QStringLiteral("/tmp/e2e_moved.png"));
    const QPoint shift(-300, -200);
    // Where the docked toolbar stood is now in view: the capture holds the desktop there.
    const QRect oldToolbarShown = docked.translated(shift);
    EXPECT_EQ(Mismatches(on, shift, oldToolbarShown, toolbar), 0);
    EXPECT_EQ(Mismatches(on, shift, QRect(0, 0, kW + shift.x(), kH + shift.y()), toolbar), 0);

    // Esc switches the pointer off: the desktop is back, unshifted.
    Xdo({"mousemove", "300", "300"});
    Xdo({"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return Mismatches(GrabScreen(), {}, QRect(100, 100, 400, 300), {}) == 0; }))
        << "the surface did not close on Esc";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// The screen is read while the windows beneath still repaint the toolbar's place: a slow
// one must not leave the toolbar's pixels, or a hole, in the frozen picture.
TEST_F(Pemblo, ASlowlyRepaintingDesktopIsFrozenWholeUnderTheToolbar) {
    const QRect docked = SettledToolbarRect();
    desktop_->PaintDelayMs = 150;
    Xdo({"key", "alt+F8"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() > 200; })) << "the hot key did not switch on";
    desktop_->PaintDelayMs = 0;
    const QRect toolbar = SettledToolbarRect();

    // The move state (SpeedButton2 at (160, 47) in the tool panel at (38, 0)) drags the
    // picture so that the toolbar's old place comes into view.
    ClickAt(toolbar.topLeft() + QPoint(38 + 160 + 24, 47 + 13));
    Pump(300);
    const QPoint shift(-300, -200);
    DragOnScreen(QPoint(600, 500), QPoint(600, 500) + shift, 10);
    Pump(500);
    EXPECT_EQ(Mismatches(GrabScreen(), shift, docked.translated(shift), toolbar), 0);
}

TEST_F(Pemblo, StripClickDocksAndPullsOutAltF8TogglesFromAnotherWindow) {
    const QRect start = ToolbarRect();
    auto clickStrip = [&] {
        Xdo({"mousemove", QString::number(ToolbarRect().left() + 5), QString::number(start.top() + 5)});
        Xdo({"click", "1"});
    };
    // It starts a pixel past the edge: a click on the strip's handle pulls it fully in view.
    clickStrip();
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().right() == kW - 1; })) << ToolbarRect().left();
    // Pointer off and fully on screen: a click docks it, leaving only the strip.
    clickStrip();
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().left() == kW - 15; })) << ToolbarRect().left();
    // Docked: a click on the strip pulls it out again.
    clickStrip();
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().right() == kW - 1; })) << ToolbarRect().left();

    // Another window has the focus; the hot key still reaches the program.
    desktop_->activateWindow();
    Xdo({"windowfocus", "--sync", QString::number(desktop_->winId())});
    Xdo({"key", "alt+F8"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() > 200; }))
        << "Alt+F8 did not switch the pointer on";
    Pump(300);
    EXPECT_EQ(Mismatches(GrabScreen(), {}, QRect(0, 0, 600, 700), {}), 0);

    if (const QByteArray dir = qgetenv("PEMBLO_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // The figure panel out too, for the README's picture.
        const QRect bar = ToolbarRect();
        Xdo({"mousemove", QString::number(bar.left() + 26), QString::number(bar.top() + 85)});
        Xdo({"click", "1"});
        Pump(500);
        const QRect out = ToolbarRect();
        GrabScreen().copy(out.adjusted(-40, -20, 0, 20)).save(QString::fromLocal8Bit(dir) + "/toolbar.png");
    }

    Xdo({"key", "alt+F8"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() < 100; }))
        << "Alt+F8 did not switch the pointer off";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

}  // namespace
