// Strobe analysis through the pointer frame: a body at 0, 1, 4, 9, 16 and 25 units
// (uniform acceleration from rest) marked click by click; the results written at the
// end; Backspace, undo in the middle and another tool; a bad flash interval.

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "ShapeFixture.h"
#include "boards/Boards.h"
#include "tools/physics/Measurement.h"
#include "tools/physics/Strobe.h"
#include "tools/physics/StrobeMath.h"

namespace {

using namespace shapetest;

constexpr int kUnit = 20;  // pixels per unit along the ruler
constexpr QPoint kZero(100, 400);

QPoint Ball(int i) { return kZero + QPoint(i * i * kUnit, 0); }

class StrobeTest : public ShapeFixture {
protected:
    void SetUp() override {
        ShapeFixture::SetUp();
        ChooseStrobe();
    }
    void ChooseStrobe() {
        MainToolbar->SpeedButton88->click();
        ASSERT_EQ(MainToolbar->CurrentTool, kStrobeTool);
        ASSERT_TRUE(CurrentSurface->Panel127->isVisible());
    }
    StrobeState& Series() { return CurrentSurface->State<StrobeState>(); }
    void Click(QPoint p) {
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    }
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(CurrentSurface, &press);
    }
    void DoubleClick(QPoint p) {
        Click(p);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(p), QPointF(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(CurrentSurface->Image1, &twice);
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
    }
    // 10 units of the ruler are 10 cm: one unit is a centimetre.
    void CalibrateCentimetres() {
        MainToolbar->SpeedButton58->click();
        MeasureState& m = CurrentSurface->State<MeasureState>();
        m.SpeedButton1154->click();
        Drag(kZero + QPoint(0, 60), kZero + QPoint(10 * kUnit, 60));
        m.Edit1157->setText(QStringLiteral("10 cm"));
        m.SpeedButton1158->click();
        ASSERT_TRUE(CurrentCalibration(*CurrentSurface));
        ChooseStrobe();
    }
    void MarkBalls(int count) {
        for (int i = 0; i < count; ++i) Click(Ball(i));
    }
    // What the written lines must say for balls 0 … count−1 from rest, at i² units and
    // T = 0.1 s: Δxᵢ = 2i − 1 units, a = 2 units/T². A unit is a centimetre when
    // calibrated, else kUnit pixels.
    static QStringList Expected(int count, bool calibrated) {
        const double T = 0.1;
        const double unit = calibrated ? 0.01 : kUnit;  // in m or px
        const QString length = calibrated ? QStringLiteral("cm") : QStringLiteral("px");
        const QString speed = calibrated ? QStringLiteral("m/s") : QStringLiteral("px/s");
        const QString acceleration = calibrated ? QStringLiteral("m/s²") : QStringLiteral("px/s²");
        QStringList lines{QStringLiteral("T = 0.1 s")};
        for (int i = 1; i < count; ++i) {
            const double dx = 2 * i - 1;
            lines << QStringLiteral("Δx%1 = %2 %3，v%1 = %4 %5")
                         .arg(strobe::Subscript(i), strobe::Significant(calibrated ? dx : dx * kUnit), length,
                              strobe::Significant(dx * unit / T), speed);
        }
        const int n = count - 1;
        if (n >= 4)
            lines << QStringLiteral("逐差法%1：a = %2 %3")
                         .arg(n % 2 ? QStringLiteral("（舍去 Δx₁）") : QString(),
                              strobe::Significant(2 * unit / (T * T)), acceleration);
        return lines;
    }
    // Pixels of the pen colour inside box.
    int PenPixels(const QRect& box) {
        int n = 0;
        const QImage image = Picture();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.rect().contains(x, y) && image.pixel(x, y) == qRgb(255, 0, 0)) ++n;
        return n;
    }
};

TEST_F(StrobeTest, SixBallsOnACalibratedPictureGiveTheAccelerationInMetres) {
    CalibrateCentimetres();
    const QImage before = Picture();
    const int history = MainToolbar->HistoryCount;
    MarkBalls(6);
    EXPECT_EQ(MainToolbar->HistoryCount, history) << "a click of the series was recorded alone";
    // The read-out shows the last interval in centimetres.
    EXPECT_EQ(CurrentSurface->Label3->text(), QStringLiteral("Δx₅ = 9.00 cm"));
    for (int i = 0; i < 6; ++i) EXPECT_GT(PenPixels(QRect(Ball(i) - QPoint(5, 5), QSize(11, 11))), 10) << i;
    Key(Qt::Key_Return);
    EXPECT_EQ(Series().Written, Expected(6, true));
    EXPECT_GT(PenPixels(Series().WrittenBox), 200);
    EXPECT_TRUE(QRect(QPoint(0, 0), Picture().size()).contains(Series().WrittenBox));
    EXPECT_EQ(MainToolbar->HistoryCount, history + 1) << "the series is one step";
    // One undo takes the marks and the text away together; redo brings them back.
    const QImage after = Picture();
    MainToolbar->SpeedButton23->click();
    EXPECT_TRUE(Picture() == before);
    MainToolbar->SpeedButton79->click();
    EXPECT_TRUE(Picture() == after);
}

TEST_F(StrobeTest, WithoutCalibrationTheResultsAreInPixels) {
    MarkBalls(5);
    Key(Qt::Key_Enter);
    EXPECT_EQ(Series().Written, Expected(5, false));
}

TEST_F(StrobeTest, BackspaceTakesTheLastPointOffAndTheSeriesGoesOn) {
    CalibrateCentimetres();
    const QImage before = Picture();
    // Ball 1 is close enough to ball 0 that their numbers overlap the crosses.
    MarkBalls(2);
    const QImage two = Picture();
    Click(Ball(2));
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(Picture() == two);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(Picture() == before) << "marks left after every point was taken off";
    EXPECT_FALSE(Series().Active);
    MarkBalls(4);
    Key(Qt::Key_Backspace);
    Click(Ball(3));
    DoubleClick(Ball(4));
    EXPECT_EQ(Series().Written, Expected(5, true));
}

TEST_F(StrobeTest, UndoInTheMiddleDropsTheSeriesAndAnotherToolEndsIt) {
    CalibrateCentimetres();
    SurfaceFixture::Stroke(7);
    ChooseStrobe();
    const QImage before = Picture();
    const int history = MainToolbar->HistoryCount;
    MarkBalls(3);
    MainToolbar->SpeedButton23->click();
    EXPECT_FALSE(Series().Active);
    EXPECT_TRUE(Series().Written.isEmpty());
    // The undo took the series off and then undid the stroke before it.
    EXPECT_EQ(MainToolbar->HistoryCount, history - 1);
    MainToolbar->SpeedButton79->click();
    EXPECT_TRUE(Picture() == before);

    // The next click starts afresh with point 1; choosing another tool ends it as Enter.
    MarkBalls(6);
    MainToolbar->SpeedButton8->click();
    EXPECT_EQ(MainToolbar->CurrentTool, 1);
    EXPECT_EQ(Series().Written, Expected(6, true));
    EXPECT_EQ(MainToolbar->HistoryCount, history + 1);
}

TEST_F(StrobeTest, ABadFlashIntervalIsSaidAndNothingIsLost) {
    const QImage before = Picture();
    const int history = MainToolbar->HistoryCount;
    for (const char* bad : {"abc", "", "0", "-1 s", "2 h"}) {
        SCOPED_TRACE(bad);
        dialogs.ClearRecords();
        Series().ComboBox127->setEditText(QString::fromUtf8(bad));
        Click(Ball(0));
        EXPECT_EQ(dialogs.Messages().size(), 1);
        EXPECT_FALSE(Series().Active);
        EXPECT_TRUE(Picture() == before);
        EXPECT_EQ(MainToolbar->HistoryCount, history);
    }
    // Changed to a bad one in the middle: Enter says so and the series waits.
    Series().ComboBox127->setEditText(QStringLiteral("100 ms"));
    MarkBalls(5);
    const QImage marked = Picture();
    Series().ComboBox127->setEditText(QStringLiteral("abc"));
    dialogs.ClearRecords();
    Key(Qt::Key_Return);
    EXPECT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(Series().Active);
    EXPECT_TRUE(Picture() == marked);
    EXPECT_EQ(MainToolbar->HistoryCount, history);
    Series().ComboBox127->setEditText(QStringLiteral("100 ms"));
    Key(Qt::Key_Return);
    ASSERT_FALSE(Series().Written.isEmpty());
    EXPECT_EQ(Series().Written.front(), QStringLiteral("T = 100 ms"));
    EXPECT_EQ(MainToolbar->HistoryCount, history + 1);
}

// A board page has its own calibration: the same series there is measured in pixels.
TEST_F(StrobeTest, OnABoardPageTheSeriesUsesThePagesCalibration) {
    CalibrateCentimetres();
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    MarkBalls(6);
    Key(Qt::Key_Return);
    EXPECT_EQ(Series().Written, Expected(6, false));
    CloseBoard(*CurrentSurface, *MainToolbar);
    MarkBalls(6);
    Key(Qt::Key_Return);
    EXPECT_EQ(Series().Written, Expected(6, true));
}

}  // namespace

namespace {

// The interval is a setting of the run: the next switch-on finds it as it was left,
// while a series under way at the switch-off is dropped.
TEST_F(StrobeTest, TheIntervalOutlivesTheSurfaceAndASeriesDoesNot) {
    Series().ComboBox127->setEditText(QStringLiteral("50 ms"));
    MarkBalls(3);
    SwitchOff();
    SwitchOn();
    ChooseStrobe();
    EXPECT_EQ(Series().ComboBox127->currentText(), QStringLiteral("50 ms"));
    EXPECT_FALSE(Series().Active);
    EXPECT_TRUE(Series().Points.empty());
}

}  // namespace
