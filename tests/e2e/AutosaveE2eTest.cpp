// Autosave as a teacher meets it: the program is killed with a drawing on the desktop
// and on whiteboard page 2, started again, switched on, and the restore question is
// answered; a drawing ended by Esc comes back through the settings menu; and two
// programs of one account on two displays each get their own drawing back.

#include <unistd.h>
#include <xcb/xcb.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "Harness.h"

using namespace e2e;

namespace {

const QRect kPageBar((kW - 290) / 2, kH - 48, 290, 48);
const QPoint kNext = kPageBar.topLeft() + QPoint(190 + 24, 4 + 20);
const QPoint kClose = kPageBar.topLeft() + QPoint(242 + 22, 4 + 20);
// Clear of the toolbar and the page bar.
const QRect kWriting(40, 40, 600, 600);
constexpr int kPanelLeft = 38;  // the tool panel inside the toolbar

QPoint PanelPoint(QPoint inPanel) { return ToolbarRect().topLeft() + QPoint(kPanelLeft, 0) + inPanel; }

// A pen stroke in eight steps, through xdo (this test's screen, or another's).
void Stroke(QPoint from, QPoint to, const std::function<void(const QStringList&)>& xdo = Xdo) {
    xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdo({"mousedown", "1"});
    for (int k = 1; k <= 8; ++k) {
        const QPoint p = from + (to - from) * k / 8;
        xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    xdo({"mouseup", "1"});
    xdo({"mousemove", "700", "8"});
}

int Differences(const QImage& a, const QImage& b, const QRect& region) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

class AutosaveE2e : public Pemblo {
protected:
    QStringList SavedFiles() const {
        QStringList files;
        QDirIterator it(dir_.filePath(QStringLiteral("data")), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) files << QFileInfo(it.next()).fileName();
        files.sort();
        return files;
    }

    // The white board's button in the tool panel, and its page 2.
    void OpenWhiteboardPage2(const QRect& toolbar) {
        ClickAt(toolbar.topLeft() + QPoint(38 + 127 + 16, 12));
        ASSERT_TRUE(WaitFor([] { return GrabScreen().pixel(300, 300) == qRgb(255, 255, 255); }));
        ClickAt(kNext);
        Pump(500);
    }

    // Killed as a power cut or a lost X server would end it: no chance to clean up.
    void KillAndStartAgain() {
        ::kill(pid_t(program_.processId()), SIGKILL);
        ASSERT_TRUE(program_.waitForFinished(5000));
        StartAgain();
    }
    // The same copy of the program started again, once its toolbar is painted.
    void StartAgain() {
        program_.start(dir_.filePath(QStringLiteral("pemblo")), {});
        ASSERT_TRUE(program_.waitForStarted());
        ASSERT_TRUE(WaitFor([] {
            const QRect bar = ToolbarRect() & QRect(0, 0, kW, kH);
            return !bar.isEmpty() && Mismatches(GrabScreen(), {}, bar, {}) > 0;
        })) << "toolbar never came back";
        Pump(800);
    }

    // Draws on the desktop and on whiteboard page 2, waits for the autosave, kills
    // the program and starts it again; keeps what the screen showed.
    void DrawAndKill() {
        const QRect toolbar = SwitchOn();
        ASSERT_FALSE(toolbar.intersects(kWriting));
        Stroke({100, 200}, {300, 260});
        Pump(400);
        desktop_ = GrabScreen();
        ASSERT_GT(Differences(desktop_, GrabScreenOfPattern(), QRect(100, 190, 200, 80)), 0) << "no stroke";
        OpenWhiteboardPage2(toolbar);
        Stroke({150, 400}, {450, 300});
        Pump(400);
        page2_ = GrabScreen();
        ASSERT_TRUE(WaitFor(
            [this] {
                return SavedFiles() == QStringList{"picture.png", "whiteboard-2.png"};
            },
            15000))
            << SavedFiles().join(' ').toStdString();
        KillAndStartAgain();
    }

    static QImage GrabScreenOfPattern() {
        QImage image(kW, kH, QImage::Format_RGB32);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) image.setPixel(x, y, Pattern(x, y));
        return image;
    }

    static bool QuestionShown() {
        return Mismatches(GrabScreen(), {}, QRect(300, 200, 450, 350), ToolbarRect()) > 50;
    }

    QImage desktop_, page2_;
};

TEST_F(AutosaveE2e, AcceptedAfterAKillBringsPageTwoAndTheDesktopDrawingBack) {
    DrawAndKill();
    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 20));
    ASSERT_TRUE(WaitFor(QuestionShown, 10000)) << "no restore question";
    Pump(500);
    Xdo({"key", "Return"});  // Yes, the default answer
    ASSERT_TRUE(WaitFor([] { return !QuestionShown(); }, 5000));
    Pump(800);
    const QRect toolbar = ToolbarRect();
    EXPECT_EQ(Differences(GrabScreen(), desktop_, kWriting), 0) << "the desktop drawing is not back";
    OpenWhiteboardPage2(toolbar);
    EXPECT_EQ(Differences(GrabScreen(), page2_, kWriting), 0) << "page 2 is not back";
}

TEST_F(AutosaveE2e, DeclinedAfterAKillIsGoneAndNotOfferedAgain) {
    DrawAndKill();
    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 20));
    ASSERT_TRUE(WaitFor(QuestionShown, 10000)) << "no restore question";
    Pump(500);
    Xdo({"key", "Escape"});  // No
    ASSERT_TRUE(WaitFor([] { return !QuestionShown(); }, 5000));
    Pump(800);
    const QRect toolbar = ToolbarRect();
    EXPECT_EQ(Differences(GrabScreen(), GrabScreenOfPattern(), kWriting), 0) << "the old drawing came back";
    OpenWhiteboardPage2(toolbar);
    EXPECT_GT(Differences(GrabScreen(), page2_, kWriting), 0) << "page 2 came back";
    ClickAt(kClose);
    Pump(500);

    // Killed again with nothing new drawn: the next switch-on asks nothing.
    KillAndStartAgain();
    SwitchOn();
    Pump(1500);
    EXPECT_FALSE(QuestionShown()) << "offered again";
}

// Several saves on several pages of both boards, the later ones written as what
// changed since; killed then, every page comes back as it was drawn.
TEST_F(AutosaveE2e, AKillAfterSavesOnSeveralPagesBringsEveryPageBack) {
    const QRect toolbar = SwitchOn();
    const QPoint white = toolbar.topLeft() + QPoint(38 + 127 + 16, 12);
    const QPoint black = toolbar.topLeft() + QPoint(38 + 127 + 16, 26 + 12);
    const auto filesHave = [this](const QString& name) {
        QDirIterator it(dir_.filePath(QStringLiteral("data")), {name}, QDir::Files,
                        QDirIterator::Subdirectories);
        return it.hasNext();
    };
    Stroke({100, 200}, {300, 260});
    Pump(400);
    const QImage desktop = GrabScreen();
    ClickAt(white);
    ASSERT_TRUE(WaitFor([] { return GrabScreen().pixel(300, 300) == qRgb(255, 255, 255); }));
    Stroke({120, 300}, {400, 350});
    ASSERT_TRUE(WaitFor([&] { return filesHave(QStringLiteral("whiteboard-1.png")); }, 15000));
    Stroke({140, 420}, {380, 480});
    ASSERT_TRUE(WaitFor([&] { return filesHave(QStringLiteral("whiteboard-1.png.1.delta")); }, 15000))
        << "the second stroke was not saved as a change";
    Pump(400);
    const QImage white1 = GrabScreen();
    ClickAt(kNext);
    Pump(300);
    ClickAt(kNext);
    Pump(500);
    Stroke({200, 150}, {500, 500});
    Pump(400);
    const QImage white3 = GrabScreen();
    ClickAt(black);
    Pump(800);
    Stroke({300, 100}, {100, 500});
    Pump(400);
    const QImage black1 = GrabScreen();
    ASSERT_TRUE(WaitFor(
        [&] {
            return filesHave(QStringLiteral("picture.png")) &&
                   filesHave(QStringLiteral("whiteboard-3.png")) &&
                   filesHave(QStringLiteral("blackboard-1.png"));
        },
        15000));
    Pump(3000);  // the black page's stroke, saved
    KillAndStartAgain();

    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 20));
    ASSERT_TRUE(WaitFor(QuestionShown, 10000)) << "no restore question";
    Pump(500);
    Xdo({"key", "Return"});
    ASSERT_TRUE(WaitFor([] { return !QuestionShown(); }, 5000));
    Pump(800);
    EXPECT_EQ(Differences(GrabScreen(), desktop, kWriting), 0) << "the desktop";
    ClickAt(ToolbarRect().topLeft() + QPoint(38 + 127 + 16, 12));
    Pump(800);
    EXPECT_EQ(Differences(GrabScreen(), white1, kWriting), 0) << "whiteboard page 1";
    ClickAt(kNext);
    Pump(300);
    ClickAt(kNext);
    Pump(800);
    EXPECT_EQ(Differences(GrabScreen(), white3, kWriting), 0) << "whiteboard page 3";
    ClickAt(ToolbarRect().topLeft() + QPoint(38 + 127 + 16, 26 + 12));
    Pump(800);
    EXPECT_EQ(Differences(GrabScreen(), black1, kWriting), 0) << "blackboard page 1";
}

// The files the program keeps for its display under the test's data folder, by kind.
QStringList KeptFiles(const QString& data, const QString& kind) {
    QStringList files;
    QDirIterator it(data, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if ((file.dir().dirName() == QLatin1String("last")) == (kind == QLatin1String("last")))
            files << file.dir().dirName() + u'/' + file.fileName();
    }
    files.sort();
    return files;
}

// Also against the sanitizer build, when scripts/run-tests made one.
class AutosaveAlsoSanitized : public AlsoSanitized<AutosaveE2e> {};

TEST_P(AutosaveAlsoSanitized, EscEndsTheDrawingAndTheMenuCommandBringsItBackUndoablyOnTheNextSurface) {
    SwitchOn();
    Stroke({100, 200}, {300, 260});
    Pump(400);
    const QImage drawn = GrabScreen();
    ASSERT_GT(Differences(drawn, GrabScreenOfPattern(), QRect(100, 190, 200, 80)), 0) << "no stroke";
    Xdo({"mousemove", "300", "300"});
    Xdo({"key", "Escape"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() < 100; })) << "Esc did not switch off";
    const QString data = dir_.filePath(QStringLiteral("data"));
    ASSERT_TRUE(WaitFor([&] { return KeptFiles(data, "last").size() == 1; }, 10000))
        << KeptFiles(data, "last").join(' ').toStdString();
    EXPECT_TRUE(KeptFiles(data, "question").isEmpty()) << "a switch-off is not a crash";
    // Docked again, the start button is off the screen: the hot key switches on.
    SettledToolbarRect();
    Xdo({"key", "alt+F8"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() > 200; })) << "the hot key did not switch on";
    SettledToolbarRect();
    Pump(800);
    ASSERT_EQ(Differences(GrabScreen(), GrabScreenOfPattern(), kWriting), 0) << "not a fresh surface";
    // The settings menu; the command is the second item above the separator before
    // 关于, 帮助 and 退出 (开机时自动启动 is the first).
    const QPoint item = MenuItemByKeys(PanelPoint({14, 20}), 5);
    ASSERT_FALSE(item.isNull()) << "no menu, or no item lit";
    ClickAt(item);
    ASSERT_TRUE(WaitFor([&] { return Differences(GrabScreen(), drawn, kWriting) == 0; }, 5000))
        << "the drawing did not come back";

    ClickAt(PanelPoint({28 + 12, 74 + 12}));  // undo
    ASSERT_TRUE(WaitFor([] { return Differences(GrabScreen(), GrabScreenOfPattern(), kWriting) == 0; }, 5000))
        << "undo did not take it away";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// A second private X server beside the harness's, with a copy of the program on it that
// shares the first one's home and data folder.
class TwoDisplays : public AutosaveAlsoSanitized {
protected:
    void TearDown() override {
        if (second_.state() != QProcess::NotRunning) {
            second_.kill();
            second_.waitForFinished(3000);
        }
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            server_.waitForFinished(3000);
        }
        QFile log(dir_.filePath(QStringLiteral("stderr2.log")));
        if (log.open(QIODevice::ReadOnly)) {
            const QByteArray messages = log.readAll();
            if (!messages.isEmpty())
                fprintf(stderr, "--- the second program's standard error:\n%s", messages.constData());
            EXPECT_FALSE(messages.contains("runtime error") || messages.contains("AddressSanitizer"))
                << "the sanitizer reported";
        }
        AutosaveAlsoSanitized::TearDown();
    }

    bool StartServer() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        server_.start(QStringLiteral("Xvfb"),
                      {"-displayfd", QString::number(fds[1]), "-screen", "0",
                       QStringLiteral("%1x%2x24").arg(kW).arg(kH), "-nolisten", "tcp"});
        ::close(fds[1]);
        char buf[16] = {};
        const bool started = server_.waitForStarted() && ::read(fds[0], buf, sizeof buf - 1) > 0;
        ::close(fds[0]);
        display_ = ":" + QByteArray(buf).trimmed();
        return started;
    }

    QString RunOnSecond(const QString& program, const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        p.setProcessEnvironment(env);
        p.start(program, args);
        QElapsedTimer t;
        t.start();
        while (!p.waitForFinished(5) && t.elapsed() < 10000) QCoreApplication::processEvents();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    void XdoOnSecond(const QStringList& args) const { RunOnSecond(QStringLiteral("xdotool"), args); }

    QRect SecondToolbar() const {
        const QString id = RunOnSecond(QStringLiteral("xdotool"),
                                       {"search", "--onlyvisible", "--name", QStringLiteral("电子教鞭")})
                               .section('\n', 0, 0);
        if (id.isEmpty()) return {};
        return GeometryFromShell(
            RunOnSecond(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id}));
    }

    // The second server's whole screen, read over a connection of its own.
    QImage GrabSecond() const {
        xcb_connection_t* c = xcb_connect(display_.constData(), nullptr);
        QImage image;
        if (!xcb_connection_has_error(c)) {
            xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            xcb_get_image_reply_t* reply = xcb_get_image_reply(
                c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, kW, kH, ~0u), nullptr);
            if (reply && xcb_get_image_data_length(reply) >= kW * kH * 4) {
                image = QImage(kW, kH, QImage::Format_RGB32);
                const uint8_t* data = xcb_get_image_data(reply);
                for (int y = 0; y < kH; ++y) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                    std::memcpy(line, data + size_t(y) * kW * 4, size_t(kW) * 4);
                    for (int x = 0; x < kW; ++x) line[x] |= 0xFF000000u;
                }
            }
            std::free(reply);
        }
        xcb_disconnect(c);
        return image;
    }

    void StartSecond() {
        QProcessEnvironment env = program_.processEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        second_.setProcessEnvironment(env);
        second_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        second_.setStandardErrorFile(dir_.filePath(QStringLiteral("stderr2.log")), QIODevice::Append);
        second_.start(dir_.filePath(QStringLiteral("pemblo")), {});
        ASSERT_TRUE(second_.waitForStarted());
        ASSERT_TRUE(WaitFor([this] { return SecondToolbar().isValid(); }))
            << "no toolbar on the second display";
        Pump(1500);  // painted, and ready for a click
    }

    // The start button of the second display's toolbar; waits for the tool panel.
    void SwitchOnSecond() {
        const QRect docked = SecondToolbar();
        const QPoint start = docked.topLeft() + QPoint(16 + 10, 20);
        XdoOnSecond({"mousemove", QString::number(start.x()), QString::number(start.y())});
        XdoOnSecond({"click", "1"});
        ASSERT_TRUE(WaitFor([this] { return SecondToolbar().width() > 200; })) << "second did not switch on";
        Pump(800);
    }

    void StrokeOnSecond(QPoint from, QPoint to) {
        Stroke(from, to, [this](const QStringList& args) { XdoOnSecond(args); });
    }

    QProcess server_, second_;
    QByteArray display_;
};

TEST_P(TwoDisplays, EachProgramRestoresItsOwnDrawingAfterBothAreKilled) {
    ASSERT_TRUE(StartServer());
    StartSecond();
    const QString data = dir_.filePath(QStringLiteral("data"));

    SwitchOn();
    Stroke({100, 200}, {300, 260});
    SwitchOnSecond();
    StrokeOnSecond({500, 100}, {520, 500});
    Pump(400);
    const QImage first = GrabScreen(), second = GrabSecond();
    ASSERT_FALSE(second.isNull());
    ASSERT_GT(Differences(first, GrabScreenOfPattern(), QRect(100, 190, 200, 80)), 0) << "no stroke";
    const QImage secondRoot = second;  // what the second display showed, with its stroke
    // Each program's autosave in a folder of its own.
    ASSERT_TRUE(WaitFor([&] { return KeptFiles(data, "question").size() == 2; }, 15000))
        << KeptFiles(data, "question").join(' ').toStdString();
    const QStringList both = KeptFiles(data, "question");
    EXPECT_NE(both[0].section('/', 0, 0), both[1].section('/', 0, 0));

    ::kill(pid_t(program_.processId()), SIGKILL);
    ::kill(pid_t(second_.processId()), SIGKILL);
    ASSERT_TRUE(program_.waitForFinished(5000));
    ASSERT_TRUE(second_.waitForFinished(5000));
    EXPECT_EQ(KeptFiles(data, "question"), both) << "a kill must leave the files";

    // The second display first: its start must neither offer nor remove the first's.
    const QImage bare = GrabSecond();
    ASSERT_GT(Differences(secondRoot, bare, QRect(490, 90, 40, 420)), 0) << "no stroke on the second display";
    StartSecond();
    const QImage beforeOn = GrabSecond();
    SwitchOnSecond();
    ASSERT_TRUE(
        WaitFor([&] { return Differences(GrabSecond(), beforeOn, QRect(300, 200, 450, 350)) > 50; }, 10000))
        << "no restore question on the second display";
    Pump(500);
    XdoOnSecond({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return Differences(GrabSecond(), secondRoot, kWriting) == 0; }, 5000))
        << "the second display's drawing did not come back";
    EXPECT_EQ(Differences(GrabSecond(), bare, QRect(100, 190, 200, 80)), 0)
        << "the first one's stroke is there";

    StartAgain();
    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 20));
    ASSERT_TRUE(WaitFor(QuestionShown, 10000)) << "no restore question on the first display";
    Pump(500);
    Xdo({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return Differences(GrabScreen(), first, kWriting) == 0; }, 5000))
        << "the first display's drawing did not come back";
}

const auto kBuildName = [](const auto& info) { return info.param ? "Sanitized" : "Plain"; };
INSTANTIATE_TEST_SUITE_P(PlainAndSanitized, AutosaveAlsoSanitized, ::testing::Values(false, true),
                         kBuildName);
INSTANTIATE_TEST_SUITE_P(PlainAndSanitized, TwoDisplays, ::testing::Values(false, true), kBuildName);

}  // namespace
