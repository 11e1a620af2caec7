// The statements of the account lookups.
#include "contas.h"

#include "data/arqlocal.h"
#include "data/tiquery.h"

namespace {

// The result accounts of `tabela`'s credit and debit account columns, and the joins that find them.
QStringList contasDeResultado(const ArqLocal &local, const QString &tabela, const QString &chaves)
{
    const QString conta = local.DBLocalECF(QStringLiteral("CONTA_CONT"));
    // %3 is the side, C or D, and names both the alias and the column: for NAT_CONTA and "C" the
    // join matches NAT_CONTA.CONTA_C to CONTA_CONTC.CODIGO, and only accounts with CT_RESULT = 'S'
    // and a non-empty CONTA2. An account that does not match leaves a null, not a dropped row.
    const QString juncao = QStringLiteral("LEFT JOIN %1 CONTA_CONT%3 ON (%2.CONTA_%3 = CONTA_CONT%3.CODIGO AND "
                                          "CONTA_CONT%3.CT_RESULT = 'S' AND CONTA_CONT%3.CONTA2 <> '')");
    // MAX folds the rows of one key in `chaves` into a single row, so a key repeated in the table
    // still gives one row.
    return {
        QStringLiteral("SELECT %1, MAX(CONTA_CONTC.CODIGO) AS CONTAC, MAX(CONTA_CONTD.CODIGO) AS CONTAD FROM ").arg(chaves)
            + local.DBLocalECF(tabela) + u' ' + tabela,
        juncao.arg(conta, tabela, QStringLiteral("C")),
        juncao.arg(conta, tabela, QStringLiteral("D")),
        QStringLiteral("WHERE 1=1"),
        QStringLiteral("GROUP BY ") + chaves,
    };
}

} // namespace

QStringList sqlCtaNatureza(const ArqLocal &local)
{
    return contasDeResultado(local, QStringLiteral("NAT_CONTA"), QStringLiteral("NAT_CONTA.CODIGO"));
}

void abreCtaNatureza(TTIQuery &q, const ArqLocal &local)
{
    // Closed first, so that a query left open by an earlier call opens again with the new text.
    q.Close();
    q.SQL = sqlCtaNatureza(local);
    q.Open();
}

QStringList sqlCtaContabil(const ArqLocal &local)
{
    return contasDeResultado(local, QStringLiteral("CONTABIL"), QStringLiteral("CONTABIL.NUMERO,CONTABIL.CODCLI"));
}

void abreCtaContabil(TTIQuery &q, const ArqLocal &local)
{
    q.Close();
    q.SQL = sqlCtaContabil(local);
    q.Open();
}
