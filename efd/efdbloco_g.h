// Block G writer: fixed-asset ICMS credit (CIAP).
#pragma once

#include "efdsped.h"

// G125 TIPO_MOV, the codes of the guide's table: SI initial balance, IM single asset, IA asset under
// construction (component), CI its completion, MC from current assets, BA end of the appropriation, AT
// sale or transfer, PE loss or deterioration, OT other exits.
enum TEfdMovimentoBens {
    mbSaldoInicial, mbImobilizacaoIndividual, mbImobilizacaoAndamento, mbConclusaoImobilizacao,
    mbImobilizacaoCirculante, mbBaixaFimApropriacao, mbAlienacaoTransferencia, mbPerecimento, mbOutrasSaidas,
};

const char *efdCode(TEfdMovimentoBens v);

// The block's register records.
#define EFD_BLOCK_DEF "bloco_g.def"
#include "efdregdecl.h"

class TBloco_G : public TEfdSPED
{
public:
    ~TBloco_G() override;

#define EFD_BLOCK_DEF "bloco_g.def"
#include "efdblockclass.h"
};
