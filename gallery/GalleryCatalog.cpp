/*
 * Keeps the table of gallery pictures and draws them from SVG resources. An entry, taken from the
 * list or found by name, yields its resource path; each drawing call loads that source afresh and
 * renders it on white. Drawing a whole picture is drawing a part whose clip covers everything.
 */
#include "gallery/GalleryCatalog.h"

#include <QPainter>
#include <QSvgRenderer>

// Built on the first call and constant afterwards, so references and pointers to entries stay
// valid while the program runs.
const std::vector<GalleryPictureInfo>& GalleryPictures() {
    static const std::vector<GalleryPictureInfo> pictures = {
#include "gallery/GalleryPictures.inc"
    };
    return pictures;
}

const std::vector<QString>& GalleryTabCaptions() {
    static const std::vector<QString> captions = {QStringLiteral("电学   "), QStringLiteral("光学"),
                                                  QStringLiteral("力学"), QStringLiteral("热学")};
    return captions;
}

const GalleryPictureInfo* FindGalleryPictureInfo(const QString& name) {
    for (const auto& info : GalleryPictures())
        if (name == QLatin1String(info.name)) return &info;
    return nullptr;
}

QString GalleryPictureSource(const GalleryPictureInfo& info) {
    return QStringLiteral(":/gallery/%1.svg").arg(QLatin1String(info.name));
}

QImage RenderGalleryPicturePart(const GalleryPictureInfo& info, QSize full, const QRect& clip,
                                GalleryRendering rendering) {
    if (full.isEmpty() || clip.isEmpty()) return {};
    QSvgRenderer renderer(GalleryPictureSource(info));
    if (!renderer.isValid()) return {};
    QImage image(clip.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const bool smooth = rendering == GalleryRendering::Smooth;
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    // Shifting the full-size target by the clip's corner puts the wanted part at the image's
    // origin: with clip.x() 30, picture column 30 lands in column 0, and the rest falls outside.
    renderer.render(&painter, QRectF(-clip.x(), -clip.y(), full.width(), full.height()));
    painter.end();
    // The SVG renderer smooths its shapes whatever the painter says: for a hard
    // rendering every pixel becomes line or background.
    if (!smooth) {
        // Grey 127 turns black, 128 white.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qGray(line[x]) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return image;
}

QImage RenderGalleryPicture(const GalleryPictureInfo& info, QSize size, GalleryRendering rendering) {
    return RenderGalleryPicturePart(info, size, QRect(QPoint(0, 0), size), rendering);
}
