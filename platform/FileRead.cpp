#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace FileRead {

namespace {

Result WithError(Outcome outcome, int err) {
    Result r;
    r.outcome = outcome;
    r.errorNumber = err;
    return r;
}

Result OpenFailure(int err) {
    return WithError(err == ENOENT || err == ENOTDIR ? Outcome::Missing : Outcome::Failed, err);
}

// Closes the descriptor whichever way the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Result ReadRegularFile(const QString& fileName, qint64 limit) {
    if (fileName.isEmpty()) return WithError(Outcome::Missing, ENOENT);
    const QByteArray path = QFile::encodeName(fileName);
    // A quick look first spares opening a device at all; the check that counts is the
    // one on the opened descriptor below, since the name may be swapped in between.
    struct stat st;
    if (::stat(path.constData(), &st) != 0) return OpenFailure(errno);
    if (!S_ISREG(st.st_mode)) return WithError(Outcome::NotRegular, 0);

    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return OpenFailure(errno);
    const Descriptor guard{fd};
    if (::fstat(fd, &st) != 0) return WithError(Outcome::Failed, errno);
    if (!S_ISREG(st.st_mode)) return WithError(Outcome::NotRegular, 0);
    if (st.st_size > limit) return WithError(Outcome::TooLarge, 0);

    // The size is only a hint: the file may grow or shrink while it is read, so the read
    // goes on to the end, one byte past the limit at most.
    Result r;
    qsizetype capacity = qsizetype(qMin<qint64>(st.st_size, limit)) + 1;
    r.bytes.resize(capacity);
    qsizetype filled = 0;
    for (;;) {
        if (filled == capacity) {
            if (filled > limit) return WithError(Outcome::TooLarge, 0);
            capacity = qsizetype(qMin<qint64>(qint64(capacity) * 2, limit + 1));
            r.bytes.resize(capacity);
        }
        const ssize_t n = ::read(fd, r.bytes.data() + filled, size_t(capacity - filled));
        if (n < 0) {
            if (errno == EINTR) continue;
            return WithError(Outcome::Failed, errno);
        }
        if (n == 0) break;
        filled += n;
    }
    if (filled > limit) return WithError(Outcome::TooLarge, 0);
    r.bytes.resize(filled);
    r.outcome = Outcome::Read;
    return r;
}

QString ReasonText(const Result& result) {
    switch (result.outcome) {
        case Outcome::Read:
            return QString();
        case Outcome::Missing:
            return QStringLiteral("文件不存在");
        case Outcome::NotRegular:
            return QStringLiteral("这不是一个普通文件");
        case Outcome::TooLarge:
            return QStringLiteral("文件太大");
        case Outcome::Failed:
            break;
    }
    switch (result.errorNumber) {
        case EACCES:
        case EPERM:
            return QStringLiteral("没有读取这个文件的权限");
        case EIO:
            return QStringLiteral("磁盘读写出错");
        case EISDIR:
            return QStringLiteral("这是一个文件夹");
        default:
            return QString::fromLocal8Bit(std::strerror(result.errorNumber));
    }
}

}  // namespace FileRead
