#include "surface/Share.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThreadPool>
#include <atomic>

#include "graphics/ImageCodecs.h"
#include "platform/FileWrite.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"

namespace {

std::atomic<int> unfinished{0};
// The newest copy asked for: an older one that finishes encoding later is dropped.
unsigned copiesAsked = 0;

// work runs on a pool thread; its result is handed to done on the GUI thread. Both are
// copied into the pool's task, so they own everything they use: the surface may be gone
// by the time either runs.
template <typename Work, typename Done>
void OffGuiThread(Work work, Done done) {
    ++unfinished;
    QThreadPool::globalInstance()->start([work, done] {
        auto result = work();
        QMetaObject::invokeMethod(
            qApp,
            [done, result] {
                done(result);
                --unfinished;
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

QImage CopiedPicture(DrawingSurface& surface) {
    const QImage& picture = surface.Picture().Image();
    if (surface.SelectionActive) {
        if (const SelectionLayer* selection = TheSelectionLayer()) {
            const QRect area = selection->Area(surface);
            if (!area.isEmpty()) return picture.copy(area);
        }
    }
    return picture;
}

void CopyToClipboard(DrawingSurface& surface) {
    const QImage picture = CopiedPicture(surface);
    if (picture.isNull()) return;
    const unsigned asked = ++copiesAsked;
    // Handing the clipboard a QImage would have it encoded on the GUI thread whenever
    // another program asks for it, which takes far too long at 4K; the PNG is made once,
    // here, and the clipboard offers those bytes.
    OffGuiThread([picture] { return ImageCodecs::EncodePng(picture); },
                 [asked](const QByteArray& png) {
                     if (asked != copiesAsked || png.isEmpty()) return;
                     auto* data = new QMimeData;
                     data->setData(QStringLiteral("image/png"), png);
                     QGuiApplication::clipboard()->setMimeData(data);
                 });
}

QImage StoredBoardPage(const ToolbarState& toolbar, bool black, int n) {
    if (n < 1 || n > 5) return {};
    const auto& page = (black ? toolbar.BlackboardPages : toolbar.WhiteboardPages)[size_t(n)];
    return page && !page->Empty() ? page->Image() : QImage();
}

std::vector<PdfWriter::Page> LessonPages(DrawingSurface& surface, const ToolbarState& toolbar) {
    std::vector<PdfWriter::Page> pages;
    const bool onBoard = surface.SurfaceMode != QLatin1String("normal");
    const QImage screen =
        onBoard ? (surface.SavedScreen ? surface.SavedScreen->Image() : QImage()) : surface.Picture().Image();
    if (!screen.isNull()) pages.push_back({screen, QStringLiteral("屏幕")});
    for (const bool black : {false, true}) {
        const bool shown =
            surface.SurfaceMode == (black ? QLatin1String("blackboard") : QLatin1String("whiteboard"));
        const int current = black ? toolbar.BlackboardPage : toolbar.WhiteboardPage;
        for (int n = 1; n <= 5; ++n) {
            QImage page;
            // The page shown is stored only when it is left; it counts as drawn on when it
            // differs from the blank page, as storing it would judge.
            if (shown && n == current) {
                if (surface.Picture().Image() != surface.Image2->Picture().Image())
                    page = surface.Picture().Image();
            } else {
                page = StoredBoardPage(toolbar, black, n);
            }
            if (!page.isNull())
                pages.push_back(
                    {page, (black ? QStringLiteral("黑板 第%1页") : QStringLiteral("白板 第%1页")).arg(n)});
        }
    }
    return pages;
}

void WritePdfFile(const QString& fileName, std::vector<PdfWriter::Page> pages,
                  std::function<void(const QString& error)> done) {
    OffGuiThread(
        [fileName, pages] {
            const QByteArray bytes = PdfWriter::Write(pages);
            if (bytes.isEmpty()) return QStringLiteral("图像无法编码");
            QString error;
            if (FileWrite::WriteWholeFile(fileName, bytes, &error)) return QString();
            return error.isEmpty() ? QStringLiteral("写入失败") : error;
        },
        [done](const QString& error) {
            if (done) done(error);
        });
}

void FinishSharing() {
    while (unfinished.load() > 0) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
