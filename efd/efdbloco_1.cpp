// Block 1 writer.
#include "efdbloco_1.h"

#define EFD_BLOCK_CLASS TBloco_1
#define EFD_BLOCK_DEF "bloco_1.def"
#include "efdblockimpl.h"
