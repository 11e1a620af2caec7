// The statements of production: each is written once with the ERP's logical table names between braces,
// resolved for the run's company, and wrapped in the ordering that groups its rows.
#include "producao.h"

#include "data/arqlocal.h"

#include <QRegularExpression>

namespace {

// The text with every {TABLE} replaced by the company's physical name, one line per statement line.
QStringList resolve(const ArqLocal &local, QString sql)
{
    // Matches only upper-case letters, digits and underscores between braces. A brace holding
    // anything else is copied through unchanged. Being static, the pattern is compiled once.
    static const QRegularExpression nome(QStringLiteral("\\{([A-Z0-9_]+)\\}"));
    QString out;
    qsizetype ultimo = 0;
    // Copies the text between matches and puts each resolved name in place of its braces. `ultimo`
    // marks where the previous match ended. For "FROM {MAT_MOV} M", "FROM " is copied, then
    // DBLocalECF("MAT_MOV"), then the rest.
    for (auto it = nome.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(sql).mid(ultimo, m.capturedStart() - ultimo);
        out += local.DBLocalECF(m.captured(1));
        ultimo = m.capturedEnd();
    }
    // Copies whatever follows the last match, or the whole text when there is no match.
    out += QStringView(sql).mid(ultimo);
    // The type lists are put in after the table names. Their text holds no braces, so the brace
    // pass never sees them.
    out.replace(QStringLiteral("%INSUMO%"), sqlTiposInsumo());
    out.replace(QStringLiteral("%PRODUTO%"), sqlTiposProduto());
    // The statements are written with '\n' between lines, so each of those lines becomes one entry
    // of the QStringList.
    return out.split(u'\n');
}

// Placed after BETWEEN through %1. Every period condition therefore binds the same two parameters,
// :DTINICIAL and :DTFINAL.
const char *const kPeriodo = ":DTINICIAL AND :DTFINAL";

// The period's substitutions of inputs: the document, the input used and the one it replaced.
QString substituicoes()
{
    // DISTINCT keeps repeated identical substitution movements from multiplying the rows they are
    // joined to. Only substitutions made within the period are seen.
    return QStringLiteral("(SELECT DISTINCT NUM_DOCTO, CODIGO_DEST, CODIGO_ORIG FROM {OUT_MOV}\n"
                          "   WHERE TP_MOV = 'SB' AND DATA_MOV BETWEEN %1) SB")
        .arg(QLatin1StringView(kPeriodo));
}

// The rows of a K230 statement ordered by order and item, then by consumption (orders without any first).
QStringList ordemK230(const ArqLocal &local, const QString &sql)
{
    // Wrapping the statement as derived table R lets one ORDER BY serve every K230 statement,
    // since they all give the same column names. For each order and item, a row with a null
    // COD_ITEM_K235 (an order without consumption) sorts before its consumption rows.
    return resolve(local, QStringLiteral("SELECT * FROM (\n") + sql +
                              QStringLiteral("\n) R\nORDER BY R.COD_DOC_OP, R.COD_ITEM, CASE WHEN R.COD_ITEM_K235 IS NULL THEN 0 ELSE 1 END, "
                                             "R.DT_SAIDA, R.COD_ITEM_K235, R.COD_INS_SUBST, R.QTD"));
}

QStringList ordemK250(const ArqLocal &local, const QString &sql)
{
    // Rows without DT_PROD sort first, ahead of every production date. Ties are then broken down
    // to the consumed quantity, which gives a fixed order.
    return resolve(local, QStringLiteral("SELECT * FROM (\n") + sql +
                              QStringLiteral("\n) R\nORDER BY CASE WHEN R.DT_PROD IS NULL THEN 0 ELSE 1 END, R.DT_PROD, R.COD_ITEM, "
                                             "R.DT_CONS, R.COD_ITEM_K255, R.COD_INS_SUBST, R.QTD_K255"));
}

// The input type of a formula's input: the product's when the formula row's TIPO is "P", else the
// material's ("99" when it has none).
const char *const kTipoFormula =
    "COALESCE(CASE WHEN FT.TIPO = 'P' THEN FTP.CODSPED ELSE FTM.CODSPED END, '99') IN (%INSUMO%)";
// Joins the product when TIPO is 'P' and the material otherwise, a null TIPO included through
// COALESCE. kTipoFormula reads aliases FTP and FTM, so it needs these joins beside it.
const char *const kJoinsFormula =
    "LEFT JOIN {PRODUTO} FTP ON (FT.TIPO = 'P' AND FTP.CODIGO = FT.INSUMO)\n"
    "LEFT JOIN {MATERIAL} FTM ON (COALESCE(FT.TIPO, '') <> 'P' AND FTM.CODIGO = FT.INSUMO)";

// Consumption is the period's BC and MN material exits, summed per document, item and day. Only
// orders started by the period's end are joined. DT_FIN_OP is null while ATIVOS minus everything
// finished up to the period's end is not zero. With ATIVOS 100 and FC 100 it is ULT.DATA; with FC
// 60 it is null. ULT joins through PROD, so an order with no positive production in the period
// also gets a null end. A row is kept when its input is in the formula with an input type, or when
// it replaced an input the formula lists.
QString statementC()
{
    return QStringLiteral(
               "SELECT DISTINCT OF1.NUMERO AS COD_DOC_OP, OF1.CODIGO AS COD_ITEM, OF1.DT_INICIO AS DT_INI_OP,\n"
               "  CASE WHEN OF1.ATIVOS - COALESCE(FC.QTD, 0) <> 0 THEN NULL ELSE ULT.DATA END AS DT_FIN_OP,\n"
               "  COALESCE(PROD.QTD, 0) AS QTD_ENC, CONS.DT AS DT_SAIDA, CONS.CODIGO AS COD_ITEM_K235, CONS.QTD,\n"
               "  'P' AS TIPO, 'M' AS TP_INSUMO, COALESCE(SB.CODIGO_ORIG, '') AS COD_INS_SUBST\n"
               "FROM (SELECT NUM_DOCTO, CODIGO, DT_MOVTO AS DT, SUM(QTDE) AS QTD FROM {MAT_MOV}\n"
               "   WHERE OPERACAO = 'S' AND TP_MOV IN ('BC', 'MN') AND DT_MOVTO BETWEEN %1\n"
               "   GROUP BY NUM_DOCTO, CODIGO, DT_MOVTO) CONS\n"
               "INNER JOIN {OF1} OF1 ON (OF1.NUMERO = CONS.NUM_DOCTO AND OF1.DT_INICIO <= :DTFINAL)\n"
               "INNER JOIN {PRODUTO} PRD ON (PRD.CODIGO = OF1.CODIGO AND PRD.CODSPED IN (%PRODUTO%))\n"
               "LEFT JOIN (SELECT P.NUM_DOCTO, P.CODIGO, SUM(P.QTD) AS QTD\n"
               "   FROM (SELECT NUM_DOCTO, CODIGO, DT_MVTO, SUM(CASE WHEN OPERACAO = 'E' THEN QTDE ELSE 0 - QTDE END) AS QTD\n"
               "      FROM {PA_MOV} WHERE TP_MOV = 'FC' AND OPERACAO IN ('E', 'S') AND DT_MVTO BETWEEN %1\n"
               "      GROUP BY NUM_DOCTO, CODIGO, DT_MVTO) P\n"
               "   GROUP BY P.NUM_DOCTO, P.CODIGO HAVING SUM(P.QTD) > 0) PROD ON (PROD.NUM_DOCTO = CONS.NUM_DOCTO)\n"
               "LEFT JOIN (SELECT NUM_DOCTO, CODIGO, SUM(CASE WHEN OPERACAO = 'E' THEN QTDE ELSE 0 - QTDE END) AS QTD\n"
               "   FROM {PA_MOV} WHERE TP_MOV = 'FC' AND OPERACAO IN ('E', 'S') AND DT_MVTO <= :DTFINAL\n"
               "   GROUP BY NUM_DOCTO, CODIGO) FC ON (FC.NUM_DOCTO = OF1.NUMERO AND FC.CODIGO = OF1.CODIGO)\n"
               "LEFT JOIN (SELECT NUM_DOCTO, CODIGO, MAX(DT_MVTO) AS DATA FROM {PA_MOV} WHERE TP_MOV = 'FC'\n"
               "   GROUP BY NUM_DOCTO, CODIGO) ULT ON (ULT.NUM_DOCTO = PROD.NUM_DOCTO AND ULT.CODIGO = PROD.CODIGO)\n"
               "LEFT JOIN {PCPFT2} FT ON (FT.CODIGO = OF1.CODIGO AND FT.INSUMO = CONS.CODIGO)\n"
               "%2\n"
               "LEFT JOIN %3 ON (SB.NUM_DOCTO = CONS.NUM_DOCTO AND SB.CODIGO_DEST = CONS.CODIGO AND SB.CODIGO_DEST <> SB.CODIGO_ORIG)\n"
               "WHERE (FT.CODIGO IS NOT NULL AND %4)\n"
               "   OR (SB.CODIGO_ORIG IS NOT NULL AND EXISTS (SELECT 1 FROM {PCPFT2} F2 WHERE F2.CODIGO = OF1.CODIGO AND F2.INSUMO = SB.CODIGO_ORIG))")
        .arg(QLatin1StringView(kPeriodo), QLatin1StringView(kJoinsFormula), substituicoes(), QLatin1StringView(kTipoFormula));
}

// Statements M (formulas of PCPFT, input in CODIGO2) and Q (PCPFT2, input in INSUMO). Their rows are not
// distinct, so the formula is a condition: a formula listing the same input twice does not double a
// consumption.
QString statementMQ(bool q)
{
    // The table is written as {PCPFT2} or {PCPFT}, and resolve turns it into its physical name
    // later. EXISTS keeps a formula with repeated rows from doubling consumption.
    QString formula = QStringLiteral("EXISTS (SELECT 1 FROM {%1} FT\n%2\n"
                                     "         WHERE FT.CODIGO = OF1.CODIGO AND FT.INSUMO = CONS.CODIGO AND %3)")
                          .arg(q ? QStringLiteral("PCPFT2") : QStringLiteral("PCPFT"), QLatin1StringView(kJoinsFormula),
                               QLatin1StringView(kTipoFormula));
    // Replaces every FT.INSUMO, including those inside kJoinsFormula. For M, the product or
    // material lookup therefore also goes through FT.CODIGO2.
    if (!q)
        formula.replace(QStringLiteral("FT.INSUMO"), QStringLiteral("FT.CODIGO2"));
    // CONS joins material exits (EN, MN), tagged 'M', and product exits (BO, MN), tagged 'P'.
    // DT_SAIDA is pulled back to DT_FINAL when the order closed before the movement. Orders still
    // open and started by the period's end are kept whatever their consumption, including with
    // none at all because of the LEFT JOIN. The remaining conditions apply only to orders closed
    // in the period: some consumption other than the item itself, a product of the listed types,
    // and a formula input or a substitution.
    return QStringLiteral(
               "SELECT OF1.NUMERO AS COD_DOC_OP, OF1.CODIGO AS COD_ITEM, OF1.DT_INICIO AS DT_INI_OP, OF1.DT_FINAL AS DT_FIN_OP,\n"
               "  OF1.QTDE_B AS QTD_ENC, CASE WHEN OF1.DT_FINAL < CONS.DT THEN OF1.DT_FINAL ELSE CONS.DT END AS DT_SAIDA,\n"
               "  CONS.CODIGO AS COD_ITEM_K235, CONS.QTD, 'P' AS TIPO, CONS.TIPO AS TP_INSUMO, COALESCE(SB.CODIGO_ORIG, '') AS COD_INS_SUBST\n"
               "FROM {OF1} OF1\n"
               "INNER JOIN {PRODUTO} PRD ON (PRD.CODIGO = OF1.CODIGO)\n"
               "LEFT JOIN (SELECT NUM_DOCTO, CODIGO, DT_MOVTO AS DT, 'M' AS TIPO, SUM(QTDE) AS QTD FROM {MAT_MOV}\n"
               "     WHERE OPERACAO = 'S' AND TP_MOV IN ('EN', 'MN') AND DT_MOVTO BETWEEN %1 AND QTDE <> 0\n"
               "     GROUP BY NUM_DOCTO, CODIGO, DT_MOVTO\n"
               "   UNION ALL\n"
               "   SELECT NUM_DOCTO, CODIGO, DT_MVTO AS DT, 'P' AS TIPO, SUM(QTDE) AS QTD FROM {PA_MOV}\n"
               "     WHERE OPERACAO = 'S' AND TP_MOV IN ('BO', 'MN') AND DT_MVTO BETWEEN %1 AND QTDE <> 0\n"
               "     GROUP BY NUM_DOCTO, CODIGO, DT_MVTO) CONS ON (CONS.NUM_DOCTO = OF1.NUMERO)\n"
               "LEFT JOIN %2 ON (SB.NUM_DOCTO = CONS.NUM_DOCTO AND SB.CODIGO_DEST = CONS.CODIGO)\n"
               "WHERE (OF1.DT_FINAL IS NULL AND OF1.DT_INICIO <= :DTFINAL)\n"
               "   OR (OF1.DT_FINAL BETWEEN %1 AND CONS.CODIGO IS NOT NULL AND CONS.CODIGO <> OF1.CODIGO\n"
               "       AND PRD.CODSPED IN (%PRODUTO%)\n"
               "       AND (%3 OR SB.CODIGO_ORIG IS NOT NULL))")
        .arg(QLatin1StringView(kPeriodo), substituicoes(), formula);
}

// The period's material exits with an input type, per document, item and day (statements T and E).
QString consumoTinturaria(bool comTipo)
{
    // With `comTipo`, only materials whose type (or '99' when they have none) is an input type are
    // joined. E passes false because its selection works out the type itself.
    return QStringLiteral("(SELECT MM.NUM_DOCTO, MM.CODIGO, MM.DT_MOVTO AS DT, SUM(MM.QTDE) AS QTD FROM {MAT_MOV} MM\n"
                          "   INNER JOIN {MATERIAL} MC ON (MC.CODIGO = MM.CODIGO%2)\n"
                          "   WHERE MM.OPERACAO = 'S' AND MM.DT_MOVTO BETWEEN %1 AND MM.QTDE <> 0\n"
                          "   GROUP BY MM.NUM_DOCTO, MM.CODIGO, MM.DT_MOVTO) CONS")
        .arg(QLatin1StringView(kPeriodo),
             comTipo ? QStringLiteral(" AND COALESCE(MC.CODSPED, '99') IN (%INSUMO%)") : QString());
}

// Statements T (orders by colour) and E (orders with a print, ESTAMPA).
QString statementTE(bool estampa)
{
    // For E, the item is the print and its variant. For example, ESTAMPA 'A12' with VAR_EST '3'
    // gives 'A12 - V3'. For T, the item is the colour.
    const QString item = estampa ? QStringLiteral("FAL.ESTAMPA || ' - V' || FAL.VAR_EST") : QStringLiteral("FAL.COR");
    // E keeps prints that are not blank, whose consumption is a component of the print's frame
    // products or was substituted. Its input type is the largest CODSPED among the materials
    // making up the consumed product, else the material's own, else '99'. T drops consumption of
    // the colour itself. Its third branch looks only at whether the colour's recipe has a
    // preparation with a quantity, not at the consumed item.
    const QString selecao =
        estampa ? QStringLiteral(
                      "  AND TRIM(FAL.ESTAMPA) <> ''\n"
                      "  AND (SB.CODIGO_ORIG IS NOT NULL OR EXISTS (SELECT 1 FROM {EST_QUADRO} EQ\n"
                      "         INNER JOIN {COMP_MATERIAL} CM ON (CM.MATERIAL = EQ.PRODUTO AND CM.PERC <> 0)\n"
                      "         WHERE EQ.ESTAMPA = FAL.ESTAMPA AND EQ.VARIANTE = FAL.VAR_EST AND EQ.CONSUMO <> 0\n"
                      "           AND CM.CODIGO = CONS.CODIGO))\n"
                      "  AND COALESCE((SELECT MAX(M2.CODSPED) FROM {EST_QUADRO} EQ2\n"
                      "         INNER JOIN {COMP_MATERIAL} CM2 ON (CM2.MATERIAL = EQ2.PRODUTO)\n"
                      "         INNER JOIN {MATERIAL} M2 ON (M2.CODIGO = CM2.CODIGO)\n"
                      "         WHERE EQ2.PRODUTO = CONS.CODIGO AND M2.CODSPED IS NOT NULL), MC.CODSPED, '99') IN (%INSUMO%)")
                : QStringLiteral(
                      "  AND CONS.CODIGO <> FAL.COR\n"
                      "  AND (SB.CODIGO_ORIG IS NOT NULL\n"
                      "    OR EXISTS (SELECT 1 FROM {RECEITA} RC INNER JOIN {MAT_TIN} MT ON (MT.RECEITA = RC.CODIGO AND MT.VARIANTE = RC.VARIANTE)\n"
                      "         WHERE RC.COR = FAL.COR AND MT.CODIGO = CONS.CODIGO AND MT.QTDE <> 0)\n"
                      "    OR EXISTS (SELECT 1 FROM {RECEITA} RC INNER JOIN {PREPARACAO} PR ON (PR.CODIGO = RC.PREPARACAO)\n"
                      "         WHERE RC.COR = FAL.COR AND PR.QTDE <> 0))");
    // DT_FIN_OP is null when no weight came back or there is no end date. Otherwise it is the
    // later of DATA_FIN and the document's last material movement, from any date. With DATA_FIN on
    // the 10th and a last movement on the 12th, it is the 12th. CONS is an INNER join, so only
    // orders with consumption in the period appear.
    return QStringLiteral(
               "SELECT DISTINCT FAL.NUMERO AS COD_DOC_OP, %2 AS COD_ITEM, FAL.DATA_INI AS DT_INI_OP,\n"
               "  CASE WHEN COALESCE(FIN.QTD, 0) = 0 OR FAL.DATA_FIN IS NULL THEN NULL\n"
               "       WHEN ULT.DT > FAL.DATA_FIN THEN ULT.DT ELSE FAL.DATA_FIN END AS DT_FIN_OP,\n"
               "  FIN.QTD AS QTD_ENC, CONS.DT AS DT_SAIDA, CONS.CODIGO AS COD_ITEM_K235, CONS.QTD,\n"
               "  '%3' AS TIPO, 'M' AS TP_INSUMO, COALESCE(SB.CODIGO_ORIG, '') AS COD_INS_SUBST\n"
               "FROM {FAL} FAL\n"
               "INNER JOIN %4 ON (CONS.NUM_DOCTO = FAL.NUMERO)\n"
               "INNER JOIN {MATERIAL} MC ON (MC.CODIGO = CONS.CODIGO)\n"
               "LEFT JOIN (SELECT FAL, SUM(COALESCE(PESO_DEV, 0)) AS QTD FROM {FAL_ITEN} GROUP BY FAL) FIN ON (FIN.FAL = FAL.NUMERO)\n"
               "LEFT JOIN (SELECT NUM_DOCTO, MAX(DT_MOVTO) AS DT FROM {MAT_MOV} GROUP BY NUM_DOCTO) ULT ON (ULT.NUM_DOCTO = FAL.NUMERO)\n"
               "LEFT JOIN %5 ON (SB.NUM_DOCTO = CONS.NUM_DOCTO AND SB.CODIGO_DEST = CONS.CODIGO)\n"
               "WHERE ((FAL.DATA_FIN IS NULL AND FAL.DATA_INI <= :DTFINAL) OR FAL.DATA_FIN BETWEEN %1)\n"
               "%6")
        .arg(QLatin1StringView(kPeriodo), item, estampa ? QStringLiteral("E") : QStringLiteral("T"), consumoTinturaria(!estampa),
             substituicoes(), selecao);
}

// Dyeing orders, with one item for each TINTUR_ITEN CODIGO2. The finished quantity sums TINTURB
// entries up to the period's end, for orders closed on or after its start. DT_SAIDA is pulled back
// to DATA_BAIXA like in M and Q. Consumption of the item itself is dropped, and the rest must be a
// component of the item or a substitution.
QString statementR()
{
    return QStringLiteral(
               "SELECT DISTINCT T.NUMERO AS COD_DOC_OP, TI.CODIGO2 AS COD_ITEM, T.DATS AS DT_INI_OP, T.DATA_BAIXA AS DT_FIN_OP,\n"
               "  FIN.QTD AS QTD_ENC, CASE WHEN T.DATA_BAIXA < CONS.DT THEN T.DATA_BAIXA ELSE CONS.DT END AS DT_SAIDA,\n"
               "  CONS.CODIGO AS COD_ITEM_K235, CONS.QTD, 'M' AS TIPO, 'M' AS TP_INSUMO, COALESCE(SB.CODIGO_ORIG, '') AS COD_INS_SUBST\n"
               "FROM {TINTUR} T\n"
               "INNER JOIN {TINTUR_ITEN} TI ON (TI.NUMERO = T.NUMERO)\n"
               "INNER JOIN {MATERIAL} MP ON (MP.CODIGO = TI.CODIGO2)\n"
               "INNER JOIN (SELECT NUM_DOCTO, CODIGO, DT_MOVTO AS DT, SUM(QTDE) AS QTD FROM {MAT_MOV}\n"
               "   WHERE OPERACAO = 'S' AND TP_MOV IN ('BT', 'MN') AND DT_MOVTO BETWEEN %1 AND QTDE <> 0\n"
               "   GROUP BY NUM_DOCTO, CODIGO, DT_MOVTO) CONS ON (CONS.NUM_DOCTO = T.NUMERO)\n"
               "INNER JOIN {MATERIAL} MC ON (MC.CODIGO = CONS.CODIGO)\n"
               "LEFT JOIN (SELECT B.NUMERO, B.CODIGO2, SUM(B.QUANT) AS QTD FROM {TINTURB} B\n"
               "   INNER JOIN {TINTUR} T2 ON (T2.NUMERO = B.NUMERO)\n"
               "   WHERE B.DT_LAN <= :DTFINAL AND T2.DATA_BAIXA >= :DTINICIAL\n"
               "   GROUP BY B.NUMERO, B.CODIGO2) FIN ON (FIN.NUMERO = T.NUMERO AND FIN.CODIGO2 = TI.CODIGO2)\n"
               "LEFT JOIN %2 ON (SB.NUM_DOCTO = CONS.NUM_DOCTO AND SB.CODIGO_DEST = CONS.CODIGO)\n"
               "WHERE ((T.DATA_BAIXA IS NULL AND T.DATS <= :DTFINAL) OR T.DATA_BAIXA BETWEEN %1)\n"
               "  AND CONS.CODIGO <> TI.CODIGO2\n"
               "  AND (SB.CODIGO_ORIG IS NOT NULL OR EXISTS (SELECT 1 FROM {COMP_MATERIAL} CM\n"
               "         WHERE CM.MATERIAL = TI.CODIGO2 AND CM.CODIGO = CONS.CODIGO))\n"
               "  AND COALESCE(MC.CODSPED, '99') IN (%INSUMO%) AND COALESCE(MP.CODSPED, '99') IN (%PRODUTO%)")
        .arg(QLatin1StringView(kPeriodo), substituicoes());
}

// Consumption is derived from each day's write-offs times the component's percentage. A day of 200
// with PERC 30 gives 200 × 0.30 = 60.0000, and rows where this is zero are dropped. Only orders
// whose last write-off falls in the period and whose written-off total differs from KG_TOTAL are
// read. DT_FIN_OP is always null and COD_INS_SUBST always ''.
QString statementL()
{
    return QStringLiteral(
               "SELECT DISTINCT OM.NUM_OF AS COD_DOC_OP, OM.MATERIAL AS COD_ITEM, OM.DATA AS DT_INI_OP, CAST(NULL AS DATE) AS DT_FIN_OP,\n"
               "  TOT.QTD AS QTD_ENC, BX.DATA AS DT_SAIDA, CM.CODIGO AS COD_ITEM_K235,\n"
               "  CAST(BX.QTD * (CM.PERC * 0.01) AS NUMERIC(18,4)) AS QTD, 'M' AS TIPO, 'M' AS TP_INSUMO, '' AS COD_INS_SUBST\n"
               "FROM {OF_MALHA} OM\n"
               "INNER JOIN {MATERIAL} MP ON (MP.CODIGO = OM.MATERIAL)\n"
               "INNER JOIN (SELECT NUM_OF, MAX(DATA) AS ULT, SUM(QTDE) AS QTD FROM {OF_MALHA_BAIXAS} GROUP BY NUM_OF) TOT\n"
               "   ON (TOT.NUM_OF = OM.NUM_OF)\n"
               "INNER JOIN (SELECT NUM_OF, DATA, SUM(QTDE) AS QTD FROM {OF_MALHA_BAIXAS} WHERE DATA BETWEEN %1\n"
               "   GROUP BY NUM_OF, DATA) BX ON (BX.NUM_OF = OM.NUM_OF)\n"
               "INNER JOIN {COMP_MATERIAL} CM ON (CM.MATERIAL = OM.MATERIAL)\n"
               "INNER JOIN {MATERIAL} MC ON (MC.CODIGO = CM.CODIGO)\n"
               "WHERE OM.KG_TOTAL <> TOT.QTD AND TOT.ULT BETWEEN %1 AND BX.QTD * (CM.PERC * 0.01) <> 0\n"
               "  AND COALESCE(MC.CODSPED, '99') IN (%INSUMO%) AND COALESCE(MP.CODSPED, '99') IN (%PRODUTO%)")
        .arg(QLatin1StringView(kPeriodo));
}

// Weaving orders of facility :FAC whose last entry movement is on or after the period's start.
// Orders with no entry at all are left out by the INNER join with L. DT_FIN_OP is null for an item
// with BAIXADA 'N' or a last entry after the period. Consumption is grouped with its substitution,
// so the same input used directly and as a substitute gives two rows.
QString statementK()
{
    return QStringLiteral(
               "SELECT DISTINCT T.NUMERO AS COD_DOC_OP, TI.CODIGO AS COD_ITEM, T.DT_INICIO AS DT_INI_OP,\n"
               "  CASE WHEN TI.BAIXADA = 'N' THEN NULL WHEN L.ULT <= :DTFINAL THEN L.ULT ELSE NULL END AS DT_FIN_OP,\n"
               "  P.QTD AS QTD_ENC, C.DT AS DT_SAIDA, C.CODIGO AS COD_ITEM_K235, C.QTD, 'M' AS TIPO, 'M' AS TP_INSUMO,\n"
               "  C.SUBST AS COD_INS_SUBST\n"
               "FROM {TECEL} T\n"
               "INNER JOIN {TECEL_ITEN} TI ON (TI.NUMERO = T.NUMERO)\n"
               "INNER JOIN {MATERIAL} MP ON (MP.CODIGO = TI.CODIGO)\n"
               "INNER JOIN (SELECT NUM_DOCTO, MAX(DT_MOVTO) AS ULT FROM {MAT_MOV} WHERE OPERACAO = 'E' GROUP BY NUM_DOCTO) L\n"
               "   ON (L.NUM_DOCTO = T.NUMERO)\n"
               "LEFT JOIN (SELECT NUM_DOCTO, SUM(QTDE) AS QTD FROM {MAT_MOV} WHERE OPERACAO = 'E' AND DT_MOVTO <= :DTFINAL\n"
               "   GROUP BY NUM_DOCTO) P ON (P.NUM_DOCTO = T.NUMERO)\n"
               "INNER JOIN (SELECT MM.NUM_DOCTO, MM.CODIGO, MM.DT_MOVTO AS DT, COALESCE(SB.CODIGO_ORIG, '') AS SUBST, SUM(MM.QTDE) AS QTD\n"
               "   FROM {MAT_MOV} MM\n"
               "   LEFT JOIN %2 ON (SB.NUM_DOCTO = MM.NUM_DOCTO AND SB.CODIGO_DEST = MM.CODIGO)\n"
               "   WHERE MM.OPERACAO = 'S' AND MM.TP_MOV IN ('BC', 'MN') AND MM.DT_MOVTO BETWEEN %1\n"
               "     AND EXISTS (SELECT 1 FROM {TECEL} T3 WHERE T3.NUMERO = MM.NUM_DOCTO AND T3.MALHARIA = :FAC)\n"
               "     AND (SB.CODIGO_ORIG IS NOT NULL OR EXISTS (SELECT 1 FROM {TECEL_ITEN} TI2\n"
               "            INNER JOIN {COMP_MATERIAL} CM ON (CM.MATERIAL = TI2.CODIGO)\n"
               "            WHERE TI2.NUMERO = MM.NUM_DOCTO AND CM.CODIGO = MM.CODIGO))\n"
               "   GROUP BY MM.NUM_DOCTO, MM.CODIGO, MM.DT_MOVTO, COALESCE(SB.CODIGO_ORIG, '')) C ON (C.NUM_DOCTO = T.NUMERO)\n"
               "INNER JOIN {MATERIAL} MC ON (MC.CODIGO = C.CODIGO)\n"
               "WHERE T.MALHARIA = :FAC AND L.ULT >= :DTINICIAL\n"
               "  AND COALESCE(MC.CODSPED, '99') IN (%INSUMO%) AND COALESCE(MP.CODSPED, '99') IN (%PRODUTO%)")
        .arg(QLatin1StringView(kPeriodo), substituicoes());
}

// K250 rows for weaving at other facilities: BT and MN exits by a CODCRE other than :FAC, matched
// to the products entered in the same document on the same day. The LEFT JOIN can leave P null.
// Such a row then passes only through a substitution, because EXISTS with a null P.CODIGO finds
// nothing. These are the rows ordemK250 sorts first. The outer GROUP BY adds documents together
// per production day and item and consumption day, item and substitution.
QString statementW()
{
    return QStringLiteral(
               "SELECT P.DT AS DT_PROD, P.CODIGO AS COD_ITEM, SUM(P.QTD) AS QTD, C.DT AS DT_CONS, C.CODIGO AS COD_ITEM_K255,\n"
               "  SUM(C.QTD) AS QTD_K255, C.SUBST AS COD_INS_SUBST, 'M' AS TIPO, 'M' AS TP_INSUMO\n"
               "FROM (SELECT MM.NUM_DOCTO, MM.CODIGO, MM.DT_MOVTO AS DT, COALESCE(SB.CODIGO_ORIG, '') AS SUBST, SUM(MM.QTDE) AS QTD\n"
               "   FROM {MAT_MOV} MM\n"
               "   INNER JOIN {MATERIAL} MC ON (MC.CODIGO = MM.CODIGO AND COALESCE(MC.CODSPED, '99') IN (%INSUMO%))\n"
               "   LEFT JOIN %2 ON (SB.NUM_DOCTO = MM.NUM_DOCTO AND SB.CODIGO_DEST = MM.CODIGO)\n"
               "   WHERE MM.OPERACAO = 'S' AND MM.TP_MOV IN ('BT', 'MN') AND MM.DT_MOVTO BETWEEN %1\n"
               "     AND MM.CODCRE IS NOT NULL AND MM.CODCRE <> :FAC\n"
               "   GROUP BY MM.NUM_DOCTO, MM.CODIGO, MM.DT_MOVTO, COALESCE(SB.CODIGO_ORIG, '')) C\n"
               "LEFT JOIN (SELECT MM.NUM_DOCTO, MM.CODIGO, MM.DT_MOVTO AS DT, SUM(MM.QTDE) AS QTD FROM {MAT_MOV} MM\n"
               "   INNER JOIN {MATERIAL} MP ON (MP.CODIGO = MM.CODIGO AND COALESCE(MP.CODSPED, '99') IN (%PRODUTO%))\n"
               "   WHERE MM.OPERACAO = 'E' AND MM.TP_MOV = 'BT' AND MM.DT_MOVTO BETWEEN %1\n"
               "     AND EXISTS (SELECT 1 FROM {TECEL} T WHERE T.NUMERO = MM.NUM_DOCTO AND T.MALHARIA <> :FAC)\n"
               "   GROUP BY MM.NUM_DOCTO, MM.CODIGO, MM.DT_MOVTO) P ON (P.NUM_DOCTO = C.NUM_DOCTO AND P.DT = C.DT)\n"
               "WHERE C.SUBST <> '' OR EXISTS (SELECT 1 FROM {COMP_MATERIAL} CM WHERE CM.MATERIAL = P.CODIGO AND CM.CODIGO = C.CODIGO)\n"
               "GROUP BY P.DT, P.CODIGO, C.DT, C.CODIGO, C.SUBST")
        .arg(QLatin1StringView(kPeriodo), substituicoes());
}

// Dyeing entries, where production and consumption share DT_LAN. The gross input is QUANT ×
// LIQUIDO / RETORNO: QUANT 90 with LIQUIDO 100 and RETORNO 90 gives 100. HAVING drops items with a
// zero return, so that division never runs. An entry with no such item gets a null BRUTO, which
// SUM leaves out. SUBST is '' when the material's input is the entry's own CODIGO.
QString statementD()
{
    return QStringLiteral(
               "SELECT X.DT_LAN AS DT_PROD, X.CODIGO2 AS COD_ITEM, SUM(X.QUANT) AS QTD, X.DT_LAN AS DT_CONS, X.CODIGO AS COD_ITEM_K255,\n"
               "  CAST(SUM(X.BRUTO) AS NUMERIC(18,4)) AS QTD_K255, X.SUBST AS COD_INS_SUBST, 'M' AS TIPO, 'M' AS TP_INSUMO\n"
               "FROM (SELECT TB.DT_LAN, TB.CODIGO2, TB.CODIGO, TB.QUANT,\n"
               "     CASE WHEN TB.CODIGO = CM.CODIGO THEN '' ELSE COALESCE(CM.CODIGO, SB.CODIGO_ORIG, '') END AS SUBST,\n"
               "     TB.QUANT * RT.LIQUIDO / RT.RETORNO AS BRUTO\n"
               "   FROM {TINTURB} TB\n"
               "   INNER JOIN {CADMATTI} CM ON (CM.CODIGO2 = TB.CODIGO2)\n"
               "   INNER JOIN {MATERIAL} MI ON (MI.CODIGO = CM.CODIGO)\n"
               "   INNER JOIN {MATERIAL} MP ON (MP.CODIGO = TB.CODIGO2)\n"
               "   LEFT JOIN (SELECT NUMERO, CODIGO2, CODIGO, SUM(PESO_RETORNO) AS RETORNO, SUM(PESO_LIQUIDO) AS LIQUIDO\n"
               "      FROM {TINTUR_ITEN} GROUP BY NUMERO, CODIGO2, CODIGO HAVING SUM(PESO_RETORNO) <> 0) RT\n"
               "      ON (RT.NUMERO = TB.NUMERO AND RT.CODIGO2 = TB.CODIGO2 AND RT.CODIGO = TB.CODIGO)\n"
               "   LEFT JOIN %2 ON (SB.NUM_DOCTO = TB.CODIGO AND SB.CODIGO_DEST = TB.CODIGO2)\n"
               "   WHERE TB.DT_LAN BETWEEN %1\n"
               "     AND COALESCE(MP.CODSPED, '99') IN (%PRODUTO%) AND COALESCE(MI.CODSPED, '99') IN (%INSUMO%)\n"
               "     AND ((CM.CODIGO <> TB.CODIGO2 AND CM.CODIGO = TB.CODIGO) OR SB.CODIGO_ORIG IS NOT NULL)) X\n"
               "GROUP BY X.DT_LAN, X.CODIGO2, X.CODIGO, X.SUBST")
        .arg(QLatin1StringView(kPeriodo), substituicoes());
}

} // namespace

// Put in for %INSUMO%. An item with no CODSPED counts as '99', which is not in this list, so it is
// left out wherever the list filters.
QString sqlTiposInsumo()
{
    return QStringLiteral("'00', '01', '02', '03', '04', '05', '10'");
}

// Put in for %PRODUTO%. It is also tested against '99' when CODSPED is missing, so such products
// never match.
QString sqlTiposProduto()
{
    return QStringLiteral("'03', '04'");
}

// Reads the period's TR transfers where both origin and destination have input types, summed per
// day, origin, destination and TP_ITEN. Each side's unit comes from the product or the material
// according to TP_ITEN. The ORDER BY keeps rows of the same day and items together.
QStringList sqlMovimentosK220(const ArqLocal &local)
{
    // Each item's unit as Block 0 writes it (the abbreviation of the units' row, else the item's own
    // code) and that row's QTDE, the number of base units the unit holds, from which the destination
    // quantity is converted.
    return resolve(local,
                   QStringLiteral(
                       "SELECT G.DT_MOV, G.COD_ITEM_ORI, G.COD_ITEM_DEST, G.TP_ITEN, G.QTD,\n"
                       "  CASE WHEN COALESCE(UO.ABREVIACAO, '') = '' THEN G.UNIDADE_ORI ELSE UO.ABREVIACAO END AS UNID_ORI,\n"
                       "  UO.QTDE AS FATOR_ORI,\n"
                       "  CASE WHEN COALESCE(UD.ABREVIACAO, '') = '' THEN G.UNIDADE_DEST ELSE UD.ABREVIACAO END AS UNID_DEST,\n"
                       "  UD.QTDE AS FATOR_DEST\n"
                       "FROM (SELECT OM.DATA_MOV AS DT_MOV, OM.CODIGO_ORIG AS COD_ITEM_ORI, OM.CODIGO_DEST AS COD_ITEM_DEST, OM.TP_ITEN,\n"
                       "     COALESCE(PO.UNIDADE, MO.UNIDADE) AS UNIDADE_ORI, COALESCE(PD.UNIDADE, MD.UNIDADE) AS UNIDADE_DEST,\n"
                       "     SUM(OM.QTDE) AS QTD\n"
                       "   FROM {OUT_MOV} OM\n"
                       "   LEFT JOIN {PRODUTO} PO ON (OM.TP_ITEN = 'P' AND PO.CODIGO = OM.CODIGO_ORIG)\n"
                       "   LEFT JOIN {MATERIAL} MO ON (COALESCE(OM.TP_ITEN, '') <> 'P' AND MO.CODIGO = OM.CODIGO_ORIG)\n"
                       "   LEFT JOIN {PRODUTO} PD ON (OM.TP_ITEN = 'P' AND PD.CODIGO = OM.CODIGO_DEST)\n"
                       "   LEFT JOIN {MATERIAL} MD ON (COALESCE(OM.TP_ITEN, '') <> 'P' AND MD.CODIGO = OM.CODIGO_DEST)\n"
                       "   WHERE OM.TP_MOV = 'TR' AND OM.DATA_MOV BETWEEN :DTINICIAL AND :DTFINAL\n"
                       "     AND COALESCE(CASE WHEN OM.TP_ITEN = 'P' THEN PO.CODSPED ELSE MO.CODSPED END, '99') IN (%INSUMO%)\n"
                       "     AND COALESCE(CASE WHEN OM.TP_ITEN = 'P' THEN PD.CODSPED ELSE MD.CODSPED END, '99') IN (%INSUMO%)\n"
                       "   GROUP BY OM.DATA_MOV, OM.CODIGO_ORIG, OM.CODIGO_DEST, OM.TP_ITEN, PO.UNIDADE, MO.UNIDADE, PD.UNIDADE, MD.UNIDADE) G\n"
                       "LEFT JOIN {UNIDADE} UO ON (UO.UNIDADE = G.UNIDADE_ORI)\n"
                       "LEFT JOIN {UNIDADE} UD ON (UD.UNIDADE = G.UNIDADE_DEST)\n"
                       "ORDER BY G.DT_MOV, G.COD_ITEM_ORI, G.COD_ITEM_DEST, COALESCE(G.TP_ITEN, '')"));
}

// Every K230 statement gives the same columns, so ordemK230 can order any of them. An unknown
// letter returns an empty list, and no statement is built.
QStringList sqlProducaoK230(const ArqLocal &local, QChar instrucao)
{
    switch (instrucao.unicode()) {
    case u'C': return ordemK230(local, statementC());
    case u'M': return ordemK230(local, statementMQ(false));
    case u'Q': return ordemK230(local, statementMQ(true));
    case u'T': return ordemK230(local, statementTE(false));
    case u'E': return ordemK230(local, statementTE(true));
    case u'R': return ordemK230(local, statementR());
    case u'L': return ordemK230(local, statementL());
    case u'K': return ordemK230(local, statementK());
    default: return {};
    }
}

// Only W and D have K250 statements. Any other letter gives an empty list.
QStringList sqlProducaoK250(const ArqLocal &local, QChar instrucao)
{
    switch (instrucao.unicode()) {
    case u'W': return ordemK250(local, statementW());
    case u'D': return ordemK250(local, statementD());
    default: return {};
    }
}

// Only W and K contain :FAC. The other statements have no such parameter, so FAC is bound only
// when this returns true.
bool producaoUsaFac(QChar instrucao)
{
    return instrucao == u'W' || instrucao == u'K';
}
