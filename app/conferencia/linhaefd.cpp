// The fields of an EFD line: the delimiters found once per line (sixteen bytes at a time), or field k
// found by scanning.
#include "linhaefd.h"

#include <QtAlgorithms>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

QByteArrayView CampoDaLinha(QByteArrayView linha, int k)
{
    if (k < 1)
        return {};
    const char *p = linha.data();
    const char *const fim = p + linha.size();
    for (int visto = 0; visto < k; ++visto) {
        const void *d = std::memchr(p, '|', std::size_t(fim - p));
        if (!d)
            return {};
        p = static_cast<const char *>(d) + 1;
    }
    const void *d = std::memchr(p, '|', std::size_t(fim - p));
    return QByteArrayView(p, d ? static_cast<const char *>(d) : fim);
}

void LinhaEfd::define(QByteArrayView linha)
{
    m_linha = linha;
    m_delimitadores.clear();
    const char *const inicio = linha.data();
    const qsizetype tamanho = linha.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: the fields are short, so one search per field would cost more.
    const __m128i barra = _mm_set1_epi8('|');
    for (; i + 16 <= tamanho; i += 16) {
        const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i *>(inicio + i));
        unsigned mascara = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bloco, barra)));
        while (mascara) {
            m_delimitadores.push_back(i + qCountTrailingZeroBits(mascara));
            mascara &= mascara - 1;
        }
    }
#endif
    for (; i < tamanho; ++i)
        if (inicio[i] == '|')
            m_delimitadores.push_back(i);
}
