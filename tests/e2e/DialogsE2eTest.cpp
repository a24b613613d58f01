// Qt's own dialogs in Chinese, and the switch key: a key another client holds, and a
// key chosen in option.ini.
#include <xcb/xcb.h>

#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSet>
#include <QTranslator>
#include <cstdlib>

#include "Harness.h"

using namespace e2e;

namespace {

QPoint SaveButton(const QRect& toolbar) { return toolbar.topLeft() + QPoint(38 + 127 + 16, 73 + 12); }

// The window's place on the screen.
QRect WindowRect(const QString& id) {
    return GeometryFromShell(Run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id}));
}

// Share of the pixels of the window's place on the screen that differ from a widget
// this test renders itself; 1 when the sizes differ.
double Difference(const QImage& screen, const QRect& place, QWidget& model) {
    const QImage drawn = model.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (drawn.size() != place.size()) return 1.0;
    int differ = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) differ += drawn.pixel(x, y) != screen.pixel(place.x() + x, place.y() + y);
    return double(differ) / (drawn.width() * drawn.height());
}

// The overwrite question as this test process draws it, in English or with Qt's
// Chinese catalogue: the program's window on the screen is compared with both.
std::unique_ptr<QMessageBox> Question() {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Pemblo教学画板"),
                                             QStringLiteral("文件已存在，覆盖替换此文件吗？"),
                                             QMessageBox::Yes | QMessageBox::No);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    box->adjustSize();
    return box;
}

TEST_F(Pemblo, SaveDialogAndTheOverwriteQuestionSpeakChinese) {
    QTranslator chinese;
    if (!chinese.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    const QRect toolbar = SwitchOn();
    ASSERT_GT(toolbar.width(), 200);

    // The dialog's title comes from the same catalogue as its buttons: "Save As" in
    // English. Read back as the window's name.
    QSet<QString> before = VisibleWindows();
    ClickAt(SaveButton(toolbar));
    QString dialog = WaitForNewWindow(before, QStringLiteral("另存为"));
    ASSERT_FALSE(dialog.isEmpty()) << "no save dialog titled 另存为";
    const QString jpg = dir_.filePath(QStringLiteral("home/lesson.jpg"));
    AnswerFileDialog(dialog, jpg);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(jpg); }));
    before.insert(dialog);
    const QString saved = WaitForNewWindow(before, kMessageTitle);
    ASSERT_FALSE(saved.isEmpty()) << "no success message";
    Xdo({"windowfocus", "--sync", saved});
    Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowGone(saved); }));

    // The same name again: the Yes/No question. Its buttons are read back by drawing the
    // same message box here, once in English and once in Chinese, and comparing each
    // with the window on the screen.
    before = VisibleWindows();
    ClickAt(SaveButton(toolbar));
    dialog = WaitForNewWindow(before, QStringLiteral("另存为"));
    ASSERT_FALSE(dialog.isEmpty());
    AnswerFileDialog(dialog, jpg);
    before.insert(dialog);
    const QString question = WaitForNewWindow(before, kMessageTitle);
    ASSERT_FALSE(question.isEmpty()) << "no overwrite question";
    // On a busy machine the box may be mapped well before it is painted: look again
    // until it shows what the Chinese box shows, for a while.
    QRect place;
    QImage screen;
    double inChinese = 1;
    WaitFor([&] {
        place = WindowRect(question);
        screen = GrabScreen();
        QCoreApplication::installTranslator(&chinese);
        inChinese = Difference(screen, place, *Question());
        QCoreApplication::removeTranslator(&chinese);
        return inChinese < 0.02;
    }, 8000);
    const double english = Difference(screen, place, *Question());
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) screen.copy(place).save("/tmp/e2e_question.png");
    EXPECT_LT(inChinese, 0.02) << "the question is not the Chinese message box (" << inChinese << ")";
    EXPECT_GT(english, 5 * inChinese + 0.01) << english << " vs " << inChinese;
    // No: the file stays as it was.
    Xdo({"windowfocus", "--sync", question});
    Xdo({"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return WindowGone(question); }));
}

// The test holds the key itself, on its own connection, before the program starts.
class KeyHeldElsewhere : public Pemblo {
protected:
    void BeforeStart() override {
        other_ = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(other_));
        const xcb_setup_t* setup = xcb_get_setup(other_);
        const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
        // Every keycode with Alt: whichever carries F8 is taken.
        for (int code = setup->min_keycode; code <= setup->max_keycode; ++code)
            xcb_grab_key(other_, 1, root, XCB_MOD_MASK_1, xcb_keycode_t(code), XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC);
        free(xcb_get_input_focus_reply(other_, xcb_get_input_focus(other_), nullptr));
    }
    void TearDown() override {
        Pemblo::TearDown();
        if (other_) xcb_disconnect(other_);
    }
    xcb_connection_t* other_ = nullptr;
};

TEST_F(KeyHeldElsewhere, TheProgramSaysSoOnceAtStart) {
    // Read back: a message window of the program's own title comes up by itself at start
    // (its words are checked by the surface tests).
    const QString message = WaitForNewWindow({}, QStringLiteral("Pemblo教学画板"));
    ASSERT_FALSE(message.isEmpty()) << "no message that Alt+F8 is taken";
    Xdo({"windowfocus", "--sync", message});
    Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return WindowGone(message); }));
    // Switched on and off again by the start button: the teacher is not told again.
    SwitchOn();
    const QRect toolbar = SettledToolbarRect();
    ClickAt(toolbar.topLeft() + QPoint(16 + 10, 23));
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() < 200; }));
    Pump(1000);
    EXPECT_TRUE(WaitForNewWindow(VisibleWindows(), QStringLiteral("Pemblo教学画板"), 1500).isEmpty());
}

class CtrlF9Chosen : public Pemblo {
protected:
    void BeforeStart() override {
        WriteProgramFile(QStringLiteral("option.ini"), "[option]\nhotkey=Ctrl+F9\n");
    }
};

TEST_F(CtrlF9Chosen, CtrlF9SwitchesOnAndAltF8DoesNot) {
    Pump(500);
    Xdo({"key", "alt+F8"});
    Pump(1500);
    EXPECT_LT(ToolbarRect().width(), 200) << "Alt+F8 switched on though another key was chosen";
    Xdo({"key", "ctrl+F9"});
    EXPECT_TRUE(WaitFor([] { return ToolbarRect().width() > 200; })) << "Ctrl+F9 did not switch on";
    EXPECT_TRUE(WaitFor([] { return GrabScreen().pixel(500, 300) == Pattern(500, 300); }));
    Xdo({"key", "ctrl+F9"});
    EXPECT_TRUE(WaitFor([] { return ToolbarRect().width() < 200; })) << "Ctrl+F9 did not switch off";
}

// 开机时自动启动 in the settings menu, clicked where it is: the entry appears in the
// account's autostart folder, and a second click takes it away again.
TEST_F(Pemblo, TheAutostartItemWritesAndRemovesTheEntry) {
    const QRect toolbar = SwitchOn();
    const QString entry = dir_.filePath(QStringLiteral("config/autostart/org.pemblo.Pemblo.desktop"));
    const QPoint settings = toolbar.topLeft() + QPoint(38 + 14, 20);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // The item is the first above the separator before 关于, 帮助 and 退出.
        const QPoint item = MenuItemByKeys(settings, 4);
        ASSERT_FALSE(item.isNull()) << "no menu, or no item lit";
        ClickAt(item);
        EXPECT_TRUE(WaitFor([&] { return QFile::exists(entry) == on; }, 5000));
    }
}

}  // namespace
