// What the toolbar and the option panels show from one switch-on to the next, and the
// line style on the curves, as a teacher meets them: real clicks, the screen read back.

#include "Harness.h"

using namespace e2e;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);

class ToolState : public Pemblo {
protected:
    QPoint InPanel6(QPoint p) const { return ToolbarRect().topLeft() + QPoint(38, 0) + p; }
    // Switches off with Esc and on again with Alt+F8 (the docked strip hides the start
    // button behind the screen's edge).
    void SwitchOffAndOn() {
        Xdo({"mousemove", "300", "300"});
        Xdo({"key", "Escape"});
        ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() < 100; })) << "Esc did not switch off";
        Pump(300);
        Xdo({"key", "alt+F8"});
        ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() > 200; })) << "Alt+F8 did not switch on";
        SettledToolbarRect();
        Pump(300);
    }
    static void TypeInto(QPoint box, const QString& text) {
        ClickAt(box);
        Xdo({"key", "ctrl+a"});
        Xdo({"type", text});
        Pump(150);
    }
    static QImage Away() {
        Xdo({"mousemove", "20", "740"});
        Pump(250);
        return GrabScreen();
    }
};

// 宽高比 3 : 1 set before a switch-off still holds after it: the rectangle on a side of
// 100 stands 33 high, not the 50 of the default 2 : 1.
TEST_F(ToolState, ARatioSetBeforeASwitchOffHoldsAfterIt) {
    SwitchOn();
    ChooseFigure(6);  // 倾斜长方形, Panel107 (153 wide) centred 624 from the top
    const int p107 = (kW - 153) / 2;
    TypeInto({p107 + 60, 624 + 16}, QStringLiteral("3"));
    TypeInto({p107 + 116, 624 + 16}, QStringLiteral("1"));
    SwitchOffAndOn();
    ChooseFigure(6);
    DragOnScreen({100, 300}, {200, 300});
    const QImage screen = Away();
    int top = -1;
    for (int y = 240; y < 300 && top < 0; ++y)
        if (screen.pixel(150, y) == kRed) top = y;
    // The pen (4 wide) reaches 2 pixels past the side.
    EXPECT_NEAR(300 - top, 33 + 2, 1) << "the rectangle stands " << 300 - top << " high";
}

// After a switch-on the freehand button is the one shown pressed, whatever was chosen
// before the switch-off.
TEST_F(ToolState, AfterASwitchOnTheFreehandButtonShowsPressed) {
    SwitchOn();
    const QRect freehand(28, 0, 25, 25), rectangle(81, 0, 25, 25);  // 自由画, 长方形
    const QImage fresh = Away();
    const auto look = [&](const QImage& screen, const QRect& button) {
        return screen.copy(QRect(InPanel6(button.topLeft()), button.size()).adjusted(1, 1, -1, -1));
    };
    const QImage freehandDown = look(fresh, freehand), rectangleUp = look(fresh, rectangle);
    ClickAt(InPanel6(rectangle.center()));
    const QImage chosen = Away();
    ASSERT_NE(look(chosen, rectangle), rectangleUp) << "长方形 does not show pressed";
    ASSERT_NE(look(chosen, freehand), freehandDown);
    SwitchOffAndOn();
    const QImage again = Away();
    EXPECT_EQ(look(again, freehand), freehandDown) << "自由画 does not show pressed";
    EXPECT_EQ(look(again, rectangle), rectangleUp) << "长方形 still shows pressed";
}

// The dashed line style shows gaps along the sine: about a quarter fewer red pixels than
// the same sine drawn solid.
TEST_F(ToolState, TheDashedSineShowsGaps) {
    SwitchOn();
    ChooseFigure(16);  // 正弦函数曲线
    const int sineLeft = (kW - 336) / 2, top = kH - 104 - 40;
    ClickAt({sineLeft + 158, top + 19});  // "中心虚线" off
    Pump(200);
    const QRect box(100, 250, 480, 201);
    DragOnScreen({100, 250}, {580, 450});
    const int solid = CountColour(Away(), box, kRed);
    ASSERT_GT(solid, 400) << "no sine was drawn";
    ClickAt(InPanel6({28 + 12, 74 + 12}));  // undo
    ASSERT_TRUE(WaitFor([&] { return CountColour(GrabScreen(), box, kRed) == 0; })) << "undo left the sine";
    // 虚线 in the settings menu: the third item down (the hidden 线型 is skipped).
    ClickAt(InPanel6({14, 20}));
    Pump(300);
    for (int i = 0; i < 3; ++i) Xdo({"key", "Down"});
    Xdo({"key", "Return"});
    Pump(300);
    DragOnScreen({100, 250}, {580, 450});
    const int dashed = CountColour(Away(), box, kRed);
    EXPECT_GT(dashed, solid / 2);
    EXPECT_LT(dashed, solid * 85 / 100) << dashed << " of " << solid << " red pixels: no gaps";
}

}  // namespace
