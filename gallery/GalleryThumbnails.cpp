#include "gallery/GalleryThumbnails.h"

#include <algorithm>
#include <cmath>

namespace {
// The area of a 44 × 52 thumbnail, and the longest side a thin picture may take.
constexpr double kArea = 44.0 * 52.0;
constexpr double kLongest = 140.0;
}  // namespace

QSize GalleryThumbnailSize(QSize own) {
    if (own.isEmpty()) return QSize(1, 1);
    const double w = own.width(), h = own.height();
    const double scale = std::min({1.0, std::sqrt(kArea / (w * h)), kLongest / w, kLongest / h});
    return QSize(std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))));
}
