// Block G writer: fixed-asset ICMS credit (CIAP).
#pragma once

#include "efdsped.h"

class TBloco_G : public TEfdSPED
{
public:
#define EFD_BLOCK_DEF "bloco_g.def"
#include "efdblockclass.h"
};
