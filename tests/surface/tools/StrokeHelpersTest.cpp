// Stroke helpers: segment direction, angle snapping, hand-made dashes, hair-line
// bundles, the angle-and-length read-out and the width box.

#include <gtest/gtest.h>

#include <vector>

#include "SurfaceFixture.h"
#include "tools/basic/StrokeHelpers.h"

namespace {

// Checks the stroke helpers in two ways. The angle functions are compared with tables of worked
// values, while the drawing helpers paint small bitmaps that must match either listed columns or a
// picture built from plain MoveTo and LineTo calls. PaintedColumns and Runs form the two sides of
// the column comparison, and Segments builds the reference pictures. The read-out and width box
// tests need a live surface, so they use a fixture that switches it on first.
struct DirectionCase {
    TPoint a, b;
    double degrees;
};

// Screen y grows downward, so (0, 10) lies at 90 and (0, -10) at 270. The pair {5, 5} to {5, 5}
// has no direction and must still give 0.
TEST(DirectionAngle, ClockwiseOnTheScreenFromPlusX) {
    const DirectionCase cases[] = {
        {{0, 0}, {10, 0}, 0},      {{0, 0}, {0, 10}, 90},    {{0, 0}, {-10, 0}, 180}, {{0, 0}, {0, -10}, 270},
        {{0, 0}, {10, -10}, 315},  {{0, 0}, {-10, 10}, 135}, {{5, 5}, {5, 5}, 0},     {{0, 0}, {10, 10}, 45},
        {{0, 0}, {-10, -10}, 225}, {{3, 7}, {13, 7}, 0},     {{3, 7}, {3, 2}, 270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.X << "," << c.a.Y << " -> " << c.b.X << "," << c.b.Y);
        EXPECT_NEAR(DirectionAngle(c.a, c.b), c.degrees, 1e-9);
    }
}

// One pixel up over 100000 is about 0.0006 degrees short of a full turn. The result must stay near
// 359.9994, neither reaching 360 nor wrapping to 0; the mirrored pair checks the same closeness
// just below 180.
TEST(DirectionAngle, StaysBelow360JustAboveTheAxis) {
    const double a = DirectionAngle(0, 0, 100000, -1);
    EXPECT_LT(a, 360.0);
    EXPECT_GT(a, 359.99);
    EXPECT_GT(DirectionAngle(0, 0, -100000, 1), 179.99);
    EXPECT_LT(DirectionAngle(0, 0, -100000, 1), 180.0);
}

// The window reaches 2.5 degrees around 0 and 1.5 around 30, limits excluded: 28.5 stays while
// 28.51 becomes 30. Just below a full turn the result is 360, not 0, so 359.9 gives 360.
TEST(AngleSnap, WindowsAreOpenAtBothEnds) {
    const struct {
        double in, out;
    } cases[] = {
        {0, 0},       {2.4999, 0},  {2.5, 2.5}, {28.5, 28.5}, {28.51, 30},    {31.49, 30},
        {31.5, 31.5}, {44, 45},     {61, 60},   {92.4, 90},   {118, 118},     {120, 120},
        {135.9, 135}, {150, 150},   {178, 180}, {211, 210},   {224, 225},     {239, 240},
        {268, 270},   {300.5, 300}, {316, 315}, {330.2, 330}, {357.5, 357.5}, {359.9, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(SnappedDirection(c.in), c.out);
    }
}

// The length is rounded before the end point is placed. For (200, 158) the offset is 100 by 58,
// length 115.6, taken as 116; at 30 degrees that gives 100.46 and 58, which round back to the same
// point.
TEST(AngleSnap, MovesTheEndPointOntoTheSnappedDirectionWithTheRoundedLength) {
    const struct {
        TPoint cur, snapped;
    } cases[] = {
        {{200, 103}, {200, 100}},  // 1.7 degrees: horizontal
        {{200, 97}, {200, 100}},   // 358.3: horizontal
        {{103, 0}, {100, 0}},      // 271.7: straight up
        {{200, 160}, {201, 158}},  // 31.0 -> 30, length 117; 58.5 rounds to even
        {{152, 187}, {151, 187}},  // 59.1 -> 60; 50.5 rounds to even
        {{200, 158}, {200, 158}},  // 30.1 -> 30 lands where it was
        {{0, 160}, {0, 160}},      // 149.0: no window at 150
        {{48, 187}, {48, 187}},    // 120.9: no window at 120
        {{160, 104}, {160, 104}},  // 3.8: outside every window
        {{100, 100}, {100, 100}},  // no length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cur.X << "," << c.cur.Y);
        EXPECT_EQ(AngleSnap(Point(100, 100), c.cur), c.snapped);
    }
}

// Pixels of one row that differ from white.
std::vector<int> PaintedColumns(const TBitmap& b, int y) {
    std::vector<int> xs;
    for (int x = 0; x < b.Width(); ++x)
        if (b.Canvas().Pixels(x, y) != clWhite) xs.push_back(x);
    return xs;
}

// Each pair is half-open, as LineTo leaves out its end pixel: {10, 15} gives columns 10 to 14.
// Pairs must come in ascending order without overlap, because PaintedColumns lists every column
// once from left to right.
std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> xs;
    for (auto [from, to] : runs)
        for (int x = from; x < to; ++x) xs.push_back(x);
    return xs;
}

TEST(DrawDashedLine, DashesFollowThePenWidth) {
    // Width 1: dash 5, period 7. A line of 30 pixels has four dashes and a last piece
    // from 28 to the end.
    TBitmap b(80, 40);
    b.Canvas().Pen.Color = clBlack;
    DrawDashedLine(b.Canvas(), 10, 20, 40, 20);
    EXPECT_EQ(PaintedColumns(b, 20), Runs({{10, 15}, {17, 22}, {24, 29}, {31, 36}, {38, 40}}));
    // The rows on both sides must stay white, which shows the dashes are one pixel thick.
    EXPECT_TRUE(PaintedColumns(b, 19).empty());
    EXPECT_TRUE(PaintedColumns(b, 21).empty());
}

// The same canvas calls as a list of segments, drawn on a fresh white bitmap.
QImage Segments(int w, int h, int width, const std::vector<std::pair<TPoint, TPoint>>& segments) {
    TBitmap b(w, h);
    b.Canvas().Pen.Color = clBlack;
    b.Canvas().Pen.Width = width;
    for (const auto& [from, to] : segments) {
        // Every piece starts with its own MoveTo, so gaps stay unpainted. A piece of no length
        // still goes through LineTo, so whatever the canvas does with it appears in the reference
        // too.
        b.Canvas().MoveTo(from.X, from.Y);
        b.Canvas().LineTo(to.X, to.Y);
    }
    return b.Image();
}

// The number of whole periods n decides the shape. Length 23 holds one period of 12, so the line
// is solid instead of 0-8 and 12-23. Length 47 holds three, giving three dashes and a last piece
// from 36 to 47.
TEST(DrawDashedLine, WideDashesAndTheLastPiece) {
    // Width 2: dash 8, period 12.
    const struct {
        int length;
        std::vector<std::pair<int, int>> pieces;
    } cases[] = {
        {23, {{0, 23}}},                               // n = 1: unbroken
        {36, {{0, 8}, {12, 20}, {24, 32}, {36, 36}}},  // n = 3: the last piece is empty
        {47, {{0, 8}, {12, 20}, {24, 32}, {36, 47}}},  // the last piece is almost a period
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        TBitmap b(100, 40);
        b.Canvas().Pen.Color = clBlack;
        b.Canvas().Pen.Width = 2;
        DrawDashedLine(b.Canvas(), 10, 20, 10 + c.length, 20);
        std::vector<std::pair<TPoint, TPoint>> expected;
        for (auto [from, to] : c.pieces) expected.push_back({Point(10 + from, 20), Point(10 + to, 20)});
        // Comparing whole pictures also covers the thickness and the ends of the wide pen, which a
        // single row would miss.
        EXPECT_EQ(b.Image(), Segments(100, 40, 2, expected));
    }
}

TEST(DrawDashedLine, RunsAlongTheDirection) {
    // Straight down, width 2: the dashes are columns 8 long, 12 apart.
    TBitmap b(40, 100);
    b.Canvas().Pen.Color = clBlack;
    b.Canvas().Pen.Width = 2;
    DrawDashedLine(b.Canvas(), 20, 10, 20, 50);
    // The line is 40 long and three periods take 36, so the last piece runs from 46 to 50.
    EXPECT_EQ(
        b.Image(),
        Segments(40, 100, 2,
                 {{{20, 10}, {20, 18}}, {{20, 22}, {20, 30}}, {{20, 34}, {20, 42}}, {{20, 46}, {20, 50}}}));
}

TEST(DrawHairlineBundle, FourHairLinesFromMinusPoint8To1Point6) {
    TBitmap b(80, 40);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.Pen.Style = psDot;
    DrawHairlineBundle(c, 10, 20, 60, 20, 4);
    // The test sets no width itself, so this 4 comes from the call: the helper leaves the pen at
    // the bundle's width and keeps its style.
    EXPECT_EQ(c.Pen.Width, 4);
    EXPECT_EQ(c.Pen.Style, psDot);

    // One dotted line drawn directly gives the columns each hair line must paint. Only the columns
    // matter, so it can lie on row 0.
    TBitmap single(80, 40);
    single.Canvas().Pen.Style = psDot;
    single.Canvas().MoveTo(10, 0);
    single.Canvas().LineTo(60, 0);
    const std::vector<int> dotted = PaintedColumns(single, 0);
    // An empty or solid reference would make the row comparisons below prove nothing about the
    // dots, so the test stops here.
    ASSERT_FALSE(dotted.empty());
    ASSERT_LT(dotted.size(), 50u);  // a pattern, not a solid run
    for (int y = 0; y < 40; ++y) {
        SCOPED_TRACE(y);
        // Offsets -0.8, 0, 0.8 and 1.6 round to -1, 0, 1 and 2, which around y = 20 are rows 19 to
        // 22.
        if (y >= 19 && y <= 22)
            EXPECT_EQ(PaintedColumns(b, y), dotted);
        else
            EXPECT_TRUE(PaintedColumns(b, y).empty());
    }
}

TEST(DrawHairlineBundle, OffsetsTurnWithTheLine) {
    // Straight down: offsets go across, to the left of x for positive o.
    TBitmap b(40, 80);
    b.Canvas().Pen.Color = clBlack;
    DrawHairlineBundle(b.Canvas(), 20, 10, 20, 60, 4);
    for (int x = 0; x < 40; ++x) {
        SCOPED_TRACE(x);
        // Here the offsets are subtracted from x: 20.8, 20, 19.2 and 18.4 round to columns 21, 20,
        // 19 and 18.
        const bool hair = x >= 18 && x <= 21;
        EXPECT_EQ(b.Canvas().Pixels(x, 30) != clWhite, hair);
    }
}

TEST(DrawHairlineBundle, HairLinesThatRoundTogetherAreDrawnOnceInXorModes) {
    // Width 5: offsets -1.2, -0.4, 0.4, 1.2, 2.0 round to rows -1, 0, 0, 1, 2. Drawn
    // twice in pmXor the middle row would vanish.
    for (TPenMode mode : {pmXor, pmNotXor, pmNot, pmCopy}) {
        SCOPED_TRACE(int(mode));
        TBitmap b(80, 40);
        b.Canvas().Pen.Color = clRed;
        b.Canvas().Pen.Mode = mode;
        DrawHairlineBundle(b.Canvas(), 10, 20, 60, 20, 5);
        TBitmap expected(80, 40);
        expected.Canvas().Pen.Color = clRed;
        expected.Canvas().Pen.Mode = mode;
        // Five offsets leave four distinct rows, so the reference draws row 20 just once.
        for (int row : {19, 20, 21, 22}) {
            expected.Canvas().MoveTo(10, row);
            expected.Canvas().LineTo(60, row);
        }
        EXPECT_EQ(b.Image(), expected.Image());
        // Equal pictures could both be blank, so each row is also checked for paint.
        for (int row : {19, 20, 21, 22}) EXPECT_NE(b.Canvas().Pixels(30, row), clWhite) << row;
    }
}

class ReadoutTest : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        SwitchOn();
    }
};

TEST_F(ReadoutTest, AngleCounterClockwiseAndLengthBesideTheStart) {
    const struct {
        TPoint cur;
        QString text;
        bool leftOfPress, abovePress;
    } cases[] = {
        {{300, 200}, "360° 100", true, false},  // right: 360, not 0
        {{100, 200}, "180° 100", false, false},
        {{200, 100}, "90° 100", false, false},  // straight up
        {{200, 300}, "270° 100", false, true},
        {{260, 280}, "307° 100", true, true},  // 53.13 degrees clockwise
        {{140, 120}, "127° 100", false, false},
    };
    QLabel* label = CurrentSurface->Label3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        AngleLengthReadout(*CurrentSurface, Point(200, 200), c.cur);
        EXPECT_EQ(label->text(), c.text);
        // The label sits on the side away from the line: touching the press point when left or
        // above, 5 pixels off when right or below. A pointer level with the press counts as right
        // or below. The size is read after the call because it may follow the new text.
        EXPECT_EQ(label->x(), c.leftOfPress ? 200 - label->width() : 205);
        EXPECT_EQ(label->y(), c.abovePress ? 200 - label->height() : 205);
    }
}

TEST_F(ReadoutTest, PressShowsZeroDegreesAboveLeftOfThePointer) {
    // PressReadout is given no point, so the position has to be in CurPoint before the call.
    CurrentSurface->CurPoint = Point(300, 250);
    PressReadout(*CurrentSurface);
    QLabel* label = CurrentSurface->Label3;
    EXPECT_EQ(label->text(), QStringLiteral("0°"));
    EXPECT_EQ(label->x() + label->width(), 300);
    EXPECT_EQ(label->y() + label->height(), 250);
    EXPECT_TRUE(label->isVisible());

    // Hidden by hand first, so the label could be visible afterwards only if the second call
    // showed it despite ShowHints being off.
    label->hide();
    CurrentSurface->ShowHints = false;
    PressReadout(*CurrentSurface);
    EXPECT_FALSE(label->isVisible());
}

TEST_F(ReadoutTest, WidthBoxValueConvertsOrThrows) {
    // Every tool reads the box this way: widths below 1 taken (the lowest held at -500),
    // a width above 500 refused with the box's own message.
    const struct {
        const char* text;
        int width;
    } taken[] = {{" 12 ", 12},   {"500", 500},        {"1", 1}, {"0", 0}, {"-3", -3},
                 {"-500", -500}, {"-999999999", -500}};
    for (const auto& k : taken) {
        SCOPED_TRACE(k.text);
        MainToolbar->ComboBox1->setEditText(QString::fromLatin1(k.text));
        EXPECT_EQ(WidthBoxValue(), k.width);
    }
    // 2147483647 still fits an int and 2147483648 does not, yet both must end in the same
    // exception type.
    for (const char* bad : {"abc", "", "4.5", "12px", "2147483648", "501", "10000000", "2147483647"}) {
        SCOPED_TRACE(bad);
        MainToolbar->ComboBox1->setEditText(QString::fromLatin1(bad));
        EXPECT_THROW(WidthBoxValue(), EConvertError);
    }
    MainToolbar->ComboBox1->setEditText(QStringLiteral("501"));
    // The loop above has already shown that 501 throws; catching it here gives access to the
    // message text.
    try {
        WidthBoxValue();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("数据必须是自然数，1-500，请重新输入！"));
    }
}

}  // namespace
