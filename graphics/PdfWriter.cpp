/*
 * Builds a PDF in memory from a list of pictures. Write compresses the pages on threads of their
 * own, then reserves a number for every object before any body is written, so that a body can
 * refer to objects that come later. Document appends the bodies to one buffer and notes where each
 * begins. Finish turns those offsets into the cross-reference table, so it must come last, once
 * each reserved number has its body.
 */
#include "graphics/PdfWriter.h"

#include <zlib.h>

#include <future>

namespace PdfWriter {

namespace {

// The picture as 8-bit RGB rows, top to bottom, through Flate. A fast level: screen
// pictures are large flat areas, where higher levels gain little and cost several times
// the time.
QByteArray DeflatedRgb(const QImage& source) {
    // Both formats hold one QRgb per pixel, which the loop below reads directly, ignoring alpha.
    // If the conversion fails, the null image has no rows and the result is empty, which Write
    // takes as failure.
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return {};
    QByteArray out;
    // Grown piece by piece: a bound for the worst case would hold a page's raw size per page.
    constexpr qsizetype kPiece = 256 * 1024;
    std::vector<unsigned char> row(size_t(w) * 3);
    bool ok = true;
    for (int y = 0; y < image.height() && ok; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = uchar(qRed(in[x]));
            row[size_t(x) * 3 + 1] = uchar(qGreen(in[x]));
            row[size_t(x) * 3 + 2] = uchar(qBlue(in[x]));
        }
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        // Only the last row ends the stream. Before that, zlib may hold a row back and give no
        // output for it.
        const int flush = y + 1 == image.height() ? Z_FINISH : Z_NO_FLUSH;
        int r = Z_OK;
        // A full piece means more output may be waiting. If the piece was filled exactly, the next
        // call has nothing to do and returns Z_BUF_ERROR, which is accepted below for every row
        // but the last.
        do {
            const qsizetype had = out.size();
            out.resize(had + kPiece);
            z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
            z.avail_out = uInt(kPiece);
            r = deflate(&z, flush);
            // Cuts off the unused end: with 1000 bytes before and 262000 of the 262144 left over,
            // 1144 remain.
            out.resize(out.size() - qsizetype(z.avail_out));
        } while (r == Z_OK && (z.avail_out == 0 || (flush == Z_FINISH)));
        ok = (flush == Z_FINISH ? r == Z_STREAM_END : (r == Z_OK || r == Z_BUF_ERROR)) && z.avail_in == 0;
    }
    deflateEnd(&z);
    if (!ok) return {};
    out.squeeze();
    return out;
}

// A text string for the outline: UTF-16BE with its byte-order mark, in hex, which
// needs no escaping whatever the title holds.
QByteArray TextString(const QString& text) {
    QByteArray s = "<FEFF";
    // "A" becomes 0041. A character beyond U+FFFF is already two QChars, its surrogate pair, as
    // UTF-16 wants.
    for (const QChar c : text) s += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return s + '>';
}

class Document {
public:
    // Objects are numbered from 1 in the order they are added.
    int Reserve() {
        offsets_.push_back(-1);
        return int(offsets_.size());
    }
    void Object(int number, const QByteArray& body) {
        // Taken before appending, so that it points at the object's number, where a reader starts
        // parsing.
        offsets_[size_t(number - 1)] = bytes_.size();
        bytes_ += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    void Stream(int number, const QByteArray& dictionary, const QByteArray& data) {
        offsets_[size_t(number - 1)] = bytes_.size();
        // Length counts the data alone, not the line break before endstream.
        bytes_ += QByteArray::number(number) + " 0 obj\n<< " + dictionary + " /Length " +
                  QByteArray::number(data.size()) + " >>\nstream\n";
        bytes_ += data;
        bytes_ += "\nendstream\nendobj\n";
    }
    QByteArray Finish(int root, int info) {
        const qsizetype xref = bytes_.size();
        bytes_ += "xref\n0 " + QByteArray::number(qsizetype(offsets_.size()) + 1) + "\n";
        // Every entry is exactly 20 bytes, the end of line included.
        bytes_ += "0000000000 65535 f\r\n";
        // The first object follows 15 bytes of header, so its entry starts with 0000000015. The
        // entries must stay in number order, whatever order the bodies were written in.
        for (const qsizetype at : offsets_)
            bytes_ += QByteArray::number(at).rightJustified(10, '0') + " 00000 n\r\n";
        bytes_ += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size()) + 1) + " /Root " +
                  Ref(root) + " /Info " + Ref(info) + " >>\nstartxref\n" + QByteArray::number(xref) +
                  "\n%%EOF\n";
        return bytes_;
    }
    static QByteArray Ref(int number) { return QByteArray::number(number) + " 0 R"; }

    // The header is in the buffer from the start, so offsets count it. The bytes above 127 tell
    // transfer tools that the file is binary.
    QByteArray bytes_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

private:
    std::vector<qsizetype> offsets_;
};

}  // namespace

QByteArray Write(const std::vector<Page>& pages) {
    if (pages.empty()) return {};
    for (const Page& p : pages)
        if (p.image.isNull() || p.image.width() <= 0 || p.image.height() <= 0) return {};

    // The compression is nearly all the work; each page has its own.
    std::vector<std::future<QByteArray>> deflating;
    // The tasks hold references into pages. That is sound because a future from std::async waits
    // for its task even when destroyed early.
    for (const Page& p : pages)
        deflating.push_back(std::async(std::launch::async, [&p] { return DeflatedRgb(p.image); }));
    std::vector<QByteArray> pixels;
    // Collected in page order, whichever finishes first, so pixels[i] belongs to pages[i].
    for (auto& f : deflating) pixels.push_back(f.get());
    for (const QByteArray& d : pixels)
        if (d.isEmpty()) return {};

    Document doc;
    const int catalog = doc.Reserve(), pageTree = doc.Reserve(), outlines = doc.Reserve(),
              info = doc.Reserve();
    struct Numbers {
        int page, content, image, item;
    };
    std::vector<Numbers> n;
    // Braces evaluate left to right: after the four shared objects, the first page gets 5 to 8,
    // the second 9 to 12.
    for (size_t i = 0; i < pages.size(); ++i)
        n.push_back({doc.Reserve(), doc.Reserve(), doc.Reserve(), doc.Reserve()});

    const int count = int(pages.size());
    doc.Object(catalog, "<< /Type /Catalog /Pages " + Document::Ref(pageTree) + " /Outlines " +
                            Document::Ref(outlines) + " /PageMode /UseOutlines >>");
    QByteArray kids;
    for (const Numbers& k : n) kids += Document::Ref(k.page) + ' ';
    doc.Object(pageTree, "<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(count) + " >>");
    doc.Object(outlines, "<< /Type /Outlines /First " + Document::Ref(n.front().item) + " /Last " +
                             Document::Ref(n.back().item) + " /Count " + QByteArray::number(count) + " >>");
    doc.Object(info, "<< /Producer (Pemblo) >>");

    for (size_t i = 0; i < pages.size(); ++i) {
        const QByteArray w = QByteArray::number(pages[i].image.width());
        const QByteArray h = QByteArray::number(pages[i].image.height());
        doc.Object(n[i].page, "<< /Type /Page /Parent " + Document::Ref(pageTree) + " /MediaBox [0 0 " + w +
                                  ' ' + h + "] /Resources << /XObject << /Im0 " + Document::Ref(n[i].image) +
                                  " >> >> /Contents " + Document::Ref(n[i].content) + " >>");
        // PDF draws an image into a unit square; the matrix stretches it to the page, as "800 0 0
        // 600 0 0 cm" for 800 x 600.
        doc.Stream(n[i].content, QByteArray(), "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q");
        doc.Stream(n[i].image,
                   "/Type /XObject /Subtype /Image /Width " + w + " /Height " + h +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                   pixels[i]);
        // The document now has its own copy; freeing each page here keeps the peak of memory down.
        pixels[i].clear();
        QByteArray item = "<< /Title " + TextString(pages[i].title) + " /Parent " + Document::Ref(outlines);
        if (i > 0) item += " /Prev " + Document::Ref(n[i - 1].item);
        if (i + 1 < pages.size()) item += " /Next " + Document::Ref(n[i + 1].item);
        // PDF counts y from the bottom, so h is the top of the page; the last 0 leaves the
        // reader's zoom as it is.
        item += " /Dest [" + Document::Ref(n[i].page) + " /XYZ 0 " + h + " 0] >>";
        doc.Object(n[i].item, item);
    }
    return doc.Finish(catalog, info);
}

}  // namespace PdfWriter
