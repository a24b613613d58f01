// Calibration and strobe arithmetic: typed quantities, three significant digits, and
// successive differences over positions made from a known uniform acceleration.

#include <gtest/gtest.h>

#include <cmath>

#include "tools/physics/StrobeMath.h"

using namespace strobe;

namespace {

struct Typed {
    const char* text;
    const char* lastUnit;
    double si;         // 0: refused
    const char* unit;  // as shown; for a refusal, a piece the message must contain
};

// A reading as the case expects: its value and unit, or (si 0) a refusal whose
// message names what the case's unit field holds.
void ExpectRead(const Quantity& q, const Typed& c) {
    if (c.si == 0) {
        EXPECT_FALSE(q.Ok());
        EXPECT_TRUE(q.Error.contains(QString::fromUtf8(c.unit))) << q.Error.toStdString();
        return;
    }
    ASSERT_TRUE(q.Ok()) << q.Error.toStdString();
    EXPECT_DOUBLE_EQ(q.Si, c.si);
    EXPECT_EQ(q.Unit, QString::fromUtf8(c.unit));
}

TEST(StrobeMath, LengthsAreReadWithTheirUnitOrTheLastOne) {
    const Typed cases[] = {
        {"10 cm", "cm", 0.1, "cm"},   {"0.5 m", "cm", 0.5, "m"},     {"25 mm", "cm", 0.025, "mm"},
        {"10", "cm", 0.1, "cm"},      {"10", "mm", 0.01, "mm"},      {"25mm", "m", 0.025, "mm"},
        {"１２.５ ｃｍ", "m", 0.125, "cm"}, {"3厘米", "m", 0.03, "cm"},  {" 2 M ", "cm", 2, "m"},
        {"abc", "cm", 0, "abc"},      {"", "cm", 0, "请输入"},       {"   ", "cm", 0, "请输入"},
        {"0", "cm", 0, "大于零"},     {"-3 cm", "cm", 0, "大于零"},  {"10 in", "cm", 0, "in"},
        {"1e999 m", "cm", 0, "1e999"}, {"10 cm 5", "cm", 0, "cm 5"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        const Quantity q = ParseLength(QString::fromUtf8(c.text), QString::fromUtf8(c.lastUnit));
        ExpectRead(q, c);
    }
}

TEST(StrobeMath, FlashIntervalsAreReadInSecondsOrMilliseconds) {
    const Typed cases[] = {
        {"0.1 s", "", 0.1, "s"}, {"100 ms", "", 0.1, "ms"}, {"0.04", "", 0.04, "s"}, {"40毫秒", "", 0.04, "ms"},
        {"abc", "", 0, "abc"},   {"", "", 0, "请输入"},     {"0 s", "", 0, "大于零"}, {"-1 s", "", 0, "大于零"},
        {"1 h", "", 0, "h"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        const Quantity q = ParseInterval(QString::fromUtf8(c.text));
        ExpectRead(q, c);
    }
}

TEST(StrobeMath, ThreeSignificantDigits) {
    const struct {
        double v;
        const char* shown;
    } cases[] = {
        {12.44, "12.4"}, {12.46, "12.5"},    {0.5, "0.500"},     {2, "2.00"},      {9.996, "10.0"},
        {1234, "1230"},  {0.0012345, "0.00123"}, {-2.5, "-2.50"}, {999.7, "1000"}, {100, "100"},
    };
    for (const auto& c : cases) EXPECT_EQ(Significant(c.v).toStdString(), c.shown) << c.v;
}

TEST(StrobeMath, CalibratedLengthsInTheTypedUnit) {
    const Calibration cm{200, 0.1, QStringLiteral("cm")};
    EXPECT_EQ(cm.Length(248).toStdString(), "12.4 cm");
    const Calibration mm{200, 0.1, QStringLiteral("mm")};
    EXPECT_EQ(mm.Length(248).toStdString(), "124 mm");
    const Calibration m{200, 0.1, QStringLiteral("m")};
    EXPECT_EQ(m.Length(248).toStdString(), "0.124 m");
}

// Positions of a body started at v0 with acceleration a, flashed every T, laid along a
// slanted line at the calibration's scale: successive differences give a back exactly.
TEST(StrobeMath, SuccessiveDifferencesRecoverAUniformAcceleration) {
    const struct {
        double a, v0;  // m/s², m/s
        const char* interval;
        int points;
        const char* reference;  // the calibration: 200 px is this long; null for pixels
        const char* unit;       // "cm", or "" when uncalibrated
    } cases[] = {
        {2.0, 0, "0.1 s", 6, "10 cm", "cm"},      // odd count: the first interval is dropped
        {2.0, 0, "100 ms", 6, "0.1 m", "m"},      // same, metres and milliseconds
        {9.8, 0.3, "0.04 s", 5, "50 mm", "mm"},   // four intervals, none dropped
        {-1.5, 3.0, "0.2", 9, "1 m", "m"},        // slowing down, eight intervals
        {3.0, 0.5, "50 ms", 7, "20 cm", "cm"},    // six intervals, k = 3
        {400, 10, "0.1 s", 6, nullptr, ""},       // in pixels: px/s²
        {2.0, 0, "0.1 s", 4, "10 cm", "cm"},      // three intervals: no acceleration
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + std::to_string(c.points));
        const Quantity T = ParseInterval(QString::fromLatin1(c.interval));
        ASSERT_TRUE(T.Ok());
        std::optional<Calibration> cal;
        if (c.reference) {
            const Quantity ref = ParseLength(QString::fromLatin1(c.reference), QStringLiteral("cm"));
            ASSERT_TRUE(ref.Ok());
            cal = Calibration{200, ref.Si, ref.Unit};
        }
        const double perPixel = cal ? cal->MetresPerPixel() : 1.0;
        std::vector<QPointF> points;
        for (int i = 0; i < c.points; ++i) {
            const double t = i * T.Si;
            const double along = (c.v0 * t + c.a * t * t / 2) / perPixel;
            points.push_back(QPointF(100 + along * 0.8, 300 - along * 0.6));
        }
        const Analysis r = Analyse(points, T.Si, cal);
        const int n = c.points - 1;
        ASSERT_EQ(int(r.Intervals.size()), n);
        for (int i = 0; i < n; ++i) {
            // Δx over an interval is the speed at its middle times T.
            const double mid = (i + 0.5) * T.Si;
            const double dx = (c.v0 + c.a * mid) * T.Si;
            EXPECT_NEAR(r.Intervals[i], dx, 1e-9);
            EXPECT_NEAR(r.Speeds[i], dx / T.Si, 1e-9);
        }
        EXPECT_EQ(r.HasAcceleration, n >= 4);
        EXPECT_EQ(r.DroppedFirst, n >= 4 && n % 2 == 1);
        if (r.HasAcceleration) {
            EXPECT_NEAR(r.Acceleration, c.a, 1e-6 * std::fabs(c.a));
        }

        const QStringList lines = ResultLines(r, T, cal);
        ASSERT_EQ(lines.size(), 1 + n + (n >= 4 ? 1 : 0));
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("T = "))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(T.Unit));
        const QString lengthUnit = cal ? cal->Unit : QStringLiteral("px");
        const double perUnit = cal ? UnitMetres(cal->Unit) : 1.0;
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Δx₁ = ") + Significant(r.Intervals[0] / perUnit) + " " +
                                        lengthUnit))
            << lines[1].toStdString();
        EXPECT_TRUE(lines[1].endsWith(Significant(r.Speeds[0]) + (cal ? " m/s" : " px/s")));
        if (r.HasAcceleration) {
            const QString last = lines.back();
            EXPECT_TRUE(last.startsWith(QStringLiteral("逐差法"))) << last.toStdString();
            EXPECT_TRUE(last.endsWith(Significant(c.a) + (cal ? " m/s²" : " px/s²"))) << last.toStdString();
            EXPECT_EQ(last.contains(QStringLiteral("舍去 Δx₁")), r.DroppedFirst);
        }
    }
}

}  // namespace
