// Block B writer.
#include "efdbloco_b.h"

#define EFD_BLOCK_CLASS TBloco_B
#define EFD_BLOCK_DEF "bloco_b.def"
#include "efdblockimpl.h"
