// The lesson's PDF as bytes: read back with a small reader of our own that follows the
// cross-reference table as a viewer would, so a wrong offset, a page out of order, a
// mangled title or a changed pixel shows.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QRegularExpression>
#include <random>

#include "graphics/PdfWriter.h"

namespace {

// A fixed seed gives the same picture on each run of one build. Random pixels hardly compress, so
// Noise(700, 500) makes a long stream out of its 1,050,000 raw bytes.
QImage Noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(rng() & 255, rng() & 255, rng() & 255));
    return image;
}

// The one odd pixel makes a shifted picture differ from its source. With even sides a mirrored one
// differs too: in 40 by 30 the mark at (20, 15) would land at (19, 14).
QImage Flat(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(w / 2, h / 2, qRgb(1, 2, 3));
    return image;
}

// Just enough of a PDF reader: objects through the xref table, dictionaries as text.
class Reader {
public:
    // Reads from the end of the file, as a viewer does: the last startxref gives the table's
    // position, and the table gives the position of each object. The other methods rely on
    // offsets_ being filled here.
    explicit Reader(QByteArray bytes) : bytes_(std::move(bytes)) {
        const qsizetype at = bytes_.lastIndexOf("startxref");
        EXPECT_GE(at, 0);
        // 9 is the length of "startxref". The number stands on the next line, so the line break is
        // trimmed before the first line is taken.
        const qsizetype xref = bytes_.mid(at + 9).trimmed().split('\n').front().toLongLong();
        EXPECT_TRUE(bytes_.mid(xref).startsWith("xref\n0 "));
        // Skips "xref\n" and splits the subsection line, so "0 12" gives a count of 12. A missing
        // second word reads as 0 and leaves the table empty.
        const QList<QByteArray> head = bytes_.mid(xref + 5, 20).split('\n').front().split(' ');
        count_ = head.value(1).toInt();
        for (int i = 0; i < count_; ++i) {
            // Entries have a fixed width of 20 bytes, so they are found by arithmetic. After the
            // line "0 12" the first starts at xref + 5 + 4 + 1, and entry 3 is 60 bytes further
            // on.
            const QByteArray entry = bytes_.mid(xref + 5 + head.join(' ').size() + 1 + i * 20, 20);
            EXPECT_TRUE(entry.endsWith("\r\n")) << "entry " << i << " is not 20 bytes";
            // The first ten digits are the byte offset. Entry 0 is stored too, so that an object's
            // number is its index here.
            offsets_.push_back(entry.left(10).toLongLong());
        }
        trailer_ = bytes_.mid(bytes_.indexOf("trailer", xref));
    }
    int Count() const { return count_; }
    // at() checks the range, so the -1 that Ref gives for a missing key throws and fails the test
    // instead of reading outside the table.
    qsizetype Offset(int n) const { return offsets_.at(size_t(n)); }
    // The object's text from its header to endobj; checked to start where the table says.
    QByteArray Object(int n) const {
        const qsizetype at = Offset(n);
        const QByteArray header = QByteArray::number(n) + " 0 obj";
        EXPECT_EQ(bytes_.mid(at, header.size()), header) << "object " << n << " is not where the table says";
        return bytes_.mid(at, bytes_.indexOf("endobj", at) - at);
    }
    const QByteArray& Trailer() const { return trailer_; }
    // Gives the object number after a key: "/Pages 2 0 R" gives 2, and a missing key gives -1. The
    // key goes into the pattern unescaped, so it must hold no characters special to a regular
    // expression.
    static int Ref(const QByteArray& dict, const char* key) {
        const QRegularExpression re(QString::fromLatin1(key) + QStringLiteral(" (\\d+) 0 R"));
        const auto m = re.match(QString::fromLatin1(dict));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    static QList<int> Refs(const QByteArray& text) {
        QList<int> refs;
        auto it = QRegularExpression(QStringLiteral("(\\d+) 0 R")).globalMatch(QString::fromLatin1(text));
        while (it.hasNext()) refs << it.next().captured(1).toInt();
        return refs;
    }
    // Gives the text after open up to the next close character, or nothing when open is missing,
    // which then reads as the number 0.
    static QByteArray Between(const QByteArray& text, const char* open, char close) {
        const qsizetype at = text.indexOf(open);
        if (at < 0) return {};
        const qsizetype from = at + qsizetype(strlen(open));
        return text.mid(from, text.indexOf(close, from) - from);
    }
    // Takes the bytes by /Length from the whole file, not from Object's text, because compressed
    // data may happen to contain "endobj" and cut that text short. 7 is the length of "stream\n".
    QByteArray StreamData(int n) const {
        const QByteArray object = Object(n);
        const qsizetype length = Between(object, "/Length ", ' ').toLongLong();
        const qsizetype at = Offset(n) + object.indexOf("stream\n") + 7;
        return bytes_.mid(at, length);
    }

private:
    QByteArray bytes_;
    QByteArray trailer_;
    int count_ = 0;
    std::vector<qsizetype> offsets_;
};

// Decodes big-endian pairs after the two-byte mark: 5C4F becomes 屏. A title that is only the mark
// gives an empty string, which compares equal to the null title of one page below.
QString Utf16Title(const QByteArray& hex) {
    const QByteArray raw = QByteArray::fromHex(hex);
    EXPECT_TRUE(raw.startsWith("\xFE\xFF")) << "no byte-order mark";
    QString s;
    for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
        s += QChar(ushort(uchar(raw[i]) << 8 | uchar(raw[i + 1])));
    return s;
}

// The buffer has one byte to spare. Data one byte too long then shows as a wrong size, and
// anything longer fails with Z_BUF_ERROR, where an exact buffer could not tell how much too long
// it was.
QByteArray Inflated(const QByteArray& data, qsizetype expected) {
    QByteArray out(expected + 1, '\0');
    uLongf size = uLongf(out.size());
    const int r = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()));
    EXPECT_EQ(r, Z_OK);
    out.resize(qsizetype(size));
    return out;
}

// Rows from top to bottom, three bytes a pixel, with no padding at the row ends and no alpha.
// Reading through pixel() makes it work for the ARGB32 page as well as for RGB32.
QByteArray RgbOf(const QImage& image) {
    QByteArray rgb;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            rgb += char(qRed(p));
            rgb += char(qGreen(p));
            rgb += char(qBlue(p));
        }
    return rgb;
}

struct Case {
    const char* name;
    std::vector<PdfWriter::Page> pages;
};

}  // namespace

// Walks the file from the trailer to the catalog, from there to the page tree and its pages, and
// then a second time through the outline, comparing both with the pages given to Write.
TEST(PdfWriter, PagesInOrderWithTheirSizesPixelsAndOutlineNames) {
    const std::vector<Case> cases = {
        {"one page", {{Flat(40, 30, qRgb(255, 255, 255)), QStringLiteral("屏幕")}}},
        {"screen and board pages of the lesson",
         {{Noise(64, 48, 1), QStringLiteral("屏幕")},
          {Flat(64, 48, qRgb(250, 250, 250)), QStringLiteral("白板 第2页")},
          {Flat(64, 48, qRgb(20, 60, 30)), QStringLiteral("黑板 第1页")}}},
        // Sizes differ, a title holds what a literal string would have to escape, and a
        // page is larger than one piece of the compressor's output.
        {"mixed sizes and awkward titles",
         {{Noise(700, 500, 2), QStringLiteral("a (b) \\ c")},
          {Flat(3, 1000, qRgb(0, 0, 0)), QString()},
          {Noise(1, 1, 3).convertToFormat(QImage::Format_ARGB32), QStringLiteral("第5页 ✓")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = PdfWriter::Write(c.pages);
        ASSERT_TRUE(pdf.startsWith("%PDF-1."));
        ASSERT_TRUE(pdf.endsWith("%%EOF\n"));
        const Reader r(pdf);
        ASSERT_EQ(Reader::Between(r.Trailer(), "/Size ", ' ').toInt(), r.Count());
        // Called for the check inside Object, which also covers objects that nothing below refers
        // to. Entry 0 heads the list of free entries and is no object, so the loop starts at 1.
        for (int n = 1; n < r.Count(); ++n) r.Object(n);

        const QByteArray catalog = r.Object(Reader::Ref(r.Trailer(), "/Root"));
        ASSERT_TRUE(catalog.contains("/Type /Catalog"));
        const QByteArray tree = r.Object(Reader::Ref(catalog, "/Pages"));
        const QList<int> kids = Reader::Refs(Reader::Between(tree, "/Kids [", ']'));
        // Must stop here on a mismatch, since kids is indexed by page number below.
        ASSERT_EQ(kids.size(), qsizetype(c.pages.size()));
        EXPECT_EQ(Reader::Between(tree, "/Count ", ' ').toInt(), int(c.pages.size()));

        for (size_t i = 0; i < c.pages.size(); ++i) {
            SCOPED_TRACE(i);
            const QImage& source = c.pages[i].image;
            const QByteArray page = r.Object(kids[qsizetype(i)]);
            // One unit of the page is one pixel: a picture of 40 by 30 gives "0 0 40 30".
            EXPECT_EQ(Reader::Between(page, "/MediaBox [", ']'),
                      QByteArray("0 0 ") + QByteArray::number(source.width()) + ' ' +
                          QByteArray::number(source.height()));
            const int image = Reader::Ref(page, "/Im0");
            const QByteArray dict = r.Object(image);
            EXPECT_EQ(Reader::Between(dict, "/Width ", ' ').toInt(), source.width());
            EXPECT_EQ(Reader::Between(dict, "/Height ", ' ').toInt(), source.height());
            EXPECT_TRUE(dict.contains("/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"));
            const QByteArray rgb = RgbOf(source);
            EXPECT_TRUE(Inflated(r.StreamData(image), rgb.size()) == rgb) << "pixels changed";
            // The page is painted with its picture filling it.
            const QByteArray content = r.StreamData(Reader::Ref(page, "/Contents"));
            // PDF draws an image into a square of side 1, and the matrix stretches that to the
            // page. For 40 by 30 the text is "q 40 0 0 30 0 0 cm /Im0 Do Q".
            EXPECT_EQ(content, "q " + QByteArray::number(source.width()) + " 0 0 " +
                                   QByteArray::number(source.height()) + " 0 0 cm /Im0 Do Q");
        }

        // The outline: from /First along /Next, one item per page, in page order.
        const int outlines = Reader::Ref(catalog, "/Outlines");
        const QByteArray root = r.Object(outlines);
        EXPECT_EQ(Reader::Between(root, "/Count ", ' ').toInt(), int(c.pages.size()));
        int item = Reader::Ref(root, "/First");
        // The same -1 that Ref gives for a missing key, so the first item passes only if it has no
        // /Prev.
        int previous = -1;
        for (size_t i = 0; i < c.pages.size(); ++i) {
            SCOPED_TRACE(i);
            // A chain that ends too early leaves -1 here, and the test must stop before asking for
            // that object.
            ASSERT_GT(item, 0);
            const QByteArray text = r.Object(item);
            EXPECT_EQ(Utf16Title(Reader::Between(text, "/Title <", '>')), c.pages[i].title);
            EXPECT_EQ(Reader::Ref(text, "/Parent"), outlines);
            EXPECT_EQ(Reader::Ref(text, "/Prev"), previous);
            EXPECT_EQ(Reader::Refs(Reader::Between(text, "/Dest [", ']')).value(0), kids[qsizetype(i)]);
            previous = item;
            item = Reader::Ref(text, "/Next");
        }
        EXPECT_EQ(item, -1) << "more outline items than pages";
        EXPECT_EQ(Reader::Ref(root, "/Last"), previous);
    }
}

// One null picture among good pages makes the whole result empty; the good page is not written
// alone.
TEST(PdfWriter, NothingToWriteGivesNoFile) {
    EXPECT_TRUE(PdfWriter::Write({}).isEmpty());
    EXPECT_TRUE(
        PdfWriter::Write({{Flat(4, 4, 0), QStringLiteral("屏幕")}, {QImage(), QStringLiteral("白板 第1页")}})
            .isEmpty());
}
