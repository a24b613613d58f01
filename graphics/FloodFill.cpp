// Scanline flood fill with an explicit stack. The region is found on the untouched
// picture first and painted afterwards, so brush pixels that still match the fill
// rule (a hatch's gaps, a brush of the surface colour) can never be visited twice.
#include <QImage>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "graphics/Raster.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

namespace {

struct Span {
    int left;
    int right;  // inclusive
};

// Spans already taken in one row, kept sorted by left edge and disjoint.
class RowSpans {
public:
    // The span holding x, or nullptr.
    const Span* Find(int x) const {
        auto it = std::upper_bound(spans_.begin(), spans_.end(), x,
                                   [](int value, const Span& s) { return value < s.left; });
        if (it == spans_.begin()) return nullptr;
        --it;
        return x <= it->right ? &*it : nullptr;
    }
    void Insert(Span s) {
        auto it = std::upper_bound(spans_.begin(), spans_.end(), s.left,
                                   [](int value, const Span& t) { return value < t.left; });
        spans_.insert(it, s);
    }
    // Left edge of the first span starting after x (INT_MAX when none).
    int NextLeft(int x) const {
        auto it = std::upper_bound(spans_.begin(), spans_.end(), x,
                                   [](int value, const Span& s) { return value < s.left; });
        return it == spans_.end() ? INT_MAX : it->left;
    }
    const std::vector<Span>& All() const { return spans_; }

private:
    std::vector<Span> spans_;
};

}  // namespace

void TCanvas::FloodFill(int x, int y, TColor c, TFillStyle style) {
    QImage& image = owner_.Image();
    if (image.isNull() || !image.rect().contains(x, y) || Brush.Style == bsClear) return;
    const QRgb key = ToQRgb(c) & 0xFFFFFF;
    const int width = image.width();
    const int height = image.height();
    const auto row = [&](int yy) { return reinterpret_cast<const QRgb*>(image.constScanLine(yy)); };
    const auto matches = [&](const QRgb* r, int xx) {
        const bool same = (r[xx] & 0xFFFFFF) == key;
        return style == fsSurface ? same : !same;
    };
    if (!matches(row(y), x)) return;

    std::vector<RowSpans> rows(static_cast<size_t>(height));
    std::vector<std::pair<int, int>> stack{{x, y}};
    int minX = x, maxX = x, minY = y, maxY = y;
    while (!stack.empty()) {
        const auto [sx, sy] = stack.back();
        stack.pop_back();
        if (rows[size_t(sy)].Find(sx)) continue;
        const QRgb* r = row(sy);
        int left = sx, right = sx;
        while (left > 0 && matches(r, left - 1)) --left;
        while (right + 1 < width && matches(r, right + 1)) ++right;
        rows[size_t(sy)].Insert({left, right});
        minX = std::min(minX, left);
        maxX = std::max(maxX, right);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
        // One seed per run of matching, not yet taken pixels in the rows above and below.
        for (const int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height) continue;
            const QRgb* nr = row(ny);
            const RowSpans& taken = rows[size_t(ny)];
            int nx = left;
            while (nx <= right) {
                if (const Span* s = taken.Find(nx)) {
                    nx = s->right + 1;
                    continue;
                }
                if (!matches(nr, nx)) {
                    ++nx;
                    continue;
                }
                stack.push_back({nx, ny});
                const int end = std::min(right, taken.NextLeft(nx) - 1);
                while (nx <= end && matches(nr, nx)) ++nx;
            }
        }
    }

    // Paint with the brush as it is (GDI fills with a pattern copy: no pen mode).
    const QRgb brush = ToQRgb(Brush.Color);
    for (int yy = minY; yy <= maxY; ++yy) {
        const std::vector<Span>& spans = rows[size_t(yy)].All();
        if (spans.empty()) continue;
        for (const Span& s : spans) Keep(QRect(s.left, yy, s.right - s.left + 1, 1));
        QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(yy));
        for (const Span& s : spans) {
            if (Brush.Style == bsSolid) {
                std::fill(d + s.left, d + s.right + 1, brush);
            } else {
                for (int xx = s.left; xx <= s.right; ++xx)
                    if (graphics_detail::HatchBit(Brush.Style, xx, yy)) d[xx] = brush;
            }
        }
    }
    AddDamage(QRect(QPoint(minX, minY), QPoint(maxX, maxY)));
}
