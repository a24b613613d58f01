// Writes the fuzzer's seed corpus: a few tiny pictures in the variants the loaders must
// read (baseline, progressive, grey and YCCK JPEG; 24-bit, 4-bit palette and run-length BMP), made
// by our own encoders or by libjpeg and Qt directly. With --check it verifies instead
// that every committed seed still decodes, so the seeds keep reaching the decoders'
// success paths.
//
//   fuzz_make_seeds <folder>           write the seeds
//   fuzz_make_seeds --check <folder>   decode each seed

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "graphics/ImageCodecs.h"

// After <cstdio>: jpeglib.h needs size_t and FILE declared.
#include <jpeglib.h>

namespace {

// Each channel is multiplied and then wrapped to a byte, so neighbouring pixels differ clearly: x
// = 7 gives red 280, kept as 24.
QImage Pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40 & 0xFF, y * 60 & 0xFF, (x ^ y) * 30 & 0xFF));
    return image;
}

// Selects both the component count and the colour space in LibjpegFile; Cmyk pixels are stored as
// YCCK.
enum class Inks { Grey, Rgb, Cmyk };

// Compresses made-up pixels with libjpeg's own calls. The standard error handler ends the process
// on a fatal error, so there is no failure result to check.
QByteArray LibjpegFile(int w, int h, Inks inks, bool progressive) {
    const int components = inks == Inks::Grey ? 1 : inks == Inks::Rgb ? 3 : 4;
    std::vector<unsigned char> pixels(size_t(w) * h * components);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 29);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null and size 0, libjpeg allocates the buffer and enlarges it as needed; the caller
    // has to free it.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = inks == Inks::Grey ? JCS_GRAYSCALE : inks == Inks::Rgb ? JCS_RGB : JCS_CMYK;
    // The defaults depend on in_color_space, so that is set first; the calls below change these
    // defaults and must come after.
    jpeg_set_defaults(&cinfo);
    // CMYK input would be stored as CMYK by default. The colour space is settled before the
    // progression, whose scans depend on it.
    if (inks == Inks::Cmyk) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are packed without padding: row 2 of a 16-pixel RGB picture starts at byte 2 * 16 *
        // 3 = 96. Writing a row advances next_scanline, which ends the loop.
        JSAMPROW row = pixels.data() + size_t(cinfo.next_scanline) * w * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing flushes the remaining data and sets the final out and size, so neither may be read
    // earlier.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the bytes, so the libjpeg buffer can be freed right after.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// Three colours: Qt writes it with 4 bits per pixel.
QByteArray PaletteBmp() {
    QImage image(5, 3, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    // In an indexed image setPixel takes a colour table index, here 0 to 2, not a colour.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) image.setPixel(x, y, uint((x + y) % 3));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image);
    return out;
}

// 2 x 2, 8-bit run-length: a red row under a blue one.
QByteArray RunLengthBmp() {
    // The length is given because the data holds zero bytes; without it the array would stop after
    // two.
    const QByteArray data("\x02\x01\x00\x00\x02\x02\x00\x01", 8);
    // Headers take 54 bytes and three palette entries 4 bytes each, so pixel data starts at 66 and
    // the whole file is 66 + 8 = 74 bytes. Fields not set below stay zero.
    QByteArray b(54 + 12, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size() + data.size()), b.data() + 2);
    qToLittleEndian<quint32>(54 + 12, b.data() + 10);
    qToLittleEndian<quint32>(40, b.data() + 14);
    qToLittleEndian<qint32>(2, b.data() + 18);
    // A positive height means rows are stored bottom up, so the first run in the data is the lower
    // row.
    qToLittleEndian<qint32>(2, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);
    qToLittleEndian<quint16>(8, b.data() + 28);
    qToLittleEndian<quint32>(1, b.data() + 30);
    qToLittleEndian<quint32>(quint32(data.size()), b.data() + 34);
    qToLittleEndian<quint32>(3, b.data() + 46);
    // Palette entry n lies at 54 + 4 * n, so this is entry 1 and the next is entry 2; entry 0
    // stays black.
    qToLittleEndian<quint32>(0x00FF0000, b.data() + 58);
    qToLittleEndian<quint32>(0x000000FF, b.data() + 62);
    return b + data;
}

// The extension matters: Decodes chooses the decoder by it. Check mode uses just the names, the
// map being built in full either way.
std::map<QString, QByteArray> Seeds() {
    return {
        {QStringLiteral("baseline.jpg"), ImageCodecs::EncodeJpeg(Pattern(16, 8))},
        {QStringLiteral("progressive.jpg"), LibjpegFile(16, 16, Inks::Rgb, true)},
        {QStringLiteral("grey.jpg"), LibjpegFile(8, 8, Inks::Grey, false)},
        {QStringLiteral("ycck.jpg"), LibjpegFile(8, 8, Inks::Cmyk, false)},
        {QStringLiteral("rgb24.bmp"), ImageCodecs::EncodeBmp(Pattern(5, 3))},
        {QStringLiteral("palette4.bmp"), PaletteBmp()},
        {QStringLiteral("rle8.bmp"), RunLengthBmp()},
    };
}

// A name that does not end in ".jpg" goes to the BMP decoder.
bool Decodes(const QString& name, const QByteArray& bytes) {
    const ImageCodecs::Decoded d =
        name.endsWith(QLatin1String(".jpg")) ? ImageCodecs::DecodeJpeg(bytes) : ImageCodecs::DecodeBmp(bytes);
    return d.ok();
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && QByteArray(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s [--check] <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[argc - 1]));
    int failures = 0;
    for (const auto& [name, bytes] : Seeds()) {
        const QString path = folder.filePath(name);
        if (check) {
            QFile file(path);
            // Decodes what is on disk and does not compare it with freshly made bytes, so a change
            // in encoder output alone does not fail the check.
            if (!file.open(QIODevice::ReadOnly) || !Decodes(name, file.readAll())) {
                std::fprintf(stderr, "seed %s missing or not decodable\n", qPrintable(path));
                ++failures;
            }
            continue;
        }
        QFile file(path);
        // The order matters: opening for writing truncates the file, so a seed that is empty or
        // does not decode is rejected before an existing one is touched. A failure is counted and
        // the loop goes on to the next seed.
        if (bytes.isEmpty() || !Decodes(name, bytes) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write seed %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
