#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/FileWrite.h"

namespace Autostart {

QString EntryFile() {
    // The XDG rule: a relative or empty XDG_CONFIG_HOME is ignored.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/org.pemblo.Pemblo.desktop");
}

bool IsOn() { return QFileInfo(EntryFile()).isFile(); }

QString ExecArgument(const QString& program) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    for (QChar c : program) quote = quote || reserved.contains(c);
    QString arg;
    if (!quote) {
        arg = program;
    } else {
        arg = QStringLiteral("\"");
        for (QChar c : program) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') arg += u'\\';
            arg += c;
        }
        arg += u'"';
    }
    // Then the rules of every value: a field code's "%" doubled, a backslash escaped,
    // and a line break written as \n, so the entry stays one line.
    QString value;
    for (QChar c : arg) {
        if (c == u'%')
            value += QStringLiteral("%%");
        else if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else
            value += c;
    }
    return value;
}

QByteArray EntryText(const QString& program) {
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Pemblo教学画板\n"
                             "Comment=开机时启动电子教鞭\n"
                             "Exec=%1\n"
                             "Icon=pemblo\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(ExecArgument(program));
    return text.toUtf8();
}

bool Set(bool on, const QString& program, QString* error) {
    const QString file = EntryFile();
    if (on) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder)) {
            if (error) *error = QStringLiteral("无法建立文件夹 %1").arg(folder);
            return false;
        }
        return FileWrite::WriteWholeFile(file, EntryText(program), error);
    }
    QFile entry(file);
    if (!entry.exists() && !QFileInfo(file).isSymLink()) return true;
    if (!entry.remove()) {
        if (error) *error = entry.errorString();
        return false;
    }
    return true;
}

}  // namespace Autostart
