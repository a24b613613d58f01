#pragma once
// Reading a whole file that the teacher, a setting or another program may have pointed
// anywhere: a FIFO, a device, /dev/zero, a file still growing. Only a regular file is
// read, it is opened without blocking (a FIFO with no writer would otherwise hang the
// caller in open()), and never more than a limit of its bytes is taken in. Anything
// else is reported as such, quickly, with nothing allocated beyond the limit.

#include <QByteArray>
#include <QString>

namespace FileRead {

enum class Outcome {
    Read,        // bytes holds the whole file
    Missing,     // no such file (or a folder on the way is missing)
    NotRegular,  // a FIFO, device, socket or folder: not opened for reading
    TooLarge,    // a regular file with more than the limit's bytes
    Failed,      // exists but could not be opened or read (permission, I/O error)
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QByteArray bytes;     // only when outcome is Read
    int errorNumber = 0;  // the system's error number for Missing and Failed
    bool ok() const { return outcome == Outcome::Read; }
};

// Reads the file fileName (a symbolic link is followed) when it is a regular file of at
// most limit bytes. Safe to call on any thread; never blocks on a FIFO or device.
Result ReadRegularFile(const QString& fileName, qint64 limit);

// Why a read did not succeed, in words for the teacher (empty for Read).
QString ReasonText(const Result& result);

}  // namespace FileRead
