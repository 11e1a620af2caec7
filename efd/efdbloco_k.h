// Block K writer: production and stock control.
#pragma once

#include "efdsped.h"

// The block's register records.
#define EFD_BLOCK_DEF "bloco_k.def"
#include "efdregdecl.h"

class TBloco_K : public TEfdSPED
{
public:
    ~TBloco_K() override;

#define EFD_BLOCK_DEF "bloco_k.def"
#include "efdblockclass.h"
};
