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

    // A bitmap may be given one dimension before the other (Width := w; Height := h),
    // so a size with a zero side is remembered while there are no pixels.
    int Width() const { return image_.isNull() ? width_ : image_.width(); }
    int Height() const { return image_.isNull() ? height_ : image_.height(); }
    bool Empty() const { return image_.isNull(); }
    // Resizing keeps the overlapping pixels and fills new area white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }

    // Copies pixels, PixelFormat, Transparent and the transparent colour setting.
    void Assign(const TBitmap& source);
    // Converted to RGB32; an image with an alpha channel is laid over white first.
    void Assign(const QImage& source);
    // Takes an RGB32 image's pixels without copying them: both share one buffer until
    // either is drawn on, which then pays for its own copy. For pictures that are kept
    // and seldom or never drawn on (a capture, a history base).
    void Share(const QImage& source);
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
    // Replaces the pixels with a copy of source (RGB32), reusing our buffer when it fits.
    void CopyPixels(const QImage& source);
    void ReportFullDamage(int oldWidth, int oldHeight);
    // Before every pixel is replaced by a picture of size next.
    void BeforeReplace(QSize next);

    QImage image_;
    int width_ = 0;
    int height_ = 0;
    TCanvas canvas_;
    bool transparentColorSet_ = false;
    TColor transparentColor_ = clWhite;
};
