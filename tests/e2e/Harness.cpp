#include "Harness.h"

#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QThread>

namespace e2e {

QString pembloBinary;

QRgb Pattern(int x, int y) {
    return qRgb((x * 5) & 0xFF, (y * 3) & 0xFF, ((x / 16 + y / 16) % 2) ? 200 : 40);
}

Desktop::Desktop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setGeometry(0, 0, kW, kH);
    image_ = QImage(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) image_.setPixel(x, y, Pattern(x, y));
}

void Desktop::paintEvent(QPaintEvent*) {
    if (PaintDelayMs > 0) QThread::msleep(unsigned(PaintDelayMs));
    QPainter(this).drawImage(0, 0, image_);
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool WaitFor(const std::function<bool()>& condition, int ms) {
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

void ClickAt(QPoint p, int button) {
    Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
    Xdo({"click", QString::number(button)});
}

void DragOnScreen(QPoint from, QPoint to, int steps) {
    Xdo({"mousemove", QString::number(from.x()), QString::number(from.y())});
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    Xdo({"mouseup", "1"});
}

QImage GrabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Screen rectangle of the toolbar window, found by its caption.
QRect ToolbarRect() {
    const QString id =
        Run(QStringLiteral("xdotool"), {"search", "--name", QStringLiteral("电子教鞭")}).section('\n', 0, 0);
    if (id.isEmpty()) return {};
    return GeometryFromShell(Run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id}));
}

QRect GeometryFromShell(const QString& shell) {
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

QSet<QString> VisibleWindows() {
    const QString ids = Run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", ""});
    const QStringList list = ids.split('\n', Qt::SkipEmptyParts);
    return QSet<QString>(list.begin(), list.end());
}

// Waits for a window that was not there before, with a title containing titlePart.
QString WaitForNewWindow(const QSet<QString>& before, const QString& titlePart, int ms) {
    QString found;
    WaitFor(
        [&] {
            for (const QString& id : VisibleWindows())
                if (!before.contains(id) &&
                    Run(QStringLiteral("xdotool"), {"getwindowname", id}).contains(titlePart)) {
                    found = id;
                    return true;
                }
            return false;
        },
        ms);
    return found;
}

bool WindowGone(const QString& id) { return !VisibleWindows().contains(id); }

// Types a file name into the real Qt file dialog (its name field has the focus and
// the offered name selected) and presses Return.
void AnswerFileDialog(const QString& dialog, const QString& fileName) {
    Xdo({"windowfocus", "--sync", dialog});
    Xdo({"key", "ctrl+a"});
    Xdo({"type", "--delay", "5", fileName});
    Xdo({"key", "Return"});
}

// The toolbar grows and moves in steps as the tool panel comes out.
QRect SettledToolbarRect() { return Settled(ToolbarRect); }

QRect Settled(const std::function<QRect()>& where) {
    QRect last = where();
    for (int i = 0; i < 30; ++i) {
        Pump(200);
        const QRect now = where();
        if (now == last && i >= 1) return now;
        last = now;
    }
    return last;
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

int CountColour(const QImage& image, const QRect& region, QRgb colour) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

void ChooseFigure(int n) {
    ClickAt(ToolbarRect().topLeft() + QPoint(16 + 10, 72 + 13));
    QRect open;
    ASSERT_TRUE(WaitFor([&] {
        open = ToolbarRect();
        return open.height() > 200;
    })) << "the figure panel did not open";
    const QPoint panel(open.left(), open.bottom() + 1 - 124);
    ClickAt(panel + QPoint(2 + (n % 9) * 27 + 12, 2 + (n / 9) * 27 + 12));
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().height() < 200; })) << "the tool was not chosen";
    Pump(200);
}

QRect ChangedArea(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

QPoint MenuItemByKeys(QPoint opener, int ups) {
    const QImage closed = GrabScreen();
    ClickAt(opener);
    if (!WaitFor([&] { return ChangedArea(closed, GrabScreen()).height() > 100; }, 5000)) return {};
    Pump(300);
    const QImage open = GrabScreen();
    for (int i = 0; i < ups; ++i) Xdo({"key", "Up"});
    Pump(300);
    const QRect item = ChangedArea(open, GrabScreen());
    if (!item.isValid() || item.height() >= 40) return {};
    return item.center();
}

void Pemblo::SetUp() {
    desktop_ = std::make_unique<Desktop>();
    desktop_->show();
    ASSERT_TRUE(WaitFor([] { return GrabScreen().pixel(500, 300) == Pattern(500, 300); }));
    ASSERT_TRUE(dir_.isValid());
    // A copy of the program in its own folder, so its "option.ini" stays there.
    const QString copy = dir_.filePath(QStringLiteral("pemblo"));
    ASSERT_TRUE(QFile::copy(Binary(), copy));
    BeforeStart();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The program checks each recorded step against a whole-picture comparison.
    env.insert(QStringLiteral("PEMBLO_CHECK_HISTORY"), QStringLiteral("1"));
    // Each test has a home and XDG folders of its own: a program ended by the test's
    // terminate leaves an autosave, settings or a lock that must not reach the next test.
    const QDir here(dir_.path());
    for (const char* folder : {"home", "data", "config", "cache", "runtime"})
        here.mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(dir_.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir_.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("PEMBLO_TIMING"), QStringLiteral("1"));
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program_.setStandardErrorFile(dir_.filePath(QStringLiteral("stderr.log")));
    program_.start(copy, {});
    ASSERT_TRUE(program_.waitForStarted());
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().isValid(); })) << "toolbar window never appeared";
    // On a busy machine the window exists well before it is mapped; a click before
    // that is lost.
    ASSERT_TRUE(WaitFor([] {
        return !e2e::Run(QStringLiteral("xdotool"),
                         {"search", "--onlyvisible", "--name", QStringLiteral("电子教鞭")})
                    .isEmpty();
    })) << "toolbar window never shown";
    // Painted, not just mapped: a click before that may land on nothing.
    ASSERT_TRUE(WaitFor([] {
        const QRect bar = ToolbarRect() & QRect(0, 0, kW, kH);
        return !bar.isEmpty() && Mismatches(GrabScreen(), {}, bar, {}) > 0;
    })) << "toolbar window never painted";
    Pump(300);
}

void Pemblo::TearDown() {
    if (program_.state() != QProcess::NotRunning) {
        program_.terminate();
        if (!program_.waitForFinished(5000)) program_.kill();
    }
    // Into the test's log, where a sanitizer's report must be seen.
    const QByteArray messages = ProgramMessages().toLocal8Bit();
    if (!messages.isEmpty()) fprintf(stderr, "--- the program's standard error:\n%s", messages.constData());
}

void Pemblo::WriteProgramFile(const QString& name, const QByteArray& text) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    ASSERT_EQ(file.write(text), text.size());
}

QString Pemblo::ProgramMessages() const {
    QFile log(dir_.filePath(QStringLiteral("stderr.log")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(log.readAll());
}

QRect Pemblo::SwitchOn() {
    const QRect docked = ToolbarRect();
    // The start button: (16, 0, 21 × 46) inside the toolbar.
    ClickAt(docked.topLeft() + QPoint(16 + 10, 20));
    QRect toolbar;
    auto on = [&] {
        toolbar = ToolbarRect();
        return toolbar.width() > 200;
    };
    // On a loaded machine the first click just after start-up is now and then lost;
    // one more click, only while the toolbar still stands docked and unchanged.
    if (!WaitFor(on, 5000) && toolbar == docked &&
        e2e::Run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", QStringLiteral("电子教鞭")})
                .size() > 0) {
        fprintf(stderr, "the start button did not answer; clicking once more\n");
        ClickAt(docked.topLeft() + QPoint(16 + 10, 20));
    }
    EXPECT_TRUE(WaitFor(on)) << "the pointer did not switch on";
    return SettledToolbarRect();
}

}  // namespace e2e

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: test_e2e PATH-TO-PEMBLO\n");
        return 2;
    }
    e2e::pembloBinary = QString::fromLocal8Bit(argv[1]);

    // A private X server; -displayfd picks a free display number.
    int fds[2];
    if (pipe(fds) != 0) return 2;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("Xvfb"),
                 {"-displayfd", QString::number(fds[1]), "-screen", "0",
                  QStringLiteral("%1x%2x24").arg(e2e::kW).arg(e2e::kH), "-nolisten", "tcp"});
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
