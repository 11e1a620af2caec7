// The statement of the transport documents' extraction.
#include "transporte.h"

#include "data/arqlocal.h"

// Builds the statement as a list of lines. Every table name is the company's own, through `local`,
// so the same statement runs against whichever company the `ArqLocal` was set to.
QStringList sqlFreteCidades(const ArqLocal &local)
{
    // Maps a base table name to the company's table name. It captures `local` by reference and is
    // only used within this call.
    const auto t = [&local](const char *tabela) { return local.DBLocalECF(QString::fromLatin1(tabela)); };
    // Every join is a LEFT JOIN, so a freight record with no matching invoice still gives a row,
    // with null cities. ENTIDADE and CADCEP are joined twice, under _DEST and _ORI aliases. The
    // received invoice must match on number, supplier and series.
    return {
        QStringLiteral("SELECT CADCEP_DEST.COD_CID AS CIDADE_DEST, CADCEP_ORI.COD_CID AS CIDADE_ORI, NF_FRETE.TIPO"),
        QStringLiteral("FROM ") + t("NF_FRETE") + QStringLiteral(" NF_FRETE"),
        QStringLiteral("LEFT JOIN ") + t("NOTA") + QStringLiteral(" NOTA ON (NF_FRETE.NOTA = NOTA.FATURA)"),
        QStringLiteral("LEFT JOIN ") + t("ENTIDADE") + QStringLiteral(" ENTIDADE_DEST ON (NOTA.CODCLI = ENTIDADE_DEST.CODCLI)"),
        QStringLiteral("LEFT JOIN ") + t("CADCEP") + QStringLiteral(" CADCEP_DEST ON (ENTIDADE_DEST.CEP = CADCEP_DEST.CEP)"),
        QStringLiteral("LEFT JOIN ") + t("NOTA_ENTRA") + QStringLiteral(" NOTA_ENTRA ON (NF_FRETE.NOTA = NOTA_ENTRA.NOTAFISCAL"),
        QStringLiteral("AND NF_FRETE.CODCLI = NOTA_ENTRA.CREDOR"),
        QStringLiteral("AND NF_FRETE.SERIE = NOTA_ENTRA.SERIE)"),
        QStringLiteral("LEFT JOIN ") + t("ENTIDADE") + QStringLiteral(" ENTIDADE_ORI ON (NOTA_ENTRA.CREDOR = ENTIDADE_ORI.CODCLI)"),
        QStringLiteral("LEFT JOIN ") + t("CADCEP") + QStringLiteral(" CADCEP_ORI ON (ENTIDADE_ORI.CEP = CADCEP_ORI.CEP)"),
        QStringLiteral("WHERE NF_FRETE.NR_FRETE = :NR_FRETE"),
        QStringLiteral("AND NF_FRETE.CODCRE = :CODCRE"),
    };
}
