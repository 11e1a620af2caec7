// The opening register 0000: the period it declares, and the facts the other checkers read.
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
        Abertura &a = m_abertura;
        a.linha = l.guarda();
        a.dtIni = dia(l.campo("DT_INI"));
        a.dtFin = dia(l.campo("DT_FIN"));
        a.indAtiv = l.campo("IND_ATIV").toByteArray();
        a.perfil = l.campo("IND_PERFIL").toByteArray();
        a.uf = l.campo("UF").toByteArray();
        a.cnpj = l.campo("CNPJ").toByteArray();
        a.cpf = l.campo("CPF").toByteArray();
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
    }

private:
    Relator &m_relator;
    Abertura &m_abertura;
};

} // namespace

std::unique_ptr<Conferente> conferenteAbertura(Relator &relator, Abertura &abertura)
{
    return std::make_unique<ConfereAbertura>(relator, abertura);
}

std::vector<Interesse> interessesAbertura()
{
    return {{"0000", false}};
}

} // namespace conferencia
