// Boxed figures, arcs, hatch brushes, text and pixel access.
#include <gtest/gtest.h>

#include <string>

#include "GraphicsTestUtil.h"
#include "graphics/TBitmap.h"

using namespace graphics_test;

namespace {

// The smallest box around pixels that differ from the background, or an empty QRect when there are
// none. Uniting starts from a null rectangle, which does not pull the box towards (0, 0). Ink in
// the background colour is not counted.
QRect InkBox(const TBitmap& bitmap, TColor background = clWhite) {
    QRect box;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Canvas().Pixels(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

TEST(Figure, RectangleOutlinesWithPenAndFillsWithBrushRightBottomExcluded) {
    TBitmap bitmap(20, 20);
    TCanvas& c = bitmap.Canvas();
    c.Brush.Color = clRed;
    c.Rectangle(3, 4, 12, 10);
    // QRect built from two points includes both, while Rectangle leaves out its right and bottom,
    // so (12, 10) in the call becomes (11, 9) here.
    EXPECT_EQ(InkBox(bitmap), QRect(QPoint(3, 4), QPoint(11, 9)));
    for (int x = 3; x <= 11; ++x) {
        EXPECT_EQ(c.Pixels(x, 4), clBlack);
        EXPECT_EQ(c.Pixels(x, 9), clBlack);
    }
    for (int y = 4; y <= 9; ++y) {
        EXPECT_EQ(c.Pixels(3, y), clBlack);
        EXPECT_EQ(c.Pixels(11, y), clBlack);
    }
    for (int y = 5; y <= 8; ++y)
        for (int x = 4; x <= 10; ++x) ASSERT_EQ(c.Pixels(x, y), clRed) << x << "," << y;

    // Any corner order draws the same.
    const QImage reference = bitmap.Image().copy();
    // Naming std::tuple in the first entry gives the list its element type; with bare braces alone
    // it could not be deduced.
    for (const auto& [x1, y1, x2, y2] : {std::tuple{12, 10, 3, 4}, {3, 10, 12, 4}, {12, 4, 3, 10}}) {
        TBitmap other(20, 20);
        other.Canvas().Brush.Color = clRed;
        other.Canvas().Rectangle(x1, y1, x2, y2);
        EXPECT_TRUE(other.Image() == reference) << x1 << "," << y1;
    }
}

TEST(Figure, PenlessRectangleFillsOnePixelLess) {
    // Without an outline, GDI's interior leaves out the right and bottom edge.
    TBitmap bitmap(20, 20);
    TCanvas& c = bitmap.Canvas();
    c.Pen.Style = psClear;
    c.Brush.Color = clGreen;
    c.Rectangle(3, 4, 12, 10);
    // Columns 3 to 10 and rows 4 to 8: one less on the right and at the bottom than the outlined
    // rectangle with the same arguments. Code that drops the outline therefore gets a smaller
    // fill, not the same box without a border.
    EXPECT_EQ(InkBox(bitmap), QRect(QPoint(3, 4), QPoint(10, 8)));
}

TEST(Figure, ClearBrushLeavesTheInterior) {
    TBitmap bitmap(30, 30);
    FillNoise(bitmap);
    const QImage before = bitmap.Image().copy();
    TCanvas& c = bitmap.Canvas();
    c.Brush.Style = bsClear;
    c.Rectangle(2, 2, 28, 28);
    c.Ellipse(4, 4, 26, 26);
    c.RoundRect(6, 6, 24, 24, 8, 8);
    // The window from 9 to 20 lies inside the three outlines, so a change here could come from a
    // fill alone. Noise beneath makes a fill of one colour stand out.
    for (int y = 9; y <= 20; ++y)
        for (int x = 9; x <= 20; ++x) ASSERT_EQ(bitmap.Image().pixel(x, y), before.pixel(x, y));
}

TEST(Figure, EllipseStaysInsideItsBoxAndTouchesEachSide) {
    const TRect boxes[] = {Rect(5, 7, 45, 30), Rect(45, 30, 5, 7), Rect(10, 10, 21, 21), Rect(3, 3, 8, 40)};
    for (const TRect& r : boxes) {
        for (int width : {1, 3}) {
            TBitmap bitmap(50, 50);
            TCanvas& c = bitmap.Canvas();
            c.Pen.Width = width;
            // With this style a wide pen grows inwards, so the same bounds hold for widths 1 and
            // 3. A pen centred on the outline would stick out of the box.
            c.Pen.Style = psInsideFrame;
            c.Brush.Color = clAqua;
            c.Ellipse(r);
            const QRect expect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                               QPoint(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1));
            EXPECT_EQ(InkBox(bitmap), expect) << r.Left << "," << r.Top << " width " << width;
            // The interior takes the brush, the corners of the box stay clear.
            if (expect.width() > 4 * width) {
                // Narrow boxes are left out because the outline may cover the middle: the box from
                // 3 to 8 is 5 wide, which is enough for width 1 (more than 4) but not for width 3
                // (more than 12).
                EXPECT_EQ(c.Pixels(expect.center().x(), expect.center().y()), clAqua);
            }
            EXPECT_EQ(c.Pixels(expect.left(), expect.top()), clWhite);
        }
    }
}

// The circle covers 5 to 29 on both axes, so the mirror of x is 5 + 29 - x = 34 - x. The last
// comparison swaps x and y, which works because the box is square and starts at the same offset on
// both axes.
TEST(Figure, CircleIsSymmetric) {
    TBitmap bitmap(40, 40);
    TCanvas& c = bitmap.Canvas();
    c.Brush.Style = bsClear;
    c.Ellipse(5, 5, 30, 30);
    for (int y = 5; y < 30; ++y)
        for (int x = 5; x < 30; ++x) {
            const TColor p = c.Pixels(x, y);
            ASSERT_EQ(p, c.Pixels(34 - x, y)) << x << "," << y;
            ASSERT_EQ(p, c.Pixels(x, 34 - y)) << x << "," << y;
            ASSERT_EQ(p, c.Pixels(y, x)) << x << "," << y;
        }
}

// The last two arguments are the full width and height of the corner ellipse, so a corner takes
// about 8 columns and 6 rows. The probes at (25, 5) and (5, 20) are on the straight parts between
// the corners.
TEST(Figure, RoundRectCornersAreCut) {
    TBitmap bitmap(50, 50);
    TCanvas& c = bitmap.Canvas();
    c.Brush.Color = clRed;
    c.RoundRect(5, 5, 45, 35, 16, 12);
    EXPECT_EQ(InkBox(bitmap), QRect(QPoint(5, 5), QPoint(44, 34)));
    EXPECT_EQ(c.Pixels(5, 5), clWhite);
    EXPECT_EQ(c.Pixels(44, 34), clWhite);
    EXPECT_EQ(c.Pixels(25, 5), clBlack);
    EXPECT_EQ(c.Pixels(5, 20), clBlack);
    EXPECT_EQ(c.Pixels(25, 20), clRed);
}

TEST(Figure, ArcRunsCounterClockwiseFromStartRadialToEndRadial) {
    // Box 0..100, centre (50, 50); east to north is the upper right quarter.
    TBitmap quarter(101, 101);
    // The start radial goes through (100, 50), due east, and the end radial through (50, 0), due
    // north. Counter-clockwise is meant as seen on the screen, so the arc passes through the upper
    // right.
    quarter.Canvas().Arc(0, 0, 101, 101, 100, 50, 50, 0);
    const QRect q = InkBox(quarter);
    // The bounds allow a pixel of slack around the axes, where rounding of the arc's two ends may
    // fall on either side.
    EXPECT_GE(q.left(), 49);
    EXPECT_LE(q.bottom(), 51);
    EXPECT_GE(q.width(), 49);
    EXPECT_GE(q.height(), 49);

    // Swapping the radials draws the other three quarters.
    TBitmap rest(101, 101);
    rest.Canvas().Arc(0, 0, 101, 101, 50, 0, 100, 50);
    EXPECT_EQ(InkBox(rest), QRect(0, 0, 101, 101));
    const auto inkIn = [](const TBitmap& b, const QRect& area) {
        return Count(b, [&](int x, int y, TColor p) { return area.contains(x, y) && p != clWhite; });
    };
    // The areas keep about ten pixels away from both axes, so the arc's ends do not count as ink
    // in a neighbouring quarter.
    const QRect upperRight(60, 0, 41, 40), lowerLeft(0, 60, 40, 41), upperLeft(0, 0, 40, 40);
    EXPECT_GT(inkIn(quarter, upperRight), 20);
    EXPECT_EQ(inkIn(quarter, lowerLeft), 0);
    EXPECT_EQ(inkIn(quarter, upperLeft), 0);
    EXPECT_EQ(inkIn(rest, upperRight), 0);
    EXPECT_GT(inkIn(rest, lowerLeft), 20);
    EXPECT_GT(inkIn(rest, upperLeft), 20);

    // The radials only give directions: points far out on them draw the same arc.
    TBitmap far(101, 101);
    // (900, 50) is still due east and (50, -700) still due north, so the image must be identical
    // pixel for pixel.
    far.Canvas().Arc(0, 0, 101, 101, 900, 50, 50, -700);
    EXPECT_TRUE(far.Image() == quarter.Image());

    // Equal radials: the whole ellipse.
    TBitmap full(101, 101);
    // A sweep of zero means a full turn here, not an empty arc, which matters to callers whose
    // start and end points coincide.
    full.Canvas().Arc(0, 0, 101, 101, 100, 50, 100, 50);
    EXPECT_EQ(InkBox(full), QRect(0, 0, 101, 101));
}

// The pie reaches to the centre, while the chord cuts straight from (100, 50) to (50, 0), the line
// x - y = 50. For (60, 40) the difference is 20, on the centre side: red in the pie, blank in the
// chord. For (80, 20) it is 60, beyond the line, so both fill it.
TEST(Figure, PieAndChordFillTheRightRegion) {
    TBitmap pie(101, 101);
    pie.Canvas().Brush.Color = clRed;
    pie.Canvas().Pie(0, 0, 101, 101, 100, 50, 50, 0);
    EXPECT_EQ(pie.Canvas().Pixels(60, 40), clRed);
    EXPECT_EQ(pie.Canvas().Pixels(80, 20), clRed);
    EXPECT_EQ(pie.Canvas().Pixels(40, 60), clWhite);
    EXPECT_EQ(pie.Canvas().Pixels(70, 50), clBlack);  // the radius along the start radial
    EXPECT_EQ(pie.Canvas().Pixels(50, 30), clBlack);  // and along the end radial

    TBitmap chord(101, 101);
    chord.Canvas().Brush.Color = clRed;
    chord.Canvas().Chord(0, 0, 101, 101, 100, 50, 50, 0);
    EXPECT_EQ(chord.Canvas().Pixels(80, 20), clRed);
    EXPECT_EQ(chord.Canvas().Pixels(60, 40), clWhite);
    // 75 - 25 = 50, exactly on the cutting line, so the pen's colour shows and not the brush's.
    EXPECT_EQ(chord.Canvas().Pixels(75, 25), clBlack);  // on the chord
}

TEST(Figure, PolyBezierStartsAtTheFirstPointAndBendsTowardItsControls) {
    TBitmap bitmap(60, 60);
    TCanvas& c = bitmap.Canvas();
    c.PolyBezier({{5, 50}, {5, 5}, {5, 5}, {50, 5}});
    EXPECT_EQ(c.Pixels(5, 50), clBlack);
    // The pixel just before the end point is tested; whether (50, 5) itself is painted is left
    // open.
    EXPECT_EQ(c.Pixels(49, 5), clBlack);
    const QRect ink = InkBox(bitmap);
    EXPECT_EQ(ink.left(), 5);
    EXPECT_EQ(ink.top(), 5);
    // The curve passes B(1/2) = (10.6, 10.6), not the straight chord through (27, 27).
    EXPECT_NE(Count(bitmap, [](int x, int y,
                               TColor p) { return p == clBlack && x >= 9 && x <= 12 && y >= 9 && y <= 12; }),
              0);
    EXPECT_EQ(c.Pixels(27, 27), clWhite);
}

TEST(Figure, PolygonUsesAlternateFill) {
    // A pentagram: with the alternate rule its centre stays unfilled.
    TBitmap bitmap(100, 100);
    TCanvas& c = bitmap.Canvas();
    c.Pen.Style = psClear;
    c.Brush.Color = clRed;
    // Joining every second tip makes the sides cross. A ray from the centre crosses two of them,
    // an even number, so it stays blank; from a tip such as (50, 20) it crosses one, so it is
    // filled. A winding rule would fill both.
    c.Polygon({{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}});
    EXPECT_EQ(c.Pixels(50, 55), clWhite);
    EXPECT_EQ(c.Pixels(50, 20), clRed);
    EXPECT_EQ(c.Pixels(15, 42), clRed);
}

TEST(Hatch, PatternsAreAnchoredAtTheBitmapOriginWithTransparentGaps) {
    const TBrushStyle hatches[] = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
    const TColor background = RGB(0x10, 0x70, 0x30);
    for (TBrushStyle hatch : hatches) {
        for (TPenMode mode : {pmCopy, pmNotXor}) {
            // The same hatch drawn at two offsets and by two routes.
            TBitmap a(64, 64), b(64, 64);
            FillColour(a, background);
            FillColour(b, background);
            for (TBitmap* bm : {&a, &b}) {
                bm->Canvas().Brush.Style = hatch;
                bm->Canvas().Brush.Color = clYellow;
                bm->Canvas().Pen.Style = psClear;
                bm->Canvas().Pen.Mode = mode;
            }
            // The two figures begin at different places but both cover the compared window, so
            // equal pixels there mean that the pattern counts from the bitmap's origin and not
            // from the figure's corner.
            a.Canvas().Rectangle(3, 5, 60, 61);
            b.Canvas().Ellipse(-40, -37, 110, 120);
            // Yellow is (255, 255, 0); pmNotXor gives 255 - (pen ^ dest) per channel.
            const TColor on =
                mode == pmCopy ? clYellow : RGB(255 - (255 ^ 0x10), 255 - (255 ^ 0x70), 255 - (0 ^ 0x30));
            const std::string what = "hatch " + std::to_string(hatch) + " mode " + std::to_string(mode);
            int set = 0;
            for (int y = 8; y < 56; ++y)
                for (int x = 8; x < 56; ++x) {
                    const TColor pa = a.Canvas().Pixels(x, y);
                    ASSERT_EQ(pa, b.Canvas().Pixels(x, y)) << what << " at " << x << "," << y;
                    // Two colours are allowed and nothing between them: gaps keep the background,
                    // and hatch lines have no blended edges.
                    ASSERT_TRUE(pa == background || pa == on) << what;
                    // An 8x8 period.
                    if (x + 8 < 56) {
                        ASSERT_EQ(pa, a.Canvas().Pixels(x + 8, y)) << what;
                    }
                    if (y + 8 < 56) {
                        ASSERT_EQ(pa, a.Canvas().Pixels(x, y + 8)) << what;
                    }
                    if (pa == on) ++set;
                }
            // Lines one pixel thin: one or two per 8x8 cell.
            const int perCell = set / 36;
            // One set of lines gives 8 pixels per cell. The upright cross has 8 + 8 - 1 = 15, as
            // its lines share the crossing pixel; the two diagonals pass between each other's
            // pixels and share none, giving 16.
            EXPECT_EQ(perCell, hatch == bsCross ? 15 : hatch == bsDiagCross ? 16 : 8) << what;
            // The direction of the lines.
            const auto isOn = [&](int x, int y) { return a.Canvas().Pixels(x, y) == on; };
            // One cell well inside the window is enough, and the neighbours read, columns 15 to 24
            // and rows up to 24, are still within the figure. The two crossed styles have no
            // single direction and rest on the count above.
            for (int y = 16; y < 24; ++y)
                for (int x = 16; x < 24; ++x) {
                    if (!isOn(x, y)) continue;
                    if (hatch == bsHorizontal) {
                        EXPECT_TRUE(isOn(x + 1, y)) << what;
                    } else if (hatch == bsVertical) {
                        EXPECT_TRUE(isOn(x, y + 1)) << what;
                    } else if (hatch == bsFDiagonal) {
                        EXPECT_TRUE(isOn(x + 1, y + 1)) << what;
                    } else if (hatch == bsBDiagonal) {
                        EXPECT_TRUE(isOn(x - 1, y + 1)) << what;
                    }
                }
        }
    }
}

// The bitmap is navy so that white can only be the answer for outside; reading the nearest edge
// pixel instead would give navy. The far point has coordinates that would land way off if turned
// into an offset without a range check.
TEST(Pixels, OutsideReadsWhiteAndWritesAreIgnored) {
    TBitmap bitmap(10, 10);
    FillColour(bitmap, clNavy);
    TCanvas& c = bitmap.Canvas();
    for (const TPoint p : {Point(-1, 0), Point(0, -1), Point(10, 5), Point(5, 10), Point(100000, -100000)}) {
        EXPECT_EQ(c.Pixels(p.X, p.Y), clWhite);
        c.SetPixel(p.X, p.Y, clRed);
    }
    EXPECT_EQ(Count(bitmap, [](int, int, TColor p) { return p != clNavy; }), 0);
    c.SetPixel(3, 4, RGB(1, 2, 3));
    EXPECT_EQ(c.Pixels(3, 4), RGB(1, 2, 3));
    // In memory the pixel is alpha, red, green, blue from the high byte down, with alpha kept at
    // 255.
    EXPECT_EQ(Raw(bitmap, 3, 4), 0xFF010203u);
    TBitmap empty;
    EXPECT_EQ(empty.Canvas().Pixels(0, 0), clWhite);
    // These calls have no expectation of their own: with no pixel buffer, getting through them is
    // the test.
    empty.Canvas().SetPixel(0, 0, clRed);
    empty.Canvas().LineTo(5, 5);
}

TEST(Text, DrawsAtTheTopLeftWithTransparentOrOpaqueBackground) {
    for (TBrushStyle brush : {bsClear, bsSolid}) {
        TBitmap bitmap(200, 60);
        FillColour(bitmap, clNavy);
        TCanvas& c = bitmap.Canvas();
        c.Font.Height = 20;
        c.Font.Color = clYellow;
        c.Brush.Style = brush;
        c.Brush.Color = clWhite;
        const QString text = QStringLiteral("Ab 画板");
        // Measured after the font is set, because the box expected from TextOut depends on the
        // font in use.
        const int w = c.TextWidth(text), h = c.TextHeight(text);
        EXPECT_GT(w, c.TextWidth(QStringLiteral("Ab")));
        EXPECT_GE(h, 20);
        c.ResetDamage();
        c.TextOut(30, 10, text);
        const QRect box(30, 10, w, h);
        // The reported damage may be larger than the text box but must not miss part of it; the
        // count of outside pixels below is the stricter check on the drawing itself.
        EXPECT_TRUE(c.Damage().contains(box));
        EXPECT_TRUE(AllOpaque(bitmap));
        int ink = 0, outside = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                const TColor p = c.Pixels(x, y);
                if (!box.contains(x, y)) {
                    outside += p != clNavy;
                } else if (p != clNavy && p != clWhite) {
                    // Anything that is neither background colour counts, so blended glyph edges
                    // are included along with pure yellow.
                    ++ink;
                }
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(ink, 30);
        // An opaque background fills the text box; a clear one keeps the picture.
        EXPECT_EQ(c.Pixels(box.right(), box.top()), brush == bsSolid ? clWhite : clNavy);
    }
}

TEST(Figure, ThinOutlinesEncloseTheirBrushCompletely) {
    // No brush pixel may show outside the outline, on any side, for curved figures of
    // odd and even sizes.
    const TRect boxes[] = {Rect(2, 2, 72, 62), Rect(3, 4, 50, 17), Rect(5, 1, 16, 60), Rect(1, 1, 66, 66)};
    // The boxes are 70x60, 47x13, 11x59 and 65x65, so centres fall both on pixels and between
    // them, where the fill and the outline could round differently.
    for (const TRect& r : boxes) {
        for (int figure = 0; figure < 4; ++figure) {
            TBitmap bitmap(80, 70);
            TCanvas& c = bitmap.Canvas();
            c.Pen.Color = clBlue;
            c.Brush.Color = clYellow;
            if (figure == 0) c.Ellipse(r);
            if (figure == 1) c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, 23, 31);
            if (figure == 2) c.Pie(r.Left, r.Top, r.Right, r.Bottom, r.Right, r.Top, r.Left, r.Bottom - 3);
            if (figure == 3) c.Chord(r.Left, r.Top, r.Right, r.Bottom, r.Right, r.Bottom, r.Left, r.Top + 2);
            int brush = 0;
            for (int y = 0; y < 70; ++y) {
                // The starting values make a line without outline fail: with lastPen at -1 no
                // brush pixel can be left of it, so brush in a row with no pen is caught too.
                int first = 80, lastPen = -1;
                for (int x = 0; x < 80; ++x)
                    if (c.Pixels(x, y) == clBlue) first = std::min(first, x), lastPen = x;
                for (int x = 0; x < 80; ++x) {
                    if (c.Pixels(x, y) != clYellow) continue;
                    ++brush;
                    ASSERT_TRUE(x > first && x < lastPen) << "figure " << figure << " box " << r.Left << ","
                                                          << r.Top << " at " << x << "," << y;
                }
            }
            // The same test by columns. A brush pixel above or below the outline may still have
            // pen pixels to its left and right, so the row pass alone could miss it.
            for (int x = 0; x < 80; ++x) {
                int first = 70, lastPen = -1;
                for (int y = 0; y < 70; ++y)
                    if (c.Pixels(x, y) == clBlue) first = std::min(first, y), lastPen = y;
                for (int y = 0; y < 70; ++y) {
                    if (c.Pixels(x, y) == clYellow) {
                        ASSERT_TRUE(y > first && y < lastPen) << figure << " at " << x << "," << y;
                    }
                }
            }
            // With no brush pixels the assertions above would never run, so a figure that was not
            // filled must fail here.
            EXPECT_GT(brush, 20) << figure;
        }
    }
}
