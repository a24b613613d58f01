#pragma once
// Pixel-level pieces shared by the canvas code (internal to graphics/).
//
// A primitive is rasterised first into a coverage mask over the area it can touch:
// brush pixels, pen pixels and the gaps of a patterned outline. Only then is
// the mask applied to the bitmap, each pixel once, with the pen mode's bitwise rule.
// That keeps pen and brush from both hitting a pixel (which would spoil XOR modes),
// leaves the gaps of hatch brushes truly transparent in every mode, and never
// disturbs the alpha byte of RGB32 pixels.

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/PriorTiles.h"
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
        if (box_.contains(x, y)) *Cell(x, y) = value;
    }
    std::uint8_t Get(int x, int y) const {
        if (!box_.contains(x, y)) return kNone;
        const unsigned u = unsigned(x - box_.left()), v = unsigned(y - box_.top());
        const std::uint8_t* tile = tileAt_[(v >> shiftY_) * unsigned(cols_) + (u >> shiftX_)];
        return tile ? tile[((v & (TileH() - 1)) << shiftX_) + (u & (TileW() - 1))] : kNone;
    }

    // Applies the mask to image: pen pixels mix the pen colour, brush pixels the brush
    // colour where the brush pattern has a bit, each with GDI's bitwise rule for mode
    // over 24-bit RGB. A solid brush makes the background opaque, as VCL does: the gaps
    // of a patterned outline then mix the brush colour too. Returns the touched
    // rectangle; `pieces`, when given, receives smaller rectangles covering every touched
    // pixel, so that a long thin outline need not be shown again as its whole box.
    // `prior`, when given, keeps each tile's pixels before they change.
    QRect Apply(QImage& image, TPenMode mode, TColor pen, TColor brush, TBrushStyle brushStyle,
                std::vector<QRect>* pieces = nullptr, PriorTiles* prior = nullptr) const;

    // Adds other's pen pixels (other's box inside this one): with toggle, each flips
    // this one's pen pixel on or off, else each sets it.
    void Merge(const Coverage& other, bool toggle);
    // The same for pixels given directly, so that a batch need not make a coverage for
    // each figure: pixel (x, y), or [x0, x1) of row y, clipped to the box.
    void PenPixel(int x, int y, bool toggle) {
        if (x < box_.left() || x > box_.right() || y < box_.top() || y > box_.bottom()) return;
        std::uint8_t* cell = Cell(x, y);
        *cell = toggle ? std::uint8_t(*cell ^ kPen) : kPen;
    }
    void PenRun(int y, int x0, int x1, bool toggle);
    // [y0, y1) of column x, clipped to the box.
    void PenColumn(int x, int y0, int y1, bool toggle);
    // The rows of a convex polygon by FillConvex's rule, clipped to rows [top, bottom):
    // row(y, lo, hi) for each row that holds pixels [lo, hi).
    template <typename RowFn>
    static void ConvexRows(const QPoint* corners, int count, int top, int bottom, RowFn row);

    // The mask is kept in tiles made on first write: an outline across the screen costs
    // what it covers, not its box. Tiles are at most 64 x 16 pixels, narrower or lower
    // for a box that is (a line along a row or a column then costs its own length).
    static constexpr int kMaxShiftX = 6;
    static constexpr int kMaxShiftY = 4;  // a row bit each in 16 bits
    int TileW() const { return 1 << shiftX_; }
    int TileH() const { return 1 << shiftY_; }

private:
    static constexpr int kTilesPerBlock = 16;

    // The byte of pixel (x, y), inside the box; makes its tile.
    std::uint8_t* Cell(int x, int y) {
        const unsigned u = unsigned(x - box_.left()), v = unsigned(y - box_.top());
        const unsigned at = (v >> shiftY_) * unsigned(cols_) + (u >> shiftX_);
        std::uint8_t*& tile = tileAt_[at];
        if (!tile) tile = NewTile();
        const unsigned row = v & unsigned(TileH() - 1);
        rowsOf_[at] |= std::uint16_t(1u << row);
        return tile + (row << shiftX_) + (u & unsigned(TileW() - 1));
    }
    std::uint8_t* NewTile();
    // One past the last column of x's tile.
    int TileEnd(int x) const { return x + (TileW() - ((x - box_.left()) & (TileW() - 1))); }
    // Sets [x0, x1) of row y (both inside the box) to value.
    void SetRun(int y, int x0, int x1, std::uint8_t value);

    QRect box_;
    int shiftX_ = kMaxShiftX, shiftY_ = kMaxShiftY;        // tiles of 2^shiftX_ x 2^shiftY_ pixels
    int cols_ = 0, rows_ = 0;                              // tiles across and down
    std::vector<std::uint8_t*> tileAt_;                    // cols_ x rows_, null until written
    std::vector<std::uint16_t> rowsOf_;                    // cols_ x rows_: a bit for each written row
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;  // the tiles, zeroed, kTilesPerBlock a block
    int usedInBlock_ = kTilesPerBlock;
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
// phase: how much of the style's pattern the outline has already used before its first
// pixel.
void StrokeThin(Coverage& coverage, const std::vector<Vertex>& vertices, TPenStyle style, long long phase = 0);

// Pattern run lengths (on, off, on, ...) of the cosmetic styles, at the dash scale;
// empty for solid.
const std::vector<int>& DashPattern(TPenStyle style);
// Every run of every pattern this many times longer (the interface scale; 1 by default).
// Set while nothing draws: the program sets it once at start.
void SetDashScale(double scale);

// A style's pattern from a position along an outline on, a pixel at a time; every
// one-pixel outline reads its dashes through this.
class DashWalk {
public:
    DashWalk(TPenStyle style, long long position);
    bool On() const { return on_; }
    // Pixels left in the current dash or gap (any number for solid).
    long long Left() const { return pattern_ ? (*pattern_)[run_] - used_ : LLONG_MAX; }
    // Moves on by n pixels, at most Left().
    void Skip(long long n) {
        if (!pattern_) return;
        used_ += int(n);
        if (used_ < (*pattern_)[run_]) return;
        used_ = 0;
        if (++run_ == pattern_->size()) run_ = 0;
        on_ = run_ % 2 == 0;
    }
    void Step() {
        if (!pattern_ || ++used_ < (*pattern_)[run_]) return;
        used_ = 0;
        if (++run_ == pattern_->size()) run_ = 0;
        on_ = run_ % 2 == 0;
    }

private:
    const std::vector<int>* pattern_ = nullptr;  // null for solid
    size_t run_ = 0;
    int used_ = 0;  // pixels of the current run already used
    bool on_ = true;
};

// The one-pixel segment (ax, ay)-(bx, by) as StrokeThin draws it between two hard
// vertices (end pixel left out, dashes from phase on), added to coverage's pen pixels
// within clip as Merge adds them; the gaps are left out, as a batch lays pen pixels only.
void StrokeSegmentPen(Coverage& coverage, int ax, int ay, int bx, int by, const QRect& clip, TPenStyle style,
                      long long phase, bool toggle);

// Copies pixels from src to dest with nearest-neighbour stretching; negative sizes mirror.
// When transparent is set, source pixels of transparentColour are skipped. Returns the
// touched rectangle of dest.
QRect StretchCopy(QImage& dest, const TRect& destRect, const QImage& src, const TRect& srcRect,
                  bool transparent, TColor transparentColour);

template <typename RowFn>
void Coverage::ConvexRows(const QPoint* corners, int count, int top, int bottom, RowFn row) {
    if (count < 3) return;
    // Each edge that crosses rows walks down them keeping its crossing x = ax + ceil((y -
    // ay) * dx / dy) as a quotient and remainder, so a row costs no division: wide pens
    // fill a small quad for every pixel step of an outline.
    struct Edge {
        int y0, y1;     // rows [y0, y1)
        long long x;    // the crossing on the current row
        long long rem;  // q * den - num, in [0, den)
        long long den, stepQ, stepR;
    };
    const auto ceilDiv = [](long long a, long long b) {
        if (b < 0) a = -a, b = -b;
        return a >= 0 ? (a + b - 1) / b : -((-a) / b);
    };
    Edge few[8];
    std::vector<Edge> many;
    Edge* edges = few;
    if (count > 8) {
        many.resize(size_t(count));
        edges = many.data();
    }
    int first = corners[0].y(), last = corners[0].y();
    for (int i = 1; i < count; ++i) {
        first = std::min(first, corners[i].y());
        last = std::max(last, corners[i].y());
    }
    top = std::max(top, first);
    bottom = std::min(bottom, last);
    if (top >= bottom) return;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint& a = corners[i];
        const QPoint& b = corners[(i + 1) % count];
        if (a.y() == b.y()) continue;
        Edge& e = edges[n++];
        e.y0 = std::max(std::min(a.y(), b.y()), top);
        e.y1 = std::max(a.y(), b.y());
        const long long dy = (long long)b.y() - a.y();
        e.den = dy < 0 ? -dy : dy;
        const long long step = dy < 0 ? -((long long)b.x() - a.x()) : (long long)b.x() - a.x();
        e.stepQ = step >= 0 ? step / e.den : -ceilDiv(-step, e.den);  // floor
        e.stepR = step - e.stepQ * e.den;
        const long long num = ((long long)e.y0 - a.y()) * step;
        const long long q = ceilDiv(num, e.den);
        e.x = a.x() + q;
        e.rem = q * e.den - num;
    }
    for (int y = top; y < bottom; ++y) {
        long long lo = LLONG_MAX, hi = LLONG_MIN;
        for (int i = 0; i < n; ++i) {
            Edge& e = edges[i];
            if (y < e.y0 || y >= e.y1) continue;
            lo = std::min(lo, e.x);
            hi = std::max(hi, e.x);
            e.x += e.stepQ;
            e.rem -= e.stepR;
            if (e.rem < 0) {
                ++e.x;
                e.rem += e.den;
            }
        }
        if (lo < hi) row(y, lo, hi);
    }
}

}  // namespace graphics_detail
