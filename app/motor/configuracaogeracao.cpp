// Defaults of the generation settings.
#include "configuracaogeracao.h"

ConfiguracaoGeracao ConfiguracaoGeracao::padrao(QDate hoje)
{
    ConfiguracaoGeracao c;
    const QDate anterior = hoje.addMonths(-1);
    c.dtEntIni = QDate(anterior.year(), anterior.month(), 1);
    c.dtEntFim = QDate(anterior.year(), anterior.month(), anterior.daysInMonth());
    c.DtInv = hoje;
    c.DtInvK = hoje;
    return c;
}

QString ConfiguracaoGeracao::nomeArquivoPadrao() const
{
    return QStringLiteral("Livrano_") + dtEntFim.toString(QStringLiteral("MMyy")) + QStringLiteral(".txt");
}
