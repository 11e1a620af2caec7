// The fill rules of every field of the file, written once over an output sink: a QString for the
// public fill operations, Windows-1252 bytes for the register renderer.
#pragma once

#include "amount.h"
#include "cp1252.h"
#include "numberformat.h"

#include <QDate>
#include <QString>
#include <string_view>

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

struct Cp1252Sink
{
    QByteArray &out;
    void put(QChar c) { out.append(toCp1252(c.unicode())); }
    void put(QStringView s)
    {
        if (s.size() == 1 && s[0].unicode() < 0x80)
            out.append(char(s[0].unicode()));
        else
            appendCp1252(out, s);
    }
    void putAscii(const char *s, qsizetype n) { out.append(s, n); }
    void putRepeated(QChar c, qsizetype n) { out.append(n, toCp1252(c.unicode())); }
};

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

// The delimiter removed and every line break (CR, LF or CR LF) turned into one blank.
QString withoutDelimiter(QStringView value, QStringView delimiter);
bool needsDelimiterRemoval(QStringView value, QStringView delimiter);

template <class Sink>
void text(Sink &sink, const Options &o, QStringView value, int size, bool nulo, QChar fill)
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
    sink.put(o.delimiter);
    if (size > 0) {
        if (n > size)
            n = size;
        else if (n < size)
            sink.putRepeated(fill, size - n);
    }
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
    const DecimalDigits digits = decimalDigits(value.raw(), 4);
    if (!mask.empty() && mask != "#") {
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
    sink.put(o.delimiter);
    if (nulo && value == 0.0)
        return;
    const QByteArray t = formatFixed(value, decimals);
    sink.putAscii(t.constData(), t.size());
}

// Date with a mask of "dd", "mm", "yyyy", "yy" and literal characters; the zero date is 30/12/1899.
QByteArray formatDate(QDate value, std::string_view mask);

template <class Sink>
void date(Sink &sink, const Options &o, QDate value, std::string_view mask, bool nulo)
{
    sink.put(o.delimiter);
    if (nulo && !value.isValid())
        return;
    if (mask == "ddmmyyyy" && value.isValid()) {
        char buf[8];
        const int d = value.day(), m = value.month(), y = value.year();
        buf[0] = char('0' + d / 10); buf[1] = char('0' + d % 10);
        buf[2] = char('0' + m / 10); buf[3] = char('0' + m % 10);
        buf[4] = char('0' + y / 1000 % 10); buf[5] = char('0' + y / 100 % 10);
        buf[6] = char('0' + y / 10 % 10); buf[7] = char('0' + y % 10);
        sink.putAscii(buf, 8);
        return;
    }
    const QByteArray t = formatDate(value, mask);
    sink.putAscii(t.constData(), t.size());
}

} // namespace efd::fill
