#pragma once
// Saving what the surface shows as a picture file, and opening a picture file onto the
// drawing. The byte-level codecs are graphics/ImageCodecs; this is the part that talks
// to the teacher: file dialogs, the overwrite question and the messages.

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

#include "graphics/ImageCodecs.h"
#include "surface/Share.h"

// The save dialog's filter and default extension, and the open dialog's filter.
extern const QString kSavePictureFilter;
extern const QString kSavePictureDefaultExt;
extern const QString kOpenPictureFilter;

// The name offered for saving: the local date and time without leading zeros or an
// extension, as 2021年4月5日9时7分3秒.
QString TimestampFileName(const QDateTime& when = QDateTime::currentDateTime());

// Runs the save dialog (offering TimestampFileName) and writes image under the chosen
// name. The extension, in any case, picks the format: ".bmp" is written without a
// question or message; ".jpg", ".jpeg", ".png" and ".pdf" ask before replacing a file
// and report success; any other extension is refused with a message. A ".pdf" holds
// pdfPages (the image alone as one page, named 选区, when none are given) and is written
// off the GUI thread: its message comes later, and true only says it was started. The file is replaced
// only once the new one is complete on the disk (platform/FileWrite), so a failed save
// says so and leaves the old file intact. Nothing here touches the surface: the image
// is taken before the dialog, whose event loop may see the surface closed.
// True when a file was written.
bool SaveImageAs(const QImage& image, const QString& filter, const QString& defaultExt,
                 std::vector<LessonPage> pdfPages = {});

// Reads and decodes a picture file chosen by its extension (.bmp, .jpg, .jpeg, .png in
// any case). On failure the text says why, naming the file.
struct LoadedPicture {
    QImage image;
    QString failure;  // empty on success
};
LoadedPicture LoadPictureFile(const QString& fileName);
// The most bytes a picture file may have: the largest picture allowed, stored without
// compression, and room for its headers.
inline constexpr qint64 kMaxPictureFileBytes = ImageCodecs::kMaxPixelBytes + 1024 * 1024;

// Where a picture of the given size lies on a screen: kept as it is when smaller than
// the screen both ways, else scaled to fill the screen's width or height with its
// proportions kept; centred.
QRect FittedPictureRect(QSize picture, QSize screen);
