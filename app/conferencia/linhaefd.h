// The fields of an EFD line: field k is the text between the k-th and the (k+1)-th "|" (the rest of the
// line when there is no (k+1)-th, empty when the line has fewer than k), so field 1 is the register code.
#pragma once

#include <QByteArrayView>
#include <vector>

// Field k of one line, found by scanning it.
QByteArrayView CampoDaLinha(QByteArrayView linha, int k);

// A line split once, for reading many of its fields.
class LinhaEfd
{
public:
    void define(QByteArrayView linha);

    QByteArrayView texto() const { return m_linha; }
    QByteArrayView campo(int k) const
    {
        const qsizetype n = qsizetype(m_delimitadores.size());
        if (k < 1 || k > n)
            return {};
        const qsizetype inicio = m_delimitadores[std::size_t(k - 1)] + 1;
        const qsizetype fim = k < n ? m_delimitadores[std::size_t(k)] : m_linha.size();
        return QByteArrayView(m_linha.data() + inicio, fim - inicio);
    }
    // Number of "|" in the line.
    int delimitadores() const { return int(m_delimitadores.size()); }
    // The field that holds byte `posicao`: the number of "|" before it (0 before the first).
    int campoNaPosicao(qsizetype posicao) const;
    // Whether the line holds a byte above 0x7F, one from 0x80 to 0x9F (where Windows-1252 has its few
    // characters of no accented letter, and its undefined bytes), or one below 0x20 (a control character).
    bool temByteAlto() const { return m_byteAlto; }
    bool temByte80a9F() const { return m_byte80a9F; }
    bool temControle() const { return m_controle; }

private:
    QByteArrayView m_linha;
    std::vector<qsizetype> m_delimitadores;   // positions of the "|"
    bool m_byteAlto = false;
    bool m_byte80a9F = false;
    bool m_controle = false;
};

// A register code as one number, for quick comparisons: texts of up to seven bytes map one to one
// (their length in the top byte); every longer text gives kCodigoLongo.
inline constexpr quint64 kCodigoLongo = ~quint64(0);
inline quint64 chaveDoCodigo(QByteArrayView codigo)
{
    if (codigo.size() > 7)
        return kCodigoLongo;
    quint64 k = quint64(codigo.size()) << 56;
    for (qsizetype i = 0; i < codigo.size(); ++i)
        k |= quint64(static_cast<unsigned char>(codigo[i])) << (8 * i);
    return k;
}

// The value without blanks and control characters at either end.
inline QByteArrayView apara(QByteArrayView valor)
{
    const char *ini = valor.data();
    const char *fim = ini + valor.size();
    while (ini < fim && static_cast<unsigned char>(*ini) <= ' ')
        ++ini;
    while (fim > ini && static_cast<unsigned char>(fim[-1]) <= ' ')
        --fim;
    return QByteArrayView(ini, fim - ini);
}
