// Calibration and strobe arithmetic: typed quantities, significant digits, successive
// differences.

#include "tools/physics/StrobeMath.h"

#include <QRegularExpression>
#include <cmath>

namespace strobe {
namespace {

// Turns typed lengths and flash intervals into SI quantities, and marked points into the lines of
// results. Both parsers split the text into a number and a unit, look the unit up in a table and
// return either a value or an error message. Analyse takes the interval in seconds and an optional
// calibration; its result goes on to ResultLines, which must be given the same calibration, or the
// figures get the wrong units. No function keeps results between calls.
struct UnitName {
    const char* typed;  // UTF-8, lower case
    const char* shown;
    double si;
};
constexpr UnitName kLengthUnits[] = {
    {"m", "m", 1.0},       {"米", "m", 1.0},          {"dm", "dm", 0.1},   {"分米", "dm", 0.1},
    {"cm", "cm", 0.01},    {"厘米", "cm", 0.01},      {"mm", "mm", 0.001}, {"毫米", "mm", 0.001},
};
constexpr UnitName kTimeUnits[] = {
    {"s", "s", 1.0}, {"秒", "s", 1.0}, {"ms", "ms", 0.001}, {"毫秒", "ms", 0.001},
};

// A number and what follows it, once full-width characters are made plain.
struct Split {
    bool number = false;
    double value = 0;
    QString unit;
};
Split SplitNumber(const QString& text) {
    // Group 1 is the number with its optional sign and exponent, group 2 whatever follows the
    // spaces: "2.5e1 cm" gives 25 and "cm".
    static const QRegularExpression shape(
        QStringLiteral(R"(^([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*(.*)$)"));
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    const QRegularExpressionMatch m = shape.match(plain);
    Split s;
    if (!m.hasMatch()) return s;
    bool ok = false;
    s.value = m.captured(1).toDouble(&ok);
    // A number too large for a double, such as 1e999, counts as no number at all.
    s.number = ok && std::isfinite(s.value);
    s.unit = m.captured(2).trimmed().toLower();
    return s;
}

template <size_t N>
const UnitName* FindUnit(const UnitName (&units)[N], const QString& typed) {
    for (const UnitName& u : units)
        if (typed == QString::fromUtf8(u.typed)) return &u;
    return nullptr;
}

}  // namespace

// Expects n >= 0: a minus sign has no digit value to add to the code of subscript zero.
QString Subscript(int n) {
    QString out;
    for (const QChar d : QString::number(n)) out += QChar(0x2080 + d.digitValue());
    return out;
}

double UnitMetres(const QString& unit) {
    const UnitName* u = FindUnit(kLengthUnits, unit.toLower());
    return u ? u->si : 0;
}

Quantity ParseLength(const QString& text, const QString& lastUnit) {
    Quantity q;
    const QString shown = text.trimmed();
    if (shown.isEmpty()) {
        q.Error = QStringLiteral("请输入参照线的实际长度，例如“10 cm”。");
        return q;
    }
    const Split s = SplitNumber(text);
    if (!s.number) {
        q.Error = QStringLiteral("“%1”不是有效的长度，请输入数值和单位，例如“10 cm”。").arg(shown);
        return q;
    }
    // A unit in the text wins over lastUnit, which serves a bare number only. "25 mm" gives Si =
    // 0.025 and Unit "mm", and so does "25" when lastUnit is "mm".
    const UnitName* u = FindUnit(kLengthUnits, s.unit.isEmpty() ? lastUnit.toLower() : s.unit);
    if (!u) {
        q.Error = QStringLiteral("不认识的长度单位“%1”，请用 m、cm 或 mm。").arg(s.unit);
        return q;
    }
    if (s.value <= 0) {
        q.Error = QStringLiteral("长度必须大于零：“%1”。").arg(shown);
        return q;
    }
    q.Si = s.value * u->si;
    q.Unit = QString::fromUtf8(u->shown);
    return q;
}

Quantity ParseInterval(const QString& text) {
    Quantity q;
    const QString shown = text.trimmed();
    if (shown.isEmpty()) {
        q.Error = QStringLiteral("请输入闪光间隔，例如“0.1 s”。");
        return q;
    }
    const Split s = SplitNumber(text);
    if (!s.number) {
        q.Error = QStringLiteral("“%1”不是有效的闪光间隔，请输入数值和单位，例如“0.1 s”或“100 ms”。").arg(shown);
        return q;
    }
    const UnitName* u = FindUnit(kTimeUnits, s.unit.isEmpty() ? QStringLiteral("s") : s.unit);
    if (!u) {
        q.Error = QStringLiteral("不认识的时间单位“%1”，请用 s 或 ms。").arg(s.unit);
        return q;
    }
    if (s.value <= 0) {
        q.Error = QStringLiteral("闪光间隔必须大于零：“%1”。").arg(shown);
        return q;
    }
    q.Si = s.value * u->si;
    q.Unit = QString::fromUtf8(u->shown);
    return q;
}

QString Significant(double v, int digits) {
    // Zero has no finite logarithm, so it is answered before log10 is reached, as are infinities
    // and NaN.
    if (v == 0 || !std::isfinite(v)) return QStringLiteral("0");
    // The exponent after rounding: 9.996 becomes 10.0, not 9.996 shown as "10.00".
    int e = int(std::floor(std::log10(std::fabs(v))));
    // The weight of the last digit kept: 1234 has e = 3, so with three digits step is 10 and r is
    // 1230.
    double step = std::pow(10.0, e - digits + 1);
    double r = std::round(v / step) * step;
    const int after = int(std::floor(std::log10(std::fabs(r))));
    if (after != e) {
        e = after;
        step = std::pow(10.0, e - digits + 1);
        r = std::round(v / step) * step;
    }
    // 0.5 has e = -1 and gets three decimals, "0.500"; from 100 upwards three digits need none,
    // and max keeps the count from going negative.
    return QString::number(r, 'f', std::max(0, digits - 1 - e));
}

// Divides by both Pixels and the size of Unit, so Pixels must not be zero and Unit must be one
// that UnitMetres knows. With 200 pixels for 0.1 m, 248 pixels are 0.124 m, shown as "12.4 cm".
QString Calibration::Length(double pixels) const {
    return Significant(pixels * MetresPerPixel() / UnitMetres(Unit)) + QLatin1Char(' ') + Unit;
}

// The interval must be above zero, as ParseInterval ensures, because speeds and acceleration
// divide by it. Fewer than two points give an empty result.
Analysis Analyse(const std::vector<QPointF>& points, double interval, const std::optional<Calibration>& calibration) {
    Analysis a;
    const double scale = calibration ? calibration->MetresPerPixel() : 1.0;
    for (size_t i = 1; i < points.size(); ++i) {
        const QPointF d = points[i] - points[i - 1];
        const double dx = std::hypot(d.x(), d.y()) * scale;
        a.Intervals.push_back(dx);
        a.Speeds.push_back(dx / interval);
    }
    const size_t n = a.Intervals.size();
    if (n < 4) return a;
    a.HasAcceleration = true;
    // The halves must be equally long, so an odd count gives up its first interval: with five, k =
    // 2 and Δx₄ + Δx₅ is compared with Δx₂ + Δx₃.
    a.DroppedFirst = n % 2 == 1;
    const size_t first = a.DroppedFirst ? 1 : 0;
    const size_t k = (n - first) / 2;
    double early = 0, late = 0;
    for (size_t i = 0; i < k; ++i) {
        early += a.Intervals[first + i];
        late += a.Intervals[first + k + i];
    }
    // Under steady acceleration, intervals k places apart differ by k·a·T², and k such pairs are
    // summed, hence k². Intervals 1, 2, 3, 4 with T = 1 give (7 - 3) / 4 = 1.
    a.Acceleration = (late - early) / (double(k * k) * interval * interval);
    return a;
}

QStringList ResultLines(const Analysis& a, const Quantity& interval, const std::optional<Calibration>& calibration) {
    const QString lengthUnit = calibration ? calibration->Unit : QStringLiteral("px");
    // Intervals come in metres when calibrated and are turned back into the calibration's unit;
    // speeds stay in m/s.
    const double perUnit = calibration ? UnitMetres(calibration->Unit) : 1.0;
    const QString speedUnit = calibration ? QStringLiteral("m/s") : QStringLiteral("px/s");
    const QString accelerationUnit = calibration ? QStringLiteral("m/s²") : QStringLiteral("px/s²");
    const double shownInterval = interval.Unit == QLatin1String("ms") ? interval.Si * 1000 : interval.Si;
    QStringList lines{QStringLiteral("T = %1 %2").arg(QString::number(shownInterval, 'g', 6), interval.Unit)};
    for (size_t i = 0; i < a.Intervals.size(); ++i) {
        const QString n = Subscript(int(i) + 1);
        lines << QStringLiteral("Δx%1 = %2 %3，v%1 = %4 %5")
                     .arg(n, Significant(a.Intervals[i] / perUnit), lengthUnit, Significant(a.Speeds[i]), speedUnit);
    }
    if (a.HasAcceleration)
        lines << QStringLiteral("逐差法%1：a = %2 %3")
                     .arg(a.DroppedFirst ? QStringLiteral("（舍去 Δx₁）") : QString(), Significant(a.Acceleration),
                          accelerationUnit);
    return lines;
}

}  // namespace strobe
