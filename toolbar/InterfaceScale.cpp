/*
 * Turns the scale= text of option.ini into a percentage and puts it in force through Qt's
 * environment variables. ApplyBeforeStart saves those variables before it overwrites them,
 * RestoreEnvironment puts the saved values back, and ExecAgain calls that before it replaces the
 * process. The saved values, the applied percentage and the restart flag live in function-local
 * statics without locking and last as long as the process.
 */
#include "toolbar/InterfaceScale.h"

#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/IniFile.h"

namespace InterfaceScale {
namespace {

// What Qt reads for its scale. The desktop's own scale is set through the first ones;
// the font size in points would follow the desktop's dots per inch.
constexpr const char* kVariables[] = {"QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
                                      "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"};

struct Saved {
    // qgetenv gives empty bytes both for an unset variable and for one set to nothing; this flag
    // lets RestoreEnvironment tell them apart.
    bool set = false;
    QByteArray value;
};
std::vector<Saved>& Found() {
    static std::vector<Saved> found;
    return found;
}

std::optional<int>& AppliedPercent() {
    static std::optional<int> percent;
    return percent;
}

bool& RestartFlag() {
    static bool flag = false;
    return flag;
}

}  // namespace

std::optional<int> FromText(const QString& text) {
    QString t = text.trimmed();
    // "150 %" loses its sign, then the space before it, and gives 150. "1.5" and an empty text
    // fail in toInt, and 99 falls below kLowest.
    if (t.endsWith(QLatin1Char('%'))) t = t.chopped(1).trimmed();
    bool ok = false;
    const int percent = t.toInt(&ok, 10);
    if (!ok || percent < kLowest || percent > kHighest) return std::nullopt;
    return percent;
}

QString StoredText() {
    return TIniFile(QStringLiteral("option.ini"))
        .ReadString(QStringLiteral("option"), QStringLiteral("scale"), QString());
}

bool Store(std::optional<int> percent) {
    TIniFile ini(QStringLiteral("option.ini"));
    return ini.WriteString(QStringLiteral("option"), QStringLiteral("scale"),
                           percent ? QString::number(*percent) : QString());
}

QString Refusal(const QString& stored) {
    if (stored.trimmed().isEmpty() || FromText(stored)) return {};
    return QStringLiteral(
               "option.ini 中的 scale=%1 不能用作界面大小（可用 100 到 300 之间的整数，如 scale=200）。\n"
               "现跟随系统的大小。")
        .arg(stored.trimmed().left(40));
}

void ApplyBeforeStart(std::optional<int> percent) {
    Found().clear();
    for (const char* name : kVariables) Found().push_back({qEnvironmentVariableIsSet(name), qgetenv(name)});
    AppliedPercent() = percent;
    if (!percent) return;
    // The teacher's scale in place of the desktop's, not on top of it.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(*percent / 100.0));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_FONT_DPI", "96");
}

std::optional<int> Applied() { return AppliedPercent(); }

double RatioOfStartAt(std::optional<int> percent, double followedRatio) {
    if (percent) return *percent / 100.0;
    if (!AppliedPercent()) return followedRatio;
    bool ok = false;
    // Entry 0 is QT_SCALE_FACTOR, so that name must stay first in kVariables. A saved "1.25" gives
    // 1.25; an unset or unreadable value gives 1.
    const double factor = Found().empty() ? 0.0 : Found()[0].value.toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

double DrawingFactor() { return AppliedPercent() ? *AppliedPercent() / 100.0 : 1.0; }

void RequestRestart(bool on) { RestartFlag() = on; }
bool RestartRequested() { return RestartFlag(); }

QStringList RestartArguments(const QStringList& arguments) {
    QStringList kept;
    // Index 0 is the program's own name and is kept whatever it says.
    for (int i = 0; i < arguments.size(); ++i)
        if (i == 0 || arguments[i] != QLatin1String("--toggle")) kept << arguments[i];
    return kept;
}

void RestoreEnvironment() {
    const std::vector<Saved>& found = Found();
    for (size_t i = 0; i < found.size() && i < std::size(kVariables); ++i) {
        if (found[i].set)
            qputenv(kVariables[i], found[i].value);
        else
            qunsetenv(kVariables[i]);
    }
}

void ExecAgain(const QString& program, const QStringList& arguments, QString* errorText) {
    RestoreEnvironment();
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments) bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    // argv points into the arrays in bytes, so bytes must be complete before this loop and stay
    // untouched until execv, which also needs the closing null pointer.
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    ::execv(QFile::encodeName(program).constData(), argv.data());
    if (errorText) *errorText = QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace InterfaceScale
