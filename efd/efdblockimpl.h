// Included in a block writer's source file, after its checks and named rules, with EFD_BLOCK_CLASS
// and EFD_BLOCK_DEF defined: generates one line writer per register of the table (fields in order,
// conditions, checks, children depth first), the block's writing order and its reset, the creation
// operations `Registro` + code + `New`, the deletion of the registers the block creates, and the
// block's layout as data. Each field's fill rule is checked against the field's type while compiling.
// Define EFD_BLOCK_CUSTOM_WRITE when the block writes its own order (Block 9).
// No include guard: included once per block.

#include "efdcriacao.h"

namespace {

#define EFD_TOP(R_) [[maybe_unused]] void efdWrite(TEfdSPED &, const TRegistro##R_ &);
#define EFD_OPEN(R_) EFD_TOP(R_)
#define EFD_BEGIN(R_, P_) EFD_TOP(R_)
#include EFD_BLOCK_DEF
#include "efddefundef.h"

// Whether an opening register has data to write: a child that IND_MOV governs (the always-written
// ones do not count) and, where the table says so, the block's condition.
#define EFD_TOP(R_)                                                                                    \
    [[maybe_unused]] bool efdTemDados([[maybe_unused]] const TEfdSPED &w, [[maybe_unused]] const TRegistro##R_ &r) \
    {                                                                                                  \
        using namespace efd;                                                                           \
        bool filhos = false, cond = true;
#define EFD_OPEN(R_) EFD_TOP(R_)
#define EFD_BEGIN(R_, P_) EFD_TOP(R_)
#define EFD_DATA_WHEN(C_) cond = cond && efd::holdsIn(w.context(), C_, r);
#define EFD_LIST(C_) filhos = filhos || r.Registro##C_.temItens();
#define EFD_LIST_STREAM(C_) EFD_LIST(C_)
#define EFD_ONE(C_) filhos = filhos || bool(r.Registro##C_);
#define EFD_ONE_CREATED(C_) EFD_ONE(C_)
#define EFD_END()                                                                                      \
    return filhos && cond;                                                                             \
    }
#include EFD_BLOCK_DEF
#include "efddefundef.h"

#define EFD_TOP(R_)                                                                                    \
    void efdWrite(TEfdSPED &w, const TRegistro##R_ &r)                                                 \
    {                                                                                                  \
        using namespace efd;                                                                           \
        using namespace efd::rules;                                                                    \
        if (w.Checks && w.vetoed(RegId::r##R_, r))                                                     \
            return;                                                                                    \
        LineScope line(w, r);                                                                          \
        [[maybe_unused]] bool withData = true;
#define EFD_BEGIN(R_, P_) EFD_TOP(R_)
#define EFD_OPEN(R_)                                                                                   \
    void efdWrite(TEfdSPED &w, const TRegistro##R_ &r)                                                 \
    {                                                                                                  \
        using namespace efd;                                                                           \
        using namespace efd::rules;                                                                    \
        /* A block declared with data but holding no register is written as a block without data. */ \
        bool withData = r.IND_MOV == imComDados && efdTemDados(w, r);                                  \
        LineScope line(w, r);                                                                          \
        line.field(withData ? imComDados : imSemDados, efd::rules::code());                            \
        line.commit();
#define EFD_END()                                                                                      \
        line.commit();                                                                                 \
    }
#define EFD_WHEN(C_)                                                                                   \
    if (!line.holds(C_, r))                                                                            \
        return;
#define EFD_CHECKS(F_)                                                                                 \
    if (w.OnError)                                                                                     \
        F_(w, r);
#define EFD_LINE_FLAGS(F_) line.condicoes(F_(w.context(), r));
#define EFD_FIELD(N_, T_, RULE_)                                                                       \
    static_assert(efd::ruleFits<T_>(RULE_), "the fill rule of " #N_ " does not suit its type " #T_); \
    line.campo(#N_);                                                                                   \
    line.field(r.N_, RULE_);
#define EFD_FIELD_ALT(N_, T_, RULE_) EFD_FIELD(N_, T_, RULE_)
#define EFD_FIELD_RULE(N_, T_, F_) F_(line, r);
#define EFD_LIST(C_)                                                                                   \
    line.commit();                                                                                     \
    if (withData) {                                                                                    \
        /* The registers rendered ahead come first, in their order. */                                 \
        if (efd::Spool *spool = r.Registro##C_.spool())                                                \
            w.emiteSpool(*spool);                                                                      \
        for (const auto &child : r.Registro##C_)                                                       \
            efdWrite(w, *child);                                                                       \
    }
#define EFD_LIST_STREAM(C_) EFD_LIST(C_)
#define EFD_ONE(C_)                                                                                    \
    line.commit();                                                                                     \
    if (withData && r.Registro##C_)                                                                    \
        efdWrite(w, *r.Registro##C_);
#define EFD_ONE_CREATED(C_) EFD_ONE(C_)
#define EFD_ONE_ALWAYS(C_)                                                                             \
    line.commit();                                                                                     \
    if (r.Registro##C_)                                                                                \
        efdWrite(w, *r.Registro##C_);
#include EFD_BLOCK_DEF
#include "efddefundef.h"

} // namespace

// The block's layout as data: per register its fields (REG first) with their conditions, and its gates.
namespace {
using namespace efd;
using namespace efd::rules;

#define EFD_TOP(R_) constexpr efd::LayoutCampo kCampos##R_[] = {{"REG", {}},
#define EFD_BEGIN(R_, P_) EFD_TOP(R_)
#define EFD_OPEN(R_) EFD_TOP(R_) {efd::nomeIndMov(RegId::r##R_), {}},
#define EFD_FIELD(N_, T_, RULE_) {(RULE_).nomePadrao ? (RULE_).nomePadrao : #N_, (RULE_).cond},
#define EFD_FIELD_ALT(N_, T_, RULE_) EFD_FIELD(N_, T_, RULE_)
#define EFD_FIELD_RULE(N_, T_, F_) {#N_, {}},
#define EFD_END() };
#define EFD_CLOSE(R_, Q_) constexpr efd::LayoutCampo kCampos##R_[] = {{"REG", {}}, {#Q_, {}}};
#include EFD_BLOCK_DEF
#include "efddefundef.h"

#define EFD_TOP(R_) constexpr efd::LayoutGate kGate##R_ = efd::LayoutGate {}
#define EFD_BEGIN(R_, P_) EFD_TOP(R_)
#define EFD_OPEN(R_) EFD_TOP(R_)
#define EFD_WHEN(C_) + efd::gateOf(C_)
#define EFD_END() ;
#define EFD_CLOSE(R_, Q_) constexpr efd::LayoutGate kGate##R_ = efd::LayoutGate {};
#include EFD_BLOCK_DEF
#include "efddefundef.h"

// The whole block's gate: the conditions of EFD_BLOCK_WHEN.
constexpr efd::LayoutGate kGateBloco = efd::LayoutGate {}
#define EFD_BLOCK_WHEN(C_) + efd::gateOf(C_)
#include EFD_BLOCK_DEF
#include "efddefundef.h"
;

constexpr efd::LayoutRegistro kLayout[] = {
#define EFD_TOP(R_) {RegId::r##R_, kGate##R_, kCampos##R_},
#define EFD_BEGIN(R_, P_) EFD_TOP(R_)
#define EFD_OPEN(R_) EFD_TOP(R_)
#define EFD_CLOSE(R_, Q_) EFD_TOP(R_)
#include EFD_BLOCK_DEF
#include "efddefundef.h"
};

} // namespace

// Out of line, so that code holding a block never expands the destruction of its register trees.
EFD_BLOCK_CLASS::~EFD_BLOCK_CLASS() = default;

std::span<const efd::LayoutRegistro> EFD_BLOCK_CLASS::layout() const
{
    return kLayout;
}

bool EFD_BLOCK_CLASS::noPeriodo()
{
    static_assert(!kGateBloco.dados, "a block's gate is a layout version or a period");
    prepareContext();
    return kGateBloco.periodo.holds(context());
}

// Creation and deletion of the registers the block creates: the children created with a register come
// with it; the complete register of a streamed list is rendered when the next one is created.
namespace {
#define EFD_TOP(R_) [[maybe_unused]] void efdCriaFilhos(TRegistro##R_ *r);
#define EFD_OPEN(R_) EFD_TOP(R_)
#define EFD_BEGIN(R_, P_) EFD_TOP(R_)
#include EFD_BLOCK_DEF
#include "efddefundef.h"

#define EFD_TOP(R_)                                                                                    \
    void efdCriaFilhos([[maybe_unused]] TRegistro##R_ *r)                                              \
    {
#define EFD_OPEN(R_) EFD_TOP(R_)
#define EFD_BEGIN(R_, P_) EFD_TOP(R_)
#define EFD_ONE_CREATED(C_)                                                                            \
    r->Registro##C_.reset(new TRegistro##C_());                                                        \
    efdCriaFilhos(r->Registro##C_.get());
#define EFD_END() }
#include EFD_BLOCK_DEF
#include "efddefundef.h"
} // namespace

#define EFD_BEGIN(R_, P_)                                                                              \
    TRegistro##R_ *EFD_BLOCK_CLASS::Registro##R_##New()                                                \
    {                                                                                                  \
        if constexpr (efd::Fluxo<TRegistro##R_>::value)                                                \
            efd::renderizaConcluido<TRegistro##R_>(*this, [this](const TRegistro##R_ &x) { efdWrite(*this, x); }); \
        TRegistro##R_ *r = efd::newRegister<TRegistro##R_>(*this);                                     \
        efdCriaFilhos(r);                                                                              \
        return r;                                                                                      \
    }                                                                                                  \
    void efdDelete(TRegistro##R_ *p) noexcept { delete p; }
#include EFD_BLOCK_DEF
#include "efddefundef.h"

#ifndef EFD_BLOCK_CUSTOM_WRITE
void EFD_BLOCK_CLASS::writeRegisters()
{
#define EFD_TOP(R_) efdWrite(*this, m_##R_);
#define EFD_OPEN(R_) efdWrite(*this, m_##R_);
#define EFD_CLOSE(R_, Q_) m_##R_.Q_ = writeClosing(RegId::r##R_, #R_);
#include EFD_BLOCK_DEF
#include "efddefundef.h"
}
#endif

void EFD_BLOCK_CLASS::resetRegisters()
{
#define EFD_TOP(R_) m_##R_ = TRegistro##R_{};
#define EFD_OPEN(R_) m_##R_ = TRegistro##R_{};
#define EFD_CLOSE(R_, Q_) m_##R_ = TRegistro##R_{};
#include EFD_BLOCK_DEF
#include "efddefundef.h"
}

#undef EFD_BLOCK_CLASS
#undef EFD_BLOCK_DEF
#undef EFD_BLOCK_CUSTOM_WRITE
