// Fixed-point amount with four decimal places in a signed 64-bit integer.
// Every money value of the file goes through this type; nothing here uses binary floating point for rounding.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Amount
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Amount() = default;
    constexpr Amount(int units) : m_raw(std::int64_t(units) * Scale) {}
    constexpr Amount(std::int64_t units) : m_raw(units * Scale) {}

    static constexpr Amount fromRaw(std::int64_t raw) { Amount a; a.m_raw = raw; return a; }
    // The double's shortest decimal form, rounded to four decimals (halves away from zero).
    static Amount fromDouble(double value);
    // Decimal text with a point or a comma as separator, an optional sign, no grouping:
    // "1234.5", "-0,125", "12". More than four decimals round halves away from zero.
    static std::optional<Amount> parse(QStringView text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    constexpr bool isZero() const { return m_raw == 0; }

    // Rounded to `decimals` places (0 to 4), halves away from zero.
    Amount rounded(int decimals) const;
    // Plain text with exactly `decimals` places, decimal `separator`, no grouping, no sign on zero.
    QString toString(int decimals = 2, QChar separator = QLatin1Char(',')) const;

    constexpr Amount operator-() const { return fromRaw(-m_raw); }
    constexpr Amount &operator+=(Amount o) { m_raw += o.m_raw; return *this; }
    constexpr Amount &operator-=(Amount o) { m_raw -= o.m_raw; return *this; }
    friend constexpr Amount operator+(Amount a, Amount b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Amount operator-(Amount a, Amount b) { return fromRaw(a.m_raw - b.m_raw); }
    // Product and quotient rounded to four decimals, halves away from zero.
    friend Amount operator*(Amount a, Amount b);
    friend Amount operator/(Amount a, Amount b);
    friend constexpr auto operator<=>(Amount a, Amount b) = default;
    friend constexpr bool operator==(Amount a, Amount b) = default;

private:
    std::int64_t m_raw = 0;
};

// An amount formatted with two decimals (halves away from zero) and read back.
inline Amount round2(Amount a) { return a.rounded(2); }

Q_DECLARE_METATYPE(Amount)
