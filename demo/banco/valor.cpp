// The COPY text form of a generated value: locale-free digits, ISO dates, backslash escapes.
// Written by hand (no QString::number, no printf) so nothing depends on the process's locale.
#include "valor.h"

namespace demo {

namespace {

// Digits are written from the end of buf towards the start, then appended in one go. The loop
// continues while digits remain or the minimum width is not yet reached. For example, n = 7 with
// minimoDigitos 2 gives "07". 24 bytes are enough for the 20 digits of the largest quint64.
void acrescentaInteiro(QByteArray &saida, quint64 n, int minimoDigitos = 1)
{
    char buf[24];
    int i = 24;
    do {
        buf[--i] = char('0' + n % 10);
        n /= 10;
    } while (n != 0 || 24 - i < minimoDigitos);
    saida.append(buf + i, 24 - i);
}

} // namespace

void Valor::acrescentaCopy(QByteArray &saida) const
{
    switch (m_tipo) {
    case Nulo:
        saida.append("\\N", 2);
        return;
    case Texto:
        // Only backslash, tab, newline and carriage return are escaped. Every other byte,
        // including each byte of a multibyte UTF-8 sequence, is copied as it is.
        for (char c : m_texto) {
            switch (c) {
            case '\\': saida.append("\\\\", 2); break;
            case '\t': saida.append("\\t", 2); break;
            case '\n': saida.append("\\n", 2); break;
            case '\r': saida.append("\\r", 2); break;
            default: saida.append(c);
            }
        }
        return;
    case Inteiro:
        if (m_n < 0)
            saida.append('-');
        // The magnitude is negated in unsigned arithmetic, so the smallest qint64 also converts
        // without signed overflow.
        acrescentaInteiro(saida, m_n < 0 ? quint64(0) - quint64(m_n) : quint64(m_n));
        return;
    // The integer part and the zero-padded fraction are written separately. For example, m_n =
    // -12345 with scale 2 gives divisor 100, then "-123", ".", and "45", producing "-123.45".
    // 12305 gives "123.05", because the fraction is padded to m_escala digits.
    case Numero: {
        const quint64 absoluto = m_n < 0 ? quint64(0) - quint64(m_n) : quint64(m_n);
        quint64 divisor = 1;
        for (int i = 0; i < m_escala; ++i)
            divisor *= 10;
        if (m_n < 0)
            saida.append('-');
        acrescentaInteiro(saida, absoluto / divisor);
        if (m_escala > 0) {
            saida.append('.');
            acrescentaInteiro(saida, absoluto % divisor, m_escala);
        }
        return;
    }
    // The year is padded to four digits and the month and day to two, giving the ISO "YYYY-MM-DD"
    // form.
    case Data: {
        const QDate d = data();
        acrescentaInteiro(saida, quint64(d.year()), 4);
        saida.append('-');
        acrescentaInteiro(saida, quint64(d.month()), 2);
        saida.append('-');
        acrescentaInteiro(saida, quint64(d.day()), 2);
        return;
    }
    }
}

} // namespace demo
