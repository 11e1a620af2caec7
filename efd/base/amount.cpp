// Fixed-point amount with four decimal places.
#include "amount.h"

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

std::int64_t rawFromDigits(const efd::DecimalDigits &number)
{
    // Round to four places first, then read the digits as an integer of ten-thousandths.
    QByteArray text = efd::formatFixed(number, 4, '.');
    std::int64_t raw = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-')
            negative = true;
        else if (c >= '0' && c <= '9')
            raw = raw * 10 + (c - '0');
    }
    return negative ? -raw : raw;
}

} // namespace

Amount Amount::fromDouble(double value)
{
    return fromRaw(rawFromDigits(efd::decimalDigits(value)));
}

std::optional<Amount> Amount::parse(QStringView text)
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
    return fromRaw(rawFromDigits(number));
}

Amount Amount::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    std::int64_t factor = 1;
    for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i)
        factor *= 10;
    return fromRaw(roundedDivide(m_raw, factor) * factor);
}

QString Amount::toString(int decimals, QChar separator) const
{
    return QString::fromLatin1(efd::formatFixed(efd::decimalDigits(m_raw, 4), decimals, char(separator.unicode())));
}

Amount operator*(Amount a, Amount b)
{
    return Amount::fromRaw(roundedDivide(__int128(a.raw()) * b.raw(), Amount::Scale));
}

Amount operator/(Amount a, Amount b)
{
    if (b.raw() == 0)
        return Amount();
    return Amount::fromRaw(roundedDivide(__int128(a.raw()) * Amount::Scale, b.raw()));
}
