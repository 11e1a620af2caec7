// Block H writer: inventory.
#pragma once

#include "efdsped.h"

class TBloco_H : public TEfdSPED
{
public:
#define EFD_BLOCK_DEF "bloco_h.def"
#include "efdblockclass.h"
};
