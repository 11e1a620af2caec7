// livrano-bench-geracao: a generation of the big month of the large demo database, on embedded Firebird
// and on PostgreSQL, against the server's own bulk read of the rows of the invoice query's statement; with
// --workload ecf, the coupon printers' generation against the bulk read of the month's coupon items
// joined to their coupons.

#include "app/motor/configuracaogeracao.h"
#include "app/motor/consultas/consultanota.h"
#include "app/motor/motorgeracao.h"
#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "data/traduzsql.h"
#include "demo/banco/criabanco.h"
#include "demo/banco/inidemo.h"
#include "medicao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

// Every measured step runs in a child process (this program again, psql or isql-fb), so that each peak
// memory figure is that step's own (wait4's ru_maxrss), connection and start included.
//
//   livrano-bench-geracao [--scale large|small|N] [--dir FOLDER] [--pg HOST:PORT] [--user U] [--reuse]
//                         [--workload invoices|ecf]
//
// The demo database is created with a fixed reference day (2026-03-18), so the big month is February
// 2026 whatever the day the benchmark runs. PostgreSQL: --pg, else LIVRANO_PG_HOST/LIVRANO_PG_PORT/
// LIVRANO_PG_USER; without either, the PostgreSQL half is skipped. --reuse keeps databases already there.
// To study a form of the invoice statement: LIVRANO_BENCH_FORMA=abc (each 0 or 1: a header joins first,
// b window sums, c the message after the sort) measures it instead of the server's; --fase sql --ini
// FOLDER/TI.ini --alvo FILE with LIVRANO_BENCH_SQL_NOTA=1 writes it as the server runs it.

namespace {

using bench::Medida;
using bench::executa;
using bench::resultado;

const QDate kReferencia(2026, 3, 18);
const QString kEmpresa = QStringLiteral("0001 - DEMO");

// The workload: the goods invoices with the assessments, or the coupon printers (profile A) alone.
bool g_ecf = false;

// Connects through the INI file and loads the demo company's table names.
bool conecta(TTIDatabase &db, ArqLocal &local, const QString &ini)
{
    QString erro;
    if (!ConectaBanco(db, &erro, ini)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return false;
    }
    local.CarregaArqLocal(db);
    local.setEmpresa(kEmpresa);
    return true;
}

ConfiguracaoGeracao configuracao(const QString &pasta)
{
    ConfiguracaoGeracao cfg = ConfiguracaoGeracao::padrao(kReferencia);
    cfg.CbEmpresa = kEmpresa;
    cfg.EdtArq = cfg.nomeArquivoPadrao();
    cfg.EdtLocal = pasta;
    // The goods invoices with the items of own invoices, and both assessments; or the coupon printers
    // with every coupon and item (profile A) and nothing else.
    cfg.CbC100 = !g_ecf;
    cfg.cbC170ep = !g_ecf;
    cfg.CbE100 = !g_ecf;
    cfg.CbE500 = !g_ecf;
    cfg.CbC500 = !g_ecf;
    cfg.CbD100 = !g_ecf;
    cfg.CbD500 = !g_ecf;
    cfg.CbC400 = g_ecf;
    cfg.Cb1600 = g_ecf;
    cfg.rgPerfil = 0;
    return cfg;
}

// The rows the workload reads: the invoice query's statement, or the month's coupon items joined to their
// coupons with every column of both tables. Binds :DT_INI, :DT_FIM.
// The form of the invoice statement measured: the server's, or LIVRANO_BENCH_FORMA ("abc", see the top of
// this file).
FormaConsultaNota formaMedida(const QString &driver)
{
    const QString f = qEnvironmentVariable("LIVRANO_BENCH_FORMA");
    if (f.size() == 3)
        return {f.at(0) == u'1', f.at(1) == u'1', f.at(2) == u'1'};
    return formaParaServidor(driver);
}

QStringList sqlCarga(const ArqLocal &local, const QString &driver)
{
    if (!g_ecf)
        return sqlNotaNaForma(local, false, false, formaMedida(driver));
    return {
        QStringLiteral("SELECT CP.*, CF.* FROM ") + local.DBLocalECF(QStringLiteral("CUPPRODUTO")) + QStringLiteral(" CP"),
        QStringLiteral("INNER JOIN ") + local.DBLocalECF(QStringLiteral("CUPOMFISCAL")) +
            QStringLiteral(" CF ON (CF.EMPCODIGO = CP.EMPCODIGO AND CF.CUPCODIGO = CP.CUPCODIGO)"),
        QStringLiteral("WHERE CF.CUPDTEMIS >= :DT_INI AND CF.CUPDTEMIS <= :DT_FIM"),
    };
}

// ---- Child steps ----

int faseCria(demo::ServidorDemo &s, int escala, bool recria)
{
    demo::OpcoesGerador o;
    o.escala = escala;
    o.semente = 1;
    o.referencia = kReferencia;
    const demo::ResultadoCriacao r = demo::criaBancoDemo(s, o, recria);
    resultado(r.linhas, r.segundosTotal, QStringLiteral("%1").arg(r.criado ? 1 : 0));
    return 0;
}

// The whole generation through the engine, as `livrano-cli gerar` runs it.
int faseGera(const QString &ini, const QString &pasta)
{
    QElapsedTimer t;
    t.start();
    TTIDatabase db;
    ArqLocal local;
    if (!conecta(db, local, ini))
        return 1;
    MotorGeracao motor(db, local, QDir(pasta).filePath(QStringLiteral("Logs")));
    const ResultadoGeracao r = motor.Gera(configuracao(pasta));
    resultado(r.linhasDocumentos, t.elapsed() / 1000.0,
              QStringLiteral("%1 %2 %3").arg(r.linhasArquivo).arg(r.errosPorLinha).arg(QFileInfo(r.arquivo).size()));
    return 0;
}

// The invoice query alone through the data layer, every column of every row read as its typed value.
int faseLeNota(const QString &ini)
{
    QElapsedTimer t;
    t.start();
    TTIDatabase db;
    ArqLocal local;
    if (!conecta(db, local, ini))
        return 1;
    const ConfiguracaoGeracao cfg = configuracao(QString());
    TTIQuery q(&db);
    q.SQL = sqlCarga(local, db.DriverName());
    q.ParamByName(QStringLiteral("DT_INI")) = cfg.dtEntIni;
    q.ParamByName(QStringLiteral("DT_FIM")) = cfg.dtEntFim;
    q.Open();
    qint64 linhas = 0;
    qint64 tamanho = 0;
    const int n = q.fieldCount();
    while (!q.eof()) {
        ++linhas;
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            if (v.typeId() == QMetaType::QString)
                tamanho += v.toString().size();
            else if (v.typeId() == QMetaType::QDate)
                tamanho += v.toDate().day();
            else if (!v.isNull())
                tamanho += 1;
        }
        q.next();
    }
    resultado(linhas, t.elapsed() / 1000.0, QStringLiteral("%1 %2").arg(n).arg(tamanho));
    return 0;
}

// The bulk read's statements (";" between them): the month's exit item rows joined to their invoices and
// the entry item rows joined to theirs, every column of both tables; for the coupon printers, the month's
// coupon items joined to their coupons.
QStringList sqlMassa(const ArqLocal &local)
{
    if (g_ecf)
        return sqlCarga(local, QString());
    const auto L = [&local](const char *t) { return local.DBLocalECF(QString::fromLatin1(t)); };
    return {
        QStringLiteral("SELECT NI.*, N.* FROM %1 NI INNER JOIN %2 N ON (N.FATURA = NI.FATURA)").arg(L("NOTAITEN"), L("NOTA")),
        QStringLiteral("WHERE N.DT_EMISSAO >= :DT_INI AND N.DT_EMISSAO <= :DT_FIM"),
        QStringLiteral(";"),
        QStringLiteral("SELECT NI.*, N.* FROM %1 NI INNER JOIN %2 N ON (N.NOTAFISCAL = NI.NUMERO AND N.CREDOR = NI.CODCRE AND "
                       "N.SERIE = NI.SERIE)")
            .arg(L("NF_ENTRA_ITEN"), L("NOTA_ENTRA")),
        QStringLiteral("WHERE N.DT_ENTRADA >= :DT_INI AND N.DT_ENTRADA <= :DT_FIM"),
    };
}

// The bulk read's statement as the server runs it, with the period as literals.
int faseSql(const QString &ini, const QString &saida)
{
    TTIDatabase db;
    ArqLocal local;
    if (!conecta(db, local, ini))
        return 1;
    const ConfiguracaoGeracao cfg = configuracao(QString());
    TradutorSQL tradutor;
    // LIVRANO_BENCH_SQL_NOTA=1 writes the invoice statement itself instead, to study its plan.
    const QStringList texto =
        qEnvironmentVariableIsSet("LIVRANO_BENCH_SQL_NOTA") ? sqlCarga(local, db.DriverName()) : sqlMassa(local);
    QString sql = tradutor.traduz(texto.join(QStringLiteral("\r\n")), db.DriverName());
    const auto literal = [](const QDate &d) { return QStringLiteral("CAST('%1' AS DATE)").arg(d.toString(Qt::ISODate)); };
    sql.replace(QStringLiteral(":DT_INI"), literal(cfg.dtEntIni)).replace(QStringLiteral(":DT_FIM"), literal(cfg.dtEntFim));
    QFile f(saida);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    f.write(sql.toUtf8());
    return 0;
}

// ---- The parent ----

void linha(const char *caminho, const Medida &m, qint64 linhas, double base)
{
    if (!m.ok) {
        std::printf("  %-48s failed\n", caminho);
        return;
    }
    std::printf("  %-48s %8.2f s %9.1fk rows/s %6.2fx %8.1f MB\n", caminho, m.segundos, linhas / m.segundos / 1000.0,
                base > 0 ? m.segundos / base : 0.0, m.picoMb);
}

// One server: the bulk read, the data layer's read of the statement, and the generation.
void mede(const char *titulo, const QString &eu, const QString &ini, const QString &pasta,
          const std::function<Medida(const QString &sql)> &leituraEmMassa)
{
    const QString arquivoSql = QDir(pasta).filePath(QStringLiteral("qrynota.sql"));
    const QStringList carga{QStringLiteral("--workload"), g_ecf ? QStringLiteral("ecf") : QStringLiteral("invoices")};
    if (!executa(eu, carga + QStringList{QStringLiteral("--fase"), QStringLiteral("sql"), QStringLiteral("--ini"), ini, QStringLiteral("--alvo"),
                      arquivoSql},
                 false)
             .ok) {
        std::printf(" %s: the statement could not be prepared\n", titulo);
        return;
    }
    QFile f(arquivoSql);
    f.open(QIODevice::ReadOnly);
    const QString sql = QString::fromUtf8(f.readAll()).simplified();

    const Medida massa = leituraEmMassa(sql);
    const Medida le = executa(eu, carga + QStringList{QStringLiteral("--fase"), QStringLiteral("le-nota"), QStringLiteral("--ini"), ini}, true);
    const Medida gera = executa(eu, carga + QStringList{QStringLiteral("--fase"), QStringLiteral("gera"), QStringLiteral("--ini"), ini,
                                     QStringLiteral("--alvo"), pasta},
                                true);
    // The rows read: the walk's, or for the coupon printers the month's coupon items.
    const qint64 linhas = gera.ok && !g_ecf ? gera.linhas : le.linhas;
    std::printf(" %s (%lld rows of the %s, %s columns)\n", titulo, static_cast<long long>(linhas),
                g_ecf ? "month's coupon items" : "invoice query",
                qPrintable(le.extra.value(0)));
    const double base = massa.ok ? massa.segundos : 0;
    linha("server's bulk read > /dev/null", massa, linhas, base);
    linha("TTIQuery, every column typed", le, linhas, base);
    linha("generation (livrano-cli gerar's engine)", gera, linhas, base);
    if (gera.ok) {
        const qint64 linhasArquivo = gera.extra.value(0).toLongLong();
        std::printf("  written: %lld lines, %lld bytes, %s per-row errors; peak memory per written line %.1f KB\n",
                    static_cast<long long>(linhasArquivo), gera.extra.value(2).toLongLong(), qPrintable(gera.extra.value(1)),
                    linhasArquivo > 0 ? gera.picoMb * 1024.0 / linhasArquivo : 0.0);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const bench::Opcoes o(QStringLiteral("livrano-bench-geracao"));
    o.adiciona(p);
    const QCommandLineOption iniOpt(QStringLiteral("ini"), QStringLiteral("internal: INI file"), QStringLiteral("i"));
    p.addOption(iniOpt);
    const QCommandLineOption cargaOpt(QStringLiteral("workload"), QStringLiteral("invoices (default) or ecf"), QStringLiteral("w"),
                                      QStringLiteral("invoices"));
    p.addOption(cargaOpt);
    p.process(app);
    g_ecf = p.value(cargaOpt) == u"ecf";

    const int escala = bench::escala(p.value(o.escala));
    const demo::ConexaoPostgres pg = bench::conexaoPostgres(p.value(o.pg), p.value(o.user), QStringLiteral("livrano_bench_geracao"));

    const QString pasta = p.value(o.dir);
    const QString arquivoFb = QDir(pasta).filePath(QStringLiteral("geracao_bench.fdb"));

    if (p.isSet(o.fase)) {
        const QString fase = p.value(o.fase);
        try {
            if (fase == u"cria-fb")
                return faseCria(*demo::servidorFirebird(arquivoFb), escala, !p.isSet(o.reuse));
            if (fase == u"cria-pg")
                return faseCria(*demo::servidorPostgres(pg), escala, !p.isSet(o.reuse));
            if (fase == u"gera")
                return faseGera(p.value(iniOpt), p.value(o.alvo));
            if (fase == u"le-nota")
                return faseLeNota(p.value(iniOpt));
            if (fase == u"sql")
                return faseSql(p.value(iniOpt), p.value(o.alvo));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 2;
    }

    const QString eu = QCoreApplication::applicationFilePath();
    const bool comPg = !pg.host.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty();
    const QStringList argsPg{QStringLiteral("--pg"), QStringLiteral("%1:%2").arg(pg.host).arg(pg.porta), QStringLiteral("--user"),
                             pg.usuario};
    const QStringList comum = QStringList{QStringLiteral("--scale"), QString::number(escala), QStringLiteral("--dir"), pasta}
        + (p.isSet(o.reuse) ? QStringList{QStringLiteral("--reuse")} : QStringList{});
    const QString pastaFb = QDir(pasta).filePath(QStringLiteral("fb"));
    const QString pastaPg = QDir(pasta).filePath(QStringLiteral("pg"));
    for (const QString &d : {pastaFb, pastaPg})
        QDir().mkpath(QDir(d).filePath(QStringLiteral("Logs")));

    std::printf("Generation of the big month (February 2026) of the demo database, scale %d (seed 1), %s%s\n", escala,
                g_ecf ? "coupon printers (profile A)" : "goods invoices and assessments",
                comPg ? "" : "; PostgreSQL not configured: its half is skipped");
    const auto cria = [&](const char *nome, const QStringList &args) {
        const Medida m = executa(eu, comum + args, true);
        if (!m.ok)
            std::printf("  creation on %s failed\n", nome);
        else if (m.extra.value(0) == u"0")
            std::printf("  %s: database already there (--reuse)\n", nome);
        else
            std::printf("  %s: created in %.1f s (%lld rows)\n", nome, m.segundos, static_cast<long long>(m.linhas));
        return m.ok;
    };
    const bool fbOk = cria("Firebird 3, embedded", {QStringLiteral("--fase"), QStringLiteral("cria-fb")});
    const bool pgOk = comPg && cria("PostgreSQL", argsPg + QStringList{QStringLiteral("--fase"), QStringLiteral("cria-pg")});

    std::printf("\n  %-48s %10s %17s %7s %11s\n", "path", "time", "rate", "vs bulk", "peak");
    if (pgOk) {
        const QString ini = QDir(pastaPg).filePath(QStringLiteral("TI.ini"));
        demo::gravaIniBanco(ini, {QStringLiteral("POSTGRES"), QString(), QStringLiteral("%1:%2").arg(pg.host).arg(pg.porta), pg.base,
                                  pg.usuario, pg.senha});
        QMap<QString, QString> amb;
        if (!pg.senha.isEmpty())
            amb.insert(QStringLiteral("PGPASSWORD"), pg.senha);
        mede("PostgreSQL", eu, ini, pastaPg, [&](const QString &sql) {
            QStringList args{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), pg.host, QStringLiteral("-p"),
                             QString::number(pg.porta), QStringLiteral("-U"), pg.usuario, QStringLiteral("-d"), pg.base,
                             QStringLiteral("-c"), QStringLiteral("SET jit = off")};
            for (const QString &parte : sql.split(u';', Qt::SkipEmptyParts))
                args << QStringLiteral("-c") << QStringLiteral("COPY (%1) TO STDOUT").arg(parte.trimmed());
            return executa(QStringLiteral("psql"), args, false, QString(), amb);
        });
    }
    if (fbOk) {
        const QString ini = QDir(pastaFb).filePath(QStringLiteral("TI.ini"));
        demo::gravaIniBanco(ini, {QStringLiteral("FIREBIRD"), QStringLiteral("3.0"), QString(), arquivoFb, QStringLiteral("SYSDBA"), {}});
        mede("Firebird 3 embedded", eu, ini, pastaFb, [&](const QString &sql) {
            QTemporaryFile script;
            script.open();
            script.write(QStringLiteral("SET HEADING OFF;\n%1;\n").arg(sql).toUtf8());   // ";" between the statements
            script.flush();
            return executa(QStringLiteral("isql-fb"),
                           {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                            QStringLiteral("SYSDBA"), arquivoFb},
                           false, script.fileName());
        });
    }
    std::printf("\n'vs bulk': time over the server's own bulk read of the same rows (1.00x = as fast).\n");
    return 0;
}
