// Figures gathered in a batch land exactly as drawn one by one, a recorded XOR preview
// laid down again goes exactly, and a thin figure across a big picture reports damage
// pieces that cover its pixels, not its box.
#include <gtest/gtest.h>

#include <QRegion>
#include <cmath>
#include <functional>
#include <vector>

#include "GraphicsTestUtil.h"
#include "graphics/TBitmap.h"

using namespace graphics_test;

namespace {

// A wide zigzag of many short segments whose pen dots overlap several deep, as the
// curve tools draw, with a dashed and a filled figure in the middle when asked.
void Zigzag(TCanvas& c, int width, TPenMode mode, bool mixed) {
    c.Pen.Width = width;
    c.Pen.Mode = mode;
    c.Pen.Color = RGB(200, 30, 90);
    c.Brush.Style = bsClear;
    c.MoveTo(10, 60);
    for (int i = 1; i <= 80; ++i) {
        c.LineTo(10 + i * 3, 60 + int(std::lround(35 * std::sin(i * 0.3))));
        if (mixed && i == 40) {
            c.Pen.Style = psDash;
            c.Pen.Width = 1;
            c.Rectangle(50, 20, 200, 100);
            c.Pen.Style = psSolid;
            c.Brush.Style = bsSolid;
            c.Brush.Color = RGB(10, 200, 10);
            c.Ellipse(120, 40, 170, 90);
            c.Brush.Style = bsClear;
            c.Pen.Color = RGB(20, 20, 240);  // a new colour starts a new gathering
            c.Pen.Width = width;
        }
    }
}

}  // namespace

TEST(Batch, LandsExactlyAsFiguresDrawnOneByOne) {
    const struct {
        int width;
        TPenMode mode;
        bool mixed;
    } cases[] = {
        {1, pmNotXor, false}, {9, pmNotXor, false}, {9, pmXor, false},  {9, pmNot, false},
        {9, pmCopy, false},   {25, pmNotXor, true}, {25, pmCopy, true}, {9, pmMergePenNot, false},
    };
    for (const auto& k : cases) {
        TBitmap alone(300, 130), gathered(300, 130);
        FillNoise(alone, 7);
        FillNoise(gathered, 7);
        Zigzag(alone.Canvas(), k.width, k.mode, k.mixed);
        alone.Canvas().ResetDamage();
        gathered.Canvas().ResetDamage();
        gathered.Canvas().Prior().Start(gathered.Image().size());
        {
            const TCanvasBatch together(gathered.Canvas());
            Zigzag(gathered.Canvas(), k.width, k.mode, k.mixed);
        }
        SCOPED_TRACE(testing::Message() << "width " << k.width << " mode " << int(k.mode) << " mixed " << k.mixed);
        EXPECT_TRUE(DiffBox(alone.Image(), gathered.Image()).isEmpty());
        // Every changed pixel was kept for the history before it changed.
        TBitmap before(300, 130);
        FillNoise(before, 7);
        QImage putBack = gathered.Image().copy();
        gathered.Canvas().Prior().PutBack(putBack, putBack.rect());
        EXPECT_EQ(putBack, before.Image());
    }
}

TEST(Batch, AnXorPreviewDrawnTwiceLeavesThePictureAsItWas) {
    TBitmap bitmap(400, 200);
    FillNoise(bitmap, 3);
    const QImage before = bitmap.Image().copy();
    for (int pass = 0; pass < 2; ++pass) {
        const TCanvasBatch together(bitmap.Canvas());
        Zigzag(bitmap.Canvas(), 40, pmNotXor, false);
    }
    EXPECT_TRUE(DiffBox(before, bitmap.Image()).isEmpty());
}

TEST(Recording, AnXorFigureLaidDownAgainLeavesThePictureAsItWas) {
    TBitmap bitmap(400, 200);
    FillNoise(bitmap, 5);
    const QImage before = bitmap.Image().copy();
    TCanvas& c = bitmap.Canvas();
    TCanvasRecording shown;
    c.Record(&shown);
    c.Pen.Mode = pmNotXor;
    c.Pen.Width = 7;
    c.Brush.Style = bsDiagCross;
    c.Brush.Color = RGB(0, 90, 200);
    c.Ellipse(10, 10, 390, 190);
    c.Pen.Width = 1;
    c.Pen.Style = psDashDot;
    c.Brush.Style = bsSolid;  // opaque gaps mix the brush colour too
    c.Rectangle(30, 20, 300, 150);
    {
        const TCanvasBatch together(c);
        Zigzag(c, 15, pmXor, false);
    }
    c.Record(nullptr);
    ASSERT_TRUE(shown.Undoable());
    c.ResetDamage();
    EXPECT_TRUE(c.Unlay(shown));
    EXPECT_TRUE(DiffBox(before, bitmap.Image()).isEmpty());
    EXPECT_FALSE(c.Damage().isEmpty());
    EXPECT_FALSE(shown.Undoable());  // laid once more, it is spent
}

TEST(Recording, IsNotUndoableWhenAFigureCopiedOrSomethingElseWasDrawn) {
    const struct {
        const char* what;
        std::function<void(TCanvas&)> draw;
    } cases[] = {
        {"copy mode", [](TCanvas& c) { c.Pen.Mode = pmCopy, c.Rectangle(5, 5, 50, 50); }},
        {"text", [](TCanvas& c) { c.Pen.Mode = pmNotXor, c.Rectangle(5, 5, 50, 50), c.TextOut(10, 10, "F"); }},
        {"a pixel", [](TCanvas& c) { c.Pen.Mode = pmXor, c.LineTo(40, 40), c.SetPixel(3, 3, clRed); }},
        {"nothing", [](TCanvas&) {}},
    };
    for (const auto& k : cases) {
        TBitmap bitmap(100, 100);
        FillNoise(bitmap, 2);
        TCanvas& c = bitmap.Canvas();
        TCanvasRecording shown;
        c.Record(&shown);
        k.draw(c);
        c.Record(nullptr);
        const QImage drawn = bitmap.Image().copy();
        EXPECT_FALSE(shown.Undoable()) << k.what;
        EXPECT_FALSE(c.Unlay(shown)) << k.what;
        EXPECT_TRUE(DiffBox(drawn, bitmap.Image()).isEmpty()) << k.what;
    }
}

TEST(Damage, AThinFigureAcrossThePictureReportsPiecesAlongItsOutline) {
    TBitmap bitmap(3000, 2000);
    FillColour(bitmap, clWhite);
    TCanvas& c = bitmap.Canvas();
    c.ResetDamage();
    QRegion told;
    c.OnDamage = [&](const QRect& r) { told += r; };
    c.Pen.Width = 4;
    c.Brush.Style = bsClear;
    c.Ellipse(20, 20, 2980, 1980);
    // Every drawn pixel is inside what the view was told to repaint ...
    const QImage& img = bitmap.Image();
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            ASSERT_TRUE((row[x] & 0xFFFFFF) == 0xFFFFFF || told.contains(QPoint(x, y))) << x << "," << y;
    }
    // ... which is a small part of the ellipse's box, while the history still gets the box.
    long long area = 0;
    for (const QRect& r : told) area += (long long)r.width() * r.height();
    EXPECT_LT(area, 2960LL * 1960 / 10);
    EXPECT_EQ(c.Damage(), told.boundingRect());
    EXPECT_TRUE(c.Damage().contains(QRect(QPoint(20, 20), QPoint(2979, 1979))));
}

namespace {

// Families of single segments, as the grid, the spring and the curve passes draw them:
// rows and columns both ways (some reaching off the picture, some far off), diagonals,
// a chain whose dashes run on, and short steps of a wide pen.
void Segments(TCanvas& c, int width, TPenStyle style, TPenMode mode) {
    c.Pen.Width = width;
    c.Pen.Style = style;
    c.Pen.Mode = mode;
    c.Pen.Color = RGB(120, 120, 120);
    c.Brush.Style = bsClear;
    const auto line = [&](int x1, int y1, int x2, int y2) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    for (int x = -3; x < 230; x += 2) line(x, 5 + x % 7, x, 140 - x % 11);    // columns, down
    for (int y = 150; y > -4; y -= 3) line(225, y, -20 + y % 5, y);           // rows, leftward
    line(40, -500000, 40, 500000);                                            // ends far off
    for (int i = 0; i < 5; ++i) line(100 + i, -37 - 5 * i, 100 + i, 150);     // from above it
    for (int i = 0; i < 5; ++i) line(300 + 7 * i, 70 + i, -10, 70 + i);       // from right of it
    line(-400, 30, 700, 31);                                                  // nearly a row
    for (int k = 0; k < 12; ++k) line(10 + 7 * k, 10, 200 - 5 * k, 130 - k);  // diagonals
    line(60, 60, 60, 60);                                                     // no length
    const TCanvasDashOnward onward(c);
    c.MoveTo(5, 100);
    for (int i = 1; i <= 60; ++i) c.LineTo(5 + 4 * i, 100 + int(std::lround(30 * std::sin(i * 0.4))));
}

}  // namespace

TEST(Batch, FamiliesOfSegmentsLandAsDrawnOneByOneWithTheirDamage) {
    const struct {
        int width;
        TPenStyle style;
        TPenMode mode;
    } cases[] = {
        {1, psDash, pmCopy},     {1, psDash, pmNotXor}, {1, psDot, pmXor},     {1, psDashDotDot, pmCopy},
        {1, psSolid, pmNotXor},  {2, psSolid, pmCopy},  {9, psDash, pmNotXor}, {40, psSolid, pmCopy},
        {40, psSolid, pmNotXor}, {3, psSolid, pmNot},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "width " << k.width << " style " << int(k.style) << " mode " << int(k.mode));
        TBitmap alone(240, 160), gathered(240, 160), before(240, 160);
        for (TBitmap* b : {&alone, &gathered, &before}) FillNoise(*b, 11);
        alone.Canvas().ResetDamage();
        Segments(alone.Canvas(), k.width, k.style, k.mode);
        TCanvas& c = gathered.Canvas();
        c.ResetDamage();
        c.Prior().Start(gathered.Image().size());
        QRegion told;
        c.OnDamage = [&](const QRect& r) { told += r; };
        {
            const TCanvasBatch together(c);
            Segments(c, k.width, k.style, k.mode);
        }
        ASSERT_TRUE(DiffBox(alone.Image(), gathered.Image()).isEmpty());
        ASSERT_FALSE(DiffBox(before.Image(), gathered.Image()).isEmpty());
        // Every changed pixel was reported to the view and kept for the history.
        const QImage& img = gathered.Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != before.Image().pixel(x, y)) {
                    ASSERT_TRUE(told.contains(QPoint(x, y))) << x << "," << y;
                }
        EXPECT_EQ(c.Damage(), told.boundingRect());
        // Copying lays the same pixels as one by one, so it touches the same box.
        if (k.mode == pmCopy) {
            EXPECT_EQ(c.Damage(), alone.Canvas().Damage());
        }
        QImage putBack = img.copy();
        c.Prior().PutBack(putBack, putBack.rect());
        EXPECT_EQ(putBack, before.Image());
    }
}

TEST(Batch, NestedBatchesAreLaidOnceByTheOutermost) {
    for (TPenMode mode : {pmCopy, pmNotXor}) {
        TBitmap alone(240, 160), gathered(240, 160);
        FillNoise(alone, 4);
        FillNoise(gathered, 4);
        for (int pass = 0; pass < 3; ++pass) Segments(alone.Canvas(), 1, psDash, mode);
        TCanvas& c = gathered.Canvas();
        {
            const TCanvasBatch outer(c);
            for (int pass = 0; pass < 3; ++pass) {
                const TCanvasBatch inner(c);
                Segments(c, 1, psDash, mode);
            }
            // Nothing is seen before the outermost batch ends.
            TBitmap untouched(240, 160);
            FillNoise(untouched, 4);
            EXPECT_TRUE(DiffBox(untouched.Image(), gathered.Image()).isEmpty()) << int(mode);
        }
        EXPECT_TRUE(DiffBox(alone.Image(), gathered.Image()).isEmpty()) << int(mode);
    }
}
