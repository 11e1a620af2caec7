// Block G writer.
#include "efdbloco_g.h"

#define EFD_BLOCK_CLASS TBloco_G
#define EFD_BLOCK_DEF "bloco_g.def"
#include "efdblockimpl.h"
