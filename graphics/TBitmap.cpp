#include "graphics/TBitmap.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <utility>

TBitmap::TBitmap() : canvas_(*this) {}

TBitmap::TBitmap(int width, int height) : canvas_(*this) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    if (width_ > 0 && height_ > 0) {
        image_ = QImage(width_, height_, QImage::Format_RGB32);
        image_.fill(0xFFFFFFFFu);
    }
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    const int oldWidth = Width();
    const int oldHeight = Height();
    if (width == oldWidth && height == oldHeight) return;
    canvas_.Prior().Lose();
    width_ = width;
    height_ = height;
    if (width == 0 || height == 0) {
        image_ = QImage();
    } else {
        QImage resized(width, height, QImage::Format_RGB32);
        resized.fill(0xFFFFFFFFu);
        const int keepWidth = std::min(width, image_.width());
        const int keepHeight = std::min(height, image_.height());
        for (int y = 0; y < keepHeight; ++y)
            std::memcpy(resized.scanLine(y), image_.constScanLine(y), size_t(keepWidth) * 4);
        image_ = std::move(resized);
    }
    ReportFullDamage(oldWidth, oldHeight);
}

void TBitmap::CopyPixels(const QImage& source) {
    // Reuse our buffer only when nobody else holds it; a shared buffer would make
    // the next QPainter on either image pay for a detach copy.
    if (image_.isNull() || image_.size() != source.size() || image_.format() != QImage::Format_RGB32 ||
        !image_.isDetached()) {
        image_ = QImage(source.size(), QImage::Format_RGB32);
    }
    const size_t rowBytes = size_t(source.width()) * 4;
    if (image_.bytesPerLine() == source.bytesPerLine() && qsizetype(rowBytes) == source.bytesPerLine()) {
        std::memcpy(image_.bits(), source.constBits(), size_t(source.sizeInBytes()));
    } else {
        for (int y = 0; y < source.height(); ++y)
            std::memcpy(image_.scanLine(y), source.constScanLine(y), rowBytes);
    }
    width_ = source.width();
    height_ = source.height();
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    const int oldWidth = Width();
    const int oldHeight = Height();
    BeforeReplace(source.image_.size());
    if (source.image_.isNull()) {
        image_ = QImage();
        width_ = source.width_;
        height_ = source.height_;
    } else {
        CopyPixels(source.image_);
    }
    PixelFormat = source.PixelFormat;
    Transparent = source.Transparent;
    transparentColorSet_ = source.transparentColorSet_;
    transparentColor_ = source.transparentColor_;
    ReportFullDamage(oldWidth, oldHeight);
}

void TBitmap::Assign(const QImage& source) {
    // Our own pixels (or an image sharing them): nothing to copy.
    if (!source.isNull() && source.constBits() == std::as_const(image_).constBits()) return;
    const int oldWidth = Width();
    const int oldHeight = Height();
    BeforeReplace(source.size());
    if (source.isNull()) {
        image_ = QImage();
        width_ = height_ = 0;
    } else if (source.format() == QImage::Format_RGB32) {
        CopyPixels(source);
    } else if (source.hasAlphaChannel()) {
        // Lay the picture over white, so see-through parts come out as the white
        // background the transparent-colour rule expects.
        QImage flat(source.size(), QImage::Format_RGB32);
        flat.fill(0xFFFFFFFFu);
        {
            QPainter painter(&flat);
            painter.drawImage(0, 0, source);
        }
        image_ = std::move(flat);
        width_ = image_.width();
        height_ = image_.height();
    } else {
        // convertToFormat to another format always makes a fresh image of our own.
        image_ = source.convertToFormat(QImage::Format_RGB32);
        width_ = image_.width();
        height_ = image_.height();
    }
    ReportFullDamage(oldWidth, oldHeight);
}

void TBitmap::Share(const QImage& source) {
    if (source.isNull() || source.format() != QImage::Format_RGB32) {
        Assign(source);
        return;
    }
    const int oldWidth = Width();
    const int oldHeight = Height();
    BeforeReplace(source.size());
    image_ = source;
    width_ = source.width();
    height_ = source.height();
    ReportFullDamage(oldWidth, oldHeight);
}

void TBitmap::FreeImage() {
    const int oldWidth = Width();
    const int oldHeight = Height();
    canvas_.Prior().Lose();
    image_ = QImage();
    width_ = height_ = 0;
    ReportFullDamage(oldWidth, oldHeight);
}

TColor TBitmap::TransparentColor() const {
    if (transparentColorSet_) return transparentColor_;
    if (image_.isNull()) return clWhite;
    return FromQRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(image_.height() - 1))[0]);
}

void TBitmap::SetTransparentColor(TColor c) {
    transparentColor_ = c & 0xFFFFFF;
    transparentColorSet_ = true;
}

void TBitmap::BeforeReplace(QSize next) {
    // Same size: what the history needs of the old pixels is kept; else it cannot be.
    if (!image_.isNull() && next == image_.size())
        canvas_.Prior().KeepReplacing(image_);
    else
        canvas_.Prior().Lose();
}

void TBitmap::ReportFullDamage(int oldWidth, int oldHeight) {
    // The old extent is included so a view of a shrunk bitmap repaints what it left.
    canvas_.AddDamage(QRect(0, 0, std::max(oldWidth, Width()), std::max(oldHeight, Height())));
}
