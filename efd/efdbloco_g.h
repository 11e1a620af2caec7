// Block G writer: fixed-asset ICMS credit (CIAP).
#pragma once

#include "efdsped.h"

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
