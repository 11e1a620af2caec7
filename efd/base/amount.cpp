// Fixed-point amount with four decimal places.
#include "amount.h"

#include "numberformat.h"
#include "pontofixo.h"

namespace {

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
    const auto number = efd::parseDecimal(text);
    if (!number)
        return std::nullopt;
    const auto raw = efd::rawAtScale(*number, 4);
    if (!raw)
        return std::nullopt;
    return fromRaw(*raw);
}

Amount Amount::rounded(int decimals) const
{
    return fromRaw(efd::roundedRaw(m_raw, 4, decimals));
}

QString Amount::toString(int decimals, QChar separator) const
{
    return QString::fromLatin1(efd::formatFixed(efd::decimalDigits(m_raw, 4), decimals, char(separator.unicode())));
}

Amount operator*(Amount a, Amount b)
{
    return Amount::fromRaw(efd::roundedDivide(__int128(a.raw()) * b.raw(), Amount::Scale));
}

Amount operator/(Amount a, Amount b)
{
    if (b.raw() == 0)
        return Amount();
    return Amount::fromRaw(efd::roundedDivide(__int128(a.raw()) * Amount::Scale, b.raw()));
}
