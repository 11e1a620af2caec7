// Block 1 writer: complementary information.
#pragma once

#include "efdsped.h"

// The block's register records.
#define EFD_BLOCK_DEF "bloco_1.def"
#include "efdregdecl.h"

class TBloco_1 : public TEfdSPED
{
public:
    ~TBloco_1() override;

#define EFD_BLOCK_DEF "bloco_1.def"
#include "efdblockclass.h"
};
