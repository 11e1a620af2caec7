// Block D writer: transport and communication services.
#pragma once

#include "efdsped.h"

// The block's register records.
#define EFD_BLOCK_DEF "bloco_d.def"
#include "efdregdecl.h"

class TBloco_D : public TEfdSPED
{
public:
    ~TBloco_D() override;

#define EFD_BLOCK_DEF "bloco_d.def"
#include "efdblockclass.h"
};
