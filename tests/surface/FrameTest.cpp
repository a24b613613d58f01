// The pointer frame: mapping, the dead top row and left column, panels and the move state.

#include "SurfaceFixture.h"

namespace {
// Records which steps the frame ran, in order.
class RecordingTool : public Tool {
public:
    // Both members are mutable because the tool's step methods are const and the recorder still
    // has to log from them.
    mutable QStringList steps;
    mutable bool releaseResult = true;
    void Press(DrawingSurface& s) const override { steps << QStringLiteral("press %1,%2").arg(s.CurPoint.X).arg(s.CurPoint.Y); }
    // Returning false lets the frame go on to Move, which is why the expected lists show a hover
    // directly before a move.
    bool Hover(DrawingSurface&) const override {
        steps << QStringLiteral("hover");
        return false;
    }
    void Move(DrawingSurface& s) const override {
        steps << QStringLiteral("move %1,%2").arg(s.CurPoint.X).arg(s.CurPoint.Y);
        s.PrevPoint = s.CurPoint;
    }
    // The result decides about the history: true ends the drag with an undo step, false leaves the
    // history as it was.
    bool Release(DrawingSurface&) const override {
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
        // The tool table receives a pointer to this fixture's own member, so the code has to be
        // registered before it is made the current tool and taken out again before the fixture
        // dies.
        RegisterTool(kRecordingCode, &recorder);
        SwitchOn();
        MainToolbar->CurrentTool = kRecordingCode;
    }
    void TearDown() override {
        UnregisterTool(kRecordingCode);
        SurfaceFixture::TearDown();
    }
    RecordingTool recorder;
};

TEST_F(FrameTest, DrawingStateRunsPressHoverMoveRelease) {
    // Two steps from (10, 20) to (30, 40) give moves at (20, 30) and (30, 40). The release comes
    // at the last move's point and adds no move of its own.
    Drag(QPoint(10, 20), QPoint(30, 40), 2);
    EXPECT_EQ(recorder.steps, QStringList({"press 10,20", "hover", "move 20,30", "hover", "move 30,40", "release"}));
    EXPECT_EQ(CurrentSurface->PressPoint, Point(10, 20));
    EXPECT_FALSE(CurrentSurface->ButtonDown);
    // One entry is the picture at switch-on, the other the finished drag.
    EXPECT_EQ(MainToolbar->HistoryCount, 2);
}

TEST_F(FrameTest, ReleaseThatEndsEarlyRecordsNothing) {
    recorder.releaseResult = false;
    Drag(QPoint(10, 20), QPoint(30, 40), 1);
    EXPECT_FALSE(MainToolbar->UndoEnabled());
    EXPECT_EQ(MainToolbar->HistoryCount, 1);
}

TEST_F(FrameTest, MovesSetUpThePenFromTheToolbar) {
    MainToolbar->PenColor = clLime;
    MainToolbar->PenWidth = 9;
    MainToolbar->LineStyle = psDash;
    // The brush starts solid so that bsClear at the end can only come from the frame's own set-up.
    CurrentSurface->Canvas().Brush.Style = bsSolid;
    Drag(QPoint(10, 20), QPoint(30, 40), 1);
    EXPECT_EQ(CurrentSurface->Canvas().Pen.Color, clLime);
    EXPECT_EQ(CurrentSurface->Canvas().Pen.Width, 9);
    EXPECT_EQ(CurrentSurface->Canvas().Pen.Style, psDash);
    EXPECT_EQ(CurrentSurface->Canvas().Brush.Style, bsClear);
}

TEST_F(FrameTest, PressOnTopRowOrLeftColumnStartsNothing) {
    for (const QPoint press : {QPoint(50, 0), QPoint(0, 50)}) {
        SCOPED_TRACE(press.x());
        // The steps of the first press would otherwise be compared with those expected of the
        // second.
        recorder.steps.clear();
        const QImage before = Picture();
        Drag(press, QPoint(200, 200), 3);
        // The tool's Press still runs on row 0 or column 0, but no hover, move or release follows
        // it, and the button flag is still set after the drag.
        EXPECT_EQ(recorder.steps, QStringList({QStringLiteral("press %1,%2").arg(press.x()).arg(press.y())}));
        EXPECT_TRUE(CurrentSurface->ButtonDown);
        EXPECT_EQ(Picture(), before);
        EXPECT_EQ(MainToolbar->HistoryCount, 1);
        EXPECT_FALSE(MainToolbar->UndoEnabled());
    }
}

TEST_F(FrameTest, PointerAtTheImageOriginIsIgnored) {
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 0, 0);
    EXPECT_EQ(recorder.steps, QStringList({"press 10,10"}));
}

TEST_F(FrameTest, MappingFollowsTheViewSize) {
    CurrentSurface->ViewWidth = Round(1.2 * 1024);
    CurrentSurface->ViewHeight = Round(1.2 * 768);
    CurrentSurface->MapPointer(100, 100);
    // The divisor is the rounded view size: 1228.8 becomes 1229 and 921.6 becomes 922, so 100 maps
    // to 83.32 and 83.30, both 83.
    EXPECT_EQ(CurrentSurface->CurPoint, Point(Round(100 * 1024.0 / 1229), Round(100 * 768.0 / 922)));
    // Halves round to even: 2.5 -> 2, 3.5 -> 4.
    CurrentSurface->ViewWidth = 2048;
    CurrentSurface->ViewHeight = 1536;
    // This view is twice the picture's size in both directions, so the pointer's 5 and 7 are
    // halved.
    CurrentSurface->MapPointer(5, 7);
    EXPECT_EQ(CurrentSurface->CurPoint, Point(2, 4));
}

TEST_F(FrameTest, PressShowsTheCurrentToolsPanelOnly) {
    struct Case {
        int code;
        // A pointer to member names the panel without a surface, so it can be compared with the
        // ones in the loop below. A null one equals none of them, which makes code 1 demand that
        // all are hidden.
        QFrame* DrawingSurface::*shown;
    };
    // Codes 105 and 106 share one panel. The later cases also check that a press hides the panel
    // the case before it left open.
    for (const Case c : {Case{105, &DrawingSurface::Panel106}, Case{106, &DrawingSurface::Panel106},
                         Case{123, &DrawingSurface::Panel123}, Case{125, &DrawingSurface::Panel125}, Case{1, nullptr}}) {
        SCOPED_TRACE(c.code);
        MainToolbar->CurrentTool = c.code;
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
        for (QFrame* DrawingSurface::*panel : {&DrawingSurface::Panel104, &DrawingSurface::Panel106, &DrawingSurface::Panel107, &DrawingSurface::Panel108,
                                        &DrawingSurface::Panel109, &DrawingSurface::Panel115, &DrawingSurface::Panel123,
                                        &DrawingSurface::Panel124, &DrawingSurface::Panel125})
            EXPECT_EQ((CurrentSurface->*panel)->isVisible(), panel == c.shown);
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 10, 10);
        // Panel125 outlasts the release of its own tool.
        EXPECT_EQ(CurrentSurface->Panel125->isVisible(), c.code == 125);
    }
}

// The tool's Press and Hover run in the move state too; Move and Release do not.
TEST_F(FrameTest, MoveStateDragsThePictureByThePointersDisplacement) {
    MainToolbar->SpeedButton2Click();
    ASSERT_FALSE(MainToolbar->DrawMode);
    EXPECT_EQ(MainToolbar->SpeedButton2->text(), QStringLiteral("移动状态"));
    EXPECT_FALSE(MainToolbar->SpeedButton77->isEnabled());
    const QImage before = Picture();
    const int count = MainToolbar->HistoryCount;
    const bool undo = MainToolbar->UndoEnabled();

    // Image1's own coordinates: the picture moves under the pointer, so each move
    // reports the pointer relative to where the picture now is.
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 130, 120);
    EXPECT_EQ(CurrentSurface->Image1->pos(), QPoint(30, 20));
    // The displacement is measured from the press point and added to where the picture is now: 95
    // - 100 = -5 takes x from 30 to 25, and 110 - 100 = 10 takes y from 20 to 30.
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 95, 110);
    EXPECT_EQ(CurrentSurface->Image1->pos(), QPoint(25, 30));
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 100, 100);

    EXPECT_TRUE(MainToolbar->SpeedButton77->isEnabled());
    EXPECT_EQ(Picture(), before);
    // Panning changes no pixel: no undo step that would seem to do nothing.
    EXPECT_EQ(MainToolbar->UndoEnabled(), undo);
    EXPECT_EQ(MainToolbar->HistoryCount, count);
    // Only the press ran: no drawing steps in the move state.
    EXPECT_EQ(recorder.steps, QStringList({"press 100,100", "hover", "hover"}));
}
