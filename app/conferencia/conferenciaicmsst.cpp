// The ICMS assessment of tax substitution, by state: the periods of E200 against the file's and against
// the other periods of their state, each E210 against its own arithmetic, its adjustments (E220) and
// its payments (E250), and the states that must have an assessment because the establishment is
// registered there as a substitute (0015).
//
// E210's sums of the documents (VL_DEVOL_ST, VL_RESSARC_ST, VL_RETENCAO_ST, the documents' part of
// VL_OUT_CRED_ST) and of the documents' adjustments (VL_AJ_CREDITOS_ST, VL_AJ_DEBITOS_ST, the documents'
// part of VL_DEDUCOES_ST) are not compared: each needs the state a document's tax is owed to, which the
// file does not state (the participant's state is not always it, and the adjustment codes carry the
// informant's state).
#include "conferentes.h"

#include <algorithm>

namespace conferencia {

namespace {

class ConfereIcmsSt : public Conferente
{
public:
    ConfereIcmsSt(Relator &relator, const Abertura &abertura) : m_relator(relator), m_abertura(abertura) {}

    void linha(const LinhaConferida &l) override
    {
        switch (l.cod4()) {
        case cod("0015"): {
            const QByteArray uf = l.campo("UF_ST").toByteArray();
            if (!uf.isEmpty() && std::none_of(m_substituto.cbegin(), m_substituto.cend(), [&](const Substituto &s) { return s.uf == uf; }))
                m_substituto.push_back({uf, l.guarda()});
            return;
        }
        case cod("E200"):
            fecha();
            periodo(l);
            return;
        case cod("E210"):
            fechaE210();
            m_e210Aberto = true;
            m_e210 = l.guarda();
            m_outrosDebitos = 0;
            m_somaE250 = 0;
            return;
        case cod("E220"): {
            // COD_AJ_APUR: the state, 1 (tax substitution), the kind (0 other debits, 1 reversal of
            // credits, ...), the number.
            const QByteArrayView aj = l.campo("COD_AJ_APUR");
            if (aj.size() >= 4 && aj[2] == '1' && (aj[3] == '0' || aj[3] == '1'))
                m_outrosDebitos += l.valor0("VL_AJ_APUR");
            return;
        }
        case cod("E250"):
            m_somaE250 += l.valor0("VL_OR");
            return;
        default:
            return;
        }
    }

    void fecha() override { fechaE210(); }

    void fim() override
    {
        fechaE210();
        periodosPorUf();
        for (const Substituto &s : m_substituto)
            if (std::none_of(m_periodos.cbegin(), m_periodos.cend(), [&](const Periodo &p) { return p.uf == s.uf; }))
                m_relator.achado(Regra::E200_0015, s.linha, "UF_ST",
                                 QStringLiteral("Contribuinte substituto na UF %1 (registro 0015) sem apuração do ICMS-ST dessa UF (registro E200)").arg(txt(s.uf)),
                                 s.uf);
    }

private:
    // One E200: its period against the file's; the periods of each state are compared at the end.
    void periodo(const LinhaConferida &l)
    {
        const qint64 ini = dia(l.campo("DT_INI")), fim = dia(l.campo("DT_FIN"));
        const QByteArray uf = l.campo("UF").toByteArray();
        if (!ini || !fim)
            return;
        const Abertura &a = m_abertura;
        if (ini > fim || (a.dtIni && ini < a.dtIni) || (a.dtFin && fim > a.dtFin)) {
            m_relator.aqui(Regra::E200_PERIODO, l, "DT_INI",
                           QStringLiteral("Período de apuração do ICMS-ST da UF %1 (%2 a %3) fora do período do arquivo (%4 a %5)")
                               .arg(txt(uf), textoDia(ini), textoDia(fim), textoDia(a.dtIni), textoDia(a.dtFin)),
                           l.campo("DT_INI"));
            if (ini > fim)
                return;
        }
        m_periodos.push_back({ini, fim, uf, l.guarda()});
    }

    // The periods of each state cover the file's period with no gap and no overlap.
    void periodosPorUf()
    {
        std::vector<const Periodo *> ordem;
        for (const Periodo &p : m_periodos)
            ordem.push_back(&p);
        std::stable_sort(ordem.begin(), ordem.end(), [](const Periodo *a, const Periodo *b) { return a->uf < b->uf; });
        for (std::size_t i = 0; i < ordem.size();) {
            std::vector<PeriodoConferido> daUf;
            std::size_t j = i;
            for (; j < ordem.size() && ordem[j]->uf == ordem[i]->uf; ++j)
                daUf.push_back({ordem[j]->ini, ordem[j]->fim, &ordem[j]->e200});
            confereCobertura(m_relator, Regra::E200_PERIODO, std::move(daUf), m_abertura, QStringLiteral("do ICMS-ST da UF %1").arg(txt(ordem[i]->uf)));
            i = j;
        }
    }

    void fechaE210()
    {
        if (!m_e210Aberto)
            return;
        m_e210Aberto = false;
        const Guardada &g = m_e210;
        LinhaGuardada e(g, m_relator.campos());
        auto v = [&](const char *nome) { return e.valor0(nome); };
        Relator &r = m_relator;
        r.confere(Regra::E210_E220, g, "VL_OUT_DEB_ST", v("VL_OUT_DEB_ST"), m_outrosDebitos,
                  QStringLiteral("da soma de VL_AJ_APUR dos registros E220 de código xx10 e xx11"));
        const qint64 saldo = v("VL_RETENCAO_ST") + v("VL_OUT_DEB_ST") + v("VL_AJ_DEBITOS_ST")
                             - (v("VL_SLD_CRED_ANT_ST") + v("VL_DEVOL_ST") + v("VL_RESSARC_ST") + v("VL_OUT_CRED_ST") + v("VL_AJ_CREDITOS_ST"));
        const qint64 ded = v("VL_DEDUCOES_ST");
        r.confere(Regra::E210_SALDOS, g, "VL_SLD_DEV_ANT_ST", v("VL_SLD_DEV_ANT_ST"), std::max<qint64>(saldo, 0),
                  QStringLiteral("do saldo dos débitos menos os créditos (zero quando negativo)"));
        r.confere(Regra::E210_SALDOS, g, "VL_ICMS_RECOL_ST", v("VL_ICMS_RECOL_ST"), std::max<qint64>(v("VL_SLD_DEV_ANT_ST") - ded, 0),
                  QStringLiteral("de VL_SLD_DEV_ANT_ST - VL_DEDUCOES_ST (zero quando negativo)"));
        r.confere(Regra::E210_SALDOS, g, "VL_SLD_CRED_ST_TRANSPORTAR", v("VL_SLD_CRED_ST_TRANSPORTAR"), saldo - ded >= 0 ? 0 : ded - saldo,
                  QStringLiteral("do saldo credor (o saldo dos débitos e créditos menos VL_DEDUCOES_ST, quando negativo)"));
        if (const qint64 devido = v("VL_ICMS_RECOL_ST") + v("DEB_ESP_ST"); m_somaE250 != devido)
            r.achado(Regra::E210_E250, g, "VL_ICMS_RECOL_ST",
                     QStringLiteral("Soma de VL_OR dos registros E250 (%1) difere de VL_ICMS_RECOL_ST + DEB_ESP_ST (%2)").arg(TextoDoValor(m_somaE250), TextoDoValor(devido)),
                     e.campo("VL_ICMS_RECOL_ST"));
    }

    struct Periodo
    {
        qint64 ini, fim;
        QByteArray uf;
        Guardada e200;
    };

    struct Substituto
    {
        QByteArray uf;
        Guardada linha;
    };

    Relator &m_relator;
    const Abertura &m_abertura;
    std::vector<Substituto> m_substituto;   // the first 0015 of each state
    std::vector<Periodo> m_periodos;
    bool m_e210Aberto = false;
    Guardada m_e210;
    qint64 m_outrosDebitos = 0, m_somaE250 = 0;
};

} // namespace

std::unique_ptr<Conferente> conferenteIcmsSt(Relator &relator, const Abertura &abertura)
{
    return std::make_unique<ConfereIcmsSt>(relator, abertura);
}

std::vector<Interesse> interessesIcmsSt()
{
    return {{"0015"}, {"E200", true}, {"E210"}, {"E220"}, {"E250"}};
}

} // namespace conferencia
