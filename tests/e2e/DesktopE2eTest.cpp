// Pemblo as a desktop program: one toolbar however often it is started, `pemblo
// --toggle` from a launcher or a terminal, and the installed package as a teacher meets
// it on a fresh account.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "Harness.h"

using namespace e2e;

namespace {

const QRect kScreen(0, 0, kW, kH);

// Runs a program to its end, keeping the desktop painted meanwhile; its exit code, or
// -1 when it was still running after ms (it is then killed).
int ExitCode(const QString& program, const QStringList& args, const QProcessEnvironment& env, int ms = 8000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) return -2;
    QElapsedTimer t;
    t.start();
    while (!p.waitForFinished(5) && t.elapsed() < ms) QCoreApplication::processEvents();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

int ToolbarCount() {
    const QString ids = Run(QStringLiteral("xdotool"), {"search", "--name", QStringLiteral("电子教鞭")});
    return ids.isEmpty() ? 0 : int(ids.split('\n', Qt::SkipEmptyParts).size());
}

bool PointerOn() { return ToolbarRect().width() > 200; }
bool PointerOff() { return ToolbarRect().isValid() && ToolbarRect().width() < 100; }

// Drags the default tool (the red freehand pen, width 4) across the frozen desktop and
// waits for a red line under the whole drag.
bool DrawsARedLine(int y) {
    DragOnScreen(QPoint(100, y), QPoint(400, y), 10);
    return WaitFor([y] {
        const QImage screen = GrabScreen();
        for (int x = 120; x <= 380; x += 10)
            if (screen.pixel(x, y) != qRgb(255, 0, 0)) return false;
        return true;
    });
}

TEST_F(Pemblo, ASecondStartLeavesOneToolbarAndToggleSwitchesThePointerOnAndOff) {
    const QString binary = program_.program();
    const QProcessEnvironment env = program_.processEnvironment();
    ASSERT_EQ(ToolbarCount(), 1);
    // Docked by two clicks on its strip (the first pulls it fully in view).
    for (int i = 0; i < 2; ++i) {
        ClickAt(QPoint(ToolbarRect().left() + 5, ToolbarRect().top() + 5));
        Pump(300);
    }
    ASSERT_TRUE(WaitFor([] { return ToolbarRect().left() == kW - 15; })) << ToolbarRect().left();

    // Started again, as from the applications menu: it hands over and ends at once, and
    // the one toolbar comes out where the teacher can see it.
    EXPECT_EQ(ExitCode(binary, {}, env), 0);
    EXPECT_TRUE(WaitFor([] { return ToolbarRect().right() == kW - 1; })) << ToolbarRect().left();
    EXPECT_EQ(ToolbarCount(), 1);
    EXPECT_EQ(program_.state(), QProcess::Running);

    EXPECT_EQ(ExitCode(binary, {"--toggle"}, env), 0);
    ASSERT_TRUE(WaitFor(PointerOn)) << "--toggle did not switch the pointer on";
    Pump(500);
    const QRect toolbar = ToolbarRect();
    // The frozen desktop, everywhere but under the toolbar, and drawing works on it.
    EXPECT_EQ(Mismatches(GrabScreen(), {}, kScreen, toolbar), 0);
    EXPECT_TRUE(DrawsARedLine(300)) << "no line where the pointer dragged";
    EXPECT_EQ(ToolbarCount(), 1);

    EXPECT_EQ(ExitCode(binary, {"--toggle"}, env), 0);
    ASSERT_TRUE(WaitFor(PointerOff)) << "--toggle did not switch the pointer off";
    // The live desktop again: the drawing went with the surface.
    EXPECT_TRUE(WaitFor([] { return Mismatches(GrabScreen(), {}, QRect(0, 200, 600, 200), {}) == 0; }));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// A desktop and a fresh account, with no program running yet.
class FreshAccount : public ::testing::Test {
protected:
    void SetUp() override {
        desktop_ = std::make_unique<Desktop>();
        desktop_->show();
        ASSERT_TRUE(WaitFor([] { return GrabScreen().pixel(500, 300) == Pattern(500, 300); }));
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDir(home_.path()).mkpath("run"));
        QFile::setPermissions(home_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("HOME", home_.path());
        env_.insert("XDG_RUNTIME_DIR", home_.filePath("run"));
        env_.insert("QT_QPA_PLATFORM", "xcb");
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) env_.remove(name);
    }
    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            if (!program_.waitForFinished(5000)) program_.kill();
        }
    }
    void Start(const QString& binary, const QStringList& args) {
        program_.setProcessEnvironment(env_);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(binary, args);
        ASSERT_TRUE(program_.waitForStarted());
        ASSERT_TRUE(WaitFor([] { return ToolbarRect().isValid(); })) << "toolbar window never appeared";
    }

    std::unique_ptr<Desktop> desktop_;
    QTemporaryDir home_;
    QProcessEnvironment env_;
    QProcess program_;
};

TEST_F(FreshAccount, ToggleWithNoProgramRunningStartsItWithThePointerOn) {
    // A copy in the account's folder, so its INI file stays there.
    const QString copy = home_.filePath("pemblo");
    ASSERT_TRUE(QFile::copy(pembloBinary, copy));
    Start(copy, {"--toggle"});
    ASSERT_TRUE(WaitFor(PointerOn)) << "the pointer did not come on";
    Pump(500);
    EXPECT_EQ(Mismatches(GrabScreen(), {}, kScreen, ToolbarRect()), 0);
    EXPECT_TRUE(DrawsARedLine(250));
    EXPECT_EQ(ToolbarCount(), 1);
}

// The package as installed by scripts/test-package: the program on the PATH, its INI
// file in the account's configuration folder.
TEST_F(FreshAccount, InstalledProgramSwitchesOnByHotKeyDrawsAndKeepsItsSettingsInTheHomeFolder) {
    const QString installed = qEnvironmentVariable("PEMBLO_INSTALLED_BINARY");
    if (installed.isEmpty()) GTEST_SKIP() << "needs the installed package: scripts/test-package runs this";
    const QString programFolder = QFileInfo(installed).absolutePath();
    const bool iniBesideBefore = QFile::exists(QDir(programFolder).filePath("option.ini"));

    Start(installed, {});
    ASSERT_TRUE(WaitFor([] {
        const QRect bar = ToolbarRect() & kScreen;
        return !bar.isEmpty() && Mismatches(GrabScreen(), {}, bar, {}) > 0;
    })) << "toolbar never painted";
    Pump(300);

    Xdo({"key", "alt+F8"});
    ASSERT_TRUE(WaitFor(PointerOn)) << "Alt+F8 did not switch the pointer on";
    Pump(500);
    const QRect toolbar = ToolbarRect();
    EXPECT_EQ(Mismatches(GrabScreen(), {}, kScreen, toolbar), 0);
    EXPECT_TRUE(DrawsARedLine(300)) << "no line where the pointer dragged";
    if (const QByteArray dir = qgetenv("PEMBLO_SCREENSHOT_DIR"); !dir.isEmpty())
        GrabScreen().save(QString::fromLocal8Bit(dir) + "/installed.png");

    // Quit by the toolbar's × (at (192, 0), 17 × 23 in the tool panel at (38, 0)).
    ClickAt(toolbar.topLeft() + QPoint(38 + 192 + 8, 11));
    ASSERT_TRUE(WaitFor([this] { return program_.state() == QProcess::NotRunning; }))
        << "× did not end the program";
    EXPECT_EQ(program_.exitCode(), 0);
    QFile ini(home_.filePath(".config/Pemblo/option.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << "no option.ini in the account's configuration folder";
    EXPECT_TRUE(ini.readAll().contains("top=" + QByteArray::number(toolbar.top())));
    EXPECT_EQ(QFile::exists(QDir(programFolder).filePath("option.ini")), iniBesideBefore)
        << "the installed program wrote beside itself";
}

}  // namespace
