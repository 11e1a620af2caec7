// livrano-cli demo-db: creates the demo ERP database (embedded Firebird file or PostgreSQL database)
// and writes the INI file that points the program at it.
#include "cli.h"
#include "textoseguro.h"

#include "demo/banco/criabanco.h"
#include "demo/banco/inidemo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace {

// Writes the message to standard error and yields status 2, so each check can end with `return
// erro(...)`.
int erro(const QString &texto)
{
    escreveLinhas(stderr, texto);
    return 2;
}

// "small", "large" or a positive whole number; 0 when the text is none of these.
int leEscala(const QString &texto)
{
    // The comparison is case sensitive: "Small" falls through to toInt, fails, and gives 0.
    if (texto == u"small")
        return demo::kEscalaPequena;
    if (texto == u"large")
        return demo::kEscalaGrande;
    bool ok = false;
    const int n = texto.toInt(&ok);
    // Zero and negative numbers also give 0, so 0 is the only invalid marker the caller checks:
    // "3" gives 3, "-2" gives 0, "abc" gives 0.
    return ok && n > 0 ? n : 0;
}

} // namespace

// Every argument is checked before the database is touched: the destination, scale, seed, date and
// the INI folder. Then the database is created or kept, the INI is written, and the stations'
// files are written beside it. Each check that fails returns 2.
int cliDemoDb(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cria a base ERP de demonstração (Firebird embutido ou PostgreSQL) e grava o arquivo INI que aponta para ela.\n"
        "Uma base completa já existente é mantida, a não ser com --force."));
    const QCommandLineOption fb(QStringLiteral("fb"), QStringLiteral("Arquivo do Firebird embutido."), QStringLiteral("arquivo"));
    const QCommandLineOption pg(QStringLiteral("pg"), QStringLiteral("Base PostgreSQL: servidor[:porta]/base."),
                                QStringLiteral("servidor:porta/base"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do PostgreSQL."), QStringLiteral("usuario"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Senha do PostgreSQL (também gravada no INI); sem ela, PGPASSWORD ou ~/.pgpass."),
                                      QStringLiteral("senha"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Volume do mês anterior: small (padrão), large (mais de 1.000.000 de itens "
                                                  "de notas de saída) ou um fator inteiro."),
                                   QStringLiteral("escala"), QStringLiteral("small"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Semente dos dados (padrão 1)."), QStringLiteral("n"),
                                  QStringLiteral("1"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("Dia de referência (padrão: hoje)."),
                                  QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption ini(QStringLiteral("ini"),
                                 QStringLiteral("Arquivo INI a gravar (padrão: TI.ini na pasta do executável)."),
                                 QStringLiteral("arquivo"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Recria a base mesmo que ela exista."));
    parser.addOptions({fb, pg, user, password, scale, seed, date, ini, force});
    int saida = 0;
    if (!leArgumentos(parser, args, QStringLiteral("livrano-cli demo-db --fb ARQUIVO | --pg HOST:PORTA/BASE [opções]"), &saida))
        return saida;

    // Exactly one destination is allowed: giving both --fb and --pg is rejected, and so is giving
    // neither.
    if (parser.isSet(fb) == parser.isSet(pg))
        return erro(QStringLiteral("Indique o destino: --fb ARQUIVO ou --pg servidor:porta/base."));

    demo::OpcoesGerador opcoes;
    opcoes.escala = leEscala(parser.value(scale));
    if (opcoes.escala == 0)
        return erro(QStringLiteral("Escala inválida: %1 (use small, large ou um inteiro positivo).").arg(parser.value(scale)));
    bool ok = false;
    // The seed must parse as an unsigned 64-bit number; text that is not a number is rejected.
    opcoes.semente = parser.value(seed).toULongLong(&ok);
    if (!ok)
        return erro(QStringLiteral("Semente inválida: %1.").arg(parser.value(seed)));
    // Without --date, the reference day is left as OpcoesGerador sets it.
    if (parser.isSet(date)) {
        opcoes.referencia = QDate::fromString(parser.value(date), Qt::ISODate);
        if (!opcoes.referencia.isValid())
            return erro(QStringLiteral("Data inválida: %1 (use AAAA-MM-DD).").arg(parser.value(date)));
    }
    // The default INI is TI.ini in the executable's folder. The path is made absolute before it is
    // checked, written and printed.
    const QString arquivoIni = QFileInfo(parser.isSet(ini) ? parser.value(ini)
                                                           : QCoreApplication::applicationDirPath() + QStringLiteral("/TI.ini"))
                                   .absoluteFilePath();
    // This check comes before the database is created, so a bad INI path stops the run before any
    // database work.
    if (!QFileInfo(arquivoIni).absoluteDir().exists())
        return erro(QStringLiteral("A pasta %1 não existe.").arg(QFileInfo(arquivoIni).absolutePath()));

    std::unique_ptr<demo::ServidorDemo> servidor;
    demo::IniBanco dadosIni;
    // Firebird: the file's folder must exist. The INI records the absolute file path and the user
    // SYSDBA.
    if (parser.isSet(fb)) {
        const QFileInfo arquivo(parser.value(fb));
        if (!arquivo.absoluteDir().exists())
            return erro(QStringLiteral("A pasta %1 não existe.").arg(arquivo.absolutePath()));
        servidor = demo::servidorFirebird(arquivo.absoluteFilePath());
        dadosIni.banco = QStringLiteral("FIREBIRD");
        dadosIni.base = arquivo.absoluteFilePath();
        dadosIni.usuario = QStringLiteral("SYSDBA");
    } else {
        // The host is text without ':' or '/', the port is optional digits, and the database name
        // is everything after the first '/' that follows. "db1:5433/demo" gives db1, 5433 and
        // demo. "db1/demo" gives port 5432. "db1:/demo" does not match.
        static const QRegularExpression formato(QStringLiteral("^([^:/]+)(?::(\\d+))?/(.+)$"));
        const QRegularExpressionMatch m = formato.match(parser.value(pg));
        if (!m.hasMatch())
            return erro(QStringLiteral("Destino PostgreSQL inválido: %1 (use servidor:porta/base).").arg(parser.value(pg)));
        demo::ConexaoPostgres c;
        c.host = m.captured(1);
        c.porta = m.captured(2).isEmpty() ? 5432 : m.captured(2).toInt();
        c.base = m.captured(3);
        // An option that was not given yields an empty string, so the user and password may be
        // empty here.
        c.usuario = parser.value(user);
        c.senha = parser.value(password);
        servidor = demo::servidorPostgres(c);
        dadosIni.banco = QStringLiteral("POSTGRES");
        // The server is recorded as host:port even when the port was defaulted, for example
        // "db1:5432".
        dadosIni.servidor = QStringLiteral("%1:%2").arg(c.host).arg(c.porta);
        dadosIni.base = c.base;
        dadosIni.usuario = c.usuario;
        dadosIni.senha = c.senha;   // only what was given on the command line
    }

    // The force flag decides whether an existing database is rebuilt. Each progress line is
    // flushed so it appears at once when output is piped.
    const demo::ResultadoCriacao r = demo::criaBancoDemo(*servidor, opcoes, parser.isSet(force), [](const QString &texto) {
        escreveLinhas(stdout, texto);
        std::fflush(stdout);
    });
    // When criado is false, an existing database was kept and nothing was loaded.
    if (r.criado) {
        escreveLinha(stdout, QStringLiteral("Base de demonstração criada em %1: %2 linhas (%3 itens de notas de saída) em %4 s "
                                            "(tabelas %5 s, dados %6 s, índices %7 s).")
                                 .arg(servidor->descricao())
                                 .arg(r.linhas)
                                 .arg(r.linhasItensSaida)
                                 .arg(r.segundosTotal, 0, 'f', 1)
                                 .arg(r.segundosTabelas, 0, 'f', 1)
                                 .arg(r.segundosCarga, 0, 'f', 1)
                                 .arg(r.segundosIndices, 0, 'f', 1));
    } else {
        escreveLinha(stdout, QStringLiteral("A base de demonstração já existe em %1; mantida (use --force para recriá-la).")
                                 .arg(servidor->descricao()));
    }
    // The version is taken from the server and the INI is written in both cases, whether the
    // database was created or kept.
    dadosIni.versao = servidor->versao();
    demo::gravaIniBanco(arquivoIni, dadosIni);
    escreveLinha(stdout, QStringLiteral("Arquivo INI: ") + QDir::toNativeSeparators(arquivoIni));
    // The stations' printer files go where the program reads them: next to the INI file.
    demo::gravaIniEstacoes(QFileInfo(arquivoIni).absolutePath());
    return 0;
}
