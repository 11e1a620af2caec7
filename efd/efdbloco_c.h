// Block C writer: goods documents.
#pragma once

#include "efdsped.h"

class TBloco_C : public TEfdSPED
{
public:
#define EFD_BLOCK_DEF "bloco_c.def"
#include "efdblockclass.h"
};
