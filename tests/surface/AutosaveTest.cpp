// Autosave: what a session leaves on the disk, what the next switch-on brings back,
// what a switch-off keeps for the settings menu's command, and whose files they are.

#include <sys/file.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <map>
#include <vector>

#include "SurfaceFixture.h"
#include "boards/Boards.h"
#include "platform/SingleInstance.h"
#include "surface/Autosave.h"

namespace {

class AutosaveTest : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        ASSERT_TRUE(saveDir_.isValid());
        ASSERT_TRUE(Autosave::Enable(saveDir_.path(), kDisplay));
        ASSERT_EQ(Autosave::Folder(), Folder());
    }
    void TearDown() override {
        Autosave::Disable();
        SurfaceFixture::TearDown();
    }

    static constexpr const char* kDisplay = ":7";
    QString Folder(const QString& display = kDisplay) const {
        return saveDir_.path() + "/" + SingleInstance::KeyFor(display);
    }
    QStringList Files(const QString& sub = {}) const {
        return QDir(Folder() + sub).entryList({"*.png"}, QDir::Files);
    }
    QStringList LastFiles() const { return Files("/last"); }
    QString File(const QString& name) const { return Folder() + "/" + name; }

    // The settings menu's command, as the menu runs it, and the worker's answer laid on.
    void RestoreLast() {
        MainToolbar->N27->trigger();
        Autosave::Flush();
    }

    // A program closed and started again (the saver lets go of its folder in between).
    void Restart() {
        Autosave::Disable();
        StopProgram();
        StartProgram();
        ASSERT_TRUE(Autosave::Enable(saveDir_.path(), kDisplay));
    }

    // Switches on and draws on the desktop and on whiteboard page 2, which stays shown.
    void DrawOnTheScreenAndPageTwo() {
        SwitchOn();
        Stroke(1);
        picture_ = Picture();
        OpenWhiteboard(*CurrentSurface, *MainToolbar);
        NextPage(*CurrentSurface, *MainToolbar);
        Stroke(2);
        page2_ = Picture();
    }
    // A session with a drawing on the desktop and on whiteboard page 2, saved, then
    // ended the way a kill ends it: no switch-off, no clean exit, the files stay.
    void DrawAndDieUncleanly() {
        DrawOnTheScreenAndPageTwo();
        Autosave::Flush();
        // Killed: the program's memory is gone; the files are what is left.
        Autosave::Disable();
        const QStringList left = Files();
        delete MainToolbar;
        MainToolbar = nullptr;
        FlushDeletes();
        StartProgram();
        ASSERT_TRUE(Autosave::Enable(saveDir_.path(), kDisplay));
        ASSERT_EQ(Files(), left);
    }

    // The files of the saved state (bases and deltas), by name.
    std::map<QString, QByteArray> Snapshot() const {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(Folder()).entryList({"*.png", "*.delta"}, QDir::Files)) {
            QFile file(File(name));
            if (file.open(QIODevice::ReadOnly)) files[name] = file.readAll();
        }
        return files;
    }
    // Bytes of the files written since the last call: a file replaced through the
    // safe-save path has a new inode.
    qint64 WrittenSince() {
        qint64 bytes = 0;
        for (const QString& name : QDir(Folder()).entryList({"*.png", "*.delta"}, QDir::Files)) {
            struct stat st {};
            if (::stat(QFile::encodeName(File(name)).constData(), &st) != 0) continue;
            auto& inode = inodes_[name];
            if (inode != st.st_ino) bytes += st.st_size;
            inode = st.st_ino;
        }
        return bytes;
    }
    // A program killed, its files then as given, and started again with the offer taken.
    void RestartWith(const std::map<QString, QByteArray>& files) {
        Autosave::Disable();
        StopProgram();
        for (const QString& name : QDir(Folder()).entryList({"*.png", "*.delta"}, QDir::Files))
            QFile::remove(File(name));
        for (const auto& [name, bytes] : files) {
            QFile file(File(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        StartProgram();
        ASSERT_TRUE(Autosave::Enable(saveDir_.path(), kDisplay));
        dialogs.AnswerQuestion(true);
        SwitchOn();
        Autosave::Flush();
    }

    QTemporaryDir saveDir_;
    QImage picture_, page2_;
    std::map<QString, ino_t> inodes_;
};

TEST_F(AutosaveTest, SavesChangedPicturesAndSwitchOffMovesThemToTheLastSet) {
    SwitchOn();
    // Nothing drawn yet: nothing worth offering back.
    Autosave::Flush();
    EXPECT_TRUE(Files().isEmpty());
    Stroke(1);
    Autosave::Flush();
    EXPECT_EQ(Files(), QStringList{"picture.png"});
    const QDateTime first = QFileInfo(File("picture.png")).lastModified();

    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    Stroke(2);
    Autosave::Flush();
    EXPECT_EQ(Files(), (QStringList{"picture.png", "whiteboard-1.png"}));
    // The desktop picture did not change while the board was shown: not written again.
    EXPECT_EQ(QFileInfo(File("picture.png")).lastModified(), first);
    EXPECT_EQ(QImage(File("whiteboard-1.png")).convertToFormat(QImage::Format_RGB32), Picture());

    // A page wiped clean is not kept either.
    MainToolbar->SpeedButton5->click();
    Autosave::Flush();
    EXPECT_EQ(Files(), QStringList{"picture.png"});

    SwitchOff();
    Autosave::Flush();
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(LastFiles(), QStringList{"picture.png"});
    EXPECT_TRUE(dialogs.Questions().isEmpty());
}

TEST_F(AutosaveTest, AcceptedOfferRestoresPagesAndPictureExactly) {
    DrawAndDieUncleanly();
    dialogs.AnswerQuestion(true);
    SwitchOn();
    Autosave::Flush();  // the worker reads the set and lays it on
    EXPECT_EQ(dialogs.Questions(), QStringList{Autosave::kRestoreQuestion});
    EXPECT_TRUE(Picture() == picture_);
    // The restored picture is a step: undo gives the fresh desktop back.
    EXPECT_TRUE(MainToolbar->UndoEnabled());
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);
    EXPECT_TRUE(Picture() == page2_);

    // Offered once: the files of the old session are gone, a new switch-on asks nothing.
    SwitchOff();
    SwitchOn();
    EXPECT_EQ(dialogs.Questions().size(), 1);
}

// No is not asked again, but is not the end of the drawing either: it becomes the last
// set, which the menu command lays back on.
TEST_F(AutosaveTest, DeclinedOfferIsNotAskedAgainButTheMenuStillBringsItBack) {
    DrawAndDieUncleanly();
    dialogs.AnswerQuestion(false);
    SwitchOn();
    EXPECT_EQ(dialogs.Questions(), QStringList{Autosave::kRestoreQuestion});
    EXPECT_FALSE(Picture() == picture_);
    EXPECT_TRUE(Picture() == DesktopPattern());
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);
    EXPECT_FALSE(Picture() == page2_);
    CloseBoard(*CurrentSurface, *MainToolbar);
    Autosave::Flush();
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(LastFiles(), (QStringList{"picture.png", "whiteboard-2.png"}));

    RestoreLast();
    EXPECT_TRUE(Picture() == picture_);
    OpenWhiteboard(*CurrentSurface, *MainToolbar);  // still at page 2
    EXPECT_TRUE(Picture() == page2_);
    SwitchOff();
    SwitchOn();
    EXPECT_EQ(dialogs.Questions().size(), 1);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// Broken files are passed over with a line on stderr, never a message box; the
// readable ones are still offered.
TEST_F(AutosaveTest, CorruptOrPartialFilesAreIgnored) {
    DrawAndDieUncleanly();
    const struct {
        const char* name;
        QByteArray bytes;
    } broken[] = {
        {"whiteboard-3.png", "not a picture"},
        {"blackboard-1.png", QByteArray()},
        {"whiteboard-2.png", {}},  // cut short below
    };
    for (const auto& b : broken) {
        QFile file(File(b.name));
        if (QByteArray(b.name) == "whiteboard-2.png") {
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.resize(file.size() / 2);
        } else {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(b.bytes);
        }
    }
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(File("blackboard-2.png")));

    dialogs.AnswerQuestion(true);
    SwitchOn();

    Autosave::Flush();  // the worker reads the set and lays it on
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_EQ(dialogs.Questions().size(), 1);
    EXPECT_TRUE(Picture() == picture_);
    for (int page = 1; page <= 5; ++page) {
        EXPECT_EQ(MainToolbar->BlackboardPages[size_t(page)], nullptr) << page;
        if (page != 2) {
            EXPECT_EQ(MainToolbar->WhiteboardPages[size_t(page)], nullptr) << page;
        }
    }
    EXPECT_EQ(MainToolbar->WhiteboardPages[2], nullptr) << "a half-written page was taken";
}

TEST_F(AutosaveTest, OnlyBrokenFilesAskNothing) {
    QFile file(File("picture.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n broken");
    file.close();
    SwitchOn();
    EXPECT_TRUE(dialogs.Log().isEmpty());
    EXPECT_TRUE(Picture() == DesktopPattern());
}

// The question is asked from the files' headers alone, before any picture is decoded: a
// picture whose header holds this screen's size but whose pixels are damaged is offered,
// and the Yes then says there is nothing to lay on, with the picture as it was.
TEST_F(AutosaveTest, TheQuestionComesBeforeThePicturesAreDecoded) {
    QImage whole(1024, 768, QImage::Format_RGB32);
    whole.fill(Qt::red);
    ASSERT_TRUE(whole.save(File("picture.png")));
    QFile file(File("picture.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(40);  // the header and no pixels
    file.close();
    dialogs.AnswerQuestion(true);
    SwitchOn();
    EXPECT_EQ(dialogs.Questions(), QStringList{Autosave::kRestoreQuestion});
    Autosave::Flush();
    EXPECT_EQ(dialogs.Messages(), QStringList{Autosave::kNothingToRestore});
    EXPECT_TRUE(Picture() == DesktopPattern());
    EXPECT_FALSE(MainToolbar->UndoEnabled());
}

// Esc, the hot key or the start button end the drawing; the command brings it back on the
// next surface as one step, the board pages too, in this run and after a restart.
TEST_F(AutosaveTest, TheLastSwitchOffComesBackAsOneUndoableStep) {
    // Switched off with page 2 of the white board shown: the screen behind the board
    // and the page on the screen both count.
    DrawOnTheScreenAndPageTwo();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(CurrentSurface, &esc);
    FlushDeletes();
    ASSERT_EQ(CurrentSurface, nullptr);
    Autosave::Flush();
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(LastFiles(), (QStringList{"picture.png", "whiteboard-2.png"}));

    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "in the same run");
        if (restarted) Restart();
        SwitchOn();
        EXPECT_TRUE(dialogs.Questions().isEmpty()) << "a switch-off is not a crash";
        ASSERT_TRUE(Picture() == DesktopPattern());
        Stroke(3);
        const QImage before = Picture();
        RestoreLast();
        EXPECT_TRUE(Picture() == picture_);
        EXPECT_TRUE(MainToolbar->UndoEnabled());
        MainToolbar->SpeedButton23Click();  // undo: this run's picture again
        EXPECT_TRUE(Picture() == before);
        MainToolbar->SpeedButton79Click();  // redo
        EXPECT_TRUE(Picture() == picture_);
        OpenWhiteboard(*CurrentSurface, *MainToolbar);
        NextPage(*CurrentSurface, *MainToolbar);
        EXPECT_TRUE(Picture() == page2_);
        CloseBoard(*CurrentSurface, *MainToolbar);
        // Switched off with nothing new drawn but the restored set: it stays the set.
        SwitchOff();
        Autosave::Flush();
        EXPECT_EQ(LastFiles(), (QStringList{"picture.png", "whiteboard-2.png"}));
    }
    // A switch-off with nothing drawn at all keeps the set before, not an empty one.
    SwitchOn();
    SwitchOff();
    Autosave::Flush();
    EXPECT_EQ(LastFiles(), (QStringList{"picture.png", "whiteboard-2.png"}));
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// Laid on while a board is shown: that page becomes the shown one as the step; a page
// drawn in this run is never overwritten; the screen behind the board is filled only
// where nothing was drawn on it.
TEST_F(AutosaveTest, RestoredOnABoardKeepsWhatThisRunDrew) {
    SwitchOn();
    Stroke(1);
    picture_ = Picture();
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    Stroke(2);
    const QImage oldPage1 = Picture();
    NextPage(*CurrentSurface, *MainToolbar);
    Stroke(3);
    page2_ = Picture();
    CloseBoard(*CurrentSurface, *MainToolbar);
    SwitchOff();

    SwitchOn();
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);
    Stroke(4);  // page 2 of this run, shown
    NextPage(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);  // page 1, blank in this run
    const QImage blank = Picture();
    RestoreLast();
    EXPECT_TRUE(Picture() == oldPage1) << "the shown page is laid on";
    MainToolbar->SpeedButton23Click();
    EXPECT_TRUE(Picture() == blank);
    NextPage(*CurrentSurface, *MainToolbar);
    EXPECT_FALSE(Picture() == page2_) << "this run's page 2 was overwritten";
    CloseBoard(*CurrentSurface, *MainToolbar);
    EXPECT_TRUE(Picture() == picture_) << "the screen behind the board had nothing drawn";
}

TEST_F(AutosaveTest, TheCommandSaysWhyWhenThereIsNothingToLayOn) {
    const struct {
        const char* name;
        bool enabled;
        bool pointerOn;
        QString message;
    } cases[] = {
        {"pointer off", true, false, Autosave::kSwitchOnFirst},
        {"nothing kept", true, true, Autosave::kNothingToRestore},
        {"no autosave", false, true, Autosave::kNothingToRestore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.enabled) Autosave::Disable();
        if (c.pointerOn) SwitchOn();
        const qsizetype before = dialogs.Messages().size();
        RestoreLast();
        ASSERT_EQ(dialogs.Messages().size(), before + 1);
        EXPECT_EQ(dialogs.Messages().back(), c.message);
        if (c.pointerOn) {
            EXPECT_TRUE(Picture() == DesktopPattern());
            EXPECT_FALSE(MainToolbar->UndoEnabled());
            SwitchOff();
        }
    }
    // A kept set that cannot be read is nothing to lay on either.
    ASSERT_TRUE(Autosave::Enable(saveDir_.path(), kDisplay));
    ASSERT_TRUE(QDir().mkpath(Folder() + "/last"));
    QFile broken(Folder() + "/last/picture.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n cut");
    broken.close();
    SwitchOn();
    RestoreLast();
    EXPECT_EQ(dialogs.Messages().back(), Autosave::kNothingToRestore);
    EXPECT_TRUE(Picture() == DesktopPattern());
}

// × and 退出 with a drawing on keep the autosave, so the next start asks as after a
// crash; with nothing drawn nothing is left.
TEST_F(AutosaveTest, ClosedWithADrawingOnIsOfferedAtTheNextStart) {
    const struct {
        const char* name;
        void (ToolbarWindow::*close)();
        bool draw;
    } cases[] = {
        {"× with a drawing", &ToolbarWindow::BitBtn2Click, true},
        {"退出 with a drawing", &ToolbarWindow::N1Click, true},
        {"× with nothing drawn", &ToolbarWindow::BitBtn2Click, false},
        {"退出 with nothing drawn", &ToolbarWindow::N1Click, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Autosave::Enabled());
        SwitchOn();
        if (c.draw) {
            Stroke(5);
            picture_ = Picture();
        }
        (MainToolbar->*c.close)();  // no wait for the save's delay: the exit saves now
        FlushDeletes();
        EXPECT_EQ(Files(), c.draw ? QStringList{"picture.png"} : QStringList{});
        EXPECT_TRUE(LastFiles().isEmpty()) << "an exit is not a switch-off";

        Restart();
        const qsizetype asked = dialogs.Questions().size();
        dialogs.AnswerQuestion(true);
        SwitchOn();
        Autosave::Flush();  // the worker reads the set and lays it on
        EXPECT_EQ(dialogs.Questions().size(), asked + (c.draw ? 1 : 0));
        if (c.draw) {
            EXPECT_TRUE(Picture() == picture_);
        }
        SwitchOff();
        Autosave::Flush();
        QDir(Folder() + "/last").removeRecursively();
    }
}

// Two programs of one account on two displays: each keeps, offers and removes only its
// own files; a folder another running program holds is not touched at all.
TEST_F(AutosaveTest, EachDisplayKeepsItsOwnFilesAndALockedFolderIsLeftAlone) {
    DrawAndDieUncleanly();
    const QStringList left = Files();
    ASSERT_FALSE(left.isEmpty());
    Autosave::Disable();

    // Another display's program: a folder of its own, nothing to offer, nothing removed.
    ASSERT_TRUE(Autosave::Enable(saveDir_.path(), ":8"));
    EXPECT_EQ(Autosave::Folder(), Folder(":8"));
    SwitchOn();
    Stroke(6);
    const QImage other = Picture();
    Autosave::Flush();
    EXPECT_TRUE(dialogs.Questions().isEmpty());
    EXPECT_EQ(Files(), left);
    EXPECT_EQ(QDir(Folder(":8")).entryList({"*.png"}, QDir::Files), QStringList{"picture.png"});
    SwitchOff();
    Autosave::Disable();

    // The first display's folder while another program holds its lock (the running
    // copy): no autosave for this run, and its files stay exactly as they are.
    const int held = ::open(QFile::encodeName(Folder() + "/lock").constData(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(Autosave::Enable(saveDir_.path(), kDisplay));
    EXPECT_FALSE(Autosave::Enabled());
    SwitchOn();
    EXPECT_TRUE(dialogs.Questions().isEmpty());
    Stroke(7);
    SwitchOff();
    EXPECT_EQ(Files(), left);
    EXPECT_TRUE(LastFiles().isEmpty());
    ::close(held);

    // Let go: the first display's own drawing is offered, not the other's.
    ASSERT_TRUE(Autosave::Enable(saveDir_.path(), kDisplay));
    dialogs.AnswerQuestion(true);
    SwitchOn();
    Autosave::Flush();  // the worker reads the set and lays it on
    EXPECT_EQ(dialogs.Questions().size(), 1);
    EXPECT_TRUE(Picture() == picture_);
    EXPECT_FALSE(Picture() == other);
}

// Folders 0700 and files 0600 under any umask, also where an older program left them
// open; the lock too.
TEST_F(AutosaveTest, EverythingSavedIsTheOwnersAloneWhateverTheUmask) {
    Autosave::Disable();
    auto modeOf = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return unsigned(st.st_mode & 07777);
    };
    for (const mode_t mask : {mode_t(0022), mode_t(0000)}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        const mode_t old = ::umask(mask);
        QTemporaryDir home;
        const QString root = home.path() + "/data/Pemblo/autosave";
        // An older program's open folder and file.
        ASSERT_TRUE(QDir().mkpath(root));
        ::chmod(QFile::encodeName(root).constData(), 0755);
        ASSERT_TRUE(Autosave::Enable(root, kDisplay));
        Autosave::Disable();
        const QString folder = root + "/" + SingleInstance::KeyFor(kDisplay);
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        QImage(8, 8, QImage::Format_RGB32).save(folder + "/whiteboard-3.png");
        ::chmod(QFile::encodeName(folder + "/whiteboard-3.png").constData(), 0666);
        ASSERT_TRUE(Autosave::Enable(root, kDisplay));
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(folder + "/whiteboard-3.png"), 0600u);
        QFile::remove(folder + "/whiteboard-3.png");

        SwitchOn();
        Stroke(1);
        Autosave::Flush();
        SwitchOff();
        SwitchOn();
        Stroke(2);
        Autosave::Flush();
        ::umask(old);
        EXPECT_EQ(modeOf(root), 0700u);
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(folder + "/lock"), 0600u);
        EXPECT_EQ(modeOf(folder + "/picture.png"), 0600u);
        EXPECT_EQ(modeOf(folder + "/last"), 0700u);
        EXPECT_EQ(modeOf(folder + "/last/picture.png"), 0600u);
        SwitchOff();
        Autosave::Disable();
    }
}

}  // namespace

// Each save writes what changed since the one before, compressed, not the pictures
// again; what a kill then leaves comes back exactly, the desktop and the board page.
TEST_F(AutosaveTest, ManySavesWriteWhatChangedAndComeBackExactly) {
    SwitchOn();
    const qint64 frame = Picture().sizeInBytes();
    Stroke(1);
    Autosave::Flush();
    const qint64 first = WrittenSince();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, frame) << "the first save is compressed";
    qint64 later = 0;
    int saves = 0;
    for (int n = 2; n <= 60; ++n) {
        Stroke(n);
        if (n % 3 == 0) {
            Autosave::Flush();
            later += WrittenSince();
            ++saves;
        }
    }
    const QImage screen = Picture();
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    for (int n = 70; n < 76; ++n) {
        Stroke(n);
        Autosave::Flush();
        later += WrittenSince();
        ++saves;
    }
    const QImage page = Picture();
    EXPECT_FALSE(QDir(Folder()).entryList({"*.delta"}, QDir::Files).isEmpty());
    // A save of a few strokes costs a small part of a frame (the whole pictures, as
    // written before, cost about three quarters of one each).
    EXPECT_LT(later / saves, frame / 50) << later << " bytes in " << saves << " saves";

    RestartWith(Snapshot());
    EXPECT_TRUE(Picture() == screen);
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    EXPECT_TRUE(Picture() == page);
}

// A kill between any two writes leaves a picture that was drawn, the newest the files
// hold: deltas follow their base in order, a broken or missing one ends the chain, and
// the deltas of a base since written again (a kill before they were removed) are
// passed over.
TEST_F(AutosaveTest, AKillAtAnyStepOfTheChainRestoresAPictureDrawn) {
    SwitchOn();
    std::vector<std::map<QString, QByteArray>> files;
    std::vector<QImage> pictures;
    for (int n = 1; n <= 3; ++n) {
        Stroke(n);
        Autosave::Flush();
        files.push_back(Snapshot());
        pictures.push_back(Picture());
    }
    ASSERT_EQ(files[0].size(), 1u);
    ASSERT_TRUE(files[2].count("picture.png.1.delta") && files[2].count("picture.png.2.delta"));
    ASSERT_EQ(files[2].at("picture.png"), files[0].at("picture.png")) << "the base stays as it was";

    auto cut = files[2];
    cut["picture.png.2.delta"].chop(cut["picture.png.2.delta"].size() / 2);
    auto gap = files[2];
    gap.erase("picture.png.1.delta");
    auto refolded = files[2];
    {
        // What the fold writes, before it removes the deltas of the base it replaces.
        QBuffer buffer(&refolded["picture.png"]);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(pictures[2].save(&buffer, "png"));
    }
    Stroke(4);  // this run draws on; the kill comes before the next save
    const struct {
        const char* name;
        std::map<QString, QByteArray> files;
        QImage expected;
    } cases[] = {
        {"base alone", files[0], pictures[0]},
        {"after the second delta", files[2], pictures[2]},
        {"second delta cut short", cut, pictures[1]},
        {"first delta missing", gap, pictures[0]},
        {"base written again, old deltas left", refolded, pictures[2]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWith(c.files);
        EXPECT_TRUE(Picture() == c.expected);
    }
}

// Pages left behind on either board, the one shown and the other, are kept by the
// switch-off exactly as drawn, and the menu command brings them back.
TEST_F(AutosaveTest, SwitchOffKeepsTheStoredPagesOfBothBoardsExactly) {
    SwitchOn();
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    Stroke(1);
    const QImage white1 = Picture();
    NextPage(*CurrentSurface, *MainToolbar);
    OpenBlackboard(*CurrentSurface, *MainToolbar);
    Stroke(2);
    const QImage black1 = Picture();
    NextPage(*CurrentSurface, *MainToolbar);  // a blank page shown: nothing to keep of it
    SwitchOff();
    Autosave::Flush();
    ASSERT_EQ(LastFiles(), (QStringList{"blackboard-1.png", "whiteboard-1.png"}));
    EXPECT_EQ(QImage(File("last/whiteboard-1.png")).convertToFormat(QImage::Format_RGB32), white1);
    EXPECT_EQ(QImage(File("last/blackboard-1.png")).convertToFormat(QImage::Format_RGB32), black1);

    SwitchOn();
    RestoreLast();
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    EXPECT_TRUE(Picture() == white1);
    OpenBlackboard(*CurrentSurface, *MainToolbar);
    EXPECT_TRUE(Picture() == black1);
}
