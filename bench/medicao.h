// Measured steps of the database benchmarks: a child process run with its wall time and peak memory,
// and the result line a child step prints for its parent.
#pragma once

#include "demo/banco/gerador.h"
#include "demo/banco/servidordemo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// What a child step prints for its parent: rows, its own seconds, and free words.
inline void resultado(qint64 linhas, double segundos, const QString &extra = {})
{
    std::printf("RESULTADO %lld %.3f %s\n", static_cast<long long>(linhas), segundos, qPrintable(extra));
    std::fflush(stdout);
}

struct Medida
{
    bool ok = false;
    double segundos = 0;
    double picoMb = 0;
    qint64 linhas = 0;
    QStringList extra;
};

// Runs `programa` with `args`, stdin from `entrada` (a file, or /dev/null), stdout into a temporary file
// when `captura`, else /dev/null; takes its peak memory and its wall time, start and connection included
// (as for psql and isql-fb), or with `tempoDoPasso` the time the step reports for itself.
inline Medida executa(const QString &programa, const QStringList &args, bool captura, const QString &entrada = QString(),
               const QMap<QString, QString> &ambiente = {}, bool tempoDoPasso = false)
{
    Medida m;
    QTemporaryFile saida;
    saida.open();
    std::vector<QByteArray> partes{QFile::encodeName(programa)};
    for (const QString &a : args)
        partes.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &p : partes)
        argv.push_back(p.data());
    argv.push_back(nullptr);
    const QByteArray arquivoEntrada = QFile::encodeName(entrada.isEmpty() ? QStringLiteral("/dev/null") : entrada);
    const QByteArray arquivoSaida = QFile::encodeName(captura ? saida.fileName() : QStringLiteral("/dev/null"));
    std::fflush(stdout);

    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(arquivoEntrada.constData(), O_RDONLY);
        const int out = open(arquivoSaida.constData(), O_WRONLY | O_TRUNC);
        dup2(in, 0);
        dup2(out, 1);
        for (auto it = ambiente.begin(); it != ambiente.end(); ++it)
            setenv(it.key().toUtf8().constData(), it.value().toUtf8().constData(), 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage uso{};
    wait4(pid, &status, 0, &uso);
    m.segundos = t.elapsed() / 1000.0;
    m.picoMb = uso.ru_maxrss / 1024.0;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (captura) {
        const QStringList linhas = QString::fromUtf8(saida.readAll()).split(u'\n');
        for (const QString &l : linhas) {
            if (l.startsWith(u"RESULTADO ")) {
                const QStringList c = l.split(u' ', Qt::SkipEmptyParts);
                m.linhas = c.value(1).toLongLong();
                if (tempoDoPasso)
                    m.segundos = c.value(2).toDouble();   // the step's own time, without the process start
                m.extra = c.mid(3);
            }
        }
    }
    return m;
}

// The options both database benchmarks take; `fase` and `alvo` are for the child steps.
struct Opcoes
{
    explicit Opcoes(const QString &pastaPadrao)
        : escala(QStringLiteral("scale"), QStringLiteral("small, large or a factor"), QStringLiteral("s"), QStringLiteral("large")),
          dir(QStringLiteral("dir"), QStringLiteral("work folder"), QStringLiteral("d"), QDir::temp().filePath(pastaPadrao)),
          pg(QStringLiteral("pg"), QStringLiteral("PostgreSQL host:port"), QStringLiteral("h:p")),
          user(QStringLiteral("user"), QStringLiteral("PostgreSQL user"), QStringLiteral("u")),
          reuse(QStringLiteral("reuse"), QStringLiteral("keep databases already created")),
          fase(QStringLiteral("fase"), QStringLiteral("internal: one measured step"), QStringLiteral("f")),
          alvo(QStringLiteral("alvo"), QStringLiteral("internal: file, folder or database"), QStringLiteral("a"))
    {
    }
    void adiciona(QCommandLineParser &p) const { p.addOptions({escala, dir, pg, user, reuse, fase, alvo}); }

    QCommandLineOption escala, dir, pg, user, reuse, fase, alvo;
};

// The scale option: "small", "large" or a factor.
inline int escala(const QString &texto)
{
    return texto == u"large" ? demo::kEscalaGrande : texto == u"small" ? demo::kEscalaPequena : std::max(1, texto.toInt());
}

// The PostgreSQL server from "host:port" and the user when given, else from LIVRANO_PG_HOST,
// LIVRANO_PG_PORT, LIVRANO_PG_USER and LIVRANO_PG_PASSWORD; an empty host means none.
inline demo::ConexaoPostgres conexaoPostgres(const QString &hostPorta, const QString &usuario, const QString &base)
{
    demo::ConexaoPostgres pg;
    pg.host = qEnvironmentVariable("LIVRANO_PG_HOST");
    pg.porta = qEnvironmentVariable("LIVRANO_PG_PORT", QStringLiteral("5432")).toInt();
    pg.usuario = qEnvironmentVariable("LIVRANO_PG_USER", QStringLiteral("postgres"));
    pg.senha = qEnvironmentVariable("LIVRANO_PG_PASSWORD");
    if (!hostPorta.isEmpty()) {
        pg.host = hostPorta.section(u':', 0, 0);
        pg.porta = hostPorta.section(u':', 1, 1).toInt();
    }
    if (!usuario.isEmpty())
        pg.usuario = usuario;
    pg.base = base;
    return pg;
}

} // namespace bench
