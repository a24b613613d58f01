// One program per user and display: the first start listens, a later one hands over
// a known verb and nothing else.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/SingleInstance.h"

namespace {

// Runs a blocking client on its own thread while this thread's event loop serves the
// running program's socket, as the two processes would.
template <typename T>
T WhileServing(const std::function<T()>& client) {
    std::atomic<bool> done = false;
    T result{};
    std::thread thread([&] {
        result = client();
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thread.join();
    QCoreApplication::processEvents();  // the queued verb
    return result;
}

SingleInstance::Role ClaimFrom(const QString& folder, const QString& display, InstanceVerb verb) {
    return WhileServing<SingleInstance::Role>(
        [&] { return SingleInstance(folder, display).Claim(verb, 3000); });
}

// What the running program answers to raw bytes.
QByteArray Send(const QString& socketPath, const QByteArray& bytes) {
    return WhileServing<QByteArray>([&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(1000)) return QByteArray("no connection");
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
        QByteArray reply;
        while (socket.waitForReadyRead(3000)) reply += socket.readAll();
        return reply + socket.readAll();
    });
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QObject::connect(&running_, &SingleInstance::Received,
                         [this](InstanceVerb verb) { received_.push_back(verb); });
    }
    QTemporaryDir dir_;
    SingleInstance running_{dir_.path(), QStringLiteral(":5")};
    std::vector<InstanceVerb> received_;
};

TEST_F(SingleInstanceTest, LaterStartsOnTheSameDisplayHandTheirVerbToTheFirst) {
    ASSERT_EQ(running_.Claim(InstanceVerb::Show), SingleInstance::Role::Primary);

    EXPECT_EQ(ClaimFrom(dir_.path(), ":5.0", InstanceVerb::Toggle), SingleInstance::Role::Handed);
    EXPECT_EQ(ClaimFrom(dir_.path(), ":5", InstanceVerb::Show), SingleInstance::Role::Handed);
    EXPECT_EQ(received_, (std::vector{InstanceVerb::Toggle, InstanceVerb::Show}));

    // Another display is another session: it runs its own program.
    SingleInstance other(dir_.path(), QStringLiteral(":6"));
    EXPECT_EQ(other.Claim(InstanceVerb::Show), SingleInstance::Role::Primary);
    EXPECT_EQ(received_.size(), 2u);
}

TEST_F(SingleInstanceTest, AnythingButAKnownVerbIsRefusedAndDoesNothing) {
    ASSERT_EQ(running_.Claim(InstanceVerb::Show), SingleInstance::Role::Primary);
    const QString path = running_.SocketPath();
    EXPECT_EQ(Send(path, "rm -rf ~\n"), "unknown\n");
    EXPECT_EQ(Send(path, "toggle; reboot\n"), "unknown\n");
    EXPECT_EQ(Send(path, "--toggle\n"), "unknown\n");
    // A line that never ends is cut off without an answer.
    EXPECT_EQ(Send(path, QByteArray(200, 'x')), "");
    EXPECT_TRUE(received_.empty());
    // The program still serves a proper verb afterwards.
    EXPECT_EQ(Send(path, "toggle\n"), "ok\n");
    EXPECT_EQ(received_, std::vector{InstanceVerb::Toggle});
}

TEST_F(SingleInstanceTest, SocketFileLeftByAKilledProgramDoesNotStopTheNextOne) {
    QFile leftover(running_.SocketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_EQ(running_.Claim(InstanceVerb::Show), SingleInstance::Role::Primary);
    EXPECT_EQ(ClaimFrom(dir_.path(), ":5", InstanceVerb::Toggle), SingleInstance::Role::Handed);
    EXPECT_EQ(received_, std::vector{InstanceVerb::Toggle});
}

TEST_F(SingleInstanceTest, LockedButSilentGivesUpInsteadOfHanging) {
    // A program holding the lock that never listens (stopped in a debugger, say).
    const int fd = ::open(QFile::encodeName(running_.LockPath()).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    SingleInstance later(dir_.path(), QStringLiteral(":5"));
    EXPECT_EQ(later.Claim(InstanceVerb::Toggle, 600), SingleInstance::Role::Failed);
    // Once it ends, the next start runs.
    ::close(fd);
    EXPECT_EQ(later.Claim(InstanceVerb::Toggle, 600), SingleInstance::Role::Primary);
}

TEST(SingleInstanceNames, ADisplayNameCannotLeaveTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* display : {"../../etc/passwd:0", "/tmp/x", "a b\n:1", ""}) {
        SingleInstance instance(dir.path(), QString::fromUtf8(display));
        for (const QString& path : {instance.SocketPath(), instance.LockPath()}) {
            const QFileInfo info(path);
            EXPECT_EQ(info.absolutePath(), QDir(dir.path()).absolutePath()) << display;
            EXPECT_TRUE(info.fileName().startsWith("pemblo-")) << display;
            EXPECT_FALSE(info.fileName().contains(' ')) << display;
        }
    }
    // Unknown folders make no lock at all rather than one somewhere else.
    SingleInstance nowhere(dir.filePath("missing"), ":0");
    EXPECT_EQ(nowhere.Claim(InstanceVerb::Show, 100), SingleInstance::Role::Alone);
}

}  // namespace
