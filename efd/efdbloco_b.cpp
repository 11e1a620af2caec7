// Block B writer: the codes of the deduction, process and obligation indicators.
#include "efdbloco_b.h"

#include <iterator>

namespace {

// The code of the value in its table; empty outside it.
template <std::size_t N>
const char *daTabela(const char *const (&t)[N], int v)
{
    return v >= 0 && std::size_t(v) < N ? t[v] : "";
}

} // namespace

const char *efdCode(TEfdIndicadorDeducao v)
{
    static const char *const t[] = {"0", "1", "2", "9"};
    return daTabela(t, v);
}

const char *efdCode(TEfdIndicadorProcesso v)
{
    static const char *const t[] = {"0", "1", "2", "9"};
    return daTabela(t, v);
}

const char *efdCode(TEfdIndicadorObrigacao v)
{
    static const char *const t[] = {"0", "1", "2"};
    return daTabela(t, v);
}

#define EFD_BLOCK_CLASS TBloco_B
#define EFD_BLOCK_DEF "bloco_b.def"
#include "efdblockimpl.h"
