// The boards as a teacher meets them: the toolbar's 白板 and 黑板 buttons, drawing on a
// page, the page bar's previous, next and close buttons.

#include <cmath>

#include "Harness.h"

using namespace e2e;

namespace {

// The page bar, 290 × 48, centred at the bottom of the screen: previous at (4, 4),
// the page number at (56, 4), next at (190, 4), close at (242, 4).
const QRect kPageBar((kW - 290) / 2, kH - 48, 290, 48);
const QPoint kPrevious = kPageBar.topLeft() + QPoint(4 + 24, 4 + 20);
const QPoint kNext = kPageBar.topLeft() + QPoint(190 + 24, 4 + 20);
const QPoint kClose = kPageBar.topLeft() + QPoint(242 + 22, 4 + 20);
const QRect kPageNumber(kPageBar.left() + 56, kPageBar.top() + 4, 130, 40);

// Every pixel of region in which a and b differ, outside the excluded rectangle.
int Differences(const QImage& a, const QImage& b, const QRect& region, const QRect& excluded) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (!excluded.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

int PixelsOf(const QImage& screen, const QRect& region, QRgb colour) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) n += screen.pixel(x, y) == colour;
    return n;
}

// A freehand stroke through the points, with the button held all the way.
void Stroke(const std::vector<QPoint>& points) {
    Xdo({"mousemove", QString::number(points[0].x()), QString::number(points[0].y())});
    Xdo({"mousedown", "1"});
    for (size_t i = 1; i < points.size(); ++i) {
        const QPoint from = points[i - 1], to = points[i];
        for (int k = 1; k <= 4; ++k) {
            const QPoint p = from + (to - from) * k / 4;
            Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
        }
    }
    Xdo({"mouseup", "1"});
}

// A click, then the pointer parked where no button shows a hint over what is checked.
void ClickAndPark(QPoint p) {
    ClickAt(p);
    Xdo({"mousemove", "512", "8"});
}

void SaveScreenshot(const QString& name) {
    if (const QByteArray dir = qgetenv("PEMBLO_SCREENSHOT_DIR"); !dir.isEmpty()) {
        Pump(300);
        GrabScreen().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

TEST_F(Pemblo, WhiteboardPagesTurnAndCloseBringsTheAnnotatedDesktopBack) {
    const QRect toolbar = SwitchOn();
    // The board buttons in the tool panel (38, 0): 白板 at (127, 0), 黑板 at (127, 26).
    const QPoint whiteButton = toolbar.topLeft() + QPoint(38 + 127 + 16, 12);
    const QPoint blackButton = toolbar.topLeft() + QPoint(38 + 127 + 16, 26 + 12);
    const QRect writing(40, 40, 600, 600);  // clear of the toolbar and the page bar
    ASSERT_FALSE(toolbar.intersects(writing));

    // An annotation on the desktop with the freehand pen the pointer starts with.
    Stroke({{100, 200}, {300, 260}});
    ASSERT_TRUE(WaitFor([&] { return PixelsOf(GrabScreen(), QRect(150, 200, 100, 60), kRed) > 0; }));
    Pump(300);
    const QImage annotated = GrabScreen();

    // 白板: a clean white page 1, with the page bar.
    ClickAndPark(whiteButton);
    ASSERT_TRUE(WaitFor([&] {
        return PixelsOf(GrabScreen(), writing, kWhite) == writing.width() * writing.height();
    })) << "the whiteboard did not show";
    Pump(300);
    const QImage page1Blank = GrabScreen();
    EXPECT_GT(Differences(page1Blank, annotated, kPageBar, {}), kPageBar.width() * kPageBar.height() / 4)
        << "no page bar";

    // An inclined plane with a block and its weight, drawn on page 1.
    Stroke({{150, 600}, {650, 600}, {150, 300}, {150, 600}});
    Stroke({{330, 408}, {416, 459}, {467, 373}, {381, 322}, {330, 408}});
    Stroke({{398, 390}, {398, 520}});
    Stroke({{386, 500}, {398, 520}, {410, 500}});
    ASSERT_TRUE(WaitFor([&] { return PixelsOf(GrabScreen(), QRect(380, 400, 40, 100), kRed) > 0; }));
    Pump(300);
    const QImage page1 = GrabScreen();
    ASSERT_GT(PixelsOf(page1, writing, kRed), 1000);
    SaveScreenshot(QStringLiteral("whiteboard.png"));

    // Next: page 2 is clean, and the page number changed.
    ClickAndPark(kNext);
    ASSERT_TRUE(WaitFor([&] { return PixelsOf(GrabScreen(), writing, kRed) == 0; })) << "page 2 is not clean";
    Pump(300);
    const QImage page2 = GrabScreen();
    EXPECT_EQ(Differences(page2, page1Blank, QRect(0, 0, kW, kH), kPageNumber.united(toolbar)), 0);
    EXPECT_GT(Differences(page2, page1Blank, kPageNumber, {}), 0) << "the page number did not change";

    // Previous: page 1 with its drawing, exactly, and its page number.
    ClickAndPark(kPrevious);
    ASSERT_TRUE(WaitFor([&] { return PixelsOf(GrabScreen(), writing, kRed) > 0; }))
        << "page 1 lost its drawing";
    Pump(300);
    EXPECT_EQ(Differences(GrabScreen(), page1, QRect(0, 0, kW, kH), toolbar), 0);

    // 黑板: the dark board, drawn on too.
    ClickAndPark(blackButton);
    ASSERT_TRUE(WaitFor([] {
        const QRgb c = GrabScreen().pixel(512, 384);
        return qGreen(c) > qRed(c) && qGreen(c) > qBlue(c) && qGreen(c) < 80;
    })) << "the blackboard did not show";
    std::vector<QPoint> wave;
    for (int x = 120; x <= 744; x += 24)
        wave.push_back({x, 330 - int(std::lround(120 * std::sin((x - 120) / 60.0)))});
    Stroke(wave);
    Stroke({{120, 330}, {760, 330}});
    Stroke({{120, 560}, {120, 120}});
    ASSERT_TRUE(WaitFor([&] { return PixelsOf(GrabScreen(), QRect(100, 200, 600, 300), kRed) > 500; }));
    SaveScreenshot(QStringLiteral("blackboard.png"));

    // Close: the annotated desktop is back, pixel for pixel, and the page bar is gone.
    ClickAndPark(kClose);
    ASSERT_TRUE(WaitFor([&] { return Differences(GrabScreen(), annotated, writing, {}) == 0; }))
        << "the annotated desktop did not come back";
    Pump(300);
    EXPECT_EQ(Differences(GrabScreen(), annotated, QRect(0, 0, kW, kH), toolbar), 0);

    // The whiteboard kept page 1.
    ClickAndPark(whiteButton);
    ASSERT_TRUE(WaitFor([&] { return PixelsOf(GrabScreen(), writing, kRed) > 0; }));
    Pump(300);
    EXPECT_EQ(Differences(GrabScreen(), page1, QRect(0, 0, kW, kH), toolbar), 0);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

}  // namespace
