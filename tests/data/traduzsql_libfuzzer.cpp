// libFuzzer entry for the SQL translation (built only with clang): the input bytes become statement
// text, translated for the three servers; a broken property aborts the run.
#include "traduzsql_fuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const QString falha = traduzsqlfuzz::verificaTraducao(traduzsqlfuzz::sqlDeBytes(dados, tamanho));
    if (!falha.isEmpty()) {
        std::fprintf(stderr, "%s\n", falha.toUtf8().constData());
        std::abort();
    }
    return 0;
}
