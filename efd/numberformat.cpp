// Locale-independent number rendering for the file.
#include "numberformat.h"

#include <charconv>
#include <cmath>

namespace efd {

namespace {

void stripLeadingZeros(QByteArray &digits)
{
    qsizetype i = 0;
    // Keeps the last digit even when it is a zero: "0007" gives "7", "000" gives "0", and an empty
    // string becomes "0".
    while (i + 1 < digits.size() && digits.at(i) == '0')
        ++i;
    if (i > 0)
        digits.remove(0, i);
    if (digits.isEmpty())
        digits = "0";
}

// Adds one unit in the last place of a digit string.
void incrementDigits(QByteArray &digits)
{
    // The carry runs leftward through the nines: "199" gives "200", and "99" gives "100" through
    // the prepend.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            digits[i] = char(digits[i] + 1);
            return;
        }
        digits[i] = '0';
    }
    digits.prepend('1');
}

bool allZero(const QByteArray &digits)
{
    for (char c : digits)
        if (c != '0')
            return false;
    return true;
}

// Rounds the magnitude to `decimals` places (halves away from zero); the result has exactly
// `decimals` places and at least one integer digit.
QByteArray roundedDigits(const DecimalDigits &number, int decimals)
{
    // The digits are a magnitude with `scale` implied places. Only the first dropped digit decides
    // the rounding: "12345" at scale 4 rounded to 2 places gives "123" (1.23), and "12355" gives
    // "124" (1.24).
    QByteArray d = number.digits.isEmpty() ? QByteArray("0") : number.digits;
    int scale = number.scale;
    if (scale > decimals) {
        const qsizetype drop = scale - decimals;
        bool up;
        // When more digits are dropped than exist, the value is under half a unit, so 0.005
        // rounded to 1 place gives 0. When exactly all digits are dropped, the first one decides,
        // so 0.5 rounded to 0 places gives 1.
        if (drop > d.size()) {
            up = false;
            d = "0";
        } else if (drop == d.size()) {
            up = d.at(0) >= '5';
            d = "0";
        } else {
            up = d.at(d.size() - drop) >= '5';
            d.truncate(d.size() - drop);
        }
        if (up)
            incrementDigits(d);
        scale = decimals;
    }
    if (scale < decimals)
        d.append(QByteArray(decimals - scale, '0'));
    // Front zeros keep one integer digit: "5" with 2 decimals gives "005", that is 0.05.
    if (d.size() < decimals + 1)
        d.prepend(QByteArray(decimals + 1 - d.size(), '0'));
    return d;
}

} // namespace

DecimalDigits decimalDigits(double value)
{
    DecimalDigits r;
    if (!std::isfinite(value) || value == 0.0) {
        r.digits = "0";
        return r;
    }
    char buf[64];
    // to_chars gives the shortest form that round-trips, which can carry an exponent, such as
    // "1.5e-07" or "1e+20".
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view text(buf, std::size_t(res.ptr - buf));
    if (!text.empty() && text.front() == '-') {
        r.negative = true;
        text.remove_prefix(1);
    }
    int exponent = 0;
    if (auto e = text.find_first_of("eE"); e != std::string_view::npos) {
        std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
        text = text.substr(0, e);
    }
    int fraction = 0;
    bool afterPoint = false;
    for (char c : text) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        r.digits.append(c);
        if (afterPoint)
            ++fraction;
    }
    // "1.5e-07" gives digits "15", fraction 1 and exponent -7, so the scale is 8. "1e+20" gives
    // scale -20, which becomes 20 appended zeros at scale 0.
    r.scale = fraction - exponent;
    if (r.scale < 0) {
        r.digits.append(QByteArray(-r.scale, '0'));
        r.scale = 0;
    }
    // "0.05" collects the digits "005" at scale 2, which become "5".
    stripLeadingZeros(r.digits);
    return r;
}

DecimalDigits decimalDigits(std::int64_t raw, int scale)
{
    DecimalDigits r;
    char buf[24];
    int n = integerDigits(raw, buf);
    const char *p = buf;
    // Skips the '-' that integerDigits writes: a raw of -12345 at scale 4 gives digits "12345",
    // negative, meaning -1.2345.
    if (raw < 0) {
        r.negative = true;
        ++p;
        --n;
    }
    r.digits = QByteArray(p, n);
    r.scale = scale;
    return r;
}

QByteArray formatFixed(const DecimalDigits &number, int decimals, char separator)
{
    if (decimals < 0)
        decimals = 0;
    QByteArray d = roundedDigits(number, decimals);
    QByteArray out;
    out.reserve(d.size() + 2);
    // The sign is tested after rounding, so -0.001 at 2 places gives "0.00", not "-0.00".
    if (number.negative && !allZero(d))
        out.append('-');
    QByteArray intPart = d.left(d.size() - decimals);
    stripLeadingZeros(intPart);
    out.append(intPart);
    if (decimals > 0) {
        out.append(separator);
        out.append(d.right(decimals));
    }
    return out;
}

QByteArray formatFixed(double value, int decimals, char separator)
{
    return formatFixed(decimalDigits(value), decimals, separator);
}

QByteArray formatMask(const DecimalDigits &number, std::string_view mask, char separator)
{
    // In the integer part only '0' counts, as a minimum number of digits. In the fraction, '0'
    // sets the minimum up to its position and '#' adds optional places. Other characters add
    // nothing. With ".##", 0.25 gives ".25"; with "#0.0#", 1.5 gives "1.5".
    const auto point = mask.find('.');
    const std::string_view intMask = mask.substr(0, point);
    const std::string_view fracMask = point == std::string_view::npos ? std::string_view() : mask.substr(point + 1);
    int minInt = 0;
    for (char c : intMask)
        minInt += c == '0';
    int minDec = 0, maxDec = 0;
    for (char c : fracMask) {
        if (c == '0')
            minDec = ++maxDec;
        else if (c == '#')
            ++maxDec;
    }
    QByteArray d = roundedDigits(number, maxDec);
    QByteArray intPart = d.left(d.size() - maxDec);
    QByteArray frac = d.right(maxDec);
    while (frac.size() > minDec && frac.endsWith('0'))
        frac.chop(1);
    stripLeadingZeros(intPart);
    if (intPart == "0" && minInt == 0)
        intPart.clear();
    else if (intPart.size() < minInt)
        intPart.prepend(QByteArray(minInt - intPart.size(), '0'));
    QByteArray out;
    if (number.negative && !allZero(d))
        out.append('-');
    out.append(intPart);
    if (!frac.isEmpty()) {
        out.append(separator);
        out.append(frac);
    }
    return out;
}

int integerDigits(std::int64_t value, char *out)
{
    char tmp[24];
    int n = 0;
    // Work on the negative side so that INT64_MIN is handled.
    std::int64_t v = value < 0 ? value : -value;
    do {
        // For v ≤ 0, v % 10 is in -9..0, so subtracting it from '0' gives the digit; the digits
        // are collected from the lowest up and then reversed.
        tmp[n++] = char('0' - v % 10);
        v /= 10;
    } while (v != 0);
    int len = 0;
    if (value < 0)
        out[len++] = '-';
    while (n > 0)
        out[len++] = tmp[--n];
    return len;
}

} // namespace efd
