// The generator's deterministic random numbers: xoshiro256** seeded through splitmix64, with its own
// range reduction, so a seed gives the same data with any compiler or standard library.
#pragma once

#include <QtGlobal>
#include <QStringView>

namespace demo {

class Aleatorio
{
public:
    // A stream of its own for each family of data: adding a family never shifts another one's data.
    Aleatorio(quint64 semente, QStringView familia);

    quint64 proximo();
    // Uniform in [minimo, maximo].
    qint64 entre(qint64 minimo, qint64 maximo);
    // True with probability `percentual` / 100.
    bool chance(double percentual);
    // Uniform in [0, 1).
    double fracao();
    template<typename Lista>
    const auto &escolhe(const Lista &lista) { return lista[std::size_t(entre(0, qint64(std::size(lista)) - 1))]; }

private:
    quint64 m_s[4];
};

} // namespace demo
