// Block H writer: inventory.
#pragma once

#include "efdsped.h"

// The block's register records.
#define EFD_BLOCK_DEF "bloco_h.def"
#include "efdregdecl.h"

class TBloco_H : public TEfdSPED
{
public:
    ~TBloco_H() override;

#define EFD_BLOCK_DEF "bloco_h.def"
#include "efdblockclass.h"
};
