// Save and open: the surface as a picture file, and a picture file onto the surface.

#include "surface/ImageFiles.h"

#include <QFileInfo>
#include <QPointer>

#include "graphics/Types.h"
#include "platform/Dialogs.h"
#include "platform/FileRead.h"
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

// What the teacher is told once a save has ended; error is empty on success.
void ReportSave(const QString& fileName, const QString& error, bool hadFile, bool asks) {
    if (error.isEmpty()) {
        if (asks) ShowMessage(QStringLiteral("保存成功!  ") + fileName);
        return;
    }
    ShowMessage(QStringLiteral("保存失败，无法写入文件") + Quoted(fileName) + QStringLiteral("：") + error +
                (hadFile ? QStringLiteral("。原有的文件没有改变。") : QStringLiteral("。")));
}

// A dialog runs its own event loop, in which the pointer may be switched off and the
// surface closed or deleted: only the surface that is still the current one may be
// touched once a dialog has returned.
bool StillCurrent(const QPointer<DrawingSurface>& surface) {
    return surface && CurrentSurface == surface.data();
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
    const bool asks = kind != FileKind::Bmp;
    if (asks && QFileInfo::exists(fileName) &&
        !Dialogs::Current().Question(QStringLiteral("文件已存在，覆盖替换此文件吗？"), QString()))
        return false;

    // A PDF holds several pages: it is encoded and written off the GUI thread, and the
    // message comes when it is on the disk.
    if (kind == FileKind::Pdf) {
        if (pdfPages.empty()) pdfPages.push_back({image, {}, QStringLiteral("选区")});
        const bool hadFile = QFileInfo(fileName).isFile();
        WritePdfFile(fileName, std::move(pdfPages), [fileName, hadFile](const QString& error) {
            ReportSave(fileName, error, hadFile, true);
        });
        return true;
    }

    QByteArray bytes;
    switch (kind) {
        case FileKind::Bmp:
            bytes = ImageCodecs::EncodeBmp(image);
            break;
        case FileKind::Jpeg:
            bytes = ImageCodecs::EncodeJpeg(image);
            break;
        case FileKind::Png:
            bytes = ImageCodecs::EncodePng(image);
            break;
        case FileKind::Pdf:
        case FileKind::Unknown:
            break;
    }
    // The whole file is encoded in memory first; it reaches the disk complete or not at all.
    const bool hadFile = QFileInfo(fileName).isFile();
    QString error;
    if (bytes.isEmpty()) {
        error = QStringLiteral("图像无法编码");
    } else if (FileWrite::WriteWholeFile(fileName, bytes, &error)) {
        ReportSave(fileName, QString(), hadFile, asks);
        return true;
    }
    ReportSave(fileName, error, hadFile, asks);
    return false;
}

LoadedPicture LoadPictureFile(const QString& fileName) {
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
    const LoadedPicture loaded = LoadPictureFile(*fileName);
    if (!loaded.failure.isEmpty()) {
        // Nothing changes: no history step, the redo state stays.
        ShowMessage(loaded.failure);
        return;
    }
    // Recorded once placed, as one step: pushed before, the placed picture was in no
    // state, so redo could not bring it back and undoing the next stroke lost it too.
    // The history holds the picture itself, so the gallery never enters it.
    PlacePicture(loaded.image);
    Toolbar().SetUndoEnabled(true);
    Toolbar().PushHistory();
}

void DrawingSurface::PlacePicture(const QImage& picture) {
    if (picture.isNull()) return;
    const QRect place = FittedPictureRect(picture.size(), Screen::Size());
    TBitmap fitted;
    if (place.size() == picture.size())
        fitted.Assign(picture);
    else
        fitted.Assign(picture.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Canvas().Draw(place.left(), place.top(), fitted);
}
