// The bytes as the rules file "regras_sped.xml": loaded, and when it holds rules, used to check the
// sound month.
#include "fuzzcomum.h"

#include "app/conferencia/validadorsped.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ArquivoMesSadio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, std::size_t tamanho)
{
    const QString arquivo = GravaRascunho(dados, tamanho, ".xml");
    ValidadorSped validador;
    QString erro;
    validador.CarregaRegrasDoArquivo(arquivo, &erro);
    if (!validador.CDSTabErros().isEmpty()) {
        const ValidadorSped::Resultado r = validador.ValidaArquivo(ArquivoMesSadio(), QString());
        if (!r.arquivoEncontrado)
            std::abort();
    }
    return 0;
}
