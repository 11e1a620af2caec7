// Block E writer: ICMS and IPI assessment.
#pragma once

#include "efdsped.h"

// Enumerated codes used only by Block E.

// E210 IND_MOV_ST, written as the ordinal.
enum TEfdMovimentoST { mstSemOperacaoST, mstComOperacaoST };
// E310 IND_MOV_DIFAL, written as the ordinal.
enum TEfdMovimentoDIFAL { mDifalSemOperacaoICMS, mDifalComOperacaoICMS };
// E530 IND_AJ, written as the ordinal: "0" debit, "1" credit.
enum TEfdTipoAjuste { ajDebito, ajCredito };
// E530 IND_DOC: "0" to "3", "9" for any other origin.
enum TEfdOrigemDocto { odPorcessoJudicial, odProcessoAdminist, odPerDcomp, odDocumentoFiscal, odOutros };

const char *efdCode(TEfdOrigemDocto v);

// The block's register records.
#define EFD_BLOCK_DEF "bloco_e.def"
#include "efdregdecl.h"

// An E100 is created with its E110: the E110 holder of a new E100 is never empty (efdbloco_e.cpp; as
// for any register, running out of memory there ends the program).
template <>
RegisterOne<TRegistroE110>::RegisterOne() noexcept;

class TBloco_E : public TEfdSPED
{
public:
    ~TBloco_E() override;

#define EFD_BLOCK_DEF "bloco_e.def"
#include "efdblockclass.h"
};
