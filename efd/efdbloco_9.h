// Block 9 writer: one 9900 line per register code written in the file, 9990 and the file's last line 9999.
#pragma once

#include "efdsped.h"

// The block's register records.
#define EFD_BLOCK_DEF "bloco_9.def"
#include "efdregdecl.h"

class TBloco_9 : public TEfdSPED
{
public:
    TBloco_9() { Registro9001().IND_MOV = imComDados; }

    // Lines of the blocks before Block 9, set by the generator before it writes this block.
    int linhasOutrosBlocos = 0;

    ~TBloco_9() override;

#define EFD_BLOCK_DEF "bloco_9.def"
#include "efdblockclass.h"

protected:
    void initRegisters() override { Registro9001().IND_MOV = imComDados; }
};
