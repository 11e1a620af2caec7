// livrano-bench-demodb: the large demo ERP database created on embedded Firebird and on PostgreSQL (timed),
// and every exit invoice item row read with its invoice as typed values, against the servers' bulk reads.

#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "demo/banco/criabanco.h"
#include "demo/banco/inidemo.h"
#include "medicao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cstdio>

// Reads every exit invoice item row joined to its invoice as typed values, against the server's own bulk
// read of the same statement (psql COPY, isql-fb), one run each; rows/s, ratio and peak memory.
//
// Every measured step runs in a child process (this program again, psql or isql-fb), so that each peak
// memory figure is that step's own (wait4's ru_maxrss).
//
//   livrano-bench-demodb [--scale large|small|N] [--dir FOLDER] [--pg HOST:PORT] [--user U] [--reuse]
//
// PostgreSQL: --pg, else LIVRANO_PG_HOST/LIVRANO_PG_PORT/LIVRANO_PG_USER/LIVRANO_PG_PASSWORD; without
// either, the PostgreSQL half is skipped. --reuse keeps databases already there instead of recreating them.

namespace {

using bench::Medida;
using bench::executa;
using bench::resultado;

// The read: every exit invoice item with its invoice's header, 20 columns of text, numbers and dates.
QString consultaLeitura()
{
    // The two placeholders take the physical names of the invoice and invoice item tables from
    // demo::tabela, so the same text runs on both servers and in psql's COPY; the 20 columns here
    // line up with kTipos by position.
    return QStringLiteral(
               "SELECT N.FATURA, N.SERIE, N.DT_EMISSAO, N.CODCLI, N.NATUREZA, N.CHAVE_NFE, N.VALOR, N.BASE_CALC, "
               "N.VAL_ICMS, I.ORDEM, I.CODIGO, I.DESCRICAO, I.NATUREZA, I.CLA_TRIB, I.UNIDADE, I.QTDE, I.PRECO, "
               "I.VALOR, I.BASE_ICMS, I.PERC_ICMS FROM %1 N JOIN %2 I ON I.FATURA = N.FATURA")
        .arg(demo::tabela(demo::tab::NOTA).nomeFisico, demo::tabela(demo::tab::NOTAITEN).nomeFisico);
}

// Column kinds of that statement, for the typed reads.
enum Tipo { Texto, Data, Valor, Inteiro };
// Entry i gives the kind of column i of consultaLeitura: index 2 is N.DT_EMISSAO, read as a date,
// and index 9 is I.ORDEM, read as an integer. Both typed loops walk i from 0 to 19, so changing
// the SELECT means changing this table in step.
const Tipo kTipos[20] = {Texto, Texto, Data,  Texto, Texto, Texto, Valor, Valor, Valor, Inteiro,
                         Texto, Texto, Texto, Texto, Texto, Valor, Valor, Valor, Valor, Valor};

// ---- Child steps: this program run with --fase ----

class CargaNula : public demo::Carga
{
public:
    // Both overrides are empty, so every row the generator hands over is dropped and faseGera
    // times generation with no database behind it.
    void conclui() override {}

protected:
    void gravaLinha(const demo::Tabela &, const demo::Linha &) override {}
};

// The seed is fixed at 1, so generation, Firebird creation and PostgreSQL creation all get the
// same options for a given scale.
demo::OpcoesGerador opcoes(int escala)
{
    demo::OpcoesGerador o;
    o.escala = escala;
    o.semente = 1;
    return o;
}

int faseGera(int escala)
{
    QElapsedTimer t;
    t.start();
    demo::GeradorDemo g(opcoes(escala));
    CargaNula c;
    g.geraDados(c);
    g.geraEmpresa(c);
    // The row count comes from the load sink and the seconds from the timer started before the
    // generator was built, so construction is included.
    resultado(c.totalGravado(), t.elapsed() / 1000.0);
    return 0;
}

int faseCria(demo::ServidorDemo &s, int escala, bool recria)
{
    const demo::ResultadoCriacao r = demo::criaBancoDemo(s, opcoes(escala), recria);
    // The extra text is "created rows tables data indexes", for example "1 500000 2.3 40.1 12.0".
    // The parent's cria lambda reads it by position: 0 is "0" when the database was kept, 1 is the
    // exit item rows, and 2 to 4 are the three timings.
    resultado(r.linhas, r.segundosTotal,
              QStringLiteral("%1 %2 %3 %4 %5").arg(r.criado ? 1 : 0).arg(r.linhasItensSaida).arg(r.segundosTabelas, 0, 'f', 1)
                  .arg(r.segundosCarga, 0, 'f', 1).arg(r.segundosIndices, 0, 'f', 1));
    return 0;
}

// Plain Qt SQL, forward-only; `tipado`: every value converted to its type, else next() alone.
int faseLeQt(QSqlDatabase db, bool tipado)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    // Set before exec, so the driver may drop rows already passed instead of caching the whole
    // result.
    q.setForwardOnly(true);
    // A connection that failed to open in abreFirebird or abrePostgres also ends here, with the
    // driver's error and exit code 1.
    if (!q.exec(consultaLeitura())) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return 1;
    }
    qint64 linhas = 0;
    double soma = 0;
    qint64 tamanho = 0;
    while (q.next()) {
        ++linhas;
        // In next() only mode just the rows are counted; the parent uses this run's row count for
        // every rate of its server.
        if (!tipado)
            continue;
        // Every value is converted and folded into soma or tamanho, which are printed in the
        // result, so each conversion's outcome is used.
        for (int i = 0; i < 20; ++i) {
            switch (kTipos[i]) {
            case Texto: tamanho += q.value(i).toString().size(); break;
            // A date adds its day, 1 to 31; a null or invalid date converts to an invalid QDate,
            // whose day() is 0.
            case Data: tamanho += q.value(i).toDate().day(); break;
            case Valor: soma += q.value(i).toDouble(); break;
            case Inteiro: tamanho += q.value(i).toInt(); break;
            }
        }
    }
    resultado(linhas, t.elapsed() / 1000.0, QStringLiteral("%1 %2").arg(soma, 0, 'f', 2).arg(tamanho));
    return 0;
}

// The data layer's query component: amounts as exact four-decimal Amounts.
int faseLeTiQuery(const QString &ini)
{
    // The timer starts before ConectaBanco, so connecting is part of the measured time here,
    // unlike faseLeQt, whose connection is opened before its timer starts.
    QElapsedTimer t;
    t.start();
    TTIDatabase db;
    QString erro;
    // The connection settings come from the INI file written by the parent. On failure the message
    // goes to stderr and the step exits with 1.
    if (!ConectaBanco(db, &erro, ini)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    TTIQuery q(&db);
    q.SQL = QStringList{consultaLeitura()};
    q.Open();
    qint64 linhas = 0;
    Amount soma;
    qint64 tamanho = 0;
    // eof() is tested before each row and next() is called at the end, so an empty result reports
    // 0 rows.
    while (!q.eof()) {
        ++linhas;
        for (int i = 0; i < 20; ++i) {
            const TTIField f = q.field(i);
            switch (kTipos[i]) {
            case Texto: tamanho += f.asString().size(); break;
            case Data: tamanho += f.asDate().day(); break;
            // Amounts stay in Amount all the way and are printed through toString, so this path
            // never turns them into double.
            case Valor: soma += f.asCurrency(); break;
            case Inteiro: tamanho += f.asInteger(); break;
            }
        }
        q.next();
    }
    resultado(linhas, t.elapsed() / 1000.0, QStringLiteral("%1 %2").arg(soma.toString()).arg(tamanho));
    return 0;
}

QSqlDatabase abreFirebird(const QString &arquivo)
{
    // The default connection name is enough because each child process opens a single connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"));
    db.setDatabaseName(arquivo);
    db.setUserName(QStringLiteral("SYSDBA"));
    // Asks the server for UTF-8 text on this connection. No password is set, only the SYSDBA user.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    // The handle is returned even when open fails; the caller's exec then fails and the step
    // returns 1.
    if (!db.open())
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
    return db;
}

QSqlDatabase abrePostgres(const demo::ConexaoPostgres &c)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
    db.setHostName(c.host);
    db.setPort(c.porta);
    db.setDatabaseName(c.base);
    db.setUserName(c.usuario);
    db.setPassword(c.senha);
    if (!db.open())
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
    return db;
}

// ---- The parent: runs and measures the steps ----

QString taxa(qint64 linhas, double segundos)
{
    // Thousands of rows per second, 7 wide with one decimal: 1,200,000 rows in 4 s gives "
    // 300.0k". Zero seconds gives "-".
    return segundos > 0 ? QStringLiteral("%1k").arg(linhas / segundos / 1000.0, 7, 'f', 1) : QStringLiteral("-");
}

void linhaLeitura(const char *caminho, const Medida &m, qint64 linhas, double taxaBase)
{
    // A failed step prints only its name and "failed".
    if (!m.ok) {
        std::printf("  %-44s failed\n", caminho);
        return;
    }
    const double rps = linhas / m.segundos;
    // The ratio is the bulk rate over this path's rate: a bulk read at 400k rows/s against this
    // path at 100k prints 4.00x. If the bulk read failed, taxaBase is 0 and 0.00x is printed.
    std::printf("  %-44s %8.2f s %10s rows/s %6.2fx %8.1f MB\n", caminho, m.segundos, qPrintable(taxa(linhas, m.segundos)),
                taxaBase > 0 ? taxaBase / rps : 0.0, m.picoMb);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const bench::Opcoes o(QStringLiteral("livrano-bench-demodb"));
    o.adiciona(p);
    p.process(app);

    const int escala = bench::escala(p.value(o.escala));
    // The database name livrano_bench_demo is the one used by creation, the Qt reads and psql
    // alike.
    const demo::ConexaoPostgres pg = bench::conexaoPostgres(p.value(o.pg), p.value(o.user), QStringLiteral("livrano_bench_demo"));

    // A child step.
    if (p.isSet(o.fase)) {
        const QString fase = p.value(o.fase);
        const QString alvo = p.value(o.alvo);
        try {
            if (fase == u"gera")
                return faseGera(escala);
            // Without --reuse the database is recreated; with it, one already there is kept.
            if (fase == u"cria-fb")
                return faseCria(*demo::servidorFirebird(alvo), escala, !p.isSet(o.reuse));
            if (fase == u"cria-pg")
                return faseCria(*demo::servidorPostgres(pg), escala, !p.isSet(o.reuse));
            // The "le" prefix selects typed reads, so le-qt-fb converts every value and next-qt-fb
            // only advances.
            if (fase == u"le-qt-fb" || fase == u"next-qt-fb")
                return faseLeQt(abreFirebird(alvo), fase.startsWith(u"le"));
            if (fase == u"le-qt-pg" || fase == u"next-qt-pg")
                return faseLeQt(abrePostgres(pg), fase.startsWith(u"le"));
            if (fase == u"le-tiquery")
                return faseLeTiQuery(alvo);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        // Exit code 2 means --fase named no known step.
        return 2;
    }

    // The parent.
    QDir().mkpath(p.value(o.dir));
    const QString arquivoFb = QDir(p.value(o.dir)).filePath(QStringLiteral("demo_bench.fdb"));
    // Every measured child except psql and isql-fb is this same executable, run again with --fase.
    const QString eu = QCoreApplication::applicationFilePath();
    const QStringList comum{QStringLiteral("--scale"), QString::number(escala)};
    // The PostgreSQL half needs a host and also psql on the PATH, since its bulk read is run
    // through psql.
    const bool comPg = !pg.host.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty();
    QStringList argsPg;
    if (comPg)
        argsPg = {QStringLiteral("--pg"), QStringLiteral("%1:%2").arg(pg.host).arg(pg.porta), QStringLiteral("--user"), pg.usuario};

    std::printf("Demo database, scale %d (seed 1)%s\n", escala, comPg ? "" : "; PostgreSQL not configured: its half is skipped");
    std::printf("\nCreation (each step a process of its own; peak = its maximum resident memory)\n");
    // Generation alone is measured first, so the creation lines below can be set against it.
    const Medida gera = executa(eu, comum + QStringList{QStringLiteral("--fase"), QStringLiteral("gera")}, true, {}, {}, true);
    std::printf("  %-32s %8.1f s  %9lld rows  %s rows/s  peak %7.1f MB\n", "generation alone (no database)", gera.segundos,
                static_cast<long long>(gera.linhas), qPrintable(taxa(gera.linhas, gera.segundos)), gera.picoMb);
    // --reuse is forwarded to the creation children, which turn it into recria = false.
    const QStringList reuse = p.isSet(o.reuse) ? QStringList{QStringLiteral("--reuse")} : QStringList{};
    const auto cria = [&](const char *nome, const QStringList &args) {
        const Medida m = executa(eu, comum + args + reuse, true, {}, {}, true);
        if (!m.ok) {
            std::printf("  %-32s failed\n", nome);
            return m;
        }
        // A "0" in the first extra field means criaBancoDemo created nothing, so there are no
        // timings to show.
        if (m.extra.value(0) == u"0") {
            std::printf("  %-32s already there (--reuse)\n", nome);
            return m;
        }
        std::printf("  %-32s %8.1f s  %9lld rows  %s rows/s  peak %7.1f MB  (tables %s s, data %s s, keys and indexes %s s; "
                    "%s exit item rows)\n",
                    nome, m.segundos, static_cast<long long>(m.linhas), qPrintable(taxa(m.linhas, m.segundos)), m.picoMb,
                    qPrintable(m.extra.value(2)), qPrintable(m.extra.value(3)), qPrintable(m.extra.value(4)),
                    qPrintable(m.extra.value(1)));
        return m;
    };
    cria("Firebird 3, embedded", {QStringLiteral("--fase"), QStringLiteral("cria-fb"), QStringLiteral("--alvo"), arquivoFb});
    if (comPg)
        cria("PostgreSQL", argsPg + QStringList{QStringLiteral("--fase"), QStringLiteral("cria-pg")});

    // INI files for the data layer's connection.
    const QString iniFb = QDir(p.value(o.dir)).filePath(QStringLiteral("TI-fb.ini"));
    // The Firebird entry has an empty host and the .fdb path; the PostgreSQL entry below has
    // host:port and the database name, plus the password.
    demo::gravaIniBanco(iniFb, {QStringLiteral("FIREBIRD"), QStringLiteral("3.0"), QString(), arquivoFb, QStringLiteral("SYSDBA"), {}});
    const QString iniPg = QDir(p.value(o.dir)).filePath(QStringLiteral("TI-pg.ini"));
    if (comPg) {
        demo::gravaIniBanco(iniPg, {QStringLiteral("POSTGRES"), QString(), QStringLiteral("%1:%2").arg(pg.host).arg(pg.porta),
                                    pg.base, pg.usuario, pg.senha});
    }

    std::printf("\nRead: every exit invoice item row joined to its invoice, 20 columns (text, dates, amounts)\n");
    std::printf("  %-44s %10s %17s %7s %11s\n", "path", "time", "rate", "vs bulk", "peak");
    if (comPg) {
        // The next() only read runs first; its row count is the divisor for every line of this
        // block, the bulk read's included.
        const Medida ref = executa(eu, argsPg + QStringList{QStringLiteral("--fase"), QStringLiteral("next-qt-pg")}, true);
        const qint64 linhas = ref.linhas;
        QMap<QString, QString> amb;
        // psql gets the password through PGPASSWORD, and only when one is set.
        if (!pg.senha.isEmpty())
            amb.insert(QStringLiteral("PGPASSWORD"), pg.senha);
        const Medida copia = executa(QStringLiteral("psql"),
                                     {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), pg.host, QStringLiteral("-p"),
                                      QString::number(pg.porta), QStringLiteral("-U"), pg.usuario, QStringLiteral("-d"), pg.base,
                                      QStringLiteral("-c"), QStringLiteral("COPY (%1) TO STDOUT").arg(consultaLeitura())},
                                     false, QString(), amb);
        // If COPY fails the base rate is 0 and every ratio of the block prints 0.00x.
        const double base = copia.ok ? linhas / copia.segundos : 0;
        std::printf(" PostgreSQL (%lld rows)\n", static_cast<long long>(linhas));
        linhaLeitura("psql COPY (...) TO STDOUT > /dev/null", copia, linhas, base);
        linhaLeitura("Qt QPSQL forward-only, next() only", ref, linhas, base);
        linhaLeitura("Qt QPSQL forward-only, typed values",
                     executa(eu, argsPg + QStringList{QStringLiteral("--fase"), QStringLiteral("le-qt-pg")}, true), linhas, base);
        linhaLeitura("TTIQuery (data layer), typed values",
                     executa(eu, {QStringLiteral("--fase"), QStringLiteral("le-tiquery"), QStringLiteral("--alvo"), iniPg}, true),
                     linhas, base);
    }
    {
        const Medida ref = executa(eu, {QStringLiteral("--fase"), QStringLiteral("next-qt-fb"), QStringLiteral("--alvo"), arquivoFb}, true);
        const qint64 linhas = ref.linhas;
        // The temporary file holds the isql-fb script and lives until the end of this block, so it
        // still exists while isql-fb runs; SET HEADING OFF keeps column headers out of the output.
        QTemporaryFile script;
        script.open();
        script.write(QStringLiteral("SET HEADING OFF;\n%1;\n").arg(consultaLeitura()).toUtf8());
        script.flush();
        const Medida isql = executa(QStringLiteral("isql-fb"),
                                    {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                                     QStringLiteral("SYSDBA"), arquivoFb},
                                    false, script.fileName());
        const double base = isql.ok ? linhas / isql.segundos : 0;
        std::printf(" Firebird 3 embedded (%lld rows)\n", static_cast<long long>(linhas));
        linhaLeitura("isql-fb > /dev/null", isql, linhas, base);
        linhaLeitura("Qt QIBASE forward-only, next() only", ref, linhas, base);
        linhaLeitura("Qt QIBASE forward-only, typed values",
                     executa(eu, {QStringLiteral("--fase"), QStringLiteral("le-qt-fb"), QStringLiteral("--alvo"), arquivoFb}, true),
                     linhas, base);
        linhaLeitura("TTIQuery (data layer), typed values",
                     executa(eu, {QStringLiteral("--fase"), QStringLiteral("le-tiquery"), QStringLiteral("--alvo"), iniFb}, true),
                     linhas, base);
    }
    std::printf("\n'vs bulk': how many times the server's own bulk read is faster (1.00x = as fast).\n");
    return 0;
}
