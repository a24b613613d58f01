// Picture files as bytes: round trips, the variants real files come in, and every way
// a file can lie about itself.

#include <gtest/gtest.h>

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/ImageCodecs.h"
#include "graphics/TBitmap.h"

// After <cstdio>: jpeglib.h needs size_t and FILE declared.
#include <jpeglib.h>
#include <png.h>

using namespace ImageCodecs;

namespace {

// Smooth colour fields: what JPEG is made for, so the round-trip error stays small.
QImage Gradient(int w, int h) {
    // Red changes with x alone, green with y alone and blue along the diagonal, so swapped axes or
    // channels would show up as large differences. The amplitudes keep red and green within
    // 28..228 and blue within 38..218, so no sample is clipped before it reaches the encoder.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgb(128 + int(100 * std::sin(x / 23.0)), 128 + int(100 * std::cos(y / 19.0)),
                                128 + int(90 * std::sin((x + y) / 31.0))));
    return image;
}

// The fixed seed gives the same picture in every run. Neighbouring pixels have nothing in common,
// which suits exact round trips, where a shifted row or a swapped channel cannot pass, and size
// comparisons between JPEG qualities. The top byte is set to 0xFF by hand because the generator's
// bits fill only the lower three.
QImage Noise(int w, int h, unsigned seed = 7) {
    std::mt19937 rng(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
    return image;
}

// max is the worst single channel of any pixel, while mean is taken over all channel values, three
// per pixel. A test can thus allow a few large errors yet still keep the average low.
struct Difference {
    int max = 0;
    double mean = 0;
};

// Walks the size of a, so b must be at least as large and a must not be empty, or the mean would
// divide by zero. Alpha is not compared. For one pixel whose channels differ by 3, 0 and 6, max is
// 6 and mean is 9 / 3 = 3.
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

// The largest difference among red, green and blue; alpha plays no part. (127, 127, 255) against
// (128, 125, 255) gives 2.
int ChannelDistance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Reads the stored words through constScanLine because pixel() reports an RGB32 pixel as opaque
// whatever its top byte holds. The image must therefore be in a 32-bit format.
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
    // The order of the calls below is libjpeg's own: error manager before create, destination and
    // image description before the defaults, changes to the defaults before start. jpeg_std_error
    // ends the process on a fatal error, so the arguments have to be valid.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null pointer and size zero libjpeg allocates the buffer itself and enlarges it as
    // needed; it then belongs to this function, which frees it below.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // Reads in_color_space to choose the colour space of the file, so that field has to be set
    // first.
    jpeg_set_defaults(&cinfo);
    // Keeps the four channels as given instead of converting them to YCCK. libjpeg writes an Adobe
    // marker for this space, which goes with the inverted inks the callers pass in.
    if (space == JCS_CMYK) jpeg_set_colorspace(&cinfo, JCS_CMYK);
    // The scan script is built from the component count and colour space, so this comes after both
    // are settled.
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop. The pixels are
    // packed without row padding: row y starts at y * w * components, so the vector must hold w *
    // h * components bytes.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * w * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // out and size get their final values here, when the destination is flushed; reading them
    // earlier could give a stale buffer or length.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // This constructor copies the bytes, which is why the C buffer can be released right after it.
    // It came from malloc, hence std::free and not delete.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// The frame header's height and width (SOF0..SOF2) set to other values.
QByteArray WithJpegSize(QByteArray jpeg, quint16 w, quint16 h) {
    // Starts behind the two-byte start marker and takes the first FF C0, FF C1 or FF C2 pair it
    // meets, without stepping from segment to segment. From the FF at i, the length is at i + 2,
    // the precision at i + 4, the height at i + 5 and the width at i + 7. The loop bound keeps
    // both writes inside the array.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar m = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC1 || m == 0xC2)) {
            // Height comes before width in a frame header, the reverse of this function's
            // parameters.
            qToBigEndian<quint16>(h, jpeg.data() + i + 5);
            qToBigEndian<quint16>(w, jpeg.data() + i + 7);
            return jpeg;
        }
    }
    // Marks the test as failed without stopping it; the caller gets the bytes back unchanged.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// Builds the 14-byte file header, the 40-byte info header and a palette of zeroed entries; the
// caller fills in the palette and appends the pixels. fileSize is passed in because those pixels
// are not there yet. A negative h means rows stored from the top. Fields not written here, such as
// the resolution, stay zero.
QByteArray BmpHeader(qint32 w, qint32 h, quint16 bits, quint32 compression, quint32 sizeImage,
                     quint32 colours, qint64 fileSize) {
    QByteArray b(54 + colours * 4, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(fileSize), b.data() + 2);
    // The pixels start right behind the palette: with three colours at 54 + 3 * 4 = 66.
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

// Probes both limits from each side: the length of one side and the memory for the decoded pixels
// at four bytes each. 8192 x 8192 x 4 is 268,435,456 bytes, again exactly 256 MiB, so the memory
// limit is inclusive.
TEST(ImageCodecsTest, SizeLimits) {
    EXPECT_TRUE(SizeAllowed(1, 1));
    EXPECT_TRUE(SizeAllowed(kMaxSide, 4096));  // exactly 256 MiB of pixels
    EXPECT_TRUE(SizeAllowed(8192, 8192));
    EXPECT_FALSE(SizeAllowed(kMaxSide + 1, 1));
    EXPECT_FALSE(SizeAllowed(1, kMaxSide + 1));
    // Each side is allowed here; one row more than in the accepted case above is what tips it
    // over.
    EXPECT_FALSE(SizeAllowed(kMaxSide, 4097));
    EXPECT_FALSE(SizeAllowed(0, 5));
    // The product is 3,600,000,000, more than a signed 32-bit int can hold; the answer must not
    // depend on a wrapped multiplication.
    EXPECT_FALSE(SizeAllowed(60000, 60000));
}

TEST(ImageCodecsTest, JpegRoundTripStaysWithinJpegTolerance) {
    // Apart from 640 x 480 these sizes do not fill whole 8 x 8 blocks, so the codec has to pad on
    // encoding and crop on decoding. 300 x 2 is lower than one block.
    for (const QSize size : {QSize(1, 1), QSize(17, 9), QSize(300, 2), QSize(640, 480)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage source = Gradient(size.width(), size.height());
        const QByteArray bytes = EncodeJpeg(source);
        ASSERT_GT(bytes.size(), 100);
        // A JPEG stream opens with the marker FF D8 and closes with FF D9. The closing one matters
        // because DecodeJpeg reports a file without it as truncated.
        EXPECT_EQ(uchar(bytes[0]), 0xFF);
        EXPECT_EQ(uchar(bytes[1]), 0xD8);
        EXPECT_EQ(uchar(bytes[bytes.size() - 2]), 0xFF);
        EXPECT_EQ(uchar(bytes[bytes.size() - 1]), 0xD9);
        const Decoded d = DecodeJpeg(bytes);
        // The checks below read pixels, so a failed decode has to stop the test here.
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(d.image.size(), size);
        EXPECT_EQ(d.image.format(), QImage::Format_RGB32);
        EXPECT_TRUE(AllOpaque(d.image));
        const Difference diff = Compare(source, d.image);
        // Loss is expected, so two bounds are used: no channel may be off by more than 24, and the
        // average error must stay under 2.5.
        EXPECT_LE(diff.max, 24);
        EXPECT_LT(diff.mean, 2.5);
    }
}

// Red and blue must not change places on the way through libjpeg, and the quality
// setting must really reach the encoder.
TEST(ImageCodecsTest, JpegKeepsChannelOrderAndHonoursQuality) {
    // The three channels lie far apart: if red and blue were exchanged, red would come back near
    // 10 instead of 220. The flat colour leaves next to no compression error, so a tolerance of 4
    // is enough.
    QImage source(32, 32, QImage::Format_RGB32);
    source.fill(qRgb(220, 40, 10));
    const Decoded d = DecodeJpeg(EncodeJpeg(source));
    ASSERT_TRUE(d.ok());
    const QRgb p = d.image.pixel(16, 16);
    EXPECT_NEAR(qRed(p), 220, 4);
    EXPECT_NEAR(qGreen(p), 40, 4);
    EXPECT_NEAR(qBlue(p), 10, 4);

    // Noise has detail at every frequency, so a coarser quantisation shows directly in the file
    // size. If the quality argument were ignored, the sizes would be equal and the strict
    // comparisons would fail.
    const QImage noise = Noise(128, 128);
    EXPECT_LT(EncodeJpeg(noise, 30).size(), EncodeJpeg(noise, 90).size());
    EXPECT_LT(EncodeJpeg(noise, 90).size(), EncodeJpeg(noise, 100).size());
}

TEST(ImageCodecsTest, JpegVariantsDecode) {
    const int w = 24, h = 16;
    // One flat colour in three layouts, with 1, 3 and 4 bytes per pixel packed without padding, as
    // WriteJpeg expects them.
    std::vector<unsigned char> grey(w * h), rgb(w * h * 3), cmyk(w * h * 4);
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
    // The expected cyan follows from the stored inks: 0 for cyan leaves no red, while 255 for
    // magenta, yellow and black means none of those inks, so green and blue are full. A decoder
    // that took the values as plain inks would show something else.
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

// Separates the three ways to fail: data that stops early, data that makes no sense, and a size
// over the limits. In each case the result must hold no picture, not even the rows decoded before
// the fault.
TEST(ImageCodecsTest, BadJpegsFailWithoutAPicture) {
    const QByteArray good = EncodeJpeg(Gradient(200, 150));
    // i * 7 is cut to a byte and so wraps around, which fills the picture with detail. The data is
    // spread over several scans, and cutting at two thirds loses the later ones.
    const QByteArray progressive = [] {
        std::vector<unsigned char> rgb(64 * 64 * 3);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uchar(i * 7);
        return WriteJpeg(64, 64, 3, JCS_RGB, true, rgb);
    }();
    // mt19937 gives the same sequence on every platform, so these bytes, and the error expected
    // for them, are the same everywhere.
    QByteArray random(4000, '\0');
    std::mt19937 rng(3);
    for (char& c : random) c = char(rng());
    // With a proper start marker the bytes get past the first check, and the decoder has to find
    // the nonsense in what follows.
    QByteArray randomAfterSoi = random;
    randomAfterSoi[0] = char(0xFF);
    randomAfterSoi[1] = char(0xD8);

    struct Case {
        const char* name;
        QByteArray bytes;
        DecodeError error;
    };
    // Dropping the last two bytes leaves the pixel data whole, yet it still counts as truncated.
    // libjpeg on its own merely warns when the data ends early and carries on, so DecodeJpeg has
    // to turn that into an error. kMaxSide + 1 by 8 has few pixels and is refused for its side
    // alone, while a zero width is corrupt, not too large.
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
    // The size the file claims is reported even though the decode failed.
    EXPECT_EQ(DecodeJpeg(WithJpegSize(good, 60000, 60000)).declaredSize, QSize(60000, 60000));
}

TEST(ImageCodecsTest, BmpRoundTripIsExactAt24Bits) {
    // All three widths need row padding: 3 bytes become 4, 9 become 12 and 771 become 772. A
    // mistake in the padding would shift the rows from the second one on.
    for (const QSize size : {QSize(1, 1), QSize(3, 5), QSize(257, 31)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage source = Noise(size.width(), size.height());
        const QByteArray bytes = EncodeBmp(source);
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        // Offset 28 holds the bits per pixel.
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
        // Rounds the row up to a multiple of four by integer division: for width 3, (9 + 3) / 4 *
        // 4 = 12.
        const qint64 rowBytes = (size.width() * 3 + 3) / 4 * 4;
        // The file must end exactly with its last row; the position of the first one is read from
        // the header at offset 10 rather than assumed.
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
    // Compression 1 is run-length coding at 8 bits. The data reads: two pixels of index 1, end of
    // line, two pixels of index 2, end of bitmap. The declared file size is 54 + 12 + 8 = 74
    // bytes.
    QByteArray bmp = BmpHeader(2, 2, 8, 1, quint32(data.size()), 3, 54 + 12 + data.size());
    // Written little-endian, 0x00FF0000 becomes the bytes 00 00 FF 00, which is red in the
    // palette's order. Entry 0 stays black and is not used by the pixels.
    qToLittleEndian<quint32>(0x00FF0000, bmp.data() + 54 + 4);  // palette entries are B, G, R, 0
    qToLittleEndian<quint32>(0x000000FF, bmp.data() + 54 + 8);
    const Decoded d = DecodeBmp(bmp + data);
    ASSERT_TRUE(d.ok());
    // Rows are stored from the bottom up, so the first run lands in row 1 of the image.
    EXPECT_EQ(d.image.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(d.image.pixel(1, 0), qRgb(0, 0, 255));

    // Six bytes still hold both runs, so all four pixels are known, but the end-of-bitmap code is
    // gone; the file must be refused nevertheless.
    QByteArray cut = bmp + data.left(6);
    EXPECT_EQ(DecodeBmp(cut).error, DecodeError::Truncated);
}

TEST(ImageCodecsTest, BadBmpsFailWithoutAPicture) {
    const QByteArray good = EncodeBmp(Noise(40, 30));
    QByteArray lyingRows = good;  // says 300 rows, holds 30
    // Offset 22 is the height. The rows it now promises are not in the file.
    qToLittleEndian<qint32>(300, lyingRows.data() + 22);
    QByteArray lyingOffset = good;
    // Offset 10 says where the pixels start; this points ten bytes past the end of the file.
    qToLittleEndian<quint32>(quint32(good.size() + 10), lyingOffset.data() + 10);
    QByteArray badDepth = good;
    qToLittleEndian<quint16>(7, badDepth.data() + 28);
    // The expected errors hold for this seed and length. Other random bytes after the magic may be
    // read as a different header and fail in another way.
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
    // An empty file is Corrupt here, whereas DecodeJpeg and DecodePng call it Truncated. The
    // oversized cases consist of a bare header, so TooLarge rather than Truncated shows that the
    // size is judged before the pixels are looked for. The top-down case has a height of -60000,
    // which must be measured by its magnitude. kMaxSide by 4097 keeps to the side limit but
    // exceeds the memory limit.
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

    // Width and height sit at offsets 16 and 20, after the 8-byte signature and the length and
    // type of the first chunk. The checksum of that chunk is not renewed, so it no longer matches;
    // the answer must still be TooLarge.
    QByteArray huge = good;
    qToBigEndian<quint32>(60000, huge.data() + 16);
    qToBigEndian<quint32>(60000, huge.data() + 20);
    struct Case {
        const char* name;
        QByteArray bytes;
        DecodeError error;
    };
    // The end chunk is 12 bytes: an empty length, the type and the checksum. Without it the file
    // is truncated even though the pixel data is whole.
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
    // Qt::transparent has all four channels zero, so an encoder that just dropped the alpha would
    // write black.
    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const Decoded bmp = DecodeBmp(EncodeBmp(clear));
    ASSERT_TRUE(bmp.ok());
    EXPECT_EQ(bmp.image.pixel(2, 2), qRgb(255, 255, 255));
    const Decoded jpeg = DecodeJpeg(EncodeJpeg(clear));
    ASSERT_TRUE(jpeg.ok());
    // JPEG is lossy, so red gets a margin of five where the BMP must be exactly white.
    EXPECT_GE(qRed(jpeg.image.pixel(2, 2)), 250);
    // A null image encodes to no bytes at all, not to a file without pixels.
    EXPECT_TRUE(EncodeJpeg(QImage()).isEmpty());
}

namespace {

// ---- PNG files written by hand, for the variants Qt's writer never makes ----------

quint32 Crc32(const QByteArray& bytes) {
    // The CRC-32 that PNG uses, one bit at a time: start with all ones, shift right, complement at
    // the end. 0 - (crc & 1) is either zero or all ones, so the polynomial is applied only when
    // the bit shifted out was set. The cast to uchar keeps bytes from 0x80 up from being
    // sign-extended over the whole register.
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the high byte first, whatever the machine does.
QByteArray BigEndian32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
}

// The checksum covers the type and the data but not the length, which is why body is put together
// first. type must have at least four characters. A chunk without data comes to 12 bytes.
QByteArray PngChunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type, 4) + data;
    return BigEndian32(quint32(data.size())) + body + BigEndian32(Crc32(body));
}

// Rows are the raw samples of each row, without the filter byte.
QByteArray HandPng(int w, int h, int depth, int colourType, const std::vector<QByteArray>& rows,
                   const QByteArray& extraChunks) {
    // The header chunk has 13 bytes: width, height, depth, colour type, and three zeros for
    // compression, filter method and no interlacing.
    QByteArray header = BigEndian32(quint32(w)) + BigEndian32(quint32(h));
    header += char(depth);
    header += char(colourType);
    header += QByteArray(3, '\0');
    QByteArray raw;
    // The zero in front of each row says that the row is not filtered. Nothing compares the rows
    // with w and h, which lets a test build a file whose data is too short for its header.
    for (const QByteArray& row : rows) raw += '\0' + row;
    const QByteArray zlib = qCompress(raw).mid(4);  // qCompress puts the length in front
    // The extra chunks go between the header and the pixel data, where a palette and transparency
    // have to stand. A palette must come before the transparency that refers to it, so the caller
    // puts them in that order.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + extraChunks +
           PngChunk("IDAT", zlib) + PngChunk("IEND", QByteArray());
}

// High byte first, as PNG stores 16-bit samples: 0x1234 becomes the bytes 12 34.
QByteArray Samples16(std::initializer_list<quint16> values) {
    QByteArray b;
    for (quint16 v : values) {
        b += char(v >> 8);
        b += char(v & 0xFF);
    }
    return b;
}

// A 16-bit sample as an 8-bit one, rounded.
int To8(quint32 v, quint32 max) { return int(std::lround(v * 255.0 / max)); }

// A colour laid over white, as the program shows a picture with transparency.
QRgb OverWhite(QRgb p) {
    // Adding 127 before the division rounds to the nearest value. Black at alpha 128 gives (0 +
    // 255 * 127 + 127) / 255 = 127; alpha 0 gives 255 whatever the colour, and alpha 255 gives the
    // colour itself.
    const int a = qAlpha(p);
    auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)));
}

}  // namespace

// The transparent colour of a 16-bit file is compared at 16 bits: a colour that differs
// from it only in the low byte is opaque, and every opaque colour is the file's.
TEST(ImageCodecsTest, PngTransparentColourAndSixteenBitSamples) {
    const quint16 key[3] = {0x1234, 0x5678, 0x9ABC};
    // The transparent colour is stored as one 16-bit value per channel, for grey a single one.
    // This also holds for 8-bit files: the six bytes of rgb8Key are 10, 20 and 30 in two bytes
    // each.
    const QByteArray rgbKey = PngChunk("tRNS", Samples16({key[0], key[1], key[2]}));
    const QByteArray greyKey = PngChunk("tRNS", Samples16({0x4000}));
    const QByteArray rgb8Key = PngChunk("tRNS", QByteArray("\x00\x0A\x00\x14\x00\x1E", 6));
    const QByteArray palette = PngChunk("PLTE", QByteArray("\xFF\x00\x00\x00\x00\xFF", 6));
    // The chunk is shorter than the palette; entry 1, which has no alpha byte, counts as opaque.
    const QByteArray paletteAlpha = PngChunk("tRNS", QByteArray("\x40", 1));  // entry 0 a quarter opaque
    auto rgb16 = [](quint16 r, quint16 g, quint16 b) {
        return qRgb(To8(r, 65535), To8(g, 65535), To8(b, 65535));
    };
    struct Case {
        const char* name;
        QByteArray png;
        std::vector<QRgb> expected;  // row by row, as ARGB before it is laid over white
    };
    // 0x1234 and 0x1235 both scale to 18, and 0x4000 and 0x4001 both to 64, so a decoder that
    // reduced the samples before comparing them would make the neighbours transparent as well. In
    // the 2-bit case the byte 0x1B is 00 01 10 11, the levels 0 to 3, which spread to 0, 85, 170
    // and 255.
    const Case cases[] = {
        {"16-bit RGB with a transparent colour",
         HandPng(2, 2, 16, 2,
                 {Samples16({key[0], key[1], key[2], 0x1235, key[1], key[2]}),
                  Samples16({0xFFFF, 0, 0, 0x8080, 0x4040, 0x2020})},
                 rgbKey),
         {0x00000000u, rgb16(0x1235, key[1], key[2]), rgb16(0xFFFF, 0, 0), rgb16(0x8080, 0x4040, 0x2020)}},
        {"16-bit grey with a transparent grey",
         HandPng(3, 1, 16, 0, {Samples16({0x4000, 0x4001, 0xC000})}, greyKey),
         {0x00000000u, qRgb(To8(0x4001, 65535), To8(0x4001, 65535), To8(0x4001, 65535)),
          qRgb(To8(0xC000, 65535), To8(0xC000, 65535), To8(0xC000, 65535))}},
        {"8-bit RGB with a transparent colour",
         HandPng(2, 1, 8, 2, {QByteArray("\x0A\x14\x1E\x0A\x14\x1F", 6)}, rgb8Key),
         {0x00000000u, qRgb(10, 20, 31)}},
        {"16-bit RGB with alpha",
         HandPng(2, 1, 16, 6, {Samples16({0xFFFF, 0x0000, 0x0000, 0x8000, 0x1000, 0x2000, 0x3000, 0xFFFF})},
                 QByteArray()),
         {qRgba(255, 0, 0, To8(0x8000, 65535)),
          qRgba(To8(0x1000, 65535), To8(0x2000, 65535), To8(0x3000, 65535), 255)}},
        {"palette with alpha",
         HandPng(2, 1, 8, 3, {QByteArray("\x00\x01", 2)}, palette + paletteAlpha),
         {qRgba(255, 0, 0, 0x40), qRgb(0, 0, 255)}},
        {"2-bit grey",
         HandPng(4, 1, 2, 0, {QByteArray("\x1B", 1)}, QByteArray()),
         {qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170), qRgb(255, 255, 255)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = DecodePng(c.png);
        ASSERT_TRUE(d.ok()) << int(d.error);
        const int w = d.image.width();
        // Pixels are addressed below from the index and this width, so a picture of another size
        // must stop the test.
        ASSERT_EQ(qsizetype(w) * d.image.height(), qsizetype(c.expected.size()));
        // The decoder is expected to use ARGB32 only when some pixel is really not opaque. The
        // expected format is therefore worked out from the expected pixels, not from the kind of
        // file.
        const bool transparent =
            std::any_of(c.expected.begin(), c.expected.end(), [](QRgb p) { return qAlpha(p) != 255; });
        EXPECT_EQ(d.image.format(), transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "pixel " << i);
            // The index runs row by row: with w = 2, pixel 3 is at x = 1, y = 1.
            const QRgb got = d.image.pixel(int(i) % w, int(i) / w);
            const QRgb want = c.expected[i];
            EXPECT_EQ(qAlpha(got), qAlpha(want));
            // Under alpha zero the colour cannot be seen, so it is left open; any other pixel must
            // match exactly.
            if (qAlpha(want) != 0) {
                EXPECT_EQ(got, want) << std::hex << got << " " << want;
            }
        }
        // Shown over white, as the picture is placed on the surface.
        TBitmap shown;
        // Takes the decoded picture through TBitmap too, whose pixels should be the colours
        // blended with white.
        shown.Assign(d.image);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const QRgb got = shown.Image().pixel(int(i) % w, int(i) / w);
            // One step of difference is allowed, since the blend may round differently from
            // OverWhite.
            EXPECT_LE(ChannelDistance(got, OverWhite(c.expected[i])), 1) << "pixel " << i;
        }
    }
}

TEST(ImageCodecsTest, DamagedHandMadePngsAreRefused) {
    const QByteArray good = HandPng(2, 1, 8, 2, {QByteArray("\x01\x02\x03\x04\x05\x06", 6)}, QByteArray());
    // Proves that the undamaged file opens, so the failures below come from the damage and not
    // from the way HandPng writes.
    ASSERT_TRUE(DecodePng(good).ok());
    const qsizetype idat = good.indexOf("IDAT");
    QByteArray badCrc = good;
    // The index points at the chunk type; the data starts four bytes later, and the first two of
    // those are the zlib header. The flipped bits also make the chunk's checksum wrong.
    badCrc[idat + 6] = char(badCrc[idat + 6] ^ 0x55);  // inside the compressed data
    QByteArray badDepth = good;
    // Offset 24 is the depth, right behind the width and height. The header's checksum is left as
    // it was.
    badDepth[24] = 7;
    const QByteArray shortRows =
        HandPng(4, 2, 8, 2, {QByteArray("\x01\x02\x03", 3)}, QByteArray());  // one short row of two
    struct Case {
        const char* name;
        QByteArray bytes;
        DecodeError error;
    };
    const Case cases[] = {
        {"data damaged", badCrc, DecodeError::Corrupt},
        {"7 bits per sample", badDepth, DecodeError::Corrupt},
        {"rows missing", shortRows, DecodeError::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = DecodePng(c.bytes);
        EXPECT_EQ(d.error, c.error);
        EXPECT_TRUE(d.image.isNull());
    }
}

namespace {

// ---- Bit-field BMPs -----------------------------------------------------------

// A 16- or 32-bit BMP with the given masks (red, green, blue, alpha) and header size: the
// masks lie in the header from 52 bytes on, after it for a 40-byte one. Pixels are row by
// row from the top; stored bottom-up unless topDown.
QByteArray BitfieldBmp(int w, int h, int bits, quint32 compression, int headerSize,
                       std::array<quint32, 4> masks, const std::vector<quint32>& pixels,
                       bool topDown = false) {
    // A 40-byte header has no room for masks, so they follow it: four for compression 6, three for
    // compression 3, none for compression 0. That moves the pixels back by 16, 12 or 0 bytes.
    const int maskBytes = headerSize == 40 ? (compression == 6 ? 16 : compression == 3 ? 12 : 0) : 0;
    const int offBits = 14 + headerSize + maskBytes;
    // Rows are padded to whole 32-bit words: one 16-bit pixel takes (16 + 31) / 32 * 4 = 4 bytes.
    const int rowBytes = (w * bits + 31) / 32 * 4;
    QByteArray b(offBits + rowBytes * h, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size()), b.data() + 2);
    qToLittleEndian<quint32>(quint32(offBits), b.data() + 10);
    qToLittleEndian<quint32>(quint32(headerSize), b.data() + 14);
    qToLittleEndian<qint32>(w, b.data() + 18);
    qToLittleEndian<qint32>(topDown ? -h : h, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);
    qToLittleEndian<quint16>(quint16(bits), b.data() + 28);
    qToLittleEndian<quint32>(compression, b.data() + 30);
    // The masks start at offset 54 in either layout, since 14 + 40 is both the end of a short
    // header and the place of the mask fields in a longer one. The fourth mask is written only
    // where there is room for it. With compression 0 none are written, and the masks argument does
    // not reach the file.
    const int maskCount = headerSize >= 56 || compression == 6 ? 4 : 3;
    if (compression != 0)
        for (int i = 0; i < maskCount; ++i) qToLittleEndian<quint32>(masks[i], b.data() + 54 + 4 * i);
    for (int y = 0; y < h; ++y) {
        // Bottom-up storage turns the rows round: with h = 3, row 0 of pixels becomes the third
        // row of the file.
        char* row = b.data() + offBits + rowBytes * (topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const quint32 p = pixels[size_t(y * w + x)];
            // 16-bit pixels keep just the low half of the value.
            if (bits == 16)
                qToLittleEndian<quint16>(quint16(p), row + 2 * x);
            else
                qToLittleEndian<quint32>(p, row + 4 * x);
        }
    }
    return b;
}

// The colour a pixel has under the masks, worked out channel by channel.
QRgb Expected(quint32 p, std::array<quint32, 4> masks) {
    // Without an alpha mask the pixel is opaque; a colour channel without a mask is zero.
    int c[4] = {0, 0, 0, 255};
    for (int i = 0; i < 4; ++i) {
        const quint32 m = masks[i];
        // Must come before the search for the lowest set bit, which would not end on an empty
        // mask.
        if (m == 0) continue;
        int shift = 0;
        while (!((m >> shift) & 1u)) ++shift;
        // Both the value and the mask are shifted down, so the mask itself gives the channel's
        // maximum. For green in 5-6-5, mask 0x07E0 is shifted by 5 to 63, and a value of 1 becomes
        // 255 / 63, rounded to 4. This holds for masks without gaps.
        c[i] = To8((p & m) >> shift, m >> shift);
    }
    return qRgba(c[0], c[1], c[2], c[3]);
}

}  // namespace

// Every channel, whatever its width, is scaled to 8 bits exactly: white is 255 in each,
// an 11-bit channel is not black, a 2-bit one not shifted.
TEST(ImageCodecsTest, BitfieldBmpsShowEveryChannelAtItsValue) {
    using Masks = std::array<quint32, 4>;
    struct Case {
        const char* name;
        int bits;
        quint32 compression;
        int headerSize;
        Masks masks;
        bool alpha;
    };
    // The widths run from one bit, which can only give 0 or 255, to twelve, where 4095 must become
    // 255. In the case without masks nothing in the file describes the channels, so the decoder
    // has to apply 5-5-5 by itself.
    const Case cases[] = {
        {"rgb32-111110", 32, 3, 40, {0xFFE00000u, 0x001FFC00u, 0x000003FFu, 0}, false},
        {"rgb32-7187", 32, 3, 124, {0xFE000000u, 0x01000000u, 0x00FF0000u, 0}, false},
        {"rgb16-231", 16, 3, 40, {0x0030u, 0x000Eu, 0x0001u, 0}, false},
        {"rgb16-565", 16, 3, 40, {0xF800u, 0x07E0u, 0x001Fu, 0}, false},
        {"rgb16-555 without masks", 16, 0, 40, {0x7C00u, 0x03E0u, 0x001Fu, 0}, false},
        {"rgba16-4444", 16, 3, 124, {0x0F00u, 0x00F0u, 0x000Fu, 0xF000u}, true},
        {"rgba16-1924", 16, 3, 108, {0x1FF0u, 0x000Cu, 0x0003u, 0x8000u}, true},
        {"rgba32-1010102", 32, 3, 124, {0x3FF00000u, 0x000FFC00u, 0x000003FFu, 0xC0000000u}, true},
        {"rgba32-81284 in a 56-byte header",
         32,
         3,
         56,
         {0xFF000000u, 0x00000FFFu, 0x00FF0000u, 0x0000F000u},
         true},
        {"alpha bit fields after a 40-byte header",
         32,
         6,
         40,
         {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each channel at zero, one, its top, full, and a mix: 3 × 4 pixels.
        const quint32 all = c.masks[0] | c.masks[1] | c.masks[2] | c.masks[3];
        std::vector<quint32> pixels;
        for (quint32 m : c.masks) {
            // m & -m leaves the lowest set bit, the channel's value one; taking it out of the mask
            // gives one below full. For 0x07E0 these are 0x0020 and 0x07C0, that is 1 and 62 of
            // 63. A one-bit channel gives its full value and zero.
            const quint32 low = m & (0u - m);
            pixels.push_back(m ? low : 0);
            pixels.push_back(m ? (m & ~low) : 0);
        }
        // The eight pixels so far come from the four masks; the last four are everything set,
        // nothing set and two alternating bit patterns. The patterns are cut to the masks so that
        // no stray bits lie outside the channels.
        pixels.push_back(all);
        pixels.push_back(0);
        pixels.push_back(0x5A5A5A5Au & all);
        pixels.push_back(0xA5A5A5A5u & all);
        const QByteArray bmp = BitfieldBmp(4, 3, c.bits, c.compression, c.headerSize, c.masks, pixels);
        const Decoded d = DecodeBmp(bmp);
        ASSERT_TRUE(d.ok()) << int(d.error);
        ASSERT_EQ(d.image.size(), QSize(4, 3));
        EXPECT_EQ(d.image.format(), c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int i = 0; i < 12; ++i) {
            // The comparison includes alpha and the colour under zero alpha, which ARGB32 can hold
            // because it is not premultiplied.
            const QRgb want = Expected(pixels[size_t(i)], c.masks);
            EXPECT_EQ(d.image.pixel(i % 4, i / 4), want)
                << "pixel " << i << ": " << std::hex << d.image.pixel(i % 4, i / 4) << " for " << want;
        }
        // Pixel 8, the one with every mask bit set: 8 % 4 = 0 and 8 / 4 = 2.
        const QRgb white = d.image.pixel(0, 2);
        EXPECT_EQ(white, qRgb(255, 255, 255));
    }
}

TEST(ImageCodecsTest, BmpAlphaOnlyWhereTheFileHasIt) {
    const std::array<quint32, 4> argb = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    // BI_RGB's fourth byte is padding, even when it is not zero.
    const Decoded fake = DecodeBmp(BitfieldBmp(2, 1, 32, 0, 40, argb, {0x10203040u, 0x00FF0000u}));
    ASSERT_TRUE(fake.ok());
    EXPECT_EQ(fake.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(fake.image.pixel(0, 0), qRgb(0x20, 0x30, 0x40));
    EXPECT_EQ(fake.image.pixel(1, 0), qRgb(255, 0, 0));

    // An alpha mask with zero alpha throughout: the byte was left unused.
    const Decoded unused = DecodeBmp(BitfieldBmp(2, 1, 32, 3, 124, argb, {0x00203040u, 0x00FF0000u}));
    ASSERT_TRUE(unused.ok());
    EXPECT_EQ(unused.image.pixel(0, 0), qRgb(0x20, 0x30, 0x40));
    EXPECT_EQ(qAlpha(unused.image.pixel(1, 0)), 255);

    // Real alpha is kept, and shown over white.
    const Decoded real = DecodeBmp(BitfieldBmp(2, 1, 32, 3, 124, argb, {0x00FF0000u, 0x800000FFu}));
    ASSERT_TRUE(real.ok());
    // The red under zero alpha is kept in the decoded image; it disappears only when the picture
    // is laid over white.
    EXPECT_EQ(real.image.pixel(0, 0), qRgba(255, 0, 0, 0));
    EXPECT_EQ(real.image.pixel(1, 0), qRgba(0, 0, 255, 0x80));
    TBitmap shown;
    shown.Assign(real.image);
    EXPECT_EQ(shown.Image().pixel(0, 0), qRgb(255, 255, 255));
    // Blue at alpha 0x80 over white leaves 255 * 127 / 255 = 127 in red and green.
    EXPECT_LE(ChannelDistance(shown.Image().pixel(1, 0), qRgb(127, 127, 255)), 1);

    // Top-down rows.
    const std::array<quint32, 4> rgb = {0xF800u, 0x07E0u, 0x001Fu, 0};
    // The negative height tells the decoder that the first stored row is the top one; read the
    // other way round, red and blue would change places.
    const Decoded topDown = DecodeBmp(BitfieldBmp(1, 2, 16, 3, 40, rgb, {0xF800u, 0x001Fu}, true));
    ASSERT_TRUE(topDown.ok());
    EXPECT_EQ(topDown.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(topDown.image.pixel(0, 1), qRgb(0, 0, 255));
}

// A sound file of a kind we do not read says what it is; a damaged one stays damaged.
TEST(ImageCodecsTest, UnsupportedFilesSayWhatTheyAre) {
    const std::array<quint32, 4> rgb = {0xF800u, 0x07E0u, 0x001Fu, 0};
    // Four 2-bit pixels make one byte, padded to four. Header, palette and data agree with each
    // other, so the depth is what gets this file refused, not its length.
    QByteArray twoBit = BmpHeader(4, 1, 2, 0, 0, 4, 54 + 16 + 4);
    twoBit += QByteArray(4, '\x1B');
    QByteArray sixtyFour = BmpHeader(1, 1, 64, 0, 0, 0, 54 + 8);
    sixtyFour += QByteArray(8, '\0');
    // Compression 5 marks an embedded PNG, for which the bit depth is zero; the eight bytes of
    // data are a filler, not a picture.
    QByteArray embeddedPng = BmpHeader(1, 1, 0, 5, 8, 0, 54 + 8);
    embeddedPng += QByteArray(8, '\0');
    // Compression 11 is uncompressed CMYK. The depth of 32 is an ordinary one, so the decision has
    // to come from the compression field.
    QByteArray cmyk = BmpHeader(1, 1, 32, 11, 4, 0, 54 + 4);
    cmyk += QByteArray(4, '\0');
    QByteArray masksNoRoom = BitfieldBmp(1, 1, 16, 3, 40, rgb, {0});
    qToLittleEndian<quint32>(54, masksNoRoom.data() + 10);  // pixels said to start where the masks are
    const QByteArray jpeg = EncodeJpeg(Gradient(16, 16));
    // Rewrites the frame header of a normal JPEG: the marker's second byte names the coding
    // process, and the byte four places after the FF is the sample precision. This relies on
    // EncodeJpeg writing a baseline frame, FF C0. The rest of the file stays as it was, so the
    // decoder has to judge by the header.
    auto withFrame = [&jpeg](uchar marker, uchar precision) {
        QByteArray b = jpeg;
        const qsizetype at = b.indexOf("\xFF\xC0");
        b[at + 1] = char(marker);
        b[at + 4] = char(precision);
        return b;
    };
    // The decoding happens while the table is built, so each row already holds its result. names
    // is a fragment of the message and is looked at for Unsupported alone, hence the empty strings
    // in the other rows.
    struct Case {
        const char* name;
        Decoded decoded;
        DecodeError error;
        const char* names;  // in the text of what is not supported
    };
    // Masks with gaps are legal but not handled, while overlapping ones contradict themselves:
    // 0xFF00 and 0x0FF0 share the bits 0x0F00. 0x1F0000 lies wholly above a 16-bit pixel. The last
    // file stops at byte 60, in the middle of the second mask, since the three masks fill bytes 54
    // to 65.
    const Case cases[] = {
        {"2-bit BMP", DecodeBmp(twoBit), DecodeError::Unsupported, "2 位"},
        {"64-bit BMP", DecodeBmp(sixtyFour), DecodeError::Unsupported, "64 位"},
        {"BMP holding a PNG", DecodeBmp(embeddedPng), DecodeError::Unsupported, "PNG"},
        {"CMYK BMP", DecodeBmp(cmyk), DecodeError::Unsupported, "压缩"},
        {"masks with gaps", DecodeBmp(BitfieldBmp(1, 1, 16, 3, 40, {0x0F0Fu, 0x00F0u, 0, 0}, {0})),
         DecodeError::Unsupported, "不连续"},
        {"12-bit JPEG", DecodeJpeg(withFrame(0xC1, 12)), DecodeError::Unsupported, "12 位"},
        {"lossless JPEG", DecodeJpeg(withFrame(0xC3, 8)), DecodeError::Unsupported, "无损"},
        {"overlapping masks", DecodeBmp(BitfieldBmp(1, 1, 16, 3, 40, {0xFF00u, 0x0FF0u, 0x000Fu, 0}, {0})),
         DecodeError::Corrupt, ""},
        {"mask wider than the pixel",
         DecodeBmp(BitfieldBmp(1, 1, 16, 3, 40, {0x1F0000u, 0x07E0u, 0x1Fu, 0}, {0})), DecodeError::Corrupt,
         ""},
        {"masks where the pixels are", DecodeBmp(masksNoRoom), DecodeError::Corrupt, ""},
        {"masks cut off", DecodeBmp(BitfieldBmp(1, 1, 16, 3, 40, rgb, {0}).left(60)), DecodeError::Truncated,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.decoded.error, c.error);
        EXPECT_TRUE(c.decoded.image.isNull());
        if (c.error == DecodeError::Unsupported) {
            EXPECT_TRUE(c.decoded.unsupported.contains(QString::fromUtf8(c.names)))
                << c.decoded.unsupported.toStdString();
        }
    }
}

// A picture from a camera opens: the limits are far above it.
TEST(ImageCodecsTest, CameraSizedJpegOpens) {
    // 6000 x 4000 x 4 is 96,000,000 bytes, well under 256 MiB. The flat colour keeps the encoded
    // file small and lets a single pixel speak for the decoded picture.
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(qRgb(90, 140, 200));
    const Decoded d = DecodeJpeg(EncodeJpeg(photo));
    ASSERT_TRUE(d.ok()) << int(d.error);
    EXPECT_EQ(d.image.size(), QSize(6000, 4000));
    EXPECT_LE(ChannelDistance(d.image.pixel(3000, 2000), qRgb(90, 140, 200)), 3);
}

// Four quadrants of flat colour, each with a smaller square of another colour in it:
// a decode at any scale must show each colour where the picture has it.
QImage Quadrants(int w, int h) {
    const QRgb colours[4] = {qRgb(220, 40, 40), qRgb(40, 180, 60), qRgb(40, 70, 220), qRgb(240, 220, 40)};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The low bit of q is set in the right half and the high bit in the lower half, so 0
            // to 3 run top left, top right, bottom left, bottom right.
            const int q = (x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0);
            // The centre of the quadrant: for q = 3 at 800 x 600 it is x = 400 + 200 = 600 and y =
            // 300 + 150 = 450.
            const int cx = (q % 2) * w / 2 + w / 4, cy = (q / 2) * h / 2 + h / 4;
            const bool inner = std::abs(x - cx) < w / 16 && std::abs(y - cy) < h / 16;
            // The inner square takes the colour of the diagonally opposite quadrant, which differs
            // from the colour around it.
            image.setPixel(x, y, inner ? colours[3 - q] : colours[q]);
        }
    return image;
}

TEST(ImageCodecsTest, JpegDecodesAtTheSmallestScaleStillAsLargeAsShown) {
    struct Scale {
        QSize own, shown;
        int denominator;
    };
    // A denominator fits when the size divided by it, rounded up, still covers the shown size on
    // both sides; the largest of 1, 2, 4 and 8 that fits is expected. 800 / 2 = 400 falls short of
    // 401, so that case stays at 1. 1001 x 999 divided by 8 rounds up to 126 x 125, which just
    // covers the first request, while a width of 127 needs 4.
    const Scale scales[] = {
        {{800, 600}, {800, 600}, 1},
        {{800, 600}, {401, 300}, 1},
        {{800, 600}, {400, 300}, 2},
        {{800, 600}, {201, 150}, 2},
        {{800, 600}, {200, 150}, 4},
        {{800, 600}, {100, 75}, 8},
        {{800, 600}, {1, 1}, 8},
        {{6000, 4000}, {3240, 2160}, 1},
        {{6000, 4000}, {1620, 1080}, 2},
        {{6000, 4000}, {1152, 768}, 4},
        {{1001, 999}, {126, 125}, 8},
        {{1001, 999}, {127, 125}, 4},
        // Already smaller than the screen: shown as it is.
        {{640, 480}, {640, 480}, 1},
    };
    for (const Scale& c : scales) {
        SCOPED_TRACE(testing::Message() << c.own.width() << "x" << c.own.height() << " shown "
                                        << c.shown.width() << "x" << c.shown.height());
        EXPECT_EQ(JpegScaleDenominator(c.own, c.shown), c.denominator);
    }

    const QImage picture = Quadrants(800, 600);
    const int w = 800, h = 600;
    // The same picture in the three layouts WriteJpeg takes; each pixel's index i is multiplied by
    // the number of components.
    std::vector<unsigned char> rgb(size_t(w) * h * 3), grey(size_t(w) * h), cmyk(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = picture.pixel(x, y);
            const size_t i = size_t(y) * w + x;
            rgb[i * 3] = uchar(qRed(p)), rgb[i * 3 + 1] = uchar(qGreen(p)), rgb[i * 3 + 2] = uchar(qBlue(p));
            grey[i] = uchar(qGray(p));
            // Adobe's inverted inks: 255 - ink, with no black.
            cmyk[i * 4] = uchar(qRed(p)), cmyk[i * 4 + 1] = uchar(qGreen(p)),
                     cmyk[i * 4 + 2] = uchar(qBlue(p));
            cmyk[i * 4 + 3] = 255;
        }
    // grey tells the checks below to expect the picture's grey level instead of its colour.
    struct Kind {
        const char* name;
        QByteArray bytes;
        bool grey;
    };
    const Kind kinds[] = {
        {"baseline", EncodeJpeg(picture), false},
        {"progressive", WriteJpeg(w, h, 3, JCS_RGB, true, rgb), false},
        {"grey", WriteJpeg(w, h, 1, JCS_GRAYSCALE, false, grey), true},
        {"cmyk", WriteJpeg(w, h, 4, JCS_CMYK, false, cmyk), false},
    };
    for (const Kind& k : kinds) {
        // These give the denominators 1, 2, 2 and 8. 300 x 200 matches no scale: a quarter would
        // be 200 x 150, too small, so the picture comes out at 400 x 300.
        for (const QSize shown : {QSize(800, 600), QSize(400, 300), QSize(300, 200), QSize(100, 75)}) {
            SCOPED_TRACE(testing::Message() << k.name << " shown " << shown.width() << "x" << shown.height());
            // Filled in by the callback and invalid until then, so the comparison further down
            // also fails if DecodeJpeg does not ask at all.
            QSize asked;
            const Decoded d = DecodeJpeg(k.bytes, [&](QSize own) {
                asked = own;
                return shown;
            });
            ASSERT_TRUE(d.ok()) << int(d.error);
            EXPECT_EQ(asked, QSize(w, h));
            // declaredSize stays the size of the file, while the image has the reduced one.
            EXPECT_EQ(d.declaredSize, QSize(w, h));
            const int denominator = JpegScaleDenominator(QSize(w, h), shown);
            // libjpeg rounds scaled sizes up. An assertion, because the sample points below are
            // computed from the image's size.
            ASSERT_EQ(d.image.size(),
                      QSize((w + denominator - 1) / denominator, (h + denominator - 1) / denominator));
            EXPECT_GE(d.image.width(), shown.width());
            EXPECT_GE(d.image.height(), shown.height());
            EXPECT_TRUE(AllOpaque(d.image));
            // Each region's colour in the middle of it, and of the square inside it.
            const double sx = double(d.image.width()) / w, sy = double(d.image.height()) / h;
            // The first four points lie in the plain part of the quadrants, the last four at the
            // centres of the inner squares. All are given in full-size coordinates and scaled down
            // when the decoded picture is read: at one eighth, (200, 150) becomes (25, 18), still
            // well inside a square about 12 pixels wide.
            for (const QPoint at : {QPoint(100, 80), QPoint(700, 80), QPoint(100, 520), QPoint(700, 520),
                                    QPoint(200, 150), QPoint(600, 150), QPoint(200, 450), QPoint(600, 450)}) {
                const QRgb want = k.grey ? qRgb(qGray(picture.pixel(at)), qGray(picture.pixel(at)),
                                                qGray(picture.pixel(at)))
                                         : picture.pixel(at);
                const QRgb got = d.image.pixel(int(at.x() * sx), int(at.y() * sy));
                EXPECT_LE(ChannelDistance(got, want), 12) << at.x() << "," << at.y();
            }
        }
    }

    // Bad files say the same whatever the scale.
    const QByteArray good = kinds[0].bytes;
    const auto small = [](QSize) { return QSize(10, 10); };
    EXPECT_EQ(DecodeJpeg(good.left(good.size() / 2), small).error, DecodeError::Truncated);
    // At one eighth the picture would be 7500 x 7500, which fits into 256 MiB, but the limit
    // applies to the size the file declares, not to the scaled one.
    const Decoded huge = DecodeJpeg(WithJpegSize(good, 60000, 60000), small);
    EXPECT_EQ(huge.error, DecodeError::TooLarge);
    EXPECT_EQ(huge.declaredSize, QSize(60000, 60000));
}

namespace {

// An interlaced 16-bit RGB PNG with a transparent colour, written by libpng itself.
QByteArray InterlacedPng(int w, int h, const std::vector<quint16>& samples, const quint16 key[3]) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    QByteArray out;
    // libpng hands over the file piece by piece; the callback gets out back through the io pointer
    // and appends to it. out must therefore live until the writing is done.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<QByteArray*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), qsizetype(n));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 transparent{};
    transparent.red = key[0];
    transparent.green = key[1];
    transparent.blue = key[2];
    // For an RGB file the transparent colour goes in as one colour value; the alpha list and its
    // count serve palettes and stay empty.
    png_set_tRNS(png, info, nullptr, 0, &transparent);
    QByteArray rows;
    for (quint16 v : samples) rows += Samples16({v});
    std::vector<png_bytep> pointers(static_cast<size_t>(h));
    // A row has w * 6 bytes, three samples of two bytes each. The pointers lead into the buffer of
    // rows, which must not change or go away before png_write_png has run.
    for (int y = 0; y < h; ++y) pointers[size_t(y)] = reinterpret_cast<png_bytep>(rows.data()) + y * w * 6;
    png_set_rows(png, info, pointers.data());
    // The samples already have the high byte first, so no transform is needed. libpng splits the
    // full rows into the interlace passes itself.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

TEST(ImageCodecsTest, InterlacedSixteenBitPngWithTransparentColour) {
    const int w = 9, h = 7;  // more than one Adam7 block, not a whole one
    const quint16 key[3] = {0x0101, 0x0202, 0x0303};
    // x * 7000 + 1 reaches 56001 and y * 9000 + 2 reaches 54002, so both fit into 16 bits. The
    // opaque pixels have a blue that is one above the key's, so none of them can equal the key,
    // though at 8 bits both blues become 3.
    std::vector<quint16> samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool hole = (x + y) % 3 == 0;
            samples.push_back(hole ? key[0] : quint16(x * 7000 + 1));
            samples.push_back(hole ? key[1] : quint16(y * 9000 + 2));
            samples.push_back(hole ? key[2] : quint16(0x0303 + 1));  // the key's blue, one higher
        }
    const Decoded d = DecodePng(InterlacedPng(w, h, samples, key));
    ASSERT_TRUE(d.ok()) << int(d.error);
    ASSERT_EQ(d.image.size(), QSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const QRgb p = d.image.pixel(x, y);
            if ((x + y) % 3 == 0) {
                EXPECT_EQ(qAlpha(p), 0);
            } else {
                // Besides the colour this checks the position: a pixel put back in the wrong place
                // from an interlace pass would carry the red or green of another column or row.
                EXPECT_EQ(p, qRgb(To8(x * 7000 + 1, 65535), To8(y * 9000 + 2, 65535), To8(0x0304, 65535)));
            }
        }
}
