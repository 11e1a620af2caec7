// Block B writer: service-tax (ISS) bookkeeping.
#pragma once

#include "efdsped.h"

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
