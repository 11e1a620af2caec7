// The inventory of Block H: VL_INV against its items, its date against the period, each item's unit
// against the item's inventory unit in Block 0.
#include "conferentes.h"

namespace conferencia {

namespace {

class ConfereInventario : public Conferente
{
public:
    ConfereInventario(Relator &relator, const Abertura &abertura, const ConfereCadastro &cadastro)
        : m_relator(relator), m_abertura(abertura), m_cadastro(cadastro)
    {
    }

    void linha(const LinhaConferida &l) override
    {
        if (l.cod4() == cod("H005")) {
            fecha();
            m_inv.aberto = true;
            m_inv.cab = l.guarda();
            m_inv.vlInv = l.valor("VL_INV");
            const qint64 d = dia(l.campo("DT_INV"));
            if (d && m_abertura.dtFin && d > m_abertura.dtFin)
                m_relator.aqui(Regra::H005_DT_INV, l, "DT_INV",
                               QStringLiteral("Data do inventário posterior ao fim do período (%1)").arg(textoDia(m_abertura.dtFin)), l.campo("DT_INV"));
            return;
        }
        ++m_inv.itens;
        m_inv.soma += l.valor0("VL_ITEM");
        const QByteArrayView unid = l.campo("UNID");
        const auto item = m_cadastro.item(l.campo("COD_ITEM"));
        if (!item || unid.isEmpty())
            return;
        LinhaEfd l0200;
        l0200.define(item->texto);
        const QByteArrayView unidInv = m_relator.campos().campo(l0200, m_relator.campos().leiaute().indice("0200"), "UNID_INV");
        if (maiusculas(unidInv) != maiusculas(unid))
            m_relator.aqui(Regra::H010_UNID, l, "UNID",
                           QStringLiteral("Unidade diferente da UNID_INV (%1) do item no registro 0200 (linha %2)").arg(txt(unidInv)).arg(item->numero), unid);
    }

    void fecha() override
    {
        if (!m_inv.aberto)
            return;
        Inventario i = std::move(m_inv);
        m_inv = Inventario{};
        if (!i.vlInv)
            return;
        if (*i.vlInv == 0 && i.itens > 0) {
            m_relator.achado(Regra::H005_VL_INV, i.cab, "VL_INV", QStringLiteral("Inventário com VL_INV zero não tem registros H010"), "0,00");
            return;
        }
        m_relator.confere(Regra::H005_VL_INV, i.cab, "VL_INV", *i.vlInv, i.soma, QStringLiteral("da soma de VL_ITEM dos registros H010"));
    }

private:
    struct Inventario
    {
        bool aberto = false;
        Guardada cab;
        std::optional<qint64> vlInv;
        qint64 soma = 0;
        int itens = 0;
    } m_inv;

    Relator &m_relator;
    const Abertura &m_abertura;
    const ConfereCadastro &m_cadastro;
};

} // namespace

std::unique_ptr<Conferente> conferenteInventario(Relator &relator, const Abertura &abertura, const ConfereCadastro &cadastro)
{
    return std::make_unique<ConfereInventario>(relator, abertura, cadastro);
}

std::vector<Interesse> interessesInventario()
{
    return {{"H005", true}, {"H010"}};
}

} // namespace conferencia
