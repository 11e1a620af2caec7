// Block E writer.
#include "efdbloco_e.h"

#define EFD_BLOCK_CLASS TBloco_E
#define EFD_BLOCK_DEF "bloco_e.def"
#include "efdblockimpl.h"
