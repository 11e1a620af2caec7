// The statements of the inventory and of the stock.
#include "inventario.h"

#include "data/arqlocal.h"

namespace {

// Every table below goes through this, so each statement names the physical tables that DBLocalECF
// maps the given Latin-1 names to.
QString tabela(const ArqLocal &local, const char *nome)
{
    return local.DBLocalECF(QString::fromLatin1(nome));
}

// The participant columns appear in both the select list and the GROUP BY of sqlInventario, which
// keeps them in step; a column added here is selected and grouped at once.
const QString kEntidade = QStringLiteral("ENTIDADE.NOME, ENTIDADE.COD_PAIS, ENTIDADE.CNPJ, ENTIDADE.INSCRICAO, ENTIDADE.SUFRAMA, "
                                         "ENTIDADE.ENDERECO, ENTIDADE.NUM_END, ENTIDADE.COMPLEMENTO, ENTIDADE.BAIRRO");

} // namespace

QString sqlPosseInventario()
{
    // The CASE tests in order: a non-blank IND_PROP wins; otherwise a null or blank CODCLI gives
    // '0' and any other '1'. For example IND_PROP '2' with CODCLI 'C01' gives '2', and IND_PROP
    // null with CODCLI '  ' gives '0'.
    return QStringLiteral("CASE WHEN COALESCE(TRIM(INVENTARIO.IND_PROP),'') <> '' THEN INVENTARIO.IND_PROP "
                          "WHEN COALESCE(TRIM(INVENTARIO.CODCLI),'') = '' THEN '0' ELSE '1' END");
}

// ORDER BY position 24 is the IND_PROP column of the select list; a column added or removed before
// it moves that position and changes the sort. Nullable keys are sorted as empty texts because
// servers differ on where nulls sort.
QStringList sqlInventario(const ArqLocal &local)
{
    // The same expression text goes into the select list and the GROUP BY, so the ownership code
    // is a grouping key and can be selected without an aggregate.
    const QString posse = sqlPosseInventario();
    // Rows of one item code are merged per sector SPED code, SPED description, holder, ownership
    // and holder columns: VALOR and QTDE are summed (quantities 3 and 5 give 8), while DESCRICAO,
    // DT_MES, SETOR, TIPO, CONTA and the item data take MAX, so sectors sharing a SPED code
    // collapse into one row. UNIDADE is the largest abbreviation found, else the largest raw unit.
    // Materials carry the fixed ICMS 17 and services 0. A row without a sector has a null
    // CADFLUXO.INVENTARIO and is kept only through the IS NULL branch.
    return {
        QStringLiteral("SELECT INVENTARIO.CODIGO, MAX(INVENTARIO.DESCRICAO) AS DESCRICAO, MAX(INVENTARIO.DT_MES) AS DT_MES,"),
        QStringLiteral("CASE WHEN MAX(COALESCE(UNIDADE.ABREVIACAO,'')) = '' THEN MAX(INVENTARIO.UNIDADE) "
                       "ELSE MAX(COALESCE(UNIDADE.ABREVIACAO,'')) END AS UNIDADE,"),
        QStringLiteral("MAX(UNIDADE.DESCRICAO) AS DESC_UNIDADE, SUM(INVENTARIO.VALOR) AS VALOR, SUM(INVENTARIO.QTDE) AS QTDE,"),
        QStringLiteral("'' AS IMPRIME, '' AS CONTEUDO,"),
        QStringLiteral("MAX(INVENTARIO.SETOR) AS SETOR, MAX(CADFLUXO.TIPO) AS TIPO, MAX(INVENTARIO.CONTA) AS CONTA,"),
        QStringLiteral("MAX(PRODUTO.CODSPED) AS CODSPED, MAX(PRODUTO.ICMS) AS ICMS, MAX(TABFIS.DESCRICAO) AS NCM,"),
        QStringLiteral("MAX(MATERIAL.CODSPED) AS CODSPED_MAT, 17 AS ICMS_MAT, MAX(TABFIS_MAT.DESCRICAO) AS NCM_MAT,"),
        QStringLiteral("MAX(SERVICO.CODSPED) AS CODSPED_SERV, 0 AS ICMS_SERV,"),
        QStringLiteral("INVENTARIO.CODCLI, CADFLUXO.CODSPED AS CODSPED_FLX, TABSPED.DESCRICAO AS DESC_SPED,"),
        posse + QStringLiteral(" AS IND_PROP,"),
        kEntidade + QStringLiteral(", ENTIDADE.TIPO AS TIPO_CLI, CIDADE.COD_CID AS CODMUN"),
        QStringLiteral("FROM ") + tabela(local, "INVENTARIO") + QStringLiteral(" INVENTARIO"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "CADFLUXO") + QStringLiteral(" CADFLUXO ON (INVENTARIO.SETOR = CADFLUXO.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "PRODUTO") + QStringLiteral(" PRODUTO ON (PRODUTO.CODIGO = INVENTARIO.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "MATERIAL") + QStringLiteral(" MATERIAL ON (MATERIAL.CODIGO = INVENTARIO.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "SERVICO") + QStringLiteral(" SERVICO ON (SERVICO.CODIGO = INVENTARIO.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "UNIDADE") + QStringLiteral(" UNIDADE ON (INVENTARIO.UNIDADE = UNIDADE.UNIDADE)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "GRUPO_MA") + QStringLiteral(" GRUPO_MA ON (MATERIAL.GRUPO = GRUPO_MA.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "TABFIS") + QStringLiteral(" TABFIS ON (PRODUTO.CODFIS = TABFIS.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "TABFIS") + QStringLiteral(" TABFIS_MAT ON (MATERIAL.CODFIS = TABFIS_MAT.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "TABSPED") + QStringLiteral(" TABSPED ON (CADFLUXO.CODSPED = TABSPED.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "ENTIDADE") + QStringLiteral(" ENTIDADE ON (INVENTARIO.CODCLI = ENTIDADE.CODCLI)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "CADCEP") + QStringLiteral(" CEP ON (ENTIDADE.CEP = CEP.CEP)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "CIDADE") + QStringLiteral(" CIDADE ON (CEP.COD_CID = CIDADE.COD_CID)"),
        QStringLiteral("WHERE INVENTARIO.DT_MES = :DT_INV"),
        QStringLiteral("AND (CADFLUXO.INVENTARIO <> 'N' OR CADFLUXO.INVENTARIO IS NULL) "),
        QStringLiteral("GROUP BY INVENTARIO.CODIGO, CADFLUXO.CODSPED, TABSPED.DESCRICAO, INVENTARIO.CODCLI,"),
        posse + u',',
        kEntidade + QStringLiteral(", ENTIDADE.TIPO, CIDADE.COD_CID"),
        // Every key, nulls as empty texts (24: the ownership code): the same order on every server.
        QStringLiteral("ORDER BY INVENTARIO.CODIGO, COALESCE(CADFLUXO.CODSPED,''), COALESCE(INVENTARIO.CODCLI,''), 24"),
    };
}

// The inner query builds one stock row per item, holder (null as ''), unit, sector type, IND_PROP,
// date, SPED code and its description, summing QTDE and taking the largest DESCRICAO; the outer
// query adds the unit, item and participant data to each.
QStringList sqlEstoque(const ArqLocal &local)
{
    // Each SPED code is compared by its first two characters against this list, so a CODSPED '04A'
    // passes and '07' does not.
    const QString tipos = QStringLiteral("('00','01','02','03','04','05','06','10')");
    // PRODUTO and MATERIAL join only when the sector type is 'P' or 'M', so each row gets at most
    // one of them; a row whose type is neither passes the WHERE only through its sector's own SPED
    // code. CODCLI was already made '' in the inner query, so IND_EST needs no COALESCE there: a
    // blank IND_PROP with CODCLI '' gives '0'. The ORDER BY maps nullable keys to '' so nulls sort
    // alike on every server.
    return {
        QStringLiteral("SELECT EST.CODIGO AS COD_ITEM, EST.CODIGO, EST.DT_MES AS DT_EST, EST.QTD, EST.CODCLI AS COD_PART,"),
        QStringLiteral("EST.DES_ITEM, CASE WHEN COALESCE(UNIDADE.ABREVIACAO,'') = '' THEN EST.UNIDADE ELSE UNIDADE.ABREVIACAO END AS UNIDADE,"),
        QStringLiteral("PRODUTO.CODSPED AS CODSPED_PRD, TABFIS.DESCRICAO AS NCM_PRD, UNIDADE.DESCRICAO AS DESC_UND,"),
        QStringLiteral("MATERIAL.CODSPED AS CODSPED_MAT, TABFIS_MAT.DESCRICAO AS NCM_MAT, EST.TIPO, PRODUTO.ICMS AS ICMS_PRD,"),
        QStringLiteral("EST.CODSPED, EST.DESC_SPED,"),
        QStringLiteral("CASE WHEN COALESCE(TRIM(EST.IND_PROP),'') <> '' THEN EST.IND_PROP "
                       "WHEN TRIM(EST.CODCLI) = '' THEN '0' ELSE '1' END AS IND_EST,"),
        QStringLiteral("ENTIDADE.CODCLI, ") + kEntidade + QStringLiteral(", ENTIDADE.TIPO AS TIPO_CLI, CIDADE.COD_CID AS CODMUN"),
        QStringLiteral("FROM (SELECT INVENTARIO.CODIGO, COALESCE(INVENTARIO.CODCLI,'') AS CODCLI, INVENTARIO.UNIDADE,"),
        QStringLiteral("        CADFLUXO.TIPO, INVENTARIO.IND_PROP, INVENTARIO.DT_MES, CADFLUXO.CODSPED,"),
        QStringLiteral("        TABSPED.DESCRICAO AS DESC_SPED, SUM(INVENTARIO.QTDE) AS QTD, MAX(INVENTARIO.DESCRICAO) AS DES_ITEM"),
        QStringLiteral("      FROM ") + tabela(local, "INVENTARIO") + QStringLiteral(" INVENTARIO"),
        QStringLiteral("      LEFT JOIN ") + tabela(local, "CADFLUXO") + QStringLiteral(" CADFLUXO ON (INVENTARIO.SETOR = CADFLUXO.CODIGO)"),
        QStringLiteral("      LEFT JOIN ") + tabela(local, "TABSPED") + QStringLiteral(" TABSPED ON (CADFLUXO.CODSPED = TABSPED.CODIGO)"),
        QStringLiteral("      WHERE INVENTARIO.DT_MES = :DT_INVENTARIO"),
        QStringLiteral("        AND (CADFLUXO.INVENTARIO <> 'N' OR CADFLUXO.INVENTARIO IS NULL)"),
        QStringLiteral("      GROUP BY INVENTARIO.CODIGO, COALESCE(INVENTARIO.CODCLI,''), INVENTARIO.UNIDADE, CADFLUXO.TIPO,"),
        QStringLiteral("        INVENTARIO.IND_PROP, INVENTARIO.DT_MES, CADFLUXO.CODSPED, TABSPED.DESCRICAO) EST"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "UNIDADE") + QStringLiteral(" UNIDADE ON (EST.UNIDADE = UNIDADE.UNIDADE)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "PRODUTO") + QStringLiteral(" PRODUTO ON (EST.TIPO = 'P' AND PRODUTO.CODIGO = EST.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "MATERIAL") + QStringLiteral(" MATERIAL ON (EST.TIPO = 'M' AND MATERIAL.CODIGO = EST.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "TABFIS") + QStringLiteral(" TABFIS ON (PRODUTO.CODFIS = TABFIS.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "TABFIS") + QStringLiteral(" TABFIS_MAT ON (MATERIAL.CODFIS = TABFIS_MAT.CODIGO)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "ENTIDADE") + QStringLiteral(" ENTIDADE ON (EST.CODCLI = ENTIDADE.CODCLI)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "CADCEP") + QStringLiteral(" CEP ON (ENTIDADE.CEP = CEP.CEP)"),
        QStringLiteral("LEFT JOIN ") + tabela(local, "CIDADE") + QStringLiteral(" CIDADE ON (CEP.COD_CID = CIDADE.COD_CID)"),
        QStringLiteral("WHERE (EST.TIPO = 'M' AND SUBSTRING(MATERIAL.CODSPED FROM 1 FOR 2) IN ") + tipos,
        QStringLiteral("    OR EST.TIPO = 'P' AND SUBSTRING(PRODUTO.CODSPED FROM 1 FOR 2) IN ") + tipos,
        QStringLiteral("    OR COALESCE(EST.CODSPED,'') <> '' AND SUBSTRING(EST.CODSPED FROM 1 FOR 2) IN ") + tipos + u')',
        QStringLiteral("ORDER BY EST.CODIGO, EST.CODCLI, COALESCE(EST.CODSPED,''), COALESCE(EST.IND_PROP,''), "
                       "COALESCE(EST.UNIDADE,''), COALESCE(EST.TIPO,'')"),
    };
}
