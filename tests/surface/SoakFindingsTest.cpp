// Faults the soak found, each kept here as the smallest session that shows it.

#include <QLineEdit>

#include "SurfaceFixture.h"

namespace {

class SoakFindingsTest : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        SwitchOn();
    }
    // Every slot the counts name holds a picture: redo never steps onto nothing.
    void ExpectSlotsFilled() {
        for (int k = 1; k <= MainToolbar->HistoryCount + MainToolbar->RedoCount; ++k)
            EXPECT_FALSE(MainToolbar->History.Empty(k)) << "slot " << k;
    }
    // What a press drew since `count` states is one step, and undo takes it back to before.
    void ExpectOneStepUndoneTo(const QImage& before, int count) {
        EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
        EXPECT_TRUE(Picture() == MainToolbar->History.Picture(MainToolbar->HistoryCount));
        MainToolbar->SpeedButton23Click();
        EXPECT_TRUE(Picture() == before);
    }
};

// Text placed in the move state after an undo: its click records nothing, so the
// newest state is an older one with redo states after it. Writing the text into that
// state used to cut the redo states off while redo still offered them.
TEST_F(SoakFindingsTest, TextAfterUndoInMoveStateKeepsRedoAndItsOwnStep) {
    Stroke(1);
    Stroke(2);
    Stroke(3);
    MainToolbar->SpeedButton23Click();
    const QImage beforeText = Picture();
    ASSERT_EQ(MainToolbar->RedoCount, 1);
    MainToolbar->SpeedButton2Click();  // the move state
    MainToolbar->ChooseTool(5);
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 300);
    auto* edit = CurrentSurface->Paneltext->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("Hello"));
    CurrentSurface->SpeedButton1->click();
    ASSERT_NE(Picture(), beforeText) << "the text was not written";

    ExpectSlotsFilled();
    EXPECT_TRUE(Picture() == MainToolbar->History.Picture(MainToolbar->HistoryCount));
    MainToolbar->SpeedButton23Click();
    EXPECT_TRUE(Picture() == beforeText) << "undo does not take the text away";
}

// A tool chosen by key in the middle of a pen stroke: the ink already drawn is a step
// of its own, so undo takes exactly it away and the picture matches the history.
TEST_F(SoakFindingsTest, ToolChangeMidStrokeRecordsTheInk) {
    MainToolbar->ChooseTool(1);
    const QImage before = Picture();
    const int count = MainToolbar->HistoryCount;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 150, 160);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 200, 200);
    MainToolbar->ChooseTool(2);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 200, 200);
    ASSERT_NE(Picture(), before) << "the pen drew nothing";
    ExpectOneStepUndoneTo(before, count);
}

// A tick (7) or cross (8) is stamped at the press and recorded at the release. A tool
// chosen while the button is still down used to leave the stamp unrecorded, and handed
// the release to the new tool, which had seen no press.
TEST_F(SoakFindingsTest, ToolChangeWhileAMarkIsHeldRecordsTheMarkAndEndsThePress) {
    for (const int mark : {7, 8}) {
        for (const int next : {88, 23, 1}) {
            SCOPED_TRACE(testing::Message() << "mark " << mark << " then tool " << next);
            MainToolbar->ChooseTool(mark);
            const QImage before = Picture();
            const int count = MainToolbar->HistoryCount;
            CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 250);
            CurrentSurface->Image1MouseMove(Qt::NoModifier, 420, 300);
            MainToolbar->ChooseTool(next);
            CurrentSurface->Image1MouseMove(Qt::NoModifier, 500, 400);
            CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 500, 400);
            ASSERT_NE(Picture(), before) << "no mark was stamped";
            ExpectOneStepUndoneTo(before, count);
        }
    }
}

}  // namespace
