// livrano-cli demo-db end to end: creates the database once, writes an INI file the data layer
// connects with, leaves an existing database alone and recreates it with --force.
#include "demotestutil.h"

#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace demoteste;

namespace {

// Runs livrano-cli demo-db as a child process and checks what it leaves behind. executa launches
// the binary and returns its exit code with the merged output, and linhas reads the INI file the
// run wrote. nomeDaEmpresa connects through the application's data layer with that INI, which
// shows the file is usable. gravaMarca inserts a user-option row and marcas counts such rows, so
// later runs can be told apart: the row survives when the database is left alone and vanishes when
// --force recreates it.
struct Execucao
{
    int codigo = -1;
    QString saida;
};

Execucao executa(const QStringList &args)
{
    QProcess p;
    // Merged channels put stderr into saida too, so failure messages reach the assertion output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(LIVRANO_CLI), QStringList{QStringLiteral("demo-db")} + args);
    // Waits up to 300000 ms (five minutes); a timeout is a non-fatal failure and the exit code is
    // still read.
    EXPECT_TRUE(p.waitForFinished(300000));
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

QStringList linhas(const QString &arquivo)
{
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the entry after the trailing newline, so callers count only the
    // text lines.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Connects through the data layer with the INI file and reads the company's name.
QString nomeDaEmpresa(const QString &ini)
{
    TTIDatabase db;
    QString erro;
    if (!ConectaBanco(db, &erro, ini))
        return QStringLiteral("erro: ") + erro;
    TTIQuery q(&db);
    q.SQL = QStringList{QStringLiteral("SELECT EMP_NOME FROM EMPRESA")};
    q.Open();
    // Empty when EMPRESA has no row; a failed connection returns "erro: ..." instead, which never
    // equals kNome and so shows the error in the assertion.
    return q.eof() ? QString() : q.value(0).toString();
}

const QString kNome = QStringLiteral("Comércio de Utilidades Exemplo Ltda");

// A row the program itself would write (a user option): it survives a run that leaves the database
// alone and disappears when the database is recreated.
void gravaMarca(const QString &arquivo)
{
    QSqlDatabase db = abreFirebird(arquivo);
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO %1 (TELA, USUARIO, COMPONENTE, VALOR) VALUES (?, ?, ?, ?)")
                      .arg(demo::tabela(demo::tab::OPCOES_USUARIO).nomeFisico));
        for (const char *v : {"SPED.EXE", "0001", "CbInv", "S"})
            q.addBindValue(QString::fromLatin1(v));
        EXPECT_TRUE(q.exec()) << qPrintable(q.lastError().text());
    }
    // The connection is closed and removed before returning, so no connection of this process
    // stays open on the file while the CLI runs again.
    fechaLeitura(db);
}

int marcas(const QString &arquivo)
{
    QSqlDatabase db = abreFirebird(arquivo);
    int n = -1;
    {
        QSqlQuery q(db);
        // n stays -1 when the query fails or returns no row, so a broken read cannot pass as the
        // expected 0 or 1.
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(demo::tabela(demo::tab::OPCOES_USUARIO).nomeFisico)) && q.next())
            n = q.value(0).toInt();
    }
    fechaLeitura(db);
    return n;
}

} // namespace

TEST(CliDemoDbTest, FirebirdOnceThenLeftAloneThenForced)
{
    garanteAplicacao();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString base = QDir(tmp.path()).filePath(QStringLiteral("demo.fdb"));
    const QString ini = QDir(tmp.path()).filePath(QStringLiteral("TI.ini"));
    const QStringList args{QStringLiteral("--fb"), base, QStringLiteral("--ini"), ini, QStringLiteral("--date"),
                           QStringLiteral("2026-03-18")};

    Execucao e = executa(args);
    ASSERT_EQ(e.codigo, 0) << qPrintable(e.saida);
    EXPECT_TRUE(e.saida.contains(u"Base de demonstração criada")) << qPrintable(e.saida);
    const QStringList texto = linhas(ini);
    // The INI file must hold exactly these six non-empty lines, in this order.
    ASSERT_EQ(texto.size(), 6) << qPrintable(texto.join(u'|'));
    EXPECT_EQ(texto.at(0), u"[Banco]");
    EXPECT_EQ(texto.at(1), u"Banco=FIREBIRD");
    EXPECT_TRUE(texto.at(2).startsWith(u"versao=3.")) << qPrintable(texto.at(2));
    // The key is present but empty for a Firebird file.
    EXPECT_EQ(texto.at(3), u"Servidor=");
    EXPECT_EQ(texto.at(4), QStringLiteral("Base=") + base);
    EXPECT_EQ(texto.at(5), u"usuario=SYSDBA");
    EXPECT_EQ(nomeDaEmpresa(ini), kNome);

    gravaMarca(base);
    e = executa(args);
    ASSERT_EQ(e.codigo, 0) << qPrintable(e.saida);
    EXPECT_TRUE(e.saida.contains(u"já existe")) << qPrintable(e.saida);
    // The marker row is still there, which shows the second run did not touch the database.
    EXPECT_EQ(marcas(base), 1);

    e = executa(args + QStringList{QStringLiteral("--force")});
    ASSERT_EQ(e.codigo, 0) << qPrintable(e.saida);
    EXPECT_TRUE(e.saida.contains(u"Base de demonstração criada")) << qPrintable(e.saida);
    // With --force the database is recreated: the marker row is gone and the company row is back.
    EXPECT_EQ(marcas(base), 0);
    EXPECT_EQ(nomeDaEmpresa(ini), kNome);
}

TEST(CliDemoDbTest, PostgresWritesThePasswordOnlyWhenGiven)
{
    garanteAplicacao();
    const QString motivo = motivoSemPostgres();
    if (!motivo.isEmpty())
        GTEST_SKIP() << qPrintable(motivo);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The process id in the name keeps parallel runs apart, and a database left under the same
    // name is dropped first.
    const QString nomeBase = QStringLiteral("livrano_demo_cli%1").arg(QCoreApplication::applicationPid());
    const demo::ConexaoPostgres c = configPostgres(nomeBase);
    apagaBasePostgres(nomeBase);
    const QString ini = QDir(tmp.path()).filePath(QStringLiteral("TI.ini"));
    const QString destino = QStringLiteral("%1:%2/%3").arg(c.host).arg(c.porta).arg(nomeBase);
    const QStringList args{QStringLiteral("--pg"), destino, QStringLiteral("--user"), c.usuario, QStringLiteral("--ini"), ini,
                           QStringLiteral("--date"), QStringLiteral("2026-03-18")};

    Execucao e = executa(args);
    ASSERT_EQ(e.codigo, 0) << qPrintable(e.saida);
    QStringList texto = linhas(ini);
    EXPECT_TRUE(texto.contains(QStringLiteral("Banco=POSTGRES")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Servidor=%1:%2").arg(c.host).arg(c.porta)));
    EXPECT_TRUE(texto.contains(QStringLiteral("Base=") + nomeBase));
    EXPECT_TRUE(texto.contains(QStringLiteral("usuario=") + c.usuario));
    // Without --password no password key is written, even when LIVRANO_PG_PASSWORD is set.
    for (const QString &l : texto)
        EXPECT_FALSE(l.startsWith(u"senha", Qt::CaseInsensitive)) << qPrintable(l);
    // The INI carries no password here, so connecting through it is checked only when the
    // configured password is empty.
    if (c.senha.isEmpty()) {
        EXPECT_EQ(nomeDaEmpresa(ini), kNome);
    }

    // Given on the command line, the password goes into the INI file; the database is left alone.
    e = executa(args + QStringList{QStringLiteral("--password"), QStringLiteral("s3nha")});
    ASSERT_EQ(e.codigo, 0) << qPrintable(e.saida);
    // The database from the first run exists, so this run only rewrites the INI file.
    EXPECT_TRUE(e.saida.contains(u"já existe")) << qPrintable(e.saida);
    texto = linhas(ini);
    EXPECT_TRUE(texto.contains(QStringLiteral("senha=s3nha")));
    apagaBasePostgres(nomeBase);
}

TEST(CliDemoDbTest, RefusesAMissingOrDoubleTarget)
{
    // Exit code 2 is expected for no target, for --fb and --pg together, and for an unknown
    // --scale value.
    EXPECT_EQ(executa({}).codigo, 2);
    EXPECT_EQ(executa({QStringLiteral("--fb"), QStringLiteral("/tmp/x.fdb"), QStringLiteral("--pg"), QStringLiteral("h/b")}).codigo, 2);
    EXPECT_EQ(executa({QStringLiteral("--fb"), QStringLiteral("/tmp/x.fdb"), QStringLiteral("--scale"), QStringLiteral("huge")}).codigo, 2);
}
