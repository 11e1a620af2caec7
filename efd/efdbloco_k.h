// Block K writer: production and stock control.
#pragma once

#include "efdsped.h"

// K010 IND_TIPO_LEIAUTE, written as its ordinal.
enum TEfdIndTipoLeiaute { itlSimplificado, itlCompleto, itlRestritoSaldoEstoque };
// K200 and K280 IND_EST, written as its ordinal.
enum TEfdIndEstoque { estPropInformantePoder, estPropInformanteTerceiros, estPropTerceirosInformante };

// The block's register records.
#define EFD_BLOCK_DEF "bloco_k.def"
#include "efdregdecl.h"

class TBloco_K : public TEfdSPED
{
public:
    TBloco_K() { initRegisters(); }
    ~TBloco_K() override;

#define EFD_BLOCK_DEF "bloco_k.def"
#include "efdblockclass.h"

    // The layout kind of the block: the K010's.
    TEfdIndTipoLeiaute tipoLeiaute() const
    {
        return m_K001.RegistroK010 ? m_K001.RegistroK010->IND_TIPO_LEIAUTE : itlSimplificado;
    }

protected:
    // The K010 is created with the K001 and is never absent.
    void initRegisters() override { RegistroK010New(); }
};
