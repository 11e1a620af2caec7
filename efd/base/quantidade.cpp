// Fixed-point quantity with six decimal places.
#include "quantidade.h"

#include "numberformat.h"
#include "pontofixo.h"

std::optional<Quantidade> Quantidade::parse(QStringView text)
{
    const auto number = efd::parseDecimal(text);
    if (!number)
        return std::nullopt;
    // The number is rounded to six places before it becomes an integer, and values whose raw form
    // does not fit in 64 bits give nothing.
    const auto raw = efd::rawAtScale(*number, 6);
    if (!raw)
        return std::nullopt;
    return fromRaw(*raw);
}

Quantidade Quantidade::rounded(int decimals) const
{
    return fromRaw(efd::roundedRaw(m_raw, 6, decimals));
}

QString Quantidade::toString(int decimals, QChar separator) const
{
    return QString::fromLatin1(efd::formatFixed(efd::decimalDigits(m_raw, 6), decimals, char(separator.unicode())));
}

Quantidade operator*(Quantidade a, Quantidade b)
{
    // The product of two raws is at scale 10^12, and 128 bits hold it before the division by
    // Scale. For 1.5 * 2.5, 1500000 * 2500000 / 10^6 = 3750000, which is 3.75.
    return Quantidade::fromRaw(efd::roundedDivide(__int128(a.raw()) * b.raw(), Quantidade::Scale));
}

Quantidade operator/(Quantidade a, Quantidade b)
{
    // Dividing by zero gives a zero quantity.
    if (b.raw() == 0)
        return Quantidade();
    // The dividend is scaled up by Scale first so that the quotient keeps six places.
    return Quantidade::fromRaw(efd::roundedDivide(__int128(a.raw()) * Quantidade::Scale, b.raw()));
}
