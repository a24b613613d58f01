// Undo and redo over the pointer frame's releases.

#include <random>
#include <vector>

#include "SurfaceFixture.h"
#include "tools/basic/Circles.h"

using HistoryTest = SurfaceFixture;

TEST_F(HistoryTest, OneStrokeUndoRedo) {
    SwitchOn();
    Stroke(1);
    const QImage afterStroke = Picture();
    ASSERT_NE(afterStroke, DesktopPattern());
    EXPECT_TRUE(MainToolbar->UndoEnabled());
    EXPECT_EQ(MainToolbar->HistoryCount, 2);

    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), DesktopPattern());
    EXPECT_FALSE(MainToolbar->UndoEnabled());
    EXPECT_TRUE(MainToolbar->RedoEnabled());

    MainToolbar->SpeedButton79Click();
    EXPECT_EQ(Picture(), afterStroke);
    EXPECT_TRUE(MainToolbar->UndoEnabled());
    EXPECT_FALSE(MainToolbar->RedoEnabled());
}

TEST_F(HistoryTest, NewStrokeAfterUndoEmptiesRedo) {
    SwitchOn();
    Stroke(1);
    Stroke(2);
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(MainToolbar->RedoCount, 1);
    Stroke(3);
    EXPECT_EQ(MainToolbar->RedoCount, 0);
    EXPECT_FALSE(MainToolbar->RedoEnabled());
    MainToolbar->SpeedButton79Click();  // nothing to redo
    EXPECT_EQ(MainToolbar->HistoryCount, 3);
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
        EXPECT_EQ(MainToolbar->HistoryCount, 20);
        int undos = 0;
        while (MainToolbar->UndoEnabled() && undos < 30) {
            MainToolbar->SpeedButton23Click();
            ++undos;
            EXPECT_EQ(Picture(), after[strokes - undos]) << "after undo " << undos;
        }
        EXPECT_EQ(undos, 19);
        EXPECT_EQ(Picture(), after[strokes - 19]);
        // Redo walks forward through the same states.
        for (int r = 1; r <= 19; ++r) {
            MainToolbar->SpeedButton79Click();
            EXPECT_EQ(Picture(), after[strokes - 19 + r]) << "after redo " << r;
        }
        EXPECT_FALSE(MainToolbar->RedoEnabled());
        SwitchOff();
    }
}

TEST_F(HistoryTest, UndoAbandonsHalfBuiltCurves) {
    SwitchOn();
    Stroke(1);
    MainToolbar->CurrentTool = 403;
    CurrentSurface->State<ArcState>().ArcStep = 1;
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(CurrentSurface->State<ArcState>().ArcStep, 0);
}

// A release that records nothing still enables undo; undo must not then step onto
// the empty base slot and blank the picture.
TEST_F(HistoryTest, UndoNeverRestoresAnEmptySlot) {
    SwitchOn();
    CurrentSurface->RecordHistory = false;
    Stroke(1);
    const QImage drawn = Picture();
    EXPECT_TRUE(MainToolbar->UndoEnabled());
    EXPECT_EQ(MainToolbar->HistoryCount, 1);
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), drawn);
    EXPECT_EQ(MainToolbar->HistoryCount, 1);
}

TEST_F(HistoryTest, ClearAllRestoresTheCaptureAsOneUndoableStep) {
    SwitchOn();
    Stroke(1);
    const QImage drawn = Picture();
    MainToolbar->SpeedButton5Click();
    EXPECT_EQ(Picture(), DesktopPattern());
    EXPECT_EQ(MainToolbar->HistoryCount, 3);
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), drawn);
}

// Zoom changes only the control's size; the history holds the picture itself, so
// undo after a zoomed stroke gives back the exact picture, with no floating panel in it.
TEST_F(HistoryTest, UndoAfterAZoomedStrokeRestoresThePictureExactly) {
    SwitchOn();
    CurrentSurface->Panel123->show();
    CurrentSurface->PageControl1->show();
    CurrentSurface->ViewWidth = 1229;
    CurrentSurface->ViewHeight = 922;
    CurrentSurface->Image1->SetBounds(-102, -77, 1229, 922);

    Stroke(3);
    ASSERT_NE(Picture(), DesktopPattern());
    // The stroke landed at the picture pixel under the pointer.
    const int x = Round((20 + 21) * 1024.0 / 1229);
    const int y = Round(200 * 768.0 / 922);
    EXPECT_EQ(FromQRgb(Picture().pixel(x, y)), clRed);
    EXPECT_EQ(MainToolbar->History.Picture(2), Picture());

    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), DesktopPattern());
    MainToolbar->SpeedButton79Click();
    EXPECT_EQ(MainToolbar->History.Picture(2), Picture());
}

// At 3840 × 2160 the history of 25 small strokes holds what they changed: far less
// than one screen-sized picture (slot 0 shares the capture, and no whole copy of the
// newest state is kept). It walks all its states exactly, and holds nothing once the
// pointer is off.
TEST_F(HistoryTest, SmallStrokesCostWhatTheyChangedAt4K) {
    StopProgram();
    Screen::InjectSource(DesktopPattern(3840, 2160));
    StartProgram();
    SwitchOn();
    const qsizetype frame = qsizetype(3840) * 2160 * 4;
    std::vector<QImage> after;
    for (int n = 1; n <= 25; ++n) {
        Stroke(n);
        after.push_back(Picture());
    }
    EXPECT_LT(MainToolbar->History.Bytes(), frame / 10);
    // Nineteen undos walk back through the newest twenty states, and redo forward.
    for (int u = 1; u <= 19; ++u) {
        MainToolbar->SpeedButton23Click();
        ASSERT_TRUE(Picture() == after[24 - u]) << "undo " << u;
    }
    for (int r = 18; r >= 0; --r) {
        MainToolbar->SpeedButton79Click();
        ASSERT_TRUE(Picture() == after[24 - r]) << "redo to " << 24 - r;
    }
    SwitchOff();
    EXPECT_EQ(MainToolbar->History.Bytes(), 0);
}

// Each step keeps only what was drawn since the picture last showed a state (or, for
// clear-all, the whole picture, whose buffers are then reused), so any mix of strokes,
// clear-alls, undos, redos and dropped states must still walk exactly through the
// pictures a plain array of twenty-one would hold.
TEST_F(HistoryTest, RandomSessionsWalkTheSameStatesAsWholePictures) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        SwitchOn();
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        // The states the toolbar can step through: index = HistoryCount.
        std::vector<QImage> states(size_t(MainToolbar->HistoryCount) + 1);
        states.back() = Picture();
        int redoable = 0;
        for (int step = 0; step < 120; ++step) {
            SCOPED_TRACE(step);
            const int action = pick(11);
            if (action < 6 || action == 10) {
                const int before = MainToolbar->HistoryCount;
                if (action == 10) {
                    // Clear-all: a step over the whole picture.
                    MainToolbar->SpeedButton5Click();
                } else {
                    MainToolbar->CurrentTool = kPenCode;
                    // Anywhere, edges and beyond included, sometimes not moving at all.
                    const QPoint from(pick(1100) - 40, pick(840) - 40);
                    const QPoint to = action == 0 ? from : QPoint(pick(1100) - 40, pick(840) - 40);
                    Drag(from, to);
                }
                states.resize(size_t(before) + 1);
                states.push_back(Picture());
                if (states.size() > 21) states.erase(states.begin() + 1);
                redoable = 0;
            } else if (action < 9) {
                for (int n = 1 + pick(4); n > 0 && MainToolbar->UndoEnabled(); --n) {
                    MainToolbar->SpeedButton23Click();
                    ++redoable;
                }
            } else {
                for (int n = 1 + pick(4); n > 0 && MainToolbar->RedoEnabled(); --n) {
                    MainToolbar->SpeedButton79Click();
                    --redoable;
                }
            }
            ASSERT_EQ(MainToolbar->HistoryCount + redoable + 1, int(states.size()));
            ASSERT_TRUE(Picture() == states[size_t(MainToolbar->HistoryCount)]);
        }
        SwitchOff();
    }
}
