/*
 * Drives TIniFile against real files in a temporary folder: reads that fall back to a default,
 * writes that change one key and keep the other bytes, and paths that must be left alone.
 * SetIniFolder sets the folder for the whole program and a TIniFile made from a bare name lands in
 * it, so the fixture sets it before a test makes one and clears it afterwards. Two tables feed the
 * parameterised read and write tests. The last tests check which folder is chosen when none has
 * been set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <random>

#include "platform/IniFile.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test works
        // without its own folder.
        ASSERT_TRUE(dir_.isValid());
        SetIniFolder(dir_.path());
    }
    // An empty string takes the override back. Without this, later tests would point at a folder
    // that dir_ deletes with the fixture.
    void TearDown() override { SetIniFolder(QString()); }

    QString PathOf(const QString& name) const { return dir_.filePath(name); }
    void WriteFile(const QString& name, const QByteArray& bytes) const {
        QFile f(PathOf(name));
        // A failed ASSERT leaves only this helper, not the calling test, which goes on without the
        // file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes reach the disk when f closes on return, before the caller opens the file
        // through TIniFile.
        f.write(bytes);
    }
    QByteArray ReadFile(const QString& name) const {
        QFile f(PathOf(name));
        // A file that is missing or cannot be opened reads as empty, so this result alone does not
        // tell it from an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(IniFileTest, WrittenTopReadsBackAndIsAPlainProfileFile) {
    TIniFile ini("option.ini");
    EXPECT_EQ(ini.FileName(), PathOf("option.ini"));
    ASSERT_TRUE(ini.WriteInteger("option", "top", 300));
    EXPECT_EQ(ReadFile("option.ini"), QByteArray("[option]\ntop=300\n"));
    // A second object reads the value, which shows that it comes from the file and not from
    // something ini remembers.
    EXPECT_EQ(TIniFile("option.ini").ReadInteger("option", "top", 42), 300);

    ASSERT_TRUE(ini.WriteInteger("option", "top", -12));
    EXPECT_EQ(ini.ReadInteger("option", "top", 42), -12);
    // The old line was replaced. An added second top line would show here, since the whole file is
    // compared.
    EXPECT_EQ(ReadFile("option.ini"), QByteArray("[option]\ntop=-12\n"));
}

TEST_F(IniFileTest, MissingFileReadsDefaults) {
    TIniFile ini("option.ini");
    EXPECT_EQ(ini.ReadInteger("option", "top", 384), 384);
    EXPECT_EQ(ini.ReadString("option", "top", "none"), "none");
    EXPECT_FALSE(QFile::exists(PathOf("option.ini"))) << "reading must not create the file";
}

struct ReadCase {
    // Becomes part of the test's name, for which googletest wants unique names of letters and
    // digits without blanks.
    const char* name;
    QByteArray content;
    int expected;  // with 42 as the default
};

// A class of its own is needed because googletest does not let TEST_F and TEST_P share one suite.
// Each case still gets a fresh folder from the base.
class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniReadTest, ReadsTopOrDefault) {
    WriteFile("option.ini", GetParam().content);
    EXPECT_EQ(TIniFile("option.ini").ReadInteger("option", "top", 42), GetParam().expected);
}

// No content holds 42, so that result means the default was used. $1F is 1 * 16 + 15 = 31 and 0x10
// is 16. A value counts only if all of it is a number, so 300px gives the default and not 300, as
// does 99999999999, which is above the int maximum of 2147483647. The first of two equal keys
// wins, and a section that appears twice is searched in both places.
INSTANTIATE_TEST_SUITE_P(
    Contents, IniReadTest,
    ::testing::Values(ReadCase{"Plain", "[option]\ntop=300\n", 300},
                      ReadCase{"NamesIgnoreCaseAndBlanks", "[ Option ]\r\n  TOP = 300 \r\n", 300},
                      ReadCase{"Utf8MarkAndNegative", "\xEF\xBB\xBF[option]\ntop=-7", -7},
                      ReadCase{"QuotedValue", "[option]\ntop=\"250\"\n", 250},
                      ReadCase{"HexWithDollar", "[option]\ntop=$1F\n", 31},
                      ReadCase{"HexWith0x", "[option]\ntop=0x10\n", 16},
                      ReadCase{"Letters", "[option]\ntop=abc\n", 42},
                      ReadCase{"DigitsThenLetters", "[option]\ntop=300px\n", 42},
                      ReadCase{"Empty", "[option]\ntop=\n", 42},
                      ReadCase{"TooLargeForInt", "[option]\ntop=99999999999\n", 42},
                      ReadCase{"OtherSection", "[other]\ntop=5\n", 42},
                      ReadCase{"KeyBeforeAnySection", "top=5\n[option]\nleft=1\n", 42},
                      ReadCase{"CommentedOut", "[option]\n;top=5\n", 42},
                      ReadCase{"SectionClosedByNext", "[option]\nleft=1\n[more]\ntop=5\n", 42},
                      ReadCase{"FirstOfTwo", "[option]\ntop=1\ntop=2\n", 1},
                      ReadCase{"SectionAgainLater", "[option]\nleft=1\n[x]\n[option]\ntop=8\n", 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, GarbledFileReadsDefaultsAndCanBeWritten) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // The standard fixes the output of mt19937, so a seed gives the same junk on every run and
        // a failure can be repeated.
        std::mt19937 engine(seed);
        QByteArray junk(4096, '\0');
        for (char& c : junk) c = char(engine() & 0xFF);
        WriteFile("option.ini", junk);

        TIniFile ini("option.ini");
        EXPECT_EQ(ini.ReadInteger("option", "top", 42), 42) << "seed " << seed;
        EXPECT_TRUE(ini.WriteInteger("option", "top", 300)) << "seed " << seed;
        // The new entry must be found again although 4096 bytes of junk, NULs and stray line ends
        // possibly among them, were there first.
        EXPECT_EQ(ini.ReadInteger("option", "top", 42), 300) << "seed " << seed;
    }
}

struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

class IniWriteTest : public IniFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(IniWriteTest, ChangesOnlyTheKey) {
    const WriteCase& c = GetParam();
    // A null array means that no file exists beforehand. QByteArray("") is empty but not null and
    // would create an empty file.
    if (!c.before.isNull()) WriteFile("f.ini", c.before);
    ASSERT_TRUE(TIniFile("f.ini").WriteString(c.section, c.key, c.value));
    EXPECT_EQ(ReadFile("f.ini"), c.after);
}

// Asking for top changes the line spelled Top and keeps that spelling. A new key goes after the
// last entry of its section, before the blank line that parts it from the next. A new section
// first completes an unfinished last line, then adds a blank line, which a new file does not get.
INSTANTIATE_TEST_SUITE_P(
    Edits, IniWriteTest,
    ::testing::Values(WriteCase{"NewFile", QByteArray(), "info", "tukutop", "10", "[info]\ntukutop=10\n"},
                      WriteCase{"ReplaceKeepingOthers",
                                "; placed by hand\n[info]\ntukutop=10\n[option]\nTop=1\nleft=2\n", "option",
                                "top", "300",
                                "; placed by hand\n[info]\ntukutop=10\n[option]\nTop=300\nleft=2\n"},
                      WriteCase{"NewKeyGoesIntoItsSection", "[option]\ntop=1\n\n[info]\nx=1\n", "option",
                                "left", "5", "[option]\ntop=1\nleft=5\n\n[info]\nx=1\n"},
                      WriteCase{"NewSectionAppended", "[info]\nx=1", "option", "top", "7",
                                "[info]\nx=1\n\n[option]\ntop=7\n"},
                      WriteCase{"WindowsLineEndsKept", "[option]\r\ntop=1\r\n", "option", "top", "2",
                                "[option]\r\ntop=2\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, UnwritableLocationsFailQuietly) {
    // Tests run as root, for whom permission bits do not stop a write; a directory in
    // the file's place and a folder below a regular file do.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("option.ini"));
    TIniFile blocked("option.ini");
    EXPECT_FALSE(blocked.WriteInteger("option", "top", 300));
    EXPECT_EQ(blocked.ReadInteger("option", "top", 42), 42);

    WriteFile("plain", "x");
    // No folder can exist or be made below a regular file, so here the folder itself is unusable,
    // not just the file.
    SetIniFolder(PathOf("plain/sub"));
    TIniFile nowhere("option.ini");
    EXPECT_FALSE(nowhere.WriteInteger("option", "top", 300));
    EXPECT_EQ(nowhere.ReadInteger("option", "top", 42), 42);
    EXPECT_EQ(ReadFile("plain"), QByteArray("x"));
}

// What a settings file's name may point at besides a settings file. Each reads as a
// missing file, at once, and none is written over: a FIFO would hang the start, a
// device would grow the program until it is killed, and a write would replace what
// the name points at (as root, /dev/zero itself).
TEST_F(IniFileTest, FilesThatAreNotSettingsReadAsMissingAndAreLeftAlone) {
    // A valid entry at the start: if the file that is too large were read at all, the result would
    // be 300 and not the default 42.
    const QByteArray head("[option]\ntop=300\n");
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"link to /dev/zero", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); }},
        {"link to /dev/urandom", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/urandom", p)); }},
        {"one byte over the limit",
         [&](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The filler is one long comment line that brings the file to kIniByteLimit + 1
             // bytes, so size is the only thing wrong with it.
             f.write(head + QByteArray(kIniByteLimit + 1 - head.size(), ';'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf("option.ini");
        // Clears the path for the next case. For a link this removes the link and not the device
        // it points at.
        QFile::remove(path);
        c.make(path);
        struct stat before;
        // lstat describes the link itself where stat would follow it to the device, so a link
        // replaced by a regular file is noticed.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);
        TIniFile ini("option.ini");
        EXPECT_EQ(ini.ReadInteger("option", "top", 42), 42);
        EXPECT_EQ(ini.ReadString("option", "top", "none"), "none");
        EXPECT_FALSE(ini.WriteInteger("option", "top", 7));
        struct stat after;
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
        // Writing a new file and renaming it over the name would change the inode, a change of
        // file type shows in the mode, and a write in place would show in the size.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the name was given to another file";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
    // A file of exactly the limit is still a settings file.
    WriteFile("option.ini", head + QByteArray(kIniByteLimit - head.size(), ';'));
    EXPECT_EQ(TIniFile("option.ini").ReadInteger("option", "top", 42), 300);
}

TEST(IniFolderTest, ProgramFolderWhenWritableElseConfigFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(ChooseIniFolder(dir.path()), dir.path());

    QFile plain(dir.filePath("program"));
    // A regular file called program makes program/bin impossible to create, even for root.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Keeps the fallback folder out of the real user's configuration.
    QStandardPaths::setTestModeEnabled(true);
    // Asked while test mode is on, because the mode changes the path that this returns.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString chosen = ChooseIniFolder(dir.filePath("program/bin"));
    // Must be read before the next line deletes the folder. The checks wait until the cleanup is
    // done.
    const bool exists = QDir(chosen).exists();
    QDir(config).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
    EXPECT_EQ(chosen, config);
    EXPECT_TRUE(exists);
}

TEST(IniFolderTest, InstalledProgramUsesConfigFolderEvenWhenItsFolderIsWritable) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    const QString bin = prefix.filePath("bin");
    // A writable bin folder with no desktop entry beside it is a build or a copy.
    EXPECT_FALSE(IsInstalledProgramFolder(bin));
    EXPECT_EQ(ChooseIniFolder(bin), bin);

    ASSERT_TRUE(QDir(prefix.path()).mkpath("share/applications"));
    // The entry stays empty: its presence under share/applications, beside bin, is what marks the
    // folder as installed.
    QFile entry(prefix.filePath("share/applications/org.pemblo.Pemblo.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    EXPECT_TRUE(IsInstalledProgramFolder(bin));
    QStandardPaths::setTestModeEnabled(true);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // bin is as writable as it was when it was chosen above, so the desktop entry alone turns the
    // choice to the config folder.
    const QString chosen = ChooseIniFolder(bin);
    QDir(config).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
    EXPECT_EQ(chosen, config);
}

TEST(IniFolderTest, DefaultIsBesideTheProgramAndOverrideCanBeUndone) {
    SetIniFolder(QString());
    // The test program's folder is the build folder, which is writable.
    EXPECT_EQ(IniFolder(), QCoreApplication::applicationDirPath());
    // This folder need not exist, as only the composed name is looked at.
    SetIniFolder("/somewhere/else");
    EXPECT_EQ(TIniFile("option.ini").FileName(), "/somewhere/else/option.ini");
    SetIniFolder(QString());
    EXPECT_EQ(TIniFile("option.ini").FileName(),
              QDir(QCoreApplication::applicationDirPath()).filePath("option.ini"));
}

}  // namespace
