// Block 9 writer.
#include "efdbloco_9.h"

#define EFD_BLOCK_CLASS TBloco_9
#define EFD_BLOCK_DEF "bloco_9.def"
#define EFD_BLOCK_CUSTOM_WRITE
#include "efdblockimpl.h"

void TBloco_9::writeRegisters()
{
    efdWrite(*this, m_9001);
    // 9990 counts the block's lines, itself and the 9999 line after it included.
    m_9990.QTD_LIN_9 = m_qtdLin + 2;
    {
        efd::LineScope line(*this, m_9990);
        line.writeInteger(m_9990.QTD_LIN_9, 0);
        line.commit();
    }
    m_9999.QTD_LIN = linhasOutrosBlocos + m_9990.QTD_LIN_9;
    efd::LineScope line(*this, m_9999);
    line.writeInteger(m_9999.QTD_LIN, 0);
    line.commit();
}
