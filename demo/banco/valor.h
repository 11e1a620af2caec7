// One value of a generated row: NULL, UTF-8 text, an integer, a fixed-point decimal or a date.
// Decimals keep their digits as an integer and a scale, so amounts reach both servers exactly.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QtGlobal>

namespace demo {

// `unidades` × 10^-escala: Decimal{12345, 2} is 123.45.
struct Decimal
{
    qint64 unidades = 0;
    int escala = 0;
};

inline Decimal centavos(qint64 c) { return {c, 2}; }

class Valor
{
public:
    enum Tipo : quint8 { Nulo, Texto, Inteiro, Numero, Data };

    Valor() = default;

    Valor &operator=(const QByteArray &utf8) { m_tipo = Texto; m_texto = utf8; return *this; }
    Valor &operator=(const QString &texto) { return *this = texto.toUtf8(); }
    Valor &operator=(const char *utf8) { return *this = QByteArray(utf8); }
    Valor &operator=(int n) { m_tipo = Inteiro; m_n = n; return *this; }
    Valor &operator=(qint64 n) { m_tipo = Inteiro; m_n = n; return *this; }
    Valor &operator=(Decimal d) { m_tipo = Numero; m_n = d.unidades; m_escala = d.escala; return *this; }
    Valor &operator=(QDate d) { m_tipo = Data; m_n = d.toJulianDay(); return *this; }

    void limpa() { m_tipo = Nulo; m_texto.clear(); }

    Tipo tipo() const { return m_tipo; }
    bool nulo() const { return m_tipo == Nulo; }
    const QByteArray &texto() const { return m_texto; }
    qint64 inteiro() const { return m_n; }               // Inteiro, or a Numero's digits
    int escala() const { return m_escala; }               // Numero
    qint64 diaJuliano() const { return m_n; }             // Data
    QDate data() const { return QDate::fromJulianDay(m_n); }

    // The value as PostgreSQL's COPY text format writes it (NULL as \N, text escaped).
    void acrescentaCopy(QByteArray &saida) const;

private:
    Tipo m_tipo = Nulo;
    qint8 m_escala = 0;
    qint64 m_n = 0;
    QByteArray m_texto;
};

} // namespace demo
