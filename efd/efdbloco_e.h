// Block E writer: ICMS and IPI assessment.
#pragma once

#include "efdsped.h"

// The block's register records.
#define EFD_BLOCK_DEF "bloco_e.def"
#include "efdregdecl.h"

class TBloco_E : public TEfdSPED
{
public:
    ~TBloco_E() override;

#define EFD_BLOCK_DEF "bloco_e.def"
#include "efdblockclass.h"
};
