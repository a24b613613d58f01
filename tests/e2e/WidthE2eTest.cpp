// The width box as a teacher types into it: a width above its range gets the box's
// message, and the strokes after it draw at the width from before the typing. Also
// against the sanitizer build, when scripts/run-tests made one.

#include "Harness.h"

using namespace e2e;

namespace {

// The tool panel sits at (38, 0) of the toolbar; the width box at (160, 26) in it.
constexpr QPoint kWidthBox(38 + 160 + 15, 26 + 12);

class WidthBox : public AlsoSanitized<Pemblo> {
protected:
    void TypeIntoWidthBox(const char* text) {
        ClickAt(ToolbarRect().topLeft() + kWidthBox);
        Pump(200);
        Xdo({"key", "ctrl+a"});
        Xdo({"type", text});
        Pump(300);
    }

    // A level freehand stroke across the middle of the frozen desktop; the rows of the
    // column x = 400 it turned red.
    int StrokeRows(int y) {
        const QImage before = GrabScreen();
        DragOnScreen({250, y}, {550, y}, 8);
        Pump(400);
        const QImage after = GrabScreen();
        int rows = 0;
        for (int row = y - 40; row <= y + 40; ++row)
            if (after.pixel(400, row) == qRgb(255, 0, 0) && before.pixel(400, row) != after.pixel(400, row))
                ++rows;
        return rows;
    }
};

TEST_P(WidthBox, WidthAboveFiveHundredIsRefusedAndTheNextStrokeKeepsTheOldWidth) {
    SwitchOn();
    ASSERT_EQ(StrokeRows(200), 4) << "the freehand pen does not start at width 4";

    const QSet<QString> before = VisibleWindows();
    TypeIntoWidthBox("10000000");
    const QString message = WaitForNewWindow(before, QString(), 5000);
    ASSERT_FALSE(message.isEmpty()) << "no message for 10000000";
    Xdo({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return WindowGone(message); }, 5000)) << "the message stayed";
    Pump(300);
    ASSERT_EQ(program_.state(), QProcess::Running);

    EXPECT_EQ(StrokeRows(330), 4) << "the stroke after the refusal is not at the old width";

    // The box takes a width in its range again, at once and without a message.
    const QSet<QString> now = VisibleWindows();
    TypeIntoWidthBox("8");
    EXPECT_TRUE(WaitForNewWindow(now, QString(), 800).isEmpty()) << "a message for 8";
    EXPECT_EQ(StrokeRows(460), 8);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(PlainAndSanitized, WidthBox, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sanitized" : "Plain"; });

}  // namespace
