// Save and open: the surface as a picture file, and a picture file onto the surface.

#include "surface/ImageFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "graphics/Types.h"
#include "platform/Dialogs.h"
#include "platform/FileRead.h"
#include "platform/FileWorker.h"
#include "platform/FileWrite.h"
#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "surface/Share.h"

const QString kSavePictureFilter =
    QStringLiteral("JPEG Image File (*.jpg);;Bitmaps (*.bmp);;PNG Image File (*.png);;PDF 文档 (*.pdf)");
const QString kSavePictureDefaultExt = QStringLiteral("jpg");
const QString kOpenPictureFilter = QStringLiteral(
    "Bitmaps (*.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;PNG Image File (*.png)");

namespace {

enum class FileKind { Bmp, Jpeg, Png, Pdf, Unknown };

FileKind KindOf(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("bmp")) return FileKind::Bmp;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return FileKind::Jpeg;
    if (ext == QLatin1String("png")) return FileKind::Png;
    if (ext == QLatin1String("pdf")) return FileKind::Pdf;
    return FileKind::Unknown;
}

QString Quoted(const QString& fileName) { return QStringLiteral("“") + fileName + QStringLiteral("”"); }

QString DecodeFailure(const QString& fileName, const ImageCodecs::Decoded& d) {
    using ImageCodecs::DecodeError;
    // A valid file of a kind we do not read is told apart from a damaged one, first thing.
    if (d.error == DecodeError::Unsupported) {
        const QString what = d.unsupported.isEmpty() ? QStringLiteral("这种图像格式") : d.unsupported;
        return QStringLiteral("不支持") + what + QStringLiteral("，无法打开图像文件") + Quoted(fileName) +
               QStringLiteral("。");
    }
    QString why;
    switch (d.error) {
        case DecodeError::Truncated:
            why = QStringLiteral("文件不完整，可能没有保存完或已损坏。");
            break;
        case DecodeError::Corrupt:
            why = QStringLiteral("文件已损坏，或者不是这种格式的图像。");
            break;
        case DecodeError::TooLarge:
            why = d.declaredSize.isValid() ? QStringLiteral("图像太大（%1 × %2 像素）。")
                                                 .arg(d.declaredSize.width())
                                                 .arg(d.declaredSize.height())
                                           : QStringLiteral("文件太大。");
            why +=
                QStringLiteral("最大可打开 %1 × %1 像素、不超过 256 MiB 的图像。").arg(ImageCodecs::kMaxSide);
            break;
        case DecodeError::Unsupported:
        case DecodeError::None:
            break;
    }
    return QStringLiteral("无法打开图像文件") + Quoted(fileName) + QStringLiteral("：") + why;
}

// A dialog runs its own event loop, in which the pointer may be switched off and the
// surface closed or deleted: only the surface that is still the current one may be
// touched once a dialog has returned.
bool StillCurrent(const QPointer<DrawingSurface>& surface) {
    return surface && CurrentSurface == surface.data();
}

// How often what waits for a stroke to end looks again.
constexpr int kStrokeWaitMs = 30;

// Runs then now, or once the stroke under way on the surface has ended: a message box
// (modal, taking the pointer) or a picture laid on must never land in the middle of a
// drag. What the worker hands back arrives whenever it is done.
void AfterStroke(std::function<void()> then) {
    if (CurrentSurface && CurrentSurface->ButtonDown) {
        QTimer::singleShot(kStrokeWaitMs, QCoreApplication::instance(),
                           [then = std::move(then)]() mutable { AfterStroke(std::move(then)); });
        return;
    }
    then();
}

// Draws a fitted picture into the drawing at its place.
void LayFitted(DrawingSurface& surface, const FittedPicture& fitted) {
    if (fitted.image.isNull()) return;
    TBitmap bitmap;
    bitmap.Share(fitted.image);
    surface.Canvas().Draw(fitted.place.left(), fitted.place.top(), bitmap);
}

// An opened picture, once decoded: laid onto the surface that asked for it, if that is
// still the one shown, and recorded as one step.
void LayOpenedPicture(const QPointer<DrawingSurface>& surface, const FittedPicture& fitted) {
    if (!StillCurrent(surface)) return;
    // Recorded once placed, as one step: pushed before, the placed picture was in no
    // state, so redo could not bring it back and undoing the next stroke lost it too.
    // The history holds the picture itself, so the gallery never enters it.
    LayFitted(*surface, fitted);
    Toolbar().SetUndoEnabled(true);
    Toolbar().PushHistory();
}

}  // namespace

QString TimestampFileName(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("%1年%2月%3日%4时%5分%6秒")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

bool SaveImageAs(const QImage& image, const QString& filter, const QString& defaultExt,
                 std::vector<LessonPage> pdfPages) {
    const std::optional<QString> chosen =
        Dialogs::Current().SaveFileName(filter, defaultExt, TimestampFileName());
    if (!chosen || chosen->isEmpty()) return false;
    QString fileName = *chosen;
    if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".jpg");

    const FileKind kind = KindOf(fileName);
    if (kind == FileKind::Unknown) {
        ShowMessage(QStringLiteral("无法保存为") + Quoted(fileName) +
                    QStringLiteral("：请使用扩展名 .jpg、.bmp、.png 或 .pdf。文件没有保存。"));
        return false;
    }
    // A bitmap is written over an existing file without asking, and without a report.
    // A file still being saved is there as far as the teacher knows.
    const bool asks = kind != FileKind::Bmp;
    if (asks && (QFileInfo::exists(fileName) || SavePending(fileName)) &&
        !Dialogs::Current().Question(QStringLiteral("文件已存在，覆盖替换此文件吗？"), QString()))
        return false;

    std::function<QByteArray()> encode;
    switch (kind) {
        case FileKind::Bmp:
            encode = [image] { return ImageCodecs::EncodeBmp(image); };
            break;
        case FileKind::Jpeg:
            encode = [image] { return ImageCodecs::EncodeJpeg(image); };
            break;
        case FileKind::Png:
            encode = [image] { return ImageCodecs::EncodePng(image); };
            break;
        case FileKind::Pdf:
            // A selection saved alone is one page of its own.
            if (pdfPages.empty()) pdfPages.push_back({image, {}, QStringLiteral("选区")});
            encode = [pages = std::move(pdfPages)] { return EncodeLessonPdf(pages); };
            break;
        case FileKind::Unknown:
            break;
    }
    SaveFileInBackground(fileName, std::move(encode), asks);
    return true;
}

namespace {

// Saves under way, by absolute name (GUI thread only).
QHash<QString, int>& PendingSaves() {
    static QHash<QString, int> pending;
    return pending;
}

QString PendingKey(const QString& fileName) { return QFileInfo(fileName).absoluteFilePath(); }

}  // namespace

bool SavePending(const QString& fileName) { return PendingSaves().contains(PendingKey(fileName)); }

void SaveFileInBackground(const QString& fileName, std::function<QByteArray()> encode, bool reportSuccess) {
    struct Outcome {
        bool written = false;
        bool hadFile = false;
        QString error;
    };
    auto outcome = std::make_shared<Outcome>();
    const QString key = PendingKey(fileName);
    ++PendingSaves()[key];
    FileWorker::Run(
        [fileName, encode = std::move(encode), outcome] {
            QByteArray bytes;
            try {
                if (encode) bytes = encode();
            } catch (const std::bad_alloc&) {
                bytes.clear();
            }
            // Looked at now: an earlier save of the same name has just been written.
            outcome->hadFile = QFileInfo(fileName).isFile();
            // The whole file is encoded in memory first; it reaches the disk complete or
            // not at all.
            if (bytes.isEmpty())
                outcome->error = QStringLiteral("图像无法编码");
            else
                outcome->written = FileWrite::WriteWholeFile(fileName, bytes, &outcome->error);
            if (!outcome->written && FileWorker::Ending())
                std::fprintf(stderr, "pemblo: %s was not saved: %s\n", qPrintable(fileName),
                             qPrintable(outcome->error));
        },
        [fileName, key, outcome, reportSuccess] {
            if (--PendingSaves()[key] <= 0) PendingSaves().remove(key);
            if (outcome->written && !reportSuccess) return;
            AfterStroke([fileName, outcome] {
                if (outcome->written) {
                    ShowMessage(QStringLiteral("保存成功!  ") + fileName);
                    return;
                }
                ShowMessage(
                    QStringLiteral("保存失败，无法写入文件") + Quoted(fileName) + QStringLiteral("：") +
                    outcome->error +
                    (outcome->hadFile ? QStringLiteral("。原有的文件没有改变。") : QStringLiteral("。")));
            });
        });
}

LoadedPicture LoadPictureFile(const QString& fileName, QSize screen) {
    LoadedPicture loaded;
    const FileKind kind = KindOf(fileName);
    // A PDF is written for others to read; the program opens only pictures.
    if (kind == FileKind::Unknown || kind == FileKind::Pdf) {
        loaded.failure = QStringLiteral("无法打开") + Quoted(fileName) +
                         QStringLiteral("：只能打开扩展名为 .bmp、.jpg、.jpeg 或 .png 的图像文件。");
        return loaded;
    }
    // No picture within the limits needs a larger file, whatever its format. A FIFO or a
    // device chosen in the dialog is refused at once rather than waited on.
    const FileRead::Result read = FileRead::ReadRegularFile(fileName, kMaxPictureFileBytes);
    ImageCodecs::Decoded decoded;
    if (read.outcome == FileRead::Outcome::TooLarge) {
        decoded.error = ImageCodecs::DecodeError::TooLarge;
    } else if (!read.ok()) {
        loaded.failure = QStringLiteral("无法读取文件") + Quoted(fileName) + QStringLiteral("：") +
                         FileRead::ReasonText(read) + QStringLiteral("。");
        return loaded;
    } else {
        switch (kind) {
            case FileKind::Bmp:
                decoded = ImageCodecs::DecodeBmp(read.bytes);
                break;
            case FileKind::Jpeg:
                if (screen.isValid())
                    decoded = ImageCodecs::DecodeJpeg(
                        read.bytes, [screen](QSize own) { return FittedPictureRect(own, screen).size(); });
                else
                    decoded = ImageCodecs::DecodeJpeg(read.bytes);
                break;
            case FileKind::Png:
                decoded = ImageCodecs::DecodePng(read.bytes);
                break;
            case FileKind::Pdf:
            case FileKind::Unknown:
                break;
        }
    }
    if (!decoded.ok()) {
        loaded.failure = DecodeFailure(fileName, decoded);
        return loaded;
    }
    loaded.size = decoded.declaredSize.isValid() ? decoded.declaredSize : decoded.image.size();
    loaded.image = std::move(decoded.image);
    return loaded;
}

QRect FittedPictureRect(QSize picture, QSize screen) {
    const int w = picture.width(), h = picture.height();
    const int W = screen.width(), H = screen.height();
    int fw = w, fh = h;
    if (w < W && h < H) {
        // Smaller both ways: kept as it is.
    } else if (double(w) / h > double(W) / H) {
        fw = W;
        fh = Round(h * double(W) / w);
    } else {
        fh = H;
        fw = Round(w * double(H) / h);
    }
    // A hair-thin picture keeps at least one pixel.
    fw = qMax(1, fw);
    fh = qMax(1, fh);
    return QRect((W - fw) / 2, (H - fh) / 2, fw, fh);
}

FittedPicture FitPicture(const QImage& picture, QSize own, QSize screen) {
    FittedPicture fitted;
    if (picture.isNull()) return fitted;
    fitted.place = FittedPictureRect(own, screen);
    QImage image = fitted.place.size() == picture.size()
                       ? picture
                       : picture.scaled(fitted.place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Flattened as TBitmap::Assign flattens: see-through parts over white.
    if (image.format() != QImage::Format_RGB32) {
        if (image.hasAlphaChannel()) {
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(0xFFFFFFFFu);
            QPainter(&flat).drawImage(0, 0, image);
            image = std::move(flat);
        } else {
            image = image.convertToFormat(QImage::Format_RGB32);
        }
    }
    fitted.image = std::move(image);
    return fitted;
}

QImage DrawingSurface::ViewImage() {
    const QSize screen = Screen::Size();
    QImage view(screen, QImage::Format_RGB32);
    view.fill(palette().color(QPalette::Window));
    // In the picture's pixels, where the view lies on the screen.
    const QRect placed(Image1->Left(), Image1->Top(), Image1->Width(), Image1->Height());
    const QRect shown = placed.intersected(QRect(QPoint(0, 0), screen));
    if (shown.isEmpty()) return view;
    // Only the picture control is painted: the floating panels are not part of the drawing.
    // It is painted by a hidden twin, because rendering Image1 itself would be cut to the
    // form's window, which a window manager may have made smaller than the screen. The
    // twin borrows the picture's pixels for the moment instead of copying them.
    TImage twin;
    twin.Stretch = Image1->Stretch;
    twin.resize(placed.size());
    QImage& pixels = Picture().Image();
    twin.Picture().Image().swap(pixels);
    twin.render(&view, shown.topLeft(), QRegion(shown.translated(-placed.topLeft())), QWidget::RenderFlags());
    twin.Picture().Image().swap(pixels);
    return view;
}

// The picture is taken before the dialog and nothing after it touches the surface, so
// the file holds the drawing even when the surface is closed while the dialog is open.
void DrawingSurface::SavePictureFile() {
    SaveImageAs(ViewImage(), kSavePictureFilter, kSavePictureDefaultExt, LessonPagesToWrite(*this, Toolbar()));
}

void DrawingSurface::OpenPictureFile() {
    const QPointer<DrawingSurface> self(this);
    const std::optional<QString> fileName = Dialogs::Current().OpenFileName(kOpenPictureFilter);
    // Closed meanwhile: the picture goes nowhere, not onto a surface that is gone.
    if (!StillCurrent(self)) return;
    if (!fileName || fileName->isEmpty()) return;
    // Read, decoded and fitted on the worker: a camera's picture takes longer than a
    // teacher may wait for a click. Then laid on here.
    const QSize screen = Screen::Size();
    struct Opened {
        QString failure;
        FittedPicture fitted;
    };
    auto opened = std::make_shared<Opened>();
    FileWorker::Run(
        [name = *fileName, screen, opened] {
            LoadedPicture loaded = LoadPictureFile(name, screen);
            opened->failure = loaded.failure;
            if (loaded.failure.isEmpty()) opened->fitted = FitPicture(loaded.image, loaded.size, screen);
            if (opened->failure.isEmpty() && opened->fitted.image.isNull())
                opened->failure =
                    QStringLiteral("无法打开图像文件") + Quoted(name) + QStringLiteral("：内存不足。");
        },
        [self, opened] {
            AfterStroke([self, opened] {
                if (!opened->failure.isEmpty()) {
                    // Nothing changes: no history step, the redo state stays.
                    ShowMessage(opened->failure);
                    return;
                }
                LayOpenedPicture(self, opened->fitted);
            });
        });
}

void DrawingSurface::PlacePicture(const QImage& picture) {
    if (picture.isNull()) return;
    LayFitted(*this, FitPicture(picture, picture.size(), Screen::Size()));
}
