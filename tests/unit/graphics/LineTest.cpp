// Lines: GDI's end-pixel rule, the cosmetic dash patterns, wide pens, and how little
// of the picture a short line reports as damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GraphicsTestUtil.h"
#include "graphics/TBitmap.h"

using namespace graphics_test;

TEST(Line, WidthOneLeavesOutTheEndPixelAndMovesThePen) {
    // The first two lines cover the same stretch in opposite directions, because the pixel left
    // out depends on where the line ends. The last case is a slope that is neither level nor
    // diagonal.
    const struct {
        TPoint from, to;
    } cases[] = {
        {{2, 5}, {12, 5}}, {{12, 5}, {2, 5}}, {{6, 1}, {6, 14}}, {{1, 1}, {11, 11}}, {{14, 2}, {3, 9}}};
    for (const auto& line : cases) {
        TBitmap bitmap(16, 16);
        TCanvas& c = bitmap.Canvas();
        c.MoveTo(line.from.X, line.from.Y);
        c.LineTo(line.to.X, line.to.Y);
        // The pen position moves to the end point although that pixel is not painted, so a
        // following LineTo can start there without a hole.
        EXPECT_EQ(c.GetPenPos(), line.to);
        EXPECT_EQ(c.Pixels(line.from.X, line.from.Y), clBlack);
        EXPECT_EQ(c.Pixels(line.to.X, line.to.Y), clWhite);
        // One pixel per step along the longer axis.
        const int steps = std::max(std::abs(line.to.X - line.from.X), std::abs(line.to.Y - line.from.Y));
        // The steps exclude the end pixel. From (14,2) to (3,9) the differences are 11 and 7, so
        // 11 pixels are black.
        EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p == clBlack; }), steps);
    }
}

TEST(Line, PolylineJoinsSegmentsWithoutRepeatingOrDroppingCorners) {
    TBitmap bitmap(20, 20);
    TCanvas& c = bitmap.Canvas();
    // In this mode a black pen turns white to black and black back to white, so a corner painted
    // twice would vanish and lower the count.
    c.Pen.Mode = pmNotXor;
    c.Polyline({{2, 2}, {10, 2}, {10, 12}, {3, 12}});
    // 8 + 10 + 7 pixels, the last point left out, corners drawn once (not inverted back).
    EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p == clBlack; }), 25);
    EXPECT_EQ(c.Pixels(10, 2), clBlack);
    EXPECT_EQ(c.Pixels(10, 12), clBlack);
    EXPECT_EQ(c.Pixels(3, 12), clWhite);
}

TEST(Line, WidePensAreRoundAndReachBothEnds) {
    TBitmap bitmap(60, 40);
    TCanvas& c = bitmap.Canvas();
    // Half the width is 4.5, so around y = 20 the stroke covers rows 16 to 24, and row 26 is
    // outside. The point (49,16) is 4 across and 4 up from the end, about 5.7 away, which a round
    // cap misses but a square one would cover. Unlike a one-pixel line, the wide one paints its
    // end point.
    c.Pen.Width = 9;
    c.MoveTo(15, 20);
    c.LineTo(45, 20);
    // Round caps reach half the width beyond both ends, but corners of the box stay clear.
    EXPECT_EQ(c.Pixels(45, 20), clBlack);
    EXPECT_EQ(c.Pixels(48, 20), clBlack);
    EXPECT_EQ(c.Pixels(12, 20), clBlack);
    EXPECT_EQ(c.Pixels(30, 16), clBlack);
    EXPECT_EQ(c.Pixels(30, 24), clBlack);
    EXPECT_EQ(c.Pixels(30, 26), clWhite);
    EXPECT_EQ(c.Pixels(49, 16), clWhite);
    EXPECT_EQ(c.Pixels(11, 24), clWhite);
    // A zero-length wide stroke still leaves a dot.
    c.MoveTo(30, 5);
    c.LineTo(30, 5);
    EXPECT_EQ(c.Pixels(30, 5), clBlack);
}

namespace {

// Lengths of the alternating on/off runs along the pixels, starting with an on run.
std::vector<int> Runs(const TBitmap& bitmap, const std::vector<TPoint>& path, TColor on, TColor background) {
    std::vector<int> runs;
    bool state = true;
    int length = 0;
    for (const TPoint& p : path) {
        const TColor pixel = bitmap.Canvas().Pixels(p.X, p.Y);
        EXPECT_TRUE(pixel == on || pixel == background) << p.X << "," << p.Y;
        const bool isOn = pixel == on;
        if (isOn == state) {
            ++length;
        } else {
            runs.push_back(length);
            state = isOn;
            length = 1;
        }
    }
    runs.push_back(length);
    return runs;
}

// Repeats the pattern and shortens its last run so the lengths add up to total. {3, 3} over 10
// gives 3, 3, 3, 1. The pattern must not be empty, and its lengths must be positive.
std::vector<int> Expand(const std::vector<int>& pattern, int total) {
    std::vector<int> runs;
    for (size_t i = 0; total > 0; ++i) {
        const int run = std::min(total, pattern[i % pattern.size()]);
        runs.push_back(run);
        total -= run;
    }
    return runs;
}

}  // namespace

TEST(Line, DashPatternsHaveGdiRunLengthsAndGapsInTheBackgroundMode) {
    const struct {
        TPenStyle style;
        std::vector<int> pattern;
    } styles[] = {
        {psDash, {18, 6}}, {psDot, {3, 3}}, {psDashDot, {9, 6, 3, 6}}, {psDashDotDot, {9, 3, 3, 3, 3, 3}}};
    // Differs from both the pen and the brush colour, so a dash, a painted gap and an untouched
    // pixel can be told apart.
    const TColor background = RGB(0x40, 0x80, 0xC0);
    for (const auto& s : styles) {
        // Horizontal, vertical, diagonal and a shallow slope, each 100 pixels long.
        const struct {
            // dx and dy are the step per pixel. The fourth line runs down and to the left.
            // Diagonals use the same run lengths as level lines, so the pattern is counted in
            // pixels and not in geometric length.
            TPoint from;
            int dx, dy;
        } lines[] = {{{5, 10}, 1, 0}, {{10, 5}, 0, 1}, {{15, 15}, 1, 1}, {{110, 20}, -1, 1}};
        for (const auto& line : lines) {
            // A clear brush leaves the gaps unpainted; a solid one (VCL's opaque
            // background mode) paints them in the brush colour.
            for (TBrushStyle brush : {bsClear, bsSolid}) {
                TBitmap bitmap(130, 130);
                FillColour(bitmap, background);
                TCanvas& c = bitmap.Canvas();
                c.Pen.Style = s.style;
                c.Pen.Color = clRed;
                c.Brush.Style = brush;
                c.Brush.Color = clYellow;
                c.MoveTo(line.from.X, line.from.Y);
                c.LineTo(line.from.X + 100 * line.dx, line.from.Y + 100 * line.dy);
                std::vector<TPoint> path;
                // Stops at k = 99 because the end pixel is left out. That pixel is therefore
                // checked as background in the count below.
                for (int k = 0; k < 100; ++k)
                    path.push_back({line.from.X + k * line.dx, line.from.Y + k * line.dy});
                const TColor gap = brush == bsSolid ? clYellow : background;
                EXPECT_EQ(Runs(bitmap, path, clRed, gap), Expand(s.pattern, 100))
                    << "style " << s.style << " direction " << line.dx << "," << line.dy << " brush " << brush;
                // Counts wrong pixels over the whole bitmap: on the path only red or the gap
                // colour is accepted, elsewhere only the background.
                EXPECT_EQ(Count(bitmap, [&](int x, int y, TColor p) {
                              const bool onLine = std::find(path.begin(), path.end(), Point(x, y)) != path.end();
                              return p != (onLine ? p == clRed ? clRed : gap : background);
                          }),
                          0);
            }
        }
    }
}

TEST(Line, DashPatternRunsOnAroundCorners) {
    TBitmap bitmap(60, 60);
    TCanvas& c = bitmap.Canvas();
    c.Pen.Style = psDash;
    c.Polyline({{10, 10}, {30, 10}, {30, 50}});
    std::vector<TPoint> path;
    // The first segment gives x = 10..29, and the corner (30,10) belongs to the second, for 20 +
    // 40 pixels. The expected runs are 18, 6, 18, 6, 12. The first gap starts two pixels before
    // the corner and ends four pixels into the second segment, where a restarted pattern would
    // begin a new dash.
    for (int x = 10; x < 30; ++x) path.push_back({x, 10});
    for (int y = 10; y < 50; ++y) path.push_back({30, y});
    EXPECT_EQ(Runs(bitmap, path, clBlack, clWhite), Expand({18, 6}, 60));
}

TEST(Line, PatternedStylesDrawSolidWhenWide) {
    for (TPenStyle style : {psDash, psDot, psDashDot, psDashDotDot}) {
        TBitmap bitmap(120, 20);
        TCanvas& c = bitmap.Canvas();
        c.Pen.Style = style;
        c.Pen.Width = 3;
        c.MoveTo(5, 10);
        c.LineTo(110, 10);
        // Includes x = 110, since a wide pen paints its end point too.
        for (int x = 5; x <= 110; ++x) ASSERT_EQ(c.Pixels(x, 10), clBlack) << style << " at " << x;
    }
}

TEST(Line, ClearPenDrawsNothingButMoves) {
    TBitmap bitmap(20, 20);
    TCanvas& c = bitmap.Canvas();
    c.Pen.Style = psClear;
    // A wide pen is set as well, so the width must not bring back a stroke that the clear style
    // suppresses.
    c.Pen.Width = 5;
    c.MoveTo(1, 1);
    c.LineTo(15, 15);
    EXPECT_EQ(c.GetPenPos(), Point(15, 15));
    EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p != clWhite; }), 0);
    EXPECT_TRUE(c.Damage().isEmpty());
}

TEST(Damage, ShortLineReportsATightRectangle) {
    TBitmap bitmap(2000, 1500);
    TCanvas& c = bitmap.Canvas();
    c.ResetDamage();
    std::vector<QRect> told;
    // Collects one rectangle per drawing call. MoveTo paints nothing and reports nothing, so the
    // two LineTo calls leave two entries.
    c.OnDamage = [&](const QRect& r) { told.push_back(r); };

    c.MoveTo(1000, 700);
    c.LineTo(1006, 703);
    EXPECT_EQ(c.Damage(), QRect(1000, 700, 6, 3));  // y = 700 + 3k/6, halves down: 700..702

    c.ResetDamage();
    c.Pen.Width = 8;
    // Continues from (1006,703), where the previous line ended.
    c.LineTo(1010, 703);
    const QRect wide = c.Damage();
    // The exact edge of a round cap is left open. The rectangle may reach about half the width, 4
    // pixels, past the line plus a little slack, and it must at least contain the centre line.
    EXPECT_TRUE(QRect(1001, 698, 14, 10).contains(wide))
        << wide.x() << "," << wide.y() << " " << wide.width() << "x" << wide.height();
    EXPECT_TRUE(wide.contains(QRect(1006, 703, 5, 1)));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], wide);

    // Clipped to the bitmap, and the union of everything since the reset.
    c.ResetDamage();
    c.Pen.Width = 1;
    c.MoveTo(-50, 10);
    c.LineTo(5, 10);
    c.MoveTo(1995, 1490);
    c.LineTo(2100, 1490);
    // Clipping leaves x = 0..4 of the first line and 1995..1999 of the second. Damage is one
    // bounding box, so it also takes in the untouched area between them. This QRect constructor
    // takes both corners as inclusive.
    EXPECT_EQ(c.Damage(), QRect(QPoint(0, 10), QPoint(1999, 1490)));
}

TEST(Line, FarAwayEndpointsAreClippedCheaply) {
    TBitmap bitmap(50, 50);
    TCanvas& c = bitmap.Canvas();
    // The ends are 4,000,000,000 apart, more than a 32-bit int can hold, and walking that many
    // pixels would make the test crawl.
    c.MoveTo(-2000000000, 25);
    c.LineTo(2000000000, 25);
    EXPECT_EQ(Count(bitmap, [](int, int y, TColor p) { return y == 25 && p == clBlack; }), 50);
    c.Pen.Style = psDot;
    c.MoveTo(10, -1500000000);
    c.LineTo(10, 1500000000);
    // The top edge is 1,500,000,000 steps into the line, a multiple of 6, so a dot begins at y =
    // 0. Eight full periods give 24 black pixels, and rows 48 and 49 add two. Row 25 is already
    // black from the first line and falls on a dot, so it does not change the count.
    EXPECT_EQ(Count(bitmap, [](int x, int, TColor p) { return x == 10 && p == clBlack; }), 26);
}
