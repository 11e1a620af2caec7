// Windows-1252 conversion.
#include "cp1252.h"

#include <array>

namespace efd {

namespace {

// Unicode of the bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// A linear search over the 32 entries, where index i stands for byte 0x80 + i. A code point that
// is not in the table gives '?'. A zero entry is never matched, because callers send code points
// below 0x80 elsewhere.
char highByte(char16_t c)
{
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

char toCp1252(char16_t c)
{
    // ASCII and 0xA0 to 0xFF have the same values in Windows-1252, so those code points are cast
    // straight to a byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    if (c < 0xA0)
        return '?';   // C1 controls have no Windows-1252 character
    return highByte(c);
}

void appendCp1252(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    // Room is made for one byte per UTF-16 unit. A surrogate pair uses two units but writes one
    // byte, so the string is cut to its written length at the end.
    out.resize(start + text.size());
    char *p = out.data() + start;
    const char16_t *s = text.utf16();
    const char16_t *end = s + text.size();
    while (s < end) {
        const char16_t c = *s++;
        if (c < 0x80) {
            *p++ = char(c);
        } else if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s)) {
            // A character outside the BMP becomes a single '?'. A lone surrogate goes to toCp1252
            // instead and also becomes '?'.
            ++s;
            *p++ = '?';
        } else {
            *p++ = toCp1252(c);
        }
    }
    out.truncate(p - out.data());
}

QByteArray toCp1252(QStringView text)
{
    QByteArray out;
    appendCp1252(out, text);
    return out;
}

QString fromCp1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    for (char b : bytes) {
        const unsigned char u = static_cast<unsigned char>(b);
        char16_t c = u;
        // Bytes 0x80 to 0x9F are mapped through the table. An undefined byte (zero in the table)
        // keeps its own value, so 0x81 becomes U+0081.
        if (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] != 0)
            c = kHigh[u - 0x80];
        *p++ = c;
    }
    return out;
}

} // namespace efd
