// The teacher's interface scale: option.ini's scale= read or refused, the widths every
// tool reads multiplied by it, and a choice in 界面大小 stored and applied by starting
// again once the pointer is off.

#include <QCoreApplication>
#include <QDir>
#include <optional>

#include "SurfaceFixture.h"
#include "surface/WidthBox.h"
#include "toolbar/InterfaceScale.h"
#include "tools/basic/MarksText.h"
#include "tools/basic/StrokeHelpers.h"

namespace {

// The smallest rectangle holding every pixel where the two images differ.
QRect ChangedArea(const QImage& a, const QImage& b) {
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 1, 1);
    return area;
}

// Pixels of column x, between top and bottom, that differ between the images.
int ChangedInColumn(const QImage& a, const QImage& b, int x, int top, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

TEST(InterfaceScaleText, ScaleValuesAreTakenOrRefusedWithAMessage) {
    struct Case {
        const char* text;
        std::optional<int> percent;
        bool refused;  // a message at start
    };
    for (const Case& k :
         {Case{"200", 200, false}, Case{" 150 % ", 150, false}, Case{"300%", 300, false},
          Case{"100", 100, false}, Case{"125", 125, false}, Case{"", std::nullopt, false},
          Case{"   ", std::nullopt, false}, Case{"99", std::nullopt, true}, Case{"301", std::nullopt, true},
          Case{"0", std::nullopt, true}, Case{"-200", std::nullopt, true}, Case{"2.0", std::nullopt, true},
          Case{"200x", std::nullopt, true}, Case{"大", std::nullopt, true},
          Case{"99999999999999999999", std::nullopt, true}, Case{"%", std::nullopt, true}}) {
        SCOPED_TRACE(k.text);
        const QString text = QString::fromUtf8(k.text);
        EXPECT_EQ(InterfaceScale::FromText(text), k.percent);
        const QString message = InterfaceScale::Refusal(text);
        EXPECT_EQ(!message.isEmpty(), k.refused) << message.toStdString();
        if (k.refused) {
            EXPECT_TRUE(message.contains(QStringLiteral("scale=") + text.trimmed()));
        }
    }
    // A long garbled value is quoted short.
    EXPECT_LT(InterfaceScale::Refusal(QString(5000, QLatin1Char('x'))).size(), 200);
}

TEST(InterfaceScaleText, WidthsScaleAndOnePixelPensKeepTheirPatterns) {
    struct Case {
        int width;
        double scale;
        int scaled;
    };
    for (const Case& k : {Case{4, 1.0, 4}, Case{4, 2.0, 8}, Case{4, 1.5, 6}, Case{3, 1.5, 4}, Case{5, 1.5, 8},
                          Case{2, 3.0, 6}, Case{500, 3.0, 1500}, Case{1, 2.0, 1}, Case{0, 3.0, 0},
                          Case{-7, 2.0, -7}, Case{kLowestPen, 3.0, kLowestPen}}) {
        EXPECT_EQ(ScaledWidth(k.width, k.scale), k.scaled) << k.width << " at " << k.scale;
    }
}

TEST(InterfaceScaleText, AStartAgainGetsTheArgumentsAndTheEnvironmentOfThisStart) {
    EXPECT_EQ(InterfaceScale::RestartArguments({"/x/pemblo", "--toggle"}), QStringList{"/x/pemblo"});
    EXPECT_EQ(InterfaceScale::RestartArguments({"pemblo"}), QStringList{"pemblo"});

    qputenv("QT_SCALE_FACTOR", "1.25");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    qunsetenv("QT_FONT_DPI");
    InterfaceScale::ApplyBeforeStart(200);
    EXPECT_EQ(InterfaceScale::Applied(), 200);
    EXPECT_EQ(InterfaceScale::DrawingFactor(), 2.0);
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "2");
    EXPECT_EQ(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), "0");
    // A start again at the desktop's scale: as this start found it (1.25 by hand).
    EXPECT_EQ(InterfaceScale::RatioOfStartAt(std::nullopt, 2.0), 1.25);
    EXPECT_EQ(InterfaceScale::RatioOfStartAt(300, 2.0), 3.0);
    InterfaceScale::RestoreEnvironment();
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.25");
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_FONT_DPI"));

    // Without a choice nothing is touched.
    qunsetenv("QT_SCALE_FACTOR");
    InterfaceScale::ApplyBeforeStart(std::nullopt);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    EXPECT_EQ(InterfaceScale::DrawingFactor(), 1.0);
    EXPECT_EQ(InterfaceScale::RatioOfStartAt(std::nullopt, 1.5), 1.5);
}

class ScaleTest : public SurfaceFixture {
protected:
    void TearDown() override {
        TCanvas::SetPatternScale(1.0);
        InterfaceScale::RequestRestart(false);
        SurfaceFixture::TearDown();
    }
    // The toolbar at an interface scale, the width box set to width by typing.
    void AtScale(double scale, int width) {
        MainToolbar->Scale = scale;
        TCanvas::SetPatternScale(scale);
        MainToolbar->ComboBox1->setEditText(QString::number(width));
        MainToolbar->ComboBox1Change();
        SwitchOn();
    }
    void Click(QPoint p) { Drag(p, p, 0); }
};

// Each reader of a width draws k times larger at scale k, so that a figure keeps its
// look on a panel with k times the pixels.
TEST_F(ScaleTest, EveryWidthReaderDrawsScaleTimesLarger) {
    for (const int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        AtScale(k, 4);
        EXPECT_EQ(MainToolbar->PenWidth, 4 * k);
        EXPECT_EQ(WidthBoxValue(), 4 * k);
        EXPECT_EQ(CurrentSurface->Canvas().Pen.Width, 4 * k) << "the surface's pen at the switch-on";
        // A digit key sets the box and the surface's pen; the box says it as typed.
        MainToolbar->SurfaceKeyPress(QStringLiteral("6"));
        EXPECT_EQ(CurrentSurface->Canvas().Pen.Width, 6 * k);
        EXPECT_EQ(WidthBoxValue(), 6 * k);
        MainToolbar->SurfaceKeyPress(QStringLiteral("4"));

        // The line tool and the freehand pen: 4k pixels across.
        for (const int tool : {2, 1}) {
            SCOPED_TRACE(tool);
            MainToolbar->CurrentTool = tool;
            const QImage before = Picture();
            Drag(QPoint(100, 200 + 100 * tool), QPoint(600, 200 + 100 * tool), 5);
            EXPECT_EQ(ChangedInColumn(before, Picture(), 350, 150 + 100 * tool, 250 + 100 * tool), 4 * k);
        }

        // The tick: (10 × 4 + 10) × k pixels square, nearly filled.
        MainToolbar->CurrentTool = 7;
        QImage before = Picture();
        Click(QPoint(300, 150));
        const QRect mark = ChangedArea(before, Picture());
        const int side = 50 * k;
        EXPECT_TRUE(QRect(300 - side / 2, 150 - side / 2, side, side).contains(mark))
            << mark.width() << "x" << mark.height();
        EXPECT_GE(mark.width(), side * 88 / 100);

        // The small eraser: a square of (4 × 4 + 4) × k pixels.
        MainToolbar->CurrentTool = 66;
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 700, 500);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 750, 550);
        EXPECT_EQ(CurrentSurface->Panel4->geometry(), QRect(750 - 10 * k, 550 - 10 * k, 20 * k, 20 * k));
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 750, 550);

        // The text: the size that follows the pen, k times as high.
        EXPECT_EQ(CurrentSurface->State<TextState>().TextFont.Height, k * ((2 * 4 + 8) * 96 / 72));
        SwitchOff();
    }
}

// One-pixel patterns: at scale k a dash of 18 on, 6 off is 18k on, 6k off.
TEST_F(ScaleTest, DashesAndGapsGrowWithTheScale) {
    for (const int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        TCanvas::SetPatternScale(k);
        TBitmap bitmap;
        bitmap.SetSize(400, 3);
        TCanvas& c = bitmap.Canvas();
        c.Brush.Style = bsClear;
        c.Pen.Color = clBlack;
        c.Pen.Width = 1;
        c.Pen.Style = psDash;
        c.Keep(QRect(0, 0, 400, 3));
        c.MoveTo(0, 1);
        c.LineTo(399, 1);
        std::vector<int> runs{1};
        bool on = bitmap.Image().pixel(0, 1) == qRgb(0, 0, 0);
        ASSERT_TRUE(on);
        for (int x = 1; x < 399; ++x) {
            const bool here = bitmap.Image().pixel(x, 1) == qRgb(0, 0, 0);
            if (here == on) {
                ++runs.back();
            } else {
                runs.push_back(1);
                on = here;
            }
        }
        ASSERT_GE(runs.size(), 4u);
        EXPECT_EQ(runs[0], 18 * k);
        EXPECT_EQ(runs[1], 6 * k);
        EXPECT_EQ(runs[2], 18 * k);
    }
}

// 界面大小 while drawing: stored at once, applied at the switch-off by starting again,
// with the toolbar at the same height on the screen.
TEST_F(ScaleTest, AChoiceWhileDrawingIsStoredAndStartsAgainAtTheSwitchOff) {
    SwitchOn();
    QAction* threeHundred = MainToolbar->ScaleActions.back();
    ASSERT_EQ(threeHundred->text(), QStringLiteral("300%"));
    EXPECT_TRUE(MainToolbar->ScaleActions.front()->isChecked()) << "跟随系统 without a choice";

    threeHundred->trigger();
    EXPECT_TRUE(threeHundred->isChecked());
    EXPECT_EQ(InterfaceScale::StoredText(), QStringLiteral("300"));
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().back().contains(QStringLiteral("关闭电子教鞭时")));
    EXPECT_FALSE(InterfaceScale::RestartRequested()) << "the drawing would be taken away";
    // A second choice before the switch-off says nothing more.
    MainToolbar->ScaleActions[3]->trigger();  // 200%
    EXPECT_EQ(dialogs.Messages().size(), 1);

    const int top = MainToolbar->Top();
    SwitchOff();
    QCoreApplication::processEvents();
    EXPECT_TRUE(InterfaceScale::RestartRequested());
    EXPECT_FALSE(MainToolbar->isVisible()) << "closed as by 退出";
    // This run followed the desktop (one pixel a unit); the next runs at 200 %.
    const TIniFile ini(QStringLiteral("option.ini"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("option"), QStringLiteral("top"), -1), Round(top / 2.0));
}

// Choosing the scale the program already runs at changes nothing and asks nothing; a
// choice that cannot be stored says so and keeps the check where it was.
TEST_F(ScaleTest, TheScaleInUseOrAnUnwritableFileStartsNothingAgain) {
    SwitchOn();
    MainToolbar->ScaleActions.front()->trigger();  // 跟随系统, as now
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_FALSE(MainToolbar->ScaleRestartPending);

    // No file can be written where a folder has its name.
    QDir(iniDir_.path()).remove(QStringLiteral("option.ini"));
    ASSERT_TRUE(QDir(iniDir_.path()).mkdir(QStringLiteral("option.ini")));
    MainToolbar->ScaleActions[2]->trigger();  // 150%
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().back().contains(QStringLiteral("无法保存")));
    EXPECT_TRUE(MainToolbar->ScaleActions.front()->isChecked());
    EXPECT_FALSE(MainToolbar->ScaleRestartPending);
    SwitchOff();
    QCoreApplication::processEvents();
    EXPECT_FALSE(InterfaceScale::RestartRequested());
    EXPECT_TRUE(MainToolbar->isVisible());
}

// 退出 with a new size waiting ends the program: the size is kept for the next start.
TEST_F(ScaleTest, ExitWithAChoiceWaitingEndsWithoutStartingAgain) {
    SwitchOn();
    MainToolbar->ScaleActions[3]->trigger();  // 200%
    MainToolbar->N1Click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(InterfaceScale::RestartRequested());
    EXPECT_EQ(InterfaceScale::StoredText(), QStringLiteral("200"));
}
