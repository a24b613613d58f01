// The tool palette, colours, width, the settings menu, timers and shortcuts.

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include "SurfaceFixture.h"
#include "platform/HotKey.h"
#include "surface/Keys.h"
#include "toolbar/ToolTable.h"
#include "about/aboutUnit.h"

#include <QPushButton>
#include <set>

using ToolbarTest = SurfaceFixture;

namespace {
QList<QFrame*> PopOuts(Tform9* t) {
    return {t->Panel4, t->Panel5, t->Panel7, t->Panel8, t->Panel9, t->Panel15, t->Panel16, t->Panel17, t->Panel18,
            t->Panel19};
}

// Which surface option panel a tool code shows.
QFrame* ParameterPanelFor(TForm11* s, int code) {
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

void SendKey(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &event);
}
}  // namespace

TEST_F(ToolbarTest, EveryToolButtonSetsItsCodeAndPanels) {
    SwitchOn();
    std::set<int> codes;
    for (const Tform9::ToolRow& row : Tform9::ToolTable()) {
        SCOPED_TRACE(row.code);
        EXPECT_TRUE(codes.insert(row.code).second) << "code twice in the table";
        QToolButton* button = form9->*row.button;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.hint));
        EXPECT_EQ(button->parentWidget(), form9->*row.container);

        // Open every pop-out panel and every option panel, then click.
        for (QFrame* p : PopOuts(form9)) p->show();
        for (int code : {104, 106, 107, 108, 109, 114, 115, 123, 124, 125}) ParameterPanelFor(Form11, code)->show();
        form9->CurrentTool = -1;
        button->click();

        EXPECT_EQ(form9->CurrentTool, row.code);
        if (row.group) {
            EXPECT_TRUE(button->isChecked());
        }
        if (row.mainDown) {
            EXPECT_TRUE((form9->*row.mainDown)->isChecked());
        }
        if (row.hides) {
            EXPECT_FALSE((form9->*row.hides)->isVisible());
        }
        for (QFrame* p : PopOuts(form9)) {
            if (row.sync) {
                EXPECT_FALSE(p->isVisible());
            } else if (row.hides && p != form9->*row.hides) {
                EXPECT_TRUE(p->isVisible());
            }
        }
        QFrame* own = ParameterPanelFor(Form11, row.code);
        for (int code : {104, 106, 107, 108, 109, 114, 115, 123, 124, 125}) {
            QFrame* panel = ParameterPanelFor(Form11, code);
            if (row.sync) {
                EXPECT_EQ(panel->isVisible(), panel == own) << code;
            }
        }
        EXPECT_FALSE(button->icon().isNull()) << "no glyph";
    }
    // The main buttons that sub-panel tools put down belong to one group on Panel6.
    form9->SpeedButton72->click();
    EXPECT_TRUE(form9->SpeedButton11->isChecked());
    EXPECT_FALSE(form9->SpeedButton8->isChecked());
}

TEST_F(ToolbarTest, WaveLineAfterSineKeepsThePanelUntilTheNextPress) {
    SwitchOn();
    form9->SpeedButton66->click();
    EXPECT_TRUE(Form11->Panel123->isVisible());
    form9->SpeedButton67->click();
    EXPECT_EQ(form9->CurrentTool, 21);
    EXPECT_TRUE(Form11->Panel123->isVisible());
    Form11->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    EXPECT_FALSE(Form11->Panel123->isVisible());
}

TEST_F(ToolbarTest, ProtractorButtonShowsItsInstructionAtTheTop) {
    SwitchOn();
    Form11->ProtractorStage = 2;
    form9->SpeedButton69->click();
    EXPECT_EQ(Form11->ProtractorStage, 0);
    EXPECT_TRUE(Form11->Label3->isVisible());
    EXPECT_EQ(Form11->Label3->y(), 0);
    EXPECT_EQ(Form11->Label3->x(), (1024 - Form11->Label3->width()) / 2);
    EXPECT_TRUE(Form11->Label3->text().startsWith(QStringLiteral("量角器：请先点击顶点")));
}

TEST_F(ToolbarTest, ToolChoiceWithThePointerOffChangesOnlyTheToolbar) {
    form9->SpeedButton84->click();
    EXPECT_EQ(form9->CurrentTool, 403);
    EXPECT_EQ(Form11, nullptr);
}

TEST_F(ToolbarTest, DropDownTogglesItsPanelAndClosesOthers) {
    form9->SpeedButton30->click();
    EXPECT_TRUE(form9->Panel9->isVisible());
    EXPECT_EQ(form9->Panel9->pos(), QPoint(form9->SpeedButton11->x() + form9->Panel6->x(), form9->SpeedButton11->y() + 15));
    form9->SpeedButton33->click();
    EXPECT_FALSE(form9->Panel9->isVisible());
    EXPECT_TRUE(form9->Panel15->isVisible());
    form9->SpeedButton33->click();
    EXPECT_FALSE(form9->Panel15->isVisible());
    form9->SpeedButton60->click();
    EXPECT_EQ(form9->Panel7->y(), form9->SpeedButton59->y() + form9->SpeedButton59->height() + 6);
}

TEST_F(ToolbarTest, SwatchClicksWalkTheColourCycle) {
    const TColor expected[] = {clGreen, clBlue, clGray, clFuchsia, clGray, clBlack, clLime, clSilver, clMaroon, clNavy};
    for (TColor c : expected) {
        form9->Image1Click();
        EXPECT_EQ(form9->PenColor, c);
        EXPECT_EQ(form9->Image1->Canvas().Pixels(12, 12), c);
    }
    for (int i = 0; i < 8; ++i) form9->Image1Click();
    EXPECT_EQ(form9->ColorCycle, 1);  // wrapped from 17 to 0 and on
    EXPECT_EQ(form9->PenColor, clRed);
}

TEST_F(ToolbarTest, ColourReachesTheSurface) {
    SwitchOn();
    form9->Panel01Click(form9->PaletteCells[14]);
    EXPECT_EQ(form9->PenColor, clBlue);
    EXPECT_EQ(Form11->Canvas().Pen.Color, clBlue);
    EXPECT_EQ(Form11->SurfacePenColor, clBlue);

    dialogs.AnswerColor(clOlive);
    form9->Image1DblClick();
    EXPECT_EQ(form9->PenColor, clOlive);
    dialogs.AnswerColor(std::nullopt);
    form9->Image1DblClick();
    EXPECT_EQ(form9->PenColor, clOlive);
}

TEST_F(ToolbarTest, PaletteOpensWithNewRandomCellsAndClosesOnSecondClick) {
    form9->Button1Click();
    ASSERT_TRUE(form9->Panel4->isVisible());
    QList<TColor> first;
    for (int n = 20; n <= 26; ++n) first << Tform9::PaletteCellColor(form9->PaletteCells[n]);
    form9->Button1Click();
    EXPECT_FALSE(form9->Panel4->isVisible());
    form9->Button1Click();
    QList<TColor> second;
    for (int n = 20; n <= 26; ++n) second << Tform9::PaletteCellColor(form9->PaletteCells[n]);
    EXPECT_NE(first, second);
    EXPECT_EQ(Tform9::PaletteCellColor(form9->PaletteCells[1]), clRed);
    EXPECT_EQ(Tform9::PaletteCellColor(form9->PaletteCells[14]), clBlue);
}

TEST_F(ToolbarTest, WidthBoxAcceptsWholeNumbersOnly) {
    struct Case {
        const char* text;
        bool accepted;
        int width;
    };
    for (const Case c : {Case{"abc", false, 0}, Case{"0", true, 0}, Case{"-3", true, -3}, Case{"999", true, 999},
                         Case{"", false, 0}, Case{"7.5", false, 0}, Case{"12", true, 12}}) {
        SCOPED_TRACE(c.text);
        form9->PenWidth = 4;
        dialogs.ClearRecords();
        form9->ComboBox1->setEditText(QString::fromUtf8(c.text));
        form9->ComboBox1Change();
        if (c.accepted) {
            EXPECT_EQ(form9->PenWidth, c.width);
            EXPECT_TRUE(dialogs.Messages().isEmpty());
        } else {
            EXPECT_EQ(form9->PenWidth, 4);
            EXPECT_EQ(dialogs.Messages(), QStringList({QStringLiteral("数据必须是自然数，1-500，请重新输入！")}));
        }
    }
}

TEST_F(ToolbarTest, SpinnerWritesItsPositionWithinOneTo250) {
    form9->UpDown1Click(true);
    EXPECT_EQ(form9->ComboBox1->currentText(), QStringLiteral("5"));
    EXPECT_EQ(form9->PenWidth, 5);
    for (int i = 0; i < 10; ++i) form9->UpDown1Click(false);
    EXPECT_EQ(form9->PenWidth, 1);
}

TEST_F(ToolbarTest, KeysSetColoursWidthTextAndTools) {
    SwitchOn();
    SendKey(Form11, Qt::Key_G, QStringLiteral("g"));
    EXPECT_EQ(form9->PenColor, clGreen);
    EXPECT_EQ(form9->ColorCycle, 1);
    EXPECT_EQ(Form11->Canvas().Brush.Color, clGreen);
    SendKey(form9, Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(form9->PenColor, clBlue);
    EXPECT_EQ(Form11->SurfacePenColor, clBlack);  // keys leave the recolour colour alone
    for (const char* upper : {"Y", "Z", "G"}) SendKey(form9, 0, QString::fromLatin1(upper), Qt::ShiftModifier);
    EXPECT_EQ(form9->PenColor, clBlue);

    form9->PenWidth = 4;
    SendKey(Form11, Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(form9->ComboBox1->currentText(), QStringLiteral("5"));
    EXPECT_EQ(form9->PenWidth, 4);
    EXPECT_EQ(Form11->Canvas().Pen.Width, 5);

    SendKey(Form11, Qt::Key_V, QStringLiteral("v"));
    EXPECT_EQ(form9->CurrentTool, 2);
    EXPECT_TRUE(form9->SpeedButton9->isChecked());
    SendKey(form9, Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(form9->CurrentTool, 1);
}

TEST_F(ToolbarTest, ZoomStepsAndBack) {
    SwitchOn();
    form9->SpeedButton3Click();
    EXPECT_EQ(Form11->Image1->geometry(), QRect(-102, -77, 1229, 922));
    EXPECT_EQ(Form11->ViewWidth, 1229);
    EXPECT_EQ(Form11->Image2->size(), QSize(1229, 922));
    EXPECT_TRUE(form9->SpeedButton77->isEnabled());
    form9->SpeedButton4Click();
    EXPECT_EQ(Form11->Image1->geometry(), QRect(0, 0, 1024, 768));
    form9->SpeedButton3Click();
    form9->SpeedButton77Click();
    EXPECT_EQ(Form11->Image1->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_FALSE(form9->SpeedButton77->isEnabled());
    // Zooming in stops before a window side would pass what X11 allows.
    int steps = 0;
    while (Form11->ZoomIn() && steps < 100) ++steps;
    EXPECT_LT(steps, 100);
    EXPECT_LE(Form11->Image1->width(), 32767);
}

TEST_F(ToolbarTest, ArrowKeysPanAndOnlyTheSurfaceEnables100) {
    SwitchOn();
    SendKey(form9, Qt::Key_Right, QString());
    EXPECT_EQ(Form11->Image1->pos(), QPoint(10, 0));
    EXPECT_FALSE(form9->SpeedButton77->isEnabled());
    SendKey(Form11, Qt::Key_Up, QString());
    EXPECT_EQ(Form11->Image1->pos(), QPoint(10, -10));
    EXPECT_TRUE(form9->SpeedButton77->isEnabled());
}

TEST_F(ToolbarTest, MinusOnTheToolbarZoomsTwiceOnTheSurfaceOnce) {
    SwitchOn();
    SendKey(form9, Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(Form11->Image1->width(), 1024 - Round(1024 * 0.16666) - Round(853 * 0.16666));
    form9->SpeedButton77Click();
    SendKey(Form11, Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(Form11->Image1->width(), 1024 - Round(1024 * 0.16666));
}

TEST_F(ToolbarTest, WheelZoomsOnlyWhileASurfaceShows) {
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form9, &up);  // pointer off: nothing to zoom
    SwitchOn();
    QCoreApplication::sendEvent(form9, &up);
    EXPECT_EQ(Form11->Image1->width(), 1229);
}

TEST_F(ToolbarTest, MenuRadioGroups) {
    form9->N4->trigger();
    EXPECT_EQ(form9->LineStyle, psDash);
    EXPECT_FALSE(form9->N3->isChecked());
    form9->N8->trigger();
    EXPECT_EQ(form9->LineStyle, psDashDotDot);
    EXPECT_FALSE(form9->N4->isChecked());
    form9->N16->trigger();
    EXPECT_EQ(form9->PenMixMode, pmNotXor);
    EXPECT_FALSE(form9->N15->isChecked());
    form9->N14->trigger();
    EXPECT_EQ(form9->PenMixMode, pmXor);
    form9->N25->trigger();
    EXPECT_EQ(form9->FillStyle, bsDiagCross);
    EXPECT_FALSE(form9->N19->isChecked());
    // Angle snapping and read-outs are check items.
    form9->N10->trigger();
    EXPECT_FALSE(form9->AngleSnapChecked());
    SwitchOn();
    form9->N17->trigger();
    EXPECT_FALSE(Form11->ShowHints);
    // A switch-on resets the mix mode but not the menu's check marks.
    SwitchOff();
    SwitchOn();
    EXPECT_EQ(form9->PenMixMode, pmCopy);
    EXPECT_TRUE(form9->N14->isChecked());
    EXPECT_EQ(form9->LineStyle, psDashDotDot);
}

TEST_F(ToolbarTest, HelpShowsTheKeyText) {
    form9->N9->trigger();
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages()[0].startsWith(QStringLiteral("快捷键：\n+ -                放大 缩小")));
    EXPECT_TRUE(dialogs.Messages()[0].endsWith(QStringLiteral("c:   自由画\nv:   画直线")));
}

TEST_F(ToolbarTest, AutoHideRunsOnlyAfterTwoClicks) {
    EXPECT_TRUE(form9->N7->isChecked());
    EXPECT_FALSE(form9->Timer2->isActive());
    form9->N7->trigger();
    EXPECT_FALSE(form9->Timer2->isActive());
    form9->N7->trigger();
    EXPECT_TRUE(form9->Timer2->isActive());
}

TEST_F(ToolbarTest, SlideStopsAtTheEdgeAndDocks) {
    form9->SetLeft(600);
    form9->Timer1->start();
    int ticks = 0;
    while (form9->Timer1->isActive() && ticks < 1000) {
        const int before = form9->Left();
        form9->Timer1Timer();
        if (form9->Timer1->isActive()) {
            EXPECT_EQ(form9->Left(), before + 4);
        }
        ++ticks;
    }
    EXPECT_FALSE(form9->Timer1->isActive());
    EXPECT_EQ(form9->Left(), 1024 - form9->BitBtn1->width());
    EXPECT_EQ(form9->AlphaBlendValue, 80);

    // With the tool panel out it stops with the panel's right part on screen.
    SwitchOn();
    form9->SetLeft(700);
    form9->Timer1->start();
    for (ticks = 0; form9->Timer1->isActive() && ticks < 1000; ++ticks) form9->Timer1Timer();
    EXPECT_EQ(form9->Left(), 1024 - 136);
}

TEST_F(ToolbarTest, IdleTimerDocks) {
    form9->SetLeft(900);
    form9->Timer3Timer();
    EXPECT_EQ(form9->Left(), 1024 - form9->BitBtn1->width());
    EXPECT_FALSE(form9->BitBtn1->isVisible());
    EXPECT_EQ(form9->AlphaBlendValue, 80);
    EXPECT_FALSE(form9->Timer3->isActive());
}

TEST_F(ToolbarTest, StripClickPullsOutOrDocks) {
    // Pointer off, fully on screen: a click docks.
    form9->SetLeft(1024 - form9->width());
    const QPoint p(form9->Left() + 5, form9->Top() + 5);
    form9->BitBtn1MouseDown(Qt::LeftButton, p);
    form9->BitBtn1MouseUp(p + QPoint(9, -9));
    EXPECT_EQ(form9->Left(), 1024 - form9->BitBtn1->width());
    EXPECT_EQ(form9->AlphaBlendValue, 80);
    // Docked (sticking out): a click pulls it out.
    form9->BitBtn1MouseDown(Qt::LeftButton, p);
    form9->BitBtn1MouseUp(p);
    EXPECT_EQ(form9->Left(), 1024 - form9->width());
    EXPECT_EQ(form9->AlphaBlendValue, 220);
    EXPECT_EQ(form9->BitBtn1->text(), QStringLiteral("★\n<\n★"));
    // 10 px away is a drag: it stays where the drag put it.
    const int left = form9->Left();
    form9->BitBtn1MouseDown(Qt::LeftButton, p);
    form9->BitBtn1MouseUp(p + QPoint(10, 0));
    EXPECT_EQ(form9->Left(), left);
}

TEST_F(ToolbarTest, ToolPanelButtonHidesAndShowsThePanel) {
    SwitchOn();
    form9->SpeedButton49Click();
    EXPECT_TRUE(form9->Panel19->isVisible());
    form9->SpeedButton25Click();
    EXPECT_FALSE(form9->Panel6->isVisible());
    EXPECT_FALSE(form9->Panel19->isVisible());
    EXPECT_FALSE(form9->SpeedButton49->isEnabled());
    form9->SpeedButton25Click();
    EXPECT_TRUE(form9->Panel6->isVisible());
    EXPECT_TRUE(form9->SpeedButton49->isEnabled());
}

TEST_F(ToolbarTest, HotKeyTogglesThePointer) {
    SetHotKeyTestMode(true);
    StopProgram();
    StartProgram();
    SimulateHotKey(form9->HotKeyId);
    EXPECT_TRUE(form9->PointerOn);
    SimulateHotKey(form9->HotKeyId);
    FlushDeletes();
    EXPECT_FALSE(form9->PointerOn);
    SetHotKeyTestMode(false);
}

TEST_F(ToolbarTest, AboutBoxOpensFromTheMenuAndHidesOnClose) {
    form9->N26->trigger();
    EXPECT_TRUE(aboutform->isVisible());
    EXPECT_EQ(aboutform->windowTitle(), QStringLiteral("关于"));
    aboutform->Button1->click();
    EXPECT_FALSE(aboutform->isVisible());
}
