// Fixed-point quantity with six decimal places.
#include "quantidade.h"

#include "numberformat.h"

namespace {

std::int64_t roundedDivide(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    if (2 * r >= den)
        q += num < 0 ? -1 : 1;
    return std::int64_t(q);
}

} // namespace

std::optional<Quantidade> Quantidade::parse(QStringView text)
{
    text = text.trimmed();
    efd::DecimalDigits number;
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
    if (!anyDigit || number.digits.size() > 30)
        return std::nullopt;
    // Rounded to six places, then read as an integer of millionths.
    const QByteArray fixed = efd::formatFixed(number, 6, '.');
    __int128 raw = 0;
    for (char c : fixed) {
        if (c >= '0' && c <= '9')
            raw = raw * 10 + (c - '0');
        if (raw > INT64_MAX)
            return std::nullopt;   // beyond the type's range
    }
    return fromRaw(std::int64_t(fixed.startsWith('-') ? -raw : raw));
}

Quantidade Quantidade::rounded(int decimals) const
{
    if (decimals >= 6)
        return *this;
    std::int64_t factor = 1;
    for (int i = decimals < 0 ? 0 : decimals; i < 6; ++i)
        factor *= 10;
    return fromRaw(roundedDivide(m_raw, factor) * factor);
}

QString Quantidade::toString(int decimals, QChar separator) const
{
    return QString::fromLatin1(efd::formatFixed(efd::decimalDigits(m_raw, 6), decimals, char(separator.unicode())));
}

Quantidade operator*(Quantidade a, Quantidade b)
{
    return Quantidade::fromRaw(roundedDivide(__int128(a.raw()) * b.raw(), Quantidade::Scale));
}

Quantidade operator/(Quantidade a, Quantidade b)
{
    if (b.raw() == 0)
        return Quantidade();
    return Quantidade::fromRaw(roundedDivide(__int128(a.raw()) * Quantidade::Scale, b.raw()));
}
