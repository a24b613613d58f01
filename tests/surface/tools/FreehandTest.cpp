// Freehand pens driven through the pointer frame: the plain pen's widths and
// styles, hand-made dashes and their phase across strokes, the colour walk, the two
// highlighters, and a width box that stops holding a number mid-stroke.

#include <QPainter>
#include <cstdlib>
#include <vector>

#include "SurfaceFixture.h"
#include "tools/basic/Freehand.h"

namespace {

class FreehandTest : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        SwitchOn();
        SetWidth(4);
        MainToolbar->PenColor = clRed;
        MainToolbar->LineStyle = psSolid;
        MainToolbar->PenMixMode = pmCopy;
    }

    void SetWidth(int w) {
        MainToolbar->ComboBox1->setEditText(QString::number(w));
        MainToolbar->PenWidth = w;
    }

    // Paints the picture and records it, so the newest history image shows it too.
    void PaintAndRecord(const QRect& r, TColor c) {
        CurrentSurface->Canvas().Keep(r);
        QPainter(&CurrentSurface->Picture().Image()).fillRect(r, QColor(ToQRgb(c)));
        CurrentSurface->Canvas().AddDamage(r);
        MainToolbar->PushHistory();
    }

    // A press at from, one move per point, and a release at the last point.
    void Stroke(QPoint from, const std::vector<QPoint>& moves) {
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        for (const QPoint& p : moves) CurrentSurface->Image1MouseMove(Qt::NoModifier, p.x(), p.y());
        const QPoint last = moves.empty() ? from : moves.back();
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, last.x(), last.y());
    }

    // The picture as it was, with the given segments drawn in the pen colour.
    static QImage WithSegments(const QImage& before, int width, TPenStyle style,
                               const std::vector<std::pair<QPoint, QPoint>>& segments) {
        TBitmap b;
        b.Assign(before);
        TCanvas& c = b.Canvas();
        c.Pen.Color = clRed;
        c.Pen.Width = width;
        c.Pen.Style = style;
        c.Brush.Style = bsClear;  // as the pen draws: dash gaps keep the picture
        for (const auto& [from, to] : segments) {
            c.MoveTo(from.x(), from.y());
            c.LineTo(to.x(), to.y());
        }
        return b.Image();
    }

    // Horizontal dashes along row y from x0: [start, end) pieces.
    static std::vector<std::pair<QPoint, QPoint>> Row(int y,
                                                      std::initializer_list<std::pair<int, int>> pieces) {
        std::vector<std::pair<QPoint, QPoint>> out;
        for (auto [a, b] : pieces) out.push_back({QPoint(a, y), QPoint(b, y)});
        return out;
    }

    TColor Pixel(int x, int y) const { return CurrentSurface->Canvas().Pixels(x, y); }
};

TEST_F(FreehandTest, PressAndReleaseWithoutMoveDrawNothing) {
    for (int code : {1, 1005, 1001, 1002, 1003}) {
        SCOPED_TRACE(code);
        MainToolbar->CurrentTool = code;
        const QImage before = Picture();
        const int count = MainToolbar->HistoryCount;
        Stroke(QPoint(300, 300), {});
        EXPECT_EQ(Picture(), before);
        EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    }
}

TEST_F(FreehandTest, PlainPenFollowsThePointerInTheWidthBoxWidth) {
    MainToolbar->CurrentTool = 1;
    SetWidth(6);
    MainToolbar->PenWidth = 2;  // the box wins: the pen reads it at every move
    const QImage before = Picture();
    Stroke(QPoint(100, 100), {QPoint(140, 100), QPoint(140, 160), QPoint(200, 200)});
    EXPECT_EQ(Picture(),
              WithSegments(before, 6, psSolid,
                           {{{100, 100}, {140, 100}}, {{140, 100}, {140, 160}}, {{140, 160}, {200, 200}}}));
}

TEST_F(FreehandTest, InvertingPenAtWidthOneHasNoJointDisc) {
    // r = Round(0.5) = 0: the disc at each joint is empty, only the pieces invert.
    MainToolbar->CurrentTool = 1;
    MainToolbar->PenMixMode = pmNotXor;
    SetWidth(1);
    const QImage before = Picture();
    Stroke(QPoint(100, 100), {QPoint(160, 100), QPoint(160, 150), QPoint(100, 190)});
    TBitmap expected;
    expected.Assign(before);
    TCanvas& c = expected.Canvas();
    c.Pen.Color = clRed;
    c.Pen.Mode = pmNotXor;
    for (auto [from, to] :
         {std::pair{Point(100, 100), Point(160, 100)}, std::pair{Point(160, 100), Point(160, 150)},
          std::pair{Point(160, 150), Point(100, 190)}}) {
        c.MoveTo(from.X, from.Y);
        c.LineTo(to.X, to.Y);
    }
    EXPECT_EQ(Picture(), expected.Image());
}

TEST_F(FreehandTest, PatternedWidePenDrawsAVOfHairLines) {
    MainToolbar->CurrentTool = 1;
    MainToolbar->LineStyle = psDashDot;
    SetWidth(5);
    const QImage before = Picture();
    Stroke(QPoint(100, 100), {QPoint(300, 100)});
    std::vector<std::pair<QPoint, QPoint>> hairs;
    for (QPoint offset : {QPoint(2, -2), QPoint(1, -1), QPoint(0, 0), QPoint(1, 1), QPoint(2, 2)})
        hairs.push_back({QPoint(100, 100) + offset, QPoint(300, 100) + offset});
    EXPECT_EQ(Picture(), WithSegments(before, 1, psDashDot, hairs));
}

TEST_F(FreehandTest, DashedPenDrawsDashesOfFourAndGapsOfTwoWidths) {
    // Code 1 with psDash at width 3 and code 1005 whatever the style: 12 on, 6 off.
    for (int code : {1, 1005}) {
        SCOPED_TRACE(code);
        MainToolbar->CurrentTool = code;
        MainToolbar->LineStyle = code == 1 ? psDash : psSolid;
        SetWidth(3);
        DashState& dash = CurrentSurface->State<DashState>();
        dash.DashDone = dash.GapDone = 0;
        dash.InGap = false;
        const QImage before = Picture();
        Stroke(QPoint(100, 100), {QPoint(160, 100)});
        EXPECT_EQ(Picture(), WithSegments(before, 3, psSolid,
                                          Row(100, {{100, 112}, {118, 130}, {136, 148}, {154, 160}})));
        CurrentSurface->Picture().Assign(before);
    }
}

TEST_F(FreehandTest, DashedStrokeContinuesThePhaseOfTheLastOne) {
    MainToolbar->CurrentTool = 1005;
    SetWidth(3);
    const QImage before = Picture();
    // 15 pixels: a dash of 12, then 3 of the 6-pixel gap.
    Stroke(QPoint(100, 100), {QPoint(115, 100)});
    // The next stroke begins with the rest of that gap.
    Stroke(QPoint(100, 200), {QPoint(140, 200)});
    auto segments = Row(100, {{100, 112}});
    for (auto s : Row(200, {{103, 115}, {121, 133}, {139, 140}})) segments.push_back(s);
    EXPECT_EQ(Picture(), WithSegments(before, 3, psSolid, segments));

    // Another tool in between leaves the phase alone.
    MainToolbar->CurrentTool = 2;
    Drag(QPoint(400, 400), QPoint(500, 450));
    MainToolbar->CurrentTool = 1005;
    const QImage middle = Picture();
    Stroke(QPoint(100, 300), {QPoint(120, 300)});  // 1 of 12 done, 11 left
    EXPECT_EQ(Picture(), WithSegments(middle, 3, psSolid, Row(300, {{100, 111}, {117, 120}})));
}

TEST_F(FreehandTest, PhaseFromAWiderStrokeEndsAtTheNextStrokesStart) {
    MainToolbar->CurrentTool = 1005;
    SetWidth(10);                                  // dash 40
    Stroke(QPoint(100, 100), {QPoint(130, 100)});  // 30 of 40 done
    SetWidth(2);                                   // dash 8, gap 4: the 30 done is more than a whole dash
    const QImage before = Picture();
    Stroke(QPoint(100, 300), {QPoint(130, 300)});
    // The old dash ends at once; the walk goes on with a gap, never backwards.
    EXPECT_EQ(Picture(), WithSegments(before, 2, psSolid, Row(300, {{104, 112}, {116, 124}, {128, 130}})));
}

TEST_F(FreehandTest, ColourWalkDriftsBySmallStepsAndRestoresThePen) {
    MainToolbar->CurrentTool = 1001;
    SetWidth(4);
    // White under the stroke, so every painted cross-section shows.
    PaintAndRecord(QRect(50, 50, 300, 100), clWhite);
    Stroke(QPoint(100, 100), {QPoint(150, 100)});
    // One cross-section per pixel of length, 4 pixels across: rows 99..102 at
    // column x (offsets v - 2 for v = 1..4).
    std::vector<TColor> sections;
    for (int x = 101; x <= 146; ++x) {  // away from the ring and the disc at the ends
        const TColor c = Pixel(x, 99);
        for (int y = 100; y <= 102; ++y) EXPECT_EQ(Pixel(x, y), c) << x << "," << y;
        EXPECT_EQ(Pixel(x, 103), clWhite);
        sections.push_back(c);
    }
    bool changed = false;
    for (size_t i = 1; i < sections.size(); ++i) {
        const TColor a = sections[i - 1], b = sections[i];
        EXPECT_LE(std::abs(GetRValue(a) - GetRValue(b)), 5);
        EXPECT_LE(std::abs(GetGValue(a) - GetGValue(b)), 5);
        EXPECT_LE(std::abs(GetBValue(a) - GetBValue(b)), 8);
        changed = changed || a != b;
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(CurrentSurface->Canvas().Pen.Color, clRed);
    EXPECT_EQ(CurrentSurface->Canvas().Pen.Width, 4);
}

TEST_F(FreehandTest, ColourWalkMoveOfNoLengthPaintsOneCrossSection) {
    MainToolbar->CurrentTool = 1001;
    SetWidth(4);
    PaintAndRecord(QRect(50, 50, 300, 100), clWhite);
    const QImage before = Picture();
    Stroke(QPoint(100, 100), {QPoint(100, 100)});
    int changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) changed += Picture().pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 4);
    for (int y = 99; y <= 102; ++y) EXPECT_NE(Pixel(100, y), clWhite);
}

TEST_F(FreehandTest, MultiplyHighlighterOverWhiteAndBlack) {
    MainToolbar->CurrentTool = 1002;
    MainToolbar->PenColor = RGB(255, 200, 40);
    SetWidth(4);  // nib of 16 rows: offsets -7..8
    PaintAndRecord(QRect(0, 0, 200, 400), clWhite);
    PaintAndRecord(QRect(200, 0, 200, 400), clBlack);
    Stroke(QPoint(150, 200), {QPoint(250, 200)});
    for (int y = 193; y <= 208; ++y) {
        EXPECT_EQ(Pixel(170, y), RGB(255, 200, 40)) << y;
        EXPECT_EQ(Pixel(230, y), clBlack) << y;
    }
    EXPECT_EQ(Pixel(170, 192), clWhite);
    EXPECT_EQ(Pixel(170, 209), clWhite);
}

TEST_F(FreehandTest, HighlightersTintThePictureBeforeTheStrokeOnlyOnce) {
    // Back and forth over one place: the picture before the stroke is what is tinted.
    const struct {
        int code;
        TColor expected;
    } cases[] = {
        {1002, RGB(Round(255 * 100 / 255.0), Round(128 * 150 / 255.0), Round(0 * 200 / 255.0))},
        {1003, RGB((255 + 100) / 2, (128 + 150) / 2, (0 + 200) / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        MainToolbar->CurrentTool = c.code;
        MainToolbar->PenColor = RGB(255, 128, 0);
        SetWidth(2);
        PaintAndRecord(QRect(0, 0, 600, 600), RGB(100, 150, 200));
        Stroke(QPoint(100, 300), {QPoint(200, 300), QPoint(100, 300), QPoint(200, 300)});
        for (int y = 297; y <= 304; ++y) EXPECT_EQ(Pixel(150, y), c.expected) << y;
    }
}

TEST_F(FreehandTest, AveragingHighlighterCoreAndFringes) {
    MainToolbar->CurrentTool = 1003;
    MainToolbar->PenColor = clRed;
    SetWidth(4);  // H = 16: core rows -7..8, fringes 4 rows out
    PaintAndRecord(QRect(0, 0, 400, 400), clWhite);
    Stroke(QPoint(100, 200), {QPoint(200, 200)});
    const auto grey = [](int g) { return RGB(255, g, g); };
    const struct {
        int offset;
        TColor colour;
    } rows[] = {
        {-13, clWhite},  {-12, grey(218)}, {-11, grey(212)}, {-10, grey(204)}, {-9, grey(191)},
        {-8, grey(170)},                                    // the first fringe row: a third of the pen
        {-7, grey(127)}, {0, grey(127)},   {8, grey(127)},  // the core: the average
        {9, grey(191)},  {10, grey(204)},  {11, grey(212)},  {12, grey(218)},  {13, clWhite},
    };
    for (const auto& r : rows) EXPECT_EQ(Pixel(150, 200 + r.offset), r.colour) << r.offset;
}

TEST_F(FreehandTest, HighlighterNibIsVerticalWhateverTheDirection) {
    MainToolbar->CurrentTool = 1002;
    MainToolbar->PenColor = RGB(0, 0, 255);
    SetWidth(1);  // H = 4: offsets -1..2
    PaintAndRecord(QRect(0, 0, 400, 400), clWhite);
    Stroke(QPoint(100, 100), {QPoint(100, 140)});  // straight down
    for (int x = 99; x <= 101; ++x) {
        for (int y = 90; y <= 150; ++y) {
            const bool inside = x == 100 && y >= 99 && y <= 142;
            EXPECT_EQ(Pixel(x, y), inside ? RGB(0, 0, 255) : clWhite) << x << "," << y;
        }
    }
}

TEST_F(FreehandTest, AveragingHighlighterIsRecordedEvenAfterAFigureThatHeldRecordingBack) {
    // A right-angle polyline in progress holds recording back; the highlighter stroke
    // after it is still one undo step.
    MainToolbar->CurrentTool = 22;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 50, 50);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 50, 50);
    ASSERT_FALSE(CurrentSurface->RecordHistory);
    MainToolbar->CurrentTool = 1003;
    const int count = MainToolbar->HistoryCount;
    Stroke(QPoint(100, 300), {QPoint(200, 300)});
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
    EXPECT_EQ(MainToolbar->History.Picture(MainToolbar->HistoryCount), Picture());
}

TEST_F(FreehandTest, NonNumberInTheWidthBoxStopsTheStrokeWithOneMessage) {
    MainToolbar->CurrentTool = 1;
    const QImage before = Picture();
    const int count = MainToolbar->HistoryCount;
    CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    CurrentSurface->Image1MouseMove(Qt::NoModifier, 150, 100);
    MainToolbar->ComboBox1->setEditText(QStringLiteral("abc"));
    for (int x = 160; x <= 300; x += 10) CurrentSurface->Image1MouseMove(Qt::NoModifier, x, 100);
    CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 300, 100);
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().front().contains(QStringLiteral("abc")));
    // What was drawn before the failure stays; nothing after it.
    EXPECT_EQ(Picture(), WithSegments(before, 4, psSolid, {{{100, 100}, {150, 100}}}));
    EXPECT_EQ(MainToolbar->HistoryCount, count + 1);
}

// A width above the box's 500 left in the box stops the stroke as a non-number does,
// with the box's message; widths below 1 draw a one-pixel line with no message.
TEST_F(FreehandTest, WidthBoxTextsAboveAndBelowTheRange) {
    MainToolbar->CurrentTool = 1;
    const struct {
        const char* text;
        bool refused;
    } cases[] = {{"501", true}, {"999999999", true}, {"0", false}, {"-7", false}, {"-999999999", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        dialogs.ClearRecords();
        SetWidth(4);
        const QImage before = Picture();
        CurrentSurface->Image1MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 150, 100);
        MainToolbar->ComboBox1->setEditText(QString::fromLatin1(k.text));
        CurrentSurface->Image1MouseMove(Qt::NoModifier, 200, 130);
        CurrentSurface->Image1MouseUp(Qt::LeftButton, Qt::NoModifier, 200, 130);
        if (k.refused) {
            EXPECT_EQ(dialogs.Messages(),
                      QStringList({QStringLiteral("数据必须是自然数，1-500，请重新输入！")}));
            EXPECT_EQ(Picture(), WithSegments(before, 4, psSolid, {{{100, 100}, {150, 100}}}));
        } else {
            EXPECT_TRUE(dialogs.Messages().isEmpty());
            TBitmap thin;
            thin.Assign(WithSegments(before, 4, psSolid, {{{100, 100}, {150, 100}}}));
            EXPECT_EQ(Picture(), WithSegments(thin.Image(), 1, psSolid, {{{150, 100}, {200, 130}}}));
        }
    }
}

TEST_F(FreehandTest, NonNumberAtTheDashedPressDrawsNothing) {
    MainToolbar->CurrentTool = 1005;
    MainToolbar->ComboBox1->setEditText(QStringLiteral("x"));
    const QImage before = Picture();
    Stroke(QPoint(100, 100), {QPoint(150, 100), QPoint(200, 100)});
    EXPECT_EQ(dialogs.Messages().size(), 1);
    EXPECT_EQ(Picture(), before);
}

}  // namespace
