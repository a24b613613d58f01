// Calibration on the length-measurement panel: a reference line of known length makes
// the read-out show real lengths; each picture (the frozen screen, each board page) has
// its own; zoom leaves it alone; every bad length is refused with a message and changes
// neither the calibration, the picture nor the history.

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "ShapeFixture.h"
#include "boards/Boards.h"
#include "tools/physics/Measurement.h"

namespace {

using namespace shapetest;

class CalibrationTest : public ShapeFixture {
protected:
    void SetUp() override {
        ShapeFixture::SetUp();
        ChooseMeasure();
    }
    void ChooseMeasure() {
        MainToolbar->SpeedButton58->click();
        ASSERT_EQ(MainToolbar->CurrentTool, 115);
    }
    MeasureState& Panel() { return CurrentSurface->State<MeasureState>(); }
    // "标定", the reference line, and the typed length confirmed with "确定".
    void Calibrate(QPoint from, QPoint to, const QString& typed) {
        Panel().SpeedButton1154->click();
        Drag(from, to);
        Panel().Edit1157->setText(typed);
        Panel().SpeedButton1158->click();
    }
    // The read-out in the middle of a measuring drag, in Image1's coordinates.
    QString ReadoutOf(QPoint from, QPoint to) {
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        CurrentSurface->Image1MouseMove(Qt::NoModifier, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, to.x(), to.y());
        const QString text = CurrentSurface->Label3->text();
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
        return text;
    }
    std::optional<strobe::Calibration> Now() { return CurrentCalibration(*CurrentSurface); }
};

// A 200-pixel reference typed in different ways, then a 248-pixel line read back.
TEST_F(CalibrationTest, TheReadoutShowsTheRealLengthBesideThePixels) {
    const struct {
        const char* typed;
        const char* shown;  // for the 248-pixel line
    } cases[] = {
        {"10 cm", "248  12.4 cm"}, {"0.5 m", "248  0.620 m"}, {"25 mm", "248  31.0 mm"},
        {"40", "248  49.6 mm"},  // a number alone keeps the last unit
        {"１００ｃｍ", "248  124 cm"},
    };
    EXPECT_EQ(Panel().Label1156->text(), QStringLiteral("未标定"));
    EXPECT_FALSE(ReadoutOf(QPoint(100, 500), QPoint(348, 500)).contains(QStringLiteral("cm")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Calibrate(QPoint(100, 300), QPoint(300, 300), QString::fromUtf8(c.typed));
        EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Messages().join("|").toStdString();
        EXPECT_FALSE(Panel().Edit1157->isVisible());
        ASSERT_TRUE(Now());
        EXPECT_DOUBLE_EQ(Now()->Pixels, 200);
        EXPECT_TRUE(ReadoutOf(QPoint(100, 500), QPoint(348, 500)).endsWith(QString::fromUtf8(c.shown)));
        EXPECT_TRUE(Panel().Label1156->text().startsWith(QStringLiteral("已标定：200 px = ")));
    }
    Panel().SpeedButton1155->click();
    EXPECT_FALSE(Now());
    EXPECT_EQ(Panel().Label1156->text(), QStringLiteral("未标定"));
    EXPECT_FALSE(ReadoutOf(QPoint(100, 500), QPoint(348, 500)).contains(QStringLiteral("cm")));
}

TEST_F(CalibrationTest, BadLengthsAreRefusedAndKeepTheOldCalibration) {
    Calibrate(QPoint(100, 300), QPoint(300, 300), QStringLiteral("10 cm"));
    ASSERT_TRUE(Now());
    const struct {
        const char* typed;
        const char* said;  // a piece of the message
    } cases[] = {
        {"abc", "abc"}, {"", "请输入"}, {"0", "大于零"}, {"-5 cm", "大于零"}, {"10 in", "in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.ClearRecords();
        Panel().SpeedButton1154->click();
        Drag(QPoint(100, 350), QPoint(150, 350));
        ASSERT_TRUE(Panel().Edit1157->isVisibleTo(CurrentSurface->Panel115));
        const QImage before = Picture();
        const int history = MainToolbar->HistoryCount;
        Panel().Edit1157->setText(QString::fromUtf8(c.typed));
        Panel().SpeedButton1158->click();
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_TRUE(dialogs.Messages().front().contains(QString::fromUtf8(c.said)))
            << dialogs.Messages().front().toStdString();
        ASSERT_TRUE(Now());
        EXPECT_DOUBLE_EQ(Now()->Pixels, 200);
        EXPECT_DOUBLE_EQ(Now()->Metres, 0.1);
        EXPECT_TRUE(Picture() == before);
        EXPECT_EQ(MainToolbar->HistoryCount, history);
        // The box stays open for a better answer.
        EXPECT_TRUE(Panel().Edit1157->isVisibleTo(CurrentSurface->Panel115));
    }
    // A reference too short to measure by is refused when drawn, with nothing kept; the
    // next line is still taken as the reference.
    dialogs.ClearRecords();
    Panel().SpeedButton1154->click();
    const QImage before = Picture();
    const int history = MainToolbar->HistoryCount;
    Drag(QPoint(100, 400), QPoint(106, 407));
    EXPECT_TRUE(Picture() == before) << "the refused reference left marks";
    EXPECT_EQ(MainToolbar->HistoryCount, history);
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().front().contains(QStringLiteral("10 像素")));
    EXPECT_DOUBLE_EQ(Now()->Pixels, 200);
    EXPECT_FALSE(Panel().Edit1157->isVisibleTo(CurrentSurface->Panel115));
    Drag(QPoint(100, 400), QPoint(100, 450));
    Panel().Edit1157->setText(QStringLiteral("5"));
    Panel().SpeedButton1158->click();
    EXPECT_DOUBLE_EQ(Now()->Pixels, 50);
    EXPECT_DOUBLE_EQ(Now()->Metres, 0.05);
}

TEST_F(CalibrationTest, EachPictureKeepsItsOwnAndANewSwitchOnStartsWithout) {
    Calibrate(QPoint(100, 300), QPoint(300, 300), QStringLiteral("10 cm"));
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    EXPECT_FALSE(Now()) << "the board page took the screen's calibration";
    Calibrate(QPoint(100, 300), QPoint(200, 300), QStringLiteral("0.5 m"));
    ASSERT_TRUE(Now());
    EXPECT_DOUBLE_EQ(Now()->Metres, 0.5);
    NextPage(*CurrentSurface, *MainToolbar);
    EXPECT_FALSE(Now()) << "page 2 took page 1's calibration";
    EXPECT_FALSE(ReadoutOf(QPoint(100, 500), QPoint(348, 500)).contains(QStringLiteral(" m")));
    EXPECT_EQ(Panel().Label1156->text(), QStringLiteral("未标定"));
    PreviousPage(*CurrentSurface, *MainToolbar);
    ASSERT_TRUE(Now());
    EXPECT_DOUBLE_EQ(Now()->Metres, 0.5);
    EXPECT_TRUE(ReadoutOf(QPoint(100, 500), QPoint(200, 500)).endsWith(QStringLiteral("0.500 m")));
    CloseBoard(*CurrentSurface, *MainToolbar);
    ASSERT_TRUE(Now());
    EXPECT_DOUBLE_EQ(Now()->Metres, 0.1);

    SwitchOff();
    SwitchOn();
    ChooseMeasure();
    EXPECT_FALSE(Now());
    EXPECT_EQ(Panel().Label1156->text(), QStringLiteral("未标定"));
}

// The calibration is in picture pixels: a zoomed view measures the same line the same.
TEST_F(CalibrationTest, ZoomLeavesTheCalibrationAlone) {
    Calibrate(QPoint(100, 300), QPoint(300, 300), QStringLiteral("10 cm"));
    ASSERT_TRUE(CurrentSurface->ZoomIn());
    const double k = double(CurrentSurface->ViewWidth) / CurrentSurface->BaseWidth;
    ASSERT_GT(k, 1.0);
    const auto view = [k](int x, int y) { return QPoint(int(std::lround(x * k)), int(std::lround(y * k))); };
    EXPECT_TRUE(ReadoutOf(view(100, 500), view(348, 500)).endsWith(QStringLiteral("12.4 cm")));
    EXPECT_DOUBLE_EQ(Now()->Pixels, 200);
    // A reference drawn in the zoomed view is measured in picture pixels too.
    Calibrate(view(100, 200), view(400, 200), QStringLiteral("15 cm"));
    EXPECT_DOUBLE_EQ(Now()->Pixels, 300);
    CurrentSurface->Zoom100();
    EXPECT_TRUE(ReadoutOf(QPoint(100, 500), QPoint(348, 500)).endsWith(QStringLiteral("12.4 cm")));
}

}  // namespace
