// CopyRect, Draw, StretchDraw and PlgBlt.
#include <gtest/gtest.h>

#include <QTransform>

#include "GraphicsTestUtil.h"
#include "graphics/TBitmap.h"

using namespace graphics_test;

// A destination whose right is less than its left mirrors the picture: Rect(13, 2, 3, 8) still
// covers columns 3 to 12, but column 3 shows source column 9. In the doubled case, relative column
// 7 reads source column 3, because 7 / 2 drops the fraction.
TEST(CopyRect, CopiesStretchesAndMirrors) {
    TBitmap src(10, 6);
    FillNoise(src, 7);
    const auto s = [&](int x, int y) { return src.Canvas().Pixels(x, y); };
    const struct {
        TRect dest;
        std::function<TColor(int, int)> expect;  // for dest pixels relative to the dest's top-left
        QRect covered;
    } cases[] = {
        {Rect(3, 2, 13, 8), [&](int x, int y) { return s(x, y); }, QRect(3, 2, 10, 6)},
        {Rect(13, 2, 3, 8), [&](int x, int y) { return s(9 - x, y); }, QRect(3, 2, 10, 6)},
        {Rect(3, 8, 13, 2), [&](int x, int y) { return s(x, 5 - y); }, QRect(3, 2, 10, 6)},
        {Rect(13, 8, 3, 2), [&](int x, int y) { return s(9 - x, 5 - y); }, QRect(3, 2, 10, 6)},
        {Rect(1, 1, 21, 13), [&](int x, int y) { return s(x / 2, y / 2); }, QRect(1, 1, 20, 12)},
    };
    for (const auto& c : cases) {
        TBitmap dest(30, 20);
        FillColour(dest, clGray);
        dest.Canvas().ResetDamage();
        dest.Canvas().CopyRect(c.dest, src.Canvas(), Rect(0, 0, 10, 6));
        // The damage is reported as a normal rectangle even for the mirrored destinations, whose
        // own corners are swapped.
        EXPECT_EQ(dest.Canvas().Damage(), c.covered);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const TColor want =
                    c.covered.contains(x, y) ? c.expect(x - c.covered.left(), y - c.covered.top()) : clGray;
                ASSERT_EQ(dest.Canvas().Pixels(x, y), want)
                    << c.dest.Left << "," << c.dest.Top << " at " << x << "," << y;
            }
    }
}

// Clipping must not shift the picture. Destination column 2 matches source column -2, so columns 2
// and 3 stay gray and source column 0 lands on column 4. Rows 10 and 11 fall off the bottom,
// leaving rows 6 to 9.
TEST(CopyRect, IsClippedToBothBitmaps) {
    TBitmap src(8, 8);
    FillNoise(src, 3);
    TBitmap dest(10, 10);
    FillColour(dest, clGray);
    // The source rectangle hangs off src's left edge, the destination off dest's bottom.
    dest.Canvas().CopyRect(Rect(2, 6, 8, 12), src.Canvas(), Rect(-2, 0, 4, 6));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool copied = x >= 4 && x < 8 && y >= 6;
            ASSERT_EQ(dest.Canvas().Pixels(x, y), copied ? src.Canvas().Pixels(x - 4, y - 6) : clGray)
                << x << "," << y;
        }
}

// Copying left to right in place would go wrong: column 3 receives column 0, and column 6 would
// then read the already changed column 3.
TEST(CopyRect, WithinOneBitmapReadsTheOriginalPixels) {
    TBitmap bitmap(30, 10);
    FillNoise(bitmap, 9);
    const QImage before = bitmap.Image().copy();
    // Overlapping shift to the right, and a mirror onto itself.
    bitmap.Canvas().CopyRect(Rect(3, 0, 23, 10), bitmap.Canvas(), Rect(0, 0, 20, 10));
    for (int x = 3; x < 23; ++x) ASSERT_EQ(bitmap.Image().pixel(x, 4), before.pixel(x - 3, 4));
    // The snapshot is still valid for columns 0 and 29, because the shift before wrote to columns
    // 3 to 22 alone.
    bitmap.Canvas().CopyRect(Rect(30, 0, 0, 10), bitmap.Canvas(), Rect(0, 0, 30, 10));
    EXPECT_EQ(bitmap.Image().pixel(29, 2), before.pixel(0, 2));
    EXPECT_EQ(bitmap.Image().pixel(0, 2), before.pixel(29, 2));
}

TEST(StretchDraw, TransparentBitmapsSkipTheirTransparentColour) {
    TBitmap mark(4, 4);
    FillColour(mark, RGB(252, 252, 252));
    mark.Canvas().SetPixel(1, 1, clRed);
    mark.Canvas().SetPixel(2, 0, clGreen);
    EXPECT_EQ(mark.TransparentColor(), RGB(252, 252, 252));  // bottom-left pixel

    for (bool transparent : {true, false}) {
        mark.Transparent = transparent;
        TBitmap picture(20, 20);
        FillNoise(picture);
        const QImage before = picture.Image().copy();
        // The 4x4 mark fills 8x8 pixels, so each of its pixels becomes a 2x2 block: the red one at
        // (1, 1) covers (6, 6) to (7, 7). Skipped pixels must keep the noise beneath them.
        picture.Canvas().StretchDraw(Rect(4, 4, 12, 12), mark);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                TColor want = FromQRgb(before.pixel(x, y));
                if (x >= 4 && x < 12 && y >= 4 && y < 12) {
                    const TColor m = mark.Canvas().Pixels((x - 4) / 2, (y - 4) / 2);
                    if (!transparent || m != RGB(252, 252, 252)) want = m;
                }
                ASSERT_EQ(picture.Canvas().Pixels(x, y), want) << transparent << " at " << x << "," << y;
            }
    }

    // A set colour replaces the bottom-left rule; Draw honours it too.
    mark.Transparent = true;
    mark.SetTransparentColor(clRed);
    TBitmap picture(10, 10);
    FillColour(picture, clNavy);
    // Draw places the mark at its own size, so its red pixel falls on (4, 4) and now lets the navy
    // through, while the former see-through colour is painted at (3, 3).
    picture.Canvas().Draw(3, 3, mark);
    EXPECT_EQ(picture.Canvas().Pixels(4, 4), clNavy);
    EXPECT_EQ(picture.Canvas().Pixels(5, 3), clGreen);
    EXPECT_EQ(picture.Canvas().Pixels(3, 3), RGB(252, 252, 252));
}

// The three corners say where the source's top-left, top-right and bottom-left go, in that order.
// Here they are (5, 0), (5, 7) and (0, 0), so source row 0 becomes the rightmost destination
// column.
TEST(PlgBlt, QuarterTurnIsAnExactRotation) {
    TBitmap src(7, 5);
    FillNoise(src, 11);
    // Clockwise on the screen: the top-left corner goes to the top-right.
    TBitmap dest(5, 7);
    FillColour(dest, clGray);
    const TPoint corners[3] = {{5, 0}, {5, 7}, {0, 0}};
    PlgBlt(dest.Canvas(), corners, src.Canvas(), 0, 0, 7, 5);
    const QImage rotated = src.Image().transformed(QTransform().rotate(90));
    // The sizes must agree before pixels are compared, as the loop reads both images by the same
    // coordinates.
    ASSERT_EQ(rotated.size(), dest.Image().size());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) {
            ASSERT_EQ(dest.Image().pixel(x, y), rotated.pixel(x, y)) << x << "," << y;
            // A second check that does not rely on Qt's rotation: destination (4, 0) must hold
            // source (0, 0).
            ASSERT_EQ(dest.Canvas().Pixels(x, y), src.Canvas().Pixels(y, 4 - x));
        }
}

TEST(PlgBlt, MapsTheParallelogramAndLeavesTheRestAlone) {
    TBitmap src(20, 20);
    FillNoise(src, 5);
    TBitmap dest(40, 40);
    FillColour(dest, clGray);
    // Half turn of the part (4, 6, 10x8) of src, placed with its image of the top-left at (30, 25).
    const TPoint corners[3] = {{30, 25}, {20, 25}, {30, 17}};
    dest.Canvas().ResetDamage();
    PlgBlt(dest.Canvas(), corners, src.Canvas(), 4, 6, 10, 8);
    EXPECT_EQ(dest.Canvas().Damage(), QRect(20, 17, 10, 8));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 20 && x < 30 && y >= 17 && y < 25;
            // Corners are edges between pixels, not pixels. The source's top-left corner is at
            // (30, 25), and in a half turn its first pixel (4, 6) lies up and left of that, at
            // (29, 24), hence the 29 and 24.
            const TColor want = inside ? src.Canvas().Pixels(4 + 29 - x, 6 + 24 - y) : clGray;
            ASSERT_EQ(dest.Canvas().Pixels(x, y), want) << x << "," << y;
        }

    // A sheared parallelogram stays within its corners' hull.
    TBitmap sheared(40, 40);
    // The fourth corner follows from the other three: (25, 10) + (10, 30) - (5, 5) = (30, 35). At
    // row 29 the left side is near x = 9.8, so (5, 29) is outside although it is within the
    // bounding box; at row 20 the right side is near 27, so (35, 20) is outside as well.
    const TPoint skew[3] = {{5, 5}, {25, 10}, {10, 30}};
    PlgBlt(sheared.Canvas(), skew, src.Canvas(), 0, 0, 20, 20);
    EXPECT_EQ(sheared.Canvas().Pixels(5, 29), clWhite);
    EXPECT_EQ(sheared.Canvas().Pixels(5, 5), src.Canvas().Pixels(0, 0));
    EXPECT_EQ(sheared.Canvas().Pixels(35, 20), clWhite);
    EXPECT_EQ(sheared.Canvas().Pixels(2, 2), clWhite);
}
