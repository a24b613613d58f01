// The tool palette, colours, width, the settings menu, timers and shortcuts.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>
#include <functional>
#include <set>

#include "SurfaceFixture.h"
#include "about/AboutBox.h"
#include "platform/HotKey.h"
#include "surface/Keys.h"
#include "toolbar/ToolTable.h"
#include "tools/physics/Protractor.h"

using ToolbarTest = SurfaceFixture;

namespace {
// Drives the toolbar through its buttons, menu items, keys, wheel, timers and drag handles, and
// compares its fields with what reaches the drawing surface. Each test gets a freshly started
// program with the pointer off, so SwitchOn has to run before anything reads CurrentSurface, and
// FlushDeletes has to follow a switch-off before the surface can be expected gone. Slides are run
// by calling the timer handler in a loop, which makes positions depend on ticks and not on time.
// The helpers here name the pop-out panels and pair tool codes with option panels, so that tests
// can open them all and see which stay.
QList<QFrame*> PopOuts(ToolbarWindow* t) {
    return {t->Panel4, t->Panel5, t->Panel7, t->Panel8, t->Panel9, t->Panel15, t->Panel16, t->Panel17, t->Panel18,
            t->Panel19};
}

// Which surface option panel a tool code shows.
QFrame* ParameterPanelFor(DrawingSurface* s, int code) {
    // Codes 105 and 106 share Panel106. A code without an option panel gives null, which equals
    // none of the real panels, so a caller comparing against it expects all of them hidden.
    switch (code) {
        case 104: return s->Panel104;
        case 105:
        case 106: return s->Panel106;
        case 107: return s->Panel107;
        case 108: return s->Panel108;
        case 109: return s->Panel109;
        case 114: return s->Panel114;
        case 115: return s->Panel115;
        case 123: return s->Panel123;
        case 124: return s->Panel124;
        case 125: return s->Panel125;
        default: return nullptr;
    }
}

// sendEvent delivers before it returns and needs no focus, so the effect can be checked on the
// next line. Key and text are separate: a test may pass key 0 and let the text alone decide.
void SendKey(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &event);
}
}  // namespace

// Each row of the tool table is clicked with every listed panel open, so that both closing a panel
// and leaving it alone can be seen.
TEST_F(ToolbarTest, EveryToolButtonSetsItsCodeAndPanels) {
    SwitchOn();
    std::set<int> codes;
    for (const ToolbarWindow::ToolRow& row : ToolbarWindow::ToolTable()) {
        SCOPED_TRACE(row.code);
        // insert reports false in second when the code is already in the set, which catches two
        // rows with one code.
        EXPECT_TRUE(codes.insert(row.code).second) << "code twice in the table";
        // The row holds pointers to members, so the same table serves whichever toolbar object is
        // current; ->* picks the button out of this one.
        QToolButton* button = MainToolbar->*row.button;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.hint));
        EXPECT_EQ(button->parentWidget(), MainToolbar->*row.container);

        // Open every pop-out panel and every option panel, then click.
        for (QFrame* p : PopOuts(MainToolbar)) p->show();
        // 105 is left out of this list because its panel is the one 106 already shows.
        for (int code : {104, 106, 107, 108, 109, 114, 115, 123, 124, 125}) ParameterPanelFor(CurrentSurface, code)->show();
        // Overwritten so that the code left by the row before cannot pass for the result of this
        // click.
        MainToolbar->CurrentTool = -1;
        button->click();

        EXPECT_EQ(MainToolbar->CurrentTool, row.code);
        if (row.group) {
            EXPECT_TRUE(button->isChecked());
        }
        // mainDown and hides may be null, and then the row has no such button or panel to check.
        if (row.mainDown) {
            EXPECT_TRUE((MainToolbar->*row.mainDown)->isChecked());
        }
        if (row.hides) {
            EXPECT_FALSE((MainToolbar->*row.hides)->isVisible());
        }
        // A row with sync set closes every pop-out. A row without it that hides one panel must
        // leave the others open, and a row with neither is not checked here.
        for (QFrame* p : PopOuts(MainToolbar)) {
            if (row.sync) {
                EXPECT_FALSE(p->isVisible());
            } else if (row.hides && p != MainToolbar->*row.hides) {
                EXPECT_TRUE(p->isVisible());
            }
        }
        // For a tool without options this is null, and with sync set all ten panels must then be
        // hidden.
        QFrame* own = ParameterPanelFor(CurrentSurface, row.code);
        for (int code : {104, 106, 107, 108, 109, 114, 115, 123, 124, 125}) {
            QFrame* panel = ParameterPanelFor(CurrentSurface, code);
            if (row.sync) {
                EXPECT_EQ(panel->isVisible(), panel == own) << code;
            }
        }
        EXPECT_FALSE(button->icon().isNull()) << "no glyph";
    }
    // The main buttons that sub-panel tools put down belong to one group on Panel6.
    MainToolbar->SpeedButton72->click();
    EXPECT_TRUE(MainToolbar->SpeedButton11->isChecked());
    EXPECT_FALSE(MainToolbar->SpeedButton8->isChecked());
}

TEST_F(ToolbarTest, WaveLineAfterSineKeepsThePanelUntilTheNextPress) {
    SwitchOn();
    MainToolbar->SpeedButton66->click();
    EXPECT_TRUE(CurrentSurface->Panel123->isVisible());
    // The second tool changes the current code to 21 but leaves the first tool's option panel up;
    // only the press on the picture closes it.
    MainToolbar->SpeedButton67->click();
    EXPECT_EQ(MainToolbar->CurrentTool, 21);
    EXPECT_TRUE(CurrentSurface->Panel123->isVisible());
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    EXPECT_FALSE(CurrentSurface->Panel123->isVisible());
}

TEST_F(ToolbarTest, ProtractorButtonShowsItsInstructionAtTheTop) {
    SwitchOn();
    // Set to a later stage by hand, so the 0 expected after the click shows a reset and not just
    // the starting value.
    CurrentSurface->State<ProtractorState>().ProtractorStage = 2;
    MainToolbar->SpeedButton69->click();
    EXPECT_EQ(CurrentSurface->State<ProtractorState>().ProtractorStage, 0);
    EXPECT_TRUE(CurrentSurface->Label3->isVisible());
    EXPECT_EQ(CurrentSurface->Label3->y(), 0);
    // Centred on the 1024-pixel screen with whole-number division: a label 301 wide would stand at
    // 723 / 2 = 361.
    EXPECT_EQ(CurrentSurface->Label3->x(), (1024 - CurrentSurface->Label3->width()) / 2);
    EXPECT_TRUE(CurrentSurface->Label3->text().startsWith(QStringLiteral("量角器：请先点击顶点")));
}

TEST_F(ToolbarTest, ToolChoiceWithThePointerOffChangesOnlyTheToolbar) {
    MainToolbar->SpeedButton84->click();
    EXPECT_EQ(MainToolbar->CurrentTool, 403);
    EXPECT_EQ(CurrentSurface, nullptr);
}

TEST_F(ToolbarTest, DropDownTogglesItsPanelAndClosesOthers) {
    // Wholly on the screen, a panel stands where its owner puts it.
    MainToolbar->move(0, 300);
    MainToolbar->SpeedButton30->click();
    EXPECT_TRUE(MainToolbar->Panel9->isVisible());
    // The button's x counts from Panel6 while the pop-out's counts from the toolbar, so Panel6's
    // own x is added. The panel's top lies 15 pixels below the button's.
    EXPECT_EQ(MainToolbar->Panel9->pos(), QPoint(MainToolbar->SpeedButton11->x() + MainToolbar->Panel6->x(), MainToolbar->SpeedButton11->y() + 15));
    // Opening a second panel closes the first, and a second click on the same opener closes its
    // own.
    MainToolbar->SpeedButton33->click();
    EXPECT_FALSE(MainToolbar->Panel9->isVisible());
    EXPECT_TRUE(MainToolbar->Panel15->isVisible());
    MainToolbar->SpeedButton33->click();
    EXPECT_FALSE(MainToolbar->Panel15->isVisible());
    MainToolbar->SpeedButton60->click();
    EXPECT_EQ(MainToolbar->Panel7->y(), MainToolbar->SpeedButton59->y() + MainToolbar->SpeedButton59->height() + 6);
}

TEST_F(ToolbarTest, SwatchClicksWalkTheColourCycle) {
    // clGray comes twice, after clBlue and after clFuchsia, so the place in the cycle cannot be
    // told from the colour and has to be counted.
    const TColor expected[] = {clGreen, clBlue, clGray, clFuchsia, clGray, clBlack, clLime, clSilver, clMaroon, clNavy};
    for (TColor c : expected) {
        MainToolbar->Image1Click();
        EXPECT_EQ(MainToolbar->PenColor, c);
        // Reads a pixel of the swatch, so a colour that changed in the field but was not painted
        // fails here.
        EXPECT_EQ(MainToolbar->Image1->Canvas().Pixels(12, 12), c);
    }
    // With the ten clicks above these make eighteen, enough to pass the end of the cycle and come
    // back to red.
    for (int i = 0; i < 8; ++i) MainToolbar->Image1Click();
    EXPECT_EQ(MainToolbar->ColorCycle, 1);  // wrapped from 17 to 0 and on
    EXPECT_EQ(MainToolbar->PenColor, clRed);
}

TEST_F(ToolbarTest, ColourReachesTheSurface) {
    SwitchOn();
    // A palette choice has to reach three places: the toolbar's field, the pen of the surface's
    // canvas and SurfacePenColor. A colour key, tested further down, leaves the last one alone.
    MainToolbar->Panel01Click(MainToolbar->PaletteCells[14]);
    EXPECT_EQ(MainToolbar->PenColor, clBlue);
    EXPECT_EQ(CurrentSurface->Canvas().Pen.Color, clBlue);
    EXPECT_EQ(CurrentSurface->SurfacePenColor, clBlue);

    dialogs.AnswerColor(clOlive);
    MainToolbar->Image1DblClick();
    EXPECT_EQ(MainToolbar->PenColor, clOlive);
    // An empty answer stands for a cancelled colour dialog, after which the colour chosen before
    // must stay.
    dialogs.AnswerColor(std::nullopt);
    MainToolbar->Image1DblClick();
    EXPECT_EQ(MainToolbar->PenColor, clOlive);
}

TEST_F(ToolbarTest, PaletteOpensWithNewRandomCellsAndClosesOnSecondClick) {
    MainToolbar->Button1Click();
    ASSERT_TRUE(MainToolbar->Panel4->isVisible());
    QList<TColor> first;
    // Cells 20 to 26 are compared as one list, so a single cell that happens to draw the same
    // colour twice does not fail the test. Cells 1 and 14 keep fixed colours.
    for (int n = 20; n <= 26; ++n) first << ToolbarWindow::PaletteCellColor(MainToolbar->PaletteCells[n]);
    MainToolbar->Button1Click();
    EXPECT_FALSE(MainToolbar->Panel4->isVisible());
    MainToolbar->Button1Click();
    QList<TColor> second;
    for (int n = 20; n <= 26; ++n) second << ToolbarWindow::PaletteCellColor(MainToolbar->PaletteCells[n]);
    EXPECT_NE(first, second);
    EXPECT_EQ(ToolbarWindow::PaletteCellColor(MainToolbar->PaletteCells[1]), clRed);
    EXPECT_EQ(ToolbarWindow::PaletteCellColor(MainToolbar->PaletteCells[14]), clBlue);
}

TEST_F(ToolbarTest, WidthBoxAcceptsWholeNumbersOnly) {
    // refused: a message and PenWidth kept; a width above 500 also puts the box back
    // to the width it held, a text that is no number stays for the teacher to mend.
    struct Case {
        const char* text;
        bool accepted;
        int width;
        const char* shownAfter;
    };
    // Zero and negative numbers are accepted, but the width kept goes no lower than -500 while the
    // box still shows what was typed. 2147483647 fits an int, so it is refused as too large and
    // the box returns to 4; 2147483648 does not fit, so it counts as no number and its text stays.
    for (const Case c :
         {Case{"abc", false, 4, "abc"}, Case{"0", true, 0, "0"}, Case{"-3", true, -3, "-3"},
          Case{"500", true, 500, "500"}, Case{"501", false, 4, "4"}, Case{"999", false, 4, "4"},
          Case{"10000000", false, 4, "4"}, Case{"2147483647", false, 4, "4"},
          Case{"2147483648", false, 4, "2147483648"}, Case{"-999999999", true, -500, "-999999999"},
          Case{"", false, 4, ""}, Case{"7.5", false, 4, "7.5"}, Case{"12", true, 12, "12"}}) {
        SCOPED_TRACE(c.text);
        // Every case starts from 4, and WidthBoxFocused notes that as the width to go back to. The
        // records are cleared after this, so only the case's own text can bring a message.
        MainToolbar->ComboBox1->setEditText(QStringLiteral("4"));
        MainToolbar->ComboBox1Change();
        MainToolbar->WidthBoxFocused();
        dialogs.ClearRecords();
        MainToolbar->ComboBox1->setEditText(QString::fromUtf8(c.text));
        MainToolbar->ComboBox1Change();
        EXPECT_EQ(MainToolbar->PenWidth, c.width);
        EXPECT_EQ(MainToolbar->ComboBox1->currentText(), QString::fromUtf8(c.shownAfter));
        if (c.accepted)
            EXPECT_TRUE(dialogs.Messages().isEmpty());
        else
            EXPECT_EQ(dialogs.Messages(),
                      QStringList({QStringLiteral("数据必须是自然数，1-500，请重新输入！")}));
    }
}

// The box takes each key as it is typed: "1", "10" and "100" are widths on the way to
// 10000000. The refusal at "1000" goes back to the width before the typing, selected so
// the next number typed replaces it, and the next stroke draws at that width.
TEST_F(ToolbarTest, TypedWidthAboveTheRangeGoesBackToTheWidthBeforeTyping) {
    SwitchOn();
    MainToolbar->ComboBox1->setEditText(QStringLiteral("6"));
    MainToolbar->ComboBox1Change();
    MainToolbar->WidthBoxFocused();
    dialogs.ClearRecords();
    // Each text is what the box holds after one more key. The first three are accepted as they
    // pass, yet the refusal must go back to the 6 noted at the focus and not to 100.
    for (const char* typed : {"1", "10", "100", "1000"}) {
        MainToolbar->ComboBox1->setEditText(QString::fromLatin1(typed));
        MainToolbar->ComboBox1Change();
    }
    EXPECT_EQ(dialogs.Messages(), QStringList({QStringLiteral("数据必须是自然数，1-500，请重新输入！")}));
    EXPECT_EQ(MainToolbar->ComboBox1->currentText(), QStringLiteral("6"));
    EXPECT_EQ(MainToolbar->ComboBox1->lineEdit()->selectedText(), QStringLiteral("6"));
    EXPECT_EQ(MainToolbar->PenWidth, 6);
    // The width put back has to reach the sample's pen and the surface's pen too, not only the
    // field.
    EXPECT_EQ(MainToolbar->Image1->Canvas().Pen.Width, 6);
    EXPECT_EQ(CurrentSurface->Canvas().Pen.Width, 6);

    // The freehand pen's stroke across x = 300 is six pixels high.
    MainToolbar->ChooseTool(1);
    const QImage before = Picture();
    Drag(QPoint(200, 400), QPoint(400, 400));
    int rows = 0;
    // The stroke runs along y = 400, so the rows from 380 to 419 take it in with room to spare.
    // Counting the rows that changed at x = 300 gives its thickness.
    for (int y = 380; y < 420; ++y)
        if (Picture().pixel(300, y) != before.pixel(300, y)) ++rows;
    EXPECT_EQ(rows, 6);

    // The spinner and the list are whole choices: a refusal after them goes back to them.
    MainToolbar->UpDown1Click(true);
    // The step has taken the width from 6 to 7 and the focus notes 7, so the refused 7000 returns
    // to 7.
    MainToolbar->WidthBoxFocused();
    MainToolbar->ComboBox1->setEditText(QStringLiteral("7000"));
    MainToolbar->ComboBox1Change();
    EXPECT_EQ(MainToolbar->ComboBox1->currentText(), QStringLiteral("7"));
    EXPECT_EQ(MainToolbar->PenWidth, 7);
}

TEST_F(ToolbarTest, SpinnerWritesItsPositionWithinOneTo250) {
    MainToolbar->UpDown1Click(true);
    EXPECT_EQ(MainToolbar->ComboBox1->currentText(), QStringLiteral("5"));
    EXPECT_EQ(MainToolbar->PenWidth, 5);
    // From 5 four steps reach 1, and the other six must leave it there.
    for (int i = 0; i < 10; ++i) MainToolbar->UpDown1Click(false);
    EXPECT_EQ(MainToolbar->PenWidth, 1);
}

TEST_F(ToolbarTest, KeysSetColoursWidthTextAndTools) {
    SwitchOn();
    SendKey(CurrentSurface, Qt::Key_G, QStringLiteral("g"));
    EXPECT_EQ(MainToolbar->PenColor, clGreen);
    EXPECT_EQ(MainToolbar->ColorCycle, 1);
    EXPECT_EQ(CurrentSurface->Canvas().Brush.Color, clGreen);
    SendKey(MainToolbar, Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(MainToolbar->PenColor, clBlue);
    EXPECT_EQ(CurrentSurface->SurfacePenColor, clBlack);  // keys leave the recolour colour alone
    // G comes last on purpose: if capitals counted as colour keys the pen would end green, not the
    // blue that z chose.
    for (const char* upper : {"Y", "Z", "G"}) SendKey(MainToolbar, 0, QString::fromLatin1(upper), Qt::ShiftModifier);
    EXPECT_EQ(MainToolbar->PenColor, clBlue);

    // Put at a value other than 5 to show that a digit key changes the box and the surface's pen
    // but leaves this field as it was.
    MainToolbar->PenWidth = 4;
    SendKey(CurrentSurface, Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(MainToolbar->ComboBox1->currentText(), QStringLiteral("5"));
    EXPECT_EQ(MainToolbar->PenWidth, 4);
    EXPECT_EQ(CurrentSurface->Canvas().Pen.Width, 5);

    SendKey(CurrentSurface, Qt::Key_V, QStringLiteral("v"));
    EXPECT_EQ(MainToolbar->CurrentTool, 2);
    EXPECT_TRUE(MainToolbar->SpeedButton9->isChecked());
    SendKey(MainToolbar, Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(MainToolbar->CurrentTool, 1);
}

TEST_F(ToolbarTest, ZoomStepsAndBack) {
    SwitchOn();
    MainToolbar->SpeedButton3Click();
    // A step in adds a fifth: 1024 + 205 = 1229 and 768 + 154 = 922. The picture moves left and up
    // by about half the growth, 102 and 77, so its middle stays in place.
    EXPECT_EQ(CurrentSurface->Image1->geometry(), QRect(-102, -77, 1229, 922));
    EXPECT_EQ(CurrentSurface->ViewWidth, 1229);
    EXPECT_EQ(CurrentSurface->Image2->size(), QSize(1229, 922));
    EXPECT_TRUE(MainToolbar->SpeedButton77->isEnabled());
    MainToolbar->SpeedButton4Click();
    // A step out takes 0.16666 of the present size, Round(1229 * 0.16666) = 205 and Round(922 *
    // 0.16666) = 154, which undoes the step in exactly.
    EXPECT_EQ(CurrentSurface->Image1->geometry(), QRect(0, 0, 1024, 768));
    MainToolbar->SpeedButton3Click();
    MainToolbar->SpeedButton77Click();
    EXPECT_EQ(CurrentSurface->Image1->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_FALSE(MainToolbar->SpeedButton77->isEnabled());
    // Zooming in stops before a window side would pass what X11 allows.
    int steps = 0;
    while (CurrentSurface->ZoomIn() && steps < 100) ++steps;
    // ZoomIn returns false when it will not go further; a loop that ran to 100 would mean there is
    // no limit.
    EXPECT_LT(steps, 100);
    EXPECT_LE(CurrentSurface->Image1->width(), 32767);
}

TEST_F(ToolbarTest, ArrowKeysPanAndOnlyTheSurfaceEnables100) {
    SwitchOn();
    SendKey(MainToolbar, Qt::Key_Right, QString());
    EXPECT_EQ(CurrentSurface->Image1->pos(), QPoint(10, 0));
    EXPECT_FALSE(MainToolbar->SpeedButton77->isEnabled());
    SendKey(CurrentSurface, Qt::Key_Up, QString());
    // The two presses add up on the same picture, 10 to the right from the toolbar and 10 up from
    // the surface.
    EXPECT_EQ(CurrentSurface->Image1->pos(), QPoint(10, -10));
    EXPECT_TRUE(MainToolbar->SpeedButton77->isEnabled());
}

TEST_F(ToolbarTest, MinusOnTheToolbarZoomsTwiceOnTheSurfaceOnce) {
    SwitchOn();
    SendKey(MainToolbar, Qt::Key_Minus, QStringLiteral("-"));
    // The second step works from the already shrunken width: 1024 - 171 = 853, then 853 - 142 =
    // 711.
    EXPECT_EQ(CurrentSurface->Image1->width(), 1024 - Round(1024 * 0.16666) - Round(853 * 0.16666));
    // Back to full size, so the single step from the surface is measured from 1024 again and gives
    // 853.
    MainToolbar->SpeedButton77Click();
    SendKey(CurrentSurface, Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(CurrentSurface->Image1->width(), 1024 - Round(1024 * 0.16666));
}

TEST_F(ToolbarTest, WheelZoomsOnlyWhileASurfaceShows) {
    // An angle of 120 upwards is one notch of an ordinary wheel, so one zoom step to 1229 is
    // expected.
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(MainToolbar, &up);  // pointer off: nothing to zoom
    SwitchOn();
    QCoreApplication::sendEvent(MainToolbar, &up);
    EXPECT_EQ(CurrentSurface->Image1->width(), 1229);
}

TEST_F(ToolbarTest, MenuRadioGroups) {
    MainToolbar->N4->trigger();
    EXPECT_EQ(MainToolbar->LineStyle, psDash);
    // Each choice is checked twice, by the field it sets and by the mark leaving the item chosen
    // before.
    EXPECT_FALSE(MainToolbar->N3->isChecked());
    MainToolbar->N8->trigger();
    EXPECT_EQ(MainToolbar->LineStyle, psDashDotDot);
    EXPECT_FALSE(MainToolbar->N4->isChecked());
    MainToolbar->N16->trigger();
    EXPECT_EQ(MainToolbar->PenMixMode, pmNotXor);
    EXPECT_FALSE(MainToolbar->N15->isChecked());
    MainToolbar->N14->trigger();
    EXPECT_EQ(MainToolbar->PenMixMode, pmXor);
    MainToolbar->N25->trigger();
    EXPECT_EQ(MainToolbar->FillStyle, bsDiagCross);
    EXPECT_FALSE(MainToolbar->N19->isChecked());
    // Angle snapping and read-outs are check items.
    MainToolbar->N10->trigger();
    // The item starts checked, so one trigger turns snapping off.
    EXPECT_FALSE(MainToolbar->AngleSnapChecked());
    // ShowHints belongs to the surface, so there has to be one before the read-out item is
    // triggered.
    SwitchOn();
    MainToolbar->N17->trigger();
    EXPECT_FALSE(CurrentSurface->ShowHints);
    // A switch-on resets the mix mode but not the menu's check marks.
    SwitchOff();
    SwitchOn();
    EXPECT_EQ(MainToolbar->PenMixMode, pmCopy);
    EXPECT_TRUE(MainToolbar->N14->isChecked());
    EXPECT_EQ(MainToolbar->LineStyle, psDashDotDot);
}

TEST_F(ToolbarTest, HelpShowsTheKeyText) {
    MainToolbar->N9->trigger();
    ASSERT_EQ(dialogs.Messages().size(), 1);
    // Only the start and the end of the help are compared, since it also names the switch key,
    // which depends on option.ini.
    EXPECT_TRUE(dialogs.Messages()[0].startsWith(QStringLiteral("快捷键：\n+ -                放大 缩小")));
    EXPECT_TRUE(dialogs.Messages()[0].endsWith(QStringLiteral("c:   自由画\nv:   画直线")));
}

TEST_F(ToolbarTest, AutoHideRunsOnlyAfterTwoClicks) {
    // The item shows a check mark from the start although its timer is idle. The first click
    // therefore only takes the mark away, and the second sets it and starts the timer.
    EXPECT_TRUE(MainToolbar->N7->isChecked());
    EXPECT_FALSE(MainToolbar->Timer2->isActive());
    MainToolbar->N7->trigger();
    EXPECT_FALSE(MainToolbar->Timer2->isActive());
    MainToolbar->N7->trigger();
    EXPECT_TRUE(MainToolbar->Timer2->isActive());
}

TEST_F(ToolbarTest, SlideStopsAtTheEdgeAndDocks) {
    MainToolbar->SetLeft(600);
    MainToolbar->Timer1->start();
    int ticks = 0;
    // The handler is called directly, one call for each tick. The limit of 1000 ends the test if
    // the slide never stops by itself.
    while (MainToolbar->Timer1->isActive() && ticks < 1000) {
        const int before = MainToolbar->Left();
        MainToolbar->Timer1Timer();
        // A tick that leaves the timer running moves the window exactly 4 pixels; the last one is
        // left out because it sets the docked place.
        if (MainToolbar->Timer1->isActive()) {
            EXPECT_EQ(MainToolbar->Left(), before + 4);
        }
        ++ticks;
    }
    EXPECT_FALSE(MainToolbar->Timer1->isActive());
    // Docked, the toolbar leaves just the width of its strip on the screen.
    EXPECT_EQ(MainToolbar->Left(), 1024 - MainToolbar->BitBtn1->width());
    EXPECT_EQ(MainToolbar->AlphaBlendValue, 80);

    // With the tool panel out it stops with the panel's right part on screen.
    SwitchOn();
    MainToolbar->SetLeft(700);
    MainToolbar->Timer1->start();
    for (ticks = 0; MainToolbar->Timer1->isActive() && ticks < 1000; ++ticks) MainToolbar->Timer1Timer();
    // With the tool panel out the slide ends earlier, at 888, so that 136 pixels remain visible.
    EXPECT_EQ(MainToolbar->Left(), 1024 - 136);
}

TEST_F(ToolbarTest, IdleTimerDocks) {
    MainToolbar->SetLeft(900);
    // One call docks at once, without the steps of a slide, hides the strip's button and stops the
    // timer.
    MainToolbar->Timer3Timer();
    EXPECT_EQ(MainToolbar->Left(), 1024 - MainToolbar->BitBtn1->width());
    EXPECT_FALSE(MainToolbar->BitBtn1->isVisible());
    EXPECT_EQ(MainToolbar->AlphaBlendValue, 80);
    EXPECT_FALSE(MainToolbar->Timer3->isActive());
}

TEST_F(ToolbarTest, StripClickPullsOutOrDocks) {
    // Pointer off, fully on screen: a click docks.
    MainToolbar->SetLeft(1024 - MainToolbar->width());
    const QPoint p(MainToolbar->Left() + 5, MainToolbar->Top() + 5);
    MainToolbar->BitBtn1MouseDown(Qt::LeftButton, p);
    // The pointer has moved 9 pixels each way, which still counts as a click; the release 10
    // pixels away further down is a drag.
    MainToolbar->BitBtn1MouseUp(p + QPoint(9, -9));
    EXPECT_EQ(MainToolbar->Left(), 1024 - MainToolbar->BitBtn1->width());
    EXPECT_EQ(MainToolbar->AlphaBlendValue, 80);
    // Docked (sticking out): a click pulls it out.
    MainToolbar->BitBtn1MouseDown(Qt::LeftButton, p);
    MainToolbar->BitBtn1MouseUp(p);
    EXPECT_EQ(MainToolbar->Left(), 1024 - MainToolbar->width());
    EXPECT_EQ(MainToolbar->AlphaBlendValue, 220);
    EXPECT_EQ(MainToolbar->BitBtn1->text(), QStringLiteral("★\n<\n★"));
    // 10 px away is a drag: it stays where the drag put it.
    const int left = MainToolbar->Left();
    // No move is sent between press and release, so the toolbar has to stay where it was and must
    // not dock as after a click.
    MainToolbar->BitBtn1MouseDown(Qt::LeftButton, p);
    MainToolbar->BitBtn1MouseUp(p + QPoint(10, 0));
    EXPECT_EQ(MainToolbar->Left(), left);
}

TEST_F(ToolbarTest, ToolPanelButtonHidesAndShowsThePanel) {
    SwitchOn();
    MainToolbar->SpeedButton49Click();
    EXPECT_TRUE(MainToolbar->Panel19->isVisible());
    // Hiding the tool panel also closes the figure panel and disables its opener; the opener works
    // again once the panel is back.
    MainToolbar->SpeedButton25Click();
    EXPECT_FALSE(MainToolbar->Panel6->isVisible());
    EXPECT_FALSE(MainToolbar->Panel19->isVisible());
    EXPECT_FALSE(MainToolbar->SpeedButton49->isEnabled());
    MainToolbar->SpeedButton25Click();
    EXPECT_TRUE(MainToolbar->Panel6->isVisible());
    EXPECT_TRUE(MainToolbar->SpeedButton49->isEnabled());
}

TEST_F(ToolbarTest, HotKeyTogglesThePointer) {
    SetHotKeyTestMode(true);
    // The fixture has already started the program with test mode off, so it is started again for
    // the toolbar to be built in test mode.
    StopProgram();
    StartProgram();
    SimulateHotKey(MainToolbar->HotKeyId);
    EXPECT_TRUE(MainToolbar->PointerOn);
    SimulateHotKey(MainToolbar->HotKeyId);
    FlushDeletes();
    EXPECT_FALSE(MainToolbar->PointerOn);
    SetHotKeyTestMode(false);
}

TEST_F(ToolbarTest, AboutBoxOpensFromTheMenuAndHidesOnClose) {
    MainToolbar->N26->trigger();
    EXPECT_TRUE(aboutBox->isVisible());
    EXPECT_EQ(aboutBox->windowTitle(), QStringLiteral("关于"));
    // Closing only hides the box. The object has to live on, as it is read on the next line and
    // deleted when the program stops.
    aboutBox->Button1->click();
    EXPECT_FALSE(aboutBox->isVisible());
}

TEST_F(ToolbarTest, EveryDropDownLiesAboveTheButtonItOverlaps) {
    // A click lands on the topmost control: each ▼ and every button must own some pixel.
    for (QToolButton* dropDown :
         {MainToolbar->SpeedButton27, MainToolbar->SpeedButton80, MainToolbar->SpeedButton40,
          MainToolbar->SpeedButton41, MainToolbar->SpeedButton30, MainToolbar->SpeedButton31,
          MainToolbar->SpeedButton60, MainToolbar->SpeedButton33, MainToolbar->SpeedButton32}) {
        SCOPED_TRACE(dropDown->objectName().toStdString());
        // childAt returns the topmost child at a point, so the centre of each drop-down must
        // belong to the drop-down itself and not to the button beneath.
        EXPECT_EQ(MainToolbar->Panel6->childAt(dropDown->geometry().center()), dropDown);
    }
    for (QToolButton* button :
         MainToolbar->Panel6->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(button->objectName().toStdString());
        // A button may reach beyond Panel6, and what lies outside cannot be clicked, so only the
        // part inside is searched.
        const QRect r = button->geometry().intersected(MainToolbar->Panel6->rect());
        bool reachable = false;
        // One pixel is enough, so both loops stop at the first point where the button is on top.
        for (int y = r.top(); y <= r.bottom() && !reachable; ++y)
            for (int x = r.left(); x <= r.right() && !reachable; ++x)
                reachable = MainToolbar->Panel6->childAt(x, y) == button;
        EXPECT_TRUE(reachable);
    }
}

TEST_F(ToolbarTest, NothingSwitchesTheSurfaceAwayWhileADialogRuns) {
    SetHotKeyTestMode(true);
    StopProgram();
    StartProgram();
    SwitchOn();
    // Kept to tell the same surface from a new one made by an off and an on.
    DrawingSurface* surface = CurrentSurface;
    {
        // A dialog of the surface, waiting for an answer.
        QDialog dialog(surface);
        // The modality is set before show, which unlike exec returns at once, so the test can go
        // on while the dialog is open.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        // Five ways to switch off or quit are tried in turn: the hot key, Esc on the toolbar, Esc
        // on the surface, a click on SpeedButton1 and closing the window.
        SimulateHotKey(MainToolbar->HotKeyId);
        MainToolbar->FormKeyDown(VK_ESCAPE);
        surface->FormKeyDown(VK_ESCAPE);
        // Press and release use one point, so the pair counts as a click and not as a drag.
        const QPoint start = MainToolbar->SpeedButton1->mapToGlobal(QPoint(5, 5));
        MainToolbar->BitBtn1MouseDown(Qt::LeftButton, start);
        MainToolbar->SpeedButton1MouseUp(start);
        EXPECT_FALSE(MainToolbar->close());
        // Pending deletions run before the checks; otherwise a surface already marked for deletion
        // could still look alive.
        FlushDeletes();
        EXPECT_TRUE(MainToolbar->PointerOn);
        EXPECT_EQ(CurrentSurface, surface);
        EXPECT_TRUE(surface->isVisible());
    }
    // Answered: the hot key switches off again.
    SimulateHotKey(MainToolbar->HotKeyId);
    FlushDeletes();
    EXPECT_FALSE(MainToolbar->PointerOn);
    EXPECT_EQ(CurrentSurface, nullptr);
    SetHotKeyTestMode(false);
}

TEST_F(ToolbarTest, DialogsAndMenusParentedToTheToolbarDoNotSizeIt) {
    SwitchOn();
    const QSize size = MainToolbar->size();
    QDialog dialog(MainToolbar);
    // Counted as a control, this dialog would stretch the toolbar to 500 by 400. Dialogs and menus
    // are windows of their own and must be left out of the size.
    dialog.setGeometry(100, 100, 400, 300);
    dialog.show();
    MainToolbar->PopupMenu1->popup(QPoint(10, 10));
    MainToolbar->AutoSize();
    EXPECT_EQ(MainToolbar->size(), size);
    MainToolbar->PopupMenu1->hide();
}

TEST_F(ToolbarTest, SlideAfterSwitchOffDocksAndStopsAndPointerMovesStopIt) {
    SwitchOn();
    MainToolbar->StartButtonClick();  // off, as Esc or Alt+F8 would
    FlushDeletes();
    // Switching off starts the slide by itself, so the test does not start the timer here.
    ASSERT_TRUE(MainToolbar->Timer1->isActive());
    int ticks = 0;
    for (; MainToolbar->Timer1->isActive() && ticks < 1000; ++ticks) MainToolbar->Timer1Timer();
    EXPECT_LT(ticks, 1000) << "the slide never ends";
    EXPECT_EQ(MainToolbar->Left(), 1024 - MainToolbar->BitBtn1->width());
    EXPECT_EQ(MainToolbar->AlphaBlendValue, 80);

    // A click on the strip pulls it out, and it stays out.
    const QPoint p(MainToolbar->Left() + 5, MainToolbar->Top() + 5);
    // A slide is started on the docked toolbar, so the click has to stop it as well as pull the
    // toolbar out.
    MainToolbar->Timer1->start();
    MainToolbar->BitBtn1MouseDown(Qt::LeftButton, p);
    MainToolbar->BitBtn1MouseUp(p);
    EXPECT_EQ(MainToolbar->Left(), 1024 - MainToolbar->width());
    EXPECT_FALSE(MainToolbar->Timer1->isActive());

    // A switch-on while a slide runs leaves the whole toolbar on the screen.
    MainToolbar->Timer1->start();
    // The pointer is off here, so this switches on. Should a slide still be running, the loop lets
    // it finish before the position is judged.
    MainToolbar->StartButtonClick();
    for (ticks = 0; MainToolbar->Timer1->isActive() && ticks < 1000; ++ticks) MainToolbar->Timer1Timer();
    EXPECT_GE(MainToolbar->Left(), 0);
    EXPECT_LE(MainToolbar->Left() + MainToolbar->width(), 1024);

    // A move without a button over any control stops a slide.
    for (QWidget* control :
         {static_cast<QWidget*>(MainToolbar->SpeedButton9), static_cast<QWidget*>(MainToolbar->Panel6),
          static_cast<QWidget*>(MainToolbar->BitBtn1), static_cast<QWidget*>(MainToolbar->ComboBox1)}) {
        // Started again for each control, because the move in the round before has stopped it.
        MainToolbar->Timer1->start();
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), control->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // The move goes to the control and not to the toolbar, so it stops the slide only if the
        // toolbar also notices moves over its children.
        QCoreApplication::sendEvent(control, &move);
        EXPECT_FALSE(MainToolbar->Timer1->isActive()) << control->metaObject()->className();
    }
}

TEST_F(ToolbarTest, KeysReachTheToolbarBeforeAFocusedButtonButTypingStaysInTheWidthBox) {
    SwitchOn();
    MainToolbar->SpeedButton8->setFocus();
    // Sent to the focused button, the arrows must still pan the picture, 10 pixels to the right
    // and 10 down, instead of moving the focus.
    SendKey(MainToolbar->SpeedButton8, Qt::Key_Right, QString());
    SendKey(MainToolbar->SpeedButton8, Qt::Key_Down, QString());
    EXPECT_EQ(CurrentSurface->Image1->pos(), QPoint(10, 10));
    SendKey(MainToolbar->SpeedButton24, Qt::Key_G, QStringLiteral("g"));
    EXPECT_EQ(MainToolbar->PenColor, clGreen);

    QLineEdit* box = MainToolbar->ComboBox1->lineEdit();
    // With all the text selected the first digit replaces it, so 4 and 0 give 40. Taken as
    // shortcuts, the digits would not be typed into the box.
    box->selectAll();
    SendKey(box, Qt::Key_4, QStringLiteral("4"));
    SendKey(box, Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(MainToolbar->ComboBox1->currentText(), QStringLiteral("40"));
    EXPECT_EQ(MainToolbar->PenWidth, 40);
}

TEST_F(ToolbarTest, PopOutsOpenOnTheScreenWithoutMovingTheToolbar) {
    SwitchOn();
    const QRect screen(0, 0, 1024, 768);
    // A pop-out's position counts from the toolbar, so it is turned into a screen position before
    // the comparison.
    auto panelOnScreen = [&](QFrame* panel) {
        return screen.contains(QRect(MainToolbar->mapToGlobal(panel->pos()), panel->size()));
    };
    // Each opener at the top of the screen and at the lowest place the toolbar stays whole:
    // the panel goes left, above its owner or over the toolbar, and the toolbar stays put,
    // so a second click at the same place closes the panel.
    const int lowest = 768 - MainToolbar->height();
    // The click is stored with its panel, since the palette has a method of its own while the
    // others pass their button to DropDownClick.
    struct Opener {
        const char* name;
        QFrame* panel;
        std::function<void()> click;
    };
    const std::vector<Opener> openers = {
        {"palette", MainToolbar->Panel4, [] { MainToolbar->Button1Click(); }},
        {"SpeedButton80", MainToolbar->Panel27, [] { MainToolbar->DropDownClick(MainToolbar->SpeedButton80); }},
        {"SpeedButton30", MainToolbar->Panel9, [] { MainToolbar->DropDownClick(MainToolbar->SpeedButton30); }},
        {"SpeedButton32", MainToolbar->Panel16, [] { MainToolbar->DropDownClick(MainToolbar->SpeedButton32); }},
        {"SpeedButton60", MainToolbar->Panel7, [] { MainToolbar->DropDownClick(MainToolbar->SpeedButton60); }},
        {"SpeedButton27", MainToolbar->Panel5, [] { MainToolbar->DropDownClick(MainToolbar->SpeedButton27); }},
    };
    for (const int top : {0, 300, lowest}) {
        for (const Opener& o : openers) {
            SCOPED_TRACE(std::string(o.name) + " at top " + std::to_string(top));
            MainToolbar->move(1024 - MainToolbar->width(), top);  // pulled out at the right edge
            // Taken after the move and before the click, so that both the opening and the closing
            // are compared with the same place.
            const QPoint before = MainToolbar->pos();
            o.click();
            ASSERT_TRUE(o.panel->isVisible());
            EXPECT_TRUE(panelOnScreen(o.panel));
            EXPECT_EQ(MainToolbar->pos(), before);
            o.click();
            EXPECT_FALSE(o.panel->isVisible());
            EXPECT_EQ(MainToolbar->pos(), before);
            // The window grows to take in an open panel, so the right edge matches again only if
            // the width has shrunk back as well.
            EXPECT_EQ(MainToolbar->x() + MainToolbar->width(), 1024) << "back at the edge once closed";
        }
    }
    // The figure panel is taller than the toolbar: it fits over the toolbar from 300 down,
    // and only at the very bottom does the toolbar rise, by what the panel lacks.
    for (const int top : {300, lowest - 26, lowest}) {
        SCOPED_TRACE(top);
        MainToolbar->move(1024 - MainToolbar->width(), top);
        MainToolbar->SpeedButton49Click();
        ASSERT_TRUE(MainToolbar->Panel19->isVisible());
        EXPECT_TRUE(panelOnScreen(MainToolbar->Panel19));
        // What the panel's height has beyond the space from top to the screen's bottom. At the
        // lowest place that space is the toolbar's own height, so the toolbar rises by the
        // difference of the two heights; where the panel fits, the result is 0.
        const int lacking = std::max(0, MainToolbar->Panel19->height() - (768 - top));
        EXPECT_EQ(MainToolbar->y(), top - lacking);
        MainToolbar->SpeedButton49Click();
        EXPECT_FALSE(MainToolbar->Panel19->isVisible());
    }
}

// A switch-on makes the freehand pen current in the drawing state, and the buttons say so;
// a switch-off closes every pop-out, so the docked strip is the strip alone.
TEST_F(ToolbarTest, SwitchOnShowsTheFreshToolAndStateAndSwitchOffClosesThePopOuts) {
    // Three different tools are left behind, so the freehand pen found after the next switch-on
    // cannot just be the old choice kept.
    for (const int code : {88, 3, 1220}) {
        SCOPED_TRACE(code);
        SwitchOn();
        MainToolbar->ToolButtonClick(code);
        MainToolbar->SpeedButton2Click();  // the move state
        MainToolbar->Button1Click();       // the palette
        MainToolbar->DropDownClick(MainToolbar->SpeedButton30);
        SwitchOff();
        for (QFrame* panel : PopOuts(MainToolbar)) EXPECT_FALSE(panel->isVisible()) << panel->objectName().toStdString();
        // Checked by itself, as PopOuts does not list this panel.
        EXPECT_FALSE(MainToolbar->Panel27->isVisible());
        // No wider than the right end of SpeedButton1: a pop-out still counted in the window would
        // stretch it past that.
        EXPECT_LE(MainToolbar->width(), MainToolbar->SpeedButton1->x() + MainToolbar->SpeedButton1->width());
        SwitchOn();
        EXPECT_EQ(MainToolbar->CurrentTool, 1);
        EXPECT_TRUE(MainToolbar->SpeedButton8->isChecked());
        for (QToolButton* other : {MainToolbar->SpeedButton10, MainToolbar->SpeedButton26})
            EXPECT_FALSE(other->isChecked()) << other->objectName().toStdString();
        EXPECT_EQ(MainToolbar->SpeedButton2->text(), QStringLiteral("绘图状态"));
        SwitchOff();
    }
}

// Every option panel keeps its settings for the run: what a teacher set on one surface
// is what the next surface shows, check boxes, radio buttons and boxes alike.
TEST_F(ToolbarTest, OptionPanelsShowOnTheNextSurfaceAsTheyWereLeft) {
    // What a panel's controls hold, in a form to compare.
    const auto settings = [](QFrame* panel) {
        // Records every checkable button with its state and every box with its text and whether it
        // is enabled, so that two panels can be compared as plain lists.
        QStringList held;
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            if (b->isCheckable()) held << b->text() + (b->isChecked() ? "=on" : "=off");
        for (QComboBox* box : panel->findChildren<QComboBox*>())
            held << box->objectName() + "=" + box->currentText() + (box->isEnabled() ? "" : " (greyed)");
        return held;
    };
    for (const int code : {104, 106, 107, 108, 109, 114, 115, 123, 124, 125}) {
        SCOPED_TRACE(code);
        SwitchOn();
        MainToolbar->ToolButtonClick(code);
        QFrame* panel = ParameterPanelFor(CurrentSurface, code);
        ASSERT_TRUE(panel && panel->isVisible());
        const QStringList fresh = settings(panel);
        // Two empty lists would be equal and prove nothing, so a panel must have something to
        // hold.
        ASSERT_FALSE(fresh.isEmpty());
        // Change everything: each check box flipped, the last radio button chosen, every
        // box given a number of its own.
        int n = 3;
        // autoExclusive tells radio buttons from check boxes. A click flips a check box, while
        // clicking all radio buttons in turn leaves the last of each group chosen.
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            if (b->isCheckable() && !b->autoExclusive()) b->click();
        for (QRadioButton* r : panel->findChildren<QRadioButton*>()) r->click();
        // The numbers run on from 3, so two boxes with their values exchanged would show up.
        for (QComboBox* box : panel->findChildren<QComboBox*>()) box->setEditText(QString::number(n++));
        const QStringList set = settings(panel);
        // Makes sure that something really changed; otherwise a panel back at its starting
        // settings would pass.
        ASSERT_NE(set, fresh);
        SwitchOff();
        SwitchOn();
        MainToolbar->ToolButtonClick(code);
        // The panel is looked up again because it belongs to the new surface; the pointer above
        // went with the old one.
        EXPECT_EQ(settings(ParameterPanelFor(CurrentSurface, code)), set);
        SwitchOff();
    }
}

TEST_F(ToolbarTest, SavedTopBeyondTheScreenIsBroughtOntoIt) {
    struct Case {
        const char* top;
        int expected;  // -1: the lowest place that keeps the toolbar whole
    };
    // 722 is the last top that fits and 723 the first that does not. The -1 among the saved values
    // is a real position, brought to 0, while the -1 among the expected ones marks the lowest
    // place.
    for (const Case c : {Case{"300", 300}, Case{"2000", -1}, Case{"99999", -1}, Case{"-99999", 0},
                         Case{"-1", 0}, Case{"722", 722}, Case{"723", -1}}) {
        SCOPED_TRACE(c.top);
        StopProgram();
        QFile ini(iniDir_.filePath(QStringLiteral("option.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[option]\ntop=") + c.top + "\n");
        ini.close();
        StartProgram();
        const int lowest = 768 - MainToolbar->height();
        // Pins the toolbar's height with the pointer off, 768 - 722 = 46, on which the cases
        // around 722 rest.
        EXPECT_EQ(lowest, 722);
        EXPECT_EQ(MainToolbar->Top(), c.expected < 0 ? lowest : c.expected);
    }
}

TEST_F(ToolbarTest, DraggedToolbarSnapsToEdgesWithinTwentyPixels) {
    const QSize screen(1024, 768);
    const QSize size(247, 98);
    struct Case {
        QPoint dragged;
        QPoint settled;
    };
    // Twenty pixels still snap and twenty-one do not, on either side of an edge. The right edge
    // puts the left at 1024 - 247 = 777, so 757 and 797 go there and 756 stays; the bottom puts
    // the top at 670, so 651 snaps and 695, 25 beyond, does not. The corner case settles both
    // directions at once.
    for (const Case c : {Case{{20, 300}, {0, 300}}, Case{{21, 300}, {21, 300}}, Case{{-20, 300}, {0, 300}},
                         Case{{1024 - 247 - 20, 15}, {777, 0}}, Case{{1024 - 247 + 20, 400}, {777, 400}},
                         Case{{1024 - 247 - 21, 400}, {756, 400}}, Case{{500, 768 - 98 - 19}, {500, 670}},
                         Case{{500, 768 - 98 + 25}, {500, 695}}}) {
        EXPECT_EQ(SnapToScreenEdges(QRect(c.dragged, size), QRect(QPoint(0, 0), screen)), c.settled)
            << c.dragged.x() << "," << c.dragged.y();
    }
    // Through the handles: the drag snaps, and lets go once the pointer moves on.
    MainToolbar->SetLeft(500);
    MainToolbar->SetTop(300);
    const QPoint press(MainToolbar->Left() + 20, 320);
    MainToolbar->BitBtn1MouseDown(Qt::LeftButton, press);
    // 300 - 290 = 10 lies within 20 of the top, so the toolbar goes to 0.
    MainToolbar->SpeedButton1MouseMove(press + QPoint(0, -290));
    EXPECT_EQ(MainToolbar->pos(), QPoint(500, 0));
    // The place is counted from the press and not from the snapped position: 300 - 250 = 50, where
    // adding the 40 pixels moved to the snapped 0 would give 40.
    MainToolbar->SpeedButton1MouseMove(press + QPoint(0, -250));
    EXPECT_EQ(MainToolbar->pos(), QPoint(500, 50));
    MainToolbar->SpeedButton1MouseUp(press + QPoint(0, -250));
}

TEST_F(ToolbarTest, WidthBoxAndListShowEveryEntryWhole) {
    SwitchOn();  // the tool panel out, so the box is laid out
    QComboBox* box = MainToolbar->ComboBox1;
    const QFontMetrics metrics(box->font());
    // A line edit keeps 2 px beside its text on each side.
    const int room = box->lineEdit()->contentsRect().width() - 4;
    // Three-digit texts are measured along with the list's own entries, since a width can also be
    // typed.
    QStringList texts{QStringLiteral("600"), QStringLiteral("888"), QStringLiteral("250")};
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    // The list is opened once so that its view has its real width when measured.
    box->showPopup();
    const int listRoom = box->view()->viewport()->width();
    box->hidePopup();
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(t), room);
        // Eight pixels beyond the text are asked for in the list.
        EXPECT_LE(metrics.horizontalAdvance(t) + 8, listRoom);
    }
    // The spinner stays beside the box and inside the tool panel.
    EXPECT_EQ(MainToolbar->UpDown1Up->x(), box->geometry().right() + 1);
    EXPECT_LE(MainToolbar->UpDown1Up->geometry().right(), MainToolbar->Panel6->width() - 1);
}

TEST_F(ToolbarTest, SpinnerStepsFromTheWidthInTheBox) {
    struct Case {
        const char* text;
        bool up;
        int width;
    };
    // A step stays within 1 to 250 whatever the box holds: 400 upwards comes down to 250, and the
    // two ends of int must not overflow on the way.
    for (const Case c : {Case{"40", true, 41}, Case{"40", false, 39}, Case{"400", true, 250},
                         Case{"1", false, 1}, Case{"250", true, 250}, Case{"2147483647", true, 250},
                         Case{"-2147483648", false, 1}, Case{"0", true, 1}}) {
        SCOPED_TRACE(c.text);
        MainToolbar->ComboBox1->setEditText(QString::fromLatin1(c.text));
        MainToolbar->UpDown1Click(c.up);
        EXPECT_EQ(MainToolbar->PenWidth, c.width);
        EXPECT_EQ(MainToolbar->ComboBox1->currentText(), QString::number(c.width));
    }
    // Chosen from the list, then ▴.
    MainToolbar->ComboBox1->setCurrentIndex(MainToolbar->ComboBox1->findText(QStringLiteral("40")));
    // An entry picked from the list counts like a typed one, so the step goes from 40 to 41.
    MainToolbar->UpDown1Click(true);
    EXPECT_EQ(MainToolbar->PenWidth, 41);
    // Nothing readable in the box: from where the spinner stood.
    MainToolbar->ComboBox1->setEditText(QStringLiteral("4x"));
    // The text 4x is no number, so the step starts from the spinner's last position, 41, and gives
    // 40.
    MainToolbar->UpDown1Click(false);
    EXPECT_EQ(MainToolbar->PenWidth, 40);
}

TEST_F(ToolbarTest, WindowOutlineFollowsItsVisibleControls) {
    auto outline = [] {
        QRegion controls;
        // Joins the rectangles of the direct children that are neither hidden nor windows of their
        // own, which is the shape the mask must have.
        for (QWidget* child : MainToolbar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isHidden() && !child->isWindow()) controls += child->geometry();
        return controls;
    };
    EXPECT_EQ(MainToolbar->mask(), outline());
    SwitchOn();
    EXPECT_EQ(MainToolbar->mask(), outline());
    MainToolbar->Panel6->hide();  // no explicit re-size: the window follows by itself
    EXPECT_EQ(MainToolbar->mask(), outline());
    // QRect's right() is the last column inside, so the width is one more.
    EXPECT_EQ(MainToolbar->width(), outline().boundingRect().right() + 1);
    MainToolbar->Panel6->show();
    MainToolbar->DropDownClick(MainToolbar->SpeedButton30);
    EXPECT_TRUE(MainToolbar->mask().contains(MainToolbar->Panel9->geometry()));
    // The see-through gap between the strip and the tool panel is not part of the window.
    EXPECT_FALSE(MainToolbar->mask().contains(QPoint(37, 60)));
}

TEST_F(ToolbarTest, SaveAndOpenHints) {
    EXPECT_EQ(MainToolbar->SpeedButton15->toolTip(), QStringLiteral("保存为文件"));
    EXPECT_EQ(MainToolbar->SpeedButton17->toolTip(), QStringLiteral("打开图像文件"));
}
