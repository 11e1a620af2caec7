// Block D writer.
#include "efdbloco_d.h"

#define EFD_BLOCK_CLASS TBloco_D
#define EFD_BLOCK_DEF "bloco_d.def"
#include "efdblockimpl.h"
