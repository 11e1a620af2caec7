// The fields of an EFD line.
#include "linhaefd.h"

#include <cstring>

QByteArrayView CampoDaLinha(QByteArrayView linha, int k)
{
    if (k < 1)
        return {};
    const char *p = linha.data();
    const char *const fim = p + linha.size();
    // Each pass steps just past one "|": in "|C100|0|" with k 2, p ends after the second "|", so
    // the field read is "0".
    for (int visto = 0; visto < k; ++visto) {
        const void *d = std::memchr(p, '|', std::size_t(fim - p));
        if (!d)
            return {};
        p = static_cast<const char *>(d) + 1;
    }
    const void *d = std::memchr(p, '|', std::size_t(fim - p));
    // With no later "|" the field runs to the line's end.
    return QByteArrayView(p, d ? static_cast<const char *>(d) : fim);
}

void LinhaEfd::define(QByteArrayView linha)
{
    m_linha = linha;
    m_delimitadores.clear();
    const char *const inicio = linha.data();
    const char *p = inicio;
    const char *const fim = inicio + linha.size();
    while (p < fim) {
        const void *d = std::memchr(p, '|', std::size_t(fim - p));
        if (!d)
            break;
        p = static_cast<const char *>(d);
        // Offsets rather than pointers are stored, and campo slices m_linha with them, so the
        // bytes viewed must stay alive while fields are read.
        m_delimitadores.append(p - inicio);
        ++p;
    }
}

QByteArrayView LinhaEfd::campo(int k) const
{
    if (k < 1 || k > m_delimitadores.size())
        return {};
    const qsizetype inicio = m_delimitadores[k - 1] + 1;
    // In "|C100|0|" the delimiters are 0, 5 and 7: campo(1) spans 1 to 5, "C100"; campo(3) spans 8
    // to the size 8 and is empty.
    const qsizetype fim = k < m_delimitadores.size() ? m_delimitadores[k] : m_linha.size();
    return m_linha.sliced(inicio, fim - inicio);
}

QByteArrayView apara(QByteArrayView valor)
{
    qsizetype ini = 0, fim = valor.size();
    // Bytes up to 0x20 are trimmed; the unsigned cast keeps bytes above 127 from counting as
    // blanks.
    while (ini < fim && static_cast<unsigned char>(valor[ini]) <= ' ')
        ++ini;
    while (fim > ini && static_cast<unsigned char>(valor[fim - 1]) <= ' ')
        --fim;
    return valor.sliced(ini, fim - ini);
}
