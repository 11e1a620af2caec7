// Block K, production and stock: each period of K100 inside the file's period and apart from the others,
// and the dates and items of its registers against their period and their produced item: the stock at the
// period's end (K200), movements between items (K220), production orders and their inputs (K230, K235),
// production by third parties and its inputs (K250, K255).
#include "conferentes.h"

namespace conferencia {

namespace {

class ConfereProducao : public Conferente
{
public:
    ConfereProducao(Relator &relator, const Abertura &abertura) : m_relator(relator), m_abertura(abertura) {}

    void linha(const LinhaConferida &l) override
    {
        switch (l.cod4()) {
        case cod("K100"):
            periodo(l);
            return;
        case cod("K200"):
            m_pai = Pai::Nenhum;
            if (const qint64 d = dia(l.campo("DT_EST")); d && m_fin && d != m_fin)
                m_relator.aqui(Regra::K200_DT_EST, l, "DT_EST", QStringLiteral("DT_EST difere de DT_FIN do registro K100 (%1)").arg(textoDia(m_fin)),
                               l.campo("DT_EST"));
            return;
        case cod("K220"):
            m_pai = Pai::Nenhum;
            dentro(Regra::K220_DT_MOV, l, "DT_MOV");
            if (const QByteArrayView ori = l.campo("COD_ITEM_ORI"); !ori.isEmpty() && ori == l.campo("COD_ITEM_DEST"))
                m_relator.aqui(Regra::K220_ITENS, l, "COD_ITEM_DEST", QStringLiteral("COD_ITEM_DEST igual a COD_ITEM_ORI"), ori);
            return;
        case cod("K230"):
            ordem(l);
            return;
        case cod("K235"):
            if (m_pai != Pai::K230)
                return;
            if (dentro(Regra::K235_DT_SAIDA, l, "DT_SAIDA"))
                saidaNaOrdem(l);
            insumo(Regra::K235_COD_ITEM, l, "K230");
            return;
        case cod("K250"):
            dentro(Regra::K250_DT_PROD, l, "DT_PROD");
            m_pai = Pai::K250;
            m_produto = l.campo("COD_ITEM").toByteArray();
            return;
        case cod("K255"):
            if (m_pai != Pai::K250)
                return;
            dentro(Regra::K255_DT_CONS, l, "DT_CONS");
            insumo(Regra::K255_COD_ITEM, l, "K250");
            return;
        default:   // another register of K100's: no inputs of an order or of third parties follow
            m_pai = Pai::Nenhum;
            return;
        }
    }

private:
    enum class Pai { Nenhum, K230, K250 };

    // The period inside the file's, not overlapping an earlier K100.
    void periodo(const LinhaConferida &l)
    {
        m_pai = Pai::Nenhum;
        m_ini = dia(l.campo("DT_INI"));
        m_fin = dia(l.campo("DT_FIN"));
        if (!m_ini || !m_fin)
            return;
        if (m_abertura.dtIni && m_ini < m_abertura.dtIni)
            m_relator.aqui(Regra::K100_PERIODO, l, "DT_INI",
                           QStringLiteral("DT_INI anterior ao início do período do arquivo (%1)").arg(textoDia(m_abertura.dtIni)), l.campo("DT_INI"));
        if (m_abertura.dtFin && m_fin > m_abertura.dtFin)
            m_relator.aqui(Regra::K100_PERIODO, l, "DT_FIN",
                           QStringLiteral("DT_FIN posterior ao fim do período do arquivo (%1)").arg(textoDia(m_abertura.dtFin)), l.campo("DT_FIN"));
        if (m_fin < m_ini) {
            m_relator.aqui(Regra::K100_PERIODO, l, "DT_FIN", QStringLiteral("DT_FIN anterior a DT_INI (%1)").arg(textoDia(m_ini)), l.campo("DT_FIN"));
            return;
        }
        for (const Periodo &p : m_periodos)
            if (m_ini <= p.fin && p.ini <= m_fin) {
                m_relator.aqui(Regra::K100_PERIODO, l, "DT_INI",
                               QStringLiteral("Período sobreposto ao do registro K100 da linha %1 (%2 a %3)").arg(p.numero).arg(textoDia(p.ini), textoDia(p.fin)),
                               l.campo("DT_INI"));
                break;
            }
        m_periodos.push_back({m_ini, m_fin, l.numero()});
    }

    // A production order: it may have begun before the period, not after it; when it ended, it ended in
    // the period and not before it began.
    void ordem(const LinhaConferida &l)
    {
        m_pai = Pai::K230;
        m_produto = l.campo("COD_ITEM").toByteArray();
        m_iniOp = dia(l.campo("DT_INI_OP"));
        m_finOp = dia(l.campo("DT_FIN_OP"));
        if (!m_ini || !m_fin)
            return;
        if (m_iniOp && m_iniOp > m_fin)
            m_relator.aqui(Regra::K230_DATAS, l, "DT_INI_OP", QStringLiteral("DT_INI_OP posterior a DT_FIN do registro K100 (%1)").arg(textoDia(m_fin)),
                           l.campo("DT_INI_OP"));
        if (!m_finOp)
            return;
        if (m_finOp < m_ini || m_finOp > m_fin)
            m_relator.aqui(Regra::K230_DATAS, l, "DT_FIN_OP", QStringLiteral("DT_FIN_OP fora do período do registro K100 (%1 a %2)").arg(textoDia(m_ini), textoDia(m_fin)),
                           l.campo("DT_FIN_OP"));
        else if (m_iniOp && m_finOp < m_iniOp)
            m_relator.aqui(Regra::K230_DATAS, l, "DT_FIN_OP", QStringLiteral("DT_FIN_OP anterior a DT_INI_OP (%1)").arg(textoDia(m_iniOp)), l.campo("DT_FIN_OP"));
    }

    // The date of field `nome` inside the period of its K100; false when it is outside.
    bool dentro(Regra regra, const LinhaConferida &l, const char *nome)
    {
        const qint64 d = dia(l.campo(nome));
        if (!d || !m_ini || !m_fin || (d >= m_ini && d <= m_fin))
            return true;
        m_relator.aqui(regra, l, nome,
                       QStringLiteral("%1 fora do período do registro K100 (%2 a %3)").arg(QLatin1String(nome), textoDia(m_ini), textoDia(m_fin)), l.campo(nome));
        return false;
    }

    // An input leaves the stock while its order runs.
    void saidaNaOrdem(const LinhaConferida &l)
    {
        const qint64 d = dia(l.campo("DT_SAIDA"));
        if (!d)
            return;
        if (m_iniOp && d < m_iniOp)
            m_relator.aqui(Regra::K235_DT_SAIDA, l, "DT_SAIDA", QStringLiteral("DT_SAIDA anterior a DT_INI_OP da ordem de produção (%1)").arg(textoDia(m_iniOp)),
                           l.campo("DT_SAIDA"));
        else if (m_finOp && d > m_finOp)
            m_relator.aqui(Regra::K235_DT_SAIDA, l, "DT_SAIDA", QStringLiteral("DT_SAIDA posterior a DT_FIN_OP da ordem de produção (%1)").arg(textoDia(m_finOp)),
                           l.campo("DT_SAIDA"));
    }

    // An input is not the item it goes into.
    void insumo(Regra regra, const LinhaConferida &l, const char *pai)
    {
        const QByteArrayView item = l.campo("COD_ITEM");
        if (!item.isEmpty() && item == QByteArrayView(m_produto))
            m_relator.aqui(regra, l, "COD_ITEM", QStringLiteral("Insumo igual ao item produzido (COD_ITEM do registro %1)").arg(QLatin1String(pai)), item);
    }

    struct Periodo
    {
        qint64 ini, fin, numero;
    };
    std::vector<Periodo> m_periodos;   // the K100 read so far
    qint64 m_ini = 0, m_fin = 0;       // the period of the current K100
    Pai m_pai = Pai::Nenhum;           // the register of the inputs that may come
    QByteArray m_produto;              // its COD_ITEM
    qint64 m_iniOp = 0, m_finOp = 0;   // the production order's dates

    Relator &m_relator;
    const Abertura &m_abertura;
};

} // namespace

std::unique_ptr<Conferente> conferenteProducao(Relator &relator, const Abertura &abertura)
{
    return std::make_unique<ConfereProducao>(relator, abertura);
}

std::vector<Interesse> interessesProducao()
{
    return {{"K100"}, {"K200"}, {"K210"}, {"K220"}, {"K230"}, {"K235"}, {"K250"}, {"K255"},
            {"K260"}, {"K270"}, {"K280"}, {"K290"}, {"K300"}};
}

} // namespace conferencia
