// What the file's fixed-point types (amounts, quantities) share: decimal text read into digits, rounding
// to a number of places and exact division, all halves away from zero.
#pragma once

#include "numberformat.h"

#include <QStringView>
#include <cstdint>
#include <optional>

namespace efd {

// Decimal text with a point or a comma as separator, an optional sign, no grouping ("1234.5", "-0,125",
// "12"); nothing for anything else, or for more than 30 digits.
std::optional<DecimalDigits> parseDecimal(QStringView text);
// `number` rounded to `scale` places as an integer of 10^-scale units; nothing beyond the 64-bit range.
std::optional<std::int64_t> rawAtScale(const DecimalDigits &number, int scale);
// num / den, rounded.
__int128 roundedDivide128(__int128 num, __int128 den);
inline std::int64_t roundedDivide(__int128 num, __int128 den) { return std::int64_t(roundedDivide128(num, den)); }
// `raw` (at `scale` places) rounded to `decimals` places, at the same scale.
std::int64_t roundedRaw(std::int64_t raw, int scale, int decimals);

} // namespace efd
