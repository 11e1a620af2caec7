// The statements of the company, invoice and last-entry queries, written once in the Firebird form;
// the query component translates them for the other servers.
#include "consultanota.h"

#include "data/arqlocal.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One column of the invoice query: its name and its expression in the entries part and in the exits part.
struct ColunaNota
{
    QString nome;
    QString entrada;
    QString saida;
};

// A bound date as 'dd/mm/yyyy' text. The date's ISO text (what CAST gives on Firebird and on PostgreSQL,
// whose connection runs with DateStyle ISO) rearranged; a literal would not do, since the translator
// reads a quoted 'nn/nn/nnnn' as a month-first date.
QString textoDaData(const QString &parametro)
{
    const QString iso = QStringLiteral("CAST(CAST(%1 AS DATE) AS VARCHAR(10))").arg(parametro);
    return QStringLiteral("(SUBSTRING(%1 FROM 9 FOR 2) || '/' || SUBSTRING(%1 FROM 6 FOR 2) || '/' || "
                          "SUBSTRING(%1 FROM 1 FOR 4))")
        .arg(iso);
}

// A text constant as VARCHAR: a column made only of quoted constants is a CHAR on Firebird, which the
// client hands over padded to the character set's byte width ("1   " in UTF8).
QString texto(const QString &valor)
{
    return QStringLiteral("CAST('%1' AS VARCHAR(%2))").arg(valor).arg(valor.size());
}

// The document number the user typed, as a wide text: Firebird would give a parameter the column's
// own size and refuse a longer number instead of finding no document.
QString numeroDigitado()
{
    return QStringLiteral("CAST(:NOTA AS VARCHAR(%1))").arg(kMaiorNumeroDocumento);
}

// A unit's abbreviation, or the unit the row carries when the abbreviation is null or blank.
QString unidadeOu(const QString &abreviacao, const QString &unidade)
{
    return QStringLiteral("CASE WHEN TRIM(COALESCE(%1,'')) = '' THEN %2 ELSE %1 END").arg(abreviacao, unidade);
}

// The order of the invoice query's rows, by column: entry date, number, issue date, participant, then
// entry or exit (TP_EMI) and series (an entry and an exit, or two series, that share the first four would
// interleave their items), item code and the item's position (ORDEM), which settles items of the same
// code. Nulls first on every server (Firebird's default, not PostgreSQL's), so that both give the rows
// in the same order; TP_EMI is never null.
struct ChaveOrdem
{
    const char *coluna;
    bool nulosPrimeiro;
};
constexpr ChaveOrdem kOrdemNota[] = {
    {"DT_ENTRADA", true}, {"NOTA", true}, {"DT_EMISSAO", true}, {"CREDOR", true},
    {"TP_EMI", false},    {"SERIE", true}, {"CODIGO", true},    {"ORDEM", true},
};

// Physical names of the tables that the select list reads in subqueries.
struct Tabelas
{
    QString nfEntraIten;
    QString notaIten;
    QString paIten;
};

// With `porJanela`, what the exits' correlated sub-selects give per invoice or per invoice and item code
// is read from the columns the exits' item table computes once over its invoices' items (see
// itensDasSaidas), and the bar code from a table of them per code, colour and size (see barras);
// otherwise from the sub-selects, evaluated per row.
QList<ColunaNota> colunasNota(const Tabelas &t, bool convUnDivisor, bool porJanela)
{
    const QString conversao = convUnDivisor ? QStringLiteral("MATERIAL.DIVISOR") : QStringLiteral("UNIDADE.QTDE");
    // Items of the exit invoice with the row's item code, for the deferred-ICMS columns.
    const QString mesmoItem = QStringLiteral(" FROM %1 NI WHERE NI.FATURA = NOTA.FATURA AND NI.CODIGO = NOTAITEN.CODIGO")
                                  .arg(t.notaIten);
    // The same per invoice and item code from the exits' item table; an item without code has none, as the
    // sub-select's equality finds no item for it.
    const auto porItem = [](const QString &coluna) {
        return QStringLiteral("CASE WHEN NOTAITEN.CODIGO IS NULL THEN NULL ELSE NOTAITEN.%1 END").arg(coluna);
    };
    const QString barra = QStringLiteral("(SELECT MAX(BARRA) FROM %1 PA WHERE PA.CODIGO = %2.CODIGO AND PA.COR = %2.COR "
                                         "AND PA.TAM = %2.%3)");
    // Amounts computed here are cast to NUMERIC(18,2): a narrower cast would stop the whole run on one
    // large invoice.
    return {
        {QStringLiteral("NR_ITENS"),
         QStringLiteral("(SELECT COUNT(*) FROM %1 NI WHERE NI.NUMERO = NOTA_ENTRA.NOTAFISCAL AND NI.CODCRE = "
                        "NOTA_ENTRA.CREDOR AND NI.SERIE = NOTA_ENTRA.SERIE)")
             .arg(t.nfEntraIten),
         porJanela ? QStringLiteral("COALESCE(NOTAITEN.NR_ITENS_NOTA,0)")
                   : QStringLiteral("(SELECT COUNT(*) FROM %1 NI WHERE NI.FATURA = NOTA.FATURA AND NI.EMPENHO = 'N' AND "
                                    "NI.EMPENHO <> 'O')")
                         .arg(t.notaIten)},
        {QStringLiteral("NOTA"), QStringLiteral("NOTA_ENTRA.NOTAFISCAL"), QStringLiteral("NOTA.FATURA")},
        {QStringLiteral("DT_EMISSAO"), QStringLiteral("NOTA_ENTRA.DT_EMISSAO"), QStringLiteral("NOTA.DT_EMISSAO")},
        {QStringLiteral("CREDOR"), QStringLiteral("NOTA_ENTRA.CREDOR"), QStringLiteral("NOTA.CODCLI")},
        {QStringLiteral("ALIQUOTA"), QStringLiteral("NOTA_ENTRA.ALIQUOTA"), QStringLiteral("NOTA.ALIQUOTA")},
        {QStringLiteral("BASE_ICM"), QStringLiteral("NOTA_ENTRA.BASE_ICM"), QStringLiteral("NOTA.BASE_CALC")},
        {QStringLiteral("BASE_IPI"), QStringLiteral("NOTA_ENTRA.BASE_IPI"), QStringLiteral("NOTA.BASE_IPI")},
        {QStringLiteral("SERIE"), QStringLiteral("NF_ENTRA_ITEN.SERIE"), QStringLiteral("NOTA.SERIE")},
        {QStringLiteral("VALOR"), QStringLiteral("NOTA_ENTRA.VALOR"), QStringLiteral("NOTA.VALOR")},
        {QStringLiteral("DT_ENTRADA"), QStringLiteral("NOTA_ENTRA.DT_ENTRADA"), QStringLiteral("NOTA.DT_SAIDA")},
        {QStringLiteral("VAL_PRODUTOS"), QStringLiteral("NOTA_ENTRA.VAL_PRODUTOS"), QStringLiteral("NOTA.VAL_PRODUTOS")},
        {QStringLiteral("FRETE"), QStringLiteral("NOTA_ENTRA.FRETENF"), QStringLiteral("NOTA.VAL_FRETE")},
        {QStringLiteral("ISENTA_ICM"), QStringLiteral("NOTA_ENTRA.ISENTA_ICM"), QStringLiteral("0.0")},
        {QStringLiteral("ISENTA_IPI"), QStringLiteral("NOTA_ENTRA.ISENTA_IPI"), QStringLiteral("0.0")},
        {QStringLiteral("OUTRAS_IPI"), QStringLiteral("NOTA_ENTRA.OUTRAS_IPI"), QStringLiteral("0.0")},
        {QStringLiteral("SEGURO"), QStringLiteral("NOTA_ENTRA.SEGURO"), QStringLiteral("NOTA.VAL_SEGURO")},
        {QStringLiteral("VALOR_ICM"), QStringLiteral("NOTA_ENTRA.VALOR_ICM"), QStringLiteral("NOTA.VAL_ICMS")},
        {QStringLiteral("VALOR_IPI"), QStringLiteral("NOTA_ENTRA.VALOR_IPI"), QStringLiteral("NOTA.VAL_IPI")},
        {QStringLiteral("DESCONTO"), QStringLiteral("NOTA_ENTRA.DESCONTO"), QStringLiteral("NOTA.DESCONTO")},
        {QStringLiteral("DESPESA"), QStringLiteral("NOTA_ENTRA.DESPESA"), QStringLiteral("NOTA.DESPESAS")},
        {QStringLiteral("PIS"), QStringLiteral("NOTA_ENTRA.PIS"), QStringLiteral("NOTA.VAL_PIS")},
        {QStringLiteral("COFINS"), QStringLiteral("NOTA_ENTRA.COFINS"), QStringLiteral("NOTA.VAL_COFINS")},
        {QStringLiteral("DANFE"), QStringLiteral("NOTA_ENTRA.NSU"), QStringLiteral("NOTA.CHAVE_NFE")},
        {QStringLiteral("TIPFISCAL"), QStringLiteral("NOTA_ENTRA.TIPO"),
         QStringLiteral("CASE UDF_LEN(NOTA.CHAVE_NFE) WHEN 44 THEN '55' ELSE '01' END")},
        {QStringLiteral("TP_FRETE"), QStringLiteral("NOTA_ENTRA.TP_FRETE"), QStringLiteral("NOTA.CIF")},
        {QStringLiteral("OUTRAS_ICM"), QStringLiteral("NOTA_ENTRA.OUTRAS_ICM"), QStringLiteral("0.0")},
        {QStringLiteral("DI"), QStringLiteral("NOTA_ENTRA.DOCTO"), QStringLiteral("NOTA.DOCTO")},
        {QStringLiteral("VALOR_ST"), QStringLiteral("NOTA_ENTRA.VALOR_ST"), QStringLiteral("NOTA.VAL_SUBST")},
        {QStringLiteral("BASE_ST"), QStringLiteral("NOTA_ENTRA.BASE_ST"), QStringLiteral("NOTA.BASE_SUBST")},
        {QStringLiteral("QTDE_VOL"), QStringLiteral("0"), QStringLiteral("NOTA.VOLUMES")},
        {QStringLiteral("PESO_BRT"), QStringLiteral("0"), QStringLiteral("NOTA.PESOB")},
        {QStringLiteral("PESO_LIQ"), QStringLiteral("0"), QStringLiteral("NOTA.PESOL")},
        {QStringLiteral("VAL_IMPORT"), QStringLiteral("0"), QStringLiteral("NOTA.VAL_IMPORT")},
        {QStringLiteral("SITUACAO"), QStringLiteral("'S'"), QStringLiteral("NOTA.IMPRESSO")},
        {QStringLiteral("MENSAGEM"), QStringLiteral("NOTA_ENTRA.MENSAGEM"), QStringLiteral("NOTA.MENSAGEM")},
        {QStringLiteral("BASE_ICMS_DIF"), QStringLiteral("NOTA_ENTRA.BASE_ICMS_DIF"),
         porJanela ? porItem(QStringLiteral("BASE_ICMS_DIF_ITEM"))
                   : QStringLiteral("(SELECT SUM(NI.BASE_ICMS)") + mesmoItem + QStringLiteral(" AND NI.PERC_DIF > 0)")},
        {QStringLiteral("VAL_ICMS_DIF"), QStringLiteral("NOTA_ENTRA.VAL_ICMS_DIF"),
         porJanela ? porItem(QStringLiteral("VAL_ICMS_DIF_ITEM_NOTA"))
                   : QStringLiteral("(SELECT SUM(NI.VALOR_DIF)") + mesmoItem + QStringLiteral(" AND NI.PERC_DIF <> 0)")},
        {QStringLiteral("VAL_ICMS_DIF_ITEM"), QStringLiteral("COALESCE(NOTA_ENTRA.VAL_ICMS_DIF,0)"),
         QStringLiteral("COALESCE(NOTAITEN.VALOR_DIF,0)")},
        {QStringLiteral("ALIQ_DIF"), QStringLiteral("NOTA_ENTRA.ALIQ_DIF"),
         porJanela ? porItem(QStringLiteral("ALIQ_DIF_ITEM"))
                   : QStringLiteral("(SELECT MAX(NI.PERC_ICMS*(NI.PERC_DIF*0.01))") + mesmoItem
                         + QStringLiteral(" AND NI.PERC_DIF > 0)")},
        {QStringLiteral("COD_AJUS_DIF"), QStringLiteral("NOTA_ENTRA.COD_AJUS_DIF"), QStringLiteral("NATUREZA.COD_AJ_SPED")},
        // Colour-and-size billing ('T') identifies the item by code and colour; no colour leaves the code.
        {QStringLiteral("CODIGO"), QStringLiteral("NF_ENTRA_ITEN.CODIGO"),
         QStringLiteral("CASE WHEN NOTA.TIPFAT = 'T' THEN NOTAITEN.CODIGO || COALESCE(NOTAITEN.COR,'') "
                        "ELSE NOTAITEN.CODIGO END")},
        {QStringLiteral("COR"), QStringLiteral("NF_ENTRA_ITEN.COR"), QStringLiteral("NOTAITEN.COR")},
        {QStringLiteral("TAM"), QStringLiteral("NF_ENTRA_ITEN.TAM"), QStringLiteral("NOTAITEN.TAMANHO")},
        {QStringLiteral("ORIGEM"), QStringLiteral("NF_ENTRA_ITEN.ORIGEM"), QStringLiteral("NOTAITEN.ORIGEM")},
        {QStringLiteral("VAL_FRETE_ITEM"), QStringLiteral("NF_ENTRA_ITEN.VAL_FRETE"), QStringLiteral("0.0")},
        {QStringLiteral("VAL_DESC_ITEM"), QStringLiteral("NF_ENTRA_ITEN.VAL_DESC"), QStringLiteral("NOTAITEN.DESCONTO")},
        {QStringLiteral("QTDE_ITEM"), QStringLiteral("NF_ENTRA_ITEN.QTDE"), QStringLiteral("NOTAITEN.QTDE")},
        {QStringLiteral("PRECO_ITEM"), QStringLiteral("NF_ENTRA_ITEN.VALOR"), QStringLiteral("NOTAITEN.PRECO")},
        {QStringLiteral("VALOR_ITEM"), QStringLiteral("NF_ENTRA_ITEN.VALOR_TOT"), QStringLiteral("NOTAITEN.VALOR")},
        {QStringLiteral("BASE_ICMS_ITEM"), QStringLiteral("NF_ENTRA_ITEN.BASE_ICMS"), QStringLiteral("NOTAITEN.BASE_ICMS")},
        {QStringLiteral("ICMS_ITEM"), QStringLiteral("NF_ENTRA_ITEN.ICMS"), QStringLiteral("NOTAITEN.PERC_ICMS")},
        {QStringLiteral("VALOR_ICMS_ITEM"), QStringLiteral("NF_ENTRA_ITEN.VAL_ICMS"),
         QStringLiteral("CAST((NOTAITEN.BASE_ICMS*(NOTAITEN.PERC_ICMS/100 )) AS NUMERIC(18,2))")},
        {QStringLiteral("BASE_IPI_ITEM"), QStringLiteral("NF_ENTRA_ITEN.BASE_IPI"), QStringLiteral("NOTAITEN.BASE_IPI")},
        {QStringLiteral("IPI_ITEM"), QStringLiteral("NF_ENTRA_ITEN.VLR_IPI"), QStringLiteral("NOTAITEN.PERC_IPI")},
        {QStringLiteral("VALOR_IPI_ITEM"),
         QStringLiteral("CAST(((NF_ENTRA_ITEN.BASE_IPI*NF_ENTRA_ITEN.VLR_IPI)/100) AS NUMERIC(18,2))"),
         QStringLiteral("CAST(((NOTAITEN.BASE_IPI*NOTAITEN.PERC_IPI)/100) AS NUMERIC(18,2))")},
        {QStringLiteral("NATUREZA"), QStringLiteral("NF_ENTRA_ITEN.NATUREZA"), QStringLiteral("NOTAITEN.NATUREZA")},
        {QStringLiteral("BASE_PIS_ITEM"), QStringLiteral("NF_ENTRA_ITEN.BASE_PIS"), QStringLiteral("NOTAITEN.BASE_PIS")},
        {QStringLiteral("BASE_COFINS_ITEM"), QStringLiteral("NF_ENTRA_ITEN.BASE_COFINS"),
         QStringLiteral("NOTAITEN.BASE_COFINS")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("NF_ENTRA_ITEN.DESCRICAO"), QStringLiteral("NOTAITEN.DESCRICAO")},
        {QStringLiteral("LOTE"), QStringLiteral("NF_ENTRA_ITEN.LOTE"), QStringLiteral("NOTAITEN.LOTE")},
        {QStringLiteral("CLAFIS"), QStringLiteral("NF_ENTRA_ITEN.CLAFIS"), QStringLiteral("NOTAITEN.CLA_FIS")},
        {QStringLiteral("CODSPED"), QStringLiteral("NF_ENTRA_ITEN.CODSPED"), QStringLiteral("NOTAITEN.CODSPED")},
        {QStringLiteral("CODTRI"), QStringLiteral("NF_ENTRA_ITEN.CLATRIB"), QStringLiteral("NOTAITEN.CLA_TRIB")},
        {QStringLiteral("TRIB_COFINS"), QStringLiteral("NF_ENTRA_ITEN.TRIB_COFINS"), QStringLiteral("NOTAITEN.TRIB_COFINS")},
        {QStringLiteral("TRIB_IPI"), QStringLiteral("NF_ENTRA_ITEN.TRIB_IPI"), QStringLiteral("NOTAITEN.TRIB_IPI")},
        {QStringLiteral("TRIB_PIS"), QStringLiteral("NF_ENTRA_ITEN.TRIB_PIS"), QStringLiteral("NOTAITEN.TRIB_PIS")},
        {QStringLiteral("UNIDADE"), unidadeOu(QStringLiteral("UNIDADE.ABREVIACAO"), QStringLiteral("NF_ENTRA_ITEN.UNIDADE")),
         unidadeOu(QStringLiteral("UNIDADE.ABREVIACAO"), QStringLiteral("NOTAITEN.UNIDADE"))},
        {QStringLiteral("DESC_UNIDADE"), QStringLiteral("UNIDADE.DESCRICAO"), QStringLiteral("UNIDADE.DESCRICAO")},
        {QStringLiteral("CONV_UN"), QStringLiteral("CASE WHEN COALESCE(%1,0) = 0 THEN 1 ELSE %1 END").arg(conversao),
         QStringLiteral("CASE WHEN COALESCE(%1,0) = 0 THEN 1 ELSE %1 END").arg(conversao)},
        {QStringLiteral("VALOR_ST_ITEM"), QStringLiteral("NF_ENTRA_ITEN.VALOR_ST"), QStringLiteral("NOTAITEN.VALOR_ST")},
        {QStringLiteral("PERC_ST_ITEM"), QStringLiteral("1"), QStringLiteral("NOTAITEN.PERC_ST")},
        {QStringLiteral("BASE_ST_ITEM"), QStringLiteral("NF_ENTRA_ITEN.BASE_ST"), QStringLiteral("NOTAITEN.BASE_ST")},
        {QStringLiteral("IND_MOV"), QStringLiteral("NF_ENTRA_ITEN.ESTOQUE"), QStringLiteral("NOTA.BAI_EST")},
        {QStringLiteral("TIPO_IT"), QStringLiteral("NF_ENTRA_ITEN.TIPO"), QStringLiteral("NOTAITEN.TIPO_IT")},
        {QStringLiteral("PERC_PIS_ITEM"), QStringLiteral("NATUREZA.ALIQ_PIS"), QStringLiteral("NOTAITEN.PERC_PIS")},
        {QStringLiteral("PERC_COFINS_ITEM"), QStringLiteral("NATUREZA.ALIQ_COFINS"), QStringLiteral("NOTAITEN.PERC_COFINS")},
        {QStringLiteral("CUSTO"), QStringLiteral("MATERIAL.PRE_MEDIO"), QStringLiteral("NOTAITEN.CUSTO")},
        {QStringLiteral("DESCTIPFISCAL"), QStringLiteral("TIPOFISCAL.DESCRICAO"),
         QStringLiteral("COALESCE(TIPOFISCAL.DESCRICAO,'NF')")},
        {QStringLiteral("ABREVI"), QStringLiteral("TIPOFISCAL.ABREVI"), QStringLiteral("COALESCE(TIPOFISCAL.ABREVI,'55')")},
        {QStringLiteral("DESC_NAT"), QStringLiteral("NATUREZA.DESCRICAO"), QStringLiteral("NATUREZA.DESCRICAO")},
        {QStringLiteral("PIS_COFINS"), QStringLiteral("NATUREZA.PIS_COFINS"), QStringLiteral("NATUREZA.PIS_COFINS")},
        {QStringLiteral("TP_NAT"), QStringLiteral("NATUREZA.TP_BASE"), QStringLiteral("NATUREZA.TP_BASE")},
        {QStringLiteral("COND_PAGTO"), QStringLiteral("NATUREZA.DUPLI"), QStringLiteral("NATUREZA.DUPLI")},
        {QStringLiteral("TP_ICMS"), QStringLiteral("NATUREZA.ICMS"), QStringLiteral("NATUREZA.ICMS")},
        {QStringLiteral("TP_IPI"), QStringLiteral("NATUREZA.IPI"), QStringLiteral("NATUREZA.IPI")},
        {QStringLiteral("NAT_CONT"), QStringLiteral("NATUREZA.NAT_CONT"), QStringLiteral("NATUREZA.NAT_CONT")},
        {QStringLiteral("CFOP"), QStringLiteral("NATUREZA.CFOP"), QStringLiteral("NATUREZA.CFOP")},
        {QStringLiteral("TIPO_NAT"), QStringLiteral("NATUREZA.TIPO"), QStringLiteral("NATUREZA.TIPO")},
        {QStringLiteral("NCM"), QStringLiteral("TABFIS.DESCRICAO"), QStringLiteral("TABFIS.DESCRICAO")},
        {QStringLiteral("DESCSPED"), QStringLiteral("SPED.DESCRICAO"), QStringLiteral("SPED.DESCRICAO")},
        {QStringLiteral("UNIDADE_PROD"), unidadeOu(QStringLiteral("UNIDADE_P.ABREVIACAO"), QStringLiteral("PRODUTO.UNIDADE")),
         unidadeOu(QStringLiteral("UNIDADE_P.ABREVIACAO"), QStringLiteral("PRODUTO.UNIDADE"))},
        {QStringLiteral("CODSPED_PROD"), QStringLiteral("PRODUTO.CODSPED"), QStringLiteral("PRODUTO.CODSPED")},
        {QStringLiteral("NCM_PROD"), QStringLiteral("TABFIS_PROD.DESCRICAO"), QStringLiteral("TABFIS_PROD.DESCRICAO")},
        {QStringLiteral("ICMS_ITEM_PROD"), QStringLiteral("PRODUTO.ICMS"), QStringLiteral("PRODUTO.ICMS")},
        {QStringLiteral("SUB_GRUPO"), QStringLiteral("MATERIAL.SUB_GRUPO"), QStringLiteral("MATERIAL.SUB_GRUPO")},
        {QStringLiteral("UNIDADE_MAT"), unidadeOu(QStringLiteral("UNIDADE_M.ABREVIACAO"), QStringLiteral("MATERIAL.UNIDADE")),
         unidadeOu(QStringLiteral("UNIDADE_M.ABREVIACAO"), QStringLiteral("MATERIAL.UNIDADE"))},
        {QStringLiteral("CODSPED_MAT"), QStringLiteral("MATERIAL.CODSPED"), QStringLiteral("MATERIAL.CODSPED")},
        {QStringLiteral("NCM_MAT"), QStringLiteral("TABFIS_MAT.DESCRICAO"), QStringLiteral("TABFIS_MAT.DESCRICAO")},
        {QStringLiteral("ICMS_ITEM_MAT"), QStringLiteral("NF_ENTRA_ITEN.ICMS"), QStringLiteral("NOTAITEN.PERC_ICMS")},
        {QStringLiteral("UNIDADE_SERV"), unidadeOu(QStringLiteral("UNIDADE_S.ABREVIACAO"), QStringLiteral("SERVICO.UNIDADE")),
         unidadeOu(QStringLiteral("UNIDADE_S.ABREVIACAO"), QStringLiteral("SERVICO.UNIDADE"))},
        {QStringLiteral("CODSPED_SERV"), QStringLiteral("SERVICO.CODSPED"), QStringLiteral("SERVICO.CODSPED")},
        {QStringLiteral("ICMS_ITEM_SERV"), QStringLiteral("NF_ENTRA_ITEN.ICMS"), QStringLiteral("NOTAITEN.PERC_ICMS")},
        {QStringLiteral("CODCLI"), QStringLiteral("FORNECED.CODCLI"), QStringLiteral("FORNECED.CODCLI")},
        {QStringLiteral("NOME"), QStringLiteral("FORNECED.NOME"), QStringLiteral("FORNECED.NOME")},
        {QStringLiteral("COD_PAIS"), QStringLiteral("FORNECED.COD_PAIS"), QStringLiteral("FORNECED.COD_PAIS")},
        {QStringLiteral("CNPJ"), QStringLiteral("FORNECED.CNPJ"), QStringLiteral("FORNECED.CNPJ")},
        {QStringLiteral("INSCRICAO"), QStringLiteral("FORNECED.INSCRICAO"), QStringLiteral("FORNECED.INSCRICAO")},
        {QStringLiteral("SUFRAMA"), QStringLiteral("FORNECED.SUFRAMA"), QStringLiteral("FORNECED.SUFRAMA")},
        {QStringLiteral("ENDERECO"), QStringLiteral("FORNECED.ENDERECO"), QStringLiteral("FORNECED.ENDERECO")},
        {QStringLiteral("NUM_END"), QStringLiteral("FORNECED.NUM_END"), QStringLiteral("FORNECED.NUM_END")},
        {QStringLiteral("COMPLEMENTO"), QStringLiteral("FORNECED.COMPLEMENTO"), QStringLiteral("FORNECED.COMPLEMENTO")},
        {QStringLiteral("BAIRRO"), QStringLiteral("FORNECED.BAIRRO"), QStringLiteral("FORNECED.BAIRRO")},
        {QStringLiteral("TIPO_CLI"), QStringLiteral("FORNECED.TIPO"), QStringLiteral("FORNECED.TIPO")},
        {QStringLiteral("TELEFONE"), QStringLiteral("FORNECED.TELEFONE"), QStringLiteral("FORNECED.TELEFONE")},
        {QStringLiteral("FAX"), QStringLiteral("FORNECED.FAX"), QStringLiteral("FORNECED.FAX")},
        {QStringLiteral("EMAIL"), QStringLiteral("FORNECED.EMAIL"), QStringLiteral("FORNECED.EMAIL")},
        {QStringLiteral("COD_TRAN"), QStringLiteral("''"), QStringLiteral("NOTA.TRANSPORT")},
        {QStringLiteral("PLACA_TRAN"), QStringLiteral("''"), QStringLiteral("NOTA.PLACA")},
        {QStringLiteral("UF_TRAN"), QStringLiteral("''"), QStringLiteral("CID_TRAN.COD_EST")},
        {QStringLiteral("CEP"), QStringLiteral("CADCEP.CEP"), QStringLiteral("CADCEP.CEP")},
        {QStringLiteral("CODMUN"), QStringLiteral("CIDADE.COD_CID"), QStringLiteral("CIDADE.COD_CID")},
        {QStringLiteral("NOMCEP"), QStringLiteral("CIDADE.NOME_CID"), QStringLiteral("CIDADE.NOME_CID")},
        {QStringLiteral("ESTCEP"), QStringLiteral("CIDADE.COD_EST"), QStringLiteral("CIDADE.COD_EST")},
        {QStringLiteral("COD_CID"), QStringLiteral("CIDADE.COD_CID"), QStringLiteral("CIDADE.COD_CID")},
        {QStringLiteral("LOGR_CEP"), QStringLiteral("CADCEP.LOGR_CEP"), QStringLiteral("CADCEP.LOGR_CEP")},
        {QStringLiteral("TP_EMI"), texto(u"1"_s), texto(u"0"_s)},
        {QStringLiteral("DT_EMI_I"), textoDaData(QStringLiteral(":DT_INI")), textoDaData(QStringLiteral(":DT_INI"))},
        {QStringLiteral("DT_EMI_F"), textoDaData(QStringLiteral(":DT_FIM")), textoDaData(QStringLiteral(":DT_FIM"))},
        {QStringLiteral("DT_SAI_I"), textoDaData(QStringLiteral(":DT_INI")), textoDaData(QStringLiteral(":DT_INI"))},
        {QStringLiteral("DT_SAI_F"), textoDaData(QStringLiteral(":DT_FIM")), textoDaData(QStringLiteral(":DT_FIM"))},
        // The item's share of the header's expenses. The share is cut to four decimals, as Firebird's own
        // division of two 2-decimal amounts does; written out, so that every server gives the same cents.
        {QStringLiteral("VALOR_DESPESA_ITEM"),
         QStringLiteral("CASE WHEN NOTA_ENTRA.VAL_PRODUTOS = 0.00 THEN 0.00 ELSE CAST((NOTA_ENTRA.DESPESA*"
                        "TRUNC(NF_ENTRA_ITEN.VALOR_TOT/NOTA_ENTRA.VAL_PRODUTOS,4)) AS NUMERIC(18,2)) END"),
         QStringLiteral("CASE WHEN NOTA.VAL_PRODUTOS = 0.00 THEN 0.00 ELSE CAST((NOTA.DESPESAS*"
                        "TRUNC(NOTAITEN.VALOR/NOTA.VAL_PRODUTOS,4)) AS NUMERIC(18,2)) END")},
        {QStringLiteral("TIPFAT"), QStringLiteral("''"), QStringLiteral("NOTA.TIPFAT")},
        // A sale to another state's final consumer that is not a taxpayer.
        {QStringLiteral("PESSOA_NAO_CONTRIB"), texto(u"N"_s),
         QStringLiteral("CASE WHEN SUBSTRING(COALESCE(NATUREZA.CFOP,'5') FROM 1 FOR 1) IN ('2','6') AND "
                        "NATUREZA.TIPO <> 'R' AND COALESCE(NATUREZA.CONS_FINAL,'N') = 'S' THEN 'S' ELSE 'N' END")},
        {QStringLiteral("PERC_FCP"), QStringLiteral("0"), QStringLiteral("COALESCE(TABUF.PERC_FCP,0)")},
        {QStringLiteral("PERC_ALIQ_INT"), QStringLiteral("0"), QStringLiteral("COALESCE(TABUF.ALIQ_INT,0)")},
        {QStringLiteral("DESC_UNIDADE_SERV"), QStringLiteral("UNIDADE_S.DESCRICAO"), QStringLiteral("UNIDADE_S.DESCRICAO")},
        {QStringLiteral("DESC_UNIDADE_MAT"), QStringLiteral("UNIDADE_M.DESCRICAO"), QStringLiteral("UNIDADE_M.DESCRICAO")},
        {QStringLiteral("DESC_UNIDADE_PROD"), QStringLiteral("UNIDADE_P.DESCRICAO"), QStringLiteral("UNIDADE_P.DESCRICAO")},
        {QStringLiteral("BARRA"), porJanela ? QStringLiteral("BARRAS.BARRA") : barra.arg(t.paIten, QStringLiteral("NF_ENTRA_ITEN"), QStringLiteral("TAM")),
         porJanela ? QStringLiteral("BARRAS.BARRA") : barra.arg(t.paIten, QStringLiteral("NOTAITEN"), QStringLiteral("TAMANHO"))},
        {QStringLiteral("VAL_ICMS_REMET"), QStringLiteral("0"), QStringLiteral("NOTA.VAL_ICMS_REMET")},
        {QStringLiteral("VAL_ICMS_DEST"), QStringLiteral("0"), QStringLiteral("NOTA.VAL_ICMS_DEST")},
        {QStringLiteral("ORDEM"), QStringLiteral("NF_ENTRA_ITEN.ORDEM"), QStringLiteral("NOTAITEN.ORDEM")},
        {QStringLiteral("TIPO_NAT_CAPA"), QStringLiteral("NAT_CAPA.TIPO"), QStringLiteral("NAT_CAPA.TIPO")},
        {QStringLiteral("VAL_DESONERA"), QStringLiteral("0"), QStringLiteral("NOTA.VAL_DESONERA")},
    };
}

// The select list of one part: one line per column.
QStringList listaDeColunas(const QList<ColunaNota> &colunas, bool entrada)
{
    QStringList linhas{QStringLiteral("SELECT")};
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const ColunaNota &c = colunas.at(i);
        linhas << QStringLiteral("  %1 AS %2%3")
                      .arg(entrada ? c.entrada : c.saida, c.nome, i + 1 < colunas.size() ? QStringLiteral(",") : QString());
    }
    return linhas;
}

// A join of the company table `tabela` under the alias `apelido`.
QString junta(const ArqLocal &local, const QString &tipo, const QString &tabela, const QString &apelido,
              const QString &condicao)
{
    return QStringLiteral("  %1 JOIN %2 %3 ON (%4)").arg(tipo, local.DBLocalECF(tabela), apelido, condicao);
}

QString esquerda(const ArqLocal &local, const QString &tabela, const QString &apelido, const QString &condicao)
{
    return junta(local, QStringLiteral("LEFT"), tabela, apelido, condicao);
}

} // namespace

QStringList sqlEmpresa(const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT EMP_SERIENF, EMP_IMP_ESP,"),
        QStringLiteral("EMPRESA.EMP_NOME, EMPRESA.EMP_TIPONF AS EMP_TIPO, EMPRESA.EMP_CNPJ AS CNPJ_EMP, "
                       "EMPRESA.EMP_SERIENF AS EMP_SERIE,"),
        QStringLiteral("EMPRESA.EMP_CONTRIBUINTE AS CONTRIBUINTE, EMPRESA.EMP_ENDERECO, EMPRESA.EMP_NUMERO, "
                       "EMPRESA.EMP_BAIRRO,"),
        QStringLiteral("EMPRESA.EMP_TELEFONE, EMPRESA.EMP_EMAIL, EMPRESA.EMP_CEP, EMPRESA.EMP_INSCRICAO, "),
        QStringLiteral("EMPRESA.EMP_ESTADO AS ESTADO, CID_EMP.COD_CID AS EMP_CIDADE "),
        QStringLiteral("FROM EMPRESA"),
        QStringLiteral("LEFT JOIN %1 CID_EMP ON (EMPRESA.EMP_CEP = CID_EMP.CEP)").arg(local.DBLocalECF(QStringLiteral("CADCEP"))),
        QStringLiteral("WHERE EMP_PAT = :EMP_PAT"),
    };
}

namespace {

// The exits' item table: the items of the period's invoices (of the one asked for, with `filtraNota`), each
// with what its invoice and its item code sum up, computed once over the invoice's items, committed and on
// order included, as the sub-selects read them: the invoice's count of items not committed (NR_ITENS) and,
// per item code, the deferred ICMS base and value and the greatest deferred rate.
QString itensDasSaidas(const ArqLocal &local, bool filtraNota)
{
    const QString porCodigo = QStringLiteral(" OVER (PARTITION BY NI.FATURA, NI.CODIGO)");
    return QStringLiteral("(SELECT NI.*,"
                          " SUM(CASE WHEN NI.EMPENHO = 'N' THEN 1 ELSE 0 END) OVER (PARTITION BY NI.FATURA) AS NR_ITENS_NOTA,"
                          " SUM(CASE WHEN NI.PERC_DIF > 0 THEN NI.BASE_ICMS END)%1 AS BASE_ICMS_DIF_ITEM,"
                          " SUM(CASE WHEN NI.PERC_DIF <> 0 THEN NI.VALOR_DIF END)%1 AS VAL_ICMS_DIF_ITEM_NOTA,"
                          " MAX(CASE WHEN NI.PERC_DIF > 0 THEN NI.PERC_ICMS*(NI.PERC_DIF*0.01) END)%1 AS ALIQ_DIF_ITEM"
                          " FROM %2 NI INNER JOIN %3 NP ON (NP.FATURA = NI.FATURA)"
                          " WHERE NP.DT_EMISSAO >= :DT_INI AND NP.DT_EMISSAO <= :DT_FIM%4)")
        .arg(porCodigo, local.DBLocalECF(QStringLiteral("NOTAITEN")), local.DBLocalECF(QStringLiteral("NOTA")),
             filtraNota ? QStringLiteral(" AND NP.FATURA = ") + numeroDigitado() : QString());
}

// The greatest bar code of the item's code, colour and size, read once per code, colour and size instead of
// per row (a null code, colour or size finds none, as the sub-select's equalities do).
QString barras(const ArqLocal &local, const QString &itens, const QString &tamanho)
{
    return QStringLiteral("  LEFT JOIN (SELECT PA.CODIGO, PA.COR, PA.TAM, MAX(PA.BARRA) AS BARRA FROM %1 PA "
                          "GROUP BY PA.CODIGO, PA.COR, PA.TAM) BARRAS ON (BARRAS.CODIGO = %2.CODIGO AND BARRAS.COR = %2.COR "
                          "AND BARRAS.TAM = %2.%3)")
        .arg(local.DBLocalECF(QStringLiteral("PA_ITEN")), itens, tamanho);
}

// The header's message of an ordered row, read by the header's key: the exit's invoice, or the entry's
// number, participant and series.
QString mensagemPelaChave(const ArqLocal &local)
{
    return QStringLiteral("CASE WHEN NOTAS.TP_EMI = '0' THEN (SELECT N.MENSAGEM FROM %1 N WHERE N.FATURA = NOTAS.NOTA) "
                          "ELSE (SELECT E.MENSAGEM FROM %2 E WHERE E.NOTAFISCAL = NOTAS.NOTA AND E.CREDOR = NOTAS.CREDOR "
                          "AND E.SERIE = NOTAS.SERIE_DOCUMENTO) END")
        .arg(local.DBLocalECF(QStringLiteral("NOTA")), local.DBLocalECF(QStringLiteral("NOTA_ENTRA")));
}

// One join of a part, and whether it reads the header's tables only (its condition names none of the items').
struct Juncao
{
    QString texto;
    bool doCabecalho;
};

// The joins as written, or with the header's first: those then run once per document, before its items
// multiply the rows by ten or more, instead of once per item. Both give the same rows, since a header's
// join names only the header and the header's joins before it (an outer join whose condition names only
// its left side can change places with the others; the inner join of the entries' document type
// drops the same documents wherever it stands), and the order of the rows is the ORDER BY's.
QStringList emOrdemDeLeitura(QList<Juncao> juncoes, bool cabecalhoPrimeiro)
{
    if (cabecalhoPrimeiro)
        std::stable_partition(juncoes.begin(), juncoes.end(), [](const Juncao &j) { return j.doCabecalho; });
    QStringList linhas;
    for (const Juncao &j : juncoes)
        linhas << j.texto;
    return linhas;
}

} // namespace

QStringList sqlNotaNaForma(const ArqLocal &local, bool convUnDivisor, bool filtraNota, FormaConsultaNota forma)
{
    const bool porJanela = forma.somasPorJanela;
    const auto L = [&local](const char *tabela) { return local.DBLocalECF(QString::fromLatin1(tabela)); };
    const QList<ColunaNota> colunas =
        colunasNota({L("NF_ENTRA_ITEN"), L("NOTAITEN"), L("PA_ITEN")}, convUnDivisor, porJanela);

    // With `mensagemDepoisDaOrdem` the parts leave the header's message out and carry the entry's own
    // series (the row's SERIE is its item's, null for an entry without items); the outer list reads the
    // message by the header's key once the rows are in order.
    QList<ColunaNota> colunasDasPartes = colunas;
    if (forma.mensagemDepoisDaOrdem) {
        colunasDasPartes.removeIf([](const ColunaNota &c) { return c.nome == u"MENSAGEM"; });
        colunasDasPartes << ColunaNota{QStringLiteral("SERIE_DOCUMENTO"), QStringLiteral("NOTA_ENTRA.SERIE"),
                                       QStringLiteral("NOTA.SERIE")};
    }
    QStringList s;
    if (forma.mensagemDepoisDaOrdem) {
        s << QStringLiteral("SELECT");
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            const QString &nome = colunas.at(i).nome;
            s << QStringLiteral("  %1 AS %2%3")
                     .arg(nome == u"MENSAGEM" ? mensagemPelaChave(local) : QStringLiteral("NOTAS.") + nome, nome,
                          i + 1 < colunas.size() ? QStringLiteral(",") : QString());
        }
        s << QStringLiteral("FROM (");
    } else {
        s << QStringLiteral("SELECT * FROM (");
    }

    // Entries: every document of the period by entry date that has a document type.
    s << listaDeColunas(colunasDasPartes, true);
    // The joins of each part in the written order (with `cabecalhoPrimeiro`, the header's go first: see
    // emOrdemDeLeitura). The product's classification and units are the same in both parts.
    const Juncao ncmDoProduto{esquerda(local, u"TABFIS"_s, u"TABFIS_PROD"_s, u"PRODUTO.CODFIS = TABFIS_PROD.CODIGO"_s), false};
    const Juncao ncmDoMaterial{esquerda(local, u"TABFIS"_s, u"TABFIS_MAT"_s, u"MATERIAL.CODFIS = TABFIS_MAT.CODIGO"_s), false};
    const Juncao unidadeDoServico{esquerda(local, u"UNIDADE"_s, u"UNIDADE_S"_s, u"SERVICO.UNIDADE = UNIDADE_S.UNIDADE"_s), false};
    const Juncao unidadeDoMaterial{esquerda(local, u"UNIDADE"_s, u"UNIDADE_M"_s, u"MATERIAL.UNIDADE = UNIDADE_M.UNIDADE"_s), false};
    const Juncao unidadeDoProduto{esquerda(local, u"UNIDADE"_s, u"UNIDADE_P"_s, u"PRODUTO.UNIDADE = UNIDADE_P.UNIDADE"_s), false};
    const QList<Juncao> entradas{
        {esquerda(local, u"NATUREZA"_s, u"NAT_CAPA"_s, u"NOTA_ENTRA.NATUREZA = NAT_CAPA.NATUREZA"_s), true},
        {esquerda(local, u"NF_ENTRA_ITEN"_s, u"NF_ENTRA_ITEN"_s,
                  u"NOTA_ENTRA.NOTAFISCAL = NF_ENTRA_ITEN.NUMERO AND NOTA_ENTRA.CREDOR = NF_ENTRA_ITEN.CODCRE AND "
                  "NOTA_ENTRA.SERIE = NF_ENTRA_ITEN.SERIE"_s),
         false},
        {esquerda(local, u"ENTIDADE"_s, u"FORNECED"_s, u"NOTA_ENTRA.CREDOR = FORNECED.CODCLI"_s), true},
        {esquerda(local, u"CADCEP"_s, u"CADCEP"_s, u"FORNECED.CEP = CADCEP.CEP"_s), true},
        {esquerda(local, u"CIDADE"_s, u"CIDADE"_s, u"CADCEP.COD_CID = CIDADE.COD_CID"_s), true},
        {esquerda(local, u"NATUREZA"_s, u"NATUREZA"_s, u"NF_ENTRA_ITEN.NATUREZA = NATUREZA.NATUREZA"_s), false},
        {esquerda(local, u"MATERIAL"_s, u"MATERIAL"_s, u"NF_ENTRA_ITEN.CODIGO = MATERIAL.CODIGO"_s), false},
        {esquerda(local, u"PRODUTO"_s, u"PRODUTO"_s, u"NF_ENTRA_ITEN.CODIGO = PRODUTO.CODIGO"_s), false},
        {esquerda(local, u"SERVICO"_s, u"SERVICO"_s, u"NF_ENTRA_ITEN.CODIGO = SERVICO.CODIGO"_s), false},
        {junta(local, u"INNER"_s, u"TIPO_FISCAL"_s, u"TIPOFISCAL"_s, u"NOTA_ENTRA.TIPO = TIPOFISCAL.CODIGO"_s), true},
        {esquerda(local, u"TABSPED"_s, u"SPED"_s, u"NF_ENTRA_ITEN.CODSPED = SPED.CODIGO"_s), false},
        {esquerda(local, u"TABFIS"_s, u"TABFIS"_s, u"NF_ENTRA_ITEN.CLAFIS = TABFIS.CODIGO"_s), false},
        ncmDoProduto,
        ncmDoMaterial,
        {esquerda(local, u"UNIDADE"_s, u"UNIDADE"_s, u"NF_ENTRA_ITEN.UNIDADE = UNIDADE.UNIDADE"_s), false},
        unidadeDoServico,
        unidadeDoMaterial,
        unidadeDoProduto,
    };
    s << QStringLiteral("FROM %1 NOTA_ENTRA").arg(L("NOTA_ENTRA")) << emOrdemDeLeitura(entradas, forma.cabecalhoPrimeiro);
    if (porJanela)
        s << barras(local, QStringLiteral("NF_ENTRA_ITEN"), QStringLiteral("TAM"));
    s << QStringLiteral("WHERE NOTA_ENTRA.DT_ENTRADA >= :DT_INI")
      << QStringLiteral("  AND NOTA_ENTRA.DT_ENTRADA <= :DT_FIM");
    if (filtraNota)
        s << QStringLiteral("  AND NOTA_ENTRA.NOTAFISCAL = ") + numeroDigitado();

    // Exits: the period's authorised, not denied invoices by issue date, with their items neither
    // committed ('S') nor on order ('O').
    s << QStringLiteral("UNION ALL");
    s << listaDeColunas(colunasDasPartes, false);
    const QList<Juncao> saidas{
        {esquerda(local, u"NATUREZA"_s, u"NAT_CAPA"_s, u"NOTA.NATUREZA = NAT_CAPA.NATUREZA"_s), true},
        {porJanela ? QStringLiteral("  LEFT JOIN %1 NOTAITEN ON (NOTA.FATURA = NOTAITEN.FATURA)").arg(itensDasSaidas(local, filtraNota))
                   : esquerda(local, u"NOTAITEN"_s, u"NOTAITEN"_s, u"NOTA.FATURA = NOTAITEN.FATURA"_s),
         false},
        {esquerda(local, u"ENTIDADE"_s, u"FORNECED"_s, u"NOTA.CODCLI = FORNECED.CODCLI"_s), true},
        {esquerda(local, u"CADCEP"_s, u"CADCEP"_s, u"FORNECED.CEP = CADCEP.CEP"_s), true},
        {esquerda(local, u"CIDADE"_s, u"CIDADE"_s, u"CADCEP.COD_CID = CIDADE.COD_CID"_s), true},
        {esquerda(local, u"NATUREZA"_s, u"NATUREZA"_s, u"NOTAITEN.NATUREZA = NATUREZA.NATUREZA"_s), false},
        {esquerda(local, u"MATERIAL"_s, u"MATERIAL"_s, u"NOTAITEN.CODIGO = MATERIAL.CODIGO"_s), false},
        {esquerda(local, u"PRODUTO"_s, u"PRODUTO"_s, u"NOTAITEN.CODIGO = PRODUTO.CODIGO"_s), false},
        {esquerda(local, u"SERVICO"_s, u"SERVICO"_s, u"NOTAITEN.CODIGO = SERVICO.CODIGO"_s), false},
        {esquerda(local, u"TABSPED"_s, u"SPED"_s, u"NOTAITEN.CODSPED = SPED.CODIGO"_s), false},
        {esquerda(local, u"TABFIS"_s, u"TABFIS"_s, u"NOTAITEN.CLA_FIS = TABFIS.CODIGO"_s), false},
        ncmDoProduto,
        ncmDoMaterial,
        {esquerda(local, u"TABTRAN"_s, u"TABTRAN"_s, u"NOTA.TRANSPORT = TABTRAN.CODIGO"_s), true},
        {esquerda(local, u"CADCEP"_s, u"CEP_TRAN"_s, u"TABTRAN.CEP = CEP_TRAN.CEP"_s), true},
        {esquerda(local, u"CIDADE"_s, u"CID_TRAN"_s, u"CEP_TRAN.COD_CID = CID_TRAN.COD_CID"_s), true},
        {esquerda(local, u"UNIDADE"_s, u"UNIDADE"_s, u"NOTAITEN.UNIDADE = UNIDADE.UNIDADE"_s), false},
        unidadeDoServico,
        unidadeDoMaterial,
        unidadeDoProduto,
        {esquerda(local, u"TABUF"_s, u"TABUF"_s, u"CIDADE.COD_EST =  TABUF.SIGLA_EST"_s), true},
        {esquerda(local, u"TIPO_FISCAL"_s, u"TIPOFISCAL"_s, u"NOTA.TIPO_FISCAL = TIPOFISCAL.CODIGO"_s), true},
        {esquerda(local, u"CADCORTIN"_s, u"CADCORTIN"_s, u"NOTAITEN.COR = CADCORTIN.CODIGO"_s), false},
    };
    s << QStringLiteral("FROM %1 NOTA").arg(L("NOTA")) << emOrdemDeLeitura(saidas, forma.cabecalhoPrimeiro);
    if (porJanela)
        s << barras(local, QStringLiteral("NOTAITEN"), QStringLiteral("TAMANHO"));
    s << QStringLiteral("WHERE NOTAITEN.EMPENHO <> 'S'")
      << QStringLiteral("  AND NOTAITEN.EMPENHO <> 'O'")
      << QStringLiteral("  AND NOTA.DT_EMISSAO >= :DT_INI")
      << QStringLiteral("  AND NOTA.DT_EMISSAO <= :DT_FIM")
      << QStringLiteral("  AND NOTA.PROTOCOLO_NFE IS NOT NULL ")
      << QStringLiteral("  AND NOTA.IMPRESSO <> 'D'");
    if (filtraNota)
        s << QStringLiteral("  AND NOTA.FATURA = ") + numeroDigitado();

    // The union is ordered by column names from outside (a union orders by positions only).
    s << QStringLiteral(") NOTAS");
    QStringList chaves;
    for (const ChaveOrdem &k : kOrdemNota) {
        Q_ASSERT(std::any_of(colunas.begin(), colunas.end(), [&k](const ColunaNota &c) { return c.nome == QLatin1StringView(k.coluna); }));
        chaves << QStringLiteral("NOTAS.%1%2").arg(QLatin1StringView(k.coluna), k.nulosPrimeiro ? QStringLiteral(" NULLS FIRST") : QString());
    }
    s << QStringLiteral("ORDER BY ") + chaves.join(QStringLiteral(", "));
    return s;
}

QStringList sqlNotaPorSubconsultas(const ArqLocal &local, bool convUnDivisor, bool filtraNota)
{
    return sqlNotaNaForma(local, convUnDivisor, filtraNota, {});
}

QStringList sqlUltEntrada(const ArqLocal &local)
{
    const auto L = [&local](const char *tabela) { return local.DBLocalECF(QString::fromLatin1(tabela)); };
    // Every entry item with an ST value up to the period's end, numbered per item code from the latest:
    // entry date, then the greatest number (the longer number first, so that "10" beats "9"), then
    // participant, series and item position, so that one entry is always chosen.
    return {
        QStringLiteral("SELECT ULT_E.CODIGO, ULT_E.COD_MOD_ULT_E, ULT_E.NUM_DOC_ULT_E, ULT_E.SER_ULT_E, "
                       "ULT_E.DT_ULT_E, ULT_E.COD_PART_ULT_E,"),
        QStringLiteral("ULT_E.QUANT_ULT_E, ULT_E.VL_UNIT_ULT_E, ULT_E.VL_UNIT_BC_ST,"),
        QStringLiteral("ULT_E.CODCLI, ULT_E.NOME, ULT_E.COD_PAIS, ULT_E.CNPJ, ULT_E.INSCRICAO, "),
        QStringLiteral("ULT_E.COD_CID, ULT_E.SUFRAMA, ULT_E.ENDERECO, ULT_E.NUM_END, ULT_E.COMPLEMENTO, "
                       "ULT_E.BAIRRO, ULT_E.TIPO"),
        QStringLiteral("FROM (SELECT NI.CODIGO,"),
        QStringLiteral("        TPF.ABREVI AS COD_MOD_ULT_E,"),
        QStringLiteral("        N.NOTAFISCAL AS NUM_DOC_ULT_E,"),
        QStringLiteral("        N.SERIE AS SER_ULT_E,"),
        QStringLiteral("        N.DT_ENTRADA AS DT_ULT_E,"),
        QStringLiteral("        N.CREDOR AS COD_PART_ULT_E,"),
        QStringLiteral("        NI.QTDE AS QUANT_ULT_E,"),
        QStringLiteral("        NI.VALOR AS VL_UNIT_ULT_E,"),
        QStringLiteral("        NI.VALOR_ST AS VL_UNIT_BC_ST,"),
        QStringLiteral("        E.CODCLI, E.NOME, UF.COD_PAIS, E.CNPJ, E.INSCRICAO, "),
        QStringLiteral("        CEP.COD_CID, E.SUFRAMA, E.ENDERECO, E.NUM_END, E.COMPLEMENTO, E.BAIRRO, E.TIPO,"),
        QStringLiteral("        ROW_NUMBER() OVER (PARTITION BY NI.CODIGO ORDER BY N.DT_ENTRADA DESC, "
                       "UDF_LEN(N.NOTAFISCAL) DESC, N.NOTAFISCAL DESC, N.CREDOR DESC, N.SERIE DESC, NI.ORDEM DESC) "
                       "AS POSICAO"),
        QStringLiteral("      FROM %1 N").arg(L("NOTA_ENTRA")),
        QStringLiteral("      INNER JOIN %1 NI ON (N.NOTAFISCAL = NI.NUMERO AND N.CREDOR = NI.CODCRE AND N.SERIE = NI.SERIE)")
            .arg(L("NF_ENTRA_ITEN")),
        QStringLiteral("      INNER JOIN %1 TPF ON (N.TIPO = TPF.CODIGO)").arg(L("TIPO_FISCAL")),
        QStringLiteral("      LEFT JOIN %1 E ON(E.CODCLI = N.CREDOR)").arg(L("ENTIDADE")),
        QStringLiteral("      LEFT JOIN %1 CEP ON(E.CEP = CEP.CEP)").arg(L("CADCEP")),
        QStringLiteral("      LEFT JOIN %1 CIDADE ON(CEP.COD_CID = CIDADE.COD_CID)").arg(L("CIDADE")),
        QStringLiteral("      LEFT JOIN %1 UF ON(CIDADE.COD_EST = UF.SIGLA_EST)").arg(L("TABUF")),
        QStringLiteral("      WHERE NI.VALOR_ST > 0"),
        QStringLiteral("        AND NI.CODIGO IS NOT NULL"),
        QStringLiteral("        AND N.DT_ENTRADA <= :DT_FIM) ULT_E"),
        QStringLiteral("WHERE ULT_E.POSICAO = 1"),
        QStringLiteral("ORDER BY ULT_E.CODIGO"),
    };
}

void abreEmpresa(TTIQuery &q, const ArqLocal &local)
{
    q.Close();
    q.SQL = sqlEmpresa(local);
    q.ParamByName(QStringLiteral("EMP_PAT")) = local.GetEmpPat();
    q.Open();
}

FormaConsultaNota formaParaServidor(const QString &driver)
{
    // Firebird 3 joins a derived table by nested loops, evaluating it again for every row of its left side:
    // the window sums would be computed once per invoice over the whole period. Its correlated sub-selects
    // are index lookups and cost about what the same sums grouped per invoice and code cost there. It
    // sorts every text at its declared width, so the message is read after the sort.
    if (driver == QLatin1StringView("FB"))
        return {true, false, true};
    return {true, true};
}

void abreNota(TTIQuery &q, const ArqLocal &local, bool convUnDivisor, const QDate &inicio, const QDate &fim,
              const QString &nota)
{
    const QString numero = nota.trimmed();
    q.Close();
    q.SQL = sqlNotaNaForma(local, convUnDivisor, !numero.isEmpty(),
                           formaParaServidor(q.Database() ? q.Database()->DriverName() : QString()));
    q.ParamByName(QStringLiteral("DT_INI")) = inicio;
    q.ParamByName(QStringLiteral("DT_FIM")) = fim;
    if (!numero.isEmpty())
        q.ParamByName(QStringLiteral("NOTA")) = numero;
    q.Open();
}

void abreUltEntrada(TTIQuery &q, const ArqLocal &local, const QDate &fim)
{
    q.Close();
    q.SQL = sqlUltEntrada(local);
    q.ParamByName(QStringLiteral("DT_FIM")) = fim;
    q.Open();
}
