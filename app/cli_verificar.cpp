// livrano-cli verificar: checks an EFD ICMS/IPI file.
#include "cli.h"

#include <cstdio>

int cliVerificar(const QStringList &)
{
    std::fprintf(stderr, "Comando ainda não disponível.\n");
    return 2;
}
