// The inventory of Block H: VL_INV against its items, its date and reason against the period, the
// inventories the period requires (the year's end in February; the one of the day before the period
// when the file brings the registers of goods under tax substitution that are checked against stock),
// each item's unit against the item's inventory unit in Block 0 and its holder.
#include "conferentes.h"

#include <QDate>

namespace conferencia {

namespace {

// Months since year 0 of a day number: the difference of two is the number of months between them.
int mesDoDia(qint64 jd)
{
    const QDate d = QDate::fromJulianDay(jd);
    return d.year() * 12 + d.month() - 1;
}

// The registers of goods under tax substitution whose stock the inventory of reason 06 opens, and the
// year from which each requires it.
struct RegistroComEstoque
{
    const char *registro;
    int desde;
};
constexpr RegistroComEstoque kComEstoque[] = {
    {"C180", 2020}, {"C185", 2020}, {"C330", 2020}, {"C380", 2020}, {"C430", 2020},
    {"C480", 2020}, {"C815", 2020}, {"C870", 2020}, {"C181", 2021}, {"C186", 2021},
};

class ConfereInventario : public Conferente
{
public:
    ConfereInventario(Relator &relator, const Abertura &abertura, const ConfereCadastro &cadastro)
        : m_relator(relator), m_abertura(abertura), m_cadastro(cadastro)
    {
    }

    void linha(const LinhaConferida &l) override
    {
        const quint32 c = l.cod4();
        if (c == cod("H005")) {
            fecha();
            m_inv.aberto = true;
            m_inv.cab = l.guarda();
            m_inv.vlInv = l.valor("VL_INV");
            const qint64 d = dia(l.campo("DT_INV"));
            if (d && m_abertura.dtFin && d > m_abertura.dtFin)
                m_relator.aqui(Regra::H005_DT_INV, l, "DT_INV",
                               QStringLiteral("Data do inventário posterior ao fim do período (%1)").arg(textoDia(m_abertura.dtFin)), l.campo("DT_INV"));
            motivo(l, d);
            return;
        }
        if (c != cod("H010")) {
            if (!m_comEstoque.numero)
                for (const RegistroComEstoque &r : kComEstoque)
                    if (c == codigo4(QByteArrayView(r.registro, 4))) {
                        if (m_abertura.dtIni && QDate::fromJulianDay(m_abertura.dtIni).year() >= r.desde)
                            m_comEstoque = l.guarda();
                        break;
                    }
            return;
        }
        const QByteArrayView indProp = l.campo("IND_PROP");
        if ((indProp == "1" || indProp == "2") && l.campo("COD_PART").isEmpty())
            m_relator.aqui(Regra::H010_COD_PART, l, "COD_PART",
                           QStringLiteral("COD_PART obrigatório em item com IND_PROP %1 (%2)")
                               .arg(txt(indProp), indProp == "1" ? QStringLiteral("do informante em poder de terceiros") : QStringLiteral("de terceiros em poder do informante")),
                           {});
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

    void fim() override
    {
        if (!m_abertura.dtIni)
            return;
        const QDate ini = QDate::fromJulianDay(m_abertura.dtIni);
        if (ini.month() == 2 && !m_fimDoAno)
            m_relator.achado(Regra::H005_FEVEREIRO, m_abertura.linha, "DT_INI",
                             QStringLiteral("Arquivo de fevereiro sem o inventário de %1 com MOT_INV 01 (H005)").arg(textoDia(QDate(ini.year() - 1, 12, 31).toJulianDay())),
                             LinhaGuardada(m_abertura.linha, m_relator.campos()).campo("DT_INI"));
        if (m_comEstoque.numero && !m_vespera)
            m_relator.achado(Regra::H005_MOT_INV_06, m_comEstoque, nullptr,
                             QStringLiteral("Registro %1 exige inventário H005 com MOT_INV 06 e DT_INV %2, véspera do início do período")
                                 .arg(txt(m_comEstoque.codigo), textoDia(m_abertura.dtIni - 1)),
                             {});
    }

private:
    // The reason against the date: a year's or period's end inventory (01) comes at the latest in the
    // file of the second month after it; and the inventories the period requires.
    void motivo(const LinhaConferida &l, qint64 d)
    {
        const QByteArrayView mot = l.campo("MOT_INV");
        if (!d || !m_abertura.dtIni)
            return;
        if (mot == "01") {
            if (mesDoDia(m_abertura.dtIni) - mesDoDia(d) > 2)
                m_relator.aqui(Regra::H005_MOT_INV_01, l, "DT_INV",
                               QStringLiteral("Inventário de final de período (MOT_INV 01) de %1 só pode ser informado até o segundo mês seguinte").arg(textoDia(d)),
                               l.campo("DT_INV"));
            const QDate inv = QDate::fromJulianDay(d);
            if (inv.month() == 12 && inv.day() == 31 && inv.year() + 1 == QDate::fromJulianDay(m_abertura.dtIni).year())
                m_fimDoAno = true;
        } else if (mot == "06" && d == m_abertura.dtIni - 1) {
            m_vespera = true;
        }
    }

    struct Inventario
    {
        bool aberto = false;
        Guardada cab;
        std::optional<qint64> vlInv;
        qint64 soma = 0;
        int itens = 0;
    } m_inv;
    bool m_fimDoAno = false;   // an H005 of 31/12 of the year before, reason 01
    bool m_vespera = false;    // an H005 of the day before the period, reason 06
    Guardada m_comEstoque;     // the first register that requires that one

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
    std::vector<Interesse> r{{"H005", true}, {"H010"}};
    for (const RegistroComEstoque &c : kComEstoque)
        r.push_back({c.registro});
    return r;
}

} // namespace conferencia
