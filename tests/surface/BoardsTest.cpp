// The white and black boards: the toolbar's board buttons, the page bar, the history
// started afresh on every change, clear-all on a page, and what the pages cost.

#include <QApplication>
#include <QMouseEvent>
#include <functional>

#include "SurfaceFixture.h"
#include "boards/Boards.h"
#include "tools/basic/Circles.h"

namespace {

const QString kWhite = QStringLiteral("whiteboard");
const QString kBlack = QStringLiteral("blackboard");

// A left click delivered to the label on a toolbar panel, as the pointer would: the
// label passes it on to the panel.
void ClickPanel(QWidget* panel) {
    QWidget* target = panel->findChild<QLabel*>();
    if (!target) target = panel;
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

int StoredPages(const std::array<std::unique_ptr<PageTiles>, 6>& pages) {
    int n = 0;
    for (const auto& page : pages) n += page && !page->Empty();
    return n;
}

}  // namespace

class BoardsTest : public SurfaceFixture {
public:
    // What a teacher clicks: the toolbar's board panels, the page bar, clear-all.
    void OpenWhite() { ClickPanel(MainToolbar->Panel2); }
    void OpenBlack() { ClickPanel(MainToolbar->Panel3); }
    void Next() { CurrentSurface->SpeedButton6->click(); }
    void Previous() { CurrentSurface->SpeedButton5->click(); }
    void Close() { CurrentSurface->SpeedButton4->click(); }
    void ClearAllClick() { MainToolbar->SpeedButton5Click(); }
    QString Caption() const { return CurrentSurface->Label5->text(); }
    static QImage Blank(const QString& mode) {
        TBitmap page;
        MakeBlankPage(mode, page);
        return page.Image();
    }
};

// Both boards are our own pictures at the screen's size: a frame, and a writing area
// of one flat colour (fills and the background eraser rely on that).
TEST_F(BoardsTest, BlankPagesAreTheBoardPicturesAtScreenSize) {
    struct Case {
        const QString& mode;
        std::function<bool(QRgb)> writingArea;
    };
    const Case cases[] = {
        {kWhite, [](QRgb c) { return c == qRgb(255, 255, 255); }},
        {kBlack, [](QRgb c) { return qGreen(c) > qRed(c) && qGreen(c) > qBlue(c) && qGreen(c) < 80; }},
    };
    EXPECT_TRUE(whiteboardForm->Image1->Loaded());
    EXPECT_TRUE(blackboardForm->Image1->Loaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        const QImage page = Blank(c.mode);
        ASSERT_EQ(page.size(), QSize(1024, 768));
        const QRgb inside = page.pixel(512, 384);
        EXPECT_TRUE(c.writingArea(inside)) << std::hex << inside;
        for (int y = 40; y < 720; y += 37)
            for (int x = 40; x < 990; x += 41) ASSERT_EQ(page.pixel(x, y), inside) << x << "," << y;
        // The frame is drawn, not the fallback colour of a missing picture.
        EXPECT_NE(page.pixel(3, 384), inside);
        EXPECT_NE(page.pixel(512, 765), inside);
    }
    EXPECT_NE(Blank(kWhite), Blank(kBlack));
}

TEST_F(BoardsTest, Page1KeepsItsDrawingAcrossPageTurns) {
    SwitchOn();
    EXPECT_FALSE(CurrentSurface->Panel2->isVisible());
    OpenWhite();
    EXPECT_EQ(CurrentSurface->SurfaceMode, kWhite);
    EXPECT_TRUE(CurrentSurface->Panel2->isVisible());
    EXPECT_EQ(Caption(), QStringLiteral("第1页"));
    EXPECT_EQ(Picture(), Blank(kWhite));
    EXPECT_EQ(CurrentSurface->Image2->Picture().Image(), Blank(kWhite));

    Stroke(1);
    const QImage page1 = Picture();
    ASSERT_NE(page1, Blank(kWhite));
    Next();
    EXPECT_EQ(Caption(), QStringLiteral("第2页"));
    EXPECT_EQ(Picture(), Blank(kWhite));
    Previous();
    EXPECT_EQ(Caption(), QStringLiteral("第1页"));
    EXPECT_EQ(Picture(), page1);
    // Once round the board the other way.
    for (int i = 0; i < 5; ++i) Next();
    EXPECT_EQ(Caption(), QStringLiteral("第1页"));
    EXPECT_EQ(Picture(), page1);
}

TEST_F(BoardsTest, PagesRunRoundInBothDirections) {
    SwitchOn();
    OpenBlack();
    struct Case {
        const char* name;
        std::function<void(BoardsTest&)> turn;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"previous", [](BoardsTest& t) { t.Previous(); }, {5, 4, 3, 2, 1}},
        {"next", [](BoardsTest& t) { t.Next(); }, {2, 3, 4, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int page : c.pages) {
            c.turn(*this);
            EXPECT_EQ(Caption(), PageCaption(page));
            EXPECT_EQ(MainToolbar->BlackboardPage, page);
        }
    }
    EXPECT_EQ(PageCaption(5), QStringLiteral("第5页"));
    EXPECT_EQ(MainToolbar->WhiteboardPage, 1);
}

TEST_F(BoardsTest, EachPageAndEachBoardKeepsItsOwnDrawing) {
    SwitchOn();
    OpenWhite();
    Next();
    Next();
    ASSERT_EQ(Caption(), QStringLiteral("第3页"));
    Stroke(3);
    const QImage white3 = Picture();
    Next();
    EXPECT_EQ(Picture(), Blank(kWhite));
    Stroke(4);
    const QImage white4 = Picture();
    Previous();
    EXPECT_EQ(Picture(), white3);

    // The blackboard has its own page numbers and pages.
    OpenBlack();
    EXPECT_EQ(Caption(), QStringLiteral("第1页"));
    EXPECT_EQ(Picture(), Blank(kBlack));
    Stroke(5);
    const QImage black1 = Picture();
    OpenWhite();
    EXPECT_EQ(Caption(), QStringLiteral("第3页"));
    EXPECT_EQ(Picture(), white3);
    Next();
    EXPECT_EQ(Picture(), white4);
    OpenBlack();
    EXPECT_EQ(Picture(), black1);
}

TEST_F(BoardsTest, WhiteboardThenBlackboardThenCloseRestoresTheAnnotatedScreen) {
    SwitchOn();
    Stroke(1);
    const QImage annotated = Picture();
    OpenWhite();
    Stroke(2);
    const QImage white1 = Picture();
    OpenBlack();
    EXPECT_EQ(Picture(), Blank(kBlack));
    Stroke(3);
    const QImage black1 = Picture();

    Close();
    EXPECT_EQ(CurrentSurface->SurfaceMode, QStringLiteral("normal"));
    EXPECT_FALSE(CurrentSurface->Panel2->isVisible());
    EXPECT_EQ(Picture(), annotated);
    EXPECT_EQ(CurrentSurface->Image2->Picture().Image(), DesktopPattern());
    // The annotations go on; both boards kept the page they were left on.
    Stroke(4);
    const QImage annotatedMore = Picture();
    OpenWhite();
    EXPECT_EQ(Picture(), white1);
    OpenBlack();
    EXPECT_EQ(Picture(), black1);
    Close();
    EXPECT_EQ(Picture(), annotatedMore);
}

// Undo and redo are both off after every change of board or page, and the new
// history's base is the picture then shown.
TEST_F(BoardsTest, EveryChangeOfBoardOrPageStartsANewHistory) {
    SwitchOn();
    struct Case {
        const char* name;
        std::function<void(BoardsTest&)> change;
    };
    const Case cases[] = {
        {"open the whiteboard", [](BoardsTest& t) { t.OpenWhite(); }},
        {"next page", [](BoardsTest& t) { t.Next(); }},
        {"previous page", [](BoardsTest& t) { t.Previous(); }},
        {"open the blackboard", [](BoardsTest& t) { t.OpenBlack(); }},
        {"close the board", [](BoardsTest& t) { t.Close(); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stroke(++n);
        Stroke(++n);
        MainToolbar->SpeedButton23Click();
        ASSERT_TRUE(MainToolbar->UndoEnabled());
        ASSERT_TRUE(MainToolbar->RedoEnabled());
        // A half-built arc is dropped before its marks could be kept with the page.
        MainToolbar->CurrentTool = 403;
        CurrentSurface->State<ArcState>().ArcStep = 1;

        c.change(*this);
        EXPECT_EQ(CurrentSurface->State<ArcState>().ArcStep, 0);
        EXPECT_FALSE(MainToolbar->UndoEnabled());
        EXPECT_FALSE(MainToolbar->RedoEnabled());
        EXPECT_EQ(MainToolbar->RedoCount, 0);
        const QImage shown = Picture();
        EXPECT_EQ(MainToolbar->History.Picture(0), shown);
        // Undo walks every stroke since the change back, to what the change showed.
        Stroke(++n);
        Stroke(++n);
        MainToolbar->SpeedButton23Click();
        ASSERT_TRUE(MainToolbar->UndoEnabled());
        MainToolbar->SpeedButton23Click();
        EXPECT_EQ(Picture(), shown);
        EXPECT_FALSE(MainToolbar->UndoEnabled());
    }
}

TEST_F(BoardsTest, TheBoardAlreadyShownStaysAsItIs) {
    SwitchOn();
    OpenWhite();
    Next();
    Stroke(1);
    Stroke(2);
    const QImage drawn = Picture();
    OpenWhite();
    EXPECT_EQ(Picture(), drawn);
    EXPECT_EQ(Caption(), QStringLiteral("第2页"));
    EXPECT_EQ(MainToolbar->HistoryCount, 3);
    EXPECT_TRUE(MainToolbar->UndoEnabled());
    MainToolbar->SpeedButton23Click();
    MainToolbar->SpeedButton23Click();
    EXPECT_EQ(Picture(), Blank(kWhite));
}

TEST_F(BoardsTest, ClearAllOnABoardPage) {
    for (const QString& mode : {kWhite, kBlack}) {
        SCOPED_TRACE(mode.toStdString());
        SwitchOn();
        mode == kWhite ? OpenWhite() : OpenBlack();
        Stroke(1);
        ClearAllClick();
        EXPECT_EQ(Picture(), Blank(mode));
        EXPECT_EQ(CurrentSurface->SurfaceMode, mode);
        // The cleared page is what is stored when it is left.
        Next();
        Previous();
        EXPECT_EQ(Picture(), Blank(mode));

        // Right after a page turn nothing can be undone; a clear that wipes a drawing
        // still can be, so a slip does not cost the page.
        Stroke(2);
        const QImage drawn = Picture();
        Next();
        Previous();
        ASSERT_FALSE(MainToolbar->UndoEnabled());
        ClearAllClick();
        EXPECT_EQ(Picture(), Blank(mode));
        ASSERT_TRUE(MainToolbar->UndoEnabled());
        MainToolbar->SpeedButton23Click();
        EXPECT_EQ(Picture(), drawn);
        // Clearing a page that is already blank leaves undo as it was.
        Next();
        ClearAllClick();
        EXPECT_FALSE(MainToolbar->UndoEnabled());
        SwitchOff();
    }
}

// The ten pages are there, but one that holds nothing but the blank board has no
// pixels of its own; nor does the kept screen while no board is shown.
TEST_F(BoardsTest, UntouchedPagesHoldNoPixels) {
    SwitchOn();
    EXPECT_TRUE(CurrentSurface->SavedScreen->Empty());
    OpenWhite();
    for (int i = 0; i < 5; ++i) Next();
    OpenBlack();
    for (int i = 0; i < 5; ++i) Previous();
    EXPECT_EQ(StoredPages(MainToolbar->WhiteboardPages), 0);
    EXPECT_EQ(StoredPages(MainToolbar->BlackboardPages), 0);

    OpenWhite();
    Next();
    Stroke(1);
    Next();
    EXPECT_EQ(StoredPages(MainToolbar->WhiteboardPages), 1);
    ASSERT_TRUE(MainToolbar->WhiteboardPages[2]);
    // Cleared and left again, the page gives its pixels back.
    Previous();
    ClearAllClick();
    Next();
    EXPECT_EQ(StoredPages(MainToolbar->WhiteboardPages), 0);

    Close();
    EXPECT_TRUE(CurrentSurface->SavedScreen->Empty());
    EXPECT_EQ(Picture(), DesktopPattern());
}

TEST_F(BoardsTest, BoardsStartBlankAtTheNextSwitchOn) {
    SwitchOn();
    OpenWhite();
    Next();
    Next();
    Stroke(1);
    OpenBlack();
    Stroke(2);
    SwitchOff();
    // Nothing screen-sized is held while the pointer is off.
    EXPECT_EQ(StoredPages(MainToolbar->WhiteboardPages), 0);
    EXPECT_EQ(StoredPages(MainToolbar->BlackboardPages), 0);
    EXPECT_EQ(MainToolbar->History.Bytes(), 0);
    SwitchOn();
    EXPECT_EQ(CurrentSurface->SurfaceMode, QStringLiteral("normal"));
    EXPECT_EQ(Picture(), DesktopPattern());
    OpenWhite();
    EXPECT_EQ(Caption(), QStringLiteral("第1页"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Picture(), Blank(kWhite)) << "page " << i + 1;
        Next();
    }
}

// Without a board the page bar's commands and the board buttons cannot blank or
// break anything.
TEST_F(BoardsTest, BoardCommandsWithoutABoardOrASurfaceDoNothing) {
    OpenWhite();
    OpenBlack();
    EXPECT_EQ(CurrentSurface, nullptr);

    SwitchOn();
    Stroke(1);
    const QImage annotated = Picture();
    CloseBoard(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);
    PreviousPage(*CurrentSurface, *MainToolbar);
    EXPECT_EQ(Picture(), annotated);
    EXPECT_EQ(CurrentSurface->SurfaceMode, QStringLiteral("normal"));
    EXPECT_TRUE(MainToolbar->UndoEnabled());
}

// A stored page keeps only the tiles its strokes touched, and comes back exactly: on a
// page turn, on a change of board, and through BoardPagePicture, which the export of
// the pages reads them by.
TEST_F(BoardsTest, StoredPagesCostWhatWasDrawnAndComeBackExactly) {
    SwitchOn();
    const qsizetype frame = Picture().sizeInBytes();
    struct Drawn {
        bool black;
        int page;
        QImage picture;
    };
    std::vector<Drawn> drawn;
    OpenWhite();
    for (int page = 1; page <= 5; ++page) {
        if (page != 3) {  // page 3 stays blank
            Stroke(page);
            drawn.push_back({false, page, Picture()});
        }
        Next();
    }
    OpenBlack();
    Stroke(9);
    drawn.push_back({true, 1, Picture()});
    Next();

    for (const Drawn& d : drawn) {
        SCOPED_TRACE(testing::Message() << (d.black ? "black " : "white ") << d.page);
        const auto& slot =
            (d.black ? MainToolbar->BlackboardPages : MainToolbar->WhiteboardPages)[size_t(d.page)];
        ASSERT_TRUE(slot);
        // One thin stroke touches a column of tiles, not the page.
        EXPECT_GT(slot->Bytes(), 0);
        EXPECT_LT(slot->Bytes(), frame / 20);
        EXPECT_EQ(BoardPagePicture(*MainToolbar, d.black, d.page), d.picture);
    }
    EXPECT_FALSE(MainToolbar->WhiteboardPages[3]);
    EXPECT_EQ(BoardPagePicture(*MainToolbar, false, 3), Blank(kWhite));
    EXPECT_EQ(BoardPagePicture(*MainToolbar, true, 2), Picture()) << "the page shown, as it is";
    EXPECT_TRUE(BoardPagePicture(*MainToolbar, false, 6).isNull());
    EXPECT_TRUE(BoardPagePicture(*MainToolbar, true, 0).isNull());

    // Turned to and shown, each page is its pixels exactly.
    OpenWhite();  // page 1 of the whiteboard again
    for (const Drawn& d : drawn) {
        if (d.black) continue;
        while (Caption() != PageCaption(d.page)) Next();
        EXPECT_EQ(Picture(), d.picture) << d.page;
    }
    OpenBlack();
    Previous();
    EXPECT_EQ(Picture(), drawn.back().picture);
    Close();
    EXPECT_EQ(BoardPagePicture(*MainToolbar, true, 1), drawn.back().picture) << "with the boards closed";
}

// A page that is blank again when it is left gives its tiles back, however it got so:
// cleared after it was stored, or its stroke undone before it was left (the history
// starts afresh on every page turn, so undo reaches back no further).
TEST_F(BoardsTest, APageBlankAgainHoldsNoMemory) {
    struct Case {
        const char* name;
        bool storedFirst;
        std::function<void(BoardsTest&)> wipe;
    };
    const Case cases[] = {
        {"cleared", true, [](BoardsTest& t) { t.ClearAllClick(); }},
        {"undone", false, [](BoardsTest&) { MainToolbar->Undo(); }},
    };
    SwitchOn();
    OpenWhite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Next();
        Stroke(3);
        if (c.storedFirst) {
            Next();
            Previous();
            ASSERT_TRUE(MainToolbar->WhiteboardPages[2]);
        }
        c.wipe(*this);
        EXPECT_EQ(Picture(), Blank(kWhite));
        Next();
        EXPECT_FALSE(MainToolbar->WhiteboardPages[2]);
        Previous();
        EXPECT_EQ(Picture(), Blank(kWhite));
        Previous();
    }
}
