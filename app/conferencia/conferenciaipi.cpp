// The IPI assessment: E520 against its E510 and E530 and against its own balance, one period at a time,
// and whether the establishment must have one (IND_ATIV of 0000).
#include "conferentes.h"

#include <QSet>

namespace conferencia {

namespace {

class ConfereIpi : public Conferente
{
public:
    ConfereIpi(Relator &relator, const Abertura &abertura) : m_relator(relator), m_abertura(abertura) {}

    void linha(const LinhaConferida &l) override
    {
        switch (l.cod4()) {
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
            return;
        }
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
    }

    // An industrial establishment (IND_ATIV 0) assesses its IPI: a file with Block E and no E500.
    void fim() override
    {
        if (m_abertura.indAtiv == "0" && !m_temE500 && m_temBlocoE && m_abertura.linha.numero > 0)
            m_relator.achado(Regra::E500_IND_ATIV, m_abertura.linha, "IND_ATIV",
                             QStringLiteral("Estabelecimento industrial (IND_ATIV 0) sem apuração do IPI (registro E500)"), "0");
    }

private:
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

    Relator &m_relator;
    const Abertura &m_abertura;
    bool m_temE500 = false;
    bool m_temBlocoE = false;
};

} // namespace

std::unique_ptr<Conferente> conferenteIpi(Relator &relator, const Abertura &abertura)
{
    return std::make_unique<ConfereIpi>(relator, abertura);
}

std::vector<Interesse> interessesIpi()
{
    return {{"E001"}, {"E500", true}, {"E510"}, {"E520"}, {"E530"}};
}

} // namespace conferencia
