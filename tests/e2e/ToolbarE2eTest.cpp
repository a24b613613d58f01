// The toolbar as a teacher meets it: every button clicked where it is on the screen,
// and what it did read back from the screen.

#include <QFile>
#include <QProcessEnvironment>
#include <algorithm>

#include "Harness.h"

using namespace e2e;

namespace {

// The tool panel sits at (38, 0) of the toolbar; places below are within the panel.
constexpr int kPanelLeft = 38;
const QRect kScreen(0, 0, kW, kH);
// Where the test drags on the frozen desktop, and a part of the screen no drag reaches.
const QPoint kDragFrom(150, 200);
const QPoint kDragTo(350, 330);
const QRect kNearDrag(100, 150, 310, 240);
const QRect kFarAway(0, 470, 700, 290);

QPoint PanelPoint(const QRect& toolbar, QPoint inPanel) {
    return toolbar.topLeft() + QPoint(kPanelLeft, 0) + inPanel;
}

// Moves the pointer off the toolbar, so no button shows a hover, and grabs the screen.
QImage GrabWithPointerAway() {
    Xdo({"mousemove", "20", "740"});
    Pump(250);
    return GrabScreen();
}

bool Differs(const QImage& a, const QImage& b, const QRect& region) {
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}

// Where the palette (132 × 60, under ▲) opens: at its own place, or further left as the
// screen's edge leaves room for it.
QRect PaletteOf(const QRect& toolbar) {
    const int left = std::min(155, kW - toolbar.left() - 132);
    return QRect(left, 23, 132, 60).translated(toolbar.topLeft());
}

class Toolbar : public Pemblo {
protected:
    void Click(QPoint inPanel) {
        ClickAt(PanelPoint(ToolbarRect(), inPanel));
        Pump(250);
    }
    // The frozen desktop is untouched everywhere but under the toolbar.
    bool DesktopIntact(const QRect& region) {
        return Mismatches(GrabScreen(), {}, region, ToolbarRect()) == 0;
    }
    // A drag with the current tool draws near the drag and nowhere else; undo takes
    // it away again.
    void ExpectDragDrawsAndUndoes(const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(WaitFor([&] { return DesktopIntact(kNearDrag); }, 3000)) << "left over from before";
        DragOnScreen(kDragFrom, kDragTo);
        EXPECT_TRUE(WaitFor([&] { return !DesktopIntact(kNearDrag); }, 3000)) << "nothing was drawn";
        EXPECT_TRUE(DesktopIntact(kFarAway)) << "drawn far from the drag";
        Click({28 + 12, 74 + 12});  // undo
        EXPECT_TRUE(WaitFor([&] { return DesktopIntact(kNearDrag); }, 3000)) << "undo left the drawing";
    }
    // A button of the tool panel shows pressed: its place looks different from before.
    void ExpectShownDown(const QImage& before, QRect inPanel, const char* what) {
        const QImage after = GrabWithPointerAway();
        const QRect onScreen = inPanel.translated(ToolbarRect().topLeft() + QPoint(kPanelLeft, 0));
        EXPECT_TRUE(Differs(before, after, onScreen.adjusted(1, 1, -1, -1)))
            << what << " does not show pressed";
    }
};

TEST_F(Toolbar, EveryButtonWorksWhereItIsOnTheScreen) {
    QRect bar = SwitchOn();
    ASSERT_TRUE(kScreen.contains(bar)) << "switched on partly off the screen";

    // Tools of the tool panel that draw: click at the button's place, drag, read back.
    struct DrawingTool {
        const char* name;
        QPoint centre;  // within the tool panel
    };
    for (const DrawingTool& t :
         {DrawingTool{"freehand", {40, 12}}, DrawingTool{"line", {40, 36}}, DrawingTool{"ellipse", {66, 12}},
          DrawingTool{"filled ellipse", {66, 36}}, DrawingTool{"rectangle", {91, 12}},
          DrawingTool{"filled rectangle", {91, 37}}, DrawingTool{"tick", {117, 11}},
          DrawingTool{"cross", {117, 31}}}) {
        Click(t.centre);
        ExpectDragDrawsAndUndoes(t.name);
    }
    // Tools that change nothing on an untouched picture, or whose figure is not drawn by
    // a drag: the button shows pressed.
    struct PressedTool {
        const char* name;
        QRect place;
    };
    Click({117, 11});  // tick: every button below starts released
    for (const PressedTool& t :
         {PressedTool{"arrow line", {28, 48, 13, 25}}, PressedTool{"box eraser", {0, 73, 15, 25}},
          PressedTool{"fill", {54, 49, 16, 25}}, PressedTool{"text", {81, 49, 25, 25}},
          PressedTool{"selection", {82, 73, 25, 25}}}) {
        const QImage before = GrabWithPointerAway();
        Click(t.place.center());
        ExpectShownDown(before, t.place, t.name);
    }

    // Every ▼: its panel opens wholly on the screen, and a tool inside it is chosen.
    struct PopOut {
        const char* name;
        QPoint dropDown;   // within the tool panel
        QRect panel;       // where the panel opens, within the toolbar
        QRect mainButton;  // the family's button on the tool panel
        bool draws;        // the first tool of the panel draws on a drag
    };
    for (const PopOut& p : {
             PopOut{"pens", {48, 12}, {66, 15, 112, 31}, {28, 0, 13, 25}, true},
             PopOut{"lines", {48, 36}, {66, 39, 112, 31}, {28, 24, 13, 25}, false},
             PopOut{"arrows", {48, 59}, {66, 63, 58, 31}, {28, 48, 13, 25}, false},
             PopOut{"circles", {76, 12}, {94, 15, 139, 31}, {56, 0, 13, 25}, true},
             PopOut{"filled circle", {76, 36}, {94, 39, 31, 31}, {56, 24, 13, 25}, true},
             PopOut{"squares", {101, 12}, {119, 15, 85, 31}, {}, true},  // rounded: a button of its own
             PopOut{"filled squares", {101, 36}, {119, 40, 112, 31}, {81, 25, 13, 25}, true},
             PopOut{"erasers", {22, 86}, {36, 98, 58, 31}, {0, 73, 15, 25}, false},
         }) {
        SCOPED_TRACE(p.name);
        Click({117, 11});  // tick, so the family's button is released
        const QImage closed = GrabWithPointerAway();
        Click(p.dropDown);
        bar = ToolbarRect();
        EXPECT_TRUE(kScreen.contains(bar)) << "the toolbar went past the screen's edge";
        const QRect panel = p.panel.translated(bar.topLeft());
        EXPECT_TRUE(kScreen.contains(panel));
        const QImage open = GrabWithPointerAway();
        EXPECT_TRUE(Differs(closed, open, panel.adjusted(2, 2, -2, -2))) << "the panel did not open";
        // Its first tool.
        ClickAt(panel.topLeft() + QPoint(2 + 12, 2 + 12));
        Pump(250);
        EXPECT_TRUE(ToolbarRect().height() <= 98) << "the panel stayed open";
        if (p.draws) ExpectDragDrawsAndUndoes(p.name);
        if (!p.mainButton.isEmpty()) ExpectShownDown(closed, p.mainButton, p.name);
    }

    // The picker's panel: the colour under a click becomes the pen colour in the swatch.
    Click({77, 61});
    bar = ToolbarRect();
    const QRect pickPanel = QRect(92, 80, 85, 31).translated(bar.topLeft());
    EXPECT_TRUE(kScreen.contains(pickPanel));
    ClickAt(pickPanel.topLeft() + QPoint(14, 14));
    Pump(250);
    ClickAt({400, 250});
    Pump(300);
    const QPoint swatch = PanelPoint(ToolbarRect(), {157 + 12, 12});
    EXPECT_EQ(GrabWithPointerAway().pixel(swatch), Pattern(400, 250)) << "the picker did not take the colour";

    // Redo brings back what undo took away.
    Click({40, 36});  // line
    DragOnScreen(kDragFrom, kDragTo);
    ASSERT_TRUE(WaitFor([&] { return !DesktopIntact(kNearDrag); }, 3000));
    Click({28 + 12, 74 + 12});  // undo
    ASSERT_TRUE(WaitFor([&] { return DesktopIntact(kNearDrag); }, 3000));
    Click({54 + 14, 73 + 12});  // redo
    EXPECT_TRUE(WaitFor([&] { return !DesktopIntact(kNearDrag); }, 3000))
        << "redo did not bring the line back";
    Click({28 + 12, 74 + 12});
    ASSERT_TRUE(WaitFor([&] { return DesktopIntact(kNearDrag); }, 3000));

    // Zoom in, back to 100 %, zoom out, back.
    for (QPoint zoom : {QPoint(117, 51), QPoint(117, 71)}) {
        Click(zoom);
        EXPECT_TRUE(WaitFor([&] { return !DesktopIntact(QRect(0, 0, 700, 700)); }, 3000)) << "no zoom";
        Click({117, 91});  // 100%
        EXPECT_TRUE(WaitFor([&] { return DesktopIntact(QRect(0, 0, 700, 700)); }, 3000))
            << "not back at 100 %";
    }

    // Open and save: the dialog shows wholly on the screen; Esc cancels it, nothing changes.
    for (QPoint file : {QPoint(143, 60), QPoint(143, 85)}) {
        Click(file);
        QRect dialog;
        EXPECT_TRUE(WaitFor([&] {
            const QString id = e2e::Run(QStringLiteral("xdotool"), {"getwindowfocus"});
            dialog =
                GeometryFromShell(e2e::Run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id}));
            return dialog.width() > 200 && dialog.width() < kW && dialog != ToolbarRect();
        })) << "no dialog";
        EXPECT_TRUE(kScreen.contains(dialog));
        Xdo({"key", "Escape"});
        EXPECT_TRUE(WaitFor([&] { return DesktopIntact(QRect(0, 0, 700, 700)); }, 5000))
            << "the dialog stayed";
        EXPECT_EQ(program_.state(), QProcess::Running);
    }

    // ▲: the palette opens wholly on the screen, as far left as it must; a cell chooses
    // its colour (blue).
    Click({179 + 6, 11});
    bar = ToolbarRect();
    EXPECT_TRUE(kScreen.contains(bar)) << "the palette took the toolbar past the edge";
    const QRect palette = PaletteOf(bar);
    EXPECT_TRUE(kScreen.contains(palette));
    ClickAt(palette.topLeft() + QPoint(3 + 6 * 18 + 8, 3 + 18 + 8));  // Panel14, blue
    Pump(300);
    EXPECT_EQ(GrabWithPointerAway().pixel(PanelPoint(ToolbarRect(), {157 + 12, 12})), qRgb(0, 0, 255));

    // The swatch: one click, the next colour of the cycle (green).
    Click({157 + 12, 12});
    Pump(600);  // no double-click with what follows
    EXPECT_EQ(GrabWithPointerAway().pixel(PanelPoint(ToolbarRect(), {157 + 12, 12})), qRgb(0, 128, 0));

    // The width spinner: four steps up from 4 give a line 8 pixels thick.
    bar = ToolbarRect();
    const int spinner = bar.width() - kPanelLeft - 12;
    for (int i = 0; i < 4; ++i) {
        Click({spinner + 6, 26 + 5});
        Pump(150);
    }
    Click({40, 36});  // line
    DragOnScreen({100, 600}, {400, 600}, 4);
    Pump(300);
    const QImage thick = GrabWithPointerAway();
    const int painted = CountColour(thick, QRect(250, 580, 1, 40), qRgb(0, 128, 0));
    EXPECT_GE(painted, 7);
    EXPECT_LE(painted, 9);

    // ◆: the figure panel opens wholly on the screen; the protractor inside it shows its
    // instruction at the top of the screen.
    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 72 + 12));
    Pump(300);
    bar = ToolbarRect();
    EXPECT_GT(bar.height(), 200) << "the figure panel did not open";
    EXPECT_TRUE(kScreen.contains(bar));
    ClickAt(bar.topLeft() + QPoint(2 + 12, 98 + 2 + 54 + 12));
    Pump(300);
    EXPECT_GT(CountColour(GrabWithPointerAway(), QRect(200, 0, 624, 40), qRgb(0, 0, 128)), 200)
        << "the protractor's instruction is not shown";

    // ≡ hides the tool panel and shows it again.
    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 46 + 12));
    EXPECT_TRUE(WaitFor([] { return ToolbarRect().width() < 100; }, 3000)) << "the tool panel stayed";
    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 46 + 12));
    EXPECT_TRUE(WaitFor([] { return ToolbarRect().width() > 200; }, 3000))
        << "the tool panel did not come back";
    EXPECT_TRUE(kScreen.contains(ToolbarRect()));

    // The strip: pushes the toolbar half in, then pulls it out whole again.
    ClickAt(ToolbarRect().topLeft() + QPoint(7, 50));
    EXPECT_TRUE(WaitFor([] { return ToolbarRect().left() == kW - 136; }, 3000)) << ToolbarRect().left();
    ClickAt(ToolbarRect().topLeft() + QPoint(7, 50));
    EXPECT_TRUE(WaitFor([] { return kScreen.contains(ToolbarRect()); }, 3000)) << ToolbarRect().left();
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// The second click on ▲ closes the palette: nothing moves under the pointer, so it cannot
// land on × and end the lesson.
class PaletteTwice : public AlsoSanitized<Toolbar> {};

TEST_P(PaletteTwice, TheSecondClickOnTheColourArrowClosesItAndTheToolbarStaysAtTheEdge) {
    SwitchOn();
    DragOnScreen({150, 300}, {450, 350}, 6);  // something to lose
    Pump(300);
    const QRect before = SettledToolbarRect();
    ASSERT_EQ(before.right(), kW - 1);
    const QPoint arrow = PanelPoint(before, {179 + 6, 11});
    const QImage closed = GrabWithPointerAway();
    ClickAt(arrow);
    Pump(400);
    const QImage open = GrabWithPointerAway();
    const QRect palette = PaletteOf(before);
    EXPECT_TRUE(Differs(closed, open, palette.adjusted(4, 4, -4, -4))) << "the palette did not open";
    EXPECT_EQ(SettledToolbarRect().topLeft(), before.topLeft()) << "the toolbar moved under the pointer";
    ClickAt(arrow);
    Pump(400);
    ASSERT_EQ(program_.state(), QProcess::Running) << "the second click ended the program";
    EXPECT_FALSE(Differs(closed, GrabWithPointerAway(), palette.adjusted(4, 4, -4, -4)))
        << "the palette stayed open";
    EXPECT_EQ(SettledToolbarRect(), before) << "the toolbar is not back at the edge";
}

INSTANTIATE_TEST_SUITE_P(PlainAndSanitized, PaletteTwice, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sanitized" : "Plain"; });

TEST_F(Toolbar, AfterSwitchOffAStripClickBringsTheToolbarOutToStayAndAltF8ShowsItWhole) {
    SwitchOn();
    Xdo({"mousemove", "300", "300"});
    Xdo({"key", "Escape"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() < 100; })) << "Esc did not switch off";
    // The slide back to the edge ends, docked.
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().left() == kW - 15; }, 5000)) << ToolbarRect().left();
    Pump(500);
    const QRect docked = ToolbarRect();
    Xdo({"mousemove", QString::number(docked.left() + 5), QString::number(docked.top() + 5)});
    Xdo({"click", "1"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().right() == kW - 1; }, 3000)) << ToolbarRect().left();
    Xdo({"mousemove", "300", "300"});
    Pump(1500);
    EXPECT_EQ(ToolbarRect().right(), kW - 1) << "it slid back";

    Xdo({"key", "alt+F8"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() > 200; })) << "Alt+F8 did not switch on";
    Pump(500);
    EXPECT_TRUE(kScreen.contains(ToolbarRect())) << ToolbarRect().left();
}

// A width typed into the box is the width drawn: "12" typed must not turn into the
// list's "120" on the way, as a completing box would make it.
TEST_F(Toolbar, AWidthTypedIntoTheBoxIsTheWidthDrawn) {
    SwitchOn();
    ClickAt(PanelPoint(ToolbarRect(), {160 + 15, 26 + 12}));
    Pump(200);
    Xdo({"key", "ctrl+a"});
    Xdo({"type", "12"});
    Xdo({"key", "Return"});
    Pump(300);
    DragOnScreen({150, 300}, {450, 300}, 6);
    Pump(300);
    const int across = CountColour(GrabWithPointerAway(), QRect(300, 150, 1, 300), qRgb(255, 0, 0));
    EXPECT_GE(across, 11) << "the stroke is " << across << " pixels across";
    EXPECT_LE(across, 13) << "the stroke is " << across << " pixels across";
}

class ToolbarSavedFarDown : public Pemblo {
protected:
    void BeforeStart() override {
        WriteProgramFile(QStringLiteral("option.ini"), "[option]\ntop=2000\n");
    }
};

TEST_F(ToolbarSavedFarDown, ATopBeyondTheScreenStillGivesAReachableToolbar) {
    const QRect bar = ToolbarRect();
    // Docked or not, its whole height is on the screen.
    EXPECT_GE(bar.top(), 0);
    EXPECT_LE(bar.bottom(), kH - 1) << bar.top();
    // Reachable: the start button switches the pointer on, and the toolbar stays whole.
    const QRect on = SwitchOn();
    EXPECT_TRUE(kScreen.contains(on)) << on.top();
}

// Alt+F8 while a dialog of the program waits for an answer, then the answer: the
// program lives on and the drawing with it. Also against the sanitizer build, when
// scripts/run-tests made one.
class DialogHotKey : public AlsoSanitized<Pemblo> {
protected:
    // Something covers the middle of the frozen desktop: a dialog or message box.
    // Away from the drawing; a box centred on the toolbar still shows beside it.
    static bool DialogShown() {
        return Mismatches(GrabScreen(), {}, QRect(450, 0, kW - 450, kH), ToolbarRect()) > 50;
    }
    // Alt+F8 while the dialog shows, then the answer; the drawing and the pointer stay.
    void HotKeyThenAnswer(const char* what, const char* answer) {
        SCOPED_TRACE(what);
        const bool shown = WaitFor(DialogShown, 8000);
        if (!shown && qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP"))
            GrabScreen().save(
                QStringLiteral("/tmp/e2e_no_dialog_%1.png").arg(QString::fromUtf8(what).left(4)));
        ASSERT_TRUE(shown) << "no dialog";
        Xdo({"key", "alt+F8"});
        Pump(800);
        ASSERT_EQ(program_.state(), QProcess::Running);
        EXPECT_TRUE(DialogShown()) << "the dialog went";
        Xdo({"key", answer});
        ASSERT_TRUE(WaitFor([] { return !DialogShown(); }, 5000)) << "the dialog stayed";
        Pump(300);
        ASSERT_EQ(program_.state(), QProcess::Running);
        EXPECT_GT(ToolbarRect().width(), 200) << "the pointer switched off";
        EXPECT_GT(CountColour(GrabScreen(), QRect(40, 40, 40, 40), qRgb(255, 0, 0)), 20)
            << "the drawing is lost";
    }
};

TEST_P(DialogHotKey, AltF8WhileADialogShowsNeitherCrashesNorLosesTheDrawing) {
    QRect bar = SwitchOn();
    auto click = [&](QPoint inPanel) {
        ClickAt(PanelPoint(ToolbarRect(), inPanel));
        Pump(300);
    };
    // A drawing to keep: a thick freehand stroke.
    DragOnScreen({45, 45}, {75, 75}, 6);
    Pump(300);

    click({143, 60});  // open
    HotKeyThenAnswer("open dialog", "Escape");
    click({143, 85});  // save
    HotKeyThenAnswer("save dialog", "Escape");

    click({14, 20});  // settings menu; "帮助" is the second item from the bottom
    Xdo({"key", "Up"});
    Xdo({"key", "Up"});
    Xdo({"key", "Return"});
    HotKeyThenAnswer("help text", "Return");

    // A bad number in the width box: the box says so as it is typed, and the rectangle
    // tool says so when it draws.
    bar = ToolbarRect();
    ClickAt(PanelPoint(bar, {160 + 15, 26 + 12}));
    Xdo({"key", "ctrl+a"});
    Xdo({"type", "4x"});
    HotKeyThenAnswer("width box message", "Return");
    click({91, 12});  // rectangle
    DragOnScreen({200, 200}, {400, 350}, 4);
    HotKeyThenAnswer("rectangle tool's message", "Return");

    // Alt+F8 works again once nothing waits.
    Xdo({"key", "alt+F8"});
    EXPECT_TRUE(WaitFor([] { return ToolbarRect().width() < 100; })) << "Alt+F8 no longer switches off";
    Pump(500);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(PlainAndSanitized, DialogHotKey, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sanitized" : "Plain"; });

}  // namespace
