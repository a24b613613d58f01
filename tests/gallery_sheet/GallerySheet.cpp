// The contact sheet of the gallery: every picture fitted into a cell with its control
// name, its own size and its name, and beside it the thumbnail as the gallery shows it,
// so a picture that does not read at thumbnail size is seen at once.

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <cstdio>

#include "gallery/GalleryCatalog.h"
#include "gallery/GalleryThumbnails.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The extension of the output name decides the image format when the sheet is saved.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery.png");
    const auto& pictures = GalleryPictures();
    constexpr int kCell = 150, kLabel = 40, kThumbColumn = 70, kColumns = 6, kTitle = 36;
    // A cell is 230 × 200 pixels, including a gap of 10 to the next one each way.
    const int cellW = kCell + kThumbColumn + 10;
    const int cellH = kCell + kLabel + 10;

    // Rows: a heading per tab, then that tab's pictures.
    int rows = 0;
    for (int tab = 0; tab < 4; ++tab) {
        int n = 0;
        for (const auto& p : pictures) n += p.tab == tab;
        // Rounds up to whole rows: 7 pictures give (7 + 5) / 6 = 2, and an empty tab gives 0.
        rows += (n + kColumns - 1) / kColumns;
    }
    // Width is 6 * 230 + 20 = 1400. The height must match how y advances below, or the last rows
    // would be cut off.
    QImage sheet(kColumns * cellW + 20, rows * cellH + 4 * kTitle + 20, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont titleFont(QStringLiteral("Noto Sans CJK SC"));
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    QFont labelFont(QStringLiteral("Noto Sans CJK SC"));
    labelFont.setPixelSize(13);

    int y = 10;
    for (int tab = 0; tab < 4; ++tab) {
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        painter.drawText(QRect(10, y, sheet.width() - 20, kTitle), Qt::AlignVCenter,
                         GalleryTabCaptions()[size_t(tab)].trimmed());
        y += kTitle;
        int column = 0;
        for (const auto& p : pictures) {
            if (p.tab != tab) continue;
            const int x = 10 + column * cellW;
            // Fits the picture into the 150 × 150 square but enlarges it at most twice: 30 × 20
            // would scale to 150 × 100 and is held to 60 × 40, while 600 × 300 becomes 150 × 75.
            const QSize fitted = p.Size().scaled(kCell, kCell, Qt::KeepAspectRatio).boundedTo(p.Size() * 2);
            const QImage picture = RenderGalleryPicture(p, fitted, GalleryRendering::Smooth);
            // One picture that cannot be drawn ends the run with an error, before a sheet is
            // saved.
            if (picture.isNull()) {
                std::fprintf(stderr, "%s: cannot be drawn\n", p.name);
                return 1;
            }
            painter.setPen(QColor(200, 200, 200));
            painter.drawRect(x, y, kCell + kThumbColumn, kCell + kLabel);
            painter.drawImage(x + (kCell - fitted.width()) / 2, y + (kCell - fitted.height()) / 2, picture);
            const QSize thumb = GalleryThumbnailSize(p.Size());
            // Rendered anew at thumbnail size, not shrunk from the larger picture, and centred in
            // the column to its right.
            painter.drawImage(x + kCell + (kThumbColumn - thumb.width()) / 2,
                              y + (kCell - thumb.height()) / 2,
                              RenderGalleryPicture(p, thumb, GalleryRendering::Smooth));
            // The frame left the pen grey and the tab heading left the title font set, so both are
            // set again for the label.
            painter.setPen(Qt::black);
            painter.setFont(labelFont);
            painter.drawText(QRect(x + 2, y + kCell, kCell + kThumbColumn - 4, kLabel), Qt::AlignCenter,
                             QStringLiteral("%1  %2×%3\n%4")
                                 .arg(QLatin1String(p.name))
                                 .arg(p.width)
                                 .arg(p.height)
                                 .arg(p.Title()));
            if (++column == kColumns) {
                column = 0;
                y += cellH;
            }
        }
        // Closes a partly filled row. A full row has already moved y and reset column, so 6
        // pictures advance y once and 7 advance it twice, as counted in rows.
        if (column) y += cellH;
    }
    // Painting has to end before the image is saved, while the painter object still exists.
    painter.end();
    if (!sheet.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
