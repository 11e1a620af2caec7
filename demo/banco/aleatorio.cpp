// xoshiro256** (Blackman and Vigna) and splitmix64, as published; ranges by rejection, unbiased.
// Each family's stream starts from the seed mixed with an FNV-1a hash of the family's name.
#include "aleatorio.h"

namespace demo {

namespace {

quint64 splitmix64(quint64 &x)
{
    quint64 z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

quint64 rotl(quint64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

Aleatorio::Aleatorio(quint64 semente, QStringView familia)
{
    // FNV-1a of the family name mixed into the seed.
    quint64 h = 0xcbf29ce484222325ULL;
    for (QChar c : familia) {
        h ^= c.unicode();
        h *= 0x100000001b3ULL;
    }
    quint64 x = semente ^ h;
    for (quint64 &s : m_s)
        s = splitmix64(x);
}

quint64 Aleatorio::proximo()
{
    const quint64 resultado = rotl(m_s[1] * 5, 7) * 9;
    const quint64 t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = rotl(m_s[3], 45);
    return resultado;
}

qint64 Aleatorio::entre(qint64 minimo, qint64 maximo)
{
    const quint64 faixa = quint64(maximo - minimo) + 1;
    if (faixa == 0)
        return qint64(proximo());
    const quint64 limite = ~quint64(0) - (~quint64(0) % faixa);
    quint64 x;
    do {
        x = proximo();
    } while (x >= limite);
    return minimo + qint64(x % faixa);
}

bool Aleatorio::chance(double percentual)
{
    return fracao() * 100.0 < percentual;
}

double Aleatorio::fracao()
{
    return double(proximo() >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace demo
