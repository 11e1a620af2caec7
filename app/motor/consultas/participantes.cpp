// The statements of the participants a run reads by code.
#include "participantes.h"

#include "data/arqlocal.h"
#include "data/tiquery.h"
#include "data/untfuncao.h"

// Both joins are LEFT joins. A participant whose CEP is empty, or has no row in CADCEP or CIDADE,
// is still returned, with CODMUN null.
QStringList sqlParticipante(const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT E.CODCLI, E.NOME, E.COD_PAIS, E.CNPJ, E.INSCRICAO, "),
        QStringLiteral("E.SUFRAMA, E.ENDERECO, E.NUM_END, E.COMPLEMENTO, E.BAIRRO, "),
        QStringLiteral("E.TIPO AS TIPO_CLI, CIDADE.COD_CID AS CODMUN "),
        QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("ENTIDADE")) + QStringLiteral(" E "),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CADCEP")) + QStringLiteral(" CEP ON(E.CEP = CEP.CEP) "),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CIDADE"))
            + QStringLiteral(" CIDADE ON(CEP.COD_CID = CIDADE.COD_CID) "),
        QStringLiteral("WHERE E.CODCLI = :CODCLI"),
    };
}

void abreParticipante(TTIQuery &q, const ArqLocal &local, const QString &codigo)
{
    // Closing first lets the same query be reopened for another participant. Its SQL and parameter
    // are replaced each time.
    q.Close();
    q.SQL = sqlParticipante(local);
    q.ParamByName(QStringLiteral("CODCLI")) = codigo;
    q.Open();
}

// The WHERE placeholder comes from ParametroTexto for this database rather than a literal
// ":CODCLI". That is why this function needs `db`.
QStringList sqlContador(const TTIDatabase &db, const ArqLocal &local)
{
    return {
        QStringLiteral("SELECT *"),
        QStringLiteral("FROM ") + local.DBLocalECF(QStringLiteral("ENTIDADE")) + QStringLiteral(" ENTIDADE"),
        QStringLiteral("LEFT JOIN ") + local.DBLocalECF(QStringLiteral("CADCEP")) + QStringLiteral(" CADCEP ON (CADCEP.CEP = ENTIDADE.CEP)"),
        QStringLiteral("WHERE CODCLI = ") + ParametroTexto(db, QStringLiteral("CODCLI")),
    };
}

void abreContador(TTIQuery &q, const ArqLocal &local, const QString &codigo)
{
    q.Close();
    // Takes the database from `q` itself, so `q` must already be attached to one.
    // ParamByName("CODCLI") then fills whatever placeholder sqlContador built.
    q.SQL = sqlContador(*q.Database(), local);
    q.ParamByName(QStringLiteral("CODCLI")) = codigo;
    q.Open();
}
