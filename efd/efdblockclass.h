// Included inside a block writer's class body with EFD_BLOCK_DEF naming the block's layout table:
// declares the block-owned registers and, per register code, `Registro` + code + `New` (defined out of
// line, in the block's source file) and the line counter `Registro` + code + `Count`.
// No include guard: included once per block class.

#define EFD_TOP(R_)                                                                                    \
public:                                                                                                \
    TRegistro##R_ &Registro##R_() { return m_##R_; }                                                   \
    const TRegistro##R_ &Registro##R_() const { return m_##R_; }                                       \
    TRegistro##R_ *Registro##R_##New() { return &m_##R_; }                                             \
    TRegistro##R_ &single(std::type_identity<TRegistro##R_>) { return m_##R_; }                        \
                                                                                                       \
private:                                                                                               \
    TRegistro##R_ m_##R_;                                                                              \
                                                                                                       \
public:
#define EFD_OPEN(R_) EFD_TOP(R_)
#define EFD_CLOSE(R_, Q_) EFD_TOP(R_)
#define EFD_BEGIN(R_, P_)                                                                              \
    TRegistro##R_ *Registro##R_##New();                                                                \
    int Registro##R_##Count() const { return count(RegId::r##R_); }
#include EFD_BLOCK_DEF
#include "efddefundef.h"
#undef EFD_BLOCK_DEF

    std::span<const efd::LayoutRegistro> layout() const override;
    bool noPeriodo() override;

protected:
    void writeRegisters() override;
    void resetRegisters() override;

public:
