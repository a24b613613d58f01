// GDI's rules where they are easy to state: hatch anchoring, the opaque background of
// patterned lines under a solid brush, pen-less curved figures filling their whole box,
// and where a styled rectangle outline begins.
#include <gtest/gtest.h>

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
