// The EFD ICMS/IPI layout at run time: registers by code, their parent and order, and the fields of
// each layout version, from the compiled-in table (leiautedados.h).
#pragma once

#include "leiautedados.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <array>

class Leiaute
{
public:
    struct Registro
    {
        // The count the register's line states, checked against the file.
        enum Total { Nenhum, Total9900, Total9999, Fechamento /* X990 */ };

        const leiaute::RegistroDados *dados = nullptr;
        Total total = Nenhum;
        int indice = 0;   // position in the layout's order
        int pai = -1;     // index of the parent register; -1 for 0000 and 9999
        // The fields of each version, in line order; empty when the register is not in that version.
        std::array<QList<const leiaute::CampoDados *>, leiaute::kNumVersoes> campos;

        bool naVersao(int versao) const { return !campos[versao - leiaute::kPrimeiraVersao].isEmpty(); }
        const QList<const leiaute::CampoDados *> &camposDaVersao(int versao) const
        {
            return campos[versao - leiaute::kPrimeiraVersao];
        }
    };

    static const Leiaute &instancia();

    int numRegistros() const { return int(m_registros.size()); }
    const Registro &registro(int indice) const { return m_registros.at(indice); }
    // Index of a register code; -1 when the layout does not know it.
    int indice(QByteArrayView codigo) const;

private:
    Leiaute();

    QList<Registro> m_registros;
    QHash<quint32, int> m_porCodigo;
};
