// livrano-cli: the command-line front end; each subcommand lives in its own cli_*.cpp.
#include "cli.h"

#include "efd/efderros.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

struct Subcommand
{
    const char *name;
    int (*run)(const QStringList &args);
    const char *usage;
};

const Subcommand kSubcommands[] = {
    {"demo", cliDemo, "livrano-cli demo [--out ARQUIVO] [--periodo MM/AAAA]"},
    {"demo-db", cliDemoDb, "livrano-cli demo-db --help"},
    {"gerar", cliGerar, "livrano-cli gerar --help"},
    {"verificar", cliVerificar, "livrano-cli verificar ARQUIVO"},
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("livrano-cli"));
    QStringList args = app.arguments();
    const QString command = args.size() > 1 ? args.at(1) : QString();
    for (const Subcommand &s : kSubcommands) {
        if (command != QLatin1StringView(s.name))
            continue;
        args.removeAt(1);
        try {
            return s.run(args);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "Erro: %s\n", e.what());
            return 2;
        }
    }
    std::fprintf(stderr, "Uso:\n");
    for (const Subcommand &s : kSubcommands)
        std::fprintf(stderr, "  %s\n", s.usage);
    return 2;
}
