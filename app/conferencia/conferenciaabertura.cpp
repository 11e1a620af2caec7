// The opening register 0000: the period it declares, the filer's identification and profile, the
// industrial establishment's 0002, and the facts the other checkers read; also the accountant's 0100.
#include "conferentes.h"

#include <QDate>

namespace conferencia {

namespace {

class ConfereAbertura : public Conferente
{
public:
    ConfereAbertura(Relator &relator, Abertura &abertura) : m_relator(relator), m_abertura(abertura) {}

    void linha(const LinhaConferida &l) override
    {
        switch (l.cod4()) {
        case cod("0000"):
            abertura(l);
            return;
        case cod("0002"):
            m_tem0002 = true;
            return;
        case cod("0100"):
            contabilista(l);
            return;
        default:   // 0001: Block 0 has begun; its end is heard in fecha()
            return;
        }
    }

    // The end of Block 0: the 0002 it must have had.
    void fecha() override { julga0002(); }
    void fim() override { julga0002(); }

private:
    void abertura(const LinhaConferida &l)
    {
        Abertura &a = m_abertura;
        a.linha = l.guarda();
        a.dtIni = dia(l.campo("DT_INI"));
        a.dtFin = dia(l.campo("DT_FIN"));
        a.indAtiv = l.campo("IND_ATIV").toByteArray();
        a.perfil = l.campo("IND_PERFIL").toByteArray();
        a.uf = l.campo("UF").toByteArray();
        a.cnpj = l.campo("CNPJ").toByteArray();
        a.cpf = l.campo("CPF").toByteArray();
        m_tem0002 = false;
        m_julgado0002 = false;
        periodo(l);
        identificacao(l);
    }

    void periodo(const LinhaConferida &l)
    {
        const Abertura &a = m_abertura;
        if (!a.dtIni || !a.dtFin)
            return;
        const QDate i = QDate::fromJulianDay(a.dtIni), f = QDate::fromJulianDay(a.dtFin);
        if (a.dtIni > a.dtFin)
            m_relator.aqui(Regra::PERIODO_0000, l, "DT_FIN", QStringLiteral("DT_FIN anterior a DT_INI (%1)").arg(textoDia(a.dtIni)), l.campo("DT_FIN"));
        else if (i.year() != f.year() || i.month() != f.month())
            m_relator.aqui(Regra::PERIODO_0000, l, "DT_FIN",
                           QStringLiteral("DT_INI (%1) e DT_FIN devem estar no mesmo mês e ano").arg(textoDia(a.dtIni)), l.campo("DT_FIN"));
        else if (f.day() != f.daysInMonth())
            m_relator.aqui(Regra::DT_FIN_ULTIMO_DIA, l, "DT_FIN",
                           QStringLiteral("DT_FIN não é o último dia do mês: só admitido no encerramento das atividades"), l.campo("DT_FIN"));
        // DT_INI on another day than the first is admitted when activity starts or the bookkeeping changes:
        // the guide states it only as a fill rule, so it is not judged here.
    }

    void identificacao(const LinhaConferida &l)
    {
        const Abertura &a = m_abertura;
        if (a.cnpj.isEmpty() && a.cpf.isEmpty())
            m_relator.aqui(Regra::CNPJ_CPF_0000, l, "CNPJ", QStringLiteral("Informe o CNPJ ou o CPF do contribuinte"), {});
        else if (!a.cnpj.isEmpty() && !a.cpf.isEmpty())
            m_relator.aqui(Regra::CNPJ_CPF_0000, l, "CPF", QStringLiteral("CNPJ e CPF preenchidos: informe só um deles"), a.cpf);
        digitos(Regra::DV_0000, l);
        if (!a.perfil.isEmpty() && (a.perfil.size() != 1 || a.perfil[0] < 'A' || a.perfil[0] > 'C'))
            m_relator.aqui(Regra::PERFIL_0000, l, "IND_PERFIL", QStringLiteral("Perfil de apresentação deve ser A, B ou C"), a.perfil);
        if (!a.cpf.isEmpty() && a.indAtiv != "1")
            m_relator.aqui(Regra::IND_ATIV_0000, l, "IND_ATIV", QStringLiteral("Contribuinte com CPF deve ter IND_ATIV 1 (outros)"), a.indAtiv);
    }

    void contabilista(const LinhaConferida &l) { digitos(Regra::DV_0100, l); }

    // The check digits of the line's CNPJ and CPF, each when filled.
    void digitos(Regra regra, const LinhaConferida &l)
    {
        if (const QByteArrayView cnpj = l.campo("CNPJ"); !cnpj.isEmpty() && !cnpjValido(cnpj))
            m_relator.aqui(regra, l, "CNPJ", QStringLiteral("CNPJ com dígitos verificadores inválidos"), cnpj);
        if (const QByteArrayView cpf = l.campo("CPF"); !cpf.isEmpty() && !cpfValido(cpf))
            m_relator.aqui(regra, l, "CPF", QStringLiteral("CPF com dígitos verificadores inválidos"), cpf);
    }

    // An industrial establishment (IND_ATIV 0) gives its class in 0002, a register of layout 014 on.
    void julga0002()
    {
        if (m_julgado0002 || m_abertura.linha.numero == 0)
            return;
        m_julgado0002 = true;
        if (m_abertura.indAtiv == "0" && !m_tem0002 && m_relator.campos().versao() >= 14)
            m_relator.achado(Regra::OBRIGATORIO_0002, m_abertura.linha, "IND_ATIV",
                             QStringLiteral("Estabelecimento industrial ou equiparado (IND_ATIV 0) sem o registro 0002"), m_abertura.indAtiv);
    }

    Relator &m_relator;
    Abertura &m_abertura;
    bool m_tem0002 = false;
    bool m_julgado0002 = false;
};

} // namespace

std::unique_ptr<Conferente> conferenteAbertura(Relator &relator, Abertura &abertura)
{
    return std::make_unique<ConfereAbertura>(relator, abertura);
}

std::vector<Interesse> interessesAbertura()
{
    return {{"0000", false}, {"0001", true}, {"0002", false}, {"0100", false}};
}

} // namespace conferencia
