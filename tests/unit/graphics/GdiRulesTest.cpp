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
