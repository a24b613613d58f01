#include "boards/Boards.h"

#include <QMouseEvent>
#include <array>

#include "boards/BoardForms.h"
#include "platform/Screen.h"
#include "tools/Tool.h"

namespace {

const QString kNormal = QStringLiteral("normal");
const QString kWhiteboard = QStringLiteral("whiteboard");
const QString kBlackboard = QStringLiteral("blackboard");
constexpr int kPages = 5;

using Pages = std::array<std::unique_ptr<PageTiles>, 6>;

// The pages and the current page number of the board named by mode.
struct Board {
    Pages& pages;
    int& page;
};

Board BoardOf(const QString& mode, ToolbarState& toolbar) {
    if (mode == kBlackboard) return {toolbar.BlackboardPages, toolbar.BlackboardPage};
    return {toolbar.WhiteboardPages, toolbar.WhiteboardPage};
}

bool OnBoard(const DrawingSurface& surface) {
    return surface.SurfaceMode == kWhiteboard || surface.SurfaceMode == kBlackboard;
}

// A selection takes its frame off the picture before the picture is stored or replaced,
// so no page keeps a frame that no selection owns any more.
void DismissSelection(DrawingSurface& surface) {
    if (surface.SelectionActive) {
        surface.SelectionActive = false;
        if (const SelectionLayer* selection = TheSelectionLayer()) selection->Dismiss(surface);
    }
    surface.Panel3->hide();
}

// The current page of the board shown: the blank page (Image2) with what was stored
// for the page laid over it.
void ShowPage(DrawingSurface& surface, ToolbarState& toolbar) {
    const Board board = BoardOf(surface.SurfaceMode, toolbar);
    const auto& stored = board.pages[board.page];
    TBitmap& picture = surface.Picture();
    picture.Assign(surface.Image2->Picture());
    if (stored && stored->Size() == picture.Image().size()) {
        QRect drawn;
        for (const PriorTiles::Tile& tile : stored->Tiles()) drawn |= tile.rect;
        picture.Canvas().Keep(drawn);
        stored->PaintOver(picture.Image());
    }
    surface.Label5->setText(PageCaption(board.page));
}

// The history starts again from the picture now shown, exactly as at switch-on: the
// base in slot 0 and the same picture as the first state in slot 1. Undo switches
// itself off on reaching slot 1, so with the base in slot 0 alone the first stroke on
// a new page could be undone only while it was the page's only stroke.
//
// equal: a bitmap showing what the picture shows now (the blank page, the kept screen),
// which slot 0 then shares instead of holding a copy of its own.
void StartHistoryAfresh(DrawingSurface& surface, ToolbarState& toolbar, const TBitmap* equal = nullptr) {
    if (equal && !equal->Empty()) {
        // RebaseHistory's steps, with the base shared.
        toolbar.SetUndoEnabled(false);
        toolbar.HistoryCount = 0;
        toolbar.RedoCount = 0;
        toolbar.SetRedoEnabled(false);
        toolbar.History.ShareFirst(*equal, surface.Picture());
    } else {
        toolbar.RebaseHistory();
    }
    toolbar.PushHistory();
}

// The blank page when the page shown is blank, for StartHistoryAfresh.
const TBitmap* BlankShown(DrawingSurface& surface, ToolbarState& toolbar) {
    const Board board = BoardOf(surface.SurfaceMode, toolbar);
    return board.pages[board.page] ? nullptr : &surface.Image2->Picture();
}

void TurnPage(DrawingSurface& surface, ToolbarState& toolbar, int step) {
    if (!OnBoard(surface)) return;
    surface.AbandonFigure();
    DismissSelection(surface);
    StoreCurrentPage(surface, toolbar);
    int& page = BoardOf(surface.SurfaceMode, toolbar).page;
    page = ((page - 1 + step) % kPages + kPages) % kPages + 1;
    ShowPage(surface, toolbar);
    StartHistoryAfresh(surface, toolbar, BlankShown(surface, toolbar));
}

// The page bar's buttons live on the surface, which knows nothing of the boards; they
// are connected the first time a board is opened on it and die with it.
void WirePageBar(DrawingSurface& surface, ToolbarState& toolbar) {
    const char* const wired = "pageBarWired";
    if (surface.Panel2->property(wired).toBool()) return;
    surface.Panel2->setProperty(wired, true);
    DrawingSurface* s = &surface;
    ToolbarState* t = &toolbar;
    QObject::connect(surface.SpeedButton6, &QToolButton::clicked, s, [s, t] { NextPage(*s, *t); });
    QObject::connect(surface.SpeedButton5, &QToolButton::clicked, s, [s, t] { PreviousPage(*s, *t); });
    QObject::connect(surface.SpeedButton4, &QToolButton::clicked, s, [s, t] { CloseBoard(*s, *t); });
}

void OpenBoard(const QString& mode, DrawingSurface& surface, ToolbarState& toolbar) {
    DismissSelection(surface);
    if (surface.SurfaceMode == mode) return;
    surface.AbandonFigure();
    if (surface.SurfaceMode == kNormal) {
        if (!surface.SavedScreen) surface.SavedScreen = std::make_unique<TBitmap>();
        // Nothing drawn on the screen yet: the capture itself stands for it, at no cost.
        if (surface.ScreenBitmap && surface.Picture().Image() == surface.ScreenBitmap->Image())
            surface.SavedScreen->Share(surface.ScreenBitmap->Image());
        else
            surface.SavedScreen->Assign(surface.Picture());
    } else {
        StoreCurrentPage(surface, toolbar);
    }
    // The blank page first: a page never drawn on is shown from it.
    MakeBlankPage(mode, surface.Image2->Picture());
    surface.SurfaceMode = mode;
    ShowPage(surface, toolbar);
    WirePageBar(surface, toolbar);
    surface.Panel2->show();
    surface.Panel2->raise();
    StartHistoryAfresh(surface, toolbar, BlankShown(surface, toolbar));
}

// Lets a panel act as a button: a left press and a release over it. Presses on the
// panel's labels reach it too, since labels pass mouse events on to their parent.
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* control, std::function<void()> action)
        : QObject(control), control_(control), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
                pressed_ = true;
                return true;
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton || !pressed_) return false;
                pressed_ = false;
                const QPoint at = control_->mapFromGlobal(mouse->globalPosition().toPoint());
                if (control_->rect().contains(at)) action_();
                return true;
            }
            default:
                return false;
        }
    }

private:
    QWidget* control_;
    std::function<void()> action_;
    bool pressed_ = false;
};

}  // namespace

void ResetBoardPages(ToolbarState& toolbar) {
    for (auto& page : toolbar.WhiteboardPages) page.reset();
    for (auto& page : toolbar.BlackboardPages) page.reset();
    toolbar.WhiteboardPage = 1;
    toolbar.BlackboardPage = 1;
    toolbar.PaintBlankPage = [](bool blackboard, QImage& page) {
        TBitmap blank;
        MakeBlankPage(blackboard ? kBlackboard : kWhiteboard, blank);
        page = std::move(blank.Image());
    };
}

void StoreCurrentPage(DrawingSurface& surface, ToolbarState& toolbar) {
    if (!OnBoard(surface)) return;
    const Board board = BoardOf(surface.SurfaceMode, toolbar);
    auto& stored = board.pages[board.page];
    // Image2 holds the blank page while a board is shown: only the tiles that differ
    // from it are kept, and a page equal to it keeps nothing.
    auto page = std::make_unique<PageTiles>();
    page->Store(surface.Picture().Image(), surface.Image2->Picture().Image());
    if (page->Empty())
        stored.reset();
    else
        stored = std::move(page);
}

QImage BoardPagePicture(const ToolbarState& toolbar, bool blackboard, int page) {
    if (page < 1 || page > kPages) return {};
    const QString& mode = blackboard ? kBlackboard : kWhiteboard;
    const int current = blackboard ? toolbar.BlackboardPage : toolbar.WhiteboardPage;
    DrawingSurface* surface = CurrentSurface;
    const bool boardShown = surface && surface->SurfaceMode == mode;
    if (boardShown && page == current) return surface->Picture().Image();
    QImage picture;
    if (boardShown) {
        picture = surface->Image2->Picture().Image().copy();
    } else {
        TBitmap blank;
        MakeBlankPage(mode, blank);
        picture = std::move(blank.Image());
    }
    const auto& stored = (blackboard ? toolbar.BlackboardPages : toolbar.WhiteboardPages)[size_t(page)];
    if (stored) stored->PaintOver(picture);
    return picture;
}

void OpenWhiteboard(DrawingSurface& surface, ToolbarState& toolbar) {
    OpenBoard(kWhiteboard, surface, toolbar);
}
void OpenBlackboard(DrawingSurface& surface, ToolbarState& toolbar) {
    OpenBoard(kBlackboard, surface, toolbar);
}

void NextPage(DrawingSurface& surface, ToolbarState& toolbar) { TurnPage(surface, toolbar, +1); }
void PreviousPage(DrawingSurface& surface, ToolbarState& toolbar) { TurnPage(surface, toolbar, -1); }

void CloseBoard(DrawingSurface& surface, ToolbarState& toolbar) {
    // Only a board can be closed: in normal mode there is no kept screen to go back to.
    if (!OnBoard(surface)) return;
    surface.AbandonFigure();
    DismissSelection(surface);
    StoreCurrentPage(surface, toolbar);
    surface.Panel2->hide();
    surface.Picture().Assign(*surface.SavedScreen);
    surface.Image2->Picture().Share(surface.ScreenBitmap->Image());
    // The history's base takes the kept screen's pixels over; the kept screen itself is
    // needed again only when a board is next opened.
    StartHistoryAfresh(surface, toolbar, surface.SavedScreen.get());
    surface.SavedScreen->FreeImage();
    surface.SurfaceMode = kNormal;
}

QString PageCaption(int page) { return QStringLiteral("第%1页").arg(page); }

void MakeBlankPage(const QString& mode, TBitmap& page) {
    // Painted in place, in page's own buffer when it already has the screen's size:
    // opening a board at 4K costs one pass over the pixels and no second page.
    const QSize screen = Screen::Size();
    if (page.Empty() || page.Width() != screen.width() || page.Height() != screen.height())
        page.SetSize(screen.width(), screen.height());
    BoardPicture* picture = nullptr;
    if (mode == kBlackboard && blackboardForm) picture = blackboardForm->Image1;
    if (mode != kBlackboard && whiteboardForm) picture = whiteboardForm->Image1;
    if (picture)
        picture->RenderInto(page.Image());
    else
        page.Image().fill(Qt::white);
}

void ClearAll(DrawingSurface& surface, ToolbarState& toolbar) {
    surface.AbandonFigure();
    surface.ScreenBitmap->SetSize(Screen::Size().width(), Screen::Size().height());

    TImage* image = surface.Image1;
    image->SetBounds(0, 0, surface.Picture().Width(), surface.Picture().Height());
    surface.BaseWidth = surface.ViewWidth = image->Width();
    surface.BaseHeight = surface.ViewHeight = image->Height();

    DismissSelection(surface);

    // The stored pages are left alone: the cleared page is stored when it is left.
    const TBitmap& clean = OnBoard(surface) ? surface.Image2->Picture() : *surface.ScreenBitmap;
    const bool changed = surface.Picture().Image() != clean.Image();
    // Nothing drawn (as at every switch-on): no copy, and no whole-screen repaint.
    if (changed) surface.Picture().Assign(clean);

    if (surface.RecordHistory) {
        toolbar.PushHistory();
        // A clear that wiped something can be undone even where nothing else could
        // (right after a page turn): a slip of the hand must not cost a page.
        if (changed) toolbar.SetUndoEnabled(true);
    }
}

void WhenClicked(QWidget* control, std::function<void()> action) {
    control->installEventFilter(new ClickFilter(control, std::move(action)));
}
