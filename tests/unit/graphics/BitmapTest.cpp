/*
 * Checks how a TBitmap holds its pixels: resizing, copying in from another bitmap or a QImage, the
 * transparent colour, and drawing that stays in the existing buffer. Each test builds its own
 * bitmaps and shares nothing with the others. Noise fills make misplaced pixels show, and results
 * are read back as colours through the canvas or as a buffer through Image(). Buffer addresses are
 * taken with constBits(), since QImage's writable bits() may itself detach and change the address
 * under test.
 */
#include <gtest/gtest.h>

#include "GraphicsTestUtil.h"
#include "graphics/TBitmap.h"

using namespace graphics_test;

TEST(Bitmap, NewAndResizedAreaIsWhiteAndOldPixelsStay) {
    TBitmap bitmap(6, 4);
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p != clWhite; }), 0);
    FillNoise(bitmap);
    // copy() is a deep copy; a plain QImage assignment would share the buffer, and later drawing
    // would then have to detach.
    const QImage before = bitmap.Image().copy();
    bitmap.Canvas().ResetDamage();
    bitmap.SetSize(9, 3);
    // The damage covers the old and the new area together: 6x4 changed to 9x3 gives 9x4, so the
    // row that was lost is reported too.
    EXPECT_EQ(bitmap.Canvas().Damage(), QRect(0, 0, 9, 4));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(bitmap.Canvas().Pixels(x, y), x < 6 ? FromQRgb(before.pixel(x, y)) : clWhite);
    EXPECT_TRUE(AllOpaque(bitmap));
}

// A bitmap with one side still 0 counts as empty, yet the side already set is remembered, so width
// and height can be given in either step without losing the first.
TEST(Bitmap, SidesCanBeSetOneAtATime) {
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetWidth(30);
    EXPECT_EQ(bitmap.Width(), 30);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetHeight(20);
    EXPECT_EQ(bitmap.Width(), 30);
    EXPECT_EQ(bitmap.Height(), 20);
    EXPECT_FALSE(bitmap.Empty());
    bitmap.FreeImage();
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), 0);
}

TEST(Bitmap, AssignCopiesAtOnceAndTheTwoStayIndependent) {
    TBitmap source(50, 40);
    FillNoise(source);
    source.Transparent = true;
    source.PixelFormat = pf24bit;
    TBitmap copy(50, 40);
    const uchar* buffer = copy.Image().constBits();
    copy.Canvas().ResetDamage();
    copy.Assign(source);
    EXPECT_EQ(copy.Image().constBits(), buffer);  // same size: the buffer is reused
    EXPECT_EQ(copy.Canvas().Damage(), QRect(0, 0, 50, 40));
    EXPECT_TRUE(copy.Image() == source.Image());
    EXPECT_TRUE(copy.Transparent);
    EXPECT_EQ(copy.PixelFormat, pf24bit);
    // No pixel memory is shared, so drawing on either costs no hidden copy.
    EXPECT_TRUE(copy.Image().isDetached());
    EXPECT_TRUE(source.Image().isDetached());

    const QImage original = source.Image().copy();
    copy.Canvas().Pen.Width = 7;
    copy.Canvas().Rectangle(5, 5, 45, 35);
    copy.Canvas().TextOut(2, 2, QStringLiteral("x"));
    EXPECT_TRUE(source.Image() == original);
    source.Canvas().Ellipse(0, 0, 50, 40);
    // Pixel (0, 20) is where the source's new ellipse touches its left side, and the copy's own
    // drawing stays clear of it, so a shared buffer would show up here.
    EXPECT_EQ(copy.Canvas().Pixels(0, 20), FromQRgb(original.pixel(0, 20)));

    // Another size gets a fresh buffer of its own.
    TBitmap small(3, 3);
    small.Assign(source);
    EXPECT_EQ(small.Width(), 50);
    EXPECT_NE(small.Image().constBits(), source.Image().constBits());
    EXPECT_TRUE(small.Image() == source.Image());
}

TEST(Bitmap, AssignFromQImageConvertsAndOwnsItsPixels) {
    QImage rgb(8, 8, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 20, 30));
    TBitmap bitmap;
    bitmap.Assign(rgb);
    EXPECT_NE(bitmap.Image().constBits(), rgb.constBits());
    // Repainting the source image after the assignment shows that the bitmap does not look into
    // the caller's pixels.
    rgb.fill(qRgb(0, 0, 0));
    EXPECT_EQ(bitmap.Canvas().Pixels(3, 3), RGB(10, 20, 30));

    QImage argb(4, 4, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    argb.setPixel(1, 1, qRgba(200, 0, 0, 255));
    bitmap.Assign(argb);
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(bitmap.Canvas().Pixels(1, 1), RGB(200, 0, 0));
    EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), clWhite);  // see-through becomes white

    QImage gray(5, 3, QImage::Format_Grayscale8);
    gray.fill(100);
    bitmap.Assign(gray);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Canvas().Pixels(4, 2), RGB(100, 100, 100));
    EXPECT_TRUE(AllOpaque(bitmap));
}

// The default is looked up on each call, not stored: repainting (0, 4), the bottom-left of 5x5,
// changes the answer. After SetTransparentColor the pixel no longer matters.
TEST(Bitmap, TransparentColourIsTheBottomLeftPixelUnlessSet) {
    TBitmap bitmap(5, 5);
    bitmap.Canvas().SetPixel(0, 4, clTeal);
    EXPECT_EQ(bitmap.TransparentColor(), clTeal);
    bitmap.Canvas().SetPixel(0, 4, clPurple);
    EXPECT_EQ(bitmap.TransparentColor(), clPurple);
    bitmap.SetTransparentColor(clWhite);
    EXPECT_EQ(bitmap.TransparentColor(), clWhite);
}

TEST(Bitmap, DrawingNeverReallocatesThePixels) {
    // Every call works in place: no detach, no full-image copy behind the scenes.
    TBitmap bitmap(300, 200);
    TBitmap other(40, 40);
    const uchar* buffer = bitmap.Image().constBits();
    TCanvas& c = bitmap.Canvas();
    c.Pen.Mode = pmNot;
    c.Pen.Width = 5;
    c.MoveTo(3, 3);
    c.LineTo(200, 150);
    c.Brush.Style = bsFDiagonal;
    c.Ellipse(10, 10, 100, 90);
    c.Brush.Style = bsSolid;
    c.FloodFill(250, 20, clWhite, fsSurface);
    c.TextOut(20, 150, QStringLiteral("abc"));
    c.CopyRect(Rect(0, 0, 40, 40), other.Canvas(), Rect(0, 0, 40, 40));
    // Right and bottom are smaller than left and top, so this copies a canvas onto itself with
    // both axes mirrored, a case where a helper image is tempting.
    c.CopyRect(Rect(100, 100, 60, 60), c, Rect(0, 0, 40, 40));
    c.StretchDraw(Rect(0, 0, 80, 80), other);
    const TPoint corners[3] = {{200, 100}, {240, 100}, {200, 140}};
    PlgBlt(c, corners, other.Canvas(), 0, 0, 40, 40);
    EXPECT_EQ(bitmap.Image().constBits(), buffer);
    EXPECT_TRUE(AllOpaque(bitmap));
}
