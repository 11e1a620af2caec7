// Block C writer: goods documents.
#pragma once

#include "efdsped.h"

// The block's register records.
#define EFD_BLOCK_DEF "bloco_c.def"
#include "efdregdecl.h"

class TBloco_C : public TEfdSPED
{
public:
    ~TBloco_C() override;

#define EFD_BLOCK_DEF "bloco_c.def"
#include "efdblockclass.h"
};
