// livrano-cli: the command-line front end; each subcommand lives in its own cli_*.cpp.
#include "cli.h"
#include "textoseguro.h"

#include "efd/efderros.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Each entry pairs the exact word typed as the first argument with the function that runs it and
// the line shown for it in the usage text.
struct Subcommand
{
    const char *name;
    int (*run)(const QStringList &args);
    const char *what;
};

// Both the usage listing and the matching in main follow this order; the first entry whose name
// equals the command runs.
const Subcommand kSubcommands[] = {
    {"gerar", cliGerar, "gera o arquivo EFD ICMS/IPI de uma empresa a partir do banco do ERP"},
    {"verificar", cliVerificar, "confere um arquivo EFD ICMS/IPI com as regras e o leiaute"},
    {"demo-db", cliDemoDb, "cria o banco de demonstração do ERP (Firebird ou PostgreSQL)"},
    {"demo", cliDemo, "escreve o arquivo da empresa de demonstração, sem banco"},
};

// Takes the stream so that asked-for help goes to stdout with status 0, and misuse goes to stderr
// with status 2.
void uso(std::FILE *saida)
{
    std::fprintf(saida, "Uso: livrano-cli COMANDO [opções]\n\nComandos:\n");
    for (const Subcommand &s : kSubcommands)
        std::fprintf(saida, "  %-10s %s\n", s.name, s.what);
    std::fprintf(saida, "\nAs opções de cada comando: livrano-cli COMANDO --help\n"
                        "Saída: 0 feito e sem pendências, 1 feito com pendências, 2 não feito.\n");
}

} // namespace

int main(int argc, char *argv[])
{
    // arguments() needs this instance to exist, so it is built before anything reads the command
    // line.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("livrano-cli"));
    QStringList args = app.arguments();
    // With no argument the command is empty: no entry matches, no "unknown" line is printed, and
    // the usage goes to stderr with status 2.
    const QString command = args.size() > 1 ? args.at(1) : QString();
    for (const Subcommand &s : kSubcommands) {
        if (command != QLatin1StringView(s.name))
            continue;
        // Only the command word is dropped. The subcommand's parser still sees the program name at
        // index 0, then the options.
        args.removeAt(1);
        try {
            return s.run(args);
        } catch (const std::exception &e) {
            // The message may carry database or file text, so its control characters are escaped
            // line by line.
            escreveLinhas(stderr, QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
            return 2;
        }
    }
    if (command == u"--help" || command == u"-h" || command == u"help") {
        uso(stdout);
        return 0;
    }
    if (!command.isEmpty()) {
        escreveLinha(stderr, QStringLiteral("Comando desconhecido: ") + command);
        std::fputc('\n', stderr);
    }
    uso(stderr);
    return 2;
}
