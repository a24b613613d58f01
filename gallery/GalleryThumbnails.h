#pragma once
// How large a picture shows in the gallery: about 40 × 50 pixels, long thin pictures
// longer, never larger than the picture itself.

#include <QSize>

QSize GalleryThumbnailSize(QSize own);
