// Sharing the lesson: the copy to the clipboard (key, menu, selection, after switch-off)
// and the PDF of the screen and the board pages drawn on, written with real files in a
// temporary folder and the file names and messages scripted.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include "SurfaceFixture.h"
#include "boards/Boards.h"
#include "graphics/ImageCodecs.h"
#include "platform/FileWrite.h"
#include "surface/ImageFiles.h"
#include "surface/Share.h"
#include "tools/selection/Selection.h"

namespace {

// The success tests compare whole messages with this text plus the path, so the two trailing
// spaces are part of what is checked.
const QString kSaved = QStringLiteral("保存成功!  ");
const QString kDiskFull = QStringLiteral("磁盘空间已满");
const QString kOldKept = QStringLiteral("原有的文件没有改变");

// A file that cannot be opened reads as empty bytes, so a missing file fails the content
// comparisons instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The outline's titles in the order they stand in the file, which is the pages' order.
QStringList Titles(const QByteArray& pdf) {
    QStringList titles;
    // The search text ends with the byte order mark FEFF and is 12 characters long, so at + 12 is
    // the first hex digit of the title itself. Searching on from at + 1 moves past the match just
    // handled.
    for (qsizetype at = pdf.indexOf("/Title <FEFF"); at >= 0; at = pdf.indexOf("/Title <FEFF", at + 1)) {
        const qsizetype from = at + 12;
        const QByteArray raw = QByteArray::fromHex(pdf.mid(from, pdf.indexOf('>', from) - from));
        QString t;
        // Two bytes make one UTF-16 unit, high byte first: 5C 4F gives 0x5C4F, 屏. The uchar casts
        // keep bytes of 0x80 and above from being sign-extended into the other half.
        for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
            t += QChar(ushort(uchar(raw[i]) << 8 | uchar(raw[i + 1])));
        titles << t;
    }
    return titles;
}

QStringList TitlesOf(const std::vector<PdfWriter::Page>& pages) {
    QStringList titles;
    for (const auto& p : pages) titles << p.title;
    return titles;
}

// Goes through the encoded image/png bytes, so a match shows both that the format is offered and
// that the pixels survive it. A null image stands for no data, no PNG or a PNG that does not
// decode.
QImage ClipboardPng() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QStringLiteral("image/png"))) return {};
    const ImageCodecs::Decoded d = ImageCodecs::DecodePng(data->data(QStringLiteral("image/png")));
    return d.ok() ? d.image : QImage();
}

// SaveAs and PressCtrlC call FinishSharing before they return, so a test can read messages, files
// and the clipboard straight after them. A test that triggers sharing in another way has to call
// FinishSharing itself.
class ShareTest : public SurfaceFixture {
protected:
    // The clipboard belongs to the application, not to the fixture. Clearing it keeps a picture
    // copied by an earlier test from being taken for this one's.
    void SetUp() override {
        SurfaceFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        QGuiApplication::clipboard()->clear();
    }
    // Sharing is finished while the surface still exists, before the base class takes it down. The
    // fault hook is set through a static call and would otherwise outlast this fixture.
    void TearDown() override {
        FinishSharing();
        FileWrite::SetFaultHook(nullptr);
        SurfaceFixture::TearDown();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // The file name has to be scripted before the click that asks for it. Where the path already
    // exists, the caller must also script the answer to the replace question beforehand.
    void SaveAs(const QString& path) {
        dialogs.AnswerSaveFileName(path);
        MainToolbar->SpeedButton15Click();
        FinishSharing();
    }
    void PressCtrlC() {
        // Carries the control character 0x03 as its text, which is what Ctrl+C produces on a
        // keyboard. sendEvent delivers it directly to the surface, so the test does not depend on
        // keyboard focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        QCoreApplication::sendEvent(CurrentSurface, &press);
        FinishSharing();
    }
    // The lesson of the worked case: the screen, 白板 page 2 and 黑板 page 1 drawn on;
    // 白板 page 1 only passed through. Ends with 黑板 page 1 shown.
    void DrawLesson() {
        // The pointer must already be on, since the strokes and boards use CurrentSurface.
        Stroke(1);
        OpenWhiteboard(*CurrentSurface, *MainToolbar);
        NextPage(*CurrentSurface, *MainToolbar);
        Stroke(2);
        OpenBlackboard(*CurrentSurface, *MainToolbar);
        Stroke(3);
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(ShareTest, TheLessonsPagesAreTheScreenThenEachBoardPageDrawnOnInOrder) {
    SwitchOn();
    Stroke(1);
    const QImage screen = Picture();
    // Pages of both boards, drawn in an order unlike the file's.
    OpenBlackboard(*CurrentSurface, *MainToolbar);
    // The board opens at page 1, so four steps lead to page 5.
    for (int i = 0; i < 4; ++i) NextPage(*CurrentSurface, *MainToolbar);
    Stroke(5);
    const QImage black5 = Picture();
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);
    Stroke(3);
    const QImage white3 = Picture();
    // Goes from page 3 back to 2, then forward to 3 and 4. Page 2 is visited a second time and
    // still must not appear in the lesson.
    PreviousPage(*CurrentSurface, *MainToolbar);  // 白板 page 2, blank
    NextPage(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);  // page 4, drawn on and shown
    Stroke(4);
    const QImage white4 = Picture();
    // The blackboard comes back at page 5, where it was left, so two steps back show page 3.
    OpenBlackboard(*CurrentSurface, *MainToolbar);
    PreviousPage(*CurrentSurface, *MainToolbar);
    PreviousPage(*CurrentSurface, *MainToolbar);  // 黑板 page 3, shown but blank

    const QStringList order = {QStringLiteral("屏幕"), QStringLiteral("白板 第3页"),
                               QStringLiteral("白板 第4页"), QStringLiteral("黑板 第5页")};
    // Runs parallel to order: each picture was taken while its page was shown, right after its
    // stroke.
    const std::vector<QImage> pictures = {screen, white3, white4, black5};
    // The ASSERT leaves only this lambda, not the test. It also guards the loop: once the titles
    // match, there are exactly four pages and pictures[i] is in range.
    auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        const std::vector<PdfWriter::Page> pages = LessonPages(*CurrentSurface, *MainToolbar);
        ASSERT_EQ(TitlesOf(pages), order);
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i].image == pictures[i]) << i;
    };
    check("a blank board page shown");
    // The page shown counts once drawn on, before it has been stored.
    Stroke(6);
    std::vector<PdfWriter::Page> pages = LessonPages(*CurrentSurface, *MainToolbar);
    // 黑板 page 3 sorts before page 5, after the screen and the two 白板 pages, hence index 3. value()
    // yields an empty string for a short list, so the ASSERT fails cleanly before pages[3] is
    // read.
    ASSERT_EQ(TitlesOf(pages).value(3), QStringLiteral("黑板 第3页"));
    EXPECT_TRUE(pages[3].image == Picture());
    // With its only stroke undone, page 3 counts as blank again and drops out of the list.
    MainToolbar->Undo();
    check("the stroke on the page shown undone");
    CloseBoard(*CurrentSurface, *MainToolbar);
    check("back on the screen");
}

TEST_F(ShareTest, APdfSavedThroughTheDialogHoldsTheLessonAndSaysSo) {
    SwitchOn();
    DrawLesson();
    // The capital extension checks that the format is chosen without regard to case; the message
    // below must name the path unchanged, with no second extension added.
    const QString path = Path(QStringLiteral("课堂.PDF"));
    SaveAs(path);
    ASSERT_EQ(dialogs.SaveRequests().size(), 1);
    EXPECT_TRUE(dialogs.SaveRequests()[0].filter.contains(QStringLiteral("PDF 文档 (*.pdf)")));
    EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + path}));
    const QByteArray pdf = ReadAll(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(Titles(pdf), QStringList({QStringLiteral("屏幕"), QStringLiteral("白板 第2页"),
                                        QStringLiteral("黑板 第1页")}));
    // One page box for each of the three titles, at one unit a pixel.
    EXPECT_EQ(pdf.count("/MediaBox [0 0 1024 768]"), 3);

    // A PDF is asked about before it replaces a file, as JPEG and PNG are.
    dialogs.ClearRecords();
    // The teacher declines, so there must be one question, no message and the same bytes in the
    // file.
    dialogs.AnswerQuestion(false);
    CloseBoard(*CurrentSurface, *MainToolbar);
    SaveAs(path);
    EXPECT_EQ(dialogs.Questions().size(), 1);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_EQ(ReadAll(path), pdf);

    // A PDF is not a picture the program opens.
    dialogs.ClearRecords();
    dialogs.AnswerOpenFileName(path);
    const QImage before = Picture();
    MainToolbar->SpeedButton17Click();
    FinishSharing();
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().front().contains(path));
    EXPECT_EQ(Picture(), before);
}

TEST_F(ShareTest, AFailedPdfWriteSaysWhyAndKeepsTheOldFile) {
    SwitchOn();
    DrawLesson();
    struct Fault {
        const char* name;
        FileWrite::Step step;
        int err;
        const QString words;
    };
    // Each row fails one step of the write with one errno. An exceeded quota (EDQUOT) must be
    // worded like a full disk; the last row requires no particular words, so only the path is
    // looked for.
    const Fault faults[] = {{"full at write", FileWrite::Step::Write, ENOSPC, kDiskFull},
                            {"full at sync", FileWrite::Step::Sync, ENOSPC, kDiskFull},
                            {"quota at close", FileWrite::Step::Close, EDQUOT, kDiskFull},
                            {"folder not writable", FileWrite::Step::Create, EACCES, QString()}};
    const QByteArray old = "an older lesson";
    for (const Fault& f : faults) {
        for (const bool hadFile : {true, false}) {
            SCOPED_TRACE(testing::Message() << f.name << (hadFile ? ", old file" : ", new file"));
            const QString path = Path(QStringLiteral("lesson.pdf"));
            // All rounds share one name, so the file left by the round before has to go first.
            QFile::remove(path);
            if (hadFile) {
                // The inner scope closes the file, which flushes the old bytes before the folder
                // is listed and the save begins.
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(old);
            }
            // Hidden entries are listed too, so a temporary file left behind by the failed write
            // would show up as a difference.
            const QStringList before =
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            dialogs.ClearRecords();
            dialogs.AnswerQuestion(true);
            // Returning 0 lets a step go ahead; only the step of this row gets its errno. The hook
            // refers to f, so it is removed again before the loop moves on.
            FileWrite::SetFaultHook([&f](FileWrite::Step s) { return s == f.step ? f.err : 0; });
            SaveAs(path);
            FileWrite::SetFaultHook(nullptr);
            ASSERT_EQ(dialogs.Messages().size(), 1);
            const QString message = dialogs.Messages().front();
            EXPECT_FALSE(message.contains(kSaved)) << message.toStdString();
            EXPECT_TRUE(message.contains(path) && message.contains(f.words)) << message.toStdString();
            // The assurance that the old file is unchanged may appear only if there was one.
            EXPECT_EQ(message.contains(kOldKept), hadFile) << message.toStdString();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      before);
            if (hadFile) {
                EXPECT_EQ(ReadAll(path), old);
            }
        }
    }
}

TEST_F(ShareTest, NamesWithoutOrWithAnUnknownExtension) {
    SwitchOn();
    Stroke(1);
    // No extension: a JPEG, as before there were PDFs.
    SaveAs(Path(QStringLiteral("plain")));
    EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + Path(QStringLiteral("plain.jpg"))}));
    EXPECT_TRUE(ImageCodecs::DecodeJpeg(ReadAll(Path(QStringLiteral("plain.jpg")))).ok());
    dialogs.ClearRecords();
    // An extension that merely begins with .pdf must be refused with a message, not written as a
    // PDF or given .jpg.
    SaveAs(Path(QStringLiteral("x.pdfx")));
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().front().contains(QStringLiteral(".pdf")));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.pdfx"))));
}

TEST_F(ShareTest, CtrlCPutsThePictureOnTheClipboardAndItOutlivesTheSurface) {
    SwitchOn();
    Stroke(1);
    // Zoomed and panned, with the gallery out: the copy is the picture itself.
    CurrentSurface->ZoomIn();
    CurrentSurface->Pan(30, 20);
    CurrentSurface->PageControl1->show();
    const QImage picture = Picture();
    PressCtrlC();
    EXPECT_EQ(ClipboardPng(), picture);
    // The copy does not change the surface or its history.
    EXPECT_EQ(Picture(), picture);
    // The state at the switch-on and the one stroke make 2; a copy that recorded a step would make
    // it 3.
    EXPECT_EQ(MainToolbar->HistoryCount, 2);
    Stroke(2);
    EXPECT_EQ(ClipboardPng(), picture) << "a later stroke reached the clipboard";
    SwitchOff();
    EXPECT_EQ(ClipboardPng(), picture);
}

TEST_F(ShareTest, WithASelectionOnlyTheSelectionIsCopied) {
    SwitchOn();
    Stroke(20);
    // Taken before the selection exists, so the selection's frame is not in the expected pixels.
    const QImage before = Picture();
    MainToolbar->CurrentTool = 88;
    Drag(QPoint(100, 100), QPoint(300, 250));
    ASSERT_TRUE(CurrentSurface->SelectionActive);
    const QRect area = TheSelectionLayer()->Area(*CurrentSurface);
    // The drag spans 300 - 100 = 200 by 250 - 100 = 150 pixels; 2 pixels are allowed for how the
    // edges are counted.
    EXPECT_NEAR(area.width(), 200, 2);
    EXPECT_NEAR(area.height(), 150, 2);
    PressCtrlC();
    // The stroke crosses the selection; its frame lies outside and is not copied.
    EXPECT_EQ(ClipboardPng(), before.copy(area));
    EXPECT_TRUE(CurrentSurface->SelectionActive);
}

TEST_F(ShareTest, TheMenuCommandCopiesAndStandsBeforeRestoringTheLastLesson) {
    QAction* copy = nullptr;
    const QList<QAction*> items = MainToolbar->PopupMenu1->actions();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->text() == QStringLiteral("复制到剪贴板")) {
            copy = items[i];
            // Guards items[i + 1] in case the command is the last entry.
            ASSERT_LT(i + 1, items.size());
            EXPECT_EQ(items[i + 1]->text(), QStringLiteral("恢复上次的板书"));
        }
    ASSERT_NE(copy, nullptr);
    // With the pointer off there is no picture: the teacher is told so, nothing is copied.
    copy->trigger();
    FinishSharing();
    EXPECT_TRUE(ClipboardPng().isNull());
    EXPECT_EQ(dialogs.Messages(), QStringList({kSwitchOnBeforeCopy}));
    dialogs.ClearRecords();

    SwitchOn();
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    Stroke(1);
    copy->trigger();
    FinishSharing();
    // With a board open, the copy is the board page shown.
    EXPECT_EQ(ClipboardPng(), Picture());
}

TEST_F(ShareTest, ASelectionSavedAsPdfIsOnePageOfTheSelection) {
    SwitchOn();
    Stroke(20);
    MainToolbar->CurrentTool = 88;
    Drag(QPoint(100, 100), QPoint(300, 250));
    ASSERT_TRUE(CurrentSurface->SelectionActive);
    // The expected page size comes from the selection's real area, read before saving, rather than
    // from the drag, which it may differ from by a pixel or two.
    const QRect area = TheSelectionLayer()->Area(*CurrentSurface);
    const QString path = Path(QStringLiteral("piece.pdf"));
    dialogs.AnswerSaveFileName(path);
    SaveSelection(*CurrentSurface);
    FinishSharing();
    EXPECT_EQ(dialogs.Messages(), QStringList({kSaved + path}));
    const QByteArray pdf = ReadAll(path);
    // The screen has been drawn on as well, yet 屏幕 must not appear: saving a selection does not
    // bring in the lesson's pages.
    EXPECT_EQ(Titles(pdf), QStringList({QStringLiteral("选区")}));
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 " + QByteArray::number(area.width()) + ' ' +
                             QByteArray::number(area.height()) + ']'));
}
