// Starts the real program on a private Xvfb, acts with xdotool as a teacher would,
// and reads the screen back. This program is itself an X client: it shows the
// "desktop" (a full-screen pattern) and grabs the screen to check what is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <functional>

#include <unistd.h>

namespace {

QString pembloBinary;
constexpr int kW = 1024;
constexpr int kH = 768;

QRgb Pattern(int x, int y) { return qRgb((x * 5) & 0xFF, (y * 3) & 0xFF, ((x / 16 + y / 16) % 2) ? 200 : 40); }

class Desktop : public QWidget {
public:
    Desktop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setGeometry(0, 0, kW, kH);
        image_ = QImage(kW, kH, QImage::Format_RGB32);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) image_.setPixel(x, y, Pattern(x, y));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

private:
    QImage image_;
};

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool WaitFor(const std::function<bool()>& condition, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (condition()) return true;
        Pump(50);
    }
    return condition();
}

QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Keep painting the desktop meanwhile: a window the program hides uncovers it.
    QElapsedTimer t;
    t.start();
    while (!p.waitForFinished(5) && t.elapsed() < 10000) QCoreApplication::processEvents();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void Xdo(const QStringList& args) { Run(QStringLiteral("xdotool"), args); }

QImage GrabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Screen rectangle of the toolbar window, found by its caption.
QRect ToolbarRect() {
    const QString id = Run(QStringLiteral("xdotool"), {"search", "--name", QStringLiteral("电子教鞭")}).section('\n', 0, 0);
    if (id.isEmpty()) return {};
    const QString shell = Run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id});
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : shell.split('\n')) {
        const QString key = line.section('=', 0, 0), value = line.section('=', 1);
        if (key == "X") x = value.toInt();
        if (key == "Y") y = value.toInt();
        if (key == "WIDTH") w = value.toInt();
        if (key == "HEIGHT") h = value.toInt();
    }
    return QRect(x, y, w, h);
}

// Pixels of the screen that differ from what the pattern shifted by offset predicts,
// outside the excluded rectangle.
int Mismatches(const QImage& screen, QPoint offset, const QRect& region, const QRect& excluded) {
    int bad = 0;
    for (int y = region.top(); y <= region.bottom(); y += 3)
        for (int x = region.left(); x <= region.right(); x += 3) {
            if (excluded.contains(x, y)) continue;
            const int sx = x - offset.x(), sy = y - offset.y();
            if (sx < 0 || sy < 0 || sx >= kW || sy >= kH) continue;
            if (screen.pixel(x, y) != Pattern(sx, sy)) ++bad;
        }
    return bad;
}

class Pemblo : public ::testing::Test {
protected:
    void SetUp() override {
        desktop_ = std::make_unique<Desktop>();
        desktop_->show();
        ASSERT_TRUE(WaitFor([] { return GrabScreen().pixel(500, 300) == Pattern(500, 300); }));
        ASSERT_TRUE(dir_.isValid());
        // A copy of the program in its own folder, so its "option.ini" stays there.
        const QString copy = dir_.filePath(QStringLiteral("pemblo"));
        ASSERT_TRUE(QFile::copy(pembloBinary, copy));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(copy, {});
        ASSERT_TRUE(program_.waitForStarted());
        ASSERT_TRUE(WaitFor([] { return ToolbarRect().isValid(); })) << "toolbar window never appeared";
        Pump(300);
    }

    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            if (!program_.waitForFinished(5000)) program_.kill();
        }
    }

    std::unique_ptr<Desktop> desktop_;
    QTemporaryDir dir_;
    QProcess program_;
};

TEST_F(Pemblo, StartButtonCapturesTheDesktopMoveStateDragsEscSwitchesOff) {
    const QRect docked = ToolbarRect();
    EXPECT_GE(docked.right(), kW - 1) << "toolbar docks at the right edge";
    EXPECT_LT(docked.left(), kW);
    const QImage before = GrabScreen();
    // The toolbar shows over the desktop before switch-on.
    EXPECT_GT(Mismatches(before, {}, docked, {}), 0);

    // Click the start button (16, 0, 21 × 46 inside the toolbar).
    const QPoint start = docked.topLeft() + QPoint(16 + 10, 20);
    Xdo({"mousemove", QString::number(start.x()), QString::number(start.y())});
    Xdo({"click", "1"});
    QRect toolbar;
    ASSERT_TRUE(WaitFor([&] {
        toolbar = ToolbarRect();
        return toolbar.width() > 200;  // the tool panel is out: the pointer is on
    }));
    Pump(500);

    // The surface shows the desktop as it was, everywhere but under the toolbar.
    QImage on = GrabScreen();
    EXPECT_EQ(Mismatches(on, {}, QRect(0, 0, kW, kH), toolbar), 0);

    // The line tool (SpeedButton9 at (28, 24) in the tool panel) draws a red line where
    // the pointer drags, and the view shows it at once.
    Xdo({"mousemove", QString::number(toolbar.left() + 38 + 28 + 10), QString::number(toolbar.top() + 24 + 10)});
    Xdo({"click", "1"});
    Xdo({"mousemove", "50", "100"});
    Xdo({"mousedown", "1"});
    for (int x = 70; x <= 150; x += 20) Xdo({"mousemove", QString::number(x), "100"});
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(WaitFor([] {
        const QImage screen = GrabScreen();
        for (int x = 60; x <= 140; x += 10)
            if (screen.pixel(x, 100) != qRgb(255, 0, 0)) return false;
        return true;
    })) << "the line did not appear";
    EXPECT_EQ(Mismatches(GrabScreen(), {}, QRect(0, 120, 700, 500), toolbar), 0);

    // Move state: SpeedButton2 at (160, 47) in the tool panel at (38, 0).
    const QPoint moveButton = toolbar.topLeft() + QPoint(38 + 160 + 24, 47 + 13);
    Xdo({"mousemove", QString::number(moveButton.x()), QString::number(moveButton.y())});
    Xdo({"click", "1"});
    Pump(300);

    // Drag the picture up and left by (300, 200).
    Xdo({"mousemove", "600", "500"});
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= 10; ++i)
        Xdo({"mousemove", QString::number(600 - 30 * i), QString::number(500 - 20 * i)});
    Xdo({"mouseup", "1"});
    Pump(500);
    on = GrabScreen();
    if (qEnvironmentVariableIsSet("PEMBLO_E2E_DUMP")) on.save(QStringLiteral("/tmp/e2e_moved.png"));
    const QPoint shift(-300, -200);
    // Where the docked toolbar stood is now in view: the capture holds the desktop there.
    const QRect oldToolbarShown = docked.translated(shift);
    EXPECT_EQ(Mismatches(on, shift, oldToolbarShown, toolbar), 0);
    EXPECT_EQ(Mismatches(on, shift, QRect(0, 0, kW + shift.x(), kH + shift.y()), toolbar), 0);

    // Esc switches the pointer off: the desktop is back, unshifted.
    Xdo({"mousemove", "300", "300"});
    Xdo({"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return Mismatches(GrabScreen(), {}, QRect(100, 100, 400, 300), {}) == 0; }))
        << "the surface did not close on Esc";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

TEST_F(Pemblo, StripClickDocksAndPullsOutAltF8TogglesFromAnotherWindow) {
    const QRect start = ToolbarRect();
    auto clickStrip = [&] {
        Xdo({"mousemove", QString::number(ToolbarRect().left() + 5), QString::number(start.top() + 5)});
        Xdo({"click", "1"});
    };
    // It starts a pixel past the edge: a click on the strip's handle pulls it fully in view.
    clickStrip();
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().right() == kW - 1; })) << ToolbarRect().left();
    // Pointer off and fully on screen: a click docks it, leaving only the strip.
    clickStrip();
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().left() == kW - 15; })) << ToolbarRect().left();
    // Docked: a click on the strip pulls it out again.
    clickStrip();
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().right() == kW - 1; })) << ToolbarRect().left();

    // Another window has the focus; the hot key still reaches the program.
    desktop_->activateWindow();
    Xdo({"windowfocus", "--sync", QString::number(desktop_->winId())});
    Xdo({"key", "alt+F8"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() > 200; })) << "Alt+F8 did not switch the pointer on";
    Pump(300);
    EXPECT_EQ(Mismatches(GrabScreen(), {}, QRect(0, 0, 600, 700), {}), 0);

    if (const QByteArray dir = qgetenv("PEMBLO_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // The figure panel out too, for the README's picture.
        const QRect bar = ToolbarRect();
        Xdo({"mousemove", QString::number(bar.left() + 26), QString::number(bar.top() + 85)});
        Xdo({"click", "1"});
        Pump(500);
        const QRect out = ToolbarRect();
        GrabScreen().copy(out.adjusted(-40, -20, 0, 20)).save(QString::fromLocal8Bit(dir) + "/toolbar.png");
    }

    Xdo({"key", "alt+F8"});
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().width() < 100; })) << "Alt+F8 did not switch the pointer off";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: test_e2e PATH-TO-PEMBLO\n");
        return 2;
    }
    pembloBinary = QString::fromLocal8Bit(argv[1]);

    // A private X server; -displayfd picks a free display number.
    int fds[2];
    if (pipe(fds) != 0) return 2;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("Xvfb"), {"-displayfd", QString::number(fds[1]), "-screen", "0",
                                          QStringLiteral("%1x%2x24").arg(kW).arg(kH), "-nolisten", "tcp"});
    if (!server.waitForStarted()) {
        fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    ::close(fds[1]);
    char buf[16] = {};
    const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    if (n <= 0) return 1;
    const QByteArray display = ":" + QByteArray(buf).trimmed();
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    server.terminate();
    server.waitForFinished(3000);
    return result;
}
