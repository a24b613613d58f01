// Settings files that are not files: a FIFO, or a link to a device that never ends.
// The program must start as if they were missing, switch on, and leave them as they are.
// Also against the sanitizer build, when scripts/run-tests made one.

#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>

#include "Harness.h"

using namespace e2e;

namespace {

enum class Bad { None, Fifo, Zero, Random };

struct BadCase {
    const char* name;
    Bad option;           // what option.ini is
    bool lessonTimerToo;  // lessontimer.ini a link to /dev/zero as well
    bool sanitized;
};

mode_t TypeOf(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & S_IFMT;
}

class BadSettingsFiles : public Pemblo, public ::testing::WithParamInterface<BadCase> {
protected:
    void SetUp() override {
        if (GetParam().sanitized && qEnvironmentVariableIsEmpty("PEMBLO_SANITIZED_BINARY"))
            GTEST_SKIP() << "no sanitizer build (scripts/run-tests makes one)";
        if (GetParam().sanitized) {
            // Leaks at exit are Qt's business; any other report ends the program.
            qputenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
            qputenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1");
        }
        Pemblo::SetUp();
        // The harness pumps a little after the toolbar is painted; that is not start-up.
        startMs_ = started_.elapsed() - 300;
    }
    QString Binary() const override {
        return GetParam().sanitized ? qEnvironmentVariable("PEMBLO_SANITIZED_BINARY") : Pemblo::Binary();
    }
    void BeforeStart() override {
        const QString option = dir_.filePath(QStringLiteral("option.ini"));
        switch (GetParam().option) {
            case Bad::None:
                break;
            case Bad::Fifo:
                ASSERT_EQ(::mkfifo(QFile::encodeName(option).constData(), 0600), 0);
                break;
            case Bad::Zero:
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), option));
                break;
            case Bad::Random:
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), option));
                break;
        }
        if (GetParam().lessonTimerToo) {
            ASSERT_TRUE(
                QFile::link(QStringLiteral("/dev/zero"), dir_.filePath(QStringLiteral("lessontimer.ini"))));
        }
        started_.start();
    }

    QElapsedTimer started_;
    qint64 startMs_ = 0;
};

TEST_P(BadSettingsFiles, ToolbarAppearsAtOnceAndTheFilesStayAsTheyWere) {
    const QString option = dir_.filePath(QStringLiteral("option.ini"));
    const mode_t optionType = TypeOf(option);
    EXPECT_LT(startMs_, 3000) << "the toolbar took " << startMs_ << " ms";

    // As with no option.ini: half-way down the screen.
    const QRect docked = SettledToolbarRect();
    EXPECT_NEAR(docked.top(), kH / 2, 2);

    // Switch-on reads lessontimer.ini for the gallery's place.
    const QRect on = SwitchOn();
    EXPECT_GT(on.width(), 200);
    ASSERT_EQ(program_.state(), QProcess::Running) << ProgramMessages().toStdString();

    // "×" (Panel6 at 38, 0 of the toolbar; the button at 192, 0, 17 × 23) ends the program,
    // which then writes its settings: not into what the names point at.
    ClickAt(on.topLeft() + QPoint(38 + 192 + 8, 11));
    // Already gone, waitForFinished says false: ask for the state instead.
    ASSERT_TRUE(WaitFor([this] { return program_.state() == QProcess::NotRunning; }, 8000))
        << "\"×\" did not end the program";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);

    // With no option.ini at the start the settings are written as usual: the names that
    // point elsewhere are left alone, not every write.
    EXPECT_EQ(TypeOf(option), GetParam().option == Bad::None ? mode_t(S_IFREG) : optionType);
    if (GetParam().lessonTimerToo) {
        EXPECT_EQ(TypeOf(dir_.filePath(QStringLiteral("lessontimer.ini"))), mode_t(S_IFLNK));
    }
    const QString messages = ProgramMessages();
    EXPECT_FALSE(messages.contains(QStringLiteral("ERROR: "))) << messages.toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("runtime error"))) << messages.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadSettingsFiles,
                         ::testing::Values(BadCase{"NoOption", Bad::None, false, false},
                                           BadCase{"OptionFifo", Bad::Fifo, false, false},
                                           BadCase{"OptionZero", Bad::Zero, false, false},
                                           BadCase{"OptionRandomLessonTimerZero", Bad::Random, true, false},
                                           BadCase{"OptionFifoSanitized", Bad::Fifo, false, true},
                                           BadCase{"OptionZeroLessonTimerZeroSanitized", Bad::Zero, true,
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
