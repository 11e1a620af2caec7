// livrano-cli demo: writes the demonstration company's file.
#include "cli.h"
#include "textoseguro.h"
#include "demo/demoregistros.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

// Returns 2 only for a bad --periodo or a missing output folder; otherwise 0, even when warnings
// were collected while the file was filled in and saved.
int cliDemo(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Escreve o arquivo EFD ICMS/IPI da empresa de demonstração."));
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Arquivo de saída."), QStringLiteral("arquivo"),
                           QStringLiteral("Livrano_demo.txt"));
    QCommandLineOption periodo(QStringLiteral("periodo"), QStringLiteral("Mês do arquivo (MM/AAAA); padrão: o mês anterior."),
                               QStringLiteral("MM/AAAA"));
    parser.addOptions({out, periodo});
    int saida = 0;
    if (!leArgumentos(parser, args, QStringLiteral("livrano-cli demo [opções]"), &saida))
        return saida;

    // Default period: the 1st of the previous month. A day in March gives the 1st of February, and
    // a day in January gives the 1st of December of the year before, because addMonths carries the
    // year.
    QDate dtIni = QDate::currentDate().addMonths(-1);
    dtIni = QDate(dtIni.year(), dtIni.month(), 1);
    if (parser.isSet(periodo)) {
        // Prefixing "01/" turns MM/AAAA into a full dd/MM/yyyy date, so a month such as "13/2024"
        // gives an invalid date and exit status 2.
        dtIni = QDate::fromString(QStringLiteral("01/") + parser.value(periodo), QStringLiteral("dd/MM/yyyy"));
        if (!dtIni.isValid()) {
            escreveLinha(stderr, QStringLiteral("Período inválido: %1 (use MM/AAAA)").arg(parser.value(periodo)));
            return 2;
        }
    }
    const QFileInfo target(parser.value(out));
    // The folder is checked before any filling in, so a bad path costs no work.
    if (!target.absoluteDir().exists()) {
        escreveLinha(stderr, QStringLiteral("A pasta %1 não existe.").arg(target.absolutePath()));
        return 2;
    }

    TEfdLivrano sped;
    QStringList avisos;
    // Errors reported while filling in or saving are collected instead of stopping the run, and
    // are printed after the file name.
    sped.setOnError([&avisos](const QString &msg) { avisos << msg; });
    demo::preencheMesDemo(sped, dtIni);
    // The file's path must be set before SaveFileTXT, which writes to it.
    sped.setArquivo(target.absoluteFilePath());
    sped.SaveFileTXT();

    escreveLinha(stdout, QStringLiteral("Arquivo gerado: ") + QDir::toNativeSeparators(target.absoluteFilePath()));
    for (const QString &a : avisos)
        escreveLinhas(stdout, QStringLiteral("Aviso: ") + a);
    return 0;
}
