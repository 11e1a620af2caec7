// The statement of the ICMS assessment's additional information (E115).
#include "apuracao.h"

#include "data/arqlocal.h"
#include "data/tiquery.h"

#include <QDate>

// Builds one line per clause. Grouping by the item rate as well as the benefit code means one code
// can give several rows. With `grossUp`, an item of 100 at a state rate of 17 gives 100 / 0.83 =
// 120.4819… times 0.17, which is 20.4819. Without it, an item of 100 with PERC_ICMS 12 gives
// 12.0000. The CASE may sit outside SUM only because PERC_ICMS is a grouping key.
QStringList sqlE115(const ArqLocal &local, bool grossUp)
{
    // The physical name from DBLocalECF, a space, then the bare name as alias, so that qualified
    // columns such as NOTAITEN.VALOR resolve whatever the physical name is.
    auto tabela = [&local](const char *nome) {
        const QString t = QString::fromLatin1(nome);
        return local.DBLocalECF(t) + u' ' + t;
    };
    // Every join is inner: an item whose customer lacks a CEP, city or state row drops out of the
    // sums, as do codes left blank.
    return {
        QStringLiteral("SELECT TRIBCST.COD_BENEF AS COD_INF_ADIC,"),
        // Rounded to four decimals by the server: a quotient would otherwise come with more digits than an
        // amount holds.
        grossUp ? QStringLiteral("CAST(SUM((NOTAITEN.VALOR / (1-(TABUF.ALIQUOTA/100)))*(TABUF.ALIQUOTA/100)) "
                                 "AS NUMERIC(18,4)) AS VL_INF_ADIC")
                : QStringLiteral("CAST(CASE WHEN NOTAITEN.PERC_ICMS > 0 THEN SUM(NOTAITEN.VALOR * (NOTAITEN.PERC_ICMS/100)) "
                                 "ELSE SUM(NOTAITEN.VALOR * (TABUF.ALIQUOTA/100))END AS NUMERIC(18,4)) AS VL_INF_ADIC"),
        QStringLiteral("FROM ") + tabela("TRIBCST"),
        QStringLiteral("INNER JOIN ") + tabela("NOTAITEN")
            + QStringLiteral(" ON (TRIBCST.CODTRIB = NOTAITEN.CLA_TRIB AND TRIBCST.NATUREZA = NOTAITEN.NATUREZA)"),
        QStringLiteral("INNER JOIN ") + tabela("NOTA") + QStringLiteral(" ON (NOTAITEN.FATURA = NOTA.FATURA)"),
        QStringLiteral("INNER JOIN ") + tabela("ENTIDADE") + QStringLiteral(" ON (NOTA.CODCLI = ENTIDADE.CODCLI)"),
        QStringLiteral("INNER JOIN ") + tabela("CADCEP") + QStringLiteral(" ON (ENTIDADE.CEP = CADCEP.CEP)"),
        QStringLiteral("INNER JOIN ") + tabela("CIDADE") + QStringLiteral(" ON (CADCEP.COD_CID = CIDADE.COD_CID)"),
        QStringLiteral("INNER JOIN ") + tabela("TABUF") + QStringLiteral(" ON (CIDADE.COD_EST = TABUF.SIGLA_EST)"),
        QStringLiteral("WHERE TRIBCST.TIPO = 'IC'"),
        QStringLiteral("AND TRIBCST.COD_BENEF <> ''"),
        QStringLiteral("AND NOTA.IMPRESSO NOT IN ('C','D')"),
        QStringLiteral("AND NOTA.DT_EMISSAO >= :DT_INI"),
        QStringLiteral("AND NOTA.DT_EMISSAO <= :DT_FIN"),
        QStringLiteral("AND NOTAITEN.EMPENHO = 'N'"),
        QStringLiteral("AND NOTA.PROTOCOLO_NFE IS NOT NULL "),
        QStringLiteral("GROUP BY TRIBCST.COD_BENEF, NOTAITEN.PERC_ICMS"),
        // Every server returns the rows in the same order.
        QStringLiteral("ORDER BY TRIBCST.COD_BENEF, NOTAITEN.PERC_ICMS"),
    };
}

// Closes first so that the statement and its parameters can be replaced. Only an exact "SC" turns
// on the gross-up. Both dates are bound before Open.
void abreE115(TTIQuery &q, const ArqLocal &local, const QString &ufEmpresa, const QDate &inicio, const QDate &fim)
{
    q.Close();
    q.SQL = sqlE115(local, ufEmpresa == u"SC");
    q.ParamByName(QStringLiteral("DT_INI")) = inicio;
    q.ParamByName(QStringLiteral("DT_FIN")) = fim;
    q.Open();
}
