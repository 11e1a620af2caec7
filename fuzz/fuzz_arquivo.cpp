// The bytes as a whole written file, checked as the generation checks it: the shipped rules, the layout
// and the cross-register check, no error file.
#include "fuzzcomum.h"

#include "app/conferencia/validadorsped.h"

#include <cstdio>
#include <cstdlib>

namespace {
ValidadorSped *validador = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    validador = ValidadorComRegras();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, std::size_t tamanho)
{
    const QString arquivo = GravaRascunho(dados, tamanho);
    const ValidadorSped::Resultado r = validador->ValidaArquivo(arquivo, QString());
    if (!r.arquivoEncontrado)
        std::abort();
    return 0;
}
