// Picture files as bytes: round trips, the variants real files come in, and every way
// a file can lie about itself.

#include <gtest/gtest.h>

#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/ImageCodecs.h"

// After <cstdio>: jpeglib.h needs size_t and FILE declared.
#include <jpeglib.h>

using namespace ImageCodecs;

namespace {

// Smooth colour fields: what JPEG is made for, so the round-trip error stays small.
QImage Gradient(int w, int h) {
    // The three channels swing within 28..228, 28..228 and 38..218, so nothing clips at 0 or 255.
    // A clipped area would add edges that JPEG reproduces badly.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgb(128 + int(100 * std::sin(x / 23.0)), 128 + int(100 * std::cos(y / 19.0)),
                                128 + int(90 * std::sin((x + y) / 31.0))));
    return image;
}

// The seed is fixed and the standard defines the output of mt19937, so a given size and seed give
// the same picture on each run. The alpha byte is forced to 0xFF and only the low 24 bits are
// random.
QImage Noise(int w, int h, unsigned seed = 7) {
    std::mt19937 rng(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
    return image;
}

// Error between two pictures in steps of 0..255, taken per colour channel rather than per pixel.
struct Difference {
    int max = 0;
    double mean = 0;
};

// Walks the area of a, so b must be at least as large. The mean divides by three samples per
// pixel, which needs a non-empty picture. One pixel off by 3 in red alone gives max 3 and mean 1.
Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int c : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))}) {
                d.max = qMax(d.max, c);
                sum += c;
            }
        }
    d.mean = double(sum) / (3.0 * a.width() * a.height());
    return d;
}

// Reads the stored bytes, because QImage::pixel reports full alpha for Format_RGB32 whatever the
// fourth byte holds. The cast requires a format of 32 bits per pixel.
bool AllOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0xFF) return false;
    }
    return true;
}

// libjpeg written straight, for the variants our encoder never makes.
QByteArray WriteJpeg(int w, int h, int components, J_COLOR_SPACE space, bool progressive,
                     const std::vector<unsigned char>& pixels) {
    // The pixels are packed rows without padding, w * h * components bytes in all. The standard
    // error manager ends the process on a fatal libjpeg error, so wrong arguments stop the test
    // run instead of returning an empty array.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // With a null pointer and size zero, jpeg_mem_dest allocates the output buffer itself and may
    // replace it as the data grows. The final pointer and length are only valid after
    // jpeg_finish_compress, and the buffer must then be freed here.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // Derives its settings from in_color_space, so that field has to be set first. It also resets
    // the other parameters, so colour space, progression and quality must follow it.
    jpeg_set_defaults(&cinfo);
    // Stores the four inks as given instead of converting them to YCCK, and has libjpeg write an
    // Adobe marker.
    if (space == JCS_CMYK) jpeg_set_colorspace(&cinfo, JCS_CMYK);
    // The scan script depends on the number of components and the JPEG colour space, so it is
    // built after both are settled.
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop. With w = 24 and
    // three components, row 2 starts at byte 144. The const_cast only satisfies the C signature,
    // since the compressor reads the row.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * w * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // QByteArray copies the bytes here, so the malloc'ed buffer can be released straight
    // afterwards.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// The frame header's height and width (SOF0..SOF2) set to other values.
QByteArray WithJpegSize(QByteArray jpeg, quint16 w, quint16 h) {
    // Starts after the two-byte start marker and patches the first match. From the 0xFF, a frame
    // header holds marker (2 bytes), length (2) and precision (1), which puts the height at i + 5
    // and the width at i + 7, both big-endian. The compressed data still belongs to the old size,
    // so the result is meant for checks on the header.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar m = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC1 || m == 0xC2)) {
            qToBigEndian<quint16>(h, jpeg.data() + i + 5);
            qToBigEndian<quint16>(w, jpeg.data() + i + 7);
            return jpeg;
        }
    }
    // ADD_FAILURE does not leave the function, so the caller goes on with the unchanged bytes and
    // the test is still marked as failed.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// Builds headers and a zeroed palette but no pixels. The size fields are simply what the caller
// claims, so a huge picture can be declared in 54 bytes. A negative h declares rows stored
// top-down.
QByteArray BmpHeader(qint32 w, qint32 h, quint16 bits, quint32 compression, quint32 sizeImage,
                     quint32 colours, qint64 fileSize) {
    // 54 is the 14-byte file header plus the 40-byte info header, and a palette entry takes 4
    // bytes. Fields not written below stay zero. With three colours the pixels start at 54 + 12 =
    // 66, the value stored at offset 10.
    QByteArray b(54 + colours * 4, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(fileSize), b.data() + 2);
    qToLittleEndian<quint32>(54 + colours * 4, b.data() + 10);
    qToLittleEndian<quint32>(40, b.data() + 14);
    qToLittleEndian<qint32>(w, b.data() + 18);
    qToLittleEndian<qint32>(h, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);
    qToLittleEndian<quint16>(bits, b.data() + 28);
    qToLittleEndian<quint32>(compression, b.data() + 30);
    qToLittleEndian<quint32>(sizeImage, b.data() + 34);
    qToLittleEndian<quint32>(colours, b.data() + 46);
    return b;
}

}  // namespace

// Two limits apply together: the length of a side and the total at four bytes per pixel. 8192 x
// 8192 x 4 is also exactly 256 MiB, while one row more at the full side is 64 KiB too much. 60000
// x 60000 needs 14.4 billion bytes, which does not fit in 32 bits, so a product that wrapped could
// pass by accident.
TEST(ImageCodecsTest, SizeLimits) {
    EXPECT_TRUE(SizeAllowed(1, 1));
    EXPECT_TRUE(SizeAllowed(kMaxSide, 4096));  // exactly 256 MiB of pixels
    EXPECT_TRUE(SizeAllowed(8192, 8192));
    EXPECT_FALSE(SizeAllowed(kMaxSide + 1, 1));
    EXPECT_FALSE(SizeAllowed(1, kMaxSide + 1));
    EXPECT_FALSE(SizeAllowed(kMaxSide, 4097));
    EXPECT_FALSE(SizeAllowed(0, 5));
    EXPECT_FALSE(SizeAllowed(60000, 60000));
}

TEST(ImageCodecsTest, JpegRoundTripStaysWithinJpegTolerance) {
    // Apart from 640 x 480, these sizes do not fill whole 8 x 8 blocks, so the encoder has to pad
    // and the decoder has to crop.
    for (const QSize size : {QSize(1, 1), QSize(17, 9), QSize(300, 2), QSize(640, 480)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage source = Gradient(size.width(), size.height());
        const QByteArray bytes = EncodeJpeg(source);
        // Stops the test before the indexing below could run past a short result. FF D8 and FF D9
        // are JPEG's start and end markers.
        ASSERT_GT(bytes.size(), 100);
        EXPECT_EQ(uchar(bytes[0]), 0xFF);
        EXPECT_EQ(uchar(bytes[1]), 0xD8);
        EXPECT_EQ(uchar(bytes[bytes.size() - 2]), 0xFF);
        EXPECT_EQ(uchar(bytes[bytes.size() - 1]), 0xD9);
        const Decoded d = DecodeJpeg(bytes);
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(d.image.size(), size);
        EXPECT_EQ(d.image.format(), QImage::Format_RGB32);
        EXPECT_TRUE(AllOpaque(d.image));
        const Difference diff = Compare(source, d.image);
        // JPEG is lossy, so the check bounds the error instead of asking for equality: the maximum
        // catches a local defect, the mean a slight shift over the whole picture.
        EXPECT_LE(diff.max, 24);
        EXPECT_LT(diff.mean, 2.5);
    }
}

// Red and blue must not change places on the way through libjpeg, and the quality
// setting must really reach the encoder.
TEST(ImageCodecsTest, JpegKeepsChannelOrderAndHonoursQuality) {
    // The three values lie far apart, so swapped channels would miss by 210 against a tolerance of
    // 4. A flat colour keeps the compression error itself tiny.
    QImage source(32, 32, QImage::Format_RGB32);
    source.fill(qRgb(220, 40, 10));
    const Decoded d = DecodeJpeg(EncodeJpeg(source));
    ASSERT_TRUE(d.ok());
    const QRgb p = d.image.pixel(16, 16);
    EXPECT_NEAR(qRed(p), 220, 4);
    EXPECT_NEAR(qGreen(p), 40, 4);
    EXPECT_NEAR(qBlue(p), 10, 4);

    // Noise is rich in fine detail, so its compressed size follows the quality closely. A flat
    // picture would give nearly equal sizes and prove little.
    const QImage noise = Noise(128, 128);
    EXPECT_LT(EncodeJpeg(noise, 30).size(), EncodeJpeg(noise, 90).size());
    EXPECT_LT(EncodeJpeg(noise, 90).size(), EncodeJpeg(noise, 100).size());
}

TEST(ImageCodecsTest, JpegVariantsDecode) {
    const int w = 24, h = 16;
    std::vector<unsigned char> grey(w * h), rgb(w * h * 3), cmyk(w * h * 4);
    // Each picture is one flat colour, so a single pixel is enough to judge the conversion. The
    // cmyk bytes mean full cyan and no other ink, which should come out as red 0, green 255, blue
    // 255.
    for (int i = 0; i < w * h; ++i) {
        grey[i] = 200;
        rgb[i * 3] = 30, rgb[i * 3 + 1] = 120, rgb[i * 3 + 2] = 240;
        // Adobe's convention stores inks inverted: full cyan is 0.
        cmyk[i * 4] = 0, cmyk[i * 4 + 1] = 255, cmyk[i * 4 + 2] = 255, cmyk[i * 4 + 3] = 255;
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        QRgb expected;
    };
    const Case cases[] = {
        {"grey", WriteJpeg(w, h, 1, JCS_GRAYSCALE, false, grey), qRgb(200, 200, 200)},
        {"progressive", WriteJpeg(w, h, 3, JCS_RGB, true, rgb), qRgb(30, 120, 240)},
        {"cmyk", WriteJpeg(w, h, 4, JCS_CMYK, false, cmyk), qRgb(0, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = DecodeJpeg(c.bytes);
        ASSERT_TRUE(d.ok());
        ASSERT_EQ(d.image.size(), QSize(w, h));
        EXPECT_TRUE(AllOpaque(d.image));
        const QRgb p = d.image.pixel(10, 8);
        EXPECT_NEAR(qRed(p), qRed(c.expected), 4);
        EXPECT_NEAR(qGreen(p), qGreen(c.expected), 4);
        EXPECT_NEAR(qBlue(p), qBlue(c.expected), 4);
    }
}

TEST(ImageCodecsTest, BadJpegsFailWithoutAPicture) {
    const QByteArray good = EncodeJpeg(Gradient(200, 150));
    // Progressive files store the picture in several scans, so a cut one can already hold a coarse
    // version of all rows. The test wants that refused as well.
    const QByteArray progressive = [] {
        std::vector<unsigned char> rgb(64 * 64 * 3);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uchar(i * 7);
        return WriteJpeg(64, 64, 3, JCS_RGB, true, rgb);
    }();
    QByteArray random(4000, '\0');
    // The fixed seed makes the garbage repeatable, which is why an exact error code can be
    // expected from it.
    std::mt19937 rng(3);
    for (char& c : random) c = char(rng());
    QByteArray randomAfterSoi = random;
    randomAfterSoi[0] = char(0xFF);
    randomAfterSoi[1] = char(0xD8);

    struct Case {
        const char* name;
        QByteArray bytes;
        DecodeError error;
    };
    // Truncated means the data stops early, even if only the end marker is gone and all pixel data
    // is there. Corrupt covers content that makes no sense, including a zero width. The enlarged
    // sizes keep the small file's data, so TooLarge has to win over running out of input.
    const Case cases[] = {
        {"empty", QByteArray(), DecodeError::Truncated},
        {"only the start marker", good.left(2), DecodeError::Truncated},
        {"cut in the header", good.left(100), DecodeError::Truncated},
        {"cut in the middle", good.left(good.size() / 2), DecodeError::Truncated},
        {"end marker missing", good.left(good.size() - 2), DecodeError::Truncated},
        {"progressive cut", progressive.left(progressive.size() * 2 / 3), DecodeError::Truncated},
        {"random bytes", random, DecodeError::Corrupt},
        {"random bytes after a start marker", randomAfterSoi, DecodeError::Corrupt},
        {"60000 x 60000", WithJpegSize(good, 60000, 60000), DecodeError::TooLarge},
        {"one side over the limit", WithJpegSize(good, kMaxSide + 1, 8), DecodeError::TooLarge},
        {"zero width", WithJpegSize(good, 0, 8), DecodeError::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = DecodeJpeg(c.bytes);
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.error, c.error);
        EXPECT_TRUE(d.image.isNull());
    }
    // The size read from the header is reported even though decoding was refused and the image is
    // null.
    EXPECT_EQ(DecodeJpeg(WithJpegSize(good, 60000, 60000)).declaredSize, QSize(60000, 60000));
}

TEST(ImageCodecsTest, BmpRoundTripIsExactAt24Bits) {
    // Row padding differs between these widths: 1 and 257 need one byte, 3 needs three.
    for (const QSize size : {QSize(1, 1), QSize(3, 5), QSize(257, 31)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage source = Noise(size.width(), size.height());
        const QByteArray bytes = EncodeBmp(source);
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
        // BMP rows are rounded up to a multiple of four bytes. A width of 3 has 9 colour bytes,
        // and (9 + 3) / 4 * 4 = 12.
        const qint64 rowBytes = (size.width() * 3 + 3) / 4 * 4;
        EXPECT_EQ(bytes.size(),
                  qFromLittleEndian<quint32>(bytes.constData() + 10) + rowBytes * size.height());
        const Decoded d = DecodeBmp(bytes);
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(d.image.format(), QImage::Format_RGB32);
        EXPECT_EQ(d.image, source);
    }
}

TEST(ImageCodecsTest, RunLengthBmpDecodesAndMustEndProperly) {
    // 2 x 2, 8 bits, palette of three: bottom row index 1 (red), top row index 2 (blue).
    const QByteArray data("\x02\x01\x00\x00\x02\x02\x00\x01", 8);
    // Compression 1 is 8-bit run-length coding. In the data, 02 01 is two pixels of index 1, 00 00
    // ends the row, 02 02 is two pixels of index 2 and 00 01 ends the bitmap.
    QByteArray bmp = BmpHeader(2, 2, 8, 1, quint32(data.size()), 3, 54 + 12 + data.size());
    // Little-endian order writes 00 00 FF 00, that is blue 0, green 0, red 255. Entry 0 stays
    // black and is not used by the picture.
    qToLittleEndian<quint32>(0x00FF0000, bmp.data() + 54 + 4);  // palette entries are B, G, R, 0
    qToLittleEndian<quint32>(0x000000FF, bmp.data() + 54 + 8);
    const Decoded d = DecodeBmp(bmp + data);
    ASSERT_TRUE(d.ok());
    // The file stores the bottom row first, while QImage counts rows from the top, so the first
    // run lands at y = 1.
    EXPECT_EQ(d.image.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(d.image.pixel(1, 0), qRgb(0, 0, 255));

    // Drops just the end-of-bitmap code. All four pixels are already described, yet the file must
    // still count as truncated.
    QByteArray cut = bmp + data.left(6);
    EXPECT_EQ(DecodeBmp(cut).error, DecodeError::Truncated);
}

TEST(ImageCodecsTest, BadBmpsFailWithoutAPicture) {
    const QByteArray good = EncodeBmp(Noise(40, 30));
    // Offset 22 is the height. 300 rows of 120 bytes need 36000 bytes, ten times what follows the
    // header.
    QByteArray lyingRows = good;  // says 300 rows, holds 30
    qToLittleEndian<qint32>(300, lyingRows.data() + 22);
    QByteArray lyingOffset = good;
    qToLittleEndian<quint32>(quint32(good.size() + 10), lyingOffset.data() + 10);
    QByteArray badDepth = good;
    qToLittleEndian<quint16>(7, badDepth.data() + 28);
    QByteArray random(3000, '\0');
    std::mt19937 rng(5);
    for (char& c : random) c = char(rng());
    QByteArray randomAfterMagic = random;
    randomAfterMagic[0] = 'B';
    randomAfterMagic[1] = 'M';

    struct Case {
        const char* name;
        QByteArray bytes;
        DecodeError error;
    };
    // An empty BMP is Corrupt, whereas the JPEG and PNG tests expect Truncated for empty input.
    // The oversized cases carry no pixels, so the size check must come before the length check.
    // The top-down case shows that the height's magnitude counts. At three bytes per pixel,
    // kMaxSide x 4097 would stay below 256 MiB, so the limit is on the decoded four-byte pixels.
    const Case cases[] = {
        {"empty", QByteArray(), DecodeError::Corrupt},
        {"only the magic", good.left(2), DecodeError::Truncated},
        {"cut in the header", good.left(30), DecodeError::Truncated},
        {"last row missing", good.left(good.size() - 10), DecodeError::Truncated},
        {"header lies about the rows", lyingRows, DecodeError::Truncated},
        {"pixels start past the end", lyingOffset, DecodeError::Truncated},
        {"7 bits per pixel", badDepth, DecodeError::Corrupt},
        {"random bytes", random, DecodeError::Corrupt},
        {"random bytes after the magic", randomAfterMagic, DecodeError::Unsupported},
        {"60000 x 60000", BmpHeader(60000, 60000, 24, 0, 0, 0, 54), DecodeError::TooLarge},
        {"60000 x 60000 top-down", BmpHeader(60000, -60000, 24, 0, 0, 0, 54), DecodeError::TooLarge},
        {"over 256 MiB", BmpHeader(kMaxSide, 4097, 24, 0, 0, 0, 54), DecodeError::TooLarge},
        {"zero height", BmpHeader(4, 0, 24, 0, 0, 0, 54), DecodeError::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = DecodeBmp(c.bytes);
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.error, c.error);
        EXPECT_TRUE(d.image.isNull());
    }
}

TEST(ImageCodecsTest, PngRoundTripAndBadPngs) {
    const QImage source = Noise(33, 17);
    const QByteArray good = EncodePng(source);
    const Decoded d = DecodePng(good);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.image, source);

    QByteArray huge = good;
    // Width and height are the first fields of the IHDR chunk, after the 8-byte signature and the
    // chunk's length and type. The chunk's CRC is left as it was, so the excessive size has to be
    // reported ahead of any checksum mismatch.
    qToBigEndian<quint32>(60000, huge.data() + 16);
    qToBigEndian<quint32>(60000, huge.data() + 20);
    struct Case {
        const char* name;
        QByteArray bytes;
        DecodeError error;
    };
    // The end chunk is exactly 12 bytes: length, type and CRC, with no data. Without it the pixels
    // are complete, but the file still counts as truncated.
    const Case cases[] = {
        {"empty", QByteArray(), DecodeError::Truncated},
        {"cut in the middle", good.left(good.size() / 2), DecodeError::Truncated},
        {"end chunk missing", good.left(good.size() - 12), DecodeError::Truncated},
        {"a JPEG", EncodeJpeg(source), DecodeError::Corrupt},
        {"60000 x 60000", huge, DecodeError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded bad = DecodePng(c.bytes);
        EXPECT_EQ(bad.error, c.error);
        EXPECT_TRUE(bad.image.isNull());
    }
}

// A transparent picture is written over white, as the program shows it.
TEST(ImageCodecsTest, EncodersLayTransparencyOverWhite) {
    // Qt::transparent is black with alpha 0, so an encoder that merely dropped the alpha would
    // produce black here.
    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const Decoded bmp = DecodeBmp(EncodeBmp(clear));
    ASSERT_TRUE(bmp.ok());
    EXPECT_EQ(bmp.image.pixel(2, 2), qRgb(255, 255, 255));
    const Decoded jpeg = DecodeJpeg(EncodeJpeg(clear));
    ASSERT_TRUE(jpeg.ok());
    // JPEG may miss pure white slightly, hence the margin, where the BMP has to match exactly.
    EXPECT_GE(qRed(jpeg.image.pixel(2, 2)), 250);
    // A null picture has nothing to encode, and the result is an empty array.
    EXPECT_TRUE(EncodeJpeg(QImage()).isEmpty());
}
