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

}  // namespace
