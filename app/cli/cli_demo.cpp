// livrano-cli demo: writes the demonstration company's file.
#include "cli.h"
#include "demo/demoregistros.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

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

    QDate dtIni = QDate::currentDate().addMonths(-1);
    dtIni = QDate(dtIni.year(), dtIni.month(), 1);
    if (parser.isSet(periodo)) {
        dtIni = QDate::fromString(QStringLiteral("01/") + parser.value(periodo), QStringLiteral("dd/MM/yyyy"));
        if (!dtIni.isValid()) {
            std::fprintf(stderr, "Período inválido: %s (use MM/AAAA)\n", qPrintable(parser.value(periodo)));
            return 2;
        }
    }
    const QFileInfo target(parser.value(out));
    if (!target.absoluteDir().exists()) {
        std::fprintf(stderr, "A pasta %s não existe.\n", qPrintable(target.absolutePath()));
        return 2;
    }

    TEfdLivrano sped;
    QStringList avisos;
    sped.setOnError([&avisos](const QString &msg) { avisos << msg; });
    demo::preencheMesDemo(sped, dtIni);
    sped.setArquivo(target.absoluteFilePath());
    sped.SaveFileTXT();

    std::printf("Arquivo gerado: %s\n", qPrintable(QDir::toNativeSeparators(target.absoluteFilePath())));
    for (const QString &a : avisos)
        std::printf("Aviso: %s\n", qPrintable(a));
    return 0;
}
