// Block H writer: the inventory reason by layout version, period and profile.
#include "efdbloco_h.h"

#include <iterator>

const char *efdCode(TEfdMotInv v)
{
    static const char *const t[] = {"01", "02", "03", "04", "05", "06"};
    return v >= 0 && v < int(std::size(t)) ? t[v] : "";
}

namespace {

using efd::LineScope;

// From layout 005 on, MOT_INV is written for periods ending on or after 1 July 2012; before layout 005 a
// profile D file writes "05" there and the other profiles write no MOT_INV.
void motivoInventario(LineScope &line, const TRegistroH005 &r)
{
    const efd::RenderContext &c = line.context();
    if (c.versao >= vlVersao104) {
        if (c.dtFin >= QDate(2012, 7, 1))
            line.field(r.MOT_INV, efd::rules::code());
    } else if (c.perfil == pfPerfilD) {
        line.codeField("05");
    }
}

} // namespace

#define EFD_BLOCK_CLASS TBloco_H
#define EFD_BLOCK_DEF "bloco_h.def"
#include "efdblockimpl.h"
