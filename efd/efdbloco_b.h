// Block B writer: service-tax (ISS) bookkeeping.
#pragma once

#include "efdsped.h"

// B460 IND_DED: "0", "1", "2", "9".
enum TEfdIndicadorDeducao { tidCompensacaoISS, tidBeneficioFiscal, tidDecisaoAdministrativa, tidOutros };
// B460 IND_PROC: "0", "1", "2", "9".
enum TEfdIndicadorProcesso { tipSefin, tipJusticaFederal, tipJusticaEstadual, tipOutros };
// B460 IND_OBR: "0", "1", "2".
enum TEfdIndicadorObrigacao { tioISSProprio, tioISSSubstituto, tioISSUniprofissionais };

const char *efdCode(TEfdIndicadorDeducao v);
const char *efdCode(TEfdIndicadorProcesso v);
const char *efdCode(TEfdIndicadorObrigacao v);

// The block's register records.
#define EFD_BLOCK_DEF "bloco_b.def"
#include "efdregdecl.h"

class TBloco_B : public TEfdSPED
{
public:
    ~TBloco_B() override;

#define EFD_BLOCK_DEF "bloco_b.def"
#include "efdblockclass.h"
};
