// Block 1 writer: complementary information.
#pragma once

#include "efdsped.h"

class TBloco_1 : public TEfdSPED
{
public:
#define EFD_BLOCK_DEF "bloco_1.def"
#include "efdblockclass.h"
};
