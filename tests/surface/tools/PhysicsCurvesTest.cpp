// The physics curves through the pointer frame: the spring's coils and direction,
// the parabola's two drags, the sine with its overtones, the polygon and the smooth
// curve built over several presses; no preview left behind in any pen mode; bad
// numbers in the option boxes; half-built figures abandoned without a trace.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <functional>
#include <vector>

#include "ShapeFixture.h"
#include "tools/physics/Spring.h"

namespace {

using namespace shapetest;

class CurvesTest : public ShapeFixture {
protected:
    void Choose(int code) { MainToolbar->ToolButtonClick(code); }
    void Press(QPoint p) { CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y()); }
    void MoveTo(QPoint p) { CurrentSurface->Image1MouseMove(Qt::NoModifier, p.x(), p.y()); }
    void Release(QPoint p) { CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y()); }
    void Click(QPoint p) {
        Press(p);
        Release(p);
    }
    // A drag that wanders before it ends at `to`.
    void WanderTo(QPoint from, QPoint to) {
        Press(from);
        for (QPoint d : {QPoint(30, 5), QPoint(-50, 40), QPoint(120, -60), QPoint(4, 3)}) MoveTo(from + d);
        MoveTo(to);
        Release(to);
    }
    // The untouched picture with `draw` done on it by a pen of the toolbar's colour.
    QImage Drawn(TPenMode mode, int width, TPenStyle style, const std::function<void(TCanvas&)>& draw) const {
        return Expected(start_.Image(), mode, width, style, draw);
    }
    static void Lines(TCanvas& c, const std::vector<QPoint>& points) {
        c.MoveTo(points[0].x(), points[0].y());
        for (size_t i = 1; i < points.size(); ++i) c.LineTo(points[i].x(), points[i].y());
    }
    // Every pen mode at widths 1 and 4, solid and dashed.
    template <typename F>
    void ForEveryPen(F body) {
        for (int mode = pmBlack; mode <= pmNotXor; ++mode) {
            for (int width : {1, 4}) {
                for (TPenStyle style : {psSolid, psDash}) {
                    SCOPED_TRACE(testing::Message()
                                 << "mode " << mode << " width " << width << " style " << style);
                    Restart();
                    Setup(width, style, TPenMode(mode));
                    body(TPenMode(mode), width, style);
                }
            }
        }
    }
    // A bad text in a box: one message, the picture and the history as they were.
    void ExpectRefused(const std::function<void()>& stroke) {
        Restart();
        dialogs.ClearRecords();
        const int count = MainToolbar->HistoryCount;
        stroke();
        EXPECT_EQ(dialogs.Messages().size(), 1);
        EXPECT_TRUE(Picture() == start_.Image());
        EXPECT_EQ(MainToolbar->HistoryCount, count);
        EXPECT_FALSE(CurrentSurface->Label3->isVisible());
    }
};

// ---- Spring (124) ----

class SpringTest : public CurvesTest {
protected:
    void SetUp() override {
        CurvesTest::SetUp();
        Choose(124);
    }
    SpringState& Spring() { return CurrentSurface->State<SpringState>(); }
    void SetCoils(const QString& text) { Spring().ComboBox124->setEditText(text); }

    // The zigzag of n coils from start, each coil q pixels to its first edge, across by
    // 2q to the far edge, and q back to the centre line.
    static std::vector<QPoint> Zigzag(QPoint start, int q, int n, int near, int far, int centre,
                                      bool vertical) {
        std::vector<QPoint> points;
        const auto at = [&](int along, int across) {
            return vertical ? QPoint(across, along) : QPoint(along, across);
        };
        int along = vertical ? start.y() : start.x();
        points.push_back(at(along, centre));
        for (int i = 0; i < n; ++i) {
            points.push_back(at(along += q, near));
            points.push_back(at(along += 2 * q, far));
            points.push_back(at(along += q, centre));
        }
        return points;
    }
};

TEST_F(SpringTest, CoilsFillTheBoxAsTheWorkedExamplesSay) {
    const struct {
        const char* what;
        QPoint from, to;
        int coils, q;
        bool vertical;
        QPoint end;
    } cases[] = {
        {"200 x 60, ten coils of 20 pixels ending at the box edge",
         {100, 100},
         {300, 160},
         10,
         5,
         false,
         {300, 130}},
        {"205 wide: still q = 5, five pixels short", {100, 100}, {305, 160}, 10, 5, false, {300, 130}},
        {"narrower than 4n: one vertical segment at the start",
         {100, 100},
         {130, 120},
         10,
         0,
         false,
         {100, 110}},
        {"up and to the left: negative q", {300, 300}, {100, 240}, 10, -5, false, {100, 270}},
        {"square box: horizontal", {100, 100}, {200, 200}, 10, 2, false, {180, 150}},
        {"taller than wide: vertical", {100, 100}, {160, 300}, 5, 10, true, {130, 300}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Restart();
        SetCoils(QString::number(k.coils));
        WanderTo(k.from, k.to);
        const std::vector<QPoint> zigzag =
            k.vertical
                ? Zigzag(k.from, k.q, k.coils, k.from.x(), k.to.x(), (k.from.x() + k.to.x()) / 2, true)
                : Zigzag(k.from, k.q, k.coils, k.from.y(), k.to.y(), (k.from.y() + k.to.y()) / 2, false);
        EXPECT_EQ(zigzag.back(), k.end);
        EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [&](TCanvas& c) { Lines(c, zigzag); }));
        EXPECT_EQ(Spring().RadioButton1242->isChecked(), k.vertical);
        EXPECT_EQ(Spring().RadioButton1241->isChecked(), !k.vertical);
    }
}

TEST_F(SpringTest, ChosenDirectionHoldsOnceTheProgramNoLongerChooses) {
    EXPECT_FALSE(Spring().RadioButton1242->isEnabled());
    Spring().CheckBox124->click();
    EXPECT_TRUE(Spring().RadioButton1241->isEnabled());
    EXPECT_TRUE(Spring().RadioButton1242->isEnabled());
    Spring().RadioButton1242->click();
    SetCoils(QStringLiteral("5"));
    // A wide flat box still gives a vertical spring whose zigzag spans its width.
    WanderTo({100, 100}, {400, 140});
    EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [&](TCanvas& c) {
                    Lines(c, Zigzag({100, 100}, 2, 5, 100, 400, 250, true));
                }));
    EXPECT_TRUE(Spring().RadioButton1242->isChecked());
    Spring().CheckBox124->click();
    EXPECT_FALSE(Spring().RadioButton1241->isEnabled());
}

TEST_F(SpringTest, NoPreviewResidueInAnyPenMode) {
    ForEveryPen([&](TPenMode mode, int width, TPenStyle style) {
        WanderTo(kPress, {520, 380});
        EXPECT_TRUE(Picture() == Drawn(mode, width, style, [](TCanvas& c) {
                        DrawSpring(c, Point(kPress.x(), kPress.y()), Point(520, 380), 10, false);
                    }));
    });
}

TEST_F(SpringTest, ReleaseKeepsTheDirectionOfTheLastPreview) {
    Press(kPress);
    MoveTo({400, 350});   // wider than tall: horizontal
    Release({350, 400});  // taller than wide, but the teacher saw a horizontal spring
    EXPECT_TRUE(Picture() == Drawn(pmCopy, 4, psSolid, [](TCanvas& c) {
                    DrawSpring(c, Point(kPress.x(), kPress.y()), Point(350, 400), 10, false);
                }));
}

TEST_F(SpringTest, ReadoutShowsTheBoxOnceItIsBigEnough) {
    QLabel* label = CurrentSurface->Label3;
    Press(kPress);
    MoveTo(kPress + QPoint(40, 80));
    EXPECT_FALSE(label->isVisible());
    MoveTo(kPress + QPoint(41, 80));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("宽：41  高：80"));
    Release(kPress + QPoint(41, 80));
    EXPECT_FALSE(label->isVisible());
}

// Not a number, no coils, fewer than none, or so many that drawing them would freeze
// the program: one message, nothing drawn, nothing recorded.
TEST_F(SpringTest, ImpossibleCoilCountsAreRefusedWithAMessage) {
    for (const char* text : {"abc", "", "0", "-3", "1000000", "2.5"}) {
        SCOPED_TRACE(text);
        SetCoils(QString::fromUtf8(text));
        ExpectRefused([&] { WanderTo(kPress, {600, 400}); });
    }
    // Changed in the middle of a drag: the preview goes with the message.
    SetCoils(QStringLiteral("10"));
    ExpectRefused([&] {
        Press(kPress);
        MoveTo({500, 380});
        ASSERT_FALSE(Picture() == start_.Image());
        SetCoils(QStringLiteral("0"));
        MoveTo({520, 390});
        MoveTo({540, 400});
        Release({540, 400});
    });
    // And the next spring draws again and is recorded.
    SetCoils(QStringLiteral("10"));
    const int count = MainToolbar->HistoryCount;
    WanderTo(kPress, {520, 380});
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_FALSE(Picture() == start_.Image());
}

}  // namespace
