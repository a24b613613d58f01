/*
 * Checks the dialogs the program asks its questions through, both the scripted fake that answers
 * from queues and the real Qt ones, along with the helpers for extensions, fonts and starting
 * folders. A Qt dialog blocks its caller, so those tests first set up a ModalScript, whose timer
 * fires inside the dialog's own event loop and acts as the user. The script must therefore exist
 * before the call that opens the dialog and live until it returns. Folders the dialogs remember
 * are shared between tests, which is why the folder test clears them at both ends.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/QtDialogs.h"
#include "platform/ScriptedDialogs.h"

namespace {

// Queues one set of answers, uses them up and asks once more, so that both a queued answer and an
// empty queue are seen for each kind of question.
TEST(ScriptedDialogsTest, RecordsWhatWasShownAndAnswersFromItsQueues) {
    ScriptedDialogs dialogs;
    dialogs.AnswerQuestion(true);
    dialogs.AnswerSaveFileName(QString("/tmp/a.jpg"));
    // A queued cancel and an empty queue give the caller the same result, but the queued one
    // counts as an answer still to be used.
    dialogs.AnswerSaveFileName(std::nullopt);
    dialogs.AnswerOpenFileName(QString("/tmp/b.bmp"));
    dialogs.AnswerColor(clTeal);
    TFont chosen;
    chosen.Name = "Courier New";
    chosen.Height = 21;
    dialogs.AnswerFont(chosen);
    EXPECT_FALSE(dialogs.AllAnswersUsed());

    dialogs.Message("one");
    EXPECT_TRUE(dialogs.Question("overwrite?", "Confirm"));
    EXPECT_FALSE(dialogs.Question("again?", "")) << "an empty queue answers No";
    dialogs.Message("two");
    EXPECT_EQ(dialogs.SaveFileName("JPEG (*.jpg)", "jpg", "2021年4月5日9时7分3秒"), QString("/tmp/a.jpg"));
    EXPECT_EQ(dialogs.SaveFileName("JPEG (*.jpg)", "jpg", "x"), std::nullopt) << "a queued cancel";
    EXPECT_EQ(dialogs.SaveFileName("JPEG (*.jpg)", "jpg", "y"), std::nullopt) << "an empty queue cancels";
    EXPECT_EQ(dialogs.OpenFileName("Bitmaps (*.bmp)"), QString("/tmp/b.bmp"));
    EXPECT_EQ(dialogs.OpenFileName("Bitmaps (*.bmp)"), std::nullopt);
    EXPECT_EQ(dialogs.Color(clRed), std::optional<TColor>(clTeal));
    EXPECT_EQ(dialogs.Color(clRed), std::nullopt);
    const std::optional<TFont> font = dialogs.Font(TFont());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Name, "Courier New");
    EXPECT_EQ(font->Height, 21);
    EXPECT_FALSE(dialogs.Font(TFont()));
    EXPECT_TRUE(dialogs.AllAnswersUsed());

    EXPECT_EQ(dialogs.Messages(), QStringList({"one", "two"}));
    EXPECT_EQ(dialogs.Questions(), QStringList({"overwrite?", "again?"}));
    EXPECT_EQ(dialogs.QuestionCaptions(), QStringList({"Confirm", ""}));
    ASSERT_EQ(dialogs.SaveRequests().size(), 3u);
    EXPECT_EQ(dialogs.SaveRequests()[0].defaultName, "2021年4月5日9时7分3秒");
    EXPECT_EQ(dialogs.SaveRequests()[0].defaultExt, "jpg");
    EXPECT_EQ(dialogs.OpenRequests().size(), 2u);
    EXPECT_EQ(dialogs.ColorRequests(), std::vector<TColor>({clRed, clRed}));
    // The log keeps one sequence across the kinds of dialog, which the separate lists cannot show:
    // the second message comes after both questions.
    EXPECT_EQ(dialogs.Log().mid(0, 4),
              QStringList({"Message: one", "Question: overwrite?", "Question: again?", "Message: two"}));
    // Two messages, two questions, three saves, two opens, two colours and two fonts. Calls that
    // found an empty queue are logged as well.
    EXPECT_EQ(dialogs.Log().size(), 13);

    dialogs.ClearRecords();
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_TRUE(dialogs.Log().isEmpty());
}

// Install takes a plain pointer to an object on the stack, so the fake has to take itself out when
// the block ends, or Current would refer to a dead object.
TEST(ScriptedDialogsTest, InstalledFakeReceivesTheProgramsMessagesUntilItGoes) {
    {
        ScriptedDialogs dialogs;
        Dialogs::Install(&dialogs);
        EXPECT_EQ(&Dialogs::Current(), &dialogs);
        ShowMessage("保存成功!  /tmp/x.jpg");
        EXPECT_EQ(dialogs.Messages(), QStringList({"保存成功!  /tmp/x.jpg"}));
    }
    EXPECT_NE(dynamic_cast<QtDialogs*>(&Dialogs::Current()), nullptr) << "the fake uninstalls itself";

    ScriptedDialogs kept;
    Dialogs::Install(&kept);
    // Installing null brings the Qt dialogs back while the fake is still alive.
    Dialogs::Install(nullptr);
    EXPECT_NE(dynamic_cast<QtDialogs*>(&Dialogs::Current()), nullptr);
}

// A filter with a single extension wins over the default one, so bmp is added although jpg is the
// default. Where the filter offers bmp and jpg, or any file, the default decides. A dot in a
// folder name is no extension, and a bare dot at the end is dropped.
TEST(DefaultExtensionTest, AddedOnlyWhenTheNameHasNone) {
    struct Case {
        const char* name;
        const char* filter;
        const char* defaultExt;
        const char* expected;
    };
    for (const Case& c : {
             Case{"/d/pic", "JPEG Image File (*.jpg)", "jpg", "/d/pic.jpg"},
             Case{"/d/pic", "Bitmaps (*.bmp)", "jpg", "/d/pic.bmp"},
             Case{"/d/pic", "All pictures (*.bmp *.jpg)", "jpg", "/d/pic.jpg"},
             Case{"/d/pic", "All files (*)", "jpg", "/d/pic.jpg"},
             Case{"/d/pic", "", ".jpg", "/d/pic.jpg"},
             Case{"/d/pic", "", "", "/d/pic"},
             Case{"/d/pic.BMP", "JPEG Image File (*.jpg)", "jpg", "/d/pic.BMP"},
             Case{"/d/pic.png", "Bitmaps (*.bmp)", "jpg", "/d/pic.png"},
             Case{"/d/pic.", "Bitmaps (*.bmp)", "jpg", "/d/pic"},
             Case{"/d.v2/pic", "Bitmaps (*.bmp)", "jpg", "/d.v2/pic.bmp"},
         }) {
        EXPECT_EQ(ApplyDefaultExtension(c.name, c.filter, c.defaultExt), QString(c.expected))
            << c.name << " with " << c.filter;
    }
}

// A carriage return alone becomes one line break, and so does the pair "\r\n", which must not turn
// into two.
TEST(MessageTextTest, CarriageReturnsBreakLines) {
    EXPECT_EQ(MessageText("快捷键：\r+ -\r\nESC\n退出"), "快捷键：\n+ -\nESC\n退出");
}

// Points are pixels times 72/96, so 21 pixels are 15.75 points. The fraction has to be kept:
// rounded to 16 points, the height would come back as 16 * 96 / 72 = 21.33 and other heights could
// shift.
TEST(FontMappingTest, HeightInPixelsIsPointsAtNinetySixDpi) {
    struct Case {
        int height;
        double points;
    };
    for (const Case c : {Case{12, 9.0}, Case{16, 12.0}, Case{21, 15.75}, Case{29, 21.75}}) {
        TFont font;
        font.Name = "Arial";
        font.Height = c.height;
        EXPECT_DOUBLE_EQ(DialogFont(font).pointSizeF(), c.points) << c.height;
        EXPECT_EQ(FontFromDialog(DialogFont(font), clBlack).Height, c.height) << c.height;
    }
    QFont sixteen("Arial");
    // The other direction from a whole point size: 21.33 pixels round to 21.
    sixteen.setPointSize(16);
    EXPECT_EQ(FontFromDialog(sixteen, clBlack).Height, 21);
    QFont pixels("Arial");
    // A QFont set in pixels has no point size (Qt reports -1), so its height must come from the
    // pixel size.
    pixels.setPixelSize(30);
    EXPECT_EQ(FontFromDialog(pixels, clBlack).Height, 30);
}

// A QFont has no colour, so the colour comes back from the second argument: maroon is expected,
// not the navy of the font that went in.
TEST(FontMappingTest, StylesNameAndColourCarryOver) {
    for (TFontStyles style : {0u, unsigned(fsBold), unsigned(fsItalic | fsUnderline), unsigned(fsStrikeOut),
                              unsigned(fsBold | fsItalic | fsUnderline | fsStrikeOut)}) {
        TFont font;
        font.Name = "Courier New";
        font.Height = 16;
        font.Style = style;
        font.Color = clNavy;
        const QFont q = DialogFont(font);
        EXPECT_EQ(q.family(), "Courier New");
        const TFont back = FontFromDialog(q, clMaroon);
        EXPECT_EQ(back.Style, style);
        EXPECT_EQ(back.Name, "Courier New");
        EXPECT_EQ(back.Color, clMaroon);
    }
}

// Acts on Qt's modal dialogs while a test waits in exec(): each step runs once a modal
// widget is up and says whether it was the one it expected. After many fruitless polls
// the open dialog is rejected, so a test that goes wrong fails instead of hanging.
class ModalScript {
public:
    using Step = std::function<bool(QWidget*)>;
    // Polling starts at once, before any dialog is up. The connection captures this, so the object
    // must stay where it was built; the timer is a member and ends with it.
    explicit ModalScript(std::deque<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(5);
    }
    bool Finished() const { return steps_.empty(); }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // Time without a modal widget is not counted, so a slow start does not use up the polls.
        if (!modal) return;
        if (steps_.front()(modal)) {
            steps_.pop_front();
            // Gives the next step its full number of polls.
            polls_ = 0;
            // Poll reads steps_.front() without checking, so the timer must stop once the last
            // step is gone.
            if (steps_.empty()) timer_.stop();
        } else if (++polls_ > 400) {
            // 400 polls at 5 ms are about two seconds. The count is not reset here, so a further
            // dialog that does not match is rejected at its first poll.
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        }
    }
    std::deque<Step> steps_;
    QTimer timer_;
    int polls_ = 0;
};

// Gives null for a widget of another type, on which the steps return false and are tried again at
// the next poll.
template <typename T>
T* As(QWidget* w) {
    return qobject_cast<T*>(w);
}

TEST(QtDialogsTest, MessageShowsPlainTextUnderTheApplicationTitle) {
    QString title, text;
    // Starts as AutoText so that the check for PlainText passes only if the step really read it
    // from the box. As plain text, the b tags are shown as typed.
    Qt::TextFormat format = Qt::AutoText;
    ModalScript script({[&](QWidget* w) {
        auto* box = As<QMessageBox>(w);
        if (!box) return false;
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        box->accept();
        return true;
    }});
    QtDialogs().Message("一\r<b>二</b>");
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(title, QStringLiteral("Pemblo教学画板"));
    EXPECT_EQ(text, "一\n<b>二</b>");
    EXPECT_EQ(format, Qt::PlainText);
}

TEST(QtDialogsTest, QuestionIsYesOnlyForTheYesButton) {
    for (QMessageBox::StandardButton press : {QMessageBox::Yes, QMessageBox::No}) {
        QString caption;
        ModalScript script({[&](QWidget* w) {
            auto* box = As<QMessageBox>(w);
            if (!box) return false;
            caption = box->windowTitle();
            // The click closes the box and lets Question return, so the caption has to be read
            // before it.
            box->button(press)->click();
            return true;
        }});
        const bool answer = QtDialogs().Question("文件已存在，覆盖替换此文件吗？", "Confirm");
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(answer, press == QMessageBox::Yes);
        EXPECT_EQ(caption, "Confirm");
    }
}

TEST(QtDialogsTest, SaveDialogAddsTheChosenFiltersExtensionAndOpenStartsThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString filter = "JPEG Image File (*.jpg);;Bitmaps (*.bmp)";
    ModalScript save({[&](QWidget* w) {
        auto* dialog = As<QFileDialog>(w);
        if (!dialog) return false;
        // Picks the filter that does not match the default extension jpg: the result must be
        // board.bmp, not board.jpg.
        dialog->selectNameFilter("Bitmaps (*.bmp)");
        dialog->selectFile(dir.filePath("board"));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides accept()
        return true;
    }});
    EXPECT_EQ(QtDialogs().SaveFileName(filter, "jpg", "2021年4月5日9时7分3秒"), dir.filePath("board.bmp"));
    EXPECT_TRUE(save.Finished());

    QString openFolder;
    ModalScript open({[&](QWidget* w) {
        auto* dialog = As<QFileDialog>(w);
        if (!dialog) return false;
        // Read while the dialog is open, then cancelled: only the folder it started in matters,
        // which should be the one just saved to.
        openFolder = dialog->directory().absolutePath();
        dialog->reject();
        return true;
    }});
    EXPECT_EQ(QtDialogs().OpenFileName("Bitmaps (*.bmp)"), std::nullopt);
    EXPECT_TRUE(open.Finished());
    EXPECT_EQ(openFolder, QDir(dir.path()).absolutePath());
}

// Before any file is chosen the dialogs start in the pictures folder as the desktop
// names it (user-dirs.dirs), or home when there is none; never the working folder.
TEST(DialogFoldersTest, StartInThePicturesFolderThenWhereTheTeacherSaved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Kept so that both variables can be put back at the end; the test replaces them for the whole
    // process.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir.filePath("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("home")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("config")));
    // Rewrites the configuration from scratch for each case. An ASSERT in here leaves only the
    // lambda, not the test.
    auto userDirs = [&](const QByteArray& line) {
        QFile file(dir.filePath("config/user-dirs.dirs"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(line);
    };
    // A folder remembered from an earlier test in this process would be offered before the
    // pictures folder.
    ForgetDialogFolders();
    struct Case {
        const char* userDirs;   // the desktop's configuration
        const char* makeDir;    // a folder that exists
        const char* expected;   // under the test's folder
    };
    // The cases share one folder and what they make stays. Pictures under home appears only in the
    // last case, so in the second, where the configured folder is missing, home itself is left.
    for (const Case& c : {Case{"XDG_PICTURES_DIR=\"$HOME/图片\"\n", "home/图片", "home/图片"},
                          Case{"XDG_PICTURES_DIR=\"$HOME/gone\"\n", "", "home"},
                          Case{"", "home/Pictures", "home/Pictures"}}) {
        SCOPED_TRACE(c.userDirs);
        userDirs(c.userDirs);
        if (*c.makeDir) {
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QString::fromUtf8(c.makeDir))));
        }
        const QString expected = dir.filePath(QString::fromUtf8(c.expected));
        EXPECT_EQ(PicturesFolder(), expected);
        EXPECT_EQ(SaveStartFolder(), expected);
        EXPECT_EQ(OpenStartFolder(), expected);
        EXPECT_NE(SaveStartFolder(), QDir::currentPath());
    }

    // Saved in one folder, then a picture opened from another: the open dialog goes back
    // to where the teacher saved; the save dialog to the last folder of either.
    const QString saved = dir.filePath("lessons"), opened = dir.filePath("downloads");
    ASSERT_TRUE(QDir().mkpath(saved));
    ASSERT_TRUE(QDir().mkpath(opened));
    // Returned by pointer because a ModalScript cannot be moved. The file name is captured by
    // value, since the step runs after the argument may be gone.
    auto choose = [](const QString& file) {
        return std::make_unique<ModalScript>(std::deque<ModalScript::Step>{[file](QWidget* w) {
            auto* dialog = As<QFileDialog>(w);
            if (!dialog) return false;
            // Typed into the name field, as a teacher would: the folder's listing may not
            // have been read yet, and a selection needs it.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) return false;
            name->setText(file);
            static_cast<QDialog*>(dialog)->accept();
            // Not taken (the name refused): cancel rather than wait for ever.
            if (dialog->isVisible()) dialog->reject();
            // Reports the step as done even if the name was refused; the caller then sees the
            // cancelled dialog as a missing result.
            return true;
        }});
    };
    // An open dialog accepts only a file that exists, so an empty one is made for it.
    QFile picture(opened + "/old.bmp");
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    {
        // The script is not used by name but must live through the call below; the block ends it
        // before the next one starts.
        auto script = choose(saved + "/a.jpg");
        ASSERT_TRUE(QtDialogs().SaveFileName("JPEG Image File (*.jpg)", "jpg", "x").has_value());
    }
    EXPECT_EQ(OpenStartFolder(), saved);
    {
        auto script = choose(opened + "/old.bmp");
        ASSERT_TRUE(QtDialogs().OpenFileName("Bitmaps (*.bmp)").has_value());
    }
    EXPECT_EQ(OpenStartFolder(), saved);
    EXPECT_EQ(SaveStartFolder(), opened);

    // The remembered folders lie inside the temporary folder, which is deleted with this test, so
    // later tests must not start there.
    ForgetDialogFolders();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
}

TEST(QtDialogsTest, ColourDialogConvertsBothWaysAndCancelGivesNothing) {
    QColor shown;
    ModalScript pick({[&](QWidget* w) {
        auto* dialog = As<QColorDialog>(w);
        if (!dialog) return false;
        shown = dialog->currentColor();
        // Three different channel values show a mix-up of red and blue, as the pure red above does
        // in the other direction.
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
        return true;
    }});
    EXPECT_EQ(QtDialogs().Color(clRed), std::optional<TColor>(RGB(1, 2, 3)));
    EXPECT_EQ(shown, QColor(255, 0, 0));

    // The first script has run its only step and stopped its timer, so it does not compete for
    // this dialog.
    ModalScript cancel({[](QWidget* w) {
        auto* dialog = As<QColorDialog>(w);
        if (!dialog) return false;
        dialog->reject();
        return true;
    }});
    EXPECT_EQ(QtDialogs().Color(clRed), std::nullopt);
}

TEST(QtDialogsTest, FontDialogOffersAColourButton) {
    TFont initial;
    initial.Name = "Arial";
    initial.Height = 16;
    initial.Color = clRed;
    initial.Style = fsBold;
    QFont shown;
    // Three steps in the order the user sees them: the font dialog, the colour dialog opened from
    // it, and the font dialog again once the colour is chosen.
    ModalScript script({
        [&](QWidget* w) {
            auto* dialog = As<QFontDialog>(w);
            if (!dialog) return false;
            shown = dialog->currentFont();
            QPushButton* colour = nullptr;
            for (auto* b : dialog->findChildren<QPushButton*>())
                if (b->text() == "颜色...") colour = b;
            if (!colour) {
                dialog->reject();
                return true;
            }
            // Posted instead of clicked here, so that this step returns and Poll moves on to the
            // next one before the colour dialog opens. Polls that still find the font dialog in
            // between just count as fruitless.
            QTimer::singleShot(0, colour, &QPushButton::click);
            return true;
        },
        [](QWidget* w) {
            auto* dialog = As<QColorDialog>(w);
            if (!dialog) return false;
            dialog->setCurrentColor(QColor(0, 0, 128));
            dialog->accept();
            return true;
        },
        [](QWidget* w) {
            auto* dialog = As<QFontDialog>(w);
            if (!dialog) return false;
            // Starts from the current font so that only the underline changes and the bold face
            // from the initial font stays.
            QFont f = dialog->currentFont();
            f.setUnderline(true);
            dialog->setCurrentFont(f);
            dialog->accept();
            return true;
        },
    });
    const std::optional<TFont> font = QtDialogs().Font(initial);
    EXPECT_TRUE(script.Finished());
    // 16 pixels at 96 dpi are 12 points.
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 12.0);
    EXPECT_TRUE(shown.bold()) << shown.toString().toStdString();
    ASSERT_TRUE(font) << "the colour button was not found";
    // The colour picked in the second step, (0, 0, 128), is navy, so it must have replaced the
    // initial red.
    EXPECT_EQ(font->Color, clNavy);
    EXPECT_EQ(font->Style, unsigned(fsBold | fsUnderline));
    EXPECT_EQ(font->Height, 16);
    EXPECT_EQ(font->Name, "Arial") << "an untouched face keeps its name even where it is substituted";
}

// The window a dialog belongs to may be deleted while the dialog runs (the surface
// closed under an open file dialog); the dialog goes with it, and the call answers
// "cancelled" or No instead of reading or deleting a dialog that is gone.
TEST(QtDialogsTest, ADialogWhoseWindowIsDeletedWhileItRunsAnswersCancelled) {
    // Each entry reduces its dialog to a bool, where false means cancelled or No. Message has no
    // answer to give, so for it the test is that the call returns at all.
    const std::vector<std::pair<const char*, std::function<bool()>>> dialogs = {
        {"save", [] { return QtDialogs().SaveFileName("Bitmaps (*.bmp)", "bmp", "a").has_value(); }},
        {"open", [] { return QtDialogs().OpenFileName("Bitmaps (*.bmp)").has_value(); }},
        {"question", [] { return QtDialogs().Question("文件已存在，覆盖替换此文件吗？", QString()); }},
        {"message",
         [] {
             QtDialogs().Message("保存成功!  ");
             return false;
         }},
    };
    for (const auto& [name, run] : dialogs) {
        SCOPED_TRACE(name);
        // QPointer turns null when the widget is deleted, which the last check uses.
        QPointer<QWidget> window = new QWidget;
        window->show();
        // The dialog is expected to take the active window as its parent, so the new window has to
        // be active first.
        QApplication::setActiveWindow(window);
        ASSERT_EQ(QApplication::activeWindow(), window.data());
        bool parented = false;
        ModalScript script({[&](QWidget* modal) {
            // Read before the delete, because the dialog is a child of the window and is destroyed
            // with it while still inside its own event loop.
            parented = modal->parentWidget() == window.data();
            delete window.data();
            // From here on modal points to a deleted widget. Returning true matters: Poll then
            // moves on without touching it again.
            return true;
        }});
        EXPECT_FALSE(run());
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(parented) << "the dialog did not belong to the window";
        EXPECT_TRUE(window.isNull());
    }
}

}  // namespace
