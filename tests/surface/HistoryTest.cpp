// Undo and redo over the pointer frame's releases.

#include <vector>

#include "SurfaceFixture.h"

using HistoryTest = SurfaceFixture;

TEST_F(HistoryTest, OneStrokeUndoRedo) {
    SwitchOn();
    Stroke(1);
    const QImage afterStroke = Picture();
    ASSERT_NE(afterStroke, DesktopPattern());
    EXPECT_TRUE(form9->UndoEnabled());
    EXPECT_EQ(form9->HistoryCount, 2);

    form9->SpeedButton23Click();
    EXPECT_EQ(Picture(), DesktopPattern());
    EXPECT_FALSE(form9->UndoEnabled());
    EXPECT_TRUE(form9->RedoEnabled());

    form9->SpeedButton79Click();
    EXPECT_EQ(Picture(), afterStroke);
    EXPECT_TRUE(form9->UndoEnabled());
    EXPECT_FALSE(form9->RedoEnabled());
}

TEST_F(HistoryTest, NewStrokeAfterUndoEmptiesRedo) {
    SwitchOn();
    Stroke(1);
    Stroke(2);
    form9->SpeedButton23Click();
    EXPECT_EQ(form9->RedoCount, 1);
    Stroke(3);
    EXPECT_EQ(form9->RedoCount, 0);
    EXPECT_FALSE(form9->RedoEnabled());
    form9->SpeedButton79Click();  // nothing to redo
    EXPECT_EQ(form9->HistoryCount, 3);
}

// After n strokes, 19 undos are possible and the 19th shows the state after stroke n - 19.
TEST_F(HistoryTest, FullHistoryKeepsTheLastTwentyStates) {
    for (int strokes : {25, 45}) {
        SCOPED_TRACE(strokes);
        SwitchOn();
        std::vector<QImage> after(strokes + 1);
        after[0] = Picture();
        for (int n = 1; n <= strokes; ++n) {
            Stroke(n);
            after[n] = Picture();
        }
        EXPECT_EQ(form9->HistoryCount, 20);
        int undos = 0;
        while (form9->UndoEnabled() && undos < 30) {
            form9->SpeedButton23Click();
            ++undos;
            EXPECT_EQ(Picture(), after[strokes - undos]) << "after undo " << undos;
        }
        EXPECT_EQ(undos, 19);
        EXPECT_EQ(Picture(), after[strokes - 19]);
        // Redo walks forward through the same states.
        for (int r = 1; r <= 19; ++r) {
            form9->SpeedButton79Click();
            EXPECT_EQ(Picture(), after[strokes - 19 + r]) << "after redo " << r;
        }
        EXPECT_FALSE(form9->RedoEnabled());
        SwitchOff();
    }
}

TEST_F(HistoryTest, UndoAbandonsHalfBuiltCurves) {
    SwitchOn();
    Stroke(1);
    Form11->ParabolaBending = true;
    Form11->CurveStage = 2;
    Form11->ArcStep = 1;
    form9->SpeedButton23Click();
    EXPECT_FALSE(Form11->ParabolaBending);
    EXPECT_EQ(Form11->CurveStage, 0);
    EXPECT_EQ(Form11->ArcStep, 0);
}

// A release that records nothing still enables undo; undo must not then step onto
// the empty base slot and blank the picture.
TEST_F(HistoryTest, UndoNeverRestoresAnEmptySlot) {
    SwitchOn();
    Form11->RecordHistory = false;
    Stroke(1);
    const QImage drawn = Picture();
    EXPECT_TRUE(form9->UndoEnabled());
    EXPECT_EQ(form9->HistoryCount, 1);
    form9->SpeedButton23Click();
    EXPECT_EQ(Picture(), drawn);
    EXPECT_EQ(form9->HistoryCount, 1);
}

TEST_F(HistoryTest, ClearAllRestoresTheCaptureAsOneUndoableStep) {
    SwitchOn();
    Stroke(1);
    const QImage drawn = Picture();
    form9->SpeedButton5Click();
    EXPECT_EQ(Picture(), DesktopPattern());
    EXPECT_EQ(form9->HistoryCount, 3);
    form9->SpeedButton23Click();
    EXPECT_EQ(Picture(), drawn);
}

// Zoom changes only the control's size; the history holds the picture itself, so
// undo after a zoomed stroke gives back the exact picture, with no floating panel in it.
TEST_F(HistoryTest, UndoAfterAZoomedStrokeRestoresThePictureExactly) {
    SwitchOn();
    Form11->Panel123->show();
    Form11->PageControl1->show();
    Form11->ViewWidth = 1229;
    Form11->ViewHeight = 922;
    Form11->Image1->SetBounds(-102, -77, 1229, 922);

    Stroke(3);
    ASSERT_NE(Picture(), DesktopPattern());
    // The stroke landed at the picture pixel under the pointer.
    const int x = Round((20 + 21) * 1024.0 / 1229);
    const int y = Round(200 * 768.0 / 922);
    EXPECT_EQ(FromQRgb(Picture().pixel(x, y)), clRed);
    EXPECT_EQ(form9->History[2].Image(), Picture());

    form9->SpeedButton23Click();
    EXPECT_EQ(Picture(), DesktopPattern());
    form9->SpeedButton79Click();
    EXPECT_EQ(form9->History[2].Image(), Picture());
}
