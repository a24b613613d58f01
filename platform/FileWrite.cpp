#include "platform/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace FileWrite {

namespace {

FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}

int Fault(Step step) { return Hook() ? Hook()(step) : 0; }

// A name beside the target that no other file has: hidden, marked as unfinished, and
// short, so that it fits wherever the target's own name fits.
QByteArray PartName(const QString& target, int attempt) {
    const QString name = QStringLiteral(".pemblo-%1-%2.part")
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                             .arg(attempt);
    return QFile::encodeName(QFileInfo(target).absoluteDir().filePath(name));
}

bool Fail(int err, QString* error) {
    if (error) *error = ErrorText(err);
    return false;
}

}  // namespace

void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

QString ErrorText(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("磁盘空间已满");
        case EACCES:
        case EPERM:
            return QStringLiteral("没有写入这个文件夹的权限");
        case EROFS:
            return QStringLiteral("磁盘是只读的");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("文件夹不存在");
        case EISDIR:
            return QStringLiteral("已有同名的文件夹");
        case EFBIG:
            return QStringLiteral("文件太大");
        case ENAMETOOLONG:
            return QStringLiteral("文件名太长");
        case EIO:
            return QStringLiteral("磁盘读写出错");
        default:
            return QString::fromLocal8Bit(std::strerror(err));
    }
}

bool MakePrivateFolder(const QString& folder, QString* error) {
    if (folder.isEmpty()) return Fail(ENOENT, error);
    const QByteArray path = QFile::encodeName(folder);
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent)) return Fail(EACCES, error);
    // Made private from the start, not opened up and closed again.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return Fail(errno, error);
    // A link would hand the privacy to wherever it points.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return Fail(errno, error);
    if (!S_ISDIR(st.st_mode)) return Fail(ENOTDIR, error);
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0) return Fail(errno, error);
    return true;
}

bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString* error, Access access) {
    if (fileName.isEmpty()) return Fail(ENOENT, error);
    // A link keeps pointing where it did; the file it names is the one replaced.
    const QFileInfo given(fileName);
    const QString target = given.isSymLink() ? given.symLinkTarget() : given.absoluteFilePath();
    const QByteArray targetPath = QFile::encodeName(target);

    QByteArray partPath;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        if (const int err = Fault(Step::Create)) return Fail(err, error);
        partPath = PartName(target, attempt);
        // A private file is never readable by others, not even for the moment before
        // its mode is set.
        fd = ::open(partPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    access == Access::OwnerOnly ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) return Fail(errno, error);
    }
    if (fd < 0) return Fail(EEXIST, error);

    // From here on a failure removes the unfinished file; the old one was never touched.
    auto abandon = [&](int err, bool open) {
        if (open) ::close(fd);
        ::unlink(partPath.constData());
        return Fail(err, error);
    };

    if (access == Access::OwnerOnly) {
        // The umask may only take bits away, but be exact: 0600, never less for us.
        ::fchmod(fd, 0600);
    } else {
        // The replacement keeps the permissions of the file it replaces.
        struct stat old {};
        if (::stat(targetPath.constData(), &old) == 0 && S_ISREG(old.st_mode))
            ::fchmod(fd, old.st_mode & 07777);  // a file system without modes refuses; no harm
    }

    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        if (const int err = Fault(Step::Write)) return abandon(err, true);
        const ssize_t n = ::write(fd, data, size_t(qMin(left, kWritePiece)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno, true);
        }
        if (n == 0) return abandon(ENOSPC, true);  // no progress: the device takes no more
        data += n;
        left -= n;
    }

    // Written is not yet stored: a full or failing disk may only say so here.
    if (const int err = Fault(Step::Sync)) return abandon(err, true);
    // fdatasync: the data and the file's size, which is all a reader needs.
    while (::fdatasync(fd) != 0)
        if (errno != EINTR) return abandon(errno, true);

    // Close once only, whatever it says: the descriptor is gone either way.
    const int closeFault = Fault(Step::Close);
    if (::close(fd) != 0 && !closeFault) return abandon(errno, false);
    if (closeFault) return abandon(closeFault, false);

    if (const int err = Fault(Step::Rename)) return abandon(err, false);
    if (::rename(partPath.constData(), targetPath.constData()) != 0) return abandon(errno, false);

    // The new name should outlive a power cut too. The file is complete and in place
    // whatever this says, so a folder that cannot be synced does not fail the save.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace FileWrite
