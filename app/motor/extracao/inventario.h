// Inventory (check box "CbInv", Block H): one H005 with the inventory date of `DtInv` and its total, one
// H010 per inventory row (item and sector SPED code, holder and ownership code), each item's 0200 with its
// 0190 and each holder's 0150. The H005 total is the sum of the H010 values as written.
#pragma once

#include "grupo.h"

#include "efd/efdbloco_h.h"

#include <QString>

// The ownership of an inventory row's code: blank or "0" the informant's, "1" the informant's held by a
// third party, "2" a third party's held by the informant; any other code the informant's.
TEfdIndProp TipoPosse(const QString &codigo);

class ExtracaoInventario : public GrupoAposPercurso
{
public:
    using GrupoAposPercurso::GrupoAposPercurso;

    void executa() override { BuscaInventario(); }
    void BuscaInventario();
};
