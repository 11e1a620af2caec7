// What the fixed-point types share.
#include "pontofixo.h"

namespace efd {

// Reads an optional sign, then ASCII digits with at most one point or comma. Each digit after the
// separator adds one to `scale`, so "-12,5" gives negative, digits "125", scale 1. Any other
// character, including a second separator, rejects the whole text.
std::optional<DecimalDigits> parseDecimal(QStringView text)
{
    text = text.trimmed();
    DecimalDigits number;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    bool point = false, anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            number.digits.append(char(c.unicode()));
            anyDigit = true;
            if (point)
                ++number.scale;
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Rejects text without digits, such as "-" or ",", and text with more than 30 digits on both
    // sides together.
    if (!anyDigit || number.digits.size() > 30)
        return std::nullopt;
    return number;
}

std::optional<std::int64_t> rawAtScale(const DecimalDigits &number, int scale)
{
    // Rounded to `scale` places first, then read as an integer.
    const QByteArray fixed = formatFixed(number, scale, '.');
    // The count runs in 128 bits and is checked after every digit, so the first digit that passes
    // INT64_MAX is caught before anything can overflow. The '.' and '-' from formatFixed are
    // skipped because only digits are added.
    __int128 raw = 0;
    for (char c : fixed) {
        if (c >= '0' && c <= '9')
            raw = raw * 10 + (c - '0');
        if (raw > INT64_MAX)
            return std::nullopt;
    }
    return std::int64_t(fixed.startsWith('-') ? -raw : raw);
}

__int128 roundedDivide128(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    // Rounding is half away from zero. The remainder is made positive and `q` steps in the sign of
    // `num`. For -7 / 2, q = -3 and r = 1, and since 2 >= 2 the result is -4.
    if (2 * r >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

std::int64_t roundedRaw(std::int64_t raw, int scale, int decimals)
{
    if (decimals >= scale)
        return raw;
    std::int64_t factor = 1;
    // A negative `decimals` counts as 0 places. Example: raw 1234567 at scale 6 with decimals 2
    // gives factor 10^4 and 1234567 / 10000 rounds to 123, so the result is 1230000.
    for (int i = decimals < 0 ? 0 : decimals; i < scale; ++i)
        factor *= 10;
    return roundedDivide(raw, factor) * factor;
}

} // namespace efd
