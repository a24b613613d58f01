// The geometry figures as a teacher meets them: each chosen on the toolbar's figure
// panel, dragged once on the frozen desktop, and its option panel set by clicking and
// typing into its boxes.

#include <algorithm>
#include <functional>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGrey = qRgb(128, 128, 128);

class Geometry : public Pemblo {
protected:
    // Switches on once the toolbar is painted over the desktop: a click before that, on
    // a busy machine, can land on the desktop instead.
    void SwitchOnWhenShown() {
        ASSERT_TRUE(WaitFor([] { return Mismatches(GrabScreen(), {}, ToolbarRect(), {}) > 0; }))
            << "the toolbar never showed";
        ASSERT_TRUE(SwitchOn().width() > 200);
    }

    // Replaces the text of an editable box on the surface, clicked where its text is.
    static void TypeInto(QPoint box, const QString& text) {
        ClickAt(box);
        Xdo({"key", "ctrl+a"});
        Xdo({"type", text});
        Pump(150);
    }

    // The screen once the drawing has settled.
    static QImage Settled() {
        Pump(400);
        return GrabScreen();
    }
};

// Every pixel of area is the desktop's, the figure's red or the grid's grey: a preview
// left behind would show in neither.
int Residue(const QImage& screen, const QRect& area) {
    int bad = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = screen.pixel(x, y);
            if (p != Pattern(x, y) && p != kRed && p != kGrey) ++bad;
        }
    return bad;
}

TEST_F(Geometry, EveryFigureFromTheFigurePanelDrawsWithoutResidue) {
    SwitchOnWhenShown();
    struct Case {
        int code;
        int button;                     // place on Panel19
        QPoint from, to;                // within the figure's cell
        std::vector<QPoint> onOutline;  // red when the figure is there
        bool grid;
    };
    // Cells of 145 × 180 pixels, five to a row, clear of the toolbar and option panels.
    const std::vector<Case> cases = {
        {101, 0, {20, 120}, {100, 120}, {{60, 120}, {60, 40}, {20, 80}}, false},
        {102, 1, {20, 40}, {120, 140}, {{20, 90}, {70, 140}}, false},
        {103, 2, {20, 40}, {120, 140}, {{70, 140}, {95, 90}}, false},
        {104, 3, {20, 40}, {120, 140}, {{70, 140}, {70, 40}}, false},
        {105, 4, {20, 140}, {120, 40}, {{70, 140}, {20, 90}}, true},
        {106, 5, {20, 40}, {120, 140}, {{40, 90}, {70, 60}}, true},
        {107, 6, {20, 120}, {120, 120}, {{70, 120}, {70, 70}}, false},
        {108, 7, {20, 140}, {80, 140}, {{50, 140}, {80, 100}}, false},
        {109, 8, {10, 60}, {90, 140}, {{50, 140}, {90, 60}}, false},
        {110, 9, {20, 50}, {120, 150}, {{20, 100}, {120, 100}}, false},
        {111, 10, {10, 50}, {110, 150}, {{60, 50}, {85, 25}}, false},
        {112, 11, {20, 40}, {120, 140}, {{70, 40}, {95, 65}}, false},
        {113, 12, {20, 40}, {120, 140}, {{45, 90}, {95, 90}}, false},
    };
    std::vector<QRect> cells;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.code);
        const QPoint cell(10 + int(i % 5) * 150, 10 + int(i / 5) * 190);
        cells.push_back(QRect(cell, QSize(145, 180)));
        ChooseFigure(k.button);
        DragOnScreen(cell + k.from, cell + k.to, 6);
        const QImage screen = Settled();
        for (const QPoint& p : k.onOutline)
            EXPECT_EQ(screen.pixel(cell + p), kRed) << "no outline at " << p.x() << "," << p.y();
        EXPECT_GT(CountColour(screen, cells.back(), kRed), 150);
        EXPECT_EQ(CountColour(screen, cells.back(), kGrey) > 0, k.grid);
        EXPECT_EQ(Residue(screen, cells.back()), 0);
    }
    const QImage screen = GrabScreen();
    if (const QByteArray dir = qgetenv("PEMBLO_SCREENSHOT_DIR"); !dir.isEmpty())
        screen.save(QString::fromLocal8Bit(dir) + "/geometry.png");
    // Nothing outside the cells but the toolbar and the option panel.
    QImage outside = screen;
    for (const QRect& c : cells)
        for (int y = c.top(); y <= c.bottom(); ++y)
            for (int x = c.left(); x <= c.right(); ++x) outside.setPixel(x, y, Pattern(x, y));
    EXPECT_EQ(Mismatches(outside, {}, QRect(0, 0, kW, 600), ToolbarRect()), 0);
}

// The option panels centred near the bottom of the screen (top at 768 - 144 = 624), each
// set by real clicks and typing, change the figure as a teacher expects.
TEST_F(Geometry, OptionPanelsChangeTheFigures) {
    SwitchOnWhenShown();
    constexpr int top = 624;

    // Panel107 (153 wide): 1 : 1 makes the rectangle on a side a square.
    ChooseFigure(6);
    const int p107 = (kW - 153) / 2;
    TypeInto({p107 + 60, top + 16}, "1");
    TypeInto({p107 + 116, top + 16}, "1");
    DragOnScreen({100, 300}, {200, 300});
    QImage screen = Settled();
    EXPECT_EQ(screen.pixel(150, 200), kRed) << "the top side of a square";
    EXPECT_EQ(screen.pixel(150, 250), Pattern(150, 250));

    // Panel108 (266 wide): anticlockwise at 45° puts the third vertex below the leg.
    ChooseFigure(7);
    const int p108 = (kW - 266) / 2;
    ClickAt({p108 + 110, top + 16});
    TypeInto({p108 + 220, top + 16}, "45");
    DragOnScreen({300, 150}, {400, 150});
    screen = Settled();
    EXPECT_EQ(screen.pixel(400, 200), kRed) << "the far leg runs down to (400, 250)";
    EXPECT_EQ(screen.pixel(400, 240), kRed);
    EXPECT_EQ(screen.pixel(400, 100), Pattern(400, 100));

    // Panel104 (241 wide): 1 : 1 makes the trapezoid's upper base as long as the lower.
    ChooseFigure(3);
    const int p104 = (kW - 241) / 2;
    TypeInto({p104 + 138, top + 20}, "1");
    TypeInto({p104 + 201, top + 20}, "1");
    DragOnScreen({500, 100}, {600, 200});
    screen = Settled();
    EXPECT_EQ(screen.pixel(505, 100), kRed);
    EXPECT_EQ(screen.pixel(500, 150), kRed) << "an upright side";

    // Panel109 (257 wide): no shift makes the parallelogram a rectangle.
    ChooseFigure(8);
    const int p109 = (kW - 257) / 2;
    TypeInto({p109 + 200, top + 20}, "0");
    DragOnScreen({100, 400}, {200, 500});
    screen = Settled();
    EXPECT_EQ(screen.pixel(100, 450), kRed);
    EXPECT_EQ(screen.pixel(150, 400), kRed);
    EXPECT_EQ(screen.pixel(230, 400), Pattern(230, 400));

    // Panel106 (163 wide): horizontal lines off and vertical ones 50 apart on the first
    // quadrant; then vertical ones off and horizontal ones 20 apart on four quadrants.
    ChooseFigure(4);
    const int p106 = (kW - 163) / 2;
    ClickAt({p106 + 14, top + 15});
    TypeInto({p106 + 120, top + 42}, "50");
    DragOnScreen({300, 580}, {500, 380});
    screen = Settled();
    EXPECT_GT(CountColour(screen, QRect(350, 390, 1, 180), kGrey), 30) << "a vertical line at x = 350";
    EXPECT_EQ(CountColour(screen, QRect(310, 390, 30, 180), kGrey), 0) << "no horizontal lines";

    ChooseFigure(5);
    ClickAt({p106 + 14, top + 15});
    ClickAt({p106 + 14, top + 42});
    TypeInto({p106 + 120, top + 15}, "20");
    DragOnScreen({550, 380}, {750, 580});
    screen = Settled();
    EXPECT_GT(CountColour(screen, QRect(560, 500, 180, 1), kGrey), 30) << "a horizontal line at y = 500";
    EXPECT_EQ(CountColour(screen, QRect(560, 501, 180, 18), kGrey), 0) << "no vertical lines";
    // Left of the pulled-out toolbar, whose panels may reach into this area.
    EXPECT_EQ(Residue(screen, QRect(0, 0, std::min(770, ToolbarRect().left()), 600)), 0);
}

// A zero where the rectangle divides by it: one message, and nothing is drawn.
TEST_F(Geometry, ZeroRatioGivesAMessageAndDrawsNothing) {
    SwitchOnWhenShown();
    ChooseFigure(6);
    TypeInto({(kW - 153) / 2 + 116, 624 + 16}, "0");
    const QRect centre(kW / 2 - 60, kH / 2 - 30, 120, 60);
    DragOnScreen({150, 250}, {350, 300});
    ASSERT_TRUE(WaitFor([&] { return Mismatches(GrabScreen(), {}, centre, {}) > 0; })) << "no message box";
    Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return Mismatches(GrabScreen(), {}, centre, {}) == 0; }))
        << "the message box stayed";
    EXPECT_EQ(Mismatches(Settled(), {}, QRect(50, 50, 500, 400), {}), 0);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

}  // namespace
