// The argument parsing every subcommand shares: its own help, and exit status 2 for bad arguments.
#include "cli.h"
#include "textoseguro.h"

#include <QCommandLineParser>
#include <cstdio>

bool leArgumentos(QCommandLineParser &parser, const QStringList &args, const QString &uso, int *saida)
{
    const QCommandLineOption ajuda = parser.addHelpOption();
    if (!parser.parse(args)) {
        // The parser's message quotes the option as typed.
        escreveLinhas(stderr, parser.errorText());
        std::fprintf(stderr, "Veja: %s --help\n", qPrintable(uso.section(u' ', 0, 1)));
        *saida = 2;
        return false;
    }
    if (parser.isSet(ajuda)) {
        // Qt's help starts with a line naming the program alone; the subcommand's usage goes there.
        QString texto = parser.helpText();
        texto.replace(0, texto.indexOf(u'\n'), QStringLiteral("Uso: ") + uso);
        std::printf("%s", qPrintable(texto));
        *saida = 0;
        return false;
    }
    return true;
}
