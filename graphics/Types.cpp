#include "graphics/Types.h"

#include <climits>
#include <cmath>

int Round(double v) {
    if (std::isnan(v)) return 0;
    // Clamp first so the conversion below is defined for any input.
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    // floor keeps the fraction in [0, 1) for negatives too: -2.5 gives lower -3 and fraction 0.5,
    // and as -3 is odd the result is -2.
    const double lower = std::floor(v);
    const double fraction = v - lower;
    double r = lower;
    if (fraction > 0.5) {
        r = lower + 1;
    } else if (fraction == 0.5) {
        // A tie goes to the even neighbour.
        r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    }
    return int(r);
}

EConvertError::EConvertError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

}  // namespace

int StrToInt(const QString& text) {
    const auto fail = [&text]() -> EConvertError {
        return EConvertError(QStringLiteral("“%1”不是有效的整数。").arg(text));
    };
    int begin = 0;
    int end = int(text.size());
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;

    bool negative = false;
    if (begin < end && (text[begin] == u'+' || text[begin] == u'-')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    bool hex = false;
    if (begin < end && text[begin] == u'$') {
        hex = true;
        ++begin;
    } else if (end - begin > 2 && text[begin] == u'0' &&
               (text[begin + 1] == u'x' || text[begin + 1] == u'X')) {
        hex = true;
        begin += 2;
    }
    if (begin >= end) throw fail();

    // Decimal must fit a signed 32-bit value; hex may use all 32 bits (two's complement).
    const long long limit = hex ? 0xFFFFFFFFLL : (negative ? 2147483648LL : 2147483647LL);
    long long value = 0;
    for (int i = begin; i < end; ++i) {
        const int digit =
            hex ? HexDigit(text[i]) : (text[i] >= u'0' && text[i] <= u'9' ? text[i].unicode() - u'0' : -1);
        if (digit < 0) throw fail();
        value = value * (hex ? 16 : 10) + digit;
        if (value > limit) throw fail();
    }
    if (hex) {
        const auto bits = std::uint32_t(value);
        const auto signedValue = std::int32_t(bits);
        return negative ? int(0u - std::uint32_t(signedValue)) : signedValue;
    }
    return negative ? int(-value) : int(value);
}
