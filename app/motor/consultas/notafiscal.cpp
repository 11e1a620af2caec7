// The statements of a goods invoice's children.
#include "notafiscal.h"

#include "data/arqlocal.h"
#include "data/tiquery.h"

// Lists the open ('N') receivable instalments of invoice :NOTA; VALOR_TOT, repeated on every row,
// sums VALOR2 over the RECEBER rows of the same FATURA, so instalments of 100 and 50 both carry
// 150.
QStringList sqlDuplicataReceber(const ArqLocal &local)
{
    const QString receber = local.DBLocalECF(QStringLiteral("RECEBER"));
    return {
        QStringLiteral("SELECT RECEBER.FATURA, RECEBER.NUMERO, RECEBER.DT_VENCTO, RECEBER.VALOR2, "),
        QStringLiteral("(SELECT SUM(REC.VALOR2) FROM ") + receber + QStringLiteral(" REC"),
        QStringLiteral("WHERE REC.FATURA = RECEBER.FATURA) AS VALOR_TOT"),
        QStringLiteral("FROM ") + receber + QStringLiteral(" RECEBER"),
        QStringLiteral("WHERE RECEBER.FATURA = :NOTA"),
        QStringLiteral("AND RECEBER.STATUS = 'N'"),
        // Instalments in a fixed order: due date, then number.
        QStringLiteral("ORDER BY RECEBER.DT_VENCTO, RECEBER.NUMERO"),
    };
}

// Payable instalments are keyed by document, creditor and series; the subquery repeats the same
// three conditions and STATUS 'N', so VALOR_TOT equals the sum of the rows returned, e.g. rows of
// 200 and 300 each carry 500. :CREDOR and :SERIE appear twice and are bound once by name.
QStringList sqlDuplicataPagar(const ArqLocal &local)
{
    const QString pagto = local.DBLocalECF(QStringLiteral("PAGTO"));
    return {
        QStringLiteral("SELECT PAGAR.DOCTO AS FATURA, PAGAR.DUPLI AS NUMERO, PAGAR.DT_VEN AS DT_VENCTO, PAGAR.VALOR, "),
        QStringLiteral("(SELECT SUM(PAG.VALOR) FROM ") + pagto + QStringLiteral(" PAG "),
        QStringLiteral("  WHERE PAG.DOCTO = PAGAR.DOCTO"),
        QStringLiteral("  AND PAG.CODCRE = :CREDOR"),
        QStringLiteral("  AND PAG.SERIE = :SERIE"),
        QStringLiteral("  AND PAG.STATUS = 'N'"),
        QStringLiteral(") AS VALOR_TOT"),
        QStringLiteral("FROM ") + pagto + QStringLiteral(" PAGAR "),
        QStringLiteral("WHERE PAGAR.DOCTO = :NOTA"),
        QStringLiteral("AND PAGAR.CODCRE = :CREDOR"),
        QStringLiteral("AND PAGAR.SERIE = :SERIE"),
        QStringLiteral("AND PAGAR.STATUS = 'N'"),
        QStringLiteral("ORDER BY PAGAR.DT_VEN, PAGAR.DUPLI"),
    };
}

QStringList sqlPagamentoImposto(const ArqLocal &local)
{
    // The WHERE on SUBGRUPO.TIPO drops payments without a matching subgroup, so that LEFT JOIN
    // acts as an inner one; PAGTO1 stays optional, leaving DT_LAN null when no entry matches, and
    // several PAGTO1 rows with one NUM_AP repeat the payment.
    return {
        QStringLiteral("SELECT PAGTO.OBS, PAGTO.BARRA, PAGTO.VALOR, PAGTO.DT_VEN, PAGTO1.DT_LAN"),
        QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("PAGTO")) + QStringLiteral(" PAGTO"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("PAGTO1")) + QStringLiteral(" PAGTO1 ON (PAGTO.NUM_AP = PAGTO1.NUM_AP)"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("SUBGRUPO")) + QStringLiteral(" SUBGRUPO ON (PAGTO.NUM_OS = SUBGRUPO.CODIGO)"),
        QStringLiteral("WHERE PAGTO.DOCTO = :NOTA"),
        QStringLiteral("AND   PAGTO.SERIE = :SERIE"),
        QStringLiteral("AND   SUBGRUPO.TIPO = 'Impostos'"),
    };
}

QStringList sqlFreteReferenciado(const ArqLocal &local)
{
    // Freight rows and their invoices are matched on the first six characters of both numbers and
    // on the series; the INNER JOIN drops freight whose invoice is not found. TP_EMI is the
    // constant 0 on every row.
    return {
        QStringLiteral("SELECT 0 AS TP_EMI, NF_FRETE.CODCLI, NF_FRETE.SERIE, NOTA.DT_EMISSAO, NOTA.CHAVE_NFE, NF_FRETE.NOTA"),
        QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("NF_FRETE")) + QStringLiteral(" NF_FRETE "),
        QStringLiteral("INNER JOIN ") + local.DBLocalECF(QStringLiteral("NOTA")) +
            QStringLiteral(" NOTA ON ((SUBSTRING(NOTA.FATURA FROM 1 FOR 6) = SUBSTRING(NF_FRETE.NOTA FROM 1 FOR 6)) AND "
                           "(NOTA.SERIE = NF_FRETE.SERIE))"),
        QStringLiteral("WHERE SUBSTRING(NF_FRETE.NR_FRETE FROM 1 FOR 6) = :NOTA6"),
        QStringLiteral("AND NF_FRETE.CODCRE = :CREDOR"),
    };
}

// Referenced documents come from two branches: issued invoices matched by CHAVE_NFE give IND_OPER
// 0 and NATUREZA's TP_BASE; incoming ones matched by NSU give IND_OPER 1 and TP_BASE '2'. Both
// skip model '2D' and empty keys, and their column lists must keep the same count and order for
// the UNION, which also removes duplicate rows.
QStringList sqlNotaReferenciada(const ArqLocal &local)
{
    // The shared table names are resolved once because both branches use them; the second branch
    // gives its joins the aliases ENTIDADE2, CEP2 and CIDADE2.
    const QString notaRef = local.DBLocalECF(QStringLiteral("NOTA_REF"));
    const QString entidade = local.DBLocalECF(QStringLiteral("ENTIDADE"));
    const QString cadcep = local.DBLocalECF(QStringLiteral("CADCEP"));
    const QString cidade = local.DBLocalECF(QStringLiteral("CIDADE"));
    return {
        QStringLiteral("SELECT 0 AS IND_OPER, NOTA_REF.CHAVE, NOTA.CODCLI, NOTA.SERIE, NOTA.FATURA, NOTA.DT_EMISSAO, NATUREZA.TP_BASE, "),
        QStringLiteral("ENTIDADE.NOME, ENTIDADE.COD_PAIS, ENTIDADE.CNPJ, ENTIDADE.INSCRICAO, "),
        QStringLiteral("ENTIDADE.SUFRAMA, ENTIDADE.ENDERECO, ENTIDADE.NUM_END, ENTIDADE.COMPLEMENTO, ENTIDADE.BAIRRO, "),
        QStringLiteral("ENTIDADE.TIPO AS TIPO_CLI, CIDADE.COD_CID AS CODMUN "),
        QStringLiteral("FROM ") + notaRef + QStringLiteral(" NOTA_REF "),
        QStringLiteral("INNER JOIN ") + local.DBLocalECF(QStringLiteral("NOTA")) + QStringLiteral(" NOTA ON (NOTA_REF.CHAVE = NOTA.CHAVE_NFE)"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("NATUREZA")) + QStringLiteral(" NATUREZA ON (NOTA.NATUREZA = NATUREZA.NATUREZA)"),
        QStringLiteral("LEFT JOIN ") + entidade + QStringLiteral(" ENTIDADE ON (NOTA.CODCLI = ENTIDADE.CODCLI)"),
        QStringLiteral("LEFT JOIN ") + cadcep + QStringLiteral(" CEP ON(ENTIDADE.CEP = CEP.CEP) "),
        QStringLiteral("LEFT JOIN ") + cidade + QStringLiteral(" CIDADE ON(CEP.COD_CID = CIDADE.COD_CID) "),
        QStringLiteral("WHERE NOTA_REF.FATURA = :NOTA"),
        QStringLiteral("AND (NOTA.CHAVE_NFE <> '' AND NOTA.CHAVE_NFE IS NOT NULL) "),
        QStringLiteral("AND NOTA_REF.MODELO <> '2D'"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT 1 AS IND_OPER, NOTA_REF.CHAVE, NOTA_ENTRA.CREDOR AS CODCLI, NOTA_ENTRA.SERIE, NOTA_ENTRA.NOTAFISCAL AS FATURA, "
                       "NOTA_ENTRA.DT_EMISSAO, '2' AS TP_BASE, "),
        QStringLiteral("ENTIDADE2.NOME, ENTIDADE2.COD_PAIS, ENTIDADE2.CNPJ, ENTIDADE2.INSCRICAO, "),
        QStringLiteral("ENTIDADE2.SUFRAMA, ENTIDADE2.ENDERECO, ENTIDADE2.NUM_END, ENTIDADE2.COMPLEMENTO, ENTIDADE2.BAIRRO, "),
        QStringLiteral("ENTIDADE2.TIPO AS TIPO_CLI, CIDADE2.COD_CID AS CODMUN "),
        QStringLiteral("FROM ") + notaRef + QStringLiteral(" NOTA_REF "),
        QStringLiteral("INNER JOIN ") + local.DBLocalECF(QStringLiteral("NOTA_ENTRA")) + QStringLiteral(" NOTA_ENTRA ON (NOTA_REF.CHAVE = NOTA_ENTRA.NSU)"),
        QStringLiteral("LEFT JOIN ") + entidade + QStringLiteral(" ENTIDADE2 ON (NOTA_ENTRA.CREDOR = ENTIDADE2.CODCLI)"),
        QStringLiteral("LEFT JOIN ") + cadcep + QStringLiteral(" CEP2 ON(ENTIDADE2.CEP = CEP2.CEP) "),
        QStringLiteral("LEFT JOIN ") + cidade + QStringLiteral(" CIDADE2 ON(CEP2.COD_CID = CIDADE2.COD_CID) "),
        QStringLiteral("WHERE NOTA_REF.FATURA = :NOTA"),
        QStringLiteral("AND (NOTA_ENTRA.NSU <> '' AND NOTA_ENTRA.NSU IS NOT NULL) "),
        QStringLiteral("AND NOTA_REF.MODELO <> '2D'"),
    };
}

QStringList sqlMensagemItens(const ArqLocal &local)
{
    // Items of invoice :NOTA with EMPENHO 'S', COR 'O' or 'E' and TIPO 'S'; NOTA is joined by
    // FATURA alone only to require that invoice's CODCLI be :CREDOR.
    return {
        QStringLiteral("SELECT NOTAITEN.DESCRICAO FROM ") + local.DBLocalECF(QStringLiteral("NOTAITEN")) + QStringLiteral(" NOTAITEN"),
        QStringLiteral("INNER JOIN  ") + local.DBLocalECF(QStringLiteral("NOTA")) + QStringLiteral(" NOTA ON (NOTA.FATURA = NOTAITEN.FATURA)"),
        QStringLiteral("WHERE NOTAITEN.FATURA = :NOTA"),
        QStringLiteral("AND NOTAITEN.EMPENHO = 'S'"),
        QStringLiteral("AND (NOTAITEN.COR = 'O' OR NOTAITEN.COR = 'E')"),
        QStringLiteral("AND NOTAITEN.TIPO = 'S'"),
        QStringLiteral("AND NOTA.CODCLI = :CREDOR"),
    };
}

namespace {

// `sql` set on `q` with `valores` bound, and opened.
void abreCom(TTIQuery &q, const QStringList &sql, std::initializer_list<std::pair<const char *, QString>> valores)
{
    // q is closed and its parameters cleared before the new statement is set, so one query can
    // serve every opener below.
    q.Close();
    q.clearParams();
    q.SQL = sql;
    // Each pair binds one parameter by name, so their order in the list does not matter.
    for (const auto &[nome, valor] : valores)
        q.ParamByName(QString::fromLatin1(nome)) = valor;
    q.Open();
}

} // namespace

void abreDuplicatas(TTIQuery &q, const ArqLocal &local, bool proprio, const QString &nota, const QString &credor,
                    const QString &serie)
{
    // An own invoice reads receivables by number alone; any other reads payables, which also need
    // the creditor and series.
    if (proprio)
        abreCom(q, sqlDuplicataReceber(local), {{"NOTA", nota}});
    else
        abreCom(q, sqlDuplicataPagar(local), {{"NOTA", nota}, {"CREDOR", credor}, {"SERIE", serie}});
}

void abrePagamentoImposto(TTIQuery &q, const ArqLocal &local, const QString &nota, const QString &serie)
{
    abreCom(q, sqlPagamentoImposto(local), {{"NOTA", nota}, {"SERIE", serie}});
}

void abreFreteReferenciado(TTIQuery &q, const ArqLocal &local, const QString &nota, const QString &credor)
{
    // :NOTA6 gets the first six characters, e.g. "1234567" binds "123456"; a shorter number such
    // as "123" binds whole.
    abreCom(q, sqlFreteReferenciado(local), {{"NOTA6", nota.left(6)}, {"CREDOR", credor}});
}

void abreNotaReferenciada(TTIQuery &q, const ArqLocal &local, const QString &nota)
{
    abreCom(q, sqlNotaReferenciada(local), {{"NOTA", nota}});
}

void abreMensagemItens(TTIQuery &q, const ArqLocal &local, const QString &nota, const QString &credor)
{
    abreCom(q, sqlMensagemItens(local), {{"NOTA", nota}, {"CREDOR", credor}});
}
