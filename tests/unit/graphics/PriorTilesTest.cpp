// Every way of writing a picture first sets its old pixels aside, so that putting the
// kept pixels back gives exactly the picture as it was; a whole-picture write that
// reads nothing keeps the old buffer itself, with no copy.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

#include "GraphicsTestUtil.h"
#include "graphics/TBitmap.h"

using namespace graphics_test;

namespace {

constexpr int kW = 300, kH = 170;  // not a multiple of the tile side: edge tiles are cut short

QImage PutBack(const TBitmap& bitmap) {
    QImage image = bitmap.Image().copy();
    bitmap.Canvas().Prior().PutBack(image, image.rect());
    return image;
}

}  // namespace

TEST(PriorTiles, EveryWriteKeepsWhatItChanges) {
    TBitmap other(kW, kH);
    FillNoise(other, 9);
    const struct {
        const char* what;
        std::function<void(TCanvas&)> draw;
    } cases[] = {
        {"pixel", [](TCanvas& c) { c.SetPixel(299, 169, clRed); }},
        {"wide line", [](TCanvas& c) {
             c.Pen.Width = 9;
             c.MoveTo(-20, 5);
             c.LineTo(320, 160);
         }},
        {"xor ellipse", [](TCanvas& c) {
             c.Pen.Mode = pmXor;
             c.Brush.Style = bsDiagCross;
             c.Ellipse(30, 20, 280, 150);
         }},
        {"fill part", [](TCanvas& c) { c.FillRect(Rect(70, 64, 130, 129)); }},
        {"fill whole", [](TCanvas& c) { c.FillRect(Rect(-5, -5, kW + 5, kH + 5)); }},
        {"hatched fill whole", [](TCanvas& c) {
             c.Brush.Style = bsCross;
             c.FillRect(Rect(0, 0, kW, kH));
         }},
        {"frame", [](TCanvas& c) { c.FrameRect(Rect(1, 1, 299, 169)); }},
        {"flood", [](TCanvas& c) {
             c.Brush.Color = clBlue;
             c.FloodFill(150, 80, c.Pixels(150, 80), fsSurface);
         }},
        {"text", [](TCanvas& c) { c.TextOut(250, 150, QStringLiteral("电学 Ω")); }},
        {"copy within", [](TCanvas& c) { c.CopyRect(Rect(40, 30, 140, 90), c, Rect(0, 0, 100, 60)); }},
        {"mirrored stretch", [&other](TCanvas& c) { c.CopyRect(Rect(290, 160, 10, 100), other.Canvas(), Rect(0, 0, 50, 50)); }},
        {"parallelogram", [&other](TCanvas& c) {
             const TPoint corners[3] = {{150, -30}, {330, 60}, {100, 120}};
             PlgBlt(c, corners, other.Canvas(), 0, 0, 200, 100);
         }},
        {"assign same size", [&other](TCanvas& c) { c.Owner().Assign(other); }},
        {"two writes", [](TCanvas& c) {
             c.FillRect(Rect(0, 0, 64, 64));
             c.FillRect(Rect(0, 0, kW, kH));  // the whole, after a tile was kept
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TBitmap bitmap(kW, kH);
        FillNoise(bitmap, 4);
        const QImage before = bitmap.Image().copy();
        bitmap.Canvas().Prior().Start(bitmap.Image().size());
        bitmap.Canvas().Brush.Color = RGB(20, 140, 60);
        k.draw(bitmap.Canvas());
        ASSERT_NE(bitmap.Image(), before);
        EXPECT_FALSE(bitmap.Canvas().Prior().Lost());
        EXPECT_TRUE(bitmap.Canvas().Prior().Differs(bitmap.Image()));
        EXPECT_EQ(PutBack(bitmap), before);
        for (const QPoint p : {QPoint(0, 0), QPoint(299, 169), QPoint(150, 80)})
            EXPECT_EQ(bitmap.Canvas().Prior().Before(bitmap.Image(), p.x(), p.y()), before.pixel(p));
        // Forgetting makes the picture as it is now the one kept from.
        bitmap.Canvas().Prior().Forget();
        EXPECT_FALSE(bitmap.Canvas().Prior().Differs(bitmap.Image()));
    }
}

TEST(PriorTiles, AWholeFillKeepsTheOldBufferAndAnotherSizeIsLost) {
    TBitmap bitmap(kW, kH);
    FillNoise(bitmap, 2);
    PriorTiles& prior = bitmap.Canvas().Prior();
    prior.Start(bitmap.Image().size());
    const uchar* old = bitmap.Image().constBits();
    bitmap.Canvas().Brush.Color = clWhite;
    bitmap.Canvas().FillRect(Rect(0, 0, kW, kH));
    ASSERT_TRUE(prior.WholeKept());
    EXPECT_EQ(prior.Whole().image.constBits(), old);
    EXPECT_NE(bitmap.Image().constBits(), old);
    // Its buffer serves the next whole keep once forgotten.
    prior.Forget();
    EXPECT_TRUE(prior.HasSpare());
    bitmap.Canvas().FillRect(Rect(0, 0, kW, kH));
    EXPECT_EQ(bitmap.Image().constBits(), old);

    bitmap.SetSize(kW + 1, kH);
    EXPECT_TRUE(prior.Lost());
    EXPECT_EQ(prior.Bytes(), 0);
}
