#pragma once
// INI files. They live beside the program file; where that folder is not writable,
// in the user's configuration folder. A missing, unreadable or garbled file reads
// as defaults; a write that cannot be made is dropped silently. Only a regular file of
// at most kIniByteLimit bytes is read: a FIFO, a device or a huge file reads as missing
// and is never written over.

#include <QString>

// No settings file of ours comes near this; a longer one is not ours to read.
inline constexpr qint64 kIniByteLimit = 1024 * 1024;

class TIniFile {
public:
    // fileName is a bare name such as "option.ini"; IniFolder() decides where it lives.
    // Section and key names match without regard to case. ReadInteger takes decimal, or
    // hexadecimal after "$" or "0x"; anything else gives the default.
    explicit TIniFile(const QString& fileName);
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // False when the file could not be written.
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteString(const QString& section, const QString& key, const QString& value);
    QString FileName() const { return path_; }

private:
    QString path_;
};

// Where INI files live: ChooseIniFolder of the program's folder, decided once per run.
QString IniFolder();
// programFolder when files can be created in it and it is not an installed program's
// folder, else the user's configuration folder (QStandardPaths::AppConfigLocation,
// created here).
QString ChooseIniFolder(const QString& programFolder);
// True for <prefix>/bin when <prefix>/share/applications/org.pemblo.Pemblo.desktop exists.
bool IsInstalledProgramFolder(const QString& programFolder);
// Test seam: put INI files in this folder (empty restores the default).
void SetIniFolder(const QString& folder);
