// Block transfers: CopyRect, Draw, StretchDraw and PlgBlt. None of them uses the pen
// mode; all sample by nearest neighbour at pixel centres.
#include <QImage>
#include <algorithm>
#include <climits>

#include "graphics/Raster.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

namespace {

// Every pixel a block transfer to dest may write (either corner order).
QRect Reach(const TRect& dest) {
    const int x0 = std::min(dest.Left, dest.Right), x1 = std::max(dest.Left, dest.Right);
    const int y0 = std::min(dest.Top, dest.Bottom), y1 = std::max(dest.Top, dest.Bottom);
    if (x1 <= x0 || y1 <= y0) return {};
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

}  // namespace

void TCanvas::CopyRect(const TRect& dest, const TCanvas& src, const TRect& source) {
    Keep(Reach(dest));
    const QRect touched =
        graphics_detail::StretchCopy(owner_.Image(), dest, src.Owner().Image(), source, false, clWhite);
    AddDamage(touched);
}

void TCanvas::Draw(int x, int y, const TBitmap& graphic) {
    StretchDraw(Rect(x, y, x + graphic.Width(), y + graphic.Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& graphic) {
    if (graphic.Empty()) return;
    Keep(Reach(dest));
    const QRect touched = graphics_detail::StretchCopy(owner_.Image(), dest, graphic.Image(),
                                                       Rect(0, 0, graphic.Width(), graphic.Height()),
                                                       graphic.Transparent, graphic.TransparentColor());
    AddDamage(touched);
}

namespace {

__int128 Cross(long long ax, long long ay, long long bx, long long by) {
    return (__int128)ax * by - (__int128)ay * bx;
}

// floor(num / den) for any signs, den != 0.
long long FloorDiv128(__int128 num, __int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    if (num % den != 0 && num < 0) --q;
    return (long long)std::clamp<__int128>(q, LLONG_MIN, LLONG_MAX);
}

}  // namespace

void PlgBlt(TCanvas& dest, const TPoint destPoints[3], const TCanvas& src, int xSrc, int ySrc, int width,
            int height) {
    QImage& target = dest.Owner().Image();
    const QImage& from = src.Owner().Image();
    if (target.isNull() || from.isNull() || width <= 0 || height <= 0) return;
    const TPoint p0 = destPoints[0], p1 = destPoints[1], p2 = destPoints[2];
    // Edge vectors of the parallelogram: e1 is the image of the source's top edge,
    // e2 of its left edge.
    const long long e1x = (long long)p1.X - p0.X, e1y = (long long)p1.Y - p0.Y;
    const long long e2x = (long long)p2.X - p0.X, e2y = (long long)p2.Y - p0.Y;
    const __int128 det = Cross(e1x, e1y, e2x, e2y);
    if (det == 0) return;

    const long long xs[4] = {p0.X, p1.X, p2.X, p1.X + e2x};
    const long long ys[4] = {p0.Y, p1.Y, p2.Y, p1.Y + e2y};
    const long long minX = std::max(0LL, *std::min_element(xs, xs + 4) - 1);
    const long long maxX = std::min<long long>(target.width() - 1, *std::max_element(xs, xs + 4) + 1);
    const long long minY = std::max(0LL, *std::min_element(ys, ys + 4) - 1);
    const long long maxY = std::min<long long>(target.height() - 1, *std::max_element(ys, ys + 4) + 1);
    if (minX > maxX || minY > maxY) return;

    // Copy the source rectangle aside when it lives in the destination image.
    const QRect srcArea = QRect(xSrc, ySrc, width, height) & from.rect();
    if (srcArea.isEmpty()) return;
    QImage aside;
    const QImage* source = &from;
    int ox = 0, oy = 0;
    if (&target == &from) {
        aside = from.copy(srcArea);
        source = &aside;
        ox = srcArea.left();
        oy = srcArea.top();
    }
    dest.Keep(QRect(QPoint(int(minX), int(minY)), QPoint(int(maxX), int(maxY))));

    // For the destination pixel centre D (doubled to stay in integers),
    // u = width * cross(D - P0, e2) / det and v = height * cross(e1, D - P0) / det.
    int tMinX = INT_MAX, tMaxX = INT_MIN, tMinY = INT_MAX, tMaxY = INT_MIN;
    for (long long y = minY; y <= maxY; ++y) {
        const long long dy2 = 2 * y + 1 - 2LL * p0.Y;
        QRgb* d = nullptr;
        for (long long x = minX; x <= maxX; ++x) {
            const long long dx2 = 2 * x + 1 - 2LL * p0.X;
            const long long u = FloorDiv128(width * Cross(dx2, dy2, e2x, e2y), 2 * det);
            if (u < 0 || u >= width) continue;
            const long long v = FloorDiv128(height * Cross(e1x, e1y, dx2, dy2), 2 * det);
            if (v < 0 || v >= height) continue;
            const long long sx = xSrc + u, sy = ySrc + v;
            if (!srcArea.contains(int(sx), int(sy))) continue;
            if (!d) d = reinterpret_cast<QRgb*>(target.scanLine(int(y)));
            d[x] = reinterpret_cast<const QRgb*>(source->constScanLine(int(sy) - oy))[sx - ox] | 0xFF000000u;
            tMinX = std::min(tMinX, int(x));
            tMaxX = std::max(tMaxX, int(x));
            tMinY = std::min(tMinY, int(y));
            tMaxY = int(y);
        }
    }
    if (tMaxX >= tMinX) dest.AddDamage(QRect(QPoint(tMinX, tMinY), QPoint(tMaxX, tMaxY)));
}
