// Block H writer.
#include "efdbloco_h.h"

#define EFD_BLOCK_CLASS TBloco_H
#define EFD_BLOCK_DEF "bloco_h.def"
#include "efdblockimpl.h"
