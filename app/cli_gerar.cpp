// livrano-cli gerar: generates a company's file from the ERP database.
#include "cli.h"

#include <cstdio>

int cliGerar(const QStringList &)
{
    std::fprintf(stderr, "Comando ainda não disponível.\n");
    return 2;
}
