// The rules of the cross-register check, as a table: each finding of the check names one of them, and
// `verificar --regras` lists them all. The rules themselves are declared in regrascruzadas.def.
#pragma once

#include "ocorrencia.h"

#include <QtGlobal>
#include <span>

enum class Regra : quint16 {
#define REGRA(id, registros, gravidade, texto) id,
#include "regrascruzadas.def"
#undef REGRA
};

struct DescricaoRegra
{
    const char *id;          // the stable identifier ("C100_VL_DOC")
    const char *registros;   // the registers it applies to, as the guide names them
    Ocorrencia::Gravidade gravidade;
    const char *texto;       // the guide's rule, in its terms (UTF-8)
};

const DescricaoRegra &descricao(Regra r);
// Every rule, in the table's order.
std::span<const DescricaoRegra> regrasCruzadas();
