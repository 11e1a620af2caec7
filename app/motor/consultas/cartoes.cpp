// The statements of the card and electronic payment operations.
#include "cartoes.h"

#include "data/arqlocal.h"

namespace {

// Shared by the select lists and the GROUP BYs, which must name the same participant columns. The
// trailing ", " lets the next line continue the list.
const QString kColunasEntidade = QStringLiteral("ENTIDADE.NOME, ENTIDADE.COD_PAIS, ENTIDADE.CNPJ, ENTIDADE.INSCRICAO, ");
// Ends in ", " as well, so that the following line appends further columns.
const QString kEnderecoEntidade = QStringLiteral("ENTIDADE.SUFRAMA, ENTIDADE.ENDERECO, ENTIDADE.NUM_END, ENTIDADE.COMPLEMENTO, ENTIDADE.BAIRRO, ");

// The municipality of an address: its CEP's city, when the city exists.
QStringList municipio(const ArqLocal &local, const QString &tabela, const QString &cep, const QString &cidade)
{
    // The aliases are parameters so that the same two tables can join twice in one statement, for
    // the participant and for the representative. Being LEFT joins, they keep a row whose address
    // has no CEP or city, leaving the municipality null.
    return {
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CADCEP")) + u' ' + cep + QStringLiteral(" ON(") + tabela +
            QStringLiteral(".CEP = ") + cep + QStringLiteral(".CEP) "),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CIDADE")) + u' ' + cidade + QStringLiteral(" ON(") + cep +
            QStringLiteral(".COD_CID = ") + cidade + QStringLiteral(".COD_CID) "),
    };
}

} // namespace

// Concatenates the select, from and join lines, then the municipality joins, then the filters and
// grouping; the joins must come before the WHERE. An operator with receivables of 100 (type 3) and
// 50 (type 5) gives VALOR_CREDITO 100 and VALOR_DEBITO 50. An operator with no ENTIDADE row still
// gives a row, with null participant columns.
QStringList sqlCartoesReceber(const ArqLocal &local)
{
    return QStringList{
               QStringLiteral("SELECT MOEDA.OPERADORA,"),
               QStringLiteral("SUM(CASE WHEN MOEDA.TIPO = '3' THEN VALOR2 ELSE 0 END) AS VALOR_CREDITO,"),
               QStringLiteral("SUM(CASE WHEN MOEDA.TIPO = '5' THEN VALOR2 ELSE 0 END) AS VALOR_DEBITO,"),
               QStringLiteral("ENTIDADE.CODCLI, ") + kColunasEntidade,
               kEnderecoEntidade,
               QStringLiteral("ENTIDADE.TIPO AS TIPO_CLI, CIDADE.COD_CID AS CODMUN "),
               QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("RECEBER")) + QStringLiteral(" RECEBER"),
               QStringLiteral("INNER JOIN ") + local.DBLocalECF(QStringLiteral("MOEDA")) +
                   QStringLiteral(" MOEDA ON (RECEBER.SITUACAO = MOEDA.SITUACAO)"),
               QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("ENTIDADE")) +
                   QStringLiteral(" ENTIDADE ON (MOEDA.OPERADORA = ENTIDADE.CODCLI)"),
           }
        + municipio(local, QStringLiteral("ENTIDADE"), QStringLiteral("CEP"), QStringLiteral("CIDADE"))
        + QStringList{
              QStringLiteral("WHERE RECEBER.DT_EMISSAO >= :DT_INI"),
              QStringLiteral("AND RECEBER.DT_EMISSAO <= :DT_FIM"),
              QStringLiteral("AND MOEDA.TIPO IN ('3', '5')"),
              QStringLiteral("GROUP BY MOEDA.OPERADORA,"),
              QStringLiteral("ENTIDADE.CODCLI, ") + kColunasEntidade,
              kEnderecoEntidade,
              QStringLiteral("ENTIDADE.TIPO, CIDADE.COD_CID "),
              QStringLiteral("ORDER BY MOEDA.OPERADORA"),
          };
}

// Appends in an order the joins need: REP_RECEBER is defined before the REPRESENTANTE join that
// names it. The WHERE on CADCONTA.TIPO drops postings whose account has no CADCONTA row, despite
// the LEFT JOIN.
QStringList sqlPagamentosEletronicos(const ArqLocal &local, bool validaCnpj)
{
    // The derived table is grouped by posting, so each current-account row meets at most one row
    // and is never multiplied; MAX picks one representative among the settled receivables. A
    // posting of 1000 settling receivables with 25 of interest gives 975; with no receivable
    // COALESCE keeps 1000.
    QStringList sql{
        QStringLiteral("SELECT SUM(CONTACOR.VALOR - COALESCE(REP_RECEBER.JUROS,0)) AS VALOR_PAGO, ENTIDADE.CODCLI, ") + kColunasEntidade,
        kEnderecoEntidade,
        QStringLiteral("ENTIDADE.TIPO AS TIPO_CLI, CIDADE.COD_CID AS CODMUN,  "),
        QStringLiteral("REPRESENTANTE.CODREP, REPRESENTANTE.NOME  AS REP_NOME, REPRESENTANTE.CNPJ AS REP_CNPJ, "
                       "REPRESENTANTE.INSCRICAO AS REP_INSCRICAO, "),
        QStringLiteral("REPRESENTANTE.ENDERECO AS REP_ENDERECO, REPRESENTANTE.BAIRRO AS REP_BAIRRO, "),
        QStringLiteral("REPRESENTANTE.TIPO AS REP_TIPO_CLI, CIDADE_REP.COD_CID AS REP_CODMUN"),
        QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("CONTACOR")) + QStringLiteral(" CONTACOR"),
        QStringLiteral("INNER JOIN ") + local.DBLocalECF(QStringLiteral("HISTCP")) +
            QStringLiteral(" HISTCP ON (CONTACOR.HISTORICO = HISTCP.HISTORICO)"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CADCONTA")) +
            QStringLiteral(" CADCONTA ON (CONTACOR.CONTA = CADCONTA.CONTA)"),
        QStringLiteral("LEFT JOIN (SELECT MAX(RECEBER.CODREP) AS REP, SUM(RECEBERB.JUROS) AS JUROS,  RECEBERB.LANCAMENTO AS LANC  "),
        QStringLiteral("           FROM ") + local.DBLocalECF(QStringLiteral("RECEBERB")) + QStringLiteral(" RECEBERB "),
        QStringLiteral("           INNER JOIN ") + local.DBLocalECF(QStringLiteral("RECEBER")) +
            QStringLiteral(" RECEBER ON (RECEBER.NUMERO = RECEBERB.NUMERO)"),
        QStringLiteral("           GROUP BY RECEBERB.LANCAMENTO"),
        QStringLiteral(") REP_RECEBER ON (REP_RECEBER.LANC = CONTACOR.LANCAMENTO)"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("ENTIDADE")) +
            QStringLiteral(" ENTIDADE ON (HISTCP.OPERADORA = ENTIDADE.CODCLI)"),
    };
    // The participant's municipality, under aliases CEP and CIDADE; CIDADE.COD_CID becomes CODMUN.
    sql << municipio(local, QStringLiteral("ENTIDADE"), QStringLiteral("CEP"), QStringLiteral("CIDADE"));
    // Only a representative of TIPO_REP '1' matches; otherwise every REP_ column is null.
    sql << QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("REPRESEN")) +
               QStringLiteral(" REPRESENTANTE ON (REP_RECEBER.REP = REPRESENTANTE.CODREP AND REPRESENTANTE.TIPO_REP = '1')");
    // Different aliases, since CEP and CIDADE are already in use.
    sql << municipio(local, QStringLiteral("REPRESENTANTE"), QStringLiteral("CEP_REP"), QStringLiteral("CIDADE_REP"));
    // The parentheses keep the two date windows as one OR, so that the ANDs after it apply to
    // both. Only '+' operations whose history names an operator count.
    sql << QStringList{
        QStringLiteral("WHERE ((HISTCP.TIPO = '08' AND CONTACOR.DT_LAN >= :DT_INI"),
        QStringLiteral("          AND CONTACOR.DT_LAN <= :DT_FIM) OR "),
        QStringLiteral("       (CONTACOR.DT_CONT >= :DT_INI"),
        QStringLiteral("          AND CONTACOR.DT_CONT <= :DT_FIM"),
        QStringLiteral("          AND HISTCP.TIPO IN ('01', '04', '09') ))"),
        QStringLiteral("AND HISTCP.OPERADORA <> ''"),
        QStringLiteral("AND CONTACOR.OPERACAO = '+'"),
        QStringLiteral("AND CADCONTA.TIPO IN ('0', '1')"),
    };
    // The statement then carries a :CNPJ_EMP parameter to bind.
    if (validaCnpj)
        sql << QStringLiteral("AND CADCONTA.CNPJ = :CNPJ_EMP");
    // Every non-aggregated column of the select list must be repeated here. The COALESCEs let rows
    // with no participant or no representative sort as empty text.
    sql << QStringList{
        QStringLiteral("GROUP BY ENTIDADE.CODCLI, REPRESENTANTE.CODREP, "),
        QStringLiteral("ENTIDADE.NOME, ENTIDADE.COD_PAIS, ENTIDADE.CNPJ, ENTIDADE.INSCRICAO, "),
        kEnderecoEntidade,
        QStringLiteral("ENTIDADE.TIPO, CIDADE.COD_CID, REPRESENTANTE.NOME, REPRESENTANTE.CNPJ, REPRESENTANTE.INSCRICAO, "),
        QStringLiteral("REPRESENTANTE.ENDERECO, REPRESENTANTE.BAIRRO, "),
        QStringLiteral("REPRESENTANTE.TIPO, CIDADE_REP.COD_CID"),
        QStringLiteral("ORDER BY COALESCE(ENTIDADE.CODCLI, ''), COALESCE(REPRESENTANTE.CODREP, '')"),
    };
    return sql;
}
