// Block D writer: transport and communication services.
#pragma once

#include "efdsped.h"

class TBloco_D : public TEfdSPED
{
public:
#define EFD_BLOCK_DEF "bloco_d.def"
#include "efdblockclass.h"
};
