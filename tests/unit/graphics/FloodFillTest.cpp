/*
 * Checks TCanvas::FloodFill by painting a small scene on a TBitmap, filling from one seed point
 * and then testing the pixels, one by one or by count. Both modes are covered: fsBorder spreads
 * over everything up to the given colour, while fsSurface spreads only over the given colour. Each
 * test builds its own bitmap, so none depends on another.
 */
#include <gtest/gtest.h>

#include "GraphicsTestUtil.h"
#include "graphics/TBitmap.h"

using namespace graphics_test;

TEST(FloodFill, BorderFillCoversExactlyTheInsideOfAClosedOutline) {
    TBitmap bitmap(60, 50);
    FillNoise(bitmap);
    TCanvas& c = bitmap.Canvas();
    c.Brush.Style = bsClear;
    c.Rectangle(5, 6, 50, 40);    // frame: x 5 and 49, y 6 and 39
    c.Rectangle(20, 15, 30, 25);  // an island inside, its own inside unreachable
    const QImage before = bitmap.Image().copy();
    c.Brush.Style = bsSolid;
    c.Brush.Color = clRed;
    // Drops the damage left by the two rectangles, so that the check at the end measures the fill
    // alone.
    c.ResetDamage();
    c.FloodFill(10, 10, clBlack, fsBorder);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inFrame = x > 5 && x < 49 && y > 6 && y < 39;
            const bool inIsland = x >= 20 && x <= 29 && y >= 15 && y <= 24;
            const TColor want = inFrame && !inIsland ? clRed : FromQRgb(before.pixel(x, y));
            ASSERT_EQ(c.Pixels(x, y), want) << x << "," << y;
        }
    // QRect built from two points includes both corners: the frame's inside runs from 6 to 48
    // across and 7 to 38 down.
    EXPECT_EQ(c.Damage(), QRect(QPoint(6, 7), QPoint(48, 38)));
}

TEST(FloodFill, SurfaceFillIsFourConnected) {
    TBitmap bitmap(20, 20);
    FillColour(bitmap, clBlack);
    TCanvas& c = bitmap.Canvas();
    // Two white squares touching only at a corner.
    c.Pen.Style = psClear;
    c.Brush.Color = clWhite;
    c.FillRect(Rect(2, 2, 8, 8));
    c.FillRect(Rect(8, 8, 14, 14));
    c.Brush.Color = clLime;
    c.FloodFill(3, 3, clWhite, fsSurface);
    EXPECT_EQ(c.Pixels(7, 7), clLime);
    EXPECT_EQ(c.Pixels(8, 8), clWhite);
    // Rect leaves out its right and bottom edges, so a square is 6 x 6 = 36 pixels; any more would
    // mean the second was entered.
    EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p == clLime; }), 36);
    // Starting on another colour does nothing.
    c.FloodFill(0, 0, clWhite, fsSurface);
    EXPECT_EQ(c.Pixels(0, 0), clBlack);
}

TEST(FloodFill, HatchBrushesFillWithoutLoopingOnTheirGaps) {
    // The gaps keep the matched colour, which a fill that re-reads painted pixels
    // would visit forever.
    for (TFillStyle style : {fsSurface, fsBorder}) {
        TBitmap bitmap(40, 40);
        TCanvas& c = bitmap.Canvas();
        c.Brush.Style = bsCross;
        c.Brush.Color = clBlue;
        c.FloodFill(20, 20, style == fsSurface ? clWhite : clBlack, style);
        // The cross pattern repeats every 8 pixels, giving 5 x 5 cells, each with one row and one
        // column sharing a pixel: 8 + 8 - 1 = 15.
        EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p == clBlue; }), 5 * 5 * 15);
        EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p == clWhite; }), 40 * 40 - 5 * 5 * 15);
    }
}

TEST(FloodFill, FillsA4000By4000AreaWithoutRecursion) {
    TBitmap bitmap(4000, 4000);
    TCanvas& c = bitmap.Canvas();
    c.Brush.Color = clRed;
    c.FloodFill(1999, 2001, clWhite, fsSurface);
    EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p != clRed; }), 0);

    // A serpentine corridor: one path 16 million pixels long would sink a recursive fill.
    FillColour(bitmap, clWhite);
    c.Pen.Color = clBlack;
    for (int x = 2; x < 4000; x += 2) {
        // LineTo leaves out its end point, so walls at x = 2, 6, ... are open only at row 3999 and
        // those at x = 4, 8, ... only at row 0.
        c.MoveTo(x, x % 4 == 2 ? 0 : 1);
        c.LineTo(x, x % 4 == 2 ? 3999 : 4000);
    }
    c.Brush.Color = clGreen;
    c.FloodFill(0, 0, clBlack, fsBorder);
    EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p != clGreen && p != clBlack; }), 0);
    EXPECT_EQ(c.Pixels(3999, 3999), clGreen);
}
