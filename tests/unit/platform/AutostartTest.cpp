/*
 * Checks how starting with the desktop session is switched on and off through a desktop entry
 * file. The fixture points XDG_CONFIG_HOME at a temporary folder, so that the tests leave the
 * user's own entry alone, and puts the variable back afterwards. The last test needs no folder,
 * since it checks only the text that goes into the entry.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/Autostart.h"
#include "platform/FileWrite.h"

namespace {

// Each test with its own configuration folder, given as XDG_CONFIG_HOME.
class AutostartTest : public ::testing::Test {
protected:
    // The value and whether it was set are kept apart, because qgetenv gives an empty array both
    // for an unset variable and for an empty one.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        before_ = qgetenv("XDG_CONFIG_HOME");
        hadBefore_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
    }
    void TearDown() override {
        // The hook outlives the test that set it, so it is cleared here or later writes would fail
        // too.
        FileWrite::SetFaultHook({});
        if (hadBefore_)
            qputenv("XDG_CONFIG_HOME", before_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QTemporaryDir dir_;
    QByteArray before_;
    bool hadBefore_ = false;
};

TEST_F(AutostartTest, EntryIsWrittenUnderXdgConfigHomeAndRemoved) {
    const QString entry = dir_.filePath("config/autostart/org.pemblo.Pemblo.desktop");
    EXPECT_EQ(Autostart::EntryFile(), entry);
    EXPECT_FALSE(Autostart::IsOn());
    QString error;
    // The autostart folder is not there yet: it is made.
    ASSERT_TRUE(Autostart::Set(true, "/usr/bin/pemblo", &error)) << error.toStdString();
    EXPECT_TRUE(Autostart::IsOn());
    // Read back through QSettings, so the file must also parse as an INI file with its keys in the
    // right group.
    QSettings read(entry, QSettings::IniFormat);
    read.beginGroup("Desktop Entry");
    EXPECT_EQ(read.value("Type").toString(), "Application");
    EXPECT_EQ(read.value("Exec").toString(), "/usr/bin/pemblo");
    ASSERT_TRUE(Autostart::Set(false, "/usr/bin/pemblo", &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_TRUE(Autostart::Set(false, "/usr/bin/pemblo", &error)) << "removing what is gone is no failure";
}

TEST_F(AutostartTest, RelativeXdgConfigHomeIsIgnoredForHome) {
    // Replaces the value from SetUp; TearDown still restores the one from before the test.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(Autostart::EntryFile(), QDir::homePath() + "/.config/autostart/org.pemblo.Pemblo.desktop");
}

TEST_F(AutostartTest, AFailedWriteLeavesNoEntryAndSaysWhy) {
    // A non-zero answer makes the Sync step fail, and 0 lets the other steps go on. The failure
    // thus comes late in the write, and still no entry may be left.
    FileWrite::SetFaultHook([](FileWrite::Step step) { return step == FileWrite::Step::Sync ? 28 : 0; });
    QString error;
    EXPECT_FALSE(Autostart::Set(true, "/usr/bin/pemblo", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Autostart::IsOn());
}

// Exec's quoting: the desktop entry's own rules, reserved characters in double quotes
// with ", `, $ and \ escaped, and then every backslash and "%" of the value escaped.
TEST(AutostartExecTest, ProgramPathsAreQuotedAsDesktopEntriesWant) {
    // Both rounds of escaping add up: one backslash in the path becomes two inside the quotes and
    // then four in the file. A dollar sign gets one backslash and then two. A percent sign is
    // doubled but needs no quotes.
    struct Case {
        const char* program;
        const char* exec;
    };
    for (const Case& c : {
             Case{"/usr/bin/pemblo", "/usr/bin/pemblo"},
             Case{"/home/李老师/pemblo", "/home/李老师/pemblo"},
             Case{"/home/t/my tools/pemblo", "\"/home/t/my tools/pemblo\""},
             Case{"/opt/a\"b/pemblo", "\"/opt/a\\\\\"b/pemblo\""},
             Case{"/opt/$x/pemblo", "\"/opt/\\\\$x/pemblo\""},
             Case{"/opt/a\\b/pemblo", "\"/opt/a\\\\\\\\b/pemblo\""},
             Case{"/opt/100%/pemblo", "/opt/100%%/pemblo"},
             Case{"/opt/(x)/pemblo", "\"/opt/(x)/pemblo\""},
         }) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(Autostart::ExecArgument(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec));
    }
    const QByteArray text = Autostart::EntryText("/home/t/my tools/pemblo");
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    // The line break before Exec makes sure that the key starts a line of its own.
    EXPECT_TRUE(text.contains("\nExec=\"/home/t/my tools/pemblo\"\n"));
}

}  // namespace
