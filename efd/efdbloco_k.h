// Block K writer: production and stock control.
#pragma once

#include "efdsped.h"

class TBloco_K : public TEfdSPED
{
public:
#define EFD_BLOCK_DEF "bloco_k.def"
#include "efdblockclass.h"
};
