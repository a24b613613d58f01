// Started where there is no desktop (over ssh, from a service, a Wayland session without
// XWayland, a display that has gone), the program says so in one line and ends with
// status 1, instead of Qt's abort; --help and --version answer there all the same.

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

#include "Harness.h"

using namespace e2e;

namespace {

struct Ended {
    bool finished = false;  // false: still running after the wait, then killed
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out, err;
};

Ended RunWithout(const QString& binary, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(binary, args);
    Ended e;
    if (!p.waitForStarted()) return e;
    // A guard against a hang, not a speed check.
    e.finished = p.waitForFinished(20000);
    if (!e.finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    e.status = p.exitStatus();
    e.code = p.exitCode();
    e.out = QString::fromUtf8(p.readAllStandardOutput());
    e.err = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// A display name no X server answers on (checked by asking, not by looking for sockets).
QString DeadDisplay() {
    for (int n = 97; n < 400; ++n) {
        const QByteArray name = ":" + QByteArray::number(n);
        xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
        const bool dead = xcb_connection_has_error(c) != 0;
        xcb_disconnect(c);
        if (dead) return QString::fromLatin1(name);
    }
    return {};
}

// The programs to check: the build's, the sanitizer build's and the installed one's, where
// the test run has them.
QStringList Binaries() {
    QStringList binaries{pembloBinary};
    for (const char* name : {"PEMBLO_SANITIZED_BINARY", "PEMBLO_INSTALLED_BINARY"})
        if (!qEnvironmentVariableIsEmpty(name)) binaries << qEnvironmentVariable(name);
    return binaries;
}

class NoDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        env_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME"})
            env_.remove(name);
        env_.insert("HOME", home_.path());
        env_.insert("XDG_RUNTIME_DIR", home_.path());
        env_.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
    }
    QTemporaryDir home_;
    QProcessEnvironment env_;
};

TEST_F(NoDisplay, SaysSoInOneLineAndEndsWithStatusOne) {
    const QString dead = DeadDisplay();
    ASSERT_FALSE(dead.isEmpty()) << "every display number answers";
    struct Case {
        const char* what;
        QList<QPair<QString, QString>> set;  // on top of an environment with no display at all
        QString says;                        // a part of the line that names the cause
    };
    const Case cases[] = {
        {"no DISPLAY", {}, "没有可用的显示（DISPLAY）"},
        {"an empty DISPLAY", {{"DISPLAY", ""}}, "no display available"},
        {"DISPLAY naming no server", {{"DISPLAY", dead}}, "无法连接显示 " + dead},
        {"the xcb platform asked for, on a dead display",
         {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", dead}},
         "display " + dead + " cannot be reached"},
        {"a Wayland desktop without XWayland", {{"WAYLAND_DISPLAY", "wayland-gone"}}, "XWayland"},
        {"a Wayland desktop whose XWayland is gone",
         {{"WAYLAND_DISPLAY", "wayland-gone"}, {"DISPLAY", dead}},
         "无法连接显示 " + dead},
    };
    for (const QString& binary : Binaries()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(binary.toStdString() + ", " + c.what);
            QProcessEnvironment env = env_;
            for (const auto& [name, value] : c.set) env.insert(name, value);
            const Ended e = RunWithout(binary, {}, env);
            ASSERT_TRUE(e.finished) << "still running without a display";
            EXPECT_EQ(e.status, QProcess::NormalExit) << e.err.toStdString();
            EXPECT_EQ(e.code, 1) << e.err.toStdString();
            // One line, Chinese first, then English; nothing of Qt's own advice.
            EXPECT_TRUE(e.err.endsWith('\n')) << e.err.toStdString();
            EXPECT_EQ(e.err.count('\n'), 1) << e.err.toStdString();
            EXPECT_TRUE(e.err.startsWith("Pemblo 需要图形桌面：")) << e.err.toStdString();
            EXPECT_TRUE(e.err.contains("Pemblo needs a graphical desktop: ")) << e.err.toStdString();
            EXPECT_TRUE(e.err.contains(c.says)) << e.err.toStdString();
            EXPECT_TRUE(e.out.isEmpty()) << e.out.toStdString();
        }
    }
}

TEST_F(NoDisplay, HelpAndVersionStillAnswer) {
    for (const QString& binary : Binaries()) {
        SCOPED_TRACE(binary.toStdString());
        const Ended help = RunWithout(binary, {"--help"}, env_);
        ASSERT_TRUE(help.finished);
        EXPECT_EQ(help.status, QProcess::NormalExit);
        EXPECT_EQ(help.code, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.contains("--toggle")) << help.out.toStdString();
        EXPECT_FALSE(help.err.contains("需要图形桌面")) << help.err.toStdString();

        const Ended version = RunWithout(binary, {"--version"}, env_);
        ASSERT_TRUE(version.finished);
        EXPECT_EQ(version.status, QProcess::NormalExit);
        EXPECT_EQ(version.code, 0) << version.err.toStdString();
        EXPECT_TRUE(version.out.startsWith("Pemblo ")) << version.out.toStdString();
        EXPECT_FALSE(version.err.contains("需要图形桌面")) << version.err.toStdString();
    }
}

// With the harness's live X server the same start goes on to show the toolbar: the check
// stops only starts that Qt would have aborted. Started with no UTF-8 locale (a minimal
// system's root shell), its caption still reaches the window manager as Chinese, so the
// toolbar is found by its name.
TEST_F(NoDisplay, ALiveDisplayIsLetThroughWhateverTheLocale) {
    struct Case {
        const char* what;
        QList<QPair<QString, QString>> set;
    };
    const Case cases[] = {
        {"a UTF-8 locale", {{"LANG", "C.UTF-8"}}},
        {"no locale at all", {}},
        {"LC_ALL=C", {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}},
        {"a Latin-1 LC_CTYPE", {{"LC_CTYPE", "C"}}},
    };
    QFile::copy(pembloBinary, home_.filePath("pemblo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = env_;
        env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"}) env.remove(name);
        for (const auto& [name, value] : c.set) env.insert(name, value);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(home_.filePath("pemblo"), {});
        ASSERT_TRUE(p.waitForStarted());
        EXPECT_TRUE(WaitFor([] { return ToolbarRect().isValid(); })) << "no toolbar named 电子教鞭";
        EXPECT_EQ(p.state(), QProcess::Running);
        p.terminate();
        if (!p.waitForFinished(5000)) p.kill();
        EXPECT_FALSE(QString::fromUtf8(p.readAllStandardError()).contains("需要图形桌面"));
        // The next start must not find this one's window.
        ASSERT_TRUE(WaitFor([] { return !ToolbarRect().isValid(); }));
    }
}

}  // namespace
