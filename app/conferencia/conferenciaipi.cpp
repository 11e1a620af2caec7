// The IPI assessment: E520 against its E510 and E530 and against its own balance, one period at a time;
// the periods of E500 against the file's; E510's IPI against the invoices' (C190, by the day of each
// document); the adjustment codes of E530 and when E531 may come; and whether the establishment must
// have an IPI assessment (IND_ATIV of 0000).
#include "conferentes.h"

#include <QMap>
#include <QSet>
#include <algorithm>

namespace conferencia {

namespace {

class ConfereIpi : public Conferente
{
public:
    ConfereIpi(Relator &relator, const Abertura &abertura) : m_relator(relator), m_abertura(abertura) {}

    void linha(const LinhaConferida &l) override
    {
        switch (l.cod4()) {
        case cod("C100"): {
            // The document's day as E110 takes it: the entry or exit, else the issue.
            m_dataDoc = dia(l.campo("DT_E_S"));
            if (!m_dataDoc)
                m_dataDoc = dia(l.campo("DT_DOC"));
            const QByteArrayView sit = l.campo("COD_SIT");
            m_docExtemporaneo = sit == "01" || sit == "07";
            return;
        }
        case cod("C190"):
            ipiDoDocumento(l);
            return;
        case cod("E001"):
            m_temBlocoE = true;
            return;
        case cod("E500"):
            fecha();
            m_temE500 = true;
            if (m_abertura.indAtiv == "1")
                m_relator.aqui(Regra::E500_IND_ATIV, l, nullptr,
                               QStringLiteral("Apuração do IPI informada para estabelecimento não industrial (IND_ATIV 1 no registro 0000)"), {});
            m_ipi = Apuracao{};
            m_ipi.aberta = true;
            m_ipi.e500 = l.guarda();
            m_indDocE530.clear();
            periodo(l);
            return;
        case cod("E510"): {
            const QByteArray k = l.campo("CFOP").toByteArray() + '|' + l.campo("CST_IPI").toByteArray();
            if (m_ipi.e510.contains(k))
                m_relator.aqui(Regra::E510_UNICO, l, "CFOP", QStringLiteral("Combinação CFOP/CST_IPI repetida no período de apuração do IPI"), l.campo("CFOP"));
            m_ipi.e510.insert(k);
            const QByteArrayView cfop = l.campo("CFOP");
            const char d = cfop.isEmpty() ? 0 : cfop.front();
            if (d == '5' || d == '6')
                m_ipi.debitos += l.valor0("VL_IPI");
            else if (d == '1' || d == '2' || d == '3')
                m_ipi.creditos += l.valor0("VL_IPI");
            return;
        }
        case cod("E520"):
            fechaE520();
            m_ipi.temE520 = true;
            m_ipi.e520Aberto = true;
            m_ipi.e520 = l.guarda();
            return;
        case cod("E530"): {
            const QByteArrayView ind = l.campo("IND_AJ");
            if (ind == "0")
                m_ipi.od += l.valor0("VL_AJ");
            else if (ind == "1")
                m_ipi.oc += l.valor0("VL_AJ");
            naturezaDoAjuste(l, ind);
            m_indDocE530 = l.campo("IND_DOC").toByteArray();
            return;
        }
        case cod("E531"):
            if (m_indDocE530 != "3")
                m_relator.aqui(Regra::E531_IND_DOC, l, nullptr,
                               QStringLiteral("Registro E531 só é admitido em ajuste relacionado a documento fiscal (IND_DOC 3 no E530), não em IND_DOC %1")
                                   .arg(txt(m_indDocE530)),
                               {});
            return;
        default:
            return;
        }
    }

    void fecha() override
    {
        fechaE520();
        if (!m_ipi.aberta)
            return;
        m_ipi.aberta = false;
        if (!m_ipi.temE520)
            m_relator.achado(Regra::E500_E520, m_ipi.e500, nullptr, QStringLiteral("Período de apuração do IPI sem registro E520"), {});
        if (!m_periodos.empty() && m_periodos.back().e500.numero == m_ipi.e500.numero) {
            m_periodos.back().debitosE510 = m_ipi.debitos;
            m_periodos.back().creditosE510 = m_ipi.creditos;
        }
    }

    // An industrial establishment (IND_ATIV 0) assesses its IPI: a file with Block E and no E500. The
    // periods of E500 against each other, and their E510 against the invoices of their days.
    void fim() override
    {
        fecha();
        periodosDoArquivo();
        ipiDosDocumentos();
        if (m_abertura.indAtiv == "0" && !m_temE500 && m_temBlocoE && m_abertura.linha.numero > 0)
            m_relator.achado(Regra::E500_IND_ATIV, m_abertura.linha, "IND_ATIV",
                             QStringLiteral("Estabelecimento industrial (IND_ATIV 0) sem apuração do IPI (registro E500)"), "0");
    }

private:
    struct Ipi
    {
        qint64 debitos = 0, creditos = 0;
    };

    // The IPI of an invoice's summary line, by the direction of its CFOP (7xxx is neither), on the
    // document's day; a document written late (COD_SIT 01, 07) has its credits in the first period and
    // its debits out, as E110 takes its ICMS.
    void ipiDoDocumento(const LinhaConferida &l)
    {
        const QByteArrayView cfop = l.campo("CFOP");
        if (cfop.isEmpty())
            return;
        const qint64 ipi = l.valor0("VL_IPI");
        if (ipi == 0)
            return;
        const char d = cfop.front();
        if ((d == '5' || d == '6') && !m_docExtemporaneo && m_dataDoc)
            m_ipiPorDia[m_dataDoc].debitos += ipi;
        else if ((d == '1' || d == '2' || d == '3') && m_docExtemporaneo)
            m_ipiExtemporaneo.creditos += ipi;
        else if ((d == '1' || d == '2' || d == '3') && m_dataDoc)
            m_ipiPorDia[m_dataDoc].creditos += ipi;
    }

    // E530's code says its nature: 001 to 099 are credits (IND_AJ 1), 101 to 199 debits (IND_AJ 0).
    void naturezaDoAjuste(const LinhaConferida &l, QByteArrayView ind)
    {
        const QByteArrayView aj = l.campo("COD_AJ");
        if (aj.size() != 3 || !std::all_of(aj.begin(), aj.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return;
        const int n = (aj[0] - '0') * 100 + (aj[1] - '0') * 10 + (aj[2] - '0');
        if (n >= 1 && n <= 99 && ind != "1")
            m_relator.aqui(Regra::E530_COD_AJ, l, "IND_AJ",
                           QStringLiteral("Código de ajuste %1 é de crédito (001 a 099): IND_AJ deve ser 1").arg(txt(aj)), ind);
        else if (n >= 101 && n <= 199 && ind != "0")
            m_relator.aqui(Regra::E530_COD_AJ, l, "IND_AJ",
                           QStringLiteral("Código de ajuste %1 é de débito (101 a 199): IND_AJ deve ser 0").arg(txt(aj)), ind);
    }

    // One E500: its period against the file's; the periods are compared with each other at the end.
    void periodo(const LinhaConferida &l)
    {
        const qint64 ini = dia(l.campo("DT_INI")), fim = dia(l.campo("DT_FIN"));
        if (!ini || !fim)
            return;
        const Abertura &a = m_abertura;
        if (ini > fim || (a.dtIni && ini < a.dtIni) || (a.dtFin && fim > a.dtFin)) {
            m_relator.aqui(Regra::E500_PERIODO, l, "DT_INI",
                           QStringLiteral("Período de apuração do IPI (%1 a %2) fora do período do arquivo (%3 a %4)")
                               .arg(textoDia(ini), textoDia(fim), textoDia(a.dtIni), textoDia(a.dtFin)),
                           l.campo("DT_INI"));
            if (ini > fim)
                return;
        }
        m_periodos.push_back({ini, fim, l.campo("IND_APUR").toByteArray(), m_ipi.e500, 0, 0});
    }

    static QString nomeDaApuracao(const QByteArray &ind)
    {
        if (ind == "0")
            return QStringLiteral("mensal");
        if (ind == "1")
            return QStringLiteral("decendial");
        return QStringLiteral("de IND_APUR %1").arg(txt(ind));
    }

    // The periods of each kind of assessment (IND_APUR), taken alone, cover the file's period with no
    // gap and no overlap: a monthly period beside ten-day ones is no overlap.
    void periodosDoArquivo()
    {
        std::vector<const Periodo *> ordem;
        for (const Periodo &p : m_periodos)
            ordem.push_back(&p);
        std::stable_sort(ordem.begin(), ordem.end(), [](const Periodo *a, const Periodo *b) { return a->ind < b->ind; });
        for (std::size_t i = 0; i < ordem.size();) {
            std::vector<PeriodoConferido> doTipo;
            std::size_t j = i;
            for (; j < ordem.size() && ordem[j]->ind == ordem[i]->ind; ++j)
                doTipo.push_back({ordem[j]->ini, ordem[j]->fim, &ordem[j]->e500});
            confereCobertura(m_relator, Regra::E500_PERIODO, std::move(doTipo), m_abertura, QStringLiteral("do IPI (%1)").arg(nomeDaApuracao(ordem[i]->ind)));
            i = j;
        }
    }

    // E510's IPI of debits and of credits against the invoices' of the same days: period by period, or,
    // when a monthly assessment stands beside ten-day ones (each holding part of the products), all the
    // periods together against the whole file.
    void ipiDosDocumentos()
    {
        if (m_periodos.empty())
            return;
        const bool juntos = std::any_of(m_periodos.cbegin(), m_periodos.cend(), [&](const Periodo &p) { return p.ind != m_periodos.front().ind; });
        auto somaDosDias = [&](qint64 ini, qint64 fim) {
            Ipi s;
            for (auto it = m_ipiPorDia.lowerBound(ini); it != m_ipiPorDia.cend() && it.key() <= fim; ++it) {
                s.debitos += it->debitos;
                s.creditos += it->creditos;
            }
            return s;
        };
        auto compara = [&](const Guardada &onde, Ipi e510, Ipi docs) {
            if (e510.debitos != docs.debitos)
                m_relator.achado(Regra::E510_C190, onde, nullptr,
                                 QStringLiteral("Soma de VL_IPI dos registros E510 de CFOP de saída (%1) difere da soma de VL_IPI dos registros C190 de saída do período (%2)")
                                     .arg(TextoDoValor(e510.debitos), TextoDoValor(docs.debitos)),
                                 {});
            if (e510.creditos != docs.creditos)
                m_relator.achado(Regra::E510_C190, onde, nullptr,
                                 QStringLiteral("Soma de VL_IPI dos registros E510 de CFOP de entrada (%1) difere da soma de VL_IPI dos registros C190 de entrada do período (%2)")
                                     .arg(TextoDoValor(e510.creditos), TextoDoValor(docs.creditos)),
                                 {});
        };
        const Periodo *primeiro = &*std::min_element(m_periodos.cbegin(), m_periodos.cend(),
                                                     [](const Periodo &a, const Periodo &b) { return a.ini < b.ini; });
        if (juntos) {
            Ipi e510;
            qint64 ini = primeiro->ini, fim = primeiro->fim;
            for (const Periodo &p : m_periodos) {
                e510.debitos += p.debitosE510;
                e510.creditos += p.creditosE510;
                fim = std::max(fim, p.fim);
            }
            Ipi docs = somaDosDias(ini, fim);
            docs.creditos += m_ipiExtemporaneo.creditos;
            compara(m_periodos.front().e500, e510, docs);
            return;
        }
        for (const Periodo &p : m_periodos) {
            Ipi docs = somaDosDias(p.ini, p.fim);
            if (&p == primeiro)
                docs.creditos += m_ipiExtemporaneo.creditos;
            compara(p.e500, {p.debitosE510, p.creditosE510}, docs);
        }
    }

    void fechaE520()
    {
        if (!m_ipi.e520Aberto)
            return;
        m_ipi.e520Aberto = false;
        const Guardada &g = m_ipi.e520;
        LinhaGuardada e(g, m_relator.campos());
        auto v = [&](const char *nome) { return e.valor0(nome); };
        Relator &r = m_relator;
        r.confere(Regra::E520_SOMAS, g, "VL_DEB_IPI", v("VL_DEB_IPI"), m_ipi.debitos, QStringLiteral("da soma de VL_IPI dos registros E510 de CFOP de saída"));
        r.confere(Regra::E520_SOMAS, g, "VL_CRED_IPI", v("VL_CRED_IPI"), m_ipi.creditos, QStringLiteral("da soma de VL_IPI dos registros E510 de CFOP de entrada"));
        r.confere(Regra::E520_SOMAS, g, "VL_OD_IPI", v("VL_OD_IPI"), m_ipi.od, QStringLiteral("da soma de VL_AJ dos registros E530 de IND_AJ 0"));
        r.confere(Regra::E520_SOMAS, g, "VL_OC_IPI", v("VL_OC_IPI"), m_ipi.oc, QStringLiteral("da soma de VL_AJ dos registros E530 de IND_AJ 1"));
        const qint64 x = v("VL_DEB_IPI") + v("VL_OD_IPI") - (v("VL_SD_ANT_IPI") + v("VL_CRED_IPI") + v("VL_OC_IPI"));
        r.confere(Regra::E520_SALDOS, g, "VL_SD_IPI", v("VL_SD_IPI"), std::max<qint64>(x, 0), QStringLiteral("do saldo devedor calculado"));
        r.confere(Regra::E520_SALDOS, g, "VL_SC_IPI", v("VL_SC_IPI"), x < 0 ? -x : 0, QStringLiteral("do saldo credor calculado"));
    }

    struct Apuracao
    {
        bool aberta = false;
        Guardada e500;
        bool temE520 = false;
        QSet<QByteArray> e510;
        qint64 debitos = 0, creditos = 0;
        bool e520Aberto = false;
        Guardada e520;
        qint64 od = 0, oc = 0;
    } m_ipi;

    struct Periodo
    {
        qint64 ini, fim;
        QByteArray ind;   // IND_APUR
        Guardada e500;
        qint64 debitosE510, creditosE510;
    };

    Relator &m_relator;
    const Abertura &m_abertura;
    bool m_temE500 = false;
    bool m_temBlocoE = false;
    QByteArray m_indDocE530;
    std::vector<Periodo> m_periodos;
    QMap<qint64, Ipi> m_ipiPorDia;   // the invoices' IPI by day
    Ipi m_ipiExtemporaneo;
    qint64 m_dataDoc = 0;
    bool m_docExtemporaneo = false;
};

} // namespace

std::unique_ptr<Conferente> conferenteIpi(Relator &relator, const Abertura &abertura)
{
    return std::make_unique<ConfereIpi>(relator, abertura);
}

std::vector<Interesse> interessesIpi()
{
    return {{"C100"}, {"C190"}, {"E001"}, {"E500", true}, {"E510"}, {"E520"}, {"E530"}, {"E531"}};
}

} // namespace conferencia
