// Windows-1252 conversion.
#include "cp1252.h"

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace efd {

namespace {

// Unicode of the bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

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
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    if (c < 0xA0)
        return '?';   // C1 controls have no Windows-1252 character
    return highByte(c);
}

void appendCp1252(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *p = out.data() + start;
    const char16_t *s = text.utf16();
    const char16_t *end = s + text.size();
    while (s < end) {
        const char16_t c = *s++;
        if (c < 0x80) {
            *p++ = char(c);
        } else if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s)) {
            ++s;
            *p++ = '?';
        } else {
            *p++ = toCp1252(c);
        }
    }
    if (p != out.data() + out.size())
        out.truncate(p - out.data());
}

namespace {

// One unit of `text` (two for a surrogate pair) as appendCp1252 writes it; false for CR, LF or `stop`.
inline bool encodeUnit(const char16_t *&s, const char16_t *end, char *&dst, char16_t stop)
{
    const char16_t c = *s++;
    if (c == stop)
        return false;
    if (char16_t(c - 0x20) < 0x60 || char16_t(c - 0xA0) < 0x60) {   // printable ASCII, Latin-1 letters
        *dst++ = char(c);
        return true;
    }
    // Control characters (C0, DEL, C1) are refused: the caller turns them into blanks.
    if (c < 0x20 || c == 0x7F || char16_t(c - 0x80) < 0x20)
        return false;
    if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s)) {
        ++s;
        *dst++ = '?';
    } else {
        *dst++ = toCp1252(c);
    }
    return true;
}

} // namespace

char *encodeCp1252Checked(char *dst, QStringView text, char16_t stop)
{
    const char16_t *const begin = text.utf16();
    const char16_t *s = begin;
    const char16_t *const end = s + text.size();
#ifdef __SSE2__
    if (end - s >= 8) {
        char *const dstBegin = dst;
        // Eight units at a time while they are all Latin-1 outside the control ranges (the byte is the
        // unit itself: no C0, DEL or C1) and none is `stop`; another block goes unit by unit.
        const __m128i vStop = _mm_set1_epi16(short(stop));
        const __m128i vHighByte = _mm_set1_epi16(short(0xFF00));
        const __m128i v20 = _mm_set1_epi16(0x20);
        const __m128i v7E = _mm_set1_epi16(0x7E);
        const __m128i vA0 = _mm_set1_epi16(0xA0);
        const __m128i zero = _mm_setzero_si128();
        auto direct = [&](__m128i v) {
            const __m128i latin1 = _mm_cmpeq_epi16(_mm_and_si128(v, vHighByte), zero);
            // Within Latin-1 (0 to 0xFF, positive as 16-bit numbers): C0 is up to 0x1F; DEL and C1 are
            // 0x7F to 0x9F.
            const __m128i c0 = _mm_cmplt_epi16(v, v20);
            const __m128i delC1 = _mm_and_si128(_mm_cmpgt_epi16(v, v7E), _mm_cmplt_epi16(v, vA0));
            const __m128i refused = _mm_or_si128(_mm_cmpeq_epi16(v, vStop), _mm_or_si128(c0, delC1));
            return _mm_movemask_epi8(_mm_andnot_si128(refused, latin1)) == 0xFFFF;
        };
        const char16_t *const lastBlock = end - 8;
        while (s <= lastBlock) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
            if (direct(v)) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(dst), _mm_packus_epi16(v, v));
                s += 8;
                dst += 8;
                continue;
            }
            for (const char16_t *const blockEnd = s + 8; s < blockEnd;)
                if (!encodeUnit(s, end, dst, stop))
                    return nullptr;
        }
        // The last units: the final eight again, overlapping what is written, when the output so far
        // is one byte per unit (the overlapped units are direct, so their bytes stay the same).
        if (s < end && dst - dstBegin == s - begin) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lastBlock));
            if (direct(v)) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(dst - (s - lastBlock)), _mm_packus_epi16(v, v));
                return dst + (end - s);
            }
        }
    }
#endif
    while (s < end)
        if (!encodeUnit(s, end, dst, stop))
            return nullptr;
    return dst;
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
        if (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] != 0)
            c = kHigh[u - 0x80];
        *p++ = c;
    }
    return out;
}

} // namespace efd
