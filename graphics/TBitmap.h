#pragma once
// A bitmap in Format_RGB32 with its canvas. Bitmaps never share pixel memory:
// Assign copies at once (reusing the buffer when the size matches), so drawing on
// one later never pays for a hidden copy.

#include <QImage>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);  // filled white
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Empty() const { return image_.isNull(); }
    // Resizing keeps the overlapping pixels and fills new area white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }

    void Assign(const TBitmap& source);
    void Assign(const QImage& source);  // converted to RGB32
    // Releases the pixels; the bitmap becomes empty.
    void FreeImage();

    TPixelFormat PixelFormat = pf32bit;
    bool Transparent = false;
    // The bottom-left pixel unless a colour has been set.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor c);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
    TCanvas canvas_;
    bool transparentColorSet_ = false;
    TColor transparentColor_ = clWhite;
};
