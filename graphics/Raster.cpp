#include "graphics/Raster.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace graphics_detail {

Coverage::Coverage(const QRect& box) : box_(box) {
    if (box_.isEmpty()) return;
    const auto shiftFor = [](int size, int most) {
        int shift = 0;
        while (shift < most && (1 << shift) < size) ++shift;
        return shift;
    };
    shiftX_ = shiftFor(box_.width(), kMaxShiftX);
    shiftY_ = shiftFor(box_.height(), kMaxShiftY);
    cols_ = (box_.width() + TileW() - 1) >> shiftX_;
    rows_ = (box_.height() + TileH() - 1) >> shiftY_;
    tileAt_.assign(size_t(cols_) * size_t(rows_), nullptr);
    rowsOf_.assign(size_t(cols_) * size_t(rows_), 0);
}

std::uint8_t* Coverage::NewTile() {
    if (usedInBlock_ == kTilesPerBlock) {
        blocks_.push_back(std::make_unique<std::uint8_t[]>((size_t(kTilesPerBlock) << shiftX_) << shiftY_));
        usedInBlock_ = 0;
    }
    return blocks_.back().get() + ((size_t(usedInBlock_++) << shiftX_) << shiftY_);
}

void Coverage::SetRun(int y, int x0, int x1, std::uint8_t value) {
    while (x0 < x1) {
        const int end = std::min(x1, TileEnd(x0));
        std::memset(Cell(x0, y), value, size_t(end - x0));
        x0 = end;
    }
}

void Coverage::PenRun(int y, int x0, int x1, bool toggle) {
    if (y < box_.top() || y > box_.bottom()) return;
    x0 = std::max(x0, box_.left());
    x1 = std::min(x1, box_.right() + 1);
    if (!toggle) {
        if (x0 < x1) SetRun(y, x0, x1, kPen);
        return;
    }
    // Only kPen and kNone are in a toggled batch: flipping all bits swaps them.
    while (x0 < x1) {
        const int end = std::min(x1, TileEnd(x0));
        std::uint8_t* d = Cell(x0, y);
        int n = end - x0, i = 0;
        // Sixteen bytes at a time: a wide pen's rows are hundreds long.
        typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
        for (; i + 16 <= n; i += 16) {
            Bytes16 w;
            std::memcpy(&w, d + i, 16);
            w = ~w;
            std::memcpy(d + i, &w, 16);
        }
        for (; i < n; ++i) d[i] = std::uint8_t(~d[i]);
        x0 = end;
    }
}

void Coverage::PenColumn(int x, int y0, int y1, bool toggle) {
    if (x < box_.left() || x > box_.right()) return;
    y0 = std::max(y0, box_.top());
    y1 = std::min(y1, box_.bottom() + 1);
    const unsigned u = unsigned(x - box_.left());
    const unsigned inTile = u & unsigned(TileW() - 1);
    while (y0 < y1) {
        // One tile's rows at a time: its cells and row bits are looked up once.
        const unsigned v = unsigned(y0 - box_.top());
        const unsigned row0 = v & unsigned(TileH() - 1);
        const int rows = std::min(y1 - y0, TileH() - int(row0));
        const unsigned at = (v >> shiftY_) * unsigned(cols_) + (u >> shiftX_);
        std::uint8_t*& tile = tileAt_[at];
        if (!tile) tile = NewTile();
        rowsOf_[at] |= std::uint16_t(((1u << rows) - 1) << row0);
        std::uint8_t* cell = tile + (row0 << shiftX_) + inTile;
        for (int i = 0; i < rows; ++i, cell += TileW()) *cell = toggle ? std::uint8_t(*cell ^ kPen) : kPen;
        y0 += rows;
    }
}

namespace {
// 0xFF in each byte of w that holds kPen (0xFF), 0 in the others.
std::uint64_t PenBytes(std::uint64_t w) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = ~w;  // kPen bytes are now the zero bytes
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);  // 0x80 in each zero byte
    return (zero >> 7) * 0xFF;
}
}  // namespace

void Coverage::Merge(const Coverage& other, bool toggle) {
    const QRect& ob = other.box_;
    for (int ty = 0; ty < other.rows_; ++ty) {
        for (int tx = 0; tx < other.cols_; ++tx) {
            const size_t at = size_t(ty) * size_t(other.cols_) + size_t(tx);
            const std::uint8_t* cells = other.tileAt_[at];
            if (!cells) continue;
            const int left = ob.left() + (tx << other.shiftX_);
            const int right = std::min(left + other.TileW(), ob.right() + 1);  // nothing is written past the box
            for (unsigned rows = other.rowsOf_[at]; rows; rows &= rows - 1) {
                const int row = std::countr_zero(rows);
                const int y = ob.top() + (ty << other.shiftY_) + row;
                const std::uint8_t* m = cells + (row << other.shiftX_) - left;  // indexed by x
                // In pieces that each lie in one of this coverage's tiles, eight bytes at
                // a time, as a wide pen's rows are long.
                for (int x0 = left; x0 < right;) {
                    const int x1 = std::min(right, TileEnd(x0));
                    std::uint8_t* d = nullptr;  // made only if a pen byte is there
                    int x = x0;
                    for (; x + 8 <= x1; x += 8) {
                        std::uint64_t word;
                        std::memcpy(&word, m + x, 8);
                        const std::uint64_t pen = PenBytes(word);
                        if (!pen) continue;
                        if (!d) d = Cell(x0, y) - x0;
                        std::uint64_t mine;
                        std::memcpy(&mine, d + x, 8);
                        // Only kPen and kNone are ever here: flipping all bits swaps them.
                        mine = toggle ? mine ^ pen : mine | pen;
                        std::memcpy(d + x, &mine, 8);
                    }
                    for (; x < x1; ++x) {
                        if (m[x] != kPen) continue;
                        if (!d) d = Cell(x0, y) - x0;
                        d[x] = toggle ? d[x] ^ kPen : kPen;
                    }
                    x0 = x1;
                }
            }
        }
    }
}

void Coverage::FillPath(const QPainterPath& path, std::uint8_t value) {
    if (box_.isEmpty() || path.isEmpty() || value == kNone) return;
    const QRect area = path.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1) & box_;
    if (area.isEmpty()) return;
    // Painted apart, then copied in: a filled figure covers its area anyway.
    QImage mask(area.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255));
        // Qt samples pixel centres on a 1/64 grid and leaves out a centre lying exactly on
        // a left or top edge. Our pixel (i, j) is the point (i, j): moving by just under
        // half a pixel puts such ties on the inside of left and top edges and the outside
        // of right and bottom ones, GDI's way.
        constexpr double kCentre = 0.5 - 1.0 / 32;
        painter.translate(kCentre - area.left(), kCentre - area.top());
        painter.drawPath(path);
    }
    for (int row = 0; row < area.height(); ++row) {
        const uchar* m = mask.constScanLine(row);
        int x = 0;
        while (x < area.width()) {
            if (!m[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < area.width() && m[x]) ++x;
            SetRun(area.top() + row, area.left() + start, area.left() + x, value);
        }
    }
}

std::vector<std::pair<int, int>> EllipseSpans(int w, int h) {
    std::vector<std::pair<int, int>> rows(size_t(std::max(0, h)), {0, std::max(0, w)});
    if (w < 2 || h < 2) return rows;
    // Midpoint stepping from the middle row outward (A. Zingl's error terms); each step
    // down narrows the row by the columns stepped so far.
    // The error terms grow as the cube of the size: 128 bits hold them for any int box.
    using Wide = __int128;
    const Wide a = w - 1, b = h - 1, odd = b % 2;
    const Wide aa8 = 8 * a * a, bb8 = 8 * b * b;
    Wide dx = 4 * b * b * (1 - a), dy = 4 * a * a * (1 + odd), err = dx + dy + a * a * odd;
    int x = 0, y = h / 2;
    while (x <= w / 2) {
        const Wide e2 = 2 * err;
        if (e2 >= dx) {
            ++x;
            dx += bb8;
            err += dx;
        }
        if (e2 <= dy) {
            ++y;
            dy += aa8;
            err += dy;
            if (y < h) rows[size_t(y)] = {x, w - x};
        }
    }
    // Rows past the last step (none in practice) keep the last narrowing.
    for (int i = h / 2 + 1; i < h; ++i)
        if (rows[size_t(i)].first == 0 && rows[size_t(i - 1)].first > 0) rows[size_t(i)] = rows[size_t(i - 1)];
    for (int i = 0; i < h / 2; ++i) rows[size_t(i)] = rows[size_t(b - i)];
    return rows;
}

std::vector<std::pair<int, int>> RoundRectSpans(int w, int h, int cornerW, int cornerH) {
    const int ew = std::min(w, std::abs(cornerW)), eh = std::min(h, std::abs(cornerH));
    std::vector<std::pair<int, int>> rows(size_t(std::max(0, h)), {0, std::max(0, w)});
    if (ew < 2 || eh < 2) return rows;
    const std::vector<std::pair<int, int>> corner = EllipseSpans(ew, eh);
    // The corner ellipse's upper half cuts the top rows, its lower half the bottom rows;
    // the rows between are whole.
    for (int i = 0; i < eh; ++i) {
        const int row = i < eh / 2 ? i : h - eh + i;
        const int inset = corner[size_t(i)].first;
        rows[size_t(row)] = {inset, w - inset};
    }
    return rows;
}

void Coverage::FillSpans(int left, int top, const std::vector<std::pair<int, int>>& spans, std::uint8_t value) {
    for (size_t i = 0; i < spans.size(); ++i) {
        const int y = top + int(i);
        if (y < box_.top() || y > box_.bottom()) continue;
        const int x0 = std::max(left + spans[i].first, box_.left());
        const int x1 = std::min(left + spans[i].second, box_.right() + 1);
        if (x0 >= x1) continue;
        SetRun(y, x0, x1, value);
    }
}

void Coverage::FillConvex(const QPoint* corners, int count, std::uint8_t value) {
    if (box_.isEmpty() || count < 3) return;
    ConvexRows(corners, count, box_.top(), box_.bottom() + 1, [&](int y, long long lo, long long hi) {
        const long long x0 = std::max<long long>(lo, box_.left()), x1 = std::min<long long>(hi, box_.right() + 1);
        if (x0 < x1) SetRun(y, int(x0), int(x1), value);
    });
}

void Coverage::StampDot(int x, int y, int width, std::uint8_t value) {
    // Rows beyond the reach of any picture would only cost memory.
    const int w = std::clamp(width, 1, 1 << 14);
    FillSpans(x - w / 2, y - w / 2, EllipseSpans(w, w), value);
}

namespace {

struct Tiles {
    const QRect& box;
    int shiftX, shiftY;
    int cols, rows;
    const std::vector<std::uint8_t*>& tileAt;
    const std::vector<std::uint16_t>& rowsOf;
};

// Mixes every tile's pixels into image; one rectangle of touched pixels per run of
// neighbouring tiles in a row of tiles goes to pieces.
template <typename MixFn>
QRect ApplyMask(const Tiles& t, QImage& image, MixFn mix, QRgb pen, QRgb brush, TBrushStyle brushStyle,
                std::vector<QRect>* pieces, PriorTiles* prior) {
    const int W = 1 << t.shiftX;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    const bool brushOn = brushStyle != bsClear;
    const bool opaque = brushStyle == bsSolid;  // VCL's background mode
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int ty = 0; ty < t.rows; ++ty) {
        int runL = INT_MAX, runT = INT_MAX, runR = INT_MIN, runB = INT_MIN;
        const auto endRun = [&] {
            if (runR < runL) return;
            if (pieces) pieces->push_back(QRect(QPoint(runL, runT), QPoint(runR, runB)));
            minX = std::min(minX, runL), maxX = std::max(maxX, runR);
            minY = std::min(minY, runT), maxY = std::max(maxY, runB);
            runL = runT = INT_MAX, runR = runB = INT_MIN;
        };
        for (int tx = 0; tx < t.cols; ++tx) {
            const size_t at = size_t(ty) * size_t(t.cols) + size_t(tx);
            const std::uint8_t* cells = t.tileAt[at];
            if (!cells) {
                endRun();
                continue;
            }
            const int left = t.box.left() + (tx << t.shiftX), top = t.box.top() + (ty << t.shiftY);
            if (prior) prior->Keep(image, QRect(left, top, W, 1 << t.shiftY) & t.box);
            bool touched = false;
            // An outline touches a few pixels of each row, each row far from the last in
            // memory: ask for all of them first, so that the fetches overlap rather than
            // wait one after another. Outlines leave most of a tile empty: its empty start
            // is skipped eight bytes at a time, here once for both passes.
            int start[1 << Coverage::kMaxShiftY];
            for (unsigned rows = t.rowsOf[at]; rows; rows &= rows - 1) {
                const int row = std::countr_zero(rows);
                const uchar* m = cells + (row << t.shiftX);
                int x = 0;
                while (x + 8 <= W) {
                    std::uint64_t chunk;
                    std::memcpy(&chunk, m + x, 8);
                    if (chunk != 0) break;
                    x += 8;
                }
                start[row] = x;
                __builtin_prefetch(bits + stride * (top + row) + qsizetype(left + x) * 4, 1);
            }
            // Only rows written to; bytes past the box's right edge are never written.
            for (unsigned rows = t.rowsOf[at]; rows; rows &= rows - 1) {
                const int row = std::countr_zero(rows);
                const uchar* m = cells + (row << t.shiftX);
                const int y = top + row;
                QRgb* const d = reinterpret_cast<QRgb*>(bits + stride * y);
                int first = INT_MAX, last = INT_MIN;  // touched columns of the row, in the tile
                for (int x = start[row]; x < W;) {
                    if (x + 8 <= W) {
                        std::uint64_t chunk;
                        std::memcpy(&chunk, m + x, 8);
                        if (chunk == 0) {
                            x += 8;
                            continue;
                        }
                        // Pen pixels and empty ones only, as a batch holds, in both halves
                        // (more than a thin line's one or two): mixed without a branch for
                        // each, which a striped XOR batch would mispredict.
                        // The eight pixels are all read and written back: only where all
                        // of them lie in the box (the tile may run past the picture's edge).
                        if (PenBytes(chunk) == chunk && (chunk >> 32) && std::uint32_t(chunk) &&
                            left + x + 8 <= t.box.right() + 1) {
                            QRgb* p = d + left + x;
                            for (int i = 0; i < 8; ++i) {
                                const QRgb on = QRgb(0) - QRgb(m[x + i] & 1);
                                p[i] = ((mix(pen, p[i]) | 0xFF000000u) & on) | (p[i] & ~on);
                            }
                            first = std::min(first, x + std::countr_zero(chunk) / 8);
                            last = std::max(last, x + 7 - std::countl_zero(chunk) / 8);
                            x += 8;
                            continue;
                        }
                    }
                    for (const int end = std::min(x + 8, W); x < end; ++x) {
                        const uchar v = m[x];
                        if (v == Coverage::kNone || v == Coverage::kOff || (v == Coverage::kGap && !opaque)) continue;
                        const int ix = left + x;
                        const bool isPen = v == Coverage::kPen;
                        if (!isPen && !(brushOn && HatchBit(brushStyle, ix, y))) continue;
                        d[ix] = mix(isPen ? pen : brush, d[ix]) | 0xFF000000u;
                        first = std::min(first, x);
                        last = x;
                    }
                }
                if (first <= last) {
                    touched = true;
                    runL = std::min(runL, left + first), runR = std::max(runR, left + last);
                    runT = std::min(runT, y), runB = std::max(runB, y);
                }
            }
            if (!touched) endRun();
        }
        endRun();
    }
    if (maxX < minX) return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

}  // namespace

QRect Coverage::Apply(QImage& image, TPenMode mode, TColor pen, TColor brush, TBrushStyle brushStyle,
                      std::vector<QRect>* pieces, PriorTiles* prior) const {
    if (box_.isEmpty() || mode == pmNop || blocks_.empty()) return {};
    const Tiles t{box_, shiftX_, shiftY_, cols_, rows_, tileAt_, rowsOf_};
    const QRgb p = ToQRgb(pen);
    const QRgb b = ToQRgb(brush);
    // One loop per mode, so the mix is inlined rather than switched per pixel.
    auto run = [&](auto mix) { return ApplyMask(t, image, mix, p, b, brushStyle, pieces, prior); };
    switch (mode) {
        case pmBlack:
            return run([](QRgb, QRgb) -> QRgb { return 0; });
        case pmWhite:
            return run([](QRgb, QRgb) -> QRgb { return ~0u; });
        case pmNot:
            return run([](QRgb, QRgb d) -> QRgb { return ~d; });
        case pmCopy:
            return run([](QRgb s, QRgb) -> QRgb { return s; });
        case pmNotCopy:
            return run([](QRgb s, QRgb) -> QRgb { return ~s; });
        case pmMergePenNot:
            return run([](QRgb s, QRgb d) -> QRgb { return s | ~d; });
        case pmMaskPenNot:
            return run([](QRgb s, QRgb d) -> QRgb { return s & ~d; });
        case pmMergeNotPen:
            return run([](QRgb s, QRgb d) -> QRgb { return ~s | d; });
        case pmMaskNotPen:
            return run([](QRgb s, QRgb d) -> QRgb { return ~s & d; });
        case pmMerge:
            return run([](QRgb s, QRgb d) -> QRgb { return s | d; });
        case pmNotMerge:
            return run([](QRgb s, QRgb d) -> QRgb { return ~(s | d); });
        case pmMask:
            return run([](QRgb s, QRgb d) -> QRgb { return s & d; });
        case pmNotMask:
            return run([](QRgb s, QRgb d) -> QRgb { return ~(s & d); });
        case pmXor:
            return run([](QRgb s, QRgb d) -> QRgb { return s ^ d; });
        case pmNotXor:
            return run([](QRgb s, QRgb d) -> QRgb { return ~(s ^ d); });
        default:
            return {};
    }
}

namespace {

// GDI's cosmetic patterns at 100 %, and the same runs at the interface scale.
const std::array<std::vector<int>, 5> kPatterns = {
    std::vector<int>{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
std::array<std::vector<int>, 5> scaledPatterns = kPatterns;

}  // namespace

void SetDashScale(double scale) {
    for (size_t i = 0; i < kPatterns.size(); ++i) {
        scaledPatterns[i].clear();
        for (int run : kPatterns[i]) scaledPatterns[i].push_back(std::max(1, int(std::lround(run * scale))));
    }
}

const std::vector<int>& DashPattern(TPenStyle style) {
    switch (style) {
        case psDash:
            return scaledPatterns[1];
        case psDot:
            return scaledPatterns[2];
        case psDashDot:
            return scaledPatterns[3];
        case psDashDotDot:
            return scaledPatterns[4];
        default:
            return scaledPatterns[0];
    }
}

DashWalk::DashWalk(TPenStyle style, long long position) {
    const std::vector<int>& pattern = DashPattern(style);
    if (pattern.empty()) return;
    pattern_ = &pattern;
    int period = 0;
    for (int run : pattern) period += run;
    long long p = position % period;
    for (run_ = 0; run_ < pattern.size(); ++run_) {
        if (p < pattern[run_]) break;
        p -= pattern[run_];
    }
    if (run_ == pattern.size()) run_ = 0;  // not reached for positions from 0 on
    used_ = int(p);
    on_ = run_ % 2 == 0;
}

namespace {

struct OutlinePixel {
    int x;
    int y;
    long long step;  // position along the whole outline before corner pruning
    bool soft;
    const Vertex* curve;  // the vertex the pixel's segment starts at (for its centre)
};

bool Inside(const QRect& area, long long x, long long y) {
    return x >= area.left() && x <= area.right() && y >= area.top() && y <= area.bottom();
}

// Pixels k = 0 .. n-1 of the segment a->b (n = the longer axis delta) that may fall
// inside `area`: visit(k, x, y) for each k of a range narrowed first, so a segment
// reaching far outside costs nothing (the caller still checks each pixel). The minor
// coordinate is a + round(delta * k / n), halves rounded down (GDI takes the smaller
// coordinate, up or left, whichever way the line runs).
template <typename Visit>
void WalkSegment(int ax, int ay, int bx, int by, const QRect& area, Visit visit) {
    const long long dx = (long long)bx - ax;
    const long long dy = (long long)by - ay;
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) return;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long dMajor = xMajor ? dx : dy;
    const long long dMinor = xMajor ? dy : dx;
    const long long aMajor = xMajor ? ax : ay;
    const long long aMinor = xMajor ? ay : ax;
    const long long loMajor = xMajor ? area.left() : area.top();
    const long long hiMajor = xMajor ? area.right() : area.bottom();
    const long long loMinor = xMajor ? area.top() : area.left();
    const long long hiMinor = xMajor ? area.bottom() : area.right();
    const int sMajor = dMajor > 0 ? 1 : -1;

    long long k0 = sMajor > 0 ? loMajor - aMajor : aMajor - hiMajor;
    long long k1 = sMajor > 0 ? hiMajor - aMajor : aMajor - loMajor;
    k0 = std::max(k0, 0LL);
    k1 = std::min(k1, n - 1);
    const bool endsInside = Inside(area, ax, ay) && Inside(area, bx, by);  // then every pixel is
    if (dMinor == 0) {
        if (aMinor < loMinor || aMinor > hiMinor) return;
    } else if (!endsInside) {
        long double ka = (long double)(loMinor - 1 - aMinor) * n / dMinor;
        long double kb = (long double)(hiMinor + 1 - aMinor) * n / dMinor;
        if (ka > kb) std::swap(ka, kb);
        if (kb < (long double)k0 || ka > (long double)k1) return;
        k0 = std::max(k0, (long long)std::floor(ka) - 1);
        k1 = std::min(k1, (long long)std::ceil(kb) + 1);
    }
    if (k0 > k1) return;

    const long long twoN = 2 * n;
    const __int128 num = (__int128)2 * dMinor * k0 + n - 1;
    __int128 q128 = num / twoN;
    if (num % twoN != 0 && num < 0) --q128;
    long long q = (long long)q128;
    long long r = (long long)(num - q128 * twoN);
    for (long long k = k0; k <= k1; ++k) {
        const long long major = aMajor + sMajor * k;
        const long long minor = aMinor + q;
        visit(k, int(xMajor ? major : minor), int(xMajor ? minor : major));
        r += 2 * dMinor;
        if (r >= twoN) {
            r -= twoN;
            ++q;
        } else if (r < 0) {
            r += twoN;
            --q;
        }
    }
}

void EmitSegment(const Vertex& a, const Vertex& b, const QRect& area, long long base,
                 std::vector<OutlinePixel>& out) {
    const bool bothSoft = !a.hard && !b.hard;
    WalkSegment(a.x, a.y, b.x, b.y, area, [&](long long k, int x, int y) {
        if (Inside(area, x, y)) out.push_back({x, y, base + k, k == 0 ? !a.hard : bothSoft, &a});
    });
}

bool FourAdjacent(const OutlinePixel& a, const OutlinePixel& b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
}

// cur is the middle of an L: a step along one axis, then along the other.
bool IsCorner(const OutlinePixel& prev, const OutlinePixel& cur, const OutlinePixel& next) {
    return next.step == cur.step + 1 && FourAdjacent(prev, cur) && FourAdjacent(cur, next) &&
           std::abs(prev.x - next.x) == 1 && std::abs(prev.y - next.y) == 1;
}

double CentreDistance2(const Vertex& centre, double x, double y) {
    return (x - centre.cx) * (x - centre.cx) + (y - centre.cy) * (y - centre.cy);
}

}  // namespace

void StrokeThin(Coverage& coverage, const std::vector<Vertex>& vertices, TPenStyle style, long long phase) {
    if (coverage.Empty() || vertices.size() < 2) return;
    // One pixel of margin keeps the neighbours that corner pruning looks at.
    const QRect area = coverage.Box().adjusted(-1, -1, 1, 1);
    std::vector<OutlinePixel> pixels;
    long long base = 0;
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        EmitSegment(vertices[i], vertices[i + 1], area, base, pixels);
        base += std::max(std::llabs((long long)vertices[i + 1].x - vertices[i].x),
                         std::llabs((long long)vertices[i + 1].y - vertices[i].y));
    }

    const auto isOn = [&](long long position) { return DashWalk(style, position).On(); };

    // Flattened curves can step in an L (right then down); the middle pixel of such a
    // corner is dropped so curves stay one pixel thin. Two corners in a row (a Z step)
    // lose the one outside the curve, whichever way the outline runs, so mirrored parts
    // of a figure come out mirrored. The pattern counts kept pixels.
    long long pruned = 0;
    const OutlinePixel* last = nullptr;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const OutlinePixel& cur = pixels[i];
        if (cur.soft && last && i + 1 < pixels.size() && IsCorner(*last, cur, pixels[i + 1])) {
            const OutlinePixel& next = pixels[i + 1];
            bool drop = true;
            bool outer = false;
            if (cur.curve->hasCentre) {
                const double here = CentreDistance2(*cur.curve, cur.x, cur.y);
                const double other =
                    CentreDistance2(*cur.curve, last->x + next.x - cur.x, last->y + next.y - cur.y);
                outer = here >= other;
                // Keep an inner corner when the next pixel is an outer one that goes instead.
                if (!outer && i + 2 < pixels.size() && next.soft && IsCorner(cur, next, pixels[i + 2]))
                    drop = false;
            }
            if (drop) {
                // A dropped corner outside the curve is outside the figure: no brush there.
                if (outer && coverage.Get(cur.x, cur.y) != Coverage::kPen)
                    coverage.Set(cur.x, cur.y, Coverage::kOff);
                ++pruned;
                continue;
            }
        }
        last = &cur;
        // Where an outline crosses itself, a dash wins over a gap.
        if (isOn(cur.step - pruned + phase)) {
            coverage.Set(cur.x, cur.y, Coverage::kPen);
        } else if (coverage.Get(cur.x, cur.y) != Coverage::kPen) {
            coverage.Set(cur.x, cur.y, Coverage::kGap);
        }
    }
}

void StrokeSegmentPen(Coverage& coverage, int ax, int ay, int bx, int by, const QRect& clip, TPenStyle style,
                      long long phase, bool toggle) {
    const QRect area = clip & coverage.Box();
    if (area.isEmpty()) return;
    if ((ax == bx) != (ay == by)) {
        // Along a row or a column: whole dashes at a time.
        const bool row = ay == by;
        const long long a = row ? ax : ay, b = row ? bx : by, n = std::llabs(b - a), s = b > a ? 1 : -1;
        const long long lo = row ? area.left() : area.top(), hi = row ? area.right() : area.bottom();
        const int across = row ? ay : ax;
        if (across < (row ? area.top() : area.left()) || across > (row ? area.bottom() : area.right()))
            return;
        // Pixel k lies at a + s k; the ks inside [lo, hi]:
        const long long k0 = std::max(0LL, s > 0 ? lo - a : a - hi),
                        k1 = std::min(n - 1, s > 0 ? hi - a : a - lo);
        DashWalk dash(style, phase + k0);
        for (long long k = k0; k <= k1;) {
            const long long len = std::min(dash.Left(), k1 - k + 1);
            if (dash.On()) {
                const long long p = s > 0 ? a + k : a - (k + len - 1);  // the run's lowest pixel
                if (row)
                    coverage.PenRun(across, int(p), int(p + len), toggle);
                else
                    coverage.PenColumn(across, int(p), int(p + len), toggle);
            }
            dash.Skip(len);
            k += len;
        }
        return;
    }
    std::optional<DashWalk> dash;
    long long at = 0;
    WalkSegment(ax, ay, bx, by, area, [&](long long k, int x, int y) {
        if (!dash) {
            dash.emplace(style, phase + k);
            at = k;
        }
        for (; at < k; ++at) dash->Step();
        if (dash->On() && Inside(area, x, y)) coverage.PenPixel(x, y, toggle);
    });
}

QRect StretchCopy(QImage& dest, const TRect& destRect, const QImage& src, const TRect& srcRect,
                  bool transparent, TColor transparentColour) {
    const long long dw = (long long)destRect.Right - destRect.Left;
    const long long dh = (long long)destRect.Bottom - destRect.Top;
    const long long sw = (long long)srcRect.Right - srcRect.Left;
    const long long sh = (long long)srcRect.Bottom - srcRect.Top;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || dest.isNull() || src.isNull()) return {};
    const int x0 = std::max(0LL, std::min<long long>(destRect.Left, destRect.Right));
    const int x1 = (int)std::min<long long>(dest.width(), std::max<long long>(destRect.Left, destRect.Right));
    const int y0 = std::max(0LL, std::min<long long>(destRect.Top, destRect.Bottom));
    const int y1 =
        (int)std::min<long long>(dest.height(), std::max<long long>(destRect.Top, destRect.Bottom));
    if (x0 >= x1 || y0 >= y1) return {};

    // Same size and orientation (undo, board pages): whole rows at a time.
    if (!transparent && dw == sw && dh == sh && dw > 0 && dh > 0 && src.format() == QImage::Format_RGB32 &&
        dest.format() == QImage::Format_RGB32) {
        const long long offX = (long long)srcRect.Left - destRect.Left;
        const long long offY = (long long)srcRect.Top - destRect.Top;
        const int cx0 = (int)std::max<long long>(x0, -offX);
        const int cx1 = (int)std::min<long long>(x1, src.width() - offX);
        const int cy0 = (int)std::max<long long>(y0, -offY);
        const int cy1 = (int)std::min<long long>(y1, src.height() - offY);
        if (cx0 >= cx1 || cy0 >= cy1) return {};
        const size_t bytes = size_t(cx1 - cx0) * 4;
        // Within one image, copy rows from the far end first when moving down.
        const bool bottomUp = &dest == &src && offY < 0;
        for (int i = 0; i < cy1 - cy0; ++i) {
            const int y = bottomUp ? cy1 - 1 - i : cy0 + i;
            const uchar* from = src.constScanLine(int(y + offY)) + (cx0 + offX) * 4;
            std::memmove(dest.scanLine(y) + cx0 * 4, from, bytes);
        }
        return QRect(cx0, cy0, cx1 - cx0, cy1 - cy0);
    }

    // Destination pixel centre (x + 1/2) maps to source start + (x + 1/2 - destStart) * s/d;
    // with negative sizes the same rule mirrors.
    const auto mapAxis = [](int from, int to, long long dStart, long long d, long long sStart, long long s,
                            int limit) {
        std::vector<int> map(size_t(to - from));
        for (int i = from; i < to; ++i) {
            __int128 num = (__int128)(2 * ((long long)i - dStart) + 1) * s;
            __int128 den = 2 * (__int128)d;
            if (den < 0) {
                num = -num;
                den = -den;
            }
            __int128 q = num / den;
            if (num % den != 0 && num < 0) --q;
            const __int128 v = sStart + q;
            map[size_t(i - from)] = (v >= 0 && v < limit) ? int(v) : -1;
        }
        return map;
    };
    const std::vector<int> cols = mapAxis(x0, x1, destRect.Left, dw, srcRect.Left, sw, src.width());
    const std::vector<int> rows = mapAxis(y0, y1, destRect.Top, dh, srcRect.Top, sh, src.height());

    // Reading and writing one image: take the referenced source area aside first.
    const QImage* from = &src;
    QImage aside;
    int ox = 0, oy = 0;
    if (&dest == &src || src.depth() != 32) {
        int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
        for (int c : cols)
            if (c >= 0) minX = std::min(minX, c), maxX = std::max(maxX, c);
        for (int r : rows)
            if (r >= 0) minY = std::min(minY, r), maxY = std::max(maxY, r);
        if (maxX < 0 || maxY < 0) return {};
        aside = src.copy(QRect(QPoint(minX, minY), QPoint(maxX, maxY)));
        if (aside.format() != QImage::Format_RGB32) aside = aside.convertToFormat(QImage::Format_RGB32);
        from = &aside;
        ox = minX;
        oy = minY;
    }
    const QRgb key = ToQRgb(transparentColour) & 0xFFFFFF;
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (int y = y0; y < y1; ++y) {
        const int sy = rows[size_t(y - y0)];
        if (sy < 0) continue;
        const QRgb* s = reinterpret_cast<const QRgb*>(from->constScanLine(sy - oy));
        QRgb* d = reinterpret_cast<QRgb*>(dest.scanLine(y));
        bool any = false;
        for (int x = x0; x < x1; ++x) {
            const int sx = cols[size_t(x - x0)];
            if (sx < 0) continue;
            const QRgb v = s[sx - ox];
            if (transparent && (v & 0xFFFFFF) == key) continue;
            d[x] = v | 0xFF000000u;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            any = true;
        }
        if (any) {
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    if (maxX < minX) return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

}  // namespace graphics_detail
