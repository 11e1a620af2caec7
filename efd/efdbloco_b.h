// Block B writer: service-tax (ISS) bookkeeping.
#pragma once

#include "efdsped.h"

class TBloco_B : public TEfdSPED
{
public:
#define EFD_BLOCK_DEF "bloco_b.def"
#include "efdblockclass.h"
};
