// The checker of Block 0's tables: the codes other registers use (participants, units, items, natures,
// complementary information, observations, accounts, cost centres) must be there, each entry once, and
// every entry must be used; a participant's identification and place, an item's conversion factors, and
// the units of the items' movements against them. The other checkers ask it about an entry (an item's
// inventory unit).
#pragma once

#include "conferente.h"

#include <QHash>
#include <QSet>

namespace conferencia {

// The check digits of a CNPJ (from July 2026 its first twelve positions may also hold capital letters)
// and of a CPF, as the file holds them: digits only, no punctuation.
bool cnpjValido(QByteArrayView cnpj);
bool cpfValido(QByteArrayView cpf);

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

    // A unit of an item's movement against the item's 0200 and 0220 (units compared ignoring case);
    // empty when the item is not in Block 0.
    struct UnidadeDoItem
    {
        QByteArrayView unidInv;    // the item's UNID_INV, in upper case
        qint64 numero = 0;         // the 0200 line
        bool inventario = false;   // the unit is UNID_INV
        bool conversao = false;    // a 0220 of the item converts the unit
        bool usoConsumo = false;   // TIPO_ITEM 07
    };
    std::optional<UnidadeDoItem> unidade(QByteArrayView codItem, QByteArrayView unid) const;

    // Which table of Block 0 a field refers to.
    enum Alvo : quint8 { Participante, Unidade, Item, Natureza, InfCompl, Observacao, Conta, CentroCusto, kNumAlvos };

private:
    struct Entrada;
    struct Estado;
    std::unique_ptr<Estado> m;
};

} // namespace conferencia
