// Fixed-point amount with four decimal places.
#include "amount.h"

#include <cmath>

#include "numberformat.h"
#include "pontofixo.h"


// The double goes through its shortest decimal text, not its binary value, so 0.1 gives the digits
// "1" at scale 1 and then raw 1000, not a value just below it.
Amount Amount::fromDouble(double value)
{
    if (!std::isfinite(value))
        return invalido();
    const auto raw = efd::rawAtScale(efd::decimalDigits(value), 4);
    return raw && *raw != kInvalido ? fromRaw(*raw) : invalido();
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
    // An invalid amount stays invalid, and a valid one is rounded on its raw digits. For example,
    // raw 12345 (1.2345) at 2 decimals becomes raw 12300.
    return isValid() ? fromRaw(efd::roundedRaw(m_raw, 4, decimals)) : *this;
}

QString Amount::toString(int decimals, QChar separator) const
{
    if (!isValid())
        return QStringLiteral("inválido");
    return QString::fromLatin1(efd::formatFixed(efd::decimalDigits(m_raw, 4), decimals, char(separator.unicode())));
}

namespace {

// A raw result, or the invalid amount beyond the range.
Amount noIntervalo(__int128 raw)
{
    // INT64_MIN is refused along with values beyond INT64_MAX, because that raw value is the
    // invalid marker.
    return raw > INT64_MAX || raw <= INT64_MIN ? Amount::invalido() : Amount::fromRaw(std::int64_t(raw));
}

} // namespace

Amount operator*(Amount a, Amount b)
{
    if (!a.isValid() || !b.isValid())
        return Amount::invalido();
    // The raw product has eight decimals and 128 bits, so it cannot overflow; dividing by Scale
    // brings it back to four. For example, 1.5 × 2.25 gives 15000 × 22500 = 337500000, divided by
    // 10000 is 33750, that is 3.375.
    return noIntervalo(efd::roundedDivide128(__int128(a.raw()) * b.raw(), Amount::Scale));
}

Amount operator/(Amount a, Amount b)
{
    if (!a.isValid() || !b.isValid())
        return Amount::invalido();
    // Dividing by zero gives the zero amount, not the invalid one.
    if (b.raw() == 0)
        return Amount();
    // Multiplying the dividend by Scale first keeps the quotient at four decimals. For example, 1
    // / 3 gives 10000 × 10000 / 30000 = 3333.33…, rounded to raw 3333, that is 0.3333.
    return noIntervalo(efd::roundedDivide128(__int128(a.raw()) * Amount::Scale, b.raw()));
}
