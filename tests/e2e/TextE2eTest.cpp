// The text tool as a teacher meets it: Esc in the text box drops the entry and keeps
// the pointer on.

#include "Harness.h"

using namespace e2e;

namespace {

TEST_F(Pemblo, EscInTheTextBoxCancelsTheEntryAndKeepsThePointerOn) {
    const QRect toolbar = SwitchOn();
    // The text tool (SpeedButton12 at (81, 49) in the tool panel at (38, 0)).
    ClickAt(toolbar.topLeft() + QPoint(38 + 81 + 12, 49 + 12));
    Pump(200);
    ClickAt(QPoint(300, 300));
    Pump(300);
    Xdo({"type", "Ohm"});
    // The box shows over the frozen desktop while the teacher types.
    ASSERT_TRUE(WaitFor([] { return Mismatches(GrabScreen(), {}, QRect(280, 280, 120, 40), {}) > 0; }));
    Xdo({"key", "Escape"});
    Pump(500);
    EXPECT_GT(ToolbarRect().width(), 200) << "Esc switched the pointer off";
    // The box is gone and nothing was written: the frozen desktop shows everywhere.
    EXPECT_TRUE(WaitFor([&] { return Mismatches(GrabScreen(), {}, QRect(0, 0, kW, kH), ToolbarRect()) == 0; }));
    // Esc outside the box still switches the pointer off.
    Xdo({"key", "Escape"});
    EXPECT_TRUE(WaitFor([] { return ToolbarRect().width() < 100; }));
}

// After the font dialog the box has the keys: "ab" typed is text in the box, not the
// colour keys a and b, and Enter writes it in the pen's colour.
TEST_F(Pemblo, AfterTheFontDialogTypingGoesOnInTheTextBox) {
    const QRect toolbar = SwitchOn();
    const QPoint swatch = toolbar.topLeft() + QPoint(38 + 157 + 12, 12);
    ClickAt(toolbar.topLeft() + QPoint(38 + 81 + 12, 49 + 12));  // the text tool
    Pump(200);
    ClickAt(QPoint(300, 300));
    Pump(300);
    // The font button: after the box (50 wide at 1, fitted to its two spaces), a gap of
    // 25, "√" and "×" (25 each, 1 apart).
    const QSet<QString> before = VisibleWindows();
    ClickAt(QPoint(300 + 1 + 50 + 25 + 26 + 26 + 12, 300));
    const QString dialog = WaitForNewWindow(before, QString());
    ASSERT_FALSE(dialog.isEmpty()) << "no font dialog";
    Pump(300);
    Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowGone(dialog); }, 5000)) << "the font dialog stayed";
    Pump(300);
    const QImage empty = GrabScreen();
    Xdo({"type", "ab"});
    Pump(400);
    const QImage typed = GrabScreen();
    int changed = 0;
    for (int y = 280; y < 320; ++y)
        for (int x = 300; x < 400; ++x) changed += typed.pixel(x, y) != empty.pixel(x, y);
    EXPECT_GT(changed, 10) << "the letters did not reach the box";
    EXPECT_EQ(typed.pixel(swatch), qRgb(255, 0, 0)) << "a letter changed the pen colour";
    Xdo({"key", "Return"});
    Pump(400);
    int red = 0;
    const QImage written = GrabScreen();
    for (int y = 280; y < 330; ++y)
        for (int x = 295; x < 360; ++x) red += written.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 20) << "no red text was written";
}

}  // namespace
