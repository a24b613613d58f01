// GDI's rules where they are easy to state: hatch anchoring, the opaque background of
// patterned lines under a solid brush, pen-less curved figures filling their whole box,
// where a styled rectangle outline begins, arcs as parts of the ellipse's outline, and
// Bézier curves as GDI's straight pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "GraphicsTestUtil.h"
#include "graphics/TBitmap.h"

using namespace graphics_test;

TEST(GdiRules, HatchLinesSitOnRowThreeAndColumnFourOfEachCell) {
    for (TBrushStyle hatch : {bsHorizontal, bsVertical, bsCross}) {
        TBitmap bitmap(40, 40);
        TCanvas& c = bitmap.Canvas();
        c.Pen.Style = psClear;
        c.Brush.Style = hatch;
        c.Brush.Color = clBlue;
        c.Rectangle(0, 0, 41, 41);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool row = hatch != bsVertical && y % 8 == 3;
                const bool column = hatch != bsHorizontal && x % 8 == 4;
                ASSERT_EQ(c.Pixels(x, y), row || column ? clBlue : clWhite) << hatch << " at " << x << "," << y;
            }
    }
}

TEST(GdiRules, PatternedLineGapsTakeASolidBrushColour) {
    // VCL's background mode is opaque under a solid brush: the gaps of a dashed or dotted
    // line are painted in the brush colour; under any other brush they stay as they were.
    for (TBrushStyle brush : {bsSolid, bsClear, bsCross}) {
        TBitmap bitmap(60, 10);
        FillColour(bitmap, clNavy);
        TCanvas& c = bitmap.Canvas();
        c.Pen.Style = psDot;
        c.Brush.Style = brush;
        c.Brush.Color = clYellow;
        c.MoveTo(0, 5);
        c.LineTo(60, 5);
        for (int x = 0; x < 60; ++x) {
            const bool on = x % 6 < 3;
            ASSERT_EQ(c.Pixels(x, 5), on ? clBlack : brush == bsSolid ? clYellow : clNavy) << brush << " " << x;
        }
    }
    // In pmNotXor the gaps mix the brush colour as the dashes mix the pen's.
    TBitmap bitmap(60, 10);
    FillColour(bitmap, clWhite);
    TCanvas& c = bitmap.Canvas();
    c.Pen.Style = psDash;
    c.Pen.Mode = pmNotXor;
    c.Brush.Color = RGB(0x20, 0x40, 0x80);
    c.MoveTo(0, 5);
    c.LineTo(60, 5);
    EXPECT_EQ(c.Pixels(0, 5), clBlack);
    EXPECT_EQ(c.Pixels(20, 5), RGB(0x20, 0x40, 0x80));
}

TEST(GdiRules, PenlessEllipseAndRoundRectFillTheirWholeBox) {
    // GDI: Ellipse(4, 82, 24, 102) without a pen covers columns 4..23 and rows 82..101.
    for (int figure = 0; figure < 2; ++figure) {
        TBitmap bitmap(40, 120);
        TCanvas& c = bitmap.Canvas();
        c.Pen.Style = psClear;
        c.Brush.Color = clRed;
        if (figure == 0) c.Ellipse(4, 82, 24, 102);
        if (figure == 1) c.RoundRect(4, 82, 24, 102, 9, 9);
        QRect ink;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 40; ++x)
                if (c.Pixels(x, y) == clRed) ink |= QRect(x, y, 1, 1);
        EXPECT_EQ(ink, QRect(QPoint(4, 82), QPoint(23, 101))) << figure;
    }
}

TEST(GdiRules, StyledRectangleOutlineStartsAtTheTopRightAndRunsCounterClockwise) {
    TBitmap bitmap(60, 40);
    TCanvas& c = bitmap.Canvas();
    c.Pen.Style = psDash;  // 18 on, 6 off
    c.Brush.Style = bsClear;
    c.Rectangle(5, 5, 55, 35);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(c.Pixels(54 - i, 5), clBlack) << i;
    for (int i = 18; i < 24; ++i) EXPECT_EQ(c.Pixels(54 - i, 5), clWhite) << i;
    EXPECT_EQ(c.Pixels(54 - 24, 5), clBlack);
}

TEST(GdiRules, OnePixelLinesHalfWayBetweenPixelsTakeTheSmallerCoordinate) {
    // A 2:1 slope passes exactly between two rows at every other column; GDI takes the
    // upper row (the left column for steep lines), whichever way the line runs.
    for (bool reversed : {false, true}) {
        TBitmap bitmap(20, 20);
        TCanvas& c = bitmap.Canvas();
        c.MoveTo(reversed ? 12 : 4, reversed ? 8 : 4);
        c.LineTo(reversed ? 4 : 12, reversed ? 4 : 8);
        for (int x = 5; x <= 11; ++x) {
            const int y = 4 + (x - 4) / 2;  // (x - 4) / 2 rounded down
            EXPECT_EQ(c.Pixels(x, y), clBlack) << reversed << " " << x;
            EXPECT_EQ(c.Pixels(x, y + 1), clWhite) << reversed << " " << x;
        }
        TBitmap steep(20, 20);
        steep.Canvas().MoveTo(reversed ? 8 : 4, reversed ? 12 : 4);
        steep.Canvas().LineTo(reversed ? 4 : 8, reversed ? 4 : 12);
        for (int y = 5; y <= 11; ++y) EXPECT_EQ(steep.Canvas().Pixels(4 + (y - 4) / 2, y), clBlack) << y;
    }
}

TEST(GdiRules, ArcsAreStretchesOfTheEllipseOutline) {
    // Two arcs with swapped radials make the whole one-pixel outline of the ellipse in
    // the same box, less each arc's last pixel (an open line), and nothing else; on
    // boxes of even and odd sizes, whose halves meet differently.
    const struct {
        int l, t, r, b, x3, y3, x4, y4;
    } cases[] = {
        {0, 0, 100, 100, 100, 50, 50, 0}, {0, 0, 101, 101, 100, 50, 50, 0}, {0, 0, 120, 80, 0, 40, 120, 40},
        {0, 0, 65, 65, 0, 33, 65, 33},    {0, 0, 41, 41, 41, 41, 0, 0},     {0, 0, 50, 40, 25, 0, 25, 40},
    };
    for (const auto& k : cases) {
        TBitmap ellipse(130, 110), arcs(130, 110);
        ellipse.Canvas().Brush.Style = bsClear;
        ellipse.Canvas().Ellipse(k.l, k.t, k.r, k.b);
        arcs.Canvas().Arc(k.l, k.t, k.r, k.b, k.x3, k.y3, k.x4, k.y4);
        arcs.Canvas().Arc(k.l, k.t, k.r, k.b, k.x4, k.y4, k.x3, k.y3);
        const int stray = Count(arcs, [&](int x, int y, TColor p) {
            return p != clWhite && ellipse.Canvas().Pixels(x, y) == clWhite;
        });
        const int missing = Count(ellipse, [&](int x, int y, TColor p) {
            return p != clWhite && arcs.Canvas().Pixels(x, y) == clWhite;
        });
        EXPECT_EQ(stray, 0) << k.r << "x" << k.b;
        EXPECT_EQ(missing, 2) << k.r << "x" << k.b;
    }
    // Equal radials: the whole outline but its last pixel, each pixel once.
    for (int size : {64, 65}) {
        TBitmap ellipse(70, 70), arc(70, 70);
        ellipse.Canvas().Brush.Style = bsClear;
        ellipse.Canvas().Ellipse(0, 0, size, size);
        arc.Canvas().Pen.Mode = pmNotXor;
        arc.Canvas().Arc(0, 0, size, size, size, size / 2, size, size / 2);
        const int outline = Count(ellipse, [](int, int, TColor p) { return p != clWhite; });
        EXPECT_EQ(Count(arc, [](int, int, TColor p) { return p == clBlack; }), outline - 1) << size;
        EXPECT_EQ(Count(arc, [](int, int, TColor p) { return p != clWhite && p != clBlack; }), 0) << size;
    }
}

TEST(GdiRules, BezierIsFlattenedIntoGdisLines) {
    // Controls on the ends of a curve running forward along a chord whose slope GDI's
    // flatness test takes exactly (sixteenths across per pixel along, a whole number):
    // one flat piece, drawn exactly as the line between the ends. Other slopes, and
    // curves running backward, are halved (the beziers case shows GDI doing so).
    for (const auto& [a, b] : std::vector<std::pair<TPoint, TPoint>>{
             {{3, 40}, {90, 40}}, {{10, 10}, {70, 70}}, {{5, 5}, {5, 70}}, {{10, 5}, {90, 45}}}) {
        TBitmap curve(100, 80), line(100, 80);
        curve.Canvas().PolyBezier({a, a, b, b});
        line.Canvas().MoveTo(a.X, a.Y);
        line.Canvas().LineTo(b.X, b.Y);
        EXPECT_TRUE(curve.Image() == line.Image()) << a.X << "," << a.Y;
    }
    // A bent curve is several straight pieces, each flat to within a pixel: every pixel
    // lies within two of the true curve, and the chain still leaves out only the end.
    TBitmap bent(100, 100);
    bent.Canvas().PolyBezier({{5, 90}, {5, 5}, {5, 5}, {90, 5}});
    EXPECT_EQ(bent.Canvas().Pixels(5, 90), clBlack);
    EXPECT_EQ(bent.Canvas().Pixels(90, 5), clWhite);
    EXPECT_EQ(bent.Canvas().Pixels(89, 5), clBlack);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (bent.Canvas().Pixels(x, y) == clWhite) continue;
            double best = 1e9;
            for (int i = 0; i <= 2000; ++i) {
                const double t = i / 2000.0, u = 1 - t;
                const double cx = u * u * u * 5 + 3 * u * u * t * 5 + 3 * u * t * t * 5 + t * t * t * 90;
                const double cy = u * u * u * 90 + 3 * u * u * t * 5 + 3 * u * t * t * 5 + t * t * t * 5;
                best = std::min(best, std::hypot(cx - x, cy - y));
            }
            EXPECT_LE(best, 2.0) << x << "," << y;
        }
    }
}
