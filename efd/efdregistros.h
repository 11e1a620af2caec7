// The register records of every block, generated from the layout tables (*.def): one struct per
// register (`TRegistro0150`) with the standard's field names, its child lists, and its place in the tree.
#pragma once

#include "efd/base/amount.h"
#include "efdtipos.h"
#include "registro.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

// One identifier per register code, in the layout's order (the order of Block 9's 9900 lines).
enum class RegId : std::uint16_t {
// Each code becomes enumerator r plus the code, numbered from 0 in table order.
#define EFD_TOP(code) r##code,
#define EFD_OPEN(code) r##code,
#define EFD_BEGIN(code, parent) r##code,
#define EFD_CLOSE(code, qtdField) r##code,
#include "efdregistros.def"
#include "efddefundef.h"
    // Count is the number of registers and also the "no such code" value that registerId returns.
    Count
};

// Hashes the underlying 16-bit value so that RegId can key a QHash.
inline size_t qHash(RegId id, size_t seed = 0) { return ::qHash(std::uint16_t(id), seed); }

struct RegisterInfo
{
    // The register's code as written in the layout table, e.g. "0150".
    const char *code;
    const char *parent;   // empty for the registers the block owns directly
};
// Looked up directly by the enumerator's value.
const RegisterInfo &registerInfo(RegId id);
// The identifier of a register code, or RegId::Count when there is none.
RegId registerId(QStringView code);

// Forward declarations let a parent's members name child registers defined after it.
#define EFD_TOP(code) struct TRegistro##code;
#define EFD_OPEN(code) struct TRegistro##code;
#define EFD_BEGIN(code, parent) struct TRegistro##code;
#define EFD_CLOSE(code, qtdField) struct TRegistro##code;
#include "efdregistros.def"
#include "efddefundef.h"

// Left open for the table's field and list lines until EFD_END closes it.
#define EFD_TOP(code)                                                                                  \
    struct TRegistro##code : TRegistro                                                                 \
    {                                                                                                  \
        static constexpr RegId Id = RegId::r##code;                                                    \
        static constexpr const char *Code = #code;
// Opening registers derive from TOpenBlocos.
#define EFD_OPEN(code)                                                                                 \
    struct TRegistro##code : TOpenBlocos                                                               \
    {                                                                                                  \
        static constexpr RegId Id = RegId::r##code;                                                    \
        static constexpr const char *Code = #code;
// Child registers take the top-level form; their parent appears only in ParentOf.
#define EFD_BEGIN(code, parent) EFD_TOP(code)
#define EFD_END() };
// Complete in one macro: one int counter named by qtdField, starting at 0.
#define EFD_CLOSE(code, qtdField)                                                                      \
    struct TRegistro##code : TRegistro                                                                 \
    {                                                                                                  \
        static constexpr RegId Id = RegId::r##code;                                                    \
        static constexpr const char *Code = #code;                                                     \
        int qtdField = 0;                                                                              \
    };
// The rule is ignored here; every field is value-initialised.
#define EFD_FIELD(name, type, rule) type name{};
#define EFD_FIELD_RULE(name, type, fn) type name{};
// The member is named Registro plus the child's code, which ParentOf::slot relies on.
#define EFD_LIST(child) RegisterList<TRegistro##child> Registro##child;
// Here a single child is a std::unique_ptr, owned by its parent and null until one is created.
#define EFD_ONE(child) std::unique_ptr<TRegistro##child> Registro##child;
// The "always" form declares the same unique_ptr; nothing in the struct makes it non-null.
#define EFD_ONE_ALWAYS(child) std::unique_ptr<TRegistro##child> Registro##child;
#include "efdregistros.def"
#include "efddefundef.h"

// Aliases only for registers with a parent.
#define EFD_BEGIN(code, parent) using TRegistro##code##List = RegisterList<TRegistro##code>;
#include "efdregistros.def"
#include "efddefundef.h"

// Registers with no parent get void and no slot.
#define EFD_TOP(code)                                                                                  \
    template <>                                                                                        \
    struct ParentOf<TRegistro##code>                                                                   \
    {                                                                                                  \
        using type = void;                                                                             \
    };
#define EFD_OPEN(code) EFD_TOP(code)
#define EFD_CLOSE(code, qtdField) EFD_TOP(code)
// slot returns a reference to the parent's member for this child; for a single child that is the
// unique_ptr itself.
#define EFD_BEGIN(code, parent)                                                                        \
    template <>                                                                                        \
    struct ParentOf<TRegistro##code>                                                                   \
    {                                                                                                  \
        using type = TRegistro##parent;                                                                \
        static auto &slot(TRegistro##parent &p) { return p.Registro##code; }                           \
    };
#include "efdregistros.def"
#include "efddefundef.h"
