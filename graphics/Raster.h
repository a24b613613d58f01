#pragma once
// Pixel-level pieces shared by the canvas code (internal to graphics/).
//
// A primitive is rasterised first into a coverage mask the size of the area it can
// touch: brush pixels, pen pixels and the gaps of a patterned outline. Only then is
// the mask applied to the bitmap, each pixel once, with the pen mode's bitwise rule.
// That keeps pen and brush from both hitting a pixel (which would spoil XOR modes),
// leaves the gaps of hatch brushes truly transparent in every mode, and never
// disturbs the alpha byte of RGB32 pixels.

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/Types.h"

namespace graphics_detail {

// GDI's 8x8 hatch patterns, anchored at the bitmap's origin: horizontal lines on rows
// y mod 8 = 3, vertical ones on columns x mod 8 = 4.
inline bool HatchBit(TBrushStyle style, int x, int y) {
    const int u = x & 7;
    const int v = y & 7;
    switch (style) {
        case bsSolid:
            return true;
        case bsHorizontal:
            return v == 3;
        case bsVertical:
            return u == 4;
        case bsCross:
            return u == 4 || v == 3;
        case bsFDiagonal:
            return u == v;
        case bsBDiagonal:
            return u + v == 7;
        case bsDiagCross:
            return u == v || u + v == 7;
        default:
            return false;
    }
}

// GDI's elliptic region (CreateEllipticRgn, Zingl's midpoint rule) in a box of w x h
// pixels: for each row 0..h-1 the half-open column range [first, second) of the box.
// Boxes under two pixels across are full rectangles.
std::vector<std::pair<int, int>> EllipseSpans(int w, int h);
// GDI's round-rectangle region (CreateRoundRectRgn) in a box of w x h pixels with corner
// ellipses of cornerW x cornerH pixels, rows as EllipseSpans.
std::vector<std::pair<int, int>> RoundRectSpans(int w, int h, int cornerW, int cornerH);

// Coverage of one primitive over `box` (image coordinates, already clipped to the image).
class Coverage {
public:
    static constexpr std::uint8_t kNone = 0;
    static constexpr std::uint8_t kBrush = 85;
    static constexpr std::uint8_t kOff = 42;   // left out of the figure (a pruned corner): nothing drawn
    static constexpr std::uint8_t kGap = 170;  // a gap of a patterned outline: the background colour, if opaque
    static constexpr std::uint8_t kPen = 255;

    explicit Coverage(const QRect& box);
    const QRect& Box() const { return box_; }
    bool Empty() const { return box_.isEmpty(); }

    // Fills a path given in image coordinates, where pixel (i, j) is the point (i, j):
    // the pixels whose point is inside, or on a left or top edge.
    void FillPath(const QPainterPath& path, std::uint8_t value);
    // Sets rows top, top+1, ... to value over [left + first, left + second) of each span.
    void FillSpans(int left, int top, const std::vector<std::pair<int, int>>& spans, std::uint8_t value);
    // Fills a convex polygon with integer corners by GDI's polygon rule: row y holds the
    // pixels from the left edge's crossing rounded up to the right edge's rounded up,
    // right one out; rows from the top corner down to the bottom one, bottom one out.
    void FillConvex(const QPoint* corners, int count, std::uint8_t value);
    // The round dot a wide pen of this width leaves at pixel (x, y): GDI's elliptic
    // region of width x width pixels from (x - width/2, y - width/2).
    void StampDot(int x, int y, int width, std::uint8_t value);
    void Set(int x, int y, std::uint8_t value) {
        if (box_.contains(x, y)) mask_.scanLine(y - box_.top())[x - box_.left()] = value;
    }
    std::uint8_t Get(int x, int y) const {
        return box_.contains(x, y) ? mask_.constScanLine(y - box_.top())[x - box_.left()] : kNone;
    }

    // Applies the mask to image: pen pixels mix the pen colour, brush pixels the brush
    // colour where the brush pattern has a bit, each with GDI's bitwise rule for mode
    // over 24-bit RGB. A solid brush makes the background opaque, as VCL does: the gaps
    // of a patterned outline then mix the brush colour too. Returns the touched rectangle.
    QRect Apply(QImage& image, TPenMode mode, TColor pen, TColor brush, TBrushStyle brushStyle) const;

private:
    QRect box_;
    QImage mask_;  // Grayscale8, one byte of the values above per pixel
};

// A vertex of a width-1 outline. Soft vertices come from flattened curves and may be
// dropped where they would make an L-shaped corner; hard ones are corners of the figure.
// An elliptic curve's vertices carry its centre, which says which pixel of a corner lies
// outside the curve.
struct Vertex {
    int x = 0;
    int y = 0;
    bool hard = true;
    bool hasCentre = false;
    double cx = 0;
    double cy = 0;
};

// Rasterises a one-pixel outline through the vertices, GDI style: every segment leaves
// out its end pixel, so a closed outline (last vertex equal to the first) draws each
// pixel once and an open one leaves out the final point. The style's dash pattern runs
// on along the whole outline, pixel by pixel. Writes kPen and kGap into coverage.
void StrokeThin(Coverage& coverage, const std::vector<Vertex>& vertices, TPenStyle style);

// Pattern run lengths (on, off, on, ...) of the cosmetic styles; empty for solid.
const std::vector<int>& DashPattern(TPenStyle style);

// Copies pixels from src to dest with nearest-neighbour stretching; negative sizes mirror.
// When transparent is set, source pixels of transparentColour are skipped. Returns the
// touched rectangle of dest.
QRect StretchCopy(QImage& dest, const TRect& destRect, const QImage& src, const TRect& srcRect,
                  bool transparent, TColor transparentColour);

}  // namespace graphics_detail
