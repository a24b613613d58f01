#include "surface/Share.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThreadPool>
#include <atomic>
#include <cstring>

#include "graphics/ImageCodecs.h"
#include "platform/FileWorker.h"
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

namespace {

// A stored board page as its blank page and copies of the tiles drawn on it.
LessonPage StoredPage(const ToolbarState& toolbar, bool black, int n, const QImage& blank,
                      const QString& title) {
    LessonPage page{blank, {}, title};
    const auto& stored = (black ? toolbar.BlackboardPages : toolbar.WhiteboardPages)[size_t(n)];
    if (!stored) return page;
    for (const PriorTiles::Tile& tile : stored->Tiles()) {
        QImage pixels(tile.rect.size(), QImage::Format_RGB32);
        for (int y = tile.rect.top(); y <= tile.rect.bottom(); ++y)
            std::memcpy(pixels.scanLine(y - tile.rect.top()), tile.Row(y), size_t(tile.rect.width()) * 4);
        page.drawn.emplace_back(tile.rect, std::move(pixels));
    }
    return page;
}

}  // namespace

PdfWriter::Page Whole(const LessonPage& page) {
    QImage picture = page.picture;
    if (!page.drawn.empty()) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
        for (const auto& [rect, pixels] : page.drawn) {
            const QRect inside = rect & picture.rect();
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                std::memcpy(picture.scanLine(y) + qsizetype(inside.left()) * 4,
                            pixels.constScanLine(y - rect.top()) + qsizetype(inside.left() - rect.left()) * 4,
                            size_t(inside.width()) * 4);
        }
    }
    return {picture, page.title};
}

std::vector<LessonPage> LessonPagesToWrite(DrawingSurface& surface, const ToolbarState& toolbar) {
    std::vector<LessonPage> pages;
    const bool onBoard = surface.SurfaceMode != QLatin1String("normal");
    const QImage screen =
        onBoard ? (surface.SavedScreen ? surface.SavedScreen->Image() : QImage()) : surface.Picture().Image();
    if (!screen.isNull()) pages.push_back({screen, {}, QStringLiteral("屏幕")});
    for (const bool black : {false, true}) {
        const bool shown =
            surface.SurfaceMode == (black ? QLatin1String("blackboard") : QLatin1String("whiteboard"));
        const int current = black ? toolbar.BlackboardPage : toolbar.WhiteboardPage;
        const auto& stored = black ? toolbar.BlackboardPages : toolbar.WhiteboardPages;
        // While its board is shown, Image2 holds the blank page; else it is made once, and
        // only when a stored page needs it.
        QImage blank = shown ? surface.Image2->Picture().Image() : QImage();
        for (int n = 1; n <= 5; ++n) {
            const QString title = (black ? QStringLiteral("黑板 第%1页") : QStringLiteral("白板 第%1页")).arg(n);
            // The page shown is stored only when it is left; it counts as drawn on when it
            // differs from the blank page, as storing it would judge.
            if (shown && n == current) {
                if (surface.Picture().Image() != blank) pages.push_back({surface.Picture().Image(), {}, title});
                continue;
            }
            if (!stored[size_t(n)] || stored[size_t(n)]->Empty()) continue;
            if (blank.isNull() && toolbar.PaintBlankPage) toolbar.PaintBlankPage(black, blank);
            if (blank.isNull()) continue;
            pages.push_back(StoredPage(toolbar, black, n, blank, title));
        }
    }
    return pages;
}

std::vector<PdfWriter::Page> LessonPages(DrawingSurface& surface, const ToolbarState& toolbar) {
    std::vector<PdfWriter::Page> whole;
    for (const LessonPage& page : LessonPagesToWrite(surface, toolbar)) whole.push_back(Whole(page));
    return whole;
}

QByteArray EncodeLessonPdf(const std::vector<LessonPage>& pages) {
    std::vector<PdfWriter::Page> whole;
    for (const LessonPage& page : pages) whole.push_back(Whole(page));
    return PdfWriter::Write(whole);
}

void FinishSharing() {
    while (unfinished.load() > 0) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    FileWorker::WaitIdle();
}
