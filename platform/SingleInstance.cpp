#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

// A verb is one short line; anything longer is not ours.
constexpr qint64 kMaxLine = 32;
// A client that connects and says nothing is dropped after this long.
constexpr int kClientMs = 2000;

QString NameOf(const QString& display) {
    QString name = display;
    // ":0" and ":0.0" are the same display to the user: drop the screen number.
    static const QRegularExpression screen(QStringLiteral("^(.*:\\d+)\\.\\d+$"));
    if (const auto m = screen.match(name); m.hasMatch()) name = m.captured(1);
    if (name.isEmpty()) name = QStringLiteral("none");
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                           u == u'.' || u == u'-';
        if (!plain) c = QLatin1Char('_');
    }
    // ".." alone would still be plain characters; a prefix keeps it a file name.
    return QStringLiteral("pemblo-") + name.left(48);
}

}  // namespace

QByteArray VerbText(InstanceVerb verb) {
    switch (verb) {
        case InstanceVerb::Show:
            return QByteArrayLiteral("show");
        case InstanceVerb::Toggle:
            return QByteArrayLiteral("toggle");
    }
    return {};
}

std::optional<InstanceVerb> VerbFromText(const QByteArray& text) {
    for (InstanceVerb verb : {InstanceVerb::Show, InstanceVerb::Toggle})
        if (text == VerbText(verb)) return verb;
    return std::nullopt;
}

SingleInstance::SingleInstance(const QString& folder, const QString& display, QObject* parent)
    : QObject(parent), base_(folder.isEmpty() ? QString() : QDir(folder).filePath(NameOf(display))) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();  // removes the socket file
    // The lock file stays: removing it would let a later start lock a new file while
    // another still holds the old one.
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::SocketPath() const { return base_ + QStringLiteral(".socket"); }
QString SingleInstance::LockPath() const { return base_ + QStringLiteral(".lock"); }

QString SingleInstance::KeyFor(const QString& display) { return NameOf(display); }

QString SingleInstance::DefaultFolder() {
    // Qt makes a private (0700) folder when $XDG_RUNTIME_DIR is not set.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

SingleInstance::Role SingleInstance::Claim(InstanceVerb verb, int timeoutMs) {
    const QByteArray socketPath = QFile::encodeName(SocketPath());
    if (base_.isEmpty() || !QDir(QFileInfo(base_).path()).exists() ||
        socketPath.size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return Role::Alone;

    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (lockFd_ < 0) {
            lockFd_ = ::open(QFile::encodeName(LockPath()).constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (lockFd_ < 0) return Role::Alone;
        }
        // The kernel lets go of the lock when the program ends, however it ends.
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
            // A socket file left by a program that was killed would refuse the listen.
            QLocalServer::removeServer(SocketPath());
            server_ = new QLocalServer(this);
            server_->setSocketOptions(QLocalServer::UserAccessOption);
            server_->setMaxPendingConnections(8);
            connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
            if (!server_->listen(SocketPath()))
                qWarning("Pemblo: cannot listen on %s: %s", socketPath.constData(),
                         qPrintable(server_->errorString()));
            return Role::Primary;
        }
        ::close(lockFd_);
        lockFd_ = -1;

        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(500)) {
            socket.write(VerbText(verb) + '\n');
            socket.waitForBytesWritten(1000);
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
                   waited.elapsed() < timeoutMs)
                socket.waitForReadyRead(200);
            const QByteArray reply = socket.readLine(kMaxLine).trimmed();
            return reply == "ok" ? Role::Handed : Role::Failed;
        }
        // Locked but not listening: the other program is starting, or has just ended and
        // the lock is about to be free. Try both again until the time is up.
        if (waited.elapsed() >= timeoutMs) return Role::Failed;
        QThread::msleep(100);
    }
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        QTimer::singleShot(kClientMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0) Read(socket);
    }
}

void SingleInstance::Read(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLine) socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxLine + 1).trimmed();
    const std::optional<InstanceVerb> verb = VerbFromText(line);
    socket->write(verb ? "ok\n" : "unknown\n");
    socket->flush();
    socket->disconnectFromServer();
    // Queued: the verb switches the pointer, which runs waits and event loops of its
    // own; the caller has its answer first.
    if (verb)
        QMetaObject::invokeMethod(
            this, [this, v = *verb] { emit Received(v); }, Qt::QueuedConnection);
}
