// The statements of the account lookups.
#include "contas.h"

#include "data/arqlocal.h"
#include "data/tiquery.h"

QStringList sqlCtaNatureza(const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT MAX(CONTA_CONTC.CODIGO) AS CONTAC, MAX(CONTA_CONTD.CODIGO) AS CONTAD, NAT_CONTA.CODIGO FROM ")
            + local.DBLocalECF(QStringLiteral("NAT_CONTA")) + QStringLiteral(" NAT_CONTA"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CONTA_CONT"))
            + QStringLiteral(" CONTA_CONTC ON (NAT_CONTA.CONTA_C = CONTA_CONTC.CODIGO AND CONTA_CONTC.CT_RESULT = 'S' AND CONTA_CONTC.CONTA2 <> '')"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CONTA_CONT"))
            + QStringLiteral(" CONTA_CONTD ON (NAT_CONTA.CONTA_D = CONTA_CONTD.CODIGO AND CONTA_CONTD.CT_RESULT = 'S' AND CONTA_CONTD.CONTA2 <> '')"),
        QStringLiteral("WHERE 1=1"),
        QStringLiteral("GROUP BY NAT_CONTA.CODIGO"),
    };
}

void abreCtaNatureza(TTIQuery &q, const ArqLocal &local)
{
    q.Close();
    q.SQL = sqlCtaNatureza(local);
    q.Open();
}

QStringList sqlCtaContabil(const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT CONTABIL.NUMERO,CONTABIL.CODCLI, MAX(CONTA_CONTC.CODIGO) AS CONTAC, MAX(CONTA_CONTD.CODIGO) AS CONTAD FROM ")
            + local.DBLocalECF(QStringLiteral("CONTABIL")) + QStringLiteral(" CONTABIL"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CONTA_CONT"))
            + QStringLiteral(" CONTA_CONTC ON (CONTABIL.CONTA_C = CONTA_CONTC.CODIGO and CONTA_CONTC.CT_RESULT = 'S' AND CONTA_CONTC.CONTA2 <> '')"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CONTA_CONT"))
            + QStringLiteral(" CONTA_CONTD ON (CONTABIL.CONTA_D = CONTA_CONTD.CODIGO and CONTA_CONTD.CT_RESULT = 'S' AND CONTA_CONTD.CONTA2 <> '')"),
        QStringLiteral("WHERE 1=1"),
        QStringLiteral("GROUP BY CONTABIL.NUMERO,CONTABIL.CODCLI"),
    };
}

void abreCtaContabil(TTIQuery &q, const ArqLocal &local)
{
    q.Close();
    q.SQL = sqlCtaContabil(local);
    q.Open();
}
