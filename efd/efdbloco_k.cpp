// Block K writer.
#include "efdbloco_k.h"

#define EFD_BLOCK_CLASS TBloco_K
#define EFD_BLOCK_DEF "bloco_k.def"
#include "efdblockimpl.h"
