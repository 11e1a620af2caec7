// Tests of the connection set-up: INI reading, the INI rules as a table of cases (driver code, host,
// port, parameters), the choice between the two INI files, and real connections on each server.
#include "servidorteste.h"

#include "data/conectabanco.h"
#include "data/dberro.h"
#include "data/inifile.h"
#include "data/tiquery.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

namespace {

// Opens with truncation, so rewriting a path replaces its whole content. The bytes reach the disk
// when f goes out of scope. A failed open is a fatal failure that returns from this helper only;
// the calling test goes on.
void grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// The section name matches without regard to case or the spaces inside the brackets, so "[ banco
// ]" is read as Banco. Only the first matching section is read, which is why the later [Banco]
// with Servidor is not seen.
TEST(IniTest, SecaoLidaComoNoWindows)
{
    const QString texto = QStringLiteral("; comentário\r\n[Outra]\r\nBase=errada\r\n[ banco ]\r\n"
                                         "BASE = C:\\ERP\\x\\DADOS.FDB \r\nsenha=\"a;b,c\"\r\nbase=segunda\r\n"
                                         "usuario=\r\n[Banco]\r\nServidor=terceira\r\n");
    const SecaoIni s = SecaoIni::lerTexto(texto, QStringLiteral("Banco"));
    // The first key in the section wins over the later "base=segunda", whatever the case of the
    // key. The value is trimmed and its backslashes are kept as written. The Base under [Outra] is
    // never considered.
    EXPECT_EQ(s.valor(QStringLiteral("Base")), QStringLiteral("C:\\ERP\\x\\DADOS.FDB"));   // raw, first one wins
    // Surrounding quotes are removed, and the ; and , inside them stay part of the value.
    EXPECT_EQ(s.valor(QStringLiteral("SENHA")), QStringLiteral("a;b,c"));
    // A key with nothing after "=" counts as present and yields an empty value, not the caller's
    // default.
    EXPECT_TRUE(s.contem(QStringLiteral("usuario")));
    EXPECT_EQ(s.valor(QStringLiteral("usuario"), QStringLiteral("x")), QString());
    // Servidor exists only in the second [Banco] section, so the default comes back.
    EXPECT_EQ(s.valor(QStringLiteral("Servidor"), QStringLiteral("ausente")), QStringLiteral("ausente"));

    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("TI.ini"));
    // With no byte-order mark the file is decoded as Windows-1252. With the UTF-8 mark below, the
    // same name is decoded as UTF-8.
    grava(arq, QByteArray("[Banco]\r\nusuario=Jo\xe3o\r\n"));   // Windows-1252
    EXPECT_EQ(SecaoIni::ler(arq, QStringLiteral("Banco")).valor(QStringLiteral("usuario")), QStringLiteral("João"));
    grava(arq, QByteArray("\xef\xbb\xbf[Banco]\nusuario=Jo\xc3\xa3o\n"));   // UTF-8 with a byte-order mark
    EXPECT_EQ(SecaoIni::ler(arq, QStringLiteral("Banco")).valor(QStringLiteral("usuario")), QStringLiteral("João"));
}

// A small INI file is read whole in each encoding an editor saves it in; anything else under the name is
// refused with its reason, without opening a FIFO or a device and without reading a large file.
TEST(IniTest, ArquivoLidoOuRecusadoComOMotivo)
{
    QTemporaryDir dir;
    const QString secao = QStringLiteral("[001]\r\nECFMODELO=Impressão\r\n");
    // Encodes the section in the given encoding and puts the given mark before it. An empty mark
    // yields an unmarked file.
    const auto codificado = [&secao](QStringConverter::Encoding e, const QByteArray &bom) {
        return bom + QByteArray(QStringEncoder(e).encode(secao));
    };
    struct Caso
    {
        const char *nome;
        std::function<void(const QString &)> prepara;   // makes the path
        const char *erro;                               // a part of the reason; none: the file is read
    };
    const Caso casos[] = {
        {"ausente", [](const QString &) {}, "não existe"},
        {"pasta", [](const QString &c) { ASSERT_TRUE(QDir().mkpath(c)); }, "é uma pasta"},
        {"atalho sem destino", [&dir](const QString &c) { ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("sumiu.ini")), c)); },
         "é um atalho para"},
        {"FIFO", [](const QString &c) { ASSERT_EQ(::mkfifo(QFile::encodeName(c).constData(), 0600), 0); },
         "não é um arquivo comum"},
        {"dispositivo", [](const QString &c) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), c)); }, "não é um arquivo comum"},
        {"maior que 1 MiB", [](const QString &c) {
             QFile f(c);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(kMaiorArquivoIni + 1));   // sparse: nothing written
         }, "tem 1048577 bytes, mais que o limite de 1 MiB"},
        {"UTF-16LE com BOM", [&](const QString &c) { grava(c, codificado(QStringConverter::Utf16LE, "\xff\xfe")); }, nullptr},
        {"UTF-16BE com BOM", [&](const QString &c) { grava(c, codificado(QStringConverter::Utf16BE, "\xfe\xff")); }, nullptr},
        {"UTF-8 com BOM", [&](const QString &c) { grava(c, codificado(QStringConverter::Utf8, "\xef\xbb\xbf")); }, nullptr},
        {"UTF-8", [&](const QString &c) { grava(c, codificado(QStringConverter::Utf8, "")); }, nullptr},
        {"Windows-1252", [&](const QString &c) { grava(c, codificado(QStringConverter::Latin1, "")); }, nullptr},
        {"exatamente 1 MiB", [&](const QString &c) {
             // Pads with spaces up to exactly kMaiorArquivoIni bytes, so the limit itself is
             // accepted while the sparse case above, one byte longer, is refused. That is 1048576
             // accepted and 1048577 refused. The spaces come after the last line and add no key.
             grava(c, codificado(QStringConverter::Utf8, "").leftJustified(kMaiorArquivoIni, ' '));
         }, nullptr},
    };
    // Each case gets its own numbered file name, because the folder, link and FIFO made by earlier
    // cases stay in dir.
    int i = 0;
    for (const Caso &c : casos) {
        const QString caminho = dir.filePath(QStringLiteral("ECF_%1.ini").arg(++i));
        c.prepara(caminho);
        const TextoIni lido = leArquivoIni(caminho);
        // A refused path yields an empty text, and SecaoIni::ler on it yields an empty section
        // too, so reading a section goes through the same refusal.
        if (c.erro) {
            EXPECT_TRUE(lido.erro.startsWith(QString::fromUtf8(c.erro))) << c.nome << ": " << lido.erro.toStdString();
            EXPECT_TRUE(lido.texto.isEmpty()) << c.nome;
            EXPECT_TRUE(SecaoIni::ler(caminho, QStringLiteral("001")).vazia()) << c.nome;
        } else {
            EXPECT_EQ(lido.erro, QString()) << c.nome;
            // Each accepted encoding must decode to the same value, both from the returned text
            // and from reading the section by path.
            EXPECT_EQ(SecaoIni::lerTexto(lido.texto, QStringLiteral("001")).valor(QStringLiteral("ECFMODELO")), QStringLiteral("Impressão"))
                << c.nome;
            EXPECT_EQ(SecaoIni::ler(caminho, QStringLiteral("001")).valor(QStringLiteral("ECFMODELO")), QStringLiteral("Impressão"))
                << c.nome;
        }
    }
}

// Each case gives the driver, host, database, port and the joined parameters that ConfiguraConexao
// derives from one [Banco] body. A blank Servidor gives FB with no Server or Protocol. Base is
// trimmed, and an empty senha adds no Password. A port after ":" is dropped for Firebird. Oracle
// falls back to 1521 when the port is absent or not a number, and Postgres falls back to 5432.
// Banco is matched without regard to case, and an unrecognised Banco such as SQLServer is
// configured as FB. A Base with a colon is not split.
TEST(ConectaBancoTest, RegrasDoIniPorServidor)
{
    struct Caso
    {
        const char *ini, *driver, *host, *base;
        int porta;
        const char *params;
    };
    const Caso casos[] = {
        {"Servidor=\nBase= /dados/erp.fdb \nusuario=SYSDBA\nsenha=", "FB", "", "/dados/erp.fdb", 0,
         "Database=/dados/erp.fdb|User_name=SYSDBA|PageSize=4096"},
        {"Banco=Firebird\nServidor=srv:3051\nBase=C:\\ERP\\DADOS.FDB\nusuario=SYSDBA\nsenha=masterkey", "FB", "srv",
         "C:\\ERP\\DADOS.FDB", 0, "Server=srv|Database=C:\\ERP\\DADOS.FDB|User_name=SYSDBA|Password=********|Protocol=TCPIP|PageSize=4096"},
        {"Banco=oracle\nServidor=orahost:1522\nBase=ORCL\nusuario=u\nsenha=p", "Ora", "orahost", "ORCL", 1522,
         "Server=orahost|Database=ORCL|User_name=u|Password=********|Port=1522|AuthMode=NORMAL"},
        {"Banco=ORACLE\nServidor=orahost\nBase=ORCL", "Ora", "orahost", "ORCL", 1521,
         "Server=orahost|Database=ORCL|Port=1521|AuthMode=NORMAL"},
        {"Banco=Oracle\nServidor=orahost:abc\nBase=ORCL", "Ora", "orahost", "ORCL", 1521,
         "Server=orahost|Database=ORCL|Port=1521|AuthMode=NORMAL"},
        {"Banco=Postgres\nServidor=pghost:6543\nBase=erp\nusuario=ti", "PG", "pghost", "erp", 6543,
         "Server=pghost|Database=erp|User_name=ti|Port=6543"},
        {"Banco=POSTGRES\nServidor=pghost\nBase=a:b", "PG", "pghost", "a:b", 5432,
         "Server=pghost|Database=a:b|Port=5432"},
        {"Banco=SQLServer\nversao=2019\nServidor=h\nBase=x", "FB", "h", "x", 0, "Server=h|Database=x|Protocol=TCPIP|PageSize=4096"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ini);
        TTIDatabase db;
        // The case text is only the section body, so the header is prepended before parsing.
        ConfiguraConexao(db, SecaoIni::lerTexto(QStringLiteral("[Banco]\n") + QString::fromUtf8(c.ini), QStringLiteral("Banco")));
        EXPECT_EQ(db.DriverName(), QString::fromUtf8(c.driver));
        EXPECT_EQ(db.HostName, QString::fromUtf8(c.host));
        EXPECT_EQ(db.Database, QString::fromUtf8(c.base));
        EXPECT_EQ(db.Port, c.porta);
        // Passwords appear only as ********. The order of the parameters is part of the expected
        // text.
        EXPECT_EQ(db.Params().join(u'|'), QString::fromUtf8(c.params));
    }
}

// With neither INI file in the folder, the message names both files and the folder in native
// separators, and the connection is left unconfigured. Vormel.ini is chosen when it is alone, and
// TI.ini is preferred once both exist.
TEST(ConectaBancoTest, SemArquivoIniAMensagemNomeiaOsDoisArquivosEAPasta)
{
    QTemporaryDir dir;
    TTIDatabase db;
    QString erro;
    EXPECT_FALSE(ConectaBanco(db, &erro, dir.path()));
    EXPECT_NE(erro.indexOf(QStringLiteral("\"TI.ini\"")), -1);
    EXPECT_NE(erro.indexOf(QStringLiteral("\"Vormel.ini\"")), -1);
    EXPECT_NE(erro.indexOf(QDir::toNativeSeparators(dir.path())), -1) << erro.toStdString();
    EXPECT_TRUE(db.DriverName().isEmpty());   // the connection was not touched

    grava(dir.filePath(QStringLiteral("Vormel.ini")), "[Banco]\nBase=v\n");
    EXPECT_EQ(ArquivoIniBanco(dir.path()), dir.filePath(QStringLiteral("Vormel.ini")));
    grava(dir.filePath(QStringLiteral("TI.ini")), "[Banco]\nBase=t\n");
    EXPECT_EQ(ArquivoIniBanco(dir.path()), dir.filePath(QStringLiteral("TI.ini")));
}

TEST(ConectaBancoTest, UmIniVazioOuSemBaseENomeadoComOQueFalta)
{
    dadosteste::garanteAplicacao();
    QTemporaryDir dir;
    struct Caso { const char *conteudo, *falta; };
    // An empty file, unreadable bytes and a file with only another section all fail for the
    // missing section. A [Banco] without Base fails naming Base=.
    const Caso casos[] = {
        {"", "não tem a seção [Banco]"},
        {"\x01\x02lixo\xff\n\n", "não tem a seção [Banco]"},
        {"[Outra]\nBase=x\n", "não tem a seção [Banco]"},
        {"[Banco]\nBanco=FIREBIRD\nServidor=\n", "não informa a base de dados (Base=)"},
    };
    for (const Caso &c : casos) {
        const QString ini = dir.filePath(QStringLiteral("TI.ini"));
        grava(ini, c.conteudo);
        TTIDatabase db;
        QString erro;
        // Here the argument is the INI file itself, while elsewhere a folder is given. The message
        // must name the file as passed.
        EXPECT_FALSE(ConectaBanco(db, &erro, ini));
        EXPECT_TRUE(erro.contains(QDir::toNativeSeparators(ini))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.falta))) << erro.toStdString();
        EXPECT_TRUE(db.DriverName().isEmpty());
    }
}

TEST(ConectaBancoTest, OracleSemDriverNomeiaODriverQueFalta)
{
    // Skipped where an Oracle-capable driver exists, because the expected message only arises when
    // the QOCI driver is missing.
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")) || QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        GTEST_SKIP() << "an Oracle-capable Qt driver is installed here";
    dadosteste::garanteAplicacao();
    QTemporaryDir dir;
    grava(dir.filePath(QStringLiteral("TI.ini")), "[Banco]\nBanco=ORACLE\nServidor=h:1522\nBase=ORCL\nusuario=u\nsenha=segredo\n");
    TTIDatabase db;
    QString erro;
    EXPECT_FALSE(ConectaBanco(db, &erro, dir.path()));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao Conectar a Base de Dados\r\n")));
    EXPECT_NE(erro.indexOf(QStringLiteral("QOCI")), -1) << erro.toStdString();
}

TEST(ConectaBancoTest, FirebirdComServidorConectaPorTcp)
{
    const QString host = qEnvironmentVariable("LIVRANO_FB_HOST");
    if (host.isEmpty())
        GTEST_SKIP() << "Firebird server not configured: set LIVRANO_FB_HOST and LIVRANO_FB_PASSWORD "
                        "(scripts/test.sh starts one in CI or with LIVRANO_FB_TCP=1)";
    dadosteste::garanteAplicacao();
    QTemporaryDir dir;
    // The server runs as its own user: the folder and the file must be open to it.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    const QString base = dir.filePath(QStringLiteral("tcp.fdb"));
    // Creates an empty database through isql-fb fed on stdin, with up to 60 seconds to finish.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    isql.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n").arg(base).toUtf8());
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    // In Qt's permission flags 0x6666 grants read and write to owner, user, group and others, so
    // the server's user can open the file.
    QFile::setPermissions(base, QFileDevice::Permissions(0x6666));

    const QString senha = qEnvironmentVariable("LIVRANO_FB_PASSWORD");
    // The port 9999 written here is deliberately unreachable, so a successful connection proves
    // the port text was not used.
    grava(dir.filePath(QStringLiteral("TI.ini")),
          QStringLiteral("[Banco]\nBanco=FIREBIRD\nServidor=%1:9999\nBase=%2\nusuario=SYSDBA\nsenha=%3\n")
              .arg(host, base, senha)
              .toUtf8());
    TTIDatabase db;
    db.setPastaLog(dir.filePath(QStringLiteral("Logs")));
    QString erro;
    ASSERT_TRUE(ConectaBanco(db, &erro, dir.path())) << erro.toStdString();
    // The port text is ignored for Firebird: the server's own port is used.
    EXPECT_EQ(db.Params().join(u'|'), QStringLiteral("Server=%1|Database=%2|User_name=SYSDBA|Password=********|Protocol=TCPIP|PageSize=4096")
                                          .arg(host, base));
    TTIQuery q(&db);
    // The attachment's remote protocol shows that the connection went over TCP rather than through
    // a local attachment.
    q.SQL << QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    q.Open();
    EXPECT_TRUE(q.field(0).asString().startsWith(QStringLiteral("TCP"))) << q.field(0).asString().toStdString();
}

// Adds nothing of its own; the tests use ServidorTeste's helpers for the INI text, the folder, the
// fixture's connection and the server's driver.
class ConexaoTest : public ServidorTeste
{
};

TEST_P(ConexaoTest, SoOTIIniELidoQuandoOsDoisExistem)
{
    gravaArquivo(QStringLiteral("TI.ini"), textoIni());
    // Vormel.ini points at a port and base that cannot answer. Connecting with the fixture's
    // driver therefore shows that only TI.ini was read.
    gravaArquivo(QStringLiteral("Vormel.ini"), QStringLiteral("[Banco]\nBanco=POSTGRES\nServidor=127.0.0.1:1\nBase=nada\n"));
    TTIDatabase outra;
    QString erro;
    ASSERT_TRUE(ConectaBanco(outra, &erro, pasta())) << erro.toStdString();
    EXPECT_EQ(outra.DriverName(), driver());
    TTIQuery q(&outra);
    // Firebird needs a FROM clause, so the one-row system table RDB$DATABASE is used there.
    q.SQL << (ehPG() ? QStringLiteral("SELECT 1") : QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    q.Open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

TEST_P(ConexaoTest, FalhaAoConectarSemMostrarASenha)
{
    const QString senha = QStringLiteral("Segredo-Do-Ini-42");
    QString ini = textoIni(senha);
    // Only the base is swapped for one that does not exist, so configuration succeeds and the
    // failure comes from the server.
    ini.replace(m_base, ehPG() ? QStringLiteral("base_que_nao_existe") : pasta() + QStringLiteral("/nao_existe.fdb"));
    TTIDatabase outra;
    QString erro;
    EXPECT_FALSE(ConectaBanco(outra, &erro, gravaArquivo(QStringLiteral("ruim.ini"), ini)));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao Conectar a Base de Dados\r\n"))) << erro.toStdString();
    // The fixed prefix is 34 characters, so more than 36 means the server's reason follows it.
    EXPECT_GT(erro.size(), 36);
    // The password from the INI must appear neither in the message nor in the stored parameters.
    EXPECT_EQ(erro.indexOf(senha), -1);
    EXPECT_EQ(outra.Params().join(u'|').indexOf(senha), -1);
    EXPECT_FALSE(outra.Connected());
}

TEST_P(ConexaoTest, CloneAbreSegundaConexao)
{
    auto c = db().clone();
    EXPECT_TRUE(c->Connected());
    EXPECT_EQ(c->DriverName(), driver());
    // A database with no parent connection must throw EDatabaseError with this message. Reaching
    // ADD_FAILURE means nothing was thrown.
    TTIDatabase orfa;
    try {
        orfa.GetDatabase(nullptr);
        ADD_FAILURE();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Conexão pai não existe."));
    }
}

LIVRANO_POR_SERVIDOR(ConexaoTest);

TEST(MascaraSenhaTest, OnlyWhereTheMessageQuotesTheConnectionParameters)
{
    struct Caso { const char *mensagem, *esperada; };
    // Only a value after PWD=, password=, "Password:", senha= or the password part of a
    // user:password@ URL is replaced. A quoted value is replaced together with its quotes. Text
    // without such a key, including "password authentication failed", is left as it is.
    const Caso casos[] = {
        // A short password does not garble the words that hold its letters.
        {"could not connect to server: Connection refused", "could not connect to server: Connection refused"},
        {"[unixODBC] Login failed; DSN=erp;UID=sa;PWD=o;APP=x", "[unixODBC] Login failed; DSN=erp;UID=sa;PWD=********;APP=x"},
        {"host=db port=5432 dbname=erp user=u password='s3 cr3t' connect_timeout=15",
         "host=db port=5432 dbname=erp user=u password=******** connect_timeout=15"},
        {"Password: Segredo-42 rejected", "Password: ******** rejected"},
        {"senha=\"x;y\" usuario=SYSDBA", "senha=******** usuario=SYSDBA"},
        {"falhou em postgresql://u:Segredo@db:5432/erp", "falhou em postgresql://u:********@db:5432/erp"},
        {"password authentication failed for user \"o\"", "password authentication failed for user \"o\""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(mascaraSenha(QString::fromUtf8(c.mensagem)), QString::fromUtf8(c.esperada)) << c.mensagem;
}
