#pragma once
// The gallery's pictures: which tab each sits on, its control name, its own size and
// the name its hint shows. The pictures are SVG sources drawn black on white.

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

struct GalleryPictureInfo {
    int tab;           // 0 电学, 1 光学, 2 力学, 3 热学
    const char* name;  // the control's name, also the source's name
    int width;         // the picture's own size in pixels
    int height;
    const char* title;  // shown as the hint
    QSize Size() const { return QSize(width, height); }
    QString Title() const { return QString::fromUtf8(title); }
};

// All 74 pictures in tab order.
const std::vector<GalleryPictureInfo>& GalleryPictures();
// Tab captions, in order; the first keeps its three trailing spaces.
const std::vector<QString>& GalleryTabCaptions();
// nullptr for a name that is not a gallery picture.
const GalleryPictureInfo* FindGalleryPictureInfo(const QString& name);
QString GalleryPictureSource(const GalleryPictureInfo& info);

// How a picture is drawn: smoothed for the thumbnails; with hard edges for the stamp
// and its floating copy, whose white is left out, so that no grey rim of smoothing
// shows round the lines on a dark picture.
enum class GalleryRendering { Smooth, Hard };

// The picture drawn at size on white; a null image when the source cannot be read.
QImage RenderGalleryPicture(const GalleryPictureInfo& info, QSize size,
                            GalleryRendering rendering = GalleryRendering::Hard);
// The part clip of the picture drawn at full (clip in full's coordinates): a stamp
// far larger than the screen costs only what shows of it.
QImage RenderGalleryPicturePart(const GalleryPictureInfo& info, QSize full, const QRect& clip,
                                GalleryRendering rendering = GalleryRendering::Hard);
