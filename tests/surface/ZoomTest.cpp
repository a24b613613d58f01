// View zoom and pan: the control's geometry at each step, where drawing lands on a
// zoomed view, and what a zoomed view repaints.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <vector>

#include "SurfaceFixture.h"

namespace {

// Marks exactly the picture pixel the press was mapped to.
class DotTool : public Tool {
public:
    static constexpr TColor kColour = 0x00FF00FF;  // magenta
    void Press(DrawingSurface& s) const override { s.Canvas().SetPixel(s.CurPoint.X, s.CurPoint.Y, kColour); }
};

// A pen whose every move is followed by other work before the loop turns (as queued
// events are): the paint its damage asks for waits that long.
class SlowPen : public Tool {
public:
    void Move(DrawingSurface& s) const override {
        s.Canvas().MoveTo(s.PrevPoint.X, s.PrevPoint.Y);
        s.Canvas().LineTo(s.CurPoint.X, s.CurPoint.Y);
        s.PrevPoint = s.CurPoint;
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 10) {
        }
    }
};

class CountingSelection : public SelectionLayer {
public:
    bool PressTest(DrawingSurface&) const override { return false; }
    bool Drag(DrawingSurface&) const override { return false; }
    void Dismiss(DrawingSurface&) const override { ++dismissed; }
    mutable int dismissed = 0;
};

// Collects the regions Image1 is asked to paint.
class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
    QRegion painted;
    int paints = 0;
};

class ZoomTest : public SurfaceFixture {
protected:
    static constexpr int kDotCode = 9002;
    static constexpr int kSlowPenCode = 9003;

    void SetUp() override {
        SurfaceFixture::SetUp();
        RegisterTool(kDotCode, &dot_);
        SwitchOn();
    }
    void TearDown() override {
        UnregisterTool(kDotCode);
        SurfaceFixture::TearDown();
    }

    QRect Shown() const { return CurrentSurface->Image1->geometry(); }

    // Delivers the repaints that are due.
    // Damage is shown at most once a display frame: wait a little more than one.
    static void Flush() {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

private:
    DotTool dot_;
};

}  // namespace

// Each step follows the rounding rules: the 1024 x 768 example and its neighbours, and
// a step out undoes a step in.
TEST_F(ZoomTest, StepsInAndOutFollowTheRoundingRules) {
    enum Step { In, Out };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QRect expected;
    };
    const Case cases[] = {
        {"in", {In}, {-102, -77, 1229, 922}},
        {"in, out", {In, Out}, {0, 0, 1024, 768}},
        {"in, in", {In, In}, {-225, -169, 1475, 1106}},
        {"in, in, out", {In, In, Out}, {-102, -77, 1229, 922}},
        {"out", {Out}, {85, 64, 853, 640}},
        {"out, out", {Out, Out}, {156, 117, 711, 533}},
        {"out, out, in, in", {Out, Out, In, In}, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainToolbar->SpeedButton77Click();
        ASSERT_FALSE(MainToolbar->SpeedButton77->isEnabled());
        for (Step s : c.steps) s == In ? MainToolbar->SpeedButton3Click() : MainToolbar->SpeedButton4Click();
        EXPECT_EQ(Shown(), c.expected);
        EXPECT_EQ(CurrentSurface->ViewWidth, c.expected.width());
        EXPECT_EQ(CurrentSurface->ViewHeight, c.expected.height());
        EXPECT_EQ(CurrentSurface->Image2->size(), c.expected.size());
        EXPECT_TRUE(MainToolbar->SpeedButton77->isEnabled());
    }
    // The picture itself never changes size.
    EXPECT_EQ(CurrentSurface->Picture().Width(), 1024);
    EXPECT_EQ(CurrentSurface->Picture().Height(), 768);
}

TEST_F(ZoomTest, ShrinkingStopsAtThreePixels) {
    for (int i = 0; i < 60; ++i) MainToolbar->SpeedButton4Click();
    EXPECT_EQ(Shown(), QRect(500, 375, 3, 3));
    // The pointer frame still maps through the tiny view.
    CurrentSurface->MapPointer(1, 2);
    EXPECT_EQ(CurrentSurface->CurPoint, Point(Round(1024.0 / 3), Round(2 * 768.0 / 3)));
}

TEST_F(ZoomTest, ZoomingInDropsTheSelectionZoomingOutKeepsIt) {
    const SelectionLayer* previous = TheSelectionLayer();
    CountingSelection selection;
    RegisterSelectionLayer(&selection);

    CurrentSurface->SelectionActive = true;
    MainToolbar->SpeedButton4Click();
    EXPECT_TRUE(CurrentSurface->SelectionActive);
    EXPECT_EQ(selection.dismissed, 0);
    MainToolbar->SpeedButton3Click();
    EXPECT_FALSE(CurrentSurface->SelectionActive);
    EXPECT_EQ(selection.dismissed, 1);

    RegisterSelectionLayer(previous);
}

// A press maps to Round(X × BaseWidth / ViewWidth), and that picture pixel is the one
// the zoomed view shows under the pointer (give or take the half pixel of rounding).
TEST_F(ZoomTest, DrawingAfterAZoomLandsUnderThePointer) {
    MainToolbar->CurrentTool = kDotCode;
    struct View {
        const char* name;
        std::function<void()> set;
        bool magnified;  // every picture pixel is on show (zoomed out, some are skipped)
    };
    const View views[] = {
        {"in", [] { MainToolbar->SpeedButton3Click(); }, true},
        {"in twice, panned",
         [] {
             MainToolbar->SpeedButton3Click();
             MainToolbar->SpeedButton3Click();
             CurrentSurface->Pan(30, -20);
         },
         true},
        {"out, panned",
         [] {
             MainToolbar->SpeedButton4Click();
             CurrentSurface->Pan(-60, 40);
         },
         false},
    };
    const QPoint pointers[] = {{100, 100}, {517, 333}, {600, 450}, {311, 77}};
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        MainToolbar->SpeedButton77Click();
        v.set();
        for (const QPoint p : pointers) {
            SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
            CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
            CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
            const TPoint expected =
                Point(Round(p.x() * 1024.0 / CurrentSurface->ViewWidth), Round(p.y() * 768.0 / CurrentSurface->ViewHeight));
            EXPECT_EQ(CurrentSurface->CurPoint, expected);
            EXPECT_EQ(CurrentSurface->Canvas().Pixels(expected.X, expected.Y), DotTool::kColour);
            if (!v.magnified) continue;
            // What the view shows around the pointer holds the dot.
            const QImage shown = CurrentSurface->Image1->grab(QRect(p - QPoint(1, 1), QSize(3, 3))).toImage();
            bool seen = false;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    seen = seen || FromQRgb(shown.pixel(x, y)) == DotTool::kColour;
            EXPECT_TRUE(seen);
        }
    }
    // The worked example: one step in, displayed x = 100 is picture x = 83.
    MainToolbar->SpeedButton77Click();
    MainToolbar->SpeedButton3Click();
    CurrentSurface->MapPointer(100, 0);
    EXPECT_EQ(CurrentSurface->CurPoint.X, Round(100 * 1024.0 / Round(1.2 * 1024)));
    EXPECT_EQ(CurrentSurface->CurPoint.X, 83);
}

// A short stroke on a zoomed view repaints only its damage mapped through the zoom, and
// the partly repainted view is the same as one painted whole.
TEST_F(ZoomTest, AStrokeOnAZoomedViewRepaintsOnlyItsDamage) {
    struct View {
        const char* name;
        std::function<void()> set;
    };
    const View views[] = {
        {"in", [] { MainToolbar->SpeedButton3Click(); }},
        {"in three times",
         [] {
             for (int i = 0; i < 3; ++i) MainToolbar->SpeedButton3Click();
         }},
        {"out", [] { MainToolbar->SpeedButton4Click(); }},
    };
    PaintRecorder recorder;
    CurrentSurface->Image1->installEventFilter(&recorder);
    int n = 0;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        MainToolbar->SpeedButton77Click();
        v.set();
        Flush();
        recorder.painted = QRegion();
        CurrentSurface->Canvas().ResetDamage();

        MainToolbar->CurrentTool = kPenCode;
        Drag(QPoint(400 + 10 * n, 300), QPoint(430 + 10 * n, 318 - 5 * n));
        ++n;
        Flush();

        const QRect damage = CurrentSurface->Canvas().Damage();
        ASSERT_FALSE(damage.isEmpty());
        const QRect expected = CurrentSurface->Image1->PictureToWidget(damage);
        EXPECT_EQ(recorder.painted.boundingRect(), expected);
        EXPECT_LT(expected.width() * expected.height(), Shown().width() * Shown().height() / 100);

        // The backing store holds the partial repaint; a fresh whole paint must match it.
        const QRect onForm = expected.translated(Shown().topLeft()).intersected(CurrentSurface->rect());
        const QImage stored =
            QGuiApplication::primaryScreen()
                ->grabWindow(CurrentSurface->winId(), onForm.x(), onForm.y(), onForm.width(), onForm.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QImage whole = CurrentSurface->Image1->grab()
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32)
                                 .copy(onForm.translated(-Shown().topLeft()));
        ASSERT_EQ(stored.size(), onForm.size());
        EXPECT_EQ(stored, whole);
    }
    CurrentSurface->Image1->removeEventFilter(&recorder);
}

// A move that finds the program idle is on the screen by the end of the event loop's
// turn, not a frame later. Under load (each move's work delays its paint) the moves of one
// frame are painted together, and the newest one is on the screen a frame later at most.
TEST_F(ZoomTest, MovesArePaintedAtOnceWhenIdleAndTogetherUnderLoad) {
    PaintRecorder recorder;
    CurrentSurface->Image1->installEventFilter(&recorder);
    SlowPen slow;
    RegisterTool(kSlowPenCode, &slow);
    struct Case {
        const char* name;
        int code;
    };
    for (const Case& c : {Case{"idle", kPenCode}, Case{"under load", kSlowPenCode}}) {
        SCOPED_TRACE(c.name);
        MainToolbar->CurrentTool = c.code;
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
        Flush();
        recorder.paints = 0;
        recorder.painted = QRegion();
        QElapsedTimer sent;
        sent.start();
        constexpr int kMoves = 40;
        int paintedInTurn = 0;
        for (int i = 1; i <= kMoves; ++i) {
            const int before = recorder.paints;
            CurrentSurface->Image1MouseMove(Qt::NoModifier, 100 + 5 * i, 100 + 2 * i);
            QCoreApplication::processEvents();
            paintedInTurn += recorder.paints > before;
        }
        const qint64 sending = sent.elapsed();
        Flush();
        if (c.code == kPenCode) {
            EXPECT_EQ(paintedInTurn, kMoves) << "a move waited for a frame with nothing else to do";
        } else {
            // One paint per frame that passed while sending, one to start and one to end.
            EXPECT_LE(recorder.paints, 2 + int(sending / 15));
        }
        const QRect last =
            CurrentSurface->Image1->PictureToWidget(QRect(100 + 5 * kMoves - 4, 100 + 2 * kMoves - 4, 9, 9));
        EXPECT_TRUE(recorder.painted.contains(last.center()));
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 100 + 5 * kMoves, 100 + 2 * kMoves);
        Flush();
    }
    UnregisterTool(kSlowPenCode);
    CurrentSurface->Image1->removeEventFilter(&recorder);
}
