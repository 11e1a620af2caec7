// livrano-cli: the command-line front end.
#include "demo/demoregistros.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

int runDemo(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Escreve o arquivo EFD ICMS/IPI da empresa de demonstração."));
    parser.addHelpOption();
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Arquivo de saída."), QStringLiteral("arquivo"),
                           QStringLiteral("Livrano_demo.txt"));
    QCommandLineOption periodo(QStringLiteral("periodo"), QStringLiteral("Mês do arquivo (MM/AAAA); padrão: o mês anterior."),
                               QStringLiteral("MM/AAAA"));
    parser.addOptions({out, periodo});
    // process ends the program itself on --help or an unknown option.
    parser.process(args);

    // The default is the first day of the previous month; run in March, it is 1 February.
    QDate dtIni = QDate::currentDate().addMonths(-1);
    dtIni = QDate(dtIni.year(), dtIni.month(), 1);
    if (parser.isSet(periodo)) {
        // "01/" is prepended so the typed month parses as its first day; a month outside 01 to 12
        // or any other text yields an invalid date and exit code 2.
        dtIni = QDate::fromString(QStringLiteral("01/") + parser.value(periodo), QStringLiteral("dd/MM/yyyy"));
        if (!dtIni.isValid()) {
            std::fprintf(stderr, "Período inválido: %s (use MM/AAAA)\n", qPrintable(parser.value(periodo)));
            return 2;
        }
    }
    const QFileInfo target(parser.value(out));
    // The folder is checked before anything is generated, so a bad --out fails at once.
    if (!target.absoluteDir().exists()) {
        std::fprintf(stderr, "A pasta %s não existe.\n", qPrintable(target.absolutePath()));
        return 2;
    }

    TEfdLivrano sped;
    QStringList avisos;
    // Warnings are only collected while the file is built and printed after its name; they leave
    // the exit code at 0.
    sped.setOnError([&avisos](const QString &msg) { avisos << msg; });
    demo::preencheRegistros(sped, dtIni);
    sped.setArquivo(target.absoluteFilePath());
    sped.SaveFileTXT();

    std::printf("Arquivo gerado: %s\n", qPrintable(QDir::toNativeSeparators(target.absoluteFilePath())));
    for (const QString &a : avisos)
        std::printf("Aviso: %s\n", qPrintable(a));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("livrano-cli"));
    QStringList args = app.arguments();
    const QString command = args.size() > 1 ? args.at(1) : QString();
    try {
        if (command == u"demo") {
            // Removing the command word leaves the program name first, as process expects, so the
            // options that follow "demo" are parsed normally.
            args.removeAt(1);
            return runDemo(args);
        }
        std::fprintf(stderr, "Uso: livrano-cli demo [--out ARQUIVO] [--periodo MM/AAAA]\n");
        return 2;
    } catch (const EfdError &e) {
        std::fprintf(stderr, "Erro: %s\n", e.what());
        return 2;
    }
}
