// The pointer frame: mapping, the dead top row and left column, panels and the move state.

#include "SurfaceFixture.h"

namespace {
// Records which steps the frame ran, in order.
class RecordingTool : public Tool {
public:
    mutable QStringList steps;
    mutable bool releaseResult = true;
    void Press(TForm11& s) const override { steps << QStringLiteral("press %1,%2").arg(s.CurPoint.X).arg(s.CurPoint.Y); }
    bool Hover(TForm11&) const override {
        steps << QStringLiteral("hover");
        return false;
    }
    void Move(TForm11& s) const override {
        steps << QStringLiteral("move %1,%2").arg(s.CurPoint.X).arg(s.CurPoint.Y);
        s.PrevPoint = s.CurPoint;
    }
    bool Release(TForm11&) const override {
        steps << QStringLiteral("release");
        return releaseResult;
    }
};
}  // namespace

class FrameTest : public SurfaceFixture {
protected:
    static constexpr int kRecordingCode = 9002;
    void SetUp() override {
        SurfaceFixture::SetUp();
        RegisterTool(kRecordingCode, &recorder);
        SwitchOn();
        form9->CurrentTool = kRecordingCode;
    }
    void TearDown() override {
        UnregisterTool(kRecordingCode);
        SurfaceFixture::TearDown();
    }
    RecordingTool recorder;
};

TEST_F(FrameTest, DrawingStateRunsPressHoverMoveRelease) {
    Drag(QPoint(10, 20), QPoint(30, 40), 2);
    EXPECT_EQ(recorder.steps, QStringList({"press 10,20", "hover", "move 20,30", "hover", "move 30,40", "release"}));
    EXPECT_EQ(Form11->PressPoint, Point(10, 20));
    EXPECT_FALSE(Form11->ButtonDown);
    EXPECT_EQ(form9->HistoryCount, 2);
}

TEST_F(FrameTest, ReleaseThatEndsEarlyRecordsNothing) {
    recorder.releaseResult = false;
    Drag(QPoint(10, 20), QPoint(30, 40), 1);
    EXPECT_FALSE(form9->UndoEnabled());
    EXPECT_EQ(form9->HistoryCount, 1);
}

TEST_F(FrameTest, MovesSetUpThePenFromTheToolbar) {
    form9->PenColor = clLime;
    form9->PenWidth = 9;
    form9->LineStyle = psDash;
    Form11->Canvas().Brush.Style = bsSolid;
    Drag(QPoint(10, 20), QPoint(30, 40), 1);
    EXPECT_EQ(Form11->Canvas().Pen.Color, clLime);
    EXPECT_EQ(Form11->Canvas().Pen.Width, 9);
    EXPECT_EQ(Form11->Canvas().Pen.Style, psDash);
    EXPECT_EQ(Form11->Canvas().Brush.Style, bsClear);
}

TEST_F(FrameTest, PressOnTopRowOrLeftColumnStartsNothing) {
    for (const QPoint press : {QPoint(50, 0), QPoint(0, 50)}) {
        SCOPED_TRACE(press.x());
        recorder.steps.clear();
        const QImage before = Picture();
        Drag(press, QPoint(200, 200), 3);
        EXPECT_EQ(recorder.steps, QStringList({QStringLiteral("press %1,%2").arg(press.x()).arg(press.y())}));
        EXPECT_TRUE(Form11->ButtonDown);
        EXPECT_EQ(Picture(), before);
        EXPECT_EQ(form9->HistoryCount, 1);
        EXPECT_FALSE(form9->UndoEnabled());
    }
}

TEST_F(FrameTest, PointerAtTheImageOriginIsIgnored) {
    Form11->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    Form11->Image1MouseMove(Qt::NoModifier, 0, 0);
    EXPECT_EQ(recorder.steps, QStringList({"press 10,10"}));
}

TEST_F(FrameTest, MappingFollowsTheViewSize) {
    Form11->ViewWidth = Round(1.2 * 1024);
    Form11->ViewHeight = Round(1.2 * 768);
    Form11->MapPointer(100, 100);
    EXPECT_EQ(Form11->CurPoint, Point(Round(100 * 1024.0 / 1229), Round(100 * 768.0 / 922)));
    // Halves round to even: 2.5 -> 2, 3.5 -> 4.
    Form11->ViewWidth = 2048;
    Form11->ViewHeight = 1536;
    Form11->MapPointer(5, 7);
    EXPECT_EQ(Form11->CurPoint, Point(2, 4));
}

TEST_F(FrameTest, PressShowsTheCurrentToolsPanelOnly) {
    struct Case {
        int code;
        QFrame* TForm11::*shown;
    };
    for (const Case c : {Case{105, &TForm11::Panel106}, Case{106, &TForm11::Panel106},
                         Case{123, &TForm11::Panel123}, Case{125, &TForm11::Panel125}, Case{1, nullptr}}) {
        SCOPED_TRACE(c.code);
        form9->CurrentTool = c.code;
        Form11->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
        for (QFrame* TForm11::*panel : {&TForm11::Panel104, &TForm11::Panel106, &TForm11::Panel107, &TForm11::Panel108,
                                        &TForm11::Panel109, &TForm11::Panel115, &TForm11::Panel123,
                                        &TForm11::Panel124, &TForm11::Panel125})
            EXPECT_EQ((Form11->*panel)->isVisible(), panel == c.shown);
        Form11->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 10, 10);
        EXPECT_EQ(Form11->Panel125->isVisible(), c.code == 125);
    }
}

TEST_F(FrameTest, MoveStateDragsThePictureByThePointersDisplacement) {
    form9->SpeedButton2Click();
    ASSERT_FALSE(form9->DrawMode);
    EXPECT_EQ(form9->SpeedButton2->text(), QStringLiteral("移动状态"));
    EXPECT_FALSE(form9->SpeedButton77->isEnabled());
    const QImage before = Picture();

    // Image1's own coordinates: the picture moves under the pointer, so each move
    // reports the pointer relative to where the picture now is.
    Form11->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    Form11->Image1MouseMove(Qt::NoModifier, 130, 120);
    EXPECT_EQ(Form11->Image1->pos(), QPoint(30, 20));
    Form11->Image1MouseMove(Qt::NoModifier, 95, 110);
    EXPECT_EQ(Form11->Image1->pos(), QPoint(25, 30));
    Form11->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 100, 100);

    EXPECT_TRUE(form9->SpeedButton77->isEnabled());
    EXPECT_EQ(Picture(), before);
    EXPECT_TRUE(form9->UndoEnabled());
    EXPECT_EQ(form9->HistoryCount, 2);
    // Only the press ran: no drawing steps in the move state.
    EXPECT_EQ(recorder.steps, QStringList({"press 100,100", "hover", "hover"}));
}
