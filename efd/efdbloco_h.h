// Block H writer: inventory.
#pragma once

#include "efdsped.h"

// H005 MOT_INV: "01" to "06".
enum TEfdMotInv {
    miFinalPeriodo, miMudancaTributacao, miBaixaCadastral, miRegimePagamento, miDeterminacaoFiscos,
    miControleMercadoriaSujeitaST,
};
// H010 IND_PROP, written as its ordinal.
enum TEfdIndProp { piInformante, piInformanteNoTerceiro, piTerceiroNoInformante };

const char *efdCode(TEfdMotInv v);

// The block's register records.
#define EFD_BLOCK_DEF "bloco_h.def"
#include "efdregdecl.h"

// Key of `LocalizaRegistro` on the H010 list.
template <>
struct LocateKey<TRegistroH010>
{
    static bool matches(const TRegistroH010 &r, const QString &key) { return r.COD_ITEM == key; }
};

class TBloco_H : public TEfdSPED
{
public:
    ~TBloco_H() override;

#define EFD_BLOCK_DEF "bloco_h.def"
#include "efdblockclass.h"
};
