// The physics gallery as a teacher uses it: 物理图库 on the toolbar, the gallery moved by
// its tab strip, a size chosen, a picture dragged out onto the frozen desktop, undo,
// another tab, the panel moved by its hint, and 关闭.

#include <QDir>
#include <QFile>

#include "Harness.h"

using namespace e2e;

namespace {

// A drag with the button held all the way, through several real pointer moves.
void HeldDrag(QPoint from, QPoint to, int steps = 8) {
    Xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
        Pump(30);
    }
    Xdo({"mouseup", "1"});
}

void Park() { Xdo({"mousemove", "512", "760"}); }

int DarkPixels(const QImage& screen, const QRect& region) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) n += qGray(screen.pixel(x, y)) < 40;
    return n;
}

TEST_F(Pemblo, GalleryPictureDraggedOntoTheDesktopIsStampedAndUndone) {
    const QRect toolbar = SwitchOn();
    const QPoint panel6 = toolbar.topLeft() + QPoint(38, 0);
    // The gallery, 297 × 345, stands 10 px from the right edge at the top (no INI file yet);
    // its size panel, 73 high, just below it.
    const QRect gallery(kW - 297 - 10, 0, 297, 345);
    const QImage desktop = GrabScreen();
    ASSERT_EQ(Mismatches(desktop, {}, gallery, toolbar), 0) << "the gallery shows before it is asked for";

    // 物理图库 (SpeedButton22 at (160, 74) in the tool panel).
    ClickAt(panel6 + QPoint(160 + 24, 74 + 11));
    Park();
    ASSERT_TRUE(WaitFor([&] { return Mismatches(GrabScreen(), {}, gallery, toolbar) > 500; }))
        << "物理图库 did not show the gallery";

    // Dragged by its first tab to the middle of the screen, clear of the toolbar; its
    // height is kept in lessontimer.ini.
    const QPoint moveBy(-317, 50);
    const QRect moved = gallery.translated(moveBy);
    HeldDrag(gallery.topLeft() + QPoint(20, 10), gallery.topLeft() + QPoint(20, 10) + moveBy);
    Park();
    ASSERT_TRUE(WaitFor([&] {
        const QImage s = GrabScreen();
        return Mismatches(s, {}, QRect(gallery.right() - 60, 0, 60, 40), toolbar) == 0 &&
               Mismatches(s, {}, moved, {}) > 500;
    })) << "the tab strip did not move the gallery";
    const QRect panel(moved.left(), moved.bottom() + 2, 297, 73);
    ASSERT_FALSE(panel.intersects(toolbar));
    EXPECT_TRUE(WaitFor([&] {
        QFile ini(QDir(dir_.path()).filePath(QStringLiteral("lessontimer.ini")));
        return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("tukutop=50");
    })) << "the gallery's height was not kept";

    // 很大 (RadioButton4 at (208, 4) on the panel).
    ClickAt(panel.topLeft() + QPoint(208 + 8, 4 + 10));

    // The first picture of 电学, the upright dry cell (62 × 101, about 37 × 61 as a
    // thumbnail six pixels into the page), dragged out to the left of the gallery.
    const QPoint press = moved.topLeft() + QPoint(26, 65);
    const QPoint drop(180, 330);
    const QRect landing(40, 160, 300, 360);
    ASSERT_FALSE(landing.intersects(moved));
    Pump(200);
    ASSERT_EQ(Mismatches(GrabScreen(), {}, landing, {}), 0);
    HeldDrag(press, drop);
    Park();
    ASSERT_TRUE(WaitFor([&] { return DarkPixels(GrabScreen(), landing) > 400; }))
        << "the dropped picture was not stamped";
    Pump(300);
    const QImage stamped = GrabScreen();
    if (const QByteArray dir = qgetenv("PEMBLO_SCREENSHOT_DIR"); !dir.isEmpty())
        stamped.save(QString::fromLocal8Bit(dir) + "/gallery_stamp.png");
    // At 很大 the 62 × 101 picture covers 124 × 202 screen pixels: its lines span more
    // than 150 pixels down, and stay within the copy's size.
    int top = kH, bottom = -1, left = kW, right = -1;
    for (int y = landing.top(); y <= landing.bottom(); ++y)
        for (int x = landing.left(); x <= landing.right(); ++x)
            if (qGray(stamped.pixel(x, y)) < 40 && stamped.pixel(x, y) != Pattern(x, y)) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    EXPECT_GT(bottom - top, 150);
    EXPECT_LE(bottom - top, 202);
    EXPECT_LE(right - left, 124);
    // The white background of the picture is left out: the desktop shows between the lines.
    const QRect inside(left + 1, top + 1, right - left - 1, bottom - top - 1);
    EXPECT_GT(Mismatches(stamped, {}, inside, {}), 0);
    int desktopShows = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 3)
        for (int x = inside.left(); x <= inside.right(); x += 3)
            desktopShows += stamped.pixel(x, y) == Pattern(x, y);
    EXPECT_GT(desktopShows, 200);

    // Undo (SpeedButton23 at (28, 74)) takes the stamp away.
    ClickAt(panel6 + QPoint(28 + 12, 74 + 12));
    Park();
    ASSERT_TRUE(WaitFor([&] { return Mismatches(GrabScreen(), {}, landing, {}) == 0; }))
        << "undo did not take the stamp away";

    // Another tab: 力学 shows other pictures in the same page.
    const QRect page(moved.left() + 4, moved.top() + 30, 260, 300);
    const QImage electricity = GrabScreen().copy(page);
    ClickAt(moved.topLeft() + QPoint(130, 12));
    Park();
    EXPECT_TRUE(WaitFor([&] { return GrabScreen().copy(page) != electricity; }))
        << "the 力学 tab did not open";

    // Dragged by its second hint line, the panel takes the gallery along, two pixels above it.
    const QPoint panelBy(-250, 120);
    const QRect panel2 = panel.translated(panelBy);
    const QRect gallery2(panel2.left(), panel2.top() - 2 - 345, 297, 345);
    HeldDrag(panel.topLeft() + QPoint(60, 58), panel.topLeft() + QPoint(60, 58) + panelBy);
    Park();
    EXPECT_TRUE(WaitFor([&] {
        const QImage s = GrabScreen();
        return Mismatches(s, {}, QRect(moved.right() - 40, moved.top(), 40, 60), {}) == 0 &&
               Mismatches(s, {}, gallery2, {}) > 500 && Mismatches(s, {}, panel2, {}) > 100;
    })) << "the panel did not move with the gallery";

    // 关闭 (SpeedButton3 at (238, 30) on the panel) hides gallery and panel.
    ClickAt(panel2.topLeft() + QPoint(238 + 26, 30 + 18));
    Park();
    EXPECT_TRUE(WaitFor([&] {
        const QImage s = GrabScreen();
        return Mismatches(s, {}, gallery2, {}) == 0 && Mismatches(s, {}, panel2, {}) == 0;
    })) << "关闭 did not hide the gallery";

    // The size buttons took no keys from the surface: the left arrow pans the picture
    // instead of choosing another size, and Esc switches the pointer off.
    Xdo({"key", "Left"});
    EXPECT_TRUE(WaitFor([] {
        return Mismatches(GrabScreen(), {-10, 0}, QRect(100, 100, 300, 200), {}) == 0;
    })) << "the left arrow did not reach the surface";
    Xdo({"key", "Escape"});
    EXPECT_TRUE(WaitFor([] { return ToolbarRect().width() < 200; })) << "Esc did not reach the surface";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

}  // namespace
