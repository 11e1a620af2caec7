// The fields of an EFD line: the delimiters found once per line (sixteen bytes at a time), or field k
// found by scanning.
#include "linhaefd.h"

#include <QtAlgorithms>
#include <algorithm>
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
    unsigned char alto = 0, menor = 0xFF;   // the high bits seen; the smallest byte seen
    bool faixa80a9F = false;
#ifdef __SSE2__
    // Sixteen bytes at a time: the fields are short, so one search per field would cost more.
    if (tamanho >= 16) {
        const __m128i barra = _mm_set1_epi8('|');
        const __m128i acimaDe9F = _mm_set1_epi8(char(0xA0));   // as signed bytes, 0x80 to 0x9F lie below it
        __m128i altos = _mm_setzero_si128();
        __m128i menores = _mm_set1_epi8(char(0xFF));
        __m128i faixa = _mm_setzero_si128();
        const auto olha = [&](const __m128i bloco) {
            altos = _mm_or_si128(altos, bloco);
            menores = _mm_min_epu8(menores, bloco);
            faixa = _mm_or_si128(faixa, _mm_cmplt_epi8(bloco, acimaDe9F));
        };
        for (; i + 16 <= tamanho; i += 16) {
            const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i *>(inicio + i));
            olha(bloco);
            unsigned mascara = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bloco, barra)));
            while (mascara) {
                m_delimitadores.push_back(i + qCountTrailingZeroBits(mascara));
                mascara &= mascara - 1;
            }
        }
        // The last sixteen bytes cover the rest: looking at some bytes twice changes none of the answers.
        olha(_mm_loadu_si128(reinterpret_cast<const __m128i *>(inicio + tamanho - 16)));
        if (_mm_movemask_epi8(altos) != 0)
            alto = 0x80;
        // Below 0x20 somewhere: the bytes' minimum is then at most 0x1F.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(menores, _mm_set1_epi8(0x1F)), menores)) != 0)
            menor = 0;
        faixa80a9F = _mm_movemask_epi8(faixa) != 0;
        for (; i < tamanho; ++i)
            if (inicio[i] == '|')
                m_delimitadores.push_back(i);
    }
#endif
    for (; i < tamanho; ++i) {
        const unsigned char c = static_cast<unsigned char>(inicio[i]);
        alto |= c;
        menor = std::min(menor, c);
        faixa80a9F |= (c & 0xE0) == 0x80;
        if (c == '|')
            m_delimitadores.push_back(i);
    }
    m_byteAlto = (alto & 0x80) != 0;
    m_byte80a9F = faixa80a9F;
    m_controle = menor < 0x20;
}

int LinhaEfd::campoNaPosicao(qsizetype posicao) const
{
    return int(std::upper_bound(m_delimitadores.cbegin(), m_delimitadores.cend(), posicao - 1) - m_delimitadores.cbegin());
}
