#pragma once
// Writing a whole file so that afterwards it holds either all the new bytes or exactly
// what it held before. The bytes go to a new file beside the old one; every write, the
// sync to the disk and the close are checked, and only a file that is known to be
// complete on the disk takes the old one's name. A full disk, a quota or a failing
// device therefore never leaves a truncated file, and never one reported as saved.

#include <QByteArray>
#include <QString>
#include <functional>

namespace FileWrite {

// The steps of a write, in order. Tests name one to make it fail.
enum class Step { Create, Write, Sync, Close, Rename };

// Who may read what is written.
enum class Access {
    AsUmask,    // as any new file of the user's (pictures saved for others to use)
    OwnerOnly,  // 0600 whatever the umask and whatever the replaced file allowed
};

// Writes bytes as the file fileName, replacing any file of that name (a symbolic link
// is followed: its target is replaced, the link stays). True on success; on failure
// nothing on the disk has changed and *error says why, in words for the teacher.
// AsUmask keeps the permissions of a file it replaces.
bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString* error,
                    Access access = Access::AsUmask);

// Makes folder and any missing parents, and leaves folder itself at 0700 even if it
// already stood with other modes. False (and *error) if it cannot be made so.
bool MakePrivateFolder(const QString& folder, QString* error);

// Words for a system error number, as WriteWholeFile reports it.
QString ErrorText(int errorNumber);

// For tests: called before the system call of each step (for Step::Write, before each
// piece of at most kWritePiece bytes); a non-zero result makes that step fail with this
// error number, as if the system had returned it. An empty hook removes the faults.
using FaultHook = std::function<int(Step)>;
void SetFaultHook(FaultHook hook);
inline constexpr qint64 kWritePiece = 1 << 20;

}  // namespace FileWrite
