#pragma once
// Small fixtures for the canvas tests: patterned backgrounds and pixel queries.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>

#include "graphics/TBitmap.h"

namespace graphics_test {

// A deterministic, everywhere-different background, so that a pixel changed by mistake
// cannot hide behind a uniform colour.
inline TColor NoiseColour(int x, int y, std::uint32_t seed = 1) {
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h & 0xFFFFFF;
}

inline void FillNoise(TBitmap& bitmap, std::uint32_t seed = 1) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            reinterpret_cast<QRgb*>(bitmap.Image().scanLine(y))[x] = ToQRgb(NoiseColour(x, y, seed));
}

inline void FillColour(TBitmap& bitmap, TColor c) { bitmap.Image().fill(ToQRgb(c)); }

// Raw pixel including the alpha byte.
inline QRgb Raw(const TBitmap& bitmap, int x, int y) {
    return reinterpret_cast<const QRgb*>(bitmap.Image().constScanLine(y))[x];
}

inline bool AllOpaque(const TBitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (qAlpha(Raw(bitmap, x, y)) != 0xFF) return false;
    return true;
}

// Bounding box of the pixels that differ between a and b (same size).
inline QRect DiffBox(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

inline int Count(const TBitmap& bitmap, const std::function<bool(int, int, TColor)>& pred) {
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (pred(x, y, bitmap.Canvas().Pixels(x, y))) ++n;
    return n;
}

}  // namespace graphics_test
