#pragma once
// A PDF of whole pictures, one page each, at their pixel size (one pixel, one point),
// with the outline naming each page. The pixels are stored lossless (Flate); nothing
// else goes into the file, so the few objects are laid out by hand.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace PdfWriter {

struct Page {
    QImage image;   // any format; shared, only read
    QString title;  // the page's name in the outline
};

// The whole file. Empty when there is no page or a page has no pixels. May be called
// on any thread; pages are compressed side by side.
QByteArray Write(const std::vector<Page>& pages);

}  // namespace PdfWriter
