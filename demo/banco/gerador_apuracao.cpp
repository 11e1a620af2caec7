// The tax benefits of the ICMS situations (TRIBCST) that the assessment reports as additional information:
// the exempt sales of fresh produce inside and outside the state, and the free shipments. A row of another
// tax and one without a benefit code stay out of the report.
#include "gerador.h"

namespace demo {

void GeradorDemo::geraBeneficiosFiscais(Carga &carga)
{
    const struct { const char *cst; const char *natureza; const char *tipo; const char *beneficio; } linhas[] = {
        {"40", "5.102", "IC", "SP000040"},   // exempt produce sold in the state
        {"40", "6.102", "IC", "SP000041"},   // ... to taxpayers of other states
        {"40", "6.108", "IC", "SP000041"},   // ... to consumers of other states
        {"41", "5.949", "IC", "SP000049"},   // shipments outside the tax
        {"00", "5.910", "IP", "SP999999"},   // not an ICMS situation
        {"60", "5.405", "IC", ""},           // no benefit
    };
    for (const auto &b : linhas) {
        namespace T = col::TRIBCST;
        Linha &l = carga.linha(tab::TRIBCST);
        l[T::CODTRIB] = b.cst;
        l[T::NATUREZA] = b.natureza;
        l[T::TIPO] = b.tipo;
        l[T::COD_BENEF] = b.beneficio;
        carga.grava(l);
    }
}

} // namespace demo
