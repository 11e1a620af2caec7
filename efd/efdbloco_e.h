// Block E writer: ICMS and IPI assessment.
#pragma once

#include "efdsped.h"

class TBloco_E : public TEfdSPED
{
public:
#define EFD_BLOCK_DEF "bloco_e.def"
#include "efdblockclass.h"
};
