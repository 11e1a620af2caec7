// Locale-independent number rendering for the file.
#include "numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace efd {

namespace {

// At least one digit always remains: "00120" becomes "120", "000" becomes "0", and an empty string
// becomes "0".
void stripLeadingZeros(QByteArray &digits)
{
    qsizetype i = 0;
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
    // The carry runs from the right. "199" becomes "200", and when every digit is 9 a '1' is
    // prepended, so "99" becomes "100".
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
    // Rounding looks only at the first dropped digit, since halves go away from zero. For example,
    // "12345" at scale 3 (12.345) to 2 decimals drops one digit, finds '5', keeps "1234" and
    // increments it to "1235", that is 12.35.
    QByteArray d = number.digits.isEmpty() ? QByteArray("0") : number.digits;
    int scale = number.scale;
    if (scale > decimals) {
        const qsizetype drop = scale - decimals;
        bool up;
        // Every kept digit is above the digits, so the value is under half a unit. For example,
        // "3" at scale 5 to 2 decimals (0.00003) becomes 0.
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
    // Zeros are padded on the right up to `decimals` places, then on the left so that one integer
    // digit exists. For example, "5" at scale 2 with 2 decimals becomes "005".
    if (d.size() < decimals + 1)
        d.prepend(QByteArray(decimals + 1 - d.size(), '0'));
    return d;
}

// What a mask asks of a number: the least integer digits (its "0"s before the point), and the least and
// most decimals (its "0"s and "#"s after the point).
struct MaskShape
{
    int minInt = 0, minDec = 0, maxDec = 0;
};

// A '0' after a '#' still makes every place up to it required. For example, "0.0#0" gives minInt
// 1, minDec 3 and maxDec 3, and "#.##" gives 0, 0 and 2.
MaskShape maskShape(std::string_view mask)
{
    const auto point = mask.find('.');
    const std::string_view intMask = mask.substr(0, point);
    const std::string_view fracMask = point == std::string_view::npos ? std::string_view() : mask.substr(point + 1);
    MaskShape m;
    for (char c : intMask)
        m.minInt += c == '0';
    for (char c : fracMask) {
        if (c == '0')
            m.minDec = ++m.maxDec;
        else if (c == '#')
            ++m.maxDec;
    }
    return m;
}

} // namespace

// Zero, negative zero, NaN and the infinities all give "0" at scale 0 with no sign. Otherwise the
// shortest round-trip text of std::to_chars is taken apart: 1.5e-07 gives the digits "15",
// fraction 1 and exponent -7, so scale 8.
DecimalDigits decimalDigits(double value)
{
    DecimalDigits r;
    if (!std::isfinite(value) || value == 0.0) {
        r.digits = "0";
        return r;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view text(buf, std::size_t(res.ptr - buf));
    if (!text.empty() && text.front() == '-') {
        r.negative = true;
        text.remove_prefix(1);
    }
    int exponent = 0;
    if (auto e = text.find_first_of("eE"); e != std::string_view::npos) {
        // The '+' after the exponent mark is skipped, because std::from_chars does not accept a
        // leading plus sign.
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
    r.scale = fraction - exponent;
    // A negative scale means a large number. For example, 1e+20 gives scale -20, which becomes
    // twenty appended zeros at scale 0.
    if (r.scale < 0) {
        r.digits.append(QByteArray(-r.scale, '0'));
        r.scale = 0;
    }
    // A value below one such as 0.25 comes out as "025" and is reduced to "25" at scale 2.
    stripLeadingZeros(r.digits);
    return r;
}

// The sign is kept apart from the magnitude's digits, and integerDigits writes no leading zeros,
// so raw 0 gives "0".
DecimalDigits decimalDigits(std::int64_t raw, int scale)
{
    DecimalDigits r;
    char buf[24];
    int n = integerDigits(raw, buf);
    const char *p = buf;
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
    // A value that rounds to zero has no sign: -0.004 at 2 decimals gives "0,00".
    if (number.negative && !allZero(d))
        out.append('-');
    // The integer part may carry the zeros that roundedDigits padded on the left, so they are
    // stripped back to one digit.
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

// The number is rounded at the most decimals the mask allows, then trailing zeros are cut down to
// the required ones. For example, 0.5 with "#.##" gives "050", the fraction becomes "5", the zero
// integer part is dropped because the mask has no '0' before the point, and the result is ",5".
QByteArray formatMask(const DecimalDigits &number, std::string_view mask, char separator)
{
    const auto [minInt, minDec, maxDec] = maskShape(mask);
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

namespace {

// A DecimalDigits in a fixed buffer: the digits are buf[begin, begin + len). Room for 17 significant
// digits, their zeros up to 1e17, 20 places and a carry.
struct ShortDigits
{
    // Digits start at index 2, so a rounding carry can write its '1' just before them without
    // moving anything.
    char buf[80];
    int begin = 2;
    int len = 0;
    int scale = 0;
    bool negative = false;

    char *digits() { return buf + begin; }
    void set(const char *s, int n)
    {
        begin = 2;
        len = n;
        std::memcpy(buf + begin, s, std::size_t(n));
    }
    void append(char c, int n)
    {
        std::memset(buf + begin + len, c, std::size_t(n));
        len += n;
    }
    // The digits move right and begin returns to 2, so the zeros go in front of whatever start the
    // digits had.
    void prependZeros(int n)
    {
        std::memmove(buf + 2 + n, buf + begin, std::size_t(len));
        begin = 2;
        std::memset(buf + begin, '0', std::size_t(n));
        len += n;
    }
    // As stripLeadingZeros.
    void stripLeadingZeros()
    {
        while (len > 1 && buf[begin] == '0') {
            ++begin;
            --len;
        }
        if (len == 0)
            set("0", 1);
    }
    bool allZero() const
    {
        for (int i = 0; i < len; ++i)
            if (buf[begin + i] != '0')
                return false;
        return true;
    }
    // As roundedDigits: exactly `decimals` places and at least one integer digit.
    void round(int decimals)
    {
        if (len == 0)
            set("0", 1);
        if (scale > decimals) {
            const int drop = scale - decimals;
            bool up;
            if (drop > len) {
                up = false;
                set("0", 1);
            } else if (drop == len) {
                up = buf[begin] >= '5';
                set("0", 1);
            } else {
                up = buf[begin + len - drop] >= '5';
                len -= drop;
            }
            if (up) {
                int i = len - 1;
                for (; i >= 0; --i) {
                    char &c = buf[begin + i];
                    if (c != '9') {
                        ++c;
                        break;
                    }
                    c = '0';
                }
                if (i < 0) {
                    buf[--begin] = '1';
                    ++len;
                }
            }
            scale = decimals;
        }
        if (scale < decimals)
            append('0', decimals - scale);
        if (len < decimals + 1)
            prependZeros(decimals + 1 - len);
    }
};

// As decimalDigits(double), for |value| < 1e17; false otherwise.
bool shortDigits(double value, ShortDigits &r)
{
    // The negated comparison also rejects NaN.
    if (!(std::fabs(value) < 1e17))
        return false;
    if (value == 0.0) {
        r.set("0", 1);
        return true;
    }
    char text[64];
    const auto res = std::to_chars(text, text + sizeof text, value);
    const char *p = text;
    const char *end = res.ptr;
    if (p < end && *p == '-') {
        r.negative = true;
        ++p;
    }
    int exponent = 0;
    for (const char *e = p; e < end; ++e) {
        if (*e == 'e' || *e == 'E') {
            std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
            end = e;
            break;
        }
    }
    r.begin = 2;
    r.len = 0;
    int fraction = 0;
    bool afterPoint = false;
    for (; p < end; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        // Text longer than 40 characters is refused, which together with the 20 places of round
        // keeps every write inside the 80-byte buffer.
        if (r.len >= 40)
            return false;
        r.buf[r.begin + r.len++] = *p;
        if (afterPoint)
            ++fraction;
    }
    r.scale = fraction - exponent;
    if (r.scale < 0) {
        // The zeros a large exponent adds are bounded by the same 40 characters.
        if (r.len - r.scale > 40)
            return false;
        r.append('0', -r.scale);
        r.scale = 0;
    }
    r.stripLeadingZeros();
    return true;
}

// As decimalDigits(raw, scale).
void shortDigits(std::int64_t raw, int scale, ShortDigits &r)
{
    char text[24];
    int n = integerDigits(raw, text);
    const char *p = text;
    if (raw < 0) {
        r.negative = true;
        ++p;
        --n;
    }
    r.set(p, n);
    r.scale = scale;
}

// As formatFixed(const DecimalDigits &, ...).
int shortFixed(ShortDigits &d, int decimals, char *out, char separator)
{
    if (decimals < 0)
        decimals = 0;
    d.round(decimals);
    char *p = out;
    if (d.negative && !d.allZero())
        *p++ = '-';
    // The integer part without leading zeros ("0" when it is all zeros).
    const char *intPart = d.digits();
    int intLen = d.len - decimals;
    while (intLen > 1 && *intPart == '0') {
        ++intPart;
        --intLen;
    }
    if (intLen == 0) {
        *p++ = '0';
    } else {
        std::memcpy(p, intPart, std::size_t(intLen));
        p += intLen;
    }
    if (decimals > 0) {
        *p++ = separator;
        std::memcpy(p, d.digits() + d.len - decimals, std::size_t(decimals));
        p += decimals;
    }
    return int(p - out);
}

// The powers of ten from 10^0 to 10^18, the largest that fit in 64 bits; this is why roundedUnits
// refuses scales or decimals above 18.
constexpr std::uint64_t kPow10[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                                     100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
                                     10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
                                     100000000000000000ULL, 1000000000000000000ULL};

// The digits of `v`, at least `width` of them (zeros in front), written at `out`; returns the count.
int unsignedDigits(std::uint64_t v, int width, char *out)
{
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n < width)
        tmp[n++] = '0';
    for (int i = 0; i < n; ++i)
        out[i] = tmp[n - 1 - i];
    return n;
}

// |raw| / 10^scale rounded to `decimals` places, halves away from zero, as an integer count of
// 10^-decimals; false when it does not fit (the digit-string path then takes over).
bool roundedUnits(std::int64_t raw, int scale, int decimals, std::uint64_t &units)
{
    // The magnitude is taken as unsigned, so INT64_MIN has one too. For example, raw 123456 at
    // scale 4 with 2 decimals divides by 100: 1234 with remainder 56, and 56 ≥ 50 gives 1235, that
    // is 12.35.
    const std::uint64_t q = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
    if (scale > 18 || decimals > 18)
        return false;
    // With more decimals than the scale, the units are multiplied up, and the function returns
    // false if that overflows.
    if (decimals >= scale)
        return !__builtin_mul_overflow(q, kPow10[decimals - scale], &units);
    const std::uint64_t div = kPow10[scale - decimals];
    units = q / div + (q % div >= div / 2 ? 1 : 0);
    return true;
}

// What maskShape gives for the masks met last: the file's masks are few and used for every amount.
MaskShape cachedMaskShape(std::string_view mask)
{
    struct Entry
    {
        char text[16];
        std::size_t size = 0;
        MaskShape shape;
    };
    // A single entry per thread, so threads never share it. Alternating between two masks
    // recomputes the shape every time, and masks of 16 or more characters always skip the entry.
    thread_local Entry last;
    if (mask.size() < sizeof last.text) {
        if (mask.size() == last.size && std::memcmp(mask.data(), last.text, mask.size()) == 0)
            return last.shape;
        std::memcpy(last.text, mask.data(), mask.size());
        last.size = mask.size();
        last.shape = maskShape(mask);
        return last.shape;
    }
    return maskShape(mask);
}

} // namespace

// Returns -1 when `decimals` is above 20 or the value is NaN, infinite or at least 1e17 in
// magnitude; otherwise returns the number of bytes written at `out`.
int formatFixedShort(double value, int decimals, char *out, char separator)
{
    ShortDigits d;
    if (decimals > 20 || !shortDigits(value, d))
        return -1;
    return shortFixed(d, decimals, out, separator);
}

// The integer path runs first. The digit-string path runs only when roundedUnits fails, that is,
// when the scale or the decimals are above 18 or the multiplication overflows. For example, raw
// -40 at scale 4 with 2 decimals gives 0 units and no sign: "0,00".
int formatFixedShort(std::int64_t raw, int scale, int decimals, char *out, char separator)
{
    if (decimals > 20 || scale < 0 || scale > 20)
        return -1;
    if (decimals < 0)
        decimals = 0;
    std::uint64_t units;
    if (roundedUnits(raw, scale, decimals, units)) {
        char *p = out;
        if (raw < 0 && units != 0)
            *p++ = '-';
        // The integer part always has at least one digit here, so 0.5 gives "0,50".
        p += unsignedDigits(units / kPow10[decimals], 1, p);
        if (decimals > 0) {
            *p++ = separator;
            p += unsignedDigits(units % kPow10[decimals], decimals, p);
        }
        return int(p - out);
    }
    ShortDigits d;
    shortDigits(raw, scale, d);
    return shortFixed(d, decimals, out, separator);
}

// Same result as formatMask. For example, raw 20000 at scale 4 with "0.##" gives units 200, the
// fraction "00" is cut away entirely, and the result is "2" with no separator.
int formatMaskShort(std::int64_t raw, int scale, std::string_view mask, char *out, char separator)
{
    if (scale < 0 || scale > 20)
        return -1;
    const auto [minInt, minDec, maxDec] = cachedMaskShape(mask);
    if (maxDec > 20 || minInt > 20)
        return -1;
    std::uint64_t units;
    if (roundedUnits(raw, scale, maxDec, units)) {
        char *p = out;
        if (raw < 0 && units != 0)
            *p++ = '-';
        const std::uint64_t intPart = units / kPow10[maxDec];
        // A zero integer part is printed only when the mask asks for integer digits, and it is
        // then padded to minInt.
        if (intPart != 0 || minInt > 0)
            p += unsignedDigits(intPart, std::max(minInt, 1), p);
        char frac[24];
        unsignedDigits(units % kPow10[maxDec], maxDec, frac);
        int fracLen = maxDec;
        while (fracLen > minDec && frac[fracLen - 1] == '0')
            --fracLen;
        if (fracLen > 0) {
            *p++ = separator;
            std::memcpy(p, frac, std::size_t(fracLen));
            p += fracLen;
        }
        return int(p - out);
    }
    // This fallback repeats formatMask on the fixed buffer, since roundedUnits could not hold the
    // value.
    ShortDigits d;
    shortDigits(raw, scale, d);
    d.round(maxDec);
    const char *intPart = d.digits();
    int intLen = d.len - maxDec;
    const char *frac = intPart + intLen;
    int fracLen = maxDec;
    while (fracLen > minDec && frac[fracLen - 1] == '0')
        --fracLen;
    while (intLen > 1 && *intPart == '0') {
        ++intPart;
        --intLen;
    }
    // A zero integer part counts as absent, as in formatMask, unless the mask asks for integer
    // digits.
    const bool zeroInt = intLen == 0 || (intLen == 1 && *intPart == '0');
    char *p = out;
    if (d.negative && !d.allZero())
        *p++ = '-';
    if (zeroInt && minInt == 0) {
        // no integer part
    } else {
        const int shown = zeroInt ? 1 : intLen;
        for (int i = shown; i < minInt; ++i)
            *p++ = '0';
        if (zeroInt) {
            *p++ = '0';
        } else {
            std::memcpy(p, intPart, std::size_t(intLen));
            p += intLen;
        }
    }
    if (fracLen > 0) {
        *p++ = separator;
        std::memcpy(p, frac, std::size_t(fracLen));
        p += fracLen;
    }
    return int(p - out);
}

// `out` needs room for 20 bytes, the length of INT64_MIN with its sign. For example, -42 writes
// "-42" and returns 3.
int integerDigits(std::int64_t value, char *out)
{
    char tmp[24];
    int n = 0;
    // The magnitude as unsigned, so that INT64_MIN is handled.
    std::uint64_t v = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
    do {
        tmp[n++] = char('0' + v % 10);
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
