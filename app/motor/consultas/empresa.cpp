// The company data: user, companies, SPED_CONFIG, stations and the accountant's name.
#include "empresa.h"

#include "data/arqlocal.h"
#include "data/dberro.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "data/untfuncao.h"

// Reads only the current row after Open, which is the first one the server returns; with several
// users named "TI" and no ORDER BY, which CODIGO comes back is up to the server.
QString LeUsuarioTI(TTIDatabase &db)
{
    TTIQuery q(&db);
    q.SQL << QStringLiteral("SELECT CODIGO FROM ACESSO_USUARIOS") << QStringLiteral("WHERE NOME = :NOME");
    q.ParamByName(QStringLiteral("NOME")) = QStringLiteral("TI");
    q.Open();
    return q.eof() ? QStringLiteral("0000") : q.fieldByName(QStringLiteral("CODIGO")).asString();
}

QStringList LeEmpresas(TTIDatabase &db)
{
    TTIQuery q(&db);
    q.SQL << QStringLiteral("SELECT EMP_IMP_ESP, EMP_PAT, EMP_NOME FROM EMPRESA") << QStringLiteral("ORDER BY EMP_PAT");
    q.Open();
    QStringList empresas;
    // One entry per company in EMP_PAT order, e.g. EMP_PAT "001" with EMP_NOME "MATRIZ" gives "001
    // - MATRIZ"; no company gives an empty list.
    for (; !q.eof(); q.next())
        empresas << q.fieldByName(QStringLiteral("EMP_PAT")).asString() + QStringLiteral(" - ")
                        + q.fieldByName(QStringLiteral("EMP_NOME")).asString();
    return empresas;
}

bool ExisteEmpresa(TTIDatabase &db, const QString &empPat)
{
    TTIQuery q(&db);
    // The placeholder text comes from ParametroTexto for this database instead of a bare :EMP_PAT,
    // but the value is still bound under the name EMP_PAT, so the name passed to both calls must
    // match.
    q.SQL << QStringLiteral("SELECT EMP_PAT FROM EMPRESA") << QStringLiteral("WHERE EMP_PAT = ") + ParametroTexto(db, QStringLiteral("EMP_PAT"));
    q.ParamByName(QStringLiteral("EMP_PAT")) = empPat;
    q.Open();
    return !q.eof();
}

ConfigEmpresa LeConfigEmpresa(TTIDatabase &db, const QString &empPat)
{
    TTIQuery q(&db);
    q.SQL << QStringLiteral("SELECT CONTADOR, IND_PROCESSO, PROCESSO FROM SPED_CONFIG")
          << QStringLiteral("WHERE EMPRESA = :EMPRESA");
    q.ParamByName(QStringLiteral("EMPRESA")) = empPat;
    q.Open();
    ConfigEmpresa c;
    // Without a row the struct keeps its empty strings, so a company without settings and one with
    // blank settings read the same.
    if (!q.eof()) {
        c.contador = q.fieldByName(QStringLiteral("CONTADOR")).asString();
        c.indProcesso = q.fieldByName(QStringLiteral("IND_PROCESSO")).asString();
        c.processo = q.fieldByName(QStringLiteral("PROCESSO")).asString();
    }
    return c;
}

void GravaConfigEmpresa(TTIDatabase &db, const QString &empPat, const ConfigEmpresa &config)
{
    // The deletion goes back with a failed insertion: the previous settings stay.
    db.transaction().EmUmaTransacao([&] {
        // Deleting first leaves the insert as the company's only row whether or not one existed;
        // deleting nothing is not an error.
        TTIQuery apaga(&db);
        apaga.SQL << QStringLiteral("DELETE FROM SPED_CONFIG") << QStringLiteral("WHERE EMPRESA = :EMPRESA");
        apaga.ParamByName(QStringLiteral("EMPRESA")) = empPat;
        apaga.ExecSQL();

        TTIQuery insere(&db);
        insere.SQL << QStringLiteral("INSERT INTO SPED_CONFIG (EMPRESA,CONTADOR,IND_PROCESSO,PROCESSO)")
                   << QStringLiteral("VALUES (:EMPRESA, :CONTADOR, :IND_PROCESSO, :PROCESSO)");
        insere.ParamByName(QStringLiteral("EMPRESA")) = empPat;
        insere.ParamByName(QStringLiteral("CONTADOR")) = config.contador;
        insere.ParamByName(QStringLiteral("IND_PROCESSO")) = config.indProcesso;
        insere.ParamByName(QStringLiteral("PROCESSO")) = config.processo;
        insere.ExecSQL();
    });
}

QStringList LeEstacoes(TTIDatabase &db, const ArqLocal &local)
{
    TTIQuery q(&db);
    // ECFESTACAO is resolved by DBLocalECF, so the physical table read is the one the local
    // configuration maps that name to.
    q.SQL << QStringLiteral("SELECT ESTCODIGO FROM ") + local.DBLocalECF(QStringLiteral("ECFESTACAO"))
          << QStringLiteral("ORDER BY ESTCODIGO");
    q.Open();
    QStringList estacoes;
    for (; !q.eof(); q.next())
        estacoes << q.fieldByName(QStringLiteral("ESTCODIGO")).asString();
    return estacoes;
}

QString LeNomeContador(TTIDatabase &db, const ArqLocal &local, const QString &codigo)
{
    TTIQuery q(&db);
    q.SQL << QStringLiteral("SELECT NOME FROM ") + local.DBLocalECF(QStringLiteral("ENTIDADE")) + QStringLiteral(" ENTIDADE ")
          << QStringLiteral("WHERE ENTIDADE.CODCLI = ") + ParametroTexto(db, QStringLiteral("CODCLI"));
    q.ParamByName(QStringLiteral("CODCLI")) = codigo;
    q.Open();
    // Only the first matching row's NOME is read; no match gives an empty QString.
    return q.eof() ? QString() : q.fieldByName(QStringLiteral("NOME")).asString();
}
