// The real key grab and screen grab, checked on a private Xvfb: the test program starts
// the server and runs itself again there on the xcb platform, where xdotool presses keys.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <vector>

#include "platform/HotKey.h"
#include "platform/Screen.h"
#include "platform/Ticks.h"
#include "platform/X11Screen.h"

namespace {

// Its presence alone marks the child run; the value is not looked at. The parent skips itself when
// it is set, and the child tests skip themselves when it is not.
constexpr char kChildVariable[] = "PEMBLO_X11_HOTKEY_CHILD";
constexpr unsigned kVkF9 = 120;

TEST(X11Test, GrabsWorkOnARealXServer) {
    if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "this is the child run";
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xvfb.isEmpty() || xdotool.isEmpty()) GTEST_SKIP() << "needs Xvfb and xdotool";

    QProcess server;
    // -displayfd picks a free display and tells its number on stdout.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server.waitForStarted(10000)) GTEST_SKIP() << "Xvfb does not start";
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000)) number += server.readAllStandardOutput();
    if (number.trimmed().isEmpty()) {
        server.kill();
        server.waitForFinished();
        GTEST_SKIP() << "Xvfb gave no display";
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(kChildVariable, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=X11Child.*"});
    const bool finished = child.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!finished) child.kill();
    server.terminate();
    server.waitForFinished(10000);

    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 6 tests")) << output.toStdString();
    EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
}

class X11Child : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "runs only under the test's own Xvfb";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    }
    void TearDown() override {
        // This also runs after a skipped SetUp or a refused registration; an id that is not
        // registered returns false, which is ignored.
        for (int id : {7, 8}) UnregisterHotKey(id);
    }
    std::function<void(int, unsigned)> Recorder() {
        return [this](int id, unsigned vk) { calls_.push_back({id, vk}); };
    }
    // Returns once xdotool has ended, but the callback does not run until WaitForCalls processes
    // events.
    static void Press(const char* keys) { ASSERT_EQ(QProcess::execute("xdotool", {"key", keys}), 0) << keys; }
    // Waits for the calls to arrive; X delivers in order, so once a later press has
    // arrived every earlier one has been seen.
    void WaitForCalls(size_t count) {
        // The rounds are limited, so a key that never arrives ends in the caller's failed check
        // and not in a hang.
        for (int i = 0; i < 400 && calls_.size() < count; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
        // One more pass lets surplus calls in, so that the callers' exact comparisons can catch
        // them.
        QCoreApplication::processEvents();
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& c : calls_) ids.push_back(c.first);
        return ids;
    }
    std::vector<std::pair<int, unsigned>> calls_;
};

TEST_F(X11Child, AltF8ArrivesWhateverTheLocksAndOnlyWithAlt) {
    ASSERT_TRUE(RegisterHotKey(7, MOD_ALT, VK_F8, Recorder()));
    // Ctrl+F8 serves as a marker that everything pressed before it has been handled.
    ASSERT_TRUE(RegisterHotKey(8, MOD_CONTROL, VK_F8, Recorder()));

    Press("alt+F8");
    WaitForCalls(1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0], std::make_pair(7, VK_F8));

    // Three presses but one new call: F8 lacks Alt, and Alt+Shift+F8 has a modifier too many. Only
    // the marker arrives, as id 8.
    Press("F8");
    Press("alt+shift+F8");
    Press("ctrl+F8");
    WaitForCalls(2);
    EXPECT_EQ(Ids(), std::vector<int>({7, 8}));

    // An active lock adds its own modifier to the key event, and X matches a grab's modifiers
    // exactly, so a grab for Alt alone would miss these presses. Each lock key is pressed a second
    // time to switch it off again.
    Press("Num_Lock");
    Press("alt+F8");
    Press("Num_Lock");
    Press("Caps_Lock");
    Press("alt+F8");
    Press("Caps_Lock");
    WaitForCalls(4);
    EXPECT_EQ(Ids(), std::vector<int>({7, 8, 7, 7}));

    ASSERT_TRUE(UnregisterHotKey(7));
    Press("alt+F8");
    Press("ctrl+F8");
    WaitForCalls(5);
    EXPECT_EQ(Ids(), std::vector<int>({7, 8, 7, 7, 8})) << "after unregistering, Alt+F8 is nobody's";
}

TEST_F(X11Child, HeldAltF8ActsOnceHoweverLongItRepeats) {
    ASSERT_TRUE(RegisterHotKey(7, MOD_ALT, VK_F8, Recorder()));
    ASSERT_TRUE(RegisterHotKey(8, MOD_CONTROL, VK_F8, Recorder()));
    // Held past the server's repeat delay (660 ms), the key repeats about 25 times a second.
    ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "alt+F8", "sleep", "1.5", "keyup", "F8", "keyup", "alt"}), 0);
    Press("ctrl+F8");
    WaitForCalls(2);
    EXPECT_EQ(Ids(), std::vector<int>({7, 8}));
    // Let go and pressed again, it acts again; so does a press after Alt was let go first.
    Press("alt+F8");
    ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "alt+F8", "keyup", "alt", "sleep", "1", "keyup", "F8"}), 0);
    Press("alt+F8");
    Press("ctrl+F8");
    WaitForCalls(6);
    EXPECT_EQ(Ids(), std::vector<int>({7, 8, 7, 7, 7, 8}));
}

TEST_F(X11Child, KeyHeldByAnotherClientIsRefused) {
    // A null name takes the display from DISPLAY, which the parent set. The second connection
    // counts as another client, and X refuses a grab that another client already holds.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_setup_t* setup = xcb_get_setup(other);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    // Grab Alt+F9 for every keycode, so whichever carries F9 is taken.
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code)
        xcb_grab_key(other, 1, root, XCB_MOD_MASK_1, xcb_keycode_t(code), XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
    // Grab requests are only queued by xcb. Waiting for the reply to a later request proves that
    // the server has handled them, and the caller has to free that reply.
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));  // the grabs are in place

    EXPECT_FALSE(RegisterHotKey(7, MOD_ALT, kVkF9, Recorder()));
    EXPECT_FALSE(UnregisterHotKey(7)) << "a refused key is not registered";
    xcb_disconnect(other);
}

TEST_F(X11Child, CaptureShowsTheScreenAndNotAWindowHiddenJustBefore) {
    EXPECT_EQ(Screen::Size(), QSize(1024, 768));
    QWidget red;
    red.setWindowFlags(Qt::FramelessWindowHint);
    red.setStyleSheet("background: #ff0000");
    red.setGeometry(100, 100, 200, 200);
    red.show();
    // Showing a window is asynchronous; the loop waits until it is exposed, and the BusyWait after
    // it leaves time for painting.
    for (int i = 0; i < 400 && !(red.windowHandle() && red.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
    BusyWait(100);
    const QImage shown = Screen::Capture();
    ASSERT_EQ(shown.size(), QSize(1024, 768));
    EXPECT_EQ(shown.format(), QImage::Format_RGB32);
    // The window covers 100 to 299 in both directions, so (200, 200) lies inside it and (50, 50)
    // on the bare background.
    EXPECT_EQ(shown.pixel(200, 200), qRgb(255, 0, 0));
    EXPECT_NE(shown.pixel(50, 50), qRgb(255, 0, 0));

    // As at switch-on: hide, wait 100 ms, capture; the window must be gone from the picture.
    red.hide();
    BusyWait(100);
    // The spot must now have the background colour captured earlier, which is stricter than merely
    // not being red.
    EXPECT_EQ(Screen::Capture().pixel(200, 200), shown.pixel(50, 50));
}

// A frameless window of one colour, shown and on the screen.
class Shown : public QWidget {
public:
    Shown(const QRect& place, const char* colour) {
        setWindowFlags(Qt::FramelessWindowHint);
        setStyleSheet(QString("background: %1").arg(colour));
        setGeometry(place);
        show();
        for (int i = 0; i < 400 && !(windowHandle() && windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
        BusyWait(100);
    }
};

// The capture's memory is kept for the next capture once its picture has gone: the next
// one must show the screen as it is then, and a capture still held must never change.
TEST_F(X11Child, EachCaptureShowsTheScreenOfItsMomentWhileAnEarlierOneIsKept) {
    const QRect place(300, 300, 100, 100);
    QImage held;
    {
        Shown red(place, "#ff0000");
        // The bottom rows come in the last band of the read.
        Shown green(QRect(0, 760, 1024, 8), "#00ff00");
        held = Screen::Capture();
        ASSERT_EQ(held.pixel(350, 350), qRgb(255, 0, 0));
        EXPECT_EQ(held.pixel(1023, 767), qRgb(0, 255, 0));
        EXPECT_EQ(qAlpha(held.pixel(0, 0)), 255);
    }
    struct Case {
        const char* colour;
        QRgb rgb;
        bool keepEarlier;
    };
    for (const Case& c : {Case{"#0000ff", qRgb(0, 0, 255), true}, Case{"#ffff00", qRgb(255, 255, 0), false},
                          Case{"#00ffff", qRgb(0, 255, 255), false}}) {
        SCOPED_TRACE(c.colour);
        if (!c.keepEarlier) held = QImage();  // the surface closed: its memory may be reused
        Shown now(place, c.colour);
        const QImage taken = Screen::Capture();
        EXPECT_EQ(taken.pixel(350, 350), c.rgb) << "the capture shows an earlier screen";
        if (c.keepEarlier) {
            EXPECT_EQ(held.pixel(350, 350), qRgb(255, 0, 0)) << "a capture still held was written over";
        }
        held = taken;
    }
}

TEST_F(X11Child, OnlyTheRootLiesBeneathWhereNoWindowShows) {
    const QRect area(500, 100, 40, 300);
    EXPECT_TRUE(X11Screen::OnlyRootBeneath(area));
    {
        Shown over(QRect(520, 350, 100, 100), "#ff0000");
        EXPECT_FALSE(X11Screen::OnlyRootBeneath(area)) << "a window reaching into the area";
        EXPECT_TRUE(X11Screen::OnlyRootBeneath(QRect(0, 0, 40, 40))) << "a window elsewhere";
        over.hide();
        EXPECT_TRUE(X11Screen::OnlyRootBeneath(area)) << "a hidden window";
    }
}

}  // namespace
