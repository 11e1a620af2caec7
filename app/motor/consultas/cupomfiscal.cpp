// The statements of the coupon-printer extraction.
#include "cupomfiscal.h"

#include "data/arqlocal.h"

namespace {

// An item line's value truncated to cents.
const QString kValorLinha = QStringLiteral("((TRUNC((CP.CPRQTDE*CP.CPRVLRUNITARIO)*100))*0.01)");

// The coupon's goods value as a divisor: a coupon without goods value shares nothing.
QString fracaoDoCupom(const QString &numerador)
{
    // For example, a numerator of 30 on a CUPVLRPRODUTO of 120 gives 0.25. When CUPVLRPRODUTO is
    // 0, the CASE gives 0 instead of dividing by zero.
    return QStringLiteral("CASE WHEN CF.CUPVLRPRODUTO = 0 THEN 0 ELSE (%1)/CF.CUPVLRPRODUTO END").arg(numerador);
}

} // namespace

// Gives one row per operator of the currencies of type 3 or 5, with its participant data and the
// municipality of its postal code. The two leading columns sum the reduction's payment-method
// totals from :DT_INI to :DT_FIM for that operator: type 3 goes to VALOR_CREDITO and type 5 to
// VALOR_DEBITO.
QStringList sqlCartoesEcf(const ArqLocal &local)
{
    const QString meios = local.DBLocalECF(QStringLiteral("ECFREDUCAOZMEIOSPAGAMENTO"));
    const QString moeda = local.DBLocalECF(QStringLiteral("MOEDA"));
    // Each call builds a parenthesised sub-select ending in "AS name,", and the fixed column list
    // follows that comma directly. The condition M.OPERADORA = MOEDA.OPERADORA ties the sub-select
    // to the outer row's operator.
    auto soma = [&](const char *tipo, const char *nome) {
        return QStringList{
            QStringLiteral("(SELECT SUM(MP.RMPVLRTOTAL) "),
            QStringLiteral(" FROM ") + meios + QStringLiteral(" MP "),
            QStringLiteral(" LEFT JOIN ") + moeda + QStringLiteral(" M ON (MP.RMPINDICE = M.CODMOE) "),
            QStringLiteral(" WHERE M.TIPO = '%1'").arg(QLatin1StringView(tipo)),
            QStringLiteral(" AND M.OPERADORA = MOEDA.OPERADORA "),
            QStringLiteral(" AND MP.REDDATAMOVIMENTO >= :DT_INI"),
            QStringLiteral(" AND MP.REDDATAMOVIMENTO <= :DT_FIM"),
            QStringLiteral(")AS %1,").arg(QLatin1StringView(nome)),
        };
    };
    // The outer rows are grouped by every column that is not a sum, so an operator with several
    // currencies of type 3 and 5 appears once. An operator with no payments in the period still
    // appears, and its SUM is null.
    return QStringList{QStringLiteral("SELECT ")} + soma("3", "VALOR_CREDITO") + soma("5", "VALOR_DEBITO") +
           QStringList{
               QStringLiteral("MOEDA.OPERADORA, ENTIDADE.NOME, ENTIDADE.COD_PAIS, ENTIDADE.TIPO as Tipo_Cli, "),
               QStringLiteral("ENTIDADE.INSCRICAO, ENTIDADE.SUFRAMA, ENTIDADE.ENDERECO, ENTIDADE.NUM_END, "),
               QStringLiteral("ENTIDADE.COMPLEMENTO, ENTIDADE.BAIRRO, ENTIDADE.CNPJ, CEP.COD_CID AS CODMUN "),
               QStringLiteral("FROM ") + moeda + QStringLiteral(" MOEDA "),
               QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("ENTIDADE")) +
                   QStringLiteral(" ENTIDADE ON (MOEDA.OPERADORA = ENTIDADE.CODCLI) "),
               QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CADCEP")) + QStringLiteral(" CEP ON (ENTIDADE.CEP = CEP.CEP) "),
               QStringLiteral("WHERE MOEDA.OPERADORA <> '' "),
               QStringLiteral("AND MOEDA.TIPO IN ('3', '5') "),
               QStringLiteral("GROUP BY MOEDA.OPERADORA, ENTIDADE.NOME, ENTIDADE.COD_PAIS, ENTIDADE.TIPO, "),
               QStringLiteral("ENTIDADE.INSCRICAO, ENTIDADE.SUFRAMA, ENTIDADE.ENDERECO, ENTIDADE.NUM_END, "),
               QStringLiteral("ENTIDADE.COMPLEMENTO, ENTIDADE.BAIRRO, ENTIDADE.CNPJ, CEP.COD_CID"),
               QStringLiteral("ORDER BY MOEDA.OPERADORA"),
           };
}

// Lists station codes in order. With `umaEstacao` the list is narrowed to the code bound to
// :ESTCODIGO; without it, nothing is bound.
QStringList sqlEstacoes(const ArqLocal &local, bool umaEstacao)
{
    QStringList sql{QStringLiteral("SELECT ESTCODIGO FROM ") + local.DBLocalECF(QStringLiteral("ECFESTACAO"))};
    if (umaEstacao)
        sql << QStringLiteral("WHERE ESTCODIGO = :ESTCODIGO");
    sql << QStringLiteral("ORDER BY ESTCODIGO");
    return sql;
}

// Gives the distinct serial numbers with a reduction at station :ECFCODIGO from :DATAI to :DATAF,
// both days included. sqlReducoes takes the same three parameters and one of these numbers as
// :REDNUMSERIE.
QStringList sqlImpressoras(const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT DISTINCT REDNUMSERIE"),
        QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("ECFREDUCAOZ")),
        QStringLiteral("WHERE ECFCODIGO         = :ECFCODIGO"),
        QStringLiteral("AND   REDDATAMOVIMENTO >= :DATAI"),
        QStringLiteral("AND   REDDATAMOVIMENTO <= :DATAF"),
        QStringLiteral("ORDER BY REDNUMSERIE"),
    };
}

// Rows are sorted by movement date, then by REDCRZ, so the reductions of one day come in REDCRZ
// order.
QStringList sqlReducoes(const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT * FROM ") + local.DBLocalECF(QStringLiteral("ECFREDUCAOZ")),
        QStringLiteral("WHERE ECFCODIGO         = :ECFCODIGO"),
        QStringLiteral("AND   REDDATAMOVIMENTO >= :DATAI"),
        QStringLiteral("AND   REDDATAMOVIMENTO <= :DATAF"),
        QStringLiteral("AND   REDNUMSERIE = :REDNUMSERIE"),
        QStringLiteral("ORDER BY REDDATAMOVIMENTO, REDCRZ"),
    };
}

// Reads the rate rows of one day's reduction at one station. It keeps indexes below 90, drops
// RALTIPO 'D' and 'C', and keeps only positive totals. Rows are sorted by index, type and rate.
QStringList sqlTotaisParciais(const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT * FROM ") + local.DBLocalECF(QStringLiteral("ECFREDUCAOZALIQUOTA")),
        QStringLiteral("WHERE ECFCODIGO      = :ECFCODIGO"),
        QStringLiteral("AND REDDATAMOVIMENTO = :DATA"),
        QStringLiteral("AND RALINDICE < 90"),
        QStringLiteral("AND RALTIPO <> 'D'"),
        QStringLiteral("AND RALTIPO <> 'C'"),
        QStringLiteral("AND RALVLRTOTAL > 0"),
        QStringLiteral("ORDER BY RALINDICE, RALTIPO, RALALIQUOTA"),
    };
}

// No CUPSITUACAO filter applies here, unlike sqlResumoDiaEcf, so coupons in every situation are
// listed and the reader gets the situation as a column.
QStringList sqlCupons(const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT CF.EMPCODIGO, CF.CUPCODIGO, CF.CUPCUPCOD,"),
        QStringLiteral("CF.CUPSITUACAO, CF.CUPDTEMIS, CF.CUPVLRTOTAL, CF.PESCODIGO,"),
        QStringLiteral("EN.CNPJ, EN.NOME, EN.Cod_Pais, EN.Tipo as Tipo_Cli,"),
        QStringLiteral("EN.Inscricao, EN.Suframa, EN.Endereco, EN.Num_End,"),
        QStringLiteral("EN.Complemento, EN.Bairro, CEP.COD_CID"),
        QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("CUPOMFISCAL")) + QStringLiteral(" CF"),
        // A buyer missing from the participants leaves the coupon without buyer data, not out of the file.
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("ENTIDADE")) + QStringLiteral("   EN ON (EN.CODCLI = CF.PESCODIGO)"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CADCEP")) + QStringLiteral(" CEP ON (EN.CEP = CEP.CEP)"),
        // The coupons with an item at the station: each once, without sorting every item row.
        QStringLiteral("WHERE CF.CUPDTEMIS = :DATA"),
        QStringLiteral("AND EXISTS (SELECT 1 FROM ") + local.DBLocalECF(QStringLiteral("CUPPRODUTO")) +
            QStringLiteral(" CP WHERE CP.EMPCODIGO = CF.EMPCODIGO AND CP.CUPCODIGO = CF.CUPCODIGO AND CP.ECFCODIGO = :ECFCODIGO)"),
        QStringLiteral("ORDER BY CF.CUPCODIGO, CF.EMPCODIGO"),
    };
}

// Gives one row per coupon, company, product, unit, CFOP, ICMS rate and tax code of the day's
// coupons at the station, with quantity and line value summed. CPVLRACRESDESC is the coupon's
// surcharge minus discount, shared by the group's line value. For example, goods 200, surcharge
// 10, discount 30 and a group value of 50 give (10-30)*50/200 = -5.00.
QStringList sqlItensDia(const ArqLocal &local, bool perfilB)
{
    // A missing unit abbreviation falls back to the product's own UNIDADE, and a missing CFOP
    // becomes 5102.
    QStringList sql{
        QStringLiteral("SELECT CF.CUPCODIGO, CF.EMPCODIGO, CP.PROCODIGO, "),
        QStringLiteral("CASE WHEN COALESCE(UN.ABREVIACAO,'') = '' THEN PRO.UNIDADE ELSE UN.ABREVIACAO END AS UNIDADE, "),
        QStringLiteral("UN.DESCRICAO AS DESC_UNIDADE,"),
        QStringLiteral("COALESCE(CP.CFOCODIGO, 5102) AS CFOCODIGO,"),
        QStringLiteral("CP.CPRTXICMS,"),
        QStringLiteral(" PRO.CODTRIB,"),
        QStringLiteral("CF.CUPVLRPRODUTO, CF.CUPVLRACRES, CF.CUPVLRDESC,"),
        // The product's registration columns, read with its items rather than once per product.
        QStringLiteral("PRO.DESCRICAO, PRO.CODSPED, PRO.ICMS, TBF.DESCRICAO AS NCM,"),
        QStringLiteral("SUM(CP.CPRQTDE) AS CPRQTDE,"),
        QStringLiteral("SUM(%1) AS CPRVLRVENDA,").arg(kValorLinha),
        // Multiplied before it is divided, so that an exact share stays exact on every server.
        QStringLiteral("Trunc((%1),2) AS CPVLRACRESDESC")
            .arg(fracaoDoCupom(QStringLiteral("(CF.CUPVLRACRES-CF.CUPVLRDESC)*CAST(SUM(%1) AS NUMERIC(18,2))").arg(kValorLinha))),
    };
    // These two extra columns must also be grouped, and the GROUP BY line below appends them when
    // perfilB is set.
    if (perfilB)
        sql << QStringLiteral(", CP.CPRINDTOTAL, TRI.OPERACAO ");
    // The inner joins before the outer ones: a server that keeps the written order of joins after an outer
    // join then reaches the items through the day's coupons instead of reading every item.
    sql << QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("CUPPRODUTO")) + QStringLiteral(" CP")
        << QStringLiteral("INNER JOIN ") + local.DBLocalECF(QStringLiteral("CUPOMFISCAL")) +
               QStringLiteral(" CF ON (CF.EMPCODIGO = CP.EMPCODIGO AND CF.CUPCODIGO = CP.CUPCODIGO)")
        << QStringLiteral("INNER JOIN ") + local.DBLocalECF(QStringLiteral("PRODUTO")) + QStringLiteral(" PRO ON (PRO.CODIGO = CP.PROCODIGO)");
    // TABTRI is joined only with perfilB, because TRI.OPERACAO is selected only then. It matches
    // the product's tax code on rows of type 'IC'.
    if (perfilB)
        sql << QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("TABTRI")) +
                   QStringLiteral(" TRI ON (PRO.CODTRIB = TRI.CODIGO and TRI.TIPO = 'IC')");
    // GROUP BY 1 to 15 covers the columns from CUPCODIGO to NCM that are not sums. A new column in
    // that list needs its position added, or a server rejects it as ungrouped. ORDER BY
    // 1,2,3,6,7,8 sorts by coupon, company, product, CFOP, rate and tax code.
    sql << QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("TABFIS")) + QStringLiteral("   TBF ON (TBF.CODIGO = PRO.CODFIS)")
        << QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("UNIDADE")) + QStringLiteral("  UN  ON (PRO.UNIDADE = UN.UNIDADE)")
        // The coupons of the day's statement: those with an item at the station; all their items.
        << QStringLiteral("WHERE CF.CUPDTEMIS = :DATA")
        << QStringLiteral("AND EXISTS (SELECT 1 FROM ") + local.DBLocalECF(QStringLiteral("CUPPRODUTO")) +
               QStringLiteral(" X WHERE X.EMPCODIGO = CF.EMPCODIGO AND X.CUPCODIGO = CF.CUPCODIGO AND X.ECFCODIGO = :ECFCODIGO)")
        // The valid items only, as the day's summary reads them, so that the summary equals its coupons.
        << QStringLiteral("AND CP.CPRSITUACAO = 1")
        << QStringLiteral("GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15 ") + (perfilB ? QStringLiteral(", CP.CPRINDTOTAL, TRI.OPERACAO ") : QString())
        << QStringLiteral("ORDER BY 1,2,3,6,7,8");
    return sql;
}

// Reads the PIS and COFINS rates of the natures marked 'S' whose UDF_REPLACE(NATUREZA,'.','')
// matches :CFOP by LIKE. The rows are sorted by NATUREZA, so the lowest nature comes first.
QStringList sqlNaturezaPisCofins(const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT  ALIQ_COFINS, ALIQ_PIS, COMP_BASE_PICO FROM ") + local.DBLocalECF(QStringLiteral("NATUREZA")),
        QStringLiteral("WHERE PIS_COFINS = 'S'"),
        QStringLiteral("AND UDF_REPLACE(NATUREZA,'.','') LIKE :CFOP"),
        QStringLiteral("ORDER BY NATUREZA"),
    };
}

// Sums, per tax code, CFOP and ICMS rate, the valid items of the valid coupons at the station on
// :DATA. The sale value and the ICMS base are each the line value less its share of the coupon
// discount. ICMS is that base over 100 times the item's rate.
QStringList sqlResumoDiaEcf(const ArqLocal &local)
{
    // w is the item's value net of discount. For example, a line of 40 on a coupon with goods of
    // 160 and a discount of 8 gives 40 - 40*8/160 = 38. A coupon with goods of 0 has nothing taken
    // off.
    const QString w = QStringLiteral("%1 - (%2)").arg(kValorLinha, fracaoDoCupom(QStringLiteral("%1*CF.CUPVLRDESC").arg(kValorLinha)));
    // Each item's value is cast to four decimals before it is summed, so rounding happens per
    // item. The outer select then sums the inner groups again by the same three columns.
    return {
        QStringLiteral("SELECT TAB_DADOS.CODTRIB, TAB_DADOS.CFOCODIGO, TAB_DADOS.CPRTXICMS,"),
        QStringLiteral("SUM(TAB_DADOS.CUPVLRBASEICMS) AS CUPVLRBASEICMS, "),
        QStringLiteral("SUM(TAB_DADOS.CUPVLRICMS) AS CUPVLRICMS, "),
        QStringLiteral(" SUM(TAB_DADOS.CPRVLRVENDA) AS CPRVLRVENDA "),
        QStringLiteral("FROM ( "),
        QStringLiteral("SELECT "),
        QStringLiteral(" PRO.CODTRIB,"),
        QStringLiteral("COALESCE(CP.CFOCODIGO, 5102) AS CFOCODIGO, "),
        QStringLiteral("CP.CPRTXICMS, "),
        QStringLiteral("SUM(CAST((%1) AS NUMERIC(12,4))) AS CPRVLRVENDA,").arg(w),
        QStringLiteral("SUM(CAST((%1) AS NUMERIC(12,4))) AS CUPVLRBASEICMS,").arg(w),
        QStringLiteral("SUM(CAST((((%1)/100)*CP.CPRTXICMS) AS NUMERIC(12,4))) AS CUPVLRICMS").arg(w),
        QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("CUPPRODUTO")) + QStringLiteral(" CP "),
        QStringLiteral("INNER JOIN  ") + local.DBLocalECF(QStringLiteral("PRODUTO")) + QStringLiteral(" PRO ON (PRO.CODIGO = CP.PROCODIGO) "),
        QStringLiteral("INNER JOIN ") + local.DBLocalECF(QStringLiteral("CUPOMFISCAL")) +
            QStringLiteral(" CF ON (CF.EMPCODIGO = CP.EMPCODIGO AND CF.CUPCODIGO = CP.CUPCODIGO) "),
        QStringLiteral("WHERE CP.ECFCODIGO = :ECFCODIGO"),
        QStringLiteral("AND CF.CUPDTEMIS   = :DATA"),
        QStringLiteral("AND CF.CUPSITUACAO = 1"),
        QStringLiteral("AND CP.CPRSITUACAO = 1"),
        QStringLiteral("GROUP BY 1,2,3) TAB_DADOS "),
        QStringLiteral("GROUP BY 1,2,3 "),
        QStringLiteral("ORDER BY 1,2,3"),
    };
}
