// Pen modes: GDI's sixteen bitwise rules, and the rubber-band property that a figure
// drawn twice in pmNotXor leaves no trace.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GraphicsTestUtil.h"
#include "graphics/TBitmap.h"

using namespace graphics_test;

namespace {

// GDI's definition of each mode on one 8-bit channel of pen p over destination d.
int Expected(TPenMode mode, int p, int d) {
    // Subtracting from 255 is the bitwise complement kept inside eight bits, so no result below
    // needs masking. A pen of 0x12 gives np = 0xED, where ~p on an int would be negative.
    const int np = 255 - p, nd = 255 - d;
    switch (mode) {
        case pmBlack:
            return 0;
        case pmWhite:
            return 255;
        case pmNop:
            return d;
        case pmNot:
            return nd;
        case pmCopy:
            return p;
        case pmNotCopy:
            return np;
        case pmMergePenNot:
            return p | nd;
        case pmMaskPenNot:
            return p & nd;
        case pmMergeNotPen:
            return np | d;
        case pmMaskNotPen:
            return np & d;
        case pmMerge:
            return p | d;
        case pmNotMerge:
            return 255 - (p | d);
        case pmMask:
            return p & d;
        case pmNotMask:
            return 255 - (p & d);
        case pmXor:
            return p ^ d;
        case pmNotXor:
            return 255 - (p ^ d);
    }
    // Reached only by a value that has no case above.
    return -1;
}

// Working channel by channel is exact because a bitwise rule carries nothing from one bit to the
// next. With pmXor, pen (0xA5, 0x5A, 0x01) on (0xA5, 0xFF, 0x00) gives (0x00, 0xA5, 0x01).
TColor ExpectedColour(TPenMode mode, TColor p, TColor d) {
    return RGB(Expected(mode, GetRValue(p), GetRValue(d)), Expected(mode, GetGValue(p), GetGValue(d)),
               Expected(mode, GetBValue(p), GetBValue(d)));
}

}  // namespace

TEST(PenMode, SixteenModesGiveGdiResultsForPenAndBrush) {
    // Pure black and white cannot tell the modes apart: black on white gives 0 for pmBlack,
    // pmCopy, pmNot and pmMask alike. The mixed pairs separate them: 0x12 on 0x5C gives 0x5E for
    // pmMerge, 0x10 for pmMask and 0x4E for pmXor.
    const std::pair<TColor, TColor> pairs[] = {{clRed, clWhite},
                                               {clBlack, clWhite},
                                               {RGB(0x12, 0x9A, 0xF0), RGB(0x5C, 0x33, 0x0F)},
                                               {clWhite, clNavy},
                                               {RGB(0xA5, 0x5A, 0x01), RGB(0xA5, 0xFF, 0x00)}};
    // Counting this way needs the sixteen enumerators to be consecutive, with pmBlack first and
    // pmNotXor last.
    for (int m = pmBlack; m <= pmNotXor; ++m) {
        const auto mode = TPenMode(m);
        for (const auto& [pen, dest] : pairs) {
            // A new bitmap for each pair, since the body ends with the pen at psClear and a reused
            // canvas would draw no lines on the next pass.
            TBitmap bitmap(40, 20);
            FillColour(bitmap, dest);
            TCanvas& c = bitmap.Canvas();
            c.Pen.Color = pen;
            c.Pen.Mode = mode;
            // A thin line, a wide line, and a pen-less rectangle filled by the brush.
            c.MoveTo(1, 1);
            c.LineTo(10, 1);
            c.Pen.Width = 5;
            c.MoveTo(4, 10);
            c.LineTo(10, 10);
            c.Pen.Width = 1;
            // Without an outline the rectangle shows the brush alone, which is expected to follow
            // Pen.Mode too.
            c.Pen.Style = psClear;
            c.Brush.Color = pen;
            c.Brush.Style = bsSolid;
            c.Rectangle(20, 5, 30, 15);
            // Pen and brush have the same colour, so one expected value serves all three figures.
            const TColor want = ExpectedColour(mode, pen, dest);
            const std::string what =
                "mode " + std::to_string(m) + " pen " + std::to_string(pen) + " dest " + std::to_string(dest);
            // Each probe lies on one figure only: (5, 1) on the thin line, (7, 10) in the middle
            // of the wide one, (25, 10) inside the rectangle. The fourth, at x = 35, is right of
            // them all.
            EXPECT_EQ(c.Pixels(5, 1), want) << what;
            EXPECT_EQ(c.Pixels(7, 10), want) << what;
            EXPECT_EQ(c.Pixels(25, 10), want) << what;
            EXPECT_EQ(c.Pixels(35, 10), dest) << what;  // untouched
            // RGB32 pixels stay opaque whatever the bitwise rule did to the top byte.
            EXPECT_EQ(Raw(bitmap, 5, 1), 0xFF000000u | ToQRgb(want)) << what;
            EXPECT_TRUE(AllOpaque(bitmap)) << what;
        }
    }
}

namespace {

struct Primitive {
    const char* name;
    bool closed;  // has an interior for the brush
    std::function<void(TCanvas&)> draw;
};

// Built at the first call and shared by the two tests below, which both draw on bitmaps of 80 by
// 70. Rectangle gets its corners in reverse order on purpose of coverage: (60, 55) comes before
// (12, 9).
const std::vector<Primitive>& Primitives() {
    static const std::vector<Primitive> list = {
        {"LineTo", false,
         [](TCanvas& c) {
             c.MoveTo(7, 9);
             c.LineTo(71, 50);
         }},
        {"Polyline", false,
         [](TCanvas& c) {
             // The last segment crosses the second near (46, 27), so the stroke meets itself away
             // from its joints as well.
             c.Polyline({{5, 5}, {60, 12}, {20, 55}, {70, 60}, {40, 20}});
         }},
        {"Polygon", true,
         [](TCanvas& c) {
             // The edges cross one another, so the outline also runs through the filled area.
             c.Polygon({{10, 10}, {70, 20}, {15, 60}, {65, 55}, {40, 5}});
         }},
        {"Rectangle", true, [](TCanvas& c) { c.Rectangle(60, 55, 12, 9); }},
        {"RoundRect", true, [](TCanvas& c) { c.RoundRect(8, 10, 70, 58, 25, 17); }},
        {"Ellipse", true, [](TCanvas& c) { c.Ellipse(9, 12, 68, 57); }},
        {"Arc", false, [](TCanvas& c) { c.Arc(8, 8, 70, 60, 70, 20, 10, 60); }},
        {"Pie", true, [](TCanvas& c) { c.Pie(8, 8, 70, 60, 10, 20, 70, 15); }},
        {"Chord", true, [](TCanvas& c) { c.Chord(8, 8, 70, 60, 60, 70, 15, 0); }},
        {"PolyBezier", false,
         [](TCanvas& c) {
             // One start point and two groups of three make two cubic curves joined at (70, 10).
             // The control points at y = -10 and y = 80 lie outside the bitmap.
             c.PolyBezier({{5, 60}, {20, -10}, {50, 80}, {70, 10}, {75, 30}, {40, 70}, {10, 30}});
         }},
    };
    return list;
}

}  // namespace

// Applying the rule twice gives back d: pen 0x3C on 0x0F gives 0xCC, and 0x3C on 0xCC gives 0x0F.
// This holds for a figure only if both passes touch the same pixels equally often.
TEST(PenMode, DrawingAnyFigureTwiceInNotXorRestoresEveryPixel) {
    const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame};
    const TBrushStyle brushes[] = {bsSolid, bsClear, bsDiagCross};
    for (const Primitive& primitive : Primitives()) {
        for (int width : {1, 4, 17}) {
            for (TPenStyle style : styles) {
                for (TBrushStyle brush : brushes) {
                    // An open figure has no interior, so one brush is enough for it.
                    if (!primitive.closed && brush != bsSolid) continue;
                    TBitmap bitmap(80, 70);
                    FillNoise(bitmap);
                    const QImage before = bitmap.Image().copy();
                    TCanvas& c = bitmap.Canvas();
                    // Differs from the brush colour, so a pixel painted by the pen in one pass and
                    // by the brush in the other would not cancel out.
                    c.Pen.Color = RGB(0x3C, 0xA0, 0x71);
                    c.Pen.Width = width;
                    c.Pen.Style = style;
                    c.Pen.Mode = pmNotXor;
                    c.Brush.Color = RGB(0xE0, 0x10, 0x55);
                    c.Brush.Style = brush;
                    const std::string what = std::string(primitive.name) + " width " + std::to_string(width) +
                                             " style " + std::to_string(style) + " brush " +
                                             std::to_string(brush);
                    primitive.draw(c);
                    // Without this check a figure that never draws would pass the restore test.
                    // Only a clear pen with no visible fill may leave the noise unchanged.
                    const bool drawsSomething = style != psClear || (primitive.closed && brush != bsClear);
                    EXPECT_EQ(bitmap.Image() != before, drawsSomething) << what;
                    EXPECT_TRUE(AllOpaque(bitmap)) << what;
                    primitive.draw(c);
                    EXPECT_TRUE(bitmap.Image() == before)
                        << what << " left " << DiffBox(bitmap.Image(), before).width();
                }
            }
        }
    }
}

TEST(PenMode, NotXorOnWhiteShowsThePenColourOncePerPixel) {
    // A wide polyline is one stroke: where its segments overlap no pixel is inverted
    // twice, so the whole stroke shows the pen colour on white.
    for (const Primitive& primitive : Primitives()) {
        for (int width : {1, 6}) {
            TBitmap bitmap(80, 70);
            TCanvas& c = bitmap.Canvas();
            c.Pen.Color = clBlue;
            c.Pen.Width = width;
            c.Pen.Mode = pmNotXor;
            c.Brush.Color = clYellow;
            primitive.draw(c);
            // On white the rule yields the pen colour itself, as 255 - (p ^ 255) = p. A pixel that
            // took yellow and then blue would turn black, because the two differ in every bit, and
            // would be counted here.
            const int others = Count(
                bitmap, [](int, int, TColor p) { return p != clWhite && p != clBlue && p != clYellow; });
            EXPECT_EQ(others, 0) << primitive.name << " width " << width;
            // Guards against a figure that draws nothing, which would have no stray colours
            // either.
            EXPECT_GT(Count(bitmap, [](int, int, TColor p) { return p == clBlue; }), 40) << primitive.name;
        }
    }
}

TEST(PenMode, NopDrawsNothing) {
    TBitmap bitmap(30, 30);
    // On noise a stray write of one flat colour cannot blend in with its surroundings.
    FillNoise(bitmap);
    const QImage before = bitmap.Image().copy();
    TCanvas& c = bitmap.Canvas();
    c.Pen.Mode = pmNop;
    c.Pen.Width = 5;
    c.Rectangle(2, 2, 20, 20);
    c.MoveTo(0, 0);
    c.LineTo(29, 29);
    EXPECT_TRUE(bitmap.Image() == before);
}
