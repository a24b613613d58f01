#pragma once
// Picture files as bytes: JPEG through libjpeg-turbo, PNG through libpng, BMP through
// our own reader for 16 and 32 bits per pixel and Qt's for the rest; writing BMP and PNG
// through Qt's writer. Pure functions over memory, depending on nothing but libjpeg,
// libpng and QtGui, so that the fuzzer can build them on their own.
//
// Decoders never trust a file: the declared size is checked before any pixel memory
// is allocated, a truncated or corrupt file is an error (never a half-filled picture),
// and no library error can end the program.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <functional>

namespace ImageCodecs {

// The largest picture a decoder accepts: each side at most kMaxSide pixels and the
// decoded RGB32 pixels at most kMaxPixelBytes.
inline constexpr int kMaxSide = 16384;
inline constexpr qint64 kMaxPixelBytes = qint64(256) * 1024 * 1024;
inline constexpr int kJpegQuality = 90;

enum class DecodeError {
    None,
    Truncated,    // the data ends before the picture does
    Corrupt,      // not a picture of this kind, or damaged inside
    TooLarge,     // the declared size is over the limits
    Unsupported,  // a valid file of a variant we do not read
};

struct Decoded {
    QImage image;  // Format_RGB32, or ARGB32 for a picture with transparency; null on error
    DecodeError error = DecodeError::None;
    QSize declaredSize;  // as the header says, when the header could be read
    // For Unsupported: what kind of picture it is, for a message that starts "不支持",
    // as "每像素 2 位的 BMP 图像".
    QString unsupported;
    bool ok() const { return error == DecodeError::None; }
};

// True when a picture of this size may be decoded.
bool SizeAllowed(qint64 width, qint64 height);

// shown, when given, says from the picture's own size how large it will be shown: the
// picture is then decoded at the smallest of libjpeg's DCT scales 1/8, 1/4 and 1/2 that
// still gives at least that size both ways (or whole), which costs a fraction of a whole
// decode of a camera's picture. declaredSize stays the file's own size.
Decoded DecodeJpeg(QByteArrayView bytes, const std::function<QSize(QSize)>& shown = {});
// The denominator of that scale: 8, 4, 2 or 1.
int JpegScaleDenominator(QSize own, QSize shown);
Decoded DecodeBmp(QByteArrayView bytes);
Decoded DecodePng(QByteArrayView bytes);

// Encoders take any QImage (converted to RGB32 first when needed); an empty result
// means the image could not be encoded.
QByteArray EncodeJpeg(const QImage& image, int quality = kJpegQuality);
QByteArray EncodeBmp(const QImage& image);  // 24 bits per pixel
QByteArray EncodePng(const QImage& image);

}  // namespace ImageCodecs
