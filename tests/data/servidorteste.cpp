// Per-server test fixture: a fresh Firebird file (created with isql-fb) or PostgreSQL database per test.
// PostgreSQL cases need LIVRANO_PG_HOST/LIVRANO_PG_PORT (set by scripts/test.sh); without them they skip.
#include "servidorteste.h"

#include "data/conectabanco.h"
#include "data/dberro.h"
#include "data/tiquery.h"
#include "tests/aplicacaonucleo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace dadosteste {

// Forwards to the shared helper, so data tests that include only the fixture's header still get a
// QCoreApplication before any Qt SQL driver is loaded.
void garanteAplicacao()
{
    garanteAplicacaoNucleo();
}

// Reads the whole file as Latin-1 and splits on CRLF, the line ending the failure log writes; an
// unreadable or missing file gives an empty list.
QStringList linhasDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // A file ending in CRLF leaves one empty piece after the split, which is dropped: "a\r\nb\r\n"
    // gives ["a", "b"], not three entries.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

} // namespace dadosteste

namespace {

struct ConfigPG
{
    QString host, porta, usuario, senha;
};

// The host has no default, and an empty host is what SetUp takes as "PostgreSQL not configured";
// port falls back to 5432, user to postgres, password to empty.
ConfigPG configPG()
{
    return {qEnvironmentVariable("LIVRANO_PG_HOST"), qEnvironmentVariable("LIVRANO_PG_PORT", QStringLiteral("5432")),
            qEnvironmentVariable("LIVRANO_PG_USER", QStringLiteral("postgres")),
            qEnvironmentVariable("LIVRANO_PG_PASSWORD")};
}

// Runs a statement on the cluster's maintenance database.
bool comandoPG(const QString &sql, QString *erro)
{
    const ConfigPG c = configPG();
    // A fixed connection name is reused by every call; removeDatabase at the end frees it so the
    // next call can add it again.
    const QString nome = QStringLiteral("livrano_admin");
    bool ok = false;
    {
        // The handle lives in an inner block so it is destroyed before removeDatabase runs; Qt
        // warns about a connection still in use otherwise.
        QSqlDatabase adm = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        adm.setHostName(c.host);
        adm.setPort(c.porta.toInt());
        adm.setUserName(c.usuario);
        adm.setPassword(c.senha);
        // CREATE and DROP DATABASE run from the maintenance database, since a database cannot be
        // dropped while connected to it.
        adm.setDatabaseName(QStringLiteral("postgres"));
        if (adm.open()) {
            QSqlQuery q(adm);
            ok = q.exec(sql);
            // `erro` is optional: TearDown passes null and ignores the outcome.
            if (!ok && erro)
                *erro = q.lastError().text();
        } else if (erro) {
            *erro = adm.lastError().text();
        }
        adm.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

// Joined with the process id this gives each PostgreSQL test its own database name, e.g. pid 4242
// on its second test gives livrano_t4242_2.
int contadorDeBases = 0;

} // namespace

void ServidorTeste::SetUp()
{
    dadosteste::garanteAplicacao();
    ASSERT_TRUE(m_tmp.isValid());
    if (driver() == QLatin1StringView("FB")) {
        const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        if (isql.isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
            GTEST_SKIP() << "Firebird not available: isql-fb or the Qt QIBASE driver is missing "
                            "(bash scripts/install-deps.sh installs them)";
        m_base = QDir(m_tmp.path()).filePath(QStringLiteral("teste.fdb"));
        QProcess p;
        // The CREATE DATABASE statement is written to isql's standard input and the write channel
        // is closed, so isql reaches end of input and exits.
        p.start(isql, {QStringLiteral("-q")});
        p.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8;\n")
                    .arg(m_base)
                    .toUtf8());
        p.closeWriteChannel();
        // Waits up to 60 s; the file's existence is the success check, and isql's standard error
        // is shown when it is missing.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_TRUE(QFile::exists(m_base)) << p.readAllStandardError().toStdString();
    } else {
        if (configPG().host.isEmpty())
            GTEST_SKIP() << "PostgreSQL not configured: set LIVRANO_PG_HOST and LIVRANO_PG_PORT "
                            "(bash scripts/test.sh starts a throwaway server and sets them)";
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            GTEST_SKIP() << "PostgreSQL not available: the Qt QPSQL driver is missing";
        m_base = QStringLiteral("livrano_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++contadorDeBases);
        QString erro;
        ASSERT_TRUE(comandoPG(QStringLiteral("CREATE DATABASE %1").arg(m_base), &erro)) << erro.toStdString();
    }
    // Both servers continue the same way: the log folder in the temporary folder, an INI written
    // beside it, ConectaBanco reading that INI, then the subclass's tables.
    m_db = std::make_unique<TTIDatabase>();
    m_db->setPastaLog(pastaLog());
    QString erro;
    ASSERT_TRUE(ConectaBanco(*m_db, &erro, gravaArquivo(QStringLiteral("TI.ini"), textoIni()))) << erro.toStdString();
    preparaBase();
}

void ServidorTeste::TearDown()
{
    // The connection is released before the drop; WITH (FORCE) ends any other session still
    // attached. A Firebird file goes away with the temporary folder.
    m_db.reset();
    // `m_base` is still empty when SetUp skipped before naming the database, and then nothing is
    // dropped.
    if (ehPG() && !m_base.isEmpty())
        comandoPG(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_base), nullptr);
}

// On PostgreSQL a given `senha` replaces the environment's password; Firebird uses SYSDBA with
// `senha` as given, empty by default.
QString ServidorTeste::textoIni(const QString &senha) const
{
    if (ehPG()) {
        const ConfigPG c = configPG();
        return QStringLiteral("[Banco]\r\nBanco=POSTGRES\r\nServidor=%1:%2\r\nBase=%3\r\nusuario=%4\r\nsenha=%5\r\n")
            .arg(c.host, c.porta, m_base, c.usuario, senha.isEmpty() ? c.senha : senha);
    }
    return QStringLiteral("[Banco]\r\nBanco=FIREBIRD\r\nServidor=\r\nBase=%1\r\nusuario=SYSDBA\r\nsenha=%2\r\n")
        .arg(m_base, senha);
}

// The text is written as UTF-8, replacing any earlier content; the path is returned even if the
// file could not be opened.
QString ServidorTeste::gravaArquivo(const QString &nome, const QString &texto) const
{
    const QString caminho = QDir(m_tmp.path()).filePath(nome);
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(texto.toUtf8());
    return caminho;
}

void ServidorTeste::executa(const QString &sql)
{
    TTIQuery q(m_db.get());
    q.SQL << sql;
    q.ExecSQL();
    // Each statement is committed at once, so a suite's setup is in place before the test body or
    // other connections run.
    m_db->transaction().Commit();
}

std::unique_ptr<TTIDatabase> ServidorTeste::outraConexao()
{
    return m_db->clone();
}

// Concatenates the lines of every *.log file in the folder, in entryList's order; a missing folder
// gives an empty list.
QStringList ServidorTeste::linhasDoLog() const
{
    QStringList r;
    const QDir d(pastaLog());
    for (const QString &f : d.entryList({QStringLiteral("*.log")}, QDir::Files))
        r << dadosteste::linhasDoArquivo(d.filePath(f));
    return r;
}
