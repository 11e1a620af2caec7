// The table of the cross-register check's rules, from regrascruzadas.def.
#include "regrascruzadas.h"

namespace {

constexpr DescricaoRegra kRegras[] = {
#define REGRA(id, registros, gravidade, texto) {#id, registros, Ocorrencia::gravidade, texto},
#include "regrascruzadas.def"
#undef REGRA
};

} // namespace

const DescricaoRegra &descricao(Regra r)
{
    return kRegras[std::size_t(r)];
}

std::span<const DescricaoRegra> regrasCruzadas()
{
    return kRegras;
}
