// Locale-independent number rendering for the file: decimal comma, no grouping, halves away from zero.
// Doubles are rendered from their shortest exact decimal form, so 1.005 rounds to 1.01 as a person expects.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string_view>

namespace efd {

// A decimal number as sign, digit string and position of the decimal point: value = digits * 10^-scale.
struct DecimalDigits
{
    bool negative = false;
    QByteArray digits;   // no leading zeros except "0"
    int scale = 0;       // number of digits after the decimal point
};

// The shortest decimal form that reads back as `value` (non-finite values give 0).
DecimalDigits decimalDigits(double value);
DecimalDigits decimalDigits(std::int64_t raw, int scale);

// Rounds to `decimals` places (negative: to an integer) halves away from zero and renders
// with exactly that many places and `separator`. A value that rounds to zero has no sign.
QByteArray formatFixed(const DecimalDigits &number, int decimals, char separator = ',');
QByteArray formatFixed(double value, int decimals, char separator = ',');

// Renders with a numeric picture: "0" mandatory digit, "#" optional digit, "." the decimal separator
// position (written as `separator`). Only the integer part's count of "0" and the decimal part matter;
// grouping is not supported (no mask of the file uses it).
QByteArray formatMask(const DecimalDigits &number, std::string_view mask, char separator = ',');

// The texts of formatFixed(value, decimals, separator), of formatFixed(decimalDigits(raw, scale), decimals,
// separator) and of formatMask(decimalDigits(raw, scale), mask, separator), written into `out` (room for
// kShortNumberRoom bytes) without allocating. They return the length, or -1 for what they leave to the
// functions above: |value| of 1e17 or more (or not finite), more than 20 places, a raw amount with more
// than 20 places of scale.
constexpr int kShortNumberRoom = 64;
int formatFixedShort(double value, int decimals, char *out, char separator = ',');
int formatFixedShort(std::int64_t raw, int scale, int decimals, char *out, char separator = ',');
int formatMaskShort(std::int64_t raw, int scale, std::string_view mask, char *out, char separator = ',');

// Appends the decimal digits of `value` (with a leading '-' when negative) to `out`; returns the count.
int integerDigits(std::int64_t value, char *out);

} // namespace efd
