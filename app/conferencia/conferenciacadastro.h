// The checker of Block 0's tables: the codes other registers use (participants, units, items, natures,
// complementary information, observations, accounts, cost centres) must be there, each entry once, and
// every entry must be used. The other checkers ask it about an entry (an item's inventory unit).
#pragma once

#include "conferente.h"

#include <QHash>
#include <QSet>

namespace conferencia {

class ConfereCadastro : public Conferente
{
public:
    ConfereCadastro(Relator &relator, const Abertura &abertura);
    ~ConfereCadastro() override;

    // The registers it reads: Block 0's and every register with a field holding a Block 0 code.
    static std::vector<Interesse> interesses();

    void linha(const LinhaConferida &l) override;
    void fecha() override;   // end of Block 0: the codes Block 0 itself used are resolved
    void fim() override;     // the entries nothing used

    // The 0200 line of an item and its number (the line as kept: its first 4,096 bytes); empty when the
    // item is not in Block 0.
    struct Linha0200
    {
        QByteArrayView texto;
        qint64 numero = 0;
    };
    std::optional<Linha0200> item(QByteArrayView codItem) const;
    // The same for a participant's 0150 line.
    std::optional<Linha0200> participante(QByteArrayView codPart) const;

    // Which table of Block 0 a field refers to.
    enum Alvo : quint8 { Participante, Unidade, Item, Natureza, InfCompl, Observacao, Conta, CentroCusto, kNumAlvos };

private:
    struct Entrada;
    struct Estado;
    std::unique_ptr<Estado> m;
};

} // namespace conferencia
