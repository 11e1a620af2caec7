// livrano-cli demo-db: creates the demo ERP database.
#include "cli.h"

#include <cstdio>

int cliDemoDb(const QStringList &)
{
    std::fprintf(stderr, "Comando ainda não disponível.\n");
    return 2;
}
