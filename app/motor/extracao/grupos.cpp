// The groups of a run, from the settings' check boxes.
#include "grupo.h"
#include "notafiscal.h"

#include "app/motor/contexto.h"

GruposExtracao gruposDasCaixas(ContextoGeracao &ctx)
{
    GruposExtracao g;
    if (ctx.cfg.CbC100)
        g.percurso.push_back(std::make_unique<ExtracaoNotaFiscal>(ctx));
    return g;
}
