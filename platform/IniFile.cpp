#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <limits>
#include <optional>

#include "platform/FileRead.h"

// A small INI reader and writer of our own rather than QSettings: section and key names
// match without regard to case, values are stored as they are (QSettings quotes and
// escapes them, and turns commas into lists), and lines we do not touch, comments
// included, survive a write.

namespace {

QString& FolderOverride() {
    static QString folder;
    return folder;
}

struct IniText {
    QStringList lines;
    QString lineEnd = QStringLiteral("\n");
};

// nullopt when the name holds something we must not read or replace: a FIFO, a device,
// a file over kIniByteLimit or one we cannot read. Reads then give the defaults, as for a
// missing file (which is empty text), and writes leave it alone.
std::optional<IniText> Load(const QString& path) {
    IniText text;
    FileRead::Result read = FileRead::ReadRegularFile(path, kIniByteLimit);
    if (read.outcome == FileRead::Outcome::Missing) return text;
    if (!read.ok()) return std::nullopt;
    QByteArray& bytes = read.bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    if (bytes.contains("\r\n")) text.lineEnd = QStringLiteral("\r\n");
    QString content = QString::fromUtf8(bytes);
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.lines = content.split(QLatin1Char('\n'));
    if (!text.lines.isEmpty() && text.lines.last().isEmpty()) text.lines.removeLast();
    return text;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> SectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return std::nullopt;
    return t.mid(1, t.size() - 2).trimmed();
}

bool IsComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The key of a "key=value" line, or nullopt.
std::optional<QString> KeyOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || IsComment(t)) return std::nullopt;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0) return std::nullopt;
    return t.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the line holding key in section, or -1. sectionEnd gets one past the last
// key line of the section (-1 when the section is missing).
int FindKey(const QStringList& lines, const QString& section, const QString& key, int* sectionEnd) {
    bool inSection = false;
    int found = -1;
    if (sectionEnd) *sectionEnd = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (auto name = SectionOf(lines[i])) {
            inSection = SameName(*name, section);
            if (inSection && sectionEnd) *sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (auto k = KeyOf(lines[i])) {
            if (sectionEnd) *sectionEnd = i + 1;
            if (found < 0 && SameName(*k, key)) found = i;
        }
    }
    return found;
}

QString ValueOf(const QString& line) {
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// Whole number in decimal, or hexadecimal after "$" or "0x"; blanks around and a sign allowed.
std::optional<int> ParseInteger(const QString& text) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        const bool decimal = u >= u'0' && u <= u'9';
        const bool hex = decimal || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!(base == 10 ? decimal : hex)) return std::nullopt;
    }
    bool ok = false;
    const qlonglong magnitude = t.toLongLong(&ok, base);
    if (!ok) return std::nullopt;
    const qlonglong value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

bool CanCreateFilesIn(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // Trying is the only sure test: permission bits say nothing to root, and a
    // read-only mount keeps its bits.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".pemblo-probe-XXXXXX")));
    return probe.open();
}

}  // namespace

bool IsInstalledProgramFolder(const QString& programFolder) {
    // An installed program's folder is a shared bin folder (/usr/bin): root could
    // write there, but settings do not belong in it. Its desktop entry beside it in
    // share/applications tells it from a build or an unpacked copy.
    return QFileInfo::exists(
        QDir(programFolder).filePath(QStringLiteral("../share/applications/org.pemblo.Pemblo.desktop")));
}

QString ChooseIniFolder(const QString& programFolder) {
    if (!IsInstalledProgramFolder(programFolder) && CanCreateFilesIn(programFolder)) return programFolder;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return config;
}

QString IniFolder() {
    if (!FolderOverride().isEmpty()) return FolderOverride();
    // The program's folder does not move during a run; probe it once.
    static const QString chosen = ChooseIniFolder(QCoreApplication::applicationDirPath());
    return chosen;
}

void SetIniFolder(const QString& folder) { FolderOverride() = folder; }

TIniFile::TIniFile(const QString& fileName) : path_(QDir(IniFolder()).filePath(fileName)) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const std::optional<IniText> text = Load(path_);
    if (!text) return defaultValue;
    const int line = FindKey(text->lines, section, key, nullptr);
    return line < 0 ? defaultValue : ValueOf(text->lines[line]);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const std::optional<IniText> text = Load(path_);
    if (!text) return defaultValue;
    const int line = FindKey(text->lines, section, key, nullptr);
    if (line < 0) return defaultValue;
    return ParseInteger(ValueOf(text->lines[line])).value_or(defaultValue);
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A file we cannot read is not overwritten: what it holds would be lost.
    std::optional<IniText> text = Load(path_);
    if (!text) return false;
    QStringList& lines = text->lines;
    int sectionEnd = -1;
    const int line = FindKey(lines, section, key, &sectionEnd);
    if (line >= 0) {
        const QString oldKey = *KeyOf(lines[line]);
        lines[line] = oldKey + QLatin1Char('=') + value;
    } else if (sectionEnd >= 0) {
        lines.insert(sectionEnd, key + QLatin1Char('=') + value);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(key + QLatin1Char('=') + value);
    }

    QSaveFile file(path_);
    // Lets a writable file in a folder we cannot create files in still be updated.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = (lines.join(text->lineEnd) + text->lineEnd).toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
