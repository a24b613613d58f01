// Autosave: what a session leaves on the disk, and what the next switch-on brings back.

#include <QDir>
#include <QFile>

#include "SurfaceFixture.h"
#include "boards/Boards.h"
#include "surface/Autosave.h"

namespace {

class AutosaveTest : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        ASSERT_TRUE(saveDir_.isValid());
        Autosave::Enable(saveDir_.path());
    }
    void TearDown() override {
        Autosave::Disable();
        SurfaceFixture::TearDown();
    }

    QStringList Files() const { return QDir(saveDir_.path()).entryList({"*.png"}, QDir::Files); }
    QString File(const QString& name) const { return saveDir_.path() + "/" + name; }

    // A session with a drawing on the desktop and on whiteboard page 2, saved, then
    // ended the way a kill ends it: no switch-off, no clean exit, the files stay.
    void DrawAndDieUncleanly() {
        SwitchOn();
        Stroke(1);
        picture_ = Picture();
        OpenWhiteboard(*CurrentSurface, *MainToolbar);
        NextPage(*CurrentSurface, *MainToolbar);
        Stroke(2);
        page2_ = Picture();
        Autosave::Flush();
        // Killed: the program's memory is gone; the files are what is left.
        Autosave::Disable();
        const QStringList left = Files();
        delete MainToolbar;
        MainToolbar = nullptr;
        FlushDeletes();
        StartProgram();
        Autosave::Enable(saveDir_.path());
        ASSERT_EQ(Files(), left);
    }

    QTemporaryDir saveDir_;
    QImage picture_, page2_;
};

TEST_F(AutosaveTest, SavesChangedPicturesAndSwitchOffRemovesThem) {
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
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(dialogs.Questions().isEmpty());
}

TEST_F(AutosaveTest, AcceptedOfferRestoresPagesAndPictureExactly) {
    DrawAndDieUncleanly();
    dialogs.AnswerQuestion(true);
    SwitchOn();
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

TEST_F(AutosaveTest, DeclinedOfferDropsThemForGood) {
    DrawAndDieUncleanly();
    dialogs.AnswerQuestion(false);
    SwitchOn();
    EXPECT_EQ(dialogs.Questions(), QStringList{Autosave::kRestoreQuestion});
    EXPECT_FALSE(Picture() == picture_);
    EXPECT_TRUE(Picture() == DesktopPattern());
    OpenWhiteboard(*CurrentSurface, *MainToolbar);
    NextPage(*CurrentSurface, *MainToolbar);
    EXPECT_FALSE(Picture() == page2_);
    Autosave::Flush();
    SwitchOff();
    SwitchOn();
    EXPECT_EQ(dialogs.Questions().size(), 1);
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

}  // namespace
