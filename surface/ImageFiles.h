#pragma once
// Saving what the surface shows as a picture file, and opening a picture file onto the
// drawing. The byte-level codecs are graphics/ImageCodecs; this is the part that talks
// to the teacher: file dialogs, the overwrite question and the messages.

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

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

// Runs the save dialog (offering TimestampFileName) and saves image under the chosen
// name. The extension, in any case, picks the format: ".bmp" is written without a
// question or message; ".jpg", ".jpeg", ".png" and ".pdf" ask before replacing a file
// (or one still being saved) and report success; any other extension is refused with a
// message. A ".pdf" holds pdfPages (the image alone as one page, named 选区, when none
// are given). The file is encoded and written off the GUI thread (SaveFileInBackground).
// Nothing here touches the surface: the image is taken before the dialog, whose event
// loop may see the surface closed. True when the save was started.
bool SaveImageAs(const QImage& image, const QString& filter, const QString& defaultExt,
                 std::vector<LessonPage> pdfPages = {});

// Saves a file without the GUI thread waiting: encode makes the file's bytes on the
// file worker (platform/FileWorker), from what it captured at the click (a copy or an
// implicitly shared image: drawing afterwards does not reach the file); they are
// written through FileWrite::WriteWholeFile, so the file is replaced only once the new
// one is complete on the disk. Then, on the GUI thread, the teacher is told "保存成功!  "
// and the name when reportSuccess is set, or, in any case, why the save failed (and that
// the old file, if any, is unchanged); a message waits for a stroke under way to end.
// An empty result of encode is a failure. Saves run one at a time in the order asked;
// the program does not end before they are written.
void SaveFileInBackground(const QString& fileName, std::function<QByteArray()> encode, bool reportSuccess);
// True while a save of fileName waits or runs: the overwrite question treats it as there.
bool SavePending(const QString& fileName);

// Reads and decodes a picture file chosen by its extension (.bmp, .jpg, .jpeg, .png in
// any case). On failure the text says why, naming the file. Any thread.
struct LoadedPicture {
    QImage image;
    QString failure;  // empty on success
    QSize size;       // the picture's own size; image may be smaller (decoded to be shown)
};
// screen, when valid: the picture is for a screen of that size, and a JPEG is decoded no
// larger than FittedPictureRect shows it there.
LoadedPicture LoadPictureFile(const QString& fileName, QSize screen = QSize());
// The most bytes a picture file may have: the largest picture allowed, stored without
// compression, and room for its headers.
inline constexpr qint64 kMaxPictureFileBytes = ImageCodecs::kMaxPixelBytes + 1024 * 1024;

// Where a picture of the given size lies on a screen: kept as it is when smaller than
// the screen both ways, else scaled to fill the screen's width or height with its
// proportions kept; centred.
QRect FittedPictureRect(QSize picture, QSize screen);

// A picture made ready to be laid on a screen: scaled to its place there and flattened
// over white. Any thread.
struct FittedPicture {
    QImage image;  // RGB32, of place's size
    QRect place;
};
// own: the picture's own size, which fixes its place (picture may be a smaller decode).
FittedPicture FitPicture(const QImage& picture, QSize own, QSize screen);
