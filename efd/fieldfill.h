// The fill rules of every field of the file, written once over an output sink: a QString for the
// public fill operations, Windows-1252 bytes for the register renderer.
#pragma once

#include "efd/base/amount.h"
#include "efd/base/cp1252.h"
#include "efd/base/numberformat.h"
#include "efderros.h"

#include <QDate>
#include <QString>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace efd::fill {

struct Options
{
    QStringView delimiter;
    bool trim = false;
    bool replaceDelimiter = false;
};

struct StringSink
{
    QString &out;
    void put(QChar c) { out.append(c); }
    void put(QStringView s) { out.append(s); }
    void putAscii(const char *s, qsizetype n) { out.append(QLatin1StringView(s, n)); }
    void putRepeated(QChar c, qsizetype n) { out.append(QString(n, c)); }
};

// Room for `n` more bytes at the end of `out` (one size change, no insertion call).
inline char *appendRoom(QByteArray &out, qsizetype n)
{
    const qsizetype size = out.size();
    out.resize(size + n);
    return out.data() + size;
}

struct Cp1252Sink
{
    QByteArray &out;
    void put(QChar c) { *appendRoom(out, 1) = toCp1252(c.unicode()); }
    void put(QStringView s)
    {
        if (s.size() == 1 && s[0].unicode() < 0x80)
            *appendRoom(out, 1) = char(s[0].unicode());
        else
            appendCp1252(out, s);
    }
    void putAscii(const char *s, qsizetype n)
    {
        if (n > 0)
            std::memcpy(appendRoom(out, n), s, std::size_t(n));
    }
    void putRepeated(QChar c, qsizetype n)
    {
        if (n > 0)
            std::memset(appendRoom(out, n), toCp1252(c.unicode()), std::size_t(n));
    }
    // An ASCII delimiter, `pad` copies of `fill` and `n` ASCII bytes, in one size change.
    void putAsciiField(char delimiter, char fill, qsizetype pad, const char *s, qsizetype n)
    {
        char *p = appendRoom(out, 1 + pad + n);
        *p++ = delimiter;
        std::memset(p, fill, std::size_t(pad));
        std::memcpy(p + pad, s, std::size_t(n));
    }
};

// The delimiter's byte when it is one ASCII character (the usual "|"), otherwise -1.
inline int asciiDelimiter(const Options &o)
{
    return o.delimiter.size() == 1 && o.delimiter[0].unicode() < 0x80 ? int(o.delimiter[0].unicode()) : -1;
}

inline bool isTrimmed(QChar c) { return c.unicode() <= 32; }

inline QStringView trimmed(QStringView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && isTrimmed(v[b]))
        ++b;
    while (e > b && isTrimmed(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

// The delimiter removed and every line break (CR, LF or CR LF) and other control character (C0, DEL, C1)
// turned into one blank.
QString withoutDelimiter(QStringView value, QStringView delimiter);
bool needsDelimiterRemoval(QStringView value, QStringView delimiter);

// The common text field in one pass: an ASCII delimiter, no cut or padding, and a value without line
// breaks and without the delimiter, so that their removal would change nothing (false otherwise, and
// nothing is written). Trimming first gives the same text then: what the removal could touch at the
// ends is trimmed anyway.
inline bool plainText(Cp1252Sink &sink, const Options &o, QStringView value, int size)
{
    const int delimiter = asciiDelimiter(o);
    if (delimiter < 0 || size > 0)
        return false;
    const QStringView v = o.trim ? trimmed(value) : value;
    QByteArray &out = sink.out;
    const qsizetype start = out.size();
    char *const p = appendRoom(out, 1 + v.size());
    *p = char(delimiter);
    const char *const end = encodeCp1252Checked(p + 1, v, char16_t(delimiter));
    if (!end) {
        out.truncate(start);
        return false;
    }
    if (end != p + 1 + v.size())
        out.truncate(end - out.constData());
    return true;
}

// Out of line, so that the common case above does not pay for its frame.
template <class Sink>
Q_NEVER_INLINE void textGeneral(Sink &sink, const Options &o, QStringView value, int size, bool nulo, QChar fill);

template <class Sink>
void text(Sink &sink, const Options &o, QStringView value, int size, bool nulo, QChar fill)
{
    if constexpr (std::is_same_v<Sink, Cp1252Sink>) {
        if (plainText(sink, o, value, size))
            return;
    }
    textGeneral(sink, o, value, size, nulo, fill);
}

template <class Sink>
Q_NEVER_INLINE void textGeneral(Sink &sink, const Options &o, QStringView value, int size, bool nulo, QChar fill)
{
    sink.put(o.delimiter);
    if (nulo && value.isEmpty())
        return;
    QString replaced;
    if (o.replaceDelimiter && needsDelimiterRemoval(value, o.delimiter)) {
        replaced = withoutDelimiter(value, o.delimiter);
        value = replaced;
    }
    if (o.trim)
        value = trimmed(value);
    if (size > 0) {
        if (value.size() > size)
            value = value.first(size);
        else if (value.size() < size)
            sink.putRepeated(fill, size - value.size());
    }
    sink.put(value);
}

// ASCII already rendered (digits of a number): padded in front with `fill` to `size`, or cut to `size`.
template <class Sink>
void asciiField(Sink &sink, const Options &o, const char *s, qsizetype n, int size, QChar fill)
{
    qsizetype pad = 0;
    if (size > 0) {
        if (n > size)
            n = size;
        else if (n < size)
            pad = size - n;
    }
    if constexpr (std::is_same_v<Sink, Cp1252Sink>) {
        if (const int delimiter = asciiDelimiter(o); delimiter >= 0)
            return sink.putAsciiField(char(delimiter), toCp1252(fill.unicode()), pad, s, n);
    }
    sink.put(o.delimiter);
    if (pad > 0)
        sink.putRepeated(fill, pad);
    sink.putAscii(s, n);
}

template <class Sink>
void integer(Sink &sink, const Options &o, qint64 value, int size, bool nulo, QChar fill)
{
    if (nulo && value == 0) {
        sink.put(o.delimiter);
        return;
    }
    char buf[24];
    asciiField(sink, o, buf, integerDigits(value, buf), size, fill);
}

template <class Sink>
void amount(Sink &sink, const Options &o, Amount value, int size, int decimal, bool nulo, QChar fill,
            std::string_view mask)
{
    if (nulo && value.isZero()) {
        sink.put(o.delimiter);
        return;
    }
    const bool masked = !mask.empty() && mask != "#";
    if (masked || !nulo) {
        char buf[kShortNumberRoom];
        int n = masked ? formatMaskShort(value.raw(), 4, mask, buf) : formatFixedShort(value.raw(), 4, decimal, buf);
        if (n >= 0) {
            if (masked)
                return asciiField(sink, o, buf, n, 0, fill);
            // Implied decimals: the digits without a separator.
            if (decimal > 0) {
                std::memmove(buf + n - decimal - 1, buf + n - decimal, std::size_t(decimal));
                --n;
            }
            return asciiField(sink, o, buf, n, size, fill);
        }
    }
    const DecimalDigits digits = decimalDigits(value.raw(), 4);
    if (masked) {
        const QByteArray t = formatMask(digits, mask);
        sink.put(o.delimiter);
        sink.putAscii(t.constData(), t.size());
        return;
    }
    // Implied decimals: the digits without a separator.
    QByteArray t = formatFixed(digits, decimal);
    if (decimal > 0)
        t.remove(t.size() - decimal - 1, 1);
    if (nulo) {
        integer(sink, o, t.toLongLong(), size, true, fill);
        return;
    }
    asciiField(sink, o, t.constData(), t.size(), size, fill);
}

template <class Sink>
void decimal(Sink &sink, const Options &o, double value, int decimals, bool nulo)
{
    if (!std::isfinite(value))
        throw EEfdTXTClassErro(QStringLiteral("Valor fora do intervalo dos valores do arquivo (não é um número)."));
    if (nulo && value == 0.0) {
        sink.put(o.delimiter);
        return;
    }
    char buf[kShortNumberRoom];
    if (const int n = formatFixedShort(value, decimals, buf); n >= 0)
        return asciiField(sink, o, buf, n, 0, u'0');
    sink.put(o.delimiter);
    const QByteArray t = formatFixed(value, decimals);
    sink.putAscii(t.constData(), t.size());
}

// A fixed-point value (`raw` at `scale` decimals) with exactly `decimals` places, halves away from zero.
template <class Sink>
void exactDecimal(Sink &sink, const Options &o, std::int64_t raw, int scale, int decimals, bool nulo)
{
    if (nulo && raw == 0) {
        sink.put(o.delimiter);
        return;
    }
    char buf[kShortNumberRoom];
    if (const int n = formatFixedShort(raw, scale, decimals, buf); n >= 0)
        return asciiField(sink, o, buf, n, 0, u'0');
    sink.put(o.delimiter);
    const QByteArray t = formatFixed(decimalDigits(raw, scale), decimals);
    sink.putAscii(t.constData(), t.size());
}

// Date with a mask of "dd", "mm", "yyyy", "yy" and literal characters; the zero date is 30/12/1899.
QByteArray formatDate(QDate value, std::string_view mask);

template <class Sink>
void date(Sink &sink, const Options &o, QDate value, std::string_view mask, bool nulo)
{
    if (nulo && !value.isValid()) {
        sink.put(o.delimiter);
        return;
    }
    if (mask == "ddmmyyyy" && value.isValid()) {
        char buf[8];
        int y = 0, m = 0, d = 0;
        value.getDate(&y, &m, &d);
        buf[0] = char('0' + d / 10); buf[1] = char('0' + d % 10);
        buf[2] = char('0' + m / 10); buf[3] = char('0' + m % 10);
        buf[4] = char('0' + y / 1000 % 10); buf[5] = char('0' + y / 100 % 10);
        buf[6] = char('0' + y / 10 % 10); buf[7] = char('0' + y % 10);
        return asciiField(sink, o, buf, 8, 0, u'0');
    }
    sink.put(o.delimiter);
    const QByteArray t = formatDate(value, mask);
    sink.putAscii(t.constData(), t.size());
}

} // namespace efd::fill
