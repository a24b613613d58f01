#include "gallery/GalleryCatalog.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {
// Lighter than this is background: the smoothing of a black line never leaves a
// light grey rim round a stamp on a coloured picture.
constexpr int kWhiteFrom = 192;
}  // namespace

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

QImage RenderGalleryPicturePart(const GalleryPictureInfo& info, QSize full, const QRect& clip) {
    if (full.isEmpty() || clip.isEmpty()) return {};
    QSvgRenderer renderer(GalleryPictureSource(info));
    if (!renderer.isValid()) return {};
    QImage image(clip.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(-clip.x(), -clip.y(), full.width(), full.height()));
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(line[x]) >= kWhiteFrom && qGreen(line[x]) >= kWhiteFrom && qBlue(line[x]) >= kWhiteFrom)
                line[x] = qRgb(255, 255, 255);
    }
    return image;
}

QImage RenderGalleryPicture(const GalleryPictureInfo& info, QSize size) {
    return RenderGalleryPicturePart(info, size, QRect(QPoint(0, 0), size));
}
