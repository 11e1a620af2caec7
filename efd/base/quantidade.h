// Fixed-point quantity with six decimal places in a signed 64-bit integer: quantities, unit values and
// conversion factors of the file (C170 QTD, H010 VL_UNIT, 0220 FAT_CONV, Block K). Exact like the
// amounts; a binary float can reach it only as a literal, converted while compiling.
#pragma once

#include "amount.h"

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Quantidade
{
public:
    static constexpr std::int64_t Scale = 1000000;

    constexpr Quantidade() = default;
    constexpr Quantidade(int units) : m_raw(std::int64_t(units) * Scale) {}
    constexpr Quantidade(std::int64_t units) : m_raw(units * Scale) {}
    // A decimal literal of up to six places (`Quantidade(0.5)`), converted while compiling.
    consteval Quantidade(double literal)
        : m_raw(literal < 0 ? -std::int64_t(-literal * Scale + 0.5) : std::int64_t(literal * Scale + 0.5)) {}

    static constexpr Quantidade fromRaw(std::int64_t raw) { Quantidade q; q.m_raw = raw; return q; }
    static constexpr Quantidade fromAmount(Amount a) { return fromRaw(a.raw() * (Scale / Amount::Scale)); }
    // Decimal text with a point or a comma as separator, an optional sign, no grouping: "1234.5",
    // "-0,125", "12". More than six decimals round halves away from zero.
    static std::optional<Quantidade> parse(QStringView text);

    constexpr std::int64_t raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }

    // Rounded to `decimals` places (0 to 6), halves away from zero.
    Quantidade rounded(int decimals) const;
    // Plain text with exactly `decimals` places, decimal `separator`, no grouping, no sign on zero.
    QString toString(int decimals = 6, QChar separator = QLatin1Char(',')) const;

    constexpr Quantidade operator-() const { return fromRaw(-m_raw); }
    constexpr Quantidade &operator+=(Quantidade o) { m_raw += o.m_raw; return *this; }
    constexpr Quantidade &operator-=(Quantidade o) { m_raw -= o.m_raw; return *this; }
    friend constexpr Quantidade operator+(Quantidade a, Quantidade b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Quantidade operator-(Quantidade a, Quantidade b) { return fromRaw(a.m_raw - b.m_raw); }
    // Product and quotient rounded to six decimals, halves away from zero.
    friend Quantidade operator*(Quantidade a, Quantidade b);
    friend Quantidade operator/(Quantidade a, Quantidade b);
    friend constexpr auto operator<=>(Quantidade a, Quantidade b) = default;
    friend constexpr bool operator==(Quantidade a, Quantidade b) = default;

private:
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Quantidade)
