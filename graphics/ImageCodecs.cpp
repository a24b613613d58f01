#include "graphics/ImageCodecs.h"

#include <png.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace ImageCodecs {

// The sides are tested before the product, so the multiplication cannot overflow: at most 16384 *
// 16384 * 4 = 2^30. The byte limit is the tighter one for large squares: 16384 x 4096 comes to
// exactly 268435456 bytes and passes, 16384 x 4097 does not.
bool SizeAllowed(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height * 4 <= kMaxPixelBytes;
}

namespace {

// ---- JPEG -------------------------------------------------------------------------

// RGB32 in memory order: B, G, R, X on a little-endian machine.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32In = JCS_EXT_BGRX;
constexpr J_COLOR_SPACE kRgb32Out = JCS_EXT_BGRA;  // fills the fourth byte with 0xFF
#else
// On a big-endian machine the 32-bit value 0xXXRRGGBB lies in memory as X, R, G, B, hence the
// other pair of constants.
constexpr J_COLOR_SPACE kRgb32In = JCS_EXT_XRGB;
constexpr J_COLOR_SPACE kRgb32Out = JCS_EXT_ARGB;
#endif

// libjpeg's own handler prints and calls exit(); ours jumps back to the call, and a
// warning counts as an error: libjpeg "decodes" a truncated file after a warning,
// filling the rest with grey.
struct JpegErrors {
    // Must stay the first member: libjpeg hands back a pointer to mgr, and the handlers cast it to
    // JpegErrors.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    int code = 0;  // the J_MESSAGE_CODE that stopped the work
};

// The code is saved before the jump because setjmp itself reports only that something failed.
// libjpeg requires that error_exit does not return.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    errors->code = cinfo->err->msg_code;
    std::longjmp(errors->jump, 1);
}

void JpegEmitMessage(j_common_ptr cinfo, int level) {
    // libjpeg passes -1 for a warning and 0 or more for trace messages, so this line lets tracing
    // through and the rest ends the decode or encode.
    if (level >= 0) return;  // trace output
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    errors->code = cinfo->err->msg_code;
    std::longjmp(errors->jump, 1);
}

void InstallJpegErrors(JpegErrors& errors) {
    // Fills in the whole table, so it has to run before the two overrides below or it would undo
    // them.
    jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = JpegErrorExit;
    errors.mgr.emit_message = JpegEmitMessage;
}

DecodeError JpegDecodeError(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:
        case JERR_INPUT_EMPTY:
        case JERR_INPUT_EOF:
            return DecodeError::Truncated;
        case JERR_OUT_OF_MEMORY:
        case JERR_NO_BACKING_STORE:
        case JERR_IMAGE_TOO_BIG:
        case JERR_WIDTH_OVERFLOW:
            return DecodeError::TooLarge;
        case JERR_CONVERSION_NOTIMPL:
        case JERR_NOT_COMPILED:
        case JERR_NOTIMPL:
        case JERR_BAD_PRECISION:
        case JERR_SOF_UNSUPPORTED:
            return DecodeError::Unsupported;
        default:
            return DecodeError::Corrupt;
    }
}

// Everything the decoder touches after setjmp lives here, in the caller's frame, so a
// longjmp leaves no local in an indeterminate state and nothing to destroy.
struct JpegDecodeJob {
    QByteArrayView bytes;
    const std::function<QSize(QSize)>* shown;
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    Decoded result;
    QByteArray cmykRow;
};

// Adobe's CMYK JPEGs store the inks inverted; plain ones do not.
void CmykToRgb32(const uchar* cmyk, QRgb* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // At this point 255 means no ink and 0 full ink in either convention. A plain file's c =
        // 55 and k = 155 have become 200 and 100, which gives red 200 * 100 / 255 = 78.
        out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

bool RunJpegDecode(JpegDecodeJob& job) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    if (setjmp(job.errors.jump)) {
        job.result.image = QImage();
        job.result.error = JpegDecodeError(job.errors.code);
        if (job.errors.code == JERR_BAD_PRECISION)
            job.result.unsupported = QStringLiteral("精度为 %1 位的 JPEG 图像").arg(cinfo.data_precision);
        else if (job.errors.code == JERR_SOF_UNSUPPORTED)
            job.result.unsupported = QStringLiteral("无损或分层编码的 JPEG 图像");
        else if (job.result.error == DecodeError::Unsupported)
            job.result.unsupported = QStringLiteral("这种编码方式的 JPEG 图像");
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(job.bytes.data()),
                 static_cast<unsigned long>(job.bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    job.result.declaredSize = QSize(int(qMin<JDIMENSION>(cinfo.image_width, INT_MAX)),
                                    int(qMin<JDIMENSION>(cinfo.image_height, INT_MAX)));
    if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
        job.result.error = DecodeError::TooLarge;
        return false;
    }
    if (*job.shown) {
        cinfo.scale_num = 1;
        cinfo.scale_denom =
            unsigned(JpegScaleDenominator(job.result.declaredSize, (*job.shown)(job.result.declaredSize)));
    }
    bool cmyk = false;
    switch (cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            cinfo.out_color_space = kRgb32Out;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo.out_color_space = JCS_CMYK;
            cmyk = true;
            break;
        default:
            job.result.error = DecodeError::Unsupported;
            job.result.unsupported = QStringLiteral("这种颜色空间的 JPEG 图像");
            return false;
    }
    // A progressive file keeps all coefficients in memory; within the size limit
    // that stays below this.
    cinfo.mem->max_memory_to_use = 2 * kMaxPixelBytes;
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width);
    const int height = int(cinfo.output_height);
    if (!SizeAllowed(width, height)) {
        job.result.error = DecodeError::TooLarge;
        return false;
    }
    job.result.image = QImage(width, height, QImage::Format_RGB32);
    if (job.result.image.isNull()) {
        job.result.error = DecodeError::TooLarge;
        return false;
    }
    if (cmyk) {
        job.cmykRow.resize(qsizetype(width) * 4);
        const bool inverted = cinfo.saw_Adobe_marker;
        while (cinfo.output_scanline < cinfo.output_height) {
            const int y = int(cinfo.output_scanline);
            JSAMPROW row = reinterpret_cast<JSAMPROW>(job.cmykRow.data());
            jpeg_read_scanlines(&cinfo, &row, 1);
            CmykToRgb32(row, reinterpret_cast<QRgb*>(job.result.image.scanLine(y)), width, inverted);
        }
    } else {
        // Several rows per call: the library hands out up to rec_outbuf_height at once.
        constexpr int kRows = 16;
        JSAMPROW rows[kRows];
        while (cinfo.output_scanline < cinfo.output_height) {
            const int y = int(cinfo.output_scanline);
            const int n = qMin(kRows, height - y);
            for (int i = 0; i < n; ++i) rows[i] = job.result.image.scanLine(y + i);
            jpeg_read_scanlines(&cinfo, rows, JDIMENSION(n));
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// Output straight into a QByteArray that doubles as it fills.
struct ByteArrayDestination {
    // First member for the same reason as in JpegErrors: the callbacks cast cinfo->dest back to
    // this struct.
    jpeg_destination_mgr mgr;
    QByteArray* out;
};

void DestInit(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<ByteArrayDestination*>(cinfo->dest);
    // Starts at a quarter of a byte per pixel but no less than 64 KiB: 1920 x 1080 gives 518400
    // bytes, a small icon 65536.
    dest->out->resize(qMax<qsizetype>(64 * 1024, qsizetype(cinfo->image_width) * cinfo->image_height / 4));
    dest->mgr.next_output_byte = reinterpret_cast<JOCTET*>(dest->out->data());
    dest->mgr.free_in_buffer = size_t(dest->out->size());
}

boolean DestEmpty(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<ByteArrayDestination*>(cinfo->dest);
    // libjpeg calls this when the buffer is to be taken as full, whatever free_in_buffer says, so
    // the whole current size counts as used.
    const qsizetype used = dest->out->size();
    bool grown = true;
    try {
        dest->out->resize(used * 2);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    // Raised after the catch block has ended: ERREXIT1 leaves by longjmp, which must not jump out
    // of a handler with its exception still alive.
    if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    // resize may have moved the data, so the write position is worked out again from the new
    // start.
    dest->mgr.next_output_byte = reinterpret_cast<JOCTET*>(dest->out->data()) + used;
    dest->mgr.free_in_buffer = size_t(dest->out->size() - used);
    return TRUE;
}

void DestTerm(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<ByteArrayDestination*>(cinfo->dest);
    // Cuts off the unfilled tail, leaving the array exactly as long as the JPEG data.
    dest->out->resize(dest->out->size() - qsizetype(dest->mgr.free_in_buffer));
}

struct JpegEncodeJob {
    QImage image;  // RGB32
    int quality;
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    ByteArrayDestination dest;
    QByteArray out;
};

// Returns false after any libjpeg error, when job.out may hold part of a file and must not be
// used. Destroying cinfo is left to EncodeJpeg.
bool RunJpegEncode(JpegEncodeJob& job) {
    jpeg_compress_struct& cinfo = job.cinfo;
    if (setjmp(job.errors.jump)) return false;
    jpeg_create_compress(&cinfo);
    job.dest.mgr.init_destination = DestInit;
    job.dest.mgr.empty_output_buffer = DestEmpty;
    job.dest.mgr.term_destination = DestTerm;
    job.dest.out = &job.out;
    // Set after jpeg_create_compress, which zeroes the struct apart from err.
    cinfo.dest = &job.dest.mgr;
    cinfo.image_width = JDIMENSION(job.image.width());
    cinfo.image_height = JDIMENSION(job.image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = kRgb32In;
    // Derives the file's colour space from in_color_space, so that field must be set first. It
    // also sets a default quality, so jpeg_set_quality has to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    constexpr int kRows = 16;
    JSAMPROW rows[kRows];
    const int height = job.image.height();
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        const int n = qMin(kRows, height - y);
        // libjpeg never writes through its input rows.
        for (int i = 0; i < n; ++i) rows[i] = const_cast<JSAMPROW>(job.image.constScanLine(y + i));
        jpeg_write_scanlines(&cinfo, rows, JDIMENSION(n));
    }
    // Flushes the remaining data and calls DestTerm; before this, job.out still has its padded
    // length.
    jpeg_finish_compress(&cinfo);
    return true;
}

// ---- BMP --------------------------------------------------------------------------

quint16 U16(QByteArrayView b, qsizetype at) { return qFromLittleEndian<quint16>(b.data() + at); }
// These three do no bounds check; the caller must know that the bytes at the offset exist.
quint32 U32(QByteArrayView b, qsizetype at) { return qFromLittleEndian<quint32>(b.data() + at); }
qint32 I32(QByteArrayView b, qsizetype at) { return qFromLittleEndian<qint32>(b.data() + at); }

enum : quint32 {
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
    BI_JPEG = 4,
    BI_PNG = 5,
    BI_ALPHABITFIELDS = 6
};

// One colour channel of a 16- or 32-bit pixel: where its bits are and their largest value.
struct BmpChannel {
    int shift = 0;
    quint32 max = 0;  // 0: the file has no such channel
    // To 8 bits exactly, whatever the channel's width: v * 255 / max, rounded.
    uint To8(quint32 pixel) const {
        if (max == 0) return 0;
        const quint32 v = (pixel >> shift) & max;
        return uint((quint64(v) * 255 + max / 2) / max);
    }
};

// What the header says about the pixels, for the depths we read ourselves.
struct BmpLayout {
    qint64 width = 0, height = 0;
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = 0;
    qint64 offBits = 0;
    quint32 masks[4] = {};  // red, green, blue, alpha
};

Decoded Unsupported(const QString& what) {
    Decoded d;
    d.error = DecodeError::Unsupported;
    d.unsupported = what;
    return d;
}

// The masks of a 16- or 32-bit picture: fixed for BI_RGB, else in the header (from the
// 52-byte header on) or just after a 40-byte one. The alpha mask counts only where the
// file can carry one.
DecodeError ReadBmpMasks(QByteArrayView b, qint64 headerSize, BmpLayout& layout) {
    if (layout.compression == BI_RGB) {
        if (layout.bitCount == 16) {
            layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
        } else {
            // The fourth byte of a BI_RGB pixel is not alpha, whatever it holds.
            layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF;
        }
        return DecodeError::None;
    }
    const int count = layout.compression == BI_ALPHABITFIELDS || headerSize >= 56 ? 4 : 3;
    const qint64 at = 14 + 40;
    const qint64 end = at + 4 * count;
    // After a 40-byte header the masks come before the pixels.
    if (headerSize == 40 && layout.offBits < end) return DecodeError::Corrupt;
    if (end > b.size()) return DecodeError::Truncated;
    for (int i = 0; i < count; ++i) layout.masks[i] = U32(b, qsizetype(at + 4 * i));
    return DecodeError::None;
}

// Masks must lie within the pixel, apart from each other, and each be one run of bits.
Decoded CheckBmpMasks(const BmpLayout& layout, BmpChannel channels[4]) {
    Decoded d;
    const quint64 all = layout.bitCount == 32 ? 0xFFFFFFFFull : (1ull << layout.bitCount) - 1;
    quint32 seen = 0;
    for (int i = 0; i < 4; ++i) {
        const quint32 mask = layout.masks[i];
        if (mask == 0) continue;
        if ((mask & ~all) != 0 || (mask & seen) != 0) {
            d.error = DecodeError::Corrupt;
            return d;
        }
        seen |= mask;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        const quint32 run = mask >> shift;
        if ((quint64(run) & (quint64(run) + 1)) != 0)
            return Unsupported(QStringLiteral("颜色位不连续的 BMP 图像"));
        channels[i].shift = shift;
        channels[i].max = run;
    }
    return d;
}

// Qt's reader fills what it can of a short file and reports success, and it would
// allocate whatever the header asks for; so the header is checked here first.
Decoded CheckBmpHeader(QByteArrayView b, BmpLayout& layout) {
    Decoded d;
    const qsizetype size = b.size();
    if (size < 2 || b[0] != 'B' || b[1] != 'M') {
        d.error = DecodeError::Corrupt;
        return d;
    }
    if (size < 18) {
        d.error = DecodeError::Truncated;
        return d;
    }
    const qint64 offBits = U32(b, 10);
    const qint64 headerSize = U32(b, 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 &&
        headerSize != 108 && headerSize != 124)
        return Unsupported(QStringLiteral("这种文件头的 BMP 图像"));
    if (size < 14 + headerSize) {
        d.error = DecodeError::Truncated;
        return d;
    }
    qint64 width, height;
    int planes, bitCount;
    quint32 compression = 0, sizeImage = 0;
    if (headerSize == 12) {
        width = U16(b, 18);
        height = U16(b, 20);
        planes = U16(b, 22);
        bitCount = U16(b, 24);
    } else {
        width = I32(b, 18);
        height = I32(b, 22);
        planes = U16(b, 26);
        bitCount = U16(b, 28);
        compression = U32(b, 30);
        sizeImage = U32(b, 34);
    }
    layout.topDown = height < 0;
    if (height < 0) height = -height;
    if (width <= 0 || height == 0 || planes != 1) {
        d.error = DecodeError::Corrupt;
        return d;
    }
    d.declaredSize = QSize(int(qMin<qint64>(width, INT_MAX)), int(qMin<qint64>(height, INT_MAX)));
    if (!SizeAllowed(width, height)) {
        d.error = DecodeError::TooLarge;
        return d;
    }
    if (offBits < 14 + headerSize || offBits > size) {
        d.error = offBits > size ? DecodeError::Truncated : DecodeError::Corrupt;
        return d;
    }
    layout.width = width;
    layout.height = height;
    layout.bitCount = bitCount;
    layout.compression = compression;
    layout.offBits = offBits;
    // OS/2's long header gives these numbers other meanings (Huffman and RLE24 coding).
    if (headerSize == 64 && (compression == BI_BITFIELDS || compression == BI_JPEG)) {
        Decoded u = Unsupported(QStringLiteral("OS/2 压缩格式的 BMP 图像"));
        u.declaredSize = d.declaredSize;
        return u;
    }
    switch (compression) {
        case BI_RGB:
        case BI_BITFIELDS:
        case BI_ALPHABITFIELDS: {
            if (compression == BI_RGB && (bitCount == 2 || bitCount == 64)) {
                Decoded u = Unsupported(QStringLiteral("每像素 %1 位的 BMP 图像").arg(bitCount));
                u.declaredSize = d.declaredSize;
                return u;
            }
            const bool depthOk = compression == BI_RGB ? (bitCount == 1 || bitCount == 4 || bitCount == 8 ||
                                                          bitCount == 16 || bitCount == 24 || bitCount == 32)
                                                       : (bitCount == 16 || bitCount == 32);
            if (!depthOk) {
                d.error = DecodeError::Corrupt;
                return d;
            }
            if (bitCount == 16 || bitCount == 32) {
                d.error = ReadBmpMasks(b, headerSize, layout);
                if (!d.ok()) return d;
            }
            const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
            if (offBits + rowBytes * height > size) {
                d.error = DecodeError::Truncated;
                return d;
            }
            break;
        }
        case BI_RLE8:
        case BI_RLE4: {
            if (bitCount != (compression == BI_RLE8 ? 8 : 4) || sizeImage < 2) {
                d.error = DecodeError::Corrupt;
                return d;
            }
            if (offBits + sizeImage > size) {
                d.error = DecodeError::Truncated;
                return d;
            }
            // Run-length data ends with the end-of-bitmap escape.
            const qsizetype end = qsizetype(offBits + sizeImage);
            if (b[end - 2] != 0 || b[end - 1] != 1) {
                d.error = DecodeError::Truncated;
                return d;
            }
            break;
        }
        case BI_JPEG:
        case BI_PNG: {
            Decoded u = Unsupported(QStringLiteral("内含 JPEG 或 PNG 数据的 BMP 图像"));
            u.declaredSize = d.declaredSize;
            return u;
        }
        default: {
            Decoded u = Unsupported(QStringLiteral("这种压缩方式的 BMP 图像"));
            u.declaredSize = d.declaredSize;
            return u;
        }
    }
    return d;
}

// 16 and 32 bits per pixel, with any masks. Qt's reader widens a channel by shifting, so
// that a 5-bit white is 248 and an 11-bit channel comes out black.
QImage ReadBmpPixels(QByteArrayView b, const BmpLayout& layout, const BmpChannel channels[4]) {
    const int width = int(layout.width), height = int(layout.height);
    const bool hasAlpha = channels[3].max != 0;
    QImage image(width, height, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return image;
    const qint64 rowBytes = (layout.width * layout.bitCount + 31) / 32 * 4;
    const int bytesPerPixel = layout.bitCount / 8;
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const int fileRow = layout.topDown ? y : height - 1 - y;
        const char* in = b.data() + layout.offBits + rowBytes * fileRow;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += bytesPerPixel) {
            const quint32 p =
                bytesPerPixel == 2 ? qFromLittleEndian<quint16>(in) : qFromLittleEndian<quint32>(in);
            const uint a = hasAlpha ? channels[3].To8(p) : 255;
            anyAlpha |= a != 0;
            out[x] = qRgba(int(channels[0].To8(p)), int(channels[1].To8(p)), int(channels[2].To8(p)), int(a));
        }
    }
    // A file whose alpha is zero throughout was written by a program that left the byte
    // unused: shown as it would be with no alpha, not as a blank white rectangle.
    if (hasAlpha && !anyAlpha) {
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
        }
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    return image;
}

// ---- PNG --------------------------------------------------------------------------

// libpng reads through this from memory; running out of bytes is a truncated file.
struct PngInput {
    QByteArrayView bytes;
    qsizetype at = 0;
    bool ranOut = false;
};

void PngRead(png_structp png, png_bytep out, size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > size_t(input->bytes.size() - input->at)) {
        input->ranOut = true;
        png_error(png, "truncated");
    }
    std::memcpy(out, input->bytes.data() + input->at, count);
    input->at += qsizetype(count);
}

// libpng's own handlers print to stderr; ours stay quiet, and an error jumps back.
[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// As with JPEG: everything touched after setjmp lives in the caller's frame.
struct PngDecodeJob {
    PngInput input;
    png_structp png = nullptr;
    png_infop info = nullptr;
    Decoded result;
    std::vector<png_bytep> rows;
};

// Qt's reader gets 16-bit files with a transparent colour wrong (washed out and half
// transparent); libpng's own transforms compare that colour at the file's depth, then
// scale every channel to 8 bits exactly.
bool RunPngDecode(PngDecodeJob& job) {
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png))) {
        job.result.image = QImage();
        job.result.error = job.input.ranOut ? DecodeError::Truncated : DecodeError::Corrupt;
        return false;
    }
    png_set_read_fn(png, &job.input, PngRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Text and colour-profile chunks are decompressed in memory: bounded, so a small
    // file cannot unpack into gigabytes.
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    if (!SizeAllowed(width, height)) {
        job.result.error = DecodeError::TooLarge;
        return false;
    }
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);  // palette and low grey depths to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);  // ARGB32 in memory is B, G, R, A
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
#else
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
#endif
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        job.result.error = DecodeError::Corrupt;
        return false;
    }
    job.result.image = QImage(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (job.result.image.isNull()) {
        job.result.error = DecodeError::TooLarge;
        return false;
    }
    job.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) job.rows[y] = job.result.image.scanLine(int(y));
    png_read_image(png, job.rows.data());
    png_read_end(png, nullptr);
    return true;
}

// Qt's readers for a format, with the size check done by us beforehand.
QImage ReadWithQt(QByteArrayView bytes, const char* format) {
    // Wraps the caller's bytes without copying; that holds because reading is finished before this
    // function returns.
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Keeps Qt to the named format, so bytes checked as one kind are not handed to the reader of
    // another.
    reader.setDecideFormatFromContent(false);
    // 0 turns off Qt's own memory limit; SizeAllowed has already set the bound.
    reader.setAllocationLimit(0);
    return reader.read();
}

// Leaves two pixel formats for callers to handle, chosen by whether the format has an alpha
// channel. A null image passes through, so a failed read is still seen as null afterwards.
QImage Normalised(QImage image) {
    if (image.isNull()) return image;
    const QImage::Format f = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() != f) image = image.convertToFormat(f);
    return image;
}

// expectedSize only reserves room: too small costs a reallocation, and 0 means the length is not
// known.
QByteArray WriteWithQt(const QImage& image, const char* format, qsizetype expectedSize) {
    if (image.isNull()) return {};
    QByteArray out;
    out.reserve(expectedSize);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) return {};
    return out;
}

QImage AsRgb32(const QImage& image) {
    if (image.format() == QImage::Format_RGB32) return image;
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    // Transparent parts go over white, as everywhere in the program.
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so drawing is complete before out
    // is returned.
    QPainter(&out).drawImage(0, 0, image);
    return out;
}

}  // namespace

int JpegScaleDenominator(QSize own, QSize shown) {
    // libjpeg-turbo also scales by 3/8, 5/8, 6/8 and 7/8, but without SIMD: slower than
    // a whole decode. The halvings only drop coefficients.
    for (const int d : {8, 4, 2}) {
        const int w = (own.width() + d - 1) / d, h = (own.height() + d - 1) / d;
        if (w >= shown.width() && h >= shown.height()) return d;
    }
    return 1;
}

Decoded DecodeJpeg(QByteArrayView bytes, const std::function<QSize(QSize)>& shown) {
    JpegDecodeJob job{bytes, &shown, {}, {}, {}, {}};
    if (bytes.size() < 2 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xD8) {
        job.result.error = bytes.size() < 2 ? DecodeError::Truncated : DecodeError::Corrupt;
        return job.result;
    }
    InstallJpegErrors(job.errors);
    job.cinfo.err = &job.errors.mgr;
    RunJpegDecode(job);
    jpeg_destroy_decompress(&job.cinfo);
    return job.result;
}

Decoded DecodeBmp(QByteArrayView bytes) {
    BmpLayout layout;
    Decoded d = CheckBmpHeader(bytes, layout);
    if (!d.ok()) return d;
    if (layout.bitCount == 16 || layout.bitCount == 32) {
        BmpChannel channels[4];
        Decoded masks = CheckBmpMasks(layout, channels);
        if (!masks.ok()) {
            masks.declaredSize = d.declaredSize;
            return masks;
        }
        d.image = ReadBmpPixels(bytes, layout, channels);
        if (d.image.isNull()) d.error = DecodeError::TooLarge;
        return d;
    }
    d.image = Normalised(ReadWithQt(bytes, "bmp"));
    if (d.image.isNull() || d.image.size() != d.declaredSize) {
        d.image = QImage();
        d.error = DecodeError::Corrupt;
    }
    return d;
}

Decoded DecodePng(QByteArrayView bytes) {
    Decoded d;
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || QByteArrayView(bytes.data(), 8) != QByteArrayView(kSignature, 8)) {
        d.error = bytes.size() < 8 ? DecodeError::Truncated : DecodeError::Corrupt;
        return d;
    }
    // The size sits in the IHDR chunk, the first after the signature.
    if (bytes.size() < 24) {
        d.error = DecodeError::Truncated;
        return d;
    }
    const qint64 width = qFromBigEndian<quint32>(bytes.data() + 16);
    const qint64 height = qFromBigEndian<quint32>(bytes.data() + 20);
    d.declaredSize = QSize(int(qMin<qint64>(width, INT_MAX)), int(qMin<qint64>(height, INT_MAX)));
    if (bytes.sliced(12, 4) != QByteArrayView("IHDR")) {
        d.error = DecodeError::Corrupt;
        return d;
    }
    if (!SizeAllowed(width, height)) {
        d.error = DecodeError::TooLarge;
        return d;
    }
    // A file cut short lacks its closing chunk.
    if (QByteArrayView(bytes).lastIndexOf(QByteArrayView("IEND")) < 0) {
        d.error = DecodeError::Truncated;
        return d;
    }
    PngDecodeJob job;
    job.input.bytes = bytes;
    job.result.declaredSize = d.declaredSize;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) {
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        d.error = DecodeError::TooLarge;
        return d;
    }
    RunPngDecode(job);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    return job.result;
}

QByteArray EncodeJpeg(const QImage& image, int quality) {
    if (image.isNull()) return {};
    JpegEncodeJob job{AsRgb32(image), quality, {}, {}, {}, {}};
    InstallJpegErrors(job.errors);
    job.cinfo.err = &job.errors.mgr;
    const bool ok = RunJpegEncode(job);
    // Runs after failure as well, since an error jump leaves libjpeg's memory allocated.
    jpeg_destroy_compress(&job.cinfo);
    return ok ? job.out : QByteArray();
}

QByteArray EncodeBmp(const QImage& image) {
    if (image.isNull()) return {};
    // Header and rows of three bytes per pixel padded to four: known before writing, so
    // the buffer never has to grow.
    const qsizetype rowBytes = (qsizetype(image.width()) * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. A row of 5 pixels takes (15 + 3)
    // / 4 * 4 = 16 bytes.
    return WriteWithQt(AsRgb32(image), "bmp", 54 + rowBytes * image.height());
}

// The image is written without AsRgb32, so transparency is kept.
QByteArray EncodePng(const QImage& image) { return WriteWithQt(image, "png", 0); }

}  // namespace ImageCodecs
