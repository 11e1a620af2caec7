// livrano: the window of the generator; `--ini FILE` points it at another database's INI file.
#include "frmlivrano.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QCommandLineOption kIni(QStringLiteral("ini"),
                              QStringLiteral("Arquivo INI da base de dados (padrão: TI.ini ou Vormel.ini na pasta do programa)."),
                              QStringLiteral("arquivo"));

void configura(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Exportação Livrano: gera o arquivo EFD ICMS/IPI de uma empresa."));
    parser.addHelpOption();
    parser.addOption(kIni);
}

} // namespace

int main(int argc, char *argv[])
{
    // The help is printed without a display.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            QCoreApplication app(argc, argv);
            QCommandLineParser parser;
            configura(parser);
            parser.process(app);
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("livrano"));
    // Brazilian settings: dates dd/mm/yyyy, decimal comma, Qt's own dialogs in Portuguese when installed.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducaoQt);

    QCommandLineParser parser;
    configura(parser);
    parser.process(app);

    TFrmLivrano::Opcoes opcoes;
    opcoes.arquivoIni = parser.value(kIni);
    TFrmLivrano janela(opcoes);
    janela.show();
    return app.exec();
}
