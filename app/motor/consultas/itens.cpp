// The statements of the item registrations.
#include "itens.h"

#include "data/arqlocal.h"
#include "data/tiquery.h"

QStringList sqlItemProducao(const ArqLocal &local, QChar tipo)
{
    // Kinds 'E' and 'T' read CADCORTIN with a fixed unit, empty NCM, CODSPED '04' and ICMS 17.00,
    // under the same column names as the other branch.
    if (tipo == u'E' || tipo == u'T')
        return {QStringLiteral("SELECT TIN.DESCRICAO, 'UNID' AS UNIDADE,"), QStringLiteral("'' AS NCM, '04' AS CODSPED,"),
                QStringLiteral("17.00 AS ICMS, 'UNIDADE' AS DESC_UND"),
                QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("CADCORTIN")) + QStringLiteral(" TIN"),
                QStringLiteral("WHERE TIN.CODIGO = :CODIGO")};
    // Any other kind, 'P' or an unknown letter alike, reads PRODUTO; only 'M' reads MATERIAL,
    // whose ICMS is the fixed 17.00.
    const bool material = tipo == u'M';
    const QString a = material ? QStringLiteral("MAT") : QStringLiteral("PRD");
    return {QStringLiteral("SELECT %1.DESCRICAO, ").arg(a),
            QStringLiteral("CASE WHEN COALESCE(UND.ABREVIACAO,'') = '' THEN %1.UNIDADE ELSE UND.ABREVIACAO END AS UNIDADE, ").arg(a),
            QStringLiteral("TFS.DESCRICAO AS NCM, %1.CODSPED,").arg(a),
            material ? QStringLiteral("17.00 AS ICMS, UND.DESCRICAO AS DESC_UND") : QStringLiteral("PRD.ICMS, UND.DESCRICAO AS DESC_UND"),
            QStringLiteral("FROM ") + local.DBLocalECF(material ? QStringLiteral("MATERIAL") : QStringLiteral("PRODUTO")) + u' ' + a,
            QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("UNIDADE"))
                + QStringLiteral(" UND ON (%1.UNIDADE = UND.UNIDADE)").arg(a),
            QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("TABFIS"))
                + QStringLiteral(" TFS ON (%1.CODFIS = TFS.CODIGO)").arg(a),
            QStringLiteral("WHERE %1.CODIGO = :CODIGO").arg(a)};
}

void abreItemProducao(TTIQuery &q, const ArqLocal &local, const QString &codigo, QChar tipo)
{
    // Closing first lets the same query be reused for another item.
    q.Close();
    q.SQL = sqlItemProducao(local, tipo);
    const qsizetype v = codigo.indexOf(QStringLiteral(" - V"));
    // Only kind 'E' binds the code whole; for 'M', 'P' and also 'T' the text before the first " -
    // V" is bound, so "1234 - V02" looks up "1234", and a code without " - V" is bound unchanged.
    q.ParamByName(QStringLiteral("CODIGO")) = tipo != u'E' && v >= 0 ? codigo.left(v) : codigo;
    q.Open();
}
