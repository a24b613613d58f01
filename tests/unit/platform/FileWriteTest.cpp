// Whole-file writes: a file is replaced only by a complete new one, and a failure at
// any step leaves the folder exactly as it was.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "platform/FileWrite.h"

namespace {

using FileWrite::Step;

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList Listing(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray Bytes(qint64 n, char seed) {
    QByteArray b(n, '\0');
    for (qint64 i = 0; i < n; ++i) b[i] = char(seed + i * 7);
    return b;
}

struct NoFaults {
    ~NoFaults() { FileWrite::SetFaultHook(nullptr); }
};

TEST(FileWriteTest, ReplacesKeepingTheModeFollowsALinkAndTakesTheLongestName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("picture.png");
    QString error;
    ASSERT_TRUE(FileWrite::WriteWholeFile(path, Bytes(100, 1), &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), Bytes(100, 1));

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(FileWrite::WriteWholeFile(path, Bytes(3000000, 2), &error));  // several pieces
    EXPECT_EQ(ReadAll(path), Bytes(3000000, 2));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const QString link = dir.filePath("link.png");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(FileWrite::WriteWholeFile(link, Bytes(10, 3), &error));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(path), Bytes(10, 3));

    // A name as long as the folder allows is no harder to write than a short one.
    const QString longest = QString(251, QLatin1Char('n')) + QStringLiteral(".png");
    EXPECT_TRUE(FileWrite::WriteWholeFile(dir.filePath(longest), Bytes(10, 4), &error))
        << error.toStdString();
    EXPECT_EQ(Listing(dir), QStringList({"link.png", longest, "picture.png"}));
}

// A fault at each step, over an old file and where there was none: false with words
// for the error, the old bytes kept, no unfinished file left behind.
TEST(FileWriteTest, AFailureAtAnyStepChangesNothing) {
    NoFaults restore;
    struct Case {
        const char* name;
        Step step;
        int nth;  // the step's call that fails, from 1
        int err;
        const char* words;
        qint64 size;
    };
    const Case cases[] = {
        {"create, no permission", Step::Create, 1, EACCES, "没有写入这个文件夹的权限", 10},
        {"small write, disk full", Step::Write, 1, ENOSPC, "磁盘空间已满", 9000},
        {"second piece, quota", Step::Write, 2, EDQUOT, "磁盘空间已满", FileWrite::kWritePiece + 5},
        {"sync, disk full", Step::Sync, 1, ENOSPC, "磁盘空间已满", 9000},
        {"sync, device error", Step::Sync, 1, EIO, "磁盘读写出错", 9000},
        {"close, disk full", Step::Close, 1, ENOSPC, "磁盘空间已满", 9000},
        {"rename, read-only", Step::Rename, 1, EROFS, "磁盘是只读的", 9000},
    };
    for (const Case& c : cases) {
        for (const bool hadFile : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (hadFile ? ", over an old file" : ", new file"));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath("saved.png");
            if (hadFile) WriteAll(path, "old bytes");
            const QStringList before = Listing(dir);
            int calls = 0;
            FileWrite::SetFaultHook([&](Step s) { return s == c.step && ++calls == c.nth ? c.err : 0; });
            QString error;
            EXPECT_FALSE(FileWrite::WriteWholeFile(path, Bytes(c.size, 9), &error));
            FileWrite::SetFaultHook(nullptr);
            EXPECT_EQ(calls, c.nth);
            EXPECT_EQ(error, QString::fromUtf8(c.words));
            EXPECT_EQ(Listing(dir), before);
            if (hadFile) {
                EXPECT_EQ(ReadAll(path), QByteArray("old bytes"));
            }
        }
    }
}

// A real limit from the kernel, not a hook: the file-size limit cuts the first write
// short and refuses the next one, as a disk that fills up midway would.
TEST(FileWriteTest, ARealShortWriteFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("saved.bmp");
    WriteAll(path, "old bytes");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = FileWrite::WriteWholeFile(path, Bytes(10000, 4), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, QStringLiteral("文件太大"));
    EXPECT_EQ(ReadAll(path), QByteArray("old bytes"));
    EXPECT_EQ(Listing(dir), QStringList({"saved.bmp"}));
}

// Private files and folders are the owner's alone under any umask, also where an
// older file or folder stood open to others; an ordinary write keeps the umask's mode.
TEST(FileWriteTest, PrivateFilesAndFoldersAreTheOwnersAloneWhateverTheUmask) {
    auto modeOf = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return unsigned(st.st_mode & 07777);
    };
    for (const mode_t mask : {mode_t(0022), mode_t(0000), mode_t(0077)}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const mode_t old = ::umask(mask);
        QString error;
        const QString fresh = dir.filePath("a/b/fresh");
        const bool made = FileWrite::MakePrivateFolder(fresh, &error);
        const QString open = dir.filePath("open");
        const bool madeOpen = QDir().mkdir(open) && ::chmod(QFile::encodeName(open).constData(), 0755) == 0 &&
                              FileWrite::MakePrivateFolder(open, &error);
        const QString privateFile = open + "/picture.png";
        WriteAll(privateFile, "older, readable by all");
        ::chmod(QFile::encodeName(privateFile).constData(), 0666);
        const bool wrote =
            FileWrite::WriteWholeFile(privateFile, Bytes(10, 1), &error, FileWrite::Access::OwnerOnly);
        const QString shared = dir.filePath("saved.png");
        const bool wroteShared = FileWrite::WriteWholeFile(shared, Bytes(10, 2), &error);
        ::umask(old);
        ASSERT_TRUE(made && madeOpen && wrote && wroteShared) << error.toStdString();
        EXPECT_EQ(modeOf(fresh), 0700u);
        EXPECT_EQ(modeOf(open), 0700u);
        EXPECT_EQ(modeOf(privateFile), 0600u);
        EXPECT_EQ(ReadAll(privateFile), Bytes(10, 1));
        EXPECT_EQ(modeOf(shared), 0666u & ~unsigned(mask));
    }
    // Not a folder: refused, and the file is left as it was.
    QTemporaryDir dir;
    const QString file = dir.filePath("file");
    WriteAll(file, "x");
    QString error;
    EXPECT_FALSE(FileWrite::MakePrivateFolder(file, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(file), QByteArray("x"));
}

}  // namespace
