// Reading files that may be anything: only regular files within the limit come back, and
// nothing else may block, allocate without bound or be mistaken for an empty file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "platform/FileRead.h"

using FileRead::Outcome;

namespace {

class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString PathOf(const QString& name) const { return dir_.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile f(PathOf(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    void Fifo(const QString& name) const {
        ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf(name)).constData(), 0600), 0);
    }
    void Link(const QString& name, const QString& target) const {
        ASSERT_TRUE(QFile::link(target, PathOf(name)));
    }

    // A read that blocks fails the test instead of hanging it: the FIFO it waits on is
    // then given a writer, which lets the open return.
    FileRead::Result ReadSoon(const QString& name, qint64 limit) const {
        const QString path = PathOf(name);
        auto pending =
            std::async(std::launch::async, [path, limit] { return FileRead::ReadRegularFile(path, limit); });
        if (pending.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << name.toStdString() << ": the read blocked";
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        return pending.get();
    }

    QTemporaryDir dir_;
};

TEST_F(FileReadTest, RegularFilesWithinTheLimitAreReadWhole) {
    const QByteArray text("[option]\ntop=300\n");
    Write("plain.ini", text);
    Write("empty.ini", QByteArray());
    Write("exact", QByteArray(4096, 'x'));
    Link("link.ini", PathOf("plain.ini"));
    struct Case {
        const char* name;
        qint64 limit;
        QByteArray expected;
    };
    const Case cases[] = {
        {"plain.ini", 1 << 20, text},
        {"empty.ini", 1 << 20, QByteArray()},
        {"exact", 4096, QByteArray(4096, 'x')},
        {"link.ini", 1 << 20, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRead::Result r = ReadSoon(c.name, c.limit);
        ASSERT_EQ(r.outcome, Outcome::Read);
        EXPECT_EQ(r.bytes, c.expected);
        EXPECT_TRUE(FileRead::ReasonText(r).isEmpty());
    }
}

// /proc files say they are empty and are not: the size from fstat is only a hint.
TEST_F(FileReadTest, FilesLongerThanTheySayAreReadToTheEndOrRefused) {
    const FileRead::Result status = FileRead::ReadRegularFile("/proc/self/status", 1 << 20);
    ASSERT_EQ(status.outcome, Outcome::Read);
    EXPECT_TRUE(status.bytes.contains("Pid:"));
    EXPECT_EQ(FileRead::ReadRegularFile("/proc/self/status", 16).outcome, Outcome::TooLarge);
}

TEST_F(FileReadTest, EverythingElseIsRefusedWithoutBlockingOrReadingIt) {
    Write("big", QByteArray(4097, 'x'));
    Fifo("fifo.ini");
    Link("zero.ini", "/dev/zero");
    Link("random.ini", "/dev/urandom");
    Link("dangling.ini", PathOf("nothing-here"));
    Link("fifo-link.ini", PathOf("fifo.ini"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ini"));
    Write("file", "x");
    struct Case {
        const char* name;
        Outcome outcome;
    };
    const Case cases[] = {
        {"big", Outcome::TooLarge},
        {"fifo.ini", Outcome::NotRegular},
        {"fifo-link.ini", Outcome::NotRegular},
        {"zero.ini", Outcome::NotRegular},
        {"random.ini", Outcome::NotRegular},
        {"folder.ini", Outcome::NotRegular},
        {"missing.ini", Outcome::Missing},
        {"dangling.ini", Outcome::Missing},
        {"file/below", Outcome::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRead::Result r = ReadSoon(c.name, 4096);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_FALSE(FileRead::ReasonText(r).isEmpty());
    }
    EXPECT_EQ(FileRead::ReadRegularFile(QString(), 10).outcome, Outcome::Missing);
}

// A FIFO that does have a writer and data is still not read: a writer that never stops
// would otherwise be read from forever.
TEST_F(FileReadTest, FifoWithAWriterIsStillRefused) {
    Fifo("fed");
    const QByteArray path = QFile::encodeName(PathOf("fed"));
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "[option]\ntop=1\n", 15), 15);
    const FileRead::Result r = ReadSoon("fed", 4096);
    ::close(writer);
    ::close(reader);
    EXPECT_EQ(r.outcome, Outcome::NotRegular);
}

TEST_F(FileReadTest, UnreadableFileIsAFailureNotAMissingFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    Write("secret", "x");
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("secret")).constData(), 0), 0);
    const FileRead::Result r = ReadSoon("secret", 4096);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(FileRead::ReasonText(r), QStringLiteral("没有读取这个文件的权限"));
}

}  // namespace
