// Block E writer: the code tables of its enumerations and its named rules.
#include "efdbloco_e.h"

const char *efdCode(TEfdOrigemDocto v)
{
    static const char *const t[] = {"0", "1", "2", "3", "9"};
    return v >= 0 && std::size_t(v) < std::size(t) ? t[v] : "";
}

template <>
RegisterOne<TRegistroE110>::RegisterOne() noexcept : m_p(new TRegistroE110())
{
}

namespace {

using efd::LineScope;

constexpr efd::Rule kValor = efd::rules::amount();
constexpr efd::Cond kAntesDe2017 = efd::beforeDate(2017, 1, 1);

// Layout 003 has the NF-e key before the item; the key of later layouts is the line's last field.
void chaveAntesDoItem(LineScope &line, const TRegistroE113 &r)
{
    if (line.context().versao == vlVersao102)
        line.textField(r.CHV_NFE);
    line.textField(r.COD_ITEM);
}

// The first E310 layout (periods of 2016) has each poverty-fund total right after its rate-difference
// amount: the fund's debits after the other debits, the fund's credits after the credits.
void debitosDifal2016(LineScope &line, const TRegistroE310 &r)
{
    line.campo("VL_OUT_DEB_DIFAL");
    line.field(r.VL_OUT_DEB_DIFAL, kValor);
    line.campo("VL_TOT_DEB_FCP");
    line.field(r.VL_TOT_DEB_FCP, kValor.when(kAntesDe2017));
}

void creditosDifal2016(LineScope &line, const TRegistroE310 &r)
{
    line.campo("VL_TOT_CREDITOS_DIFAL");
    line.field(r.VL_TOT_CREDITOS_DIFAL, kValor);
    line.campo("VL_TOT_CRED_FCP");
    line.field(r.VL_TOT_CRED_FCP, kValor.when(kAntesDe2017));
}

} // namespace

#define EFD_BLOCK_CLASS TBloco_E
#define EFD_BLOCK_DEF "bloco_e.def"
#include "efdblockimpl.h"
