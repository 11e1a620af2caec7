// Fixed-point amount with four decimal places in a signed 64-bit integer.
// Every money value of the file goes through this type; nothing here uses binary floating point for rounding.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <climits>
#include <optional>

class Amount
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Amount() = default;
    constexpr Amount(int units) : m_raw(std::int64_t(units) * Scale) {}
    constexpr Amount(std::int64_t units) : m_raw(__builtin_mul_overflow(units, Scale, &m_raw) ? kInvalido : m_raw) {}

    static constexpr Amount fromRaw(std::int64_t raw) { Amount a; a.m_raw = raw; return a; }
    // An amount that no number is: what a value beyond the range (about 922 trillion), NaN or an
    // infinity becomes, and what arithmetic with such a value or beyond the range gives. The writer
    // refuses to write it.
    static constexpr Amount invalido() { return fromRaw(kInvalido); }
    constexpr bool isValid() const { return m_raw != kInvalido; }
    // The double's shortest decimal form, rounded to four decimals (halves away from zero); invalid for
    // NaN, the infinities and values beyond the range.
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

    constexpr Amount operator-() const { return isValid() ? fromRaw(-m_raw) : *this; }
    constexpr Amount &operator+=(Amount o) { return *this = *this + o; }
    constexpr Amount &operator-=(Amount o) { return *this = *this - o; }
    friend constexpr Amount operator+(Amount a, Amount b)
    {
        std::int64_t r = 0;
        return !a.isValid() || !b.isValid() || __builtin_add_overflow(a.m_raw, b.m_raw, &r) || r == kInvalido ? invalido() : fromRaw(r);
    }
    friend constexpr Amount operator-(Amount a, Amount b)
    {
        std::int64_t r = 0;
        return !a.isValid() || !b.isValid() || __builtin_sub_overflow(a.m_raw, b.m_raw, &r) || r == kInvalido ? invalido() : fromRaw(r);
    }
    // Product and quotient rounded to four decimals, halves away from zero.
    friend Amount operator*(Amount a, Amount b);
    friend Amount operator/(Amount a, Amount b);
    friend constexpr auto operator<=>(Amount a, Amount b) = default;
    friend constexpr bool operator==(Amount a, Amount b) = default;

private:
    static constexpr std::int64_t kInvalido = INT64_MIN;
    std::int64_t m_raw = 0;
};

// An amount formatted with two decimals (halves away from zero) and read back.
inline Amount round2(Amount a) { return a.rounded(2); }

Q_DECLARE_METATYPE(Amount)
