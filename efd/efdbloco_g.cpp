// Block G writer: the movement codes, the share of exits written with eight decimals, and the item check.
#include "efdbloco_g.h"

#include "efd/base/numberformat.h"
#include "efdbloco_0.h"

#include <iterator>

const char *efdCode(TEfdMovimentoBens v)
{
    static const char *const t[] = {"SI", "IM", "IA", "CI", "MC", "BA", "AT", "PE", "OT"};
    return v >= 0 && v < int(std::size(t)) ? t[v] : "";
}

namespace {

using efd::LineScope;

// IND_PER_SAI of G110 and G126: the share of taxed and exported exits, held with six decimals (exact) and
// written with the layout's eight.
template <auto Campo, class R>
void indiceDeSaidas(LineScope &line, const R &r)
{
    const Quantidade q = r.*Campo;
    line.codeField(efd::formatFixed(efd::decimalDigits(q.raw(), 6), 8).constData());
}

void checkG140(TEfdSPED &w, const TRegistroG140 &r)
{
    w.Check(w.Bloco_0 && w.Bloco_0->Registro0001().Registro0200.LocalizaRegistro(r.COD_ITEM),
            QStringLiteral("(G-G140) ITENS: O código do item \"%s\" não existe no registro 0200!"), {r.COD_ITEM});
}

} // namespace

#define EFD_BLOCK_CLASS TBloco_G
#define EFD_BLOCK_DEF "bloco_g.def"
#include "efdblockimpl.h"
