// libFuzzer entry for the picture loaders: every input goes through the JPEG and the BMP
// decoder. Beyond not crashing, a decoder must keep its promises: a picture only when it
// reports success, within the size limits, and one that survives being written again.

#include <QImage>
#include <cstdint>
#include <cstdlib>

#include "graphics/ImageCodecs.h"

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void Require(bool condition) {
    if (!condition) std::abort();
}

// Small enough to encode again on every hit without slowing the search.
bool Small(const QImage& image) { return qint64(image.width()) * image.height() <= 256 * 256; }

void CheckResult(const ImageCodecs::Decoded& d) {
    if (!d.ok()) {
        Require(d.image.isNull());
        return;
    }
    Require(!d.image.isNull());
    Require(d.image.size() == d.declaredSize);
    Require(ImageCodecs::SizeAllowed(d.image.width(), d.image.height()));
    Require(d.image.format() == QImage::Format_RGB32 || d.image.format() == QImage::Format_ARGB32);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const ImageCodecs::Decoded jpeg = ImageCodecs::DecodeJpeg(bytes);
    CheckResult(jpeg);
    if (jpeg.ok() && Small(jpeg.image)) {
        const ImageCodecs::Decoded again = ImageCodecs::DecodeJpeg(ImageCodecs::EncodeJpeg(jpeg.image));
        Require(again.ok() && again.image.size() == jpeg.image.size());
    }

    const ImageCodecs::Decoded bmp = ImageCodecs::DecodeBmp(bytes);
    CheckResult(bmp);
    if (bmp.ok() && Small(bmp.image)) {
        const ImageCodecs::Decoded again = ImageCodecs::DecodeBmp(ImageCodecs::EncodeBmp(bmp.image));
        Require(again.ok() && again.image.size() == bmp.image.size());
        // A 24-bit bitmap keeps every opaque pixel exactly.
        if (bmp.image.format() == QImage::Format_RGB32) Require(again.image == bmp.image);
    }
    return 0;
}
