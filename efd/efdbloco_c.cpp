// Block C writer.
#include "efdbloco_c.h"

#define EFD_BLOCK_CLASS TBloco_C
#define EFD_BLOCK_DEF "bloco_c.def"
#include "efdblockimpl.h"
