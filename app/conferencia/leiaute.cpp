// The layout at run time: the compiled-in rows indexed by register code, with each register's fields
// per layout version and the count its line states.
#include "leiaute.h"

#include <cstring>

namespace {

// Packs a code's first four bytes into one integer key; callers must pass at least four bytes.
// Building and looking up keys both go through this function, so they match.
quint32 chave(QByteArrayView codigo)
{
    quint32 k = 0;
    std::memcpy(&k, codigo.data(), 4);
    return k;
}

} // namespace

const Leiaute &Leiaute::instancia()
{
    // Built on the first call from the compiled-in table and shared by later calls.
    static const Leiaute leiaute;
    return leiaute;
}

Leiaute::Leiaute()
{
    using namespace leiaute;
    m_registros.resize(kNumRegistros);
    for (int i = 0; i < kNumRegistros; ++i) {
        const RegistroDados &d = kRegistros[i];
        Registro &r = m_registros[i];
        r.dados = &d;
        r.indice = i;
        const QByteArrayView codigo(d.codigo, 4);
        // Only 9900, 9999 and level-1 codes ending in 990 (e.g. C990) state a count that is
        // checked.
        if (codigo == "9900")
            r.total = Registro::Total9900;
        else if (codigo == "9999")
            r.total = Registro::Total9999;
        else if (d.nivel == 1 && codigo.endsWith("990"))
            r.total = Registro::Fechamento;
        m_porCodigo.insert(chave(QByteArrayView(d.codigo, 4)), i);
        for (int v = kPrimeiraVersao; v <= kUltimaVersao; ++v) {
            const int quantos = d.campos[v - kPrimeiraVersao];
            // A zero count leaves this version's list empty, which is what naVersao tests.
            if (quantos == 0)
                continue;
            QList<const CampoDados *> &campos = r.campos[v - kPrimeiraVersao];
            campos.resize(quantos);
            // Each row in the version goes to the slot its number names; a slot no row fills stays
            // null.
            for (int c = d.primeiroCampo; c < d.primeiroCampo + d.numCampos; ++c) {
                const CampoDados &campo = kCampos[c];
                const bool naVersao = (campo.verDe == 0 || campo.verDe <= v) && (campo.verAte == 0 || v <= campo.verAte);
                if (naVersao && campo.numero >= 1 && campo.numero <= quantos)
                    campos[campo.numero - 1] = &campo;
            }
        }
    }
    // Parents are looked up only after every code is indexed, so a parent listed after its child
    // is still found.
    for (Registro &r : m_registros)
        if (r.dados->pai[0] != '\0')
            r.pai = indice(QByteArrayView(r.dados->pai));
}

int Leiaute::indice(QByteArrayView codigo) const
{
    if (codigo.size() != 4)
        return -1;
    return m_porCodigo.value(chave(codigo), -1);
}
