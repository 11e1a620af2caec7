// Included by a block writer's header with EFD_BLOCK_DEF naming the block's layout table: one struct per
// register of the block (`TRegistro0150`) with the standard's field names and its child lists, the list
// aliases, each register's place in the tree, and the out-of-line deletion of the registers the block
// creates (defined in the block's source file).
// No include guard: included once per block.

#define EFD_TOP(code) struct TRegistro##code;
// Together with the EFD_TOP line above, this first pass forward-declares every register of the
// block, so a struct in the later pass can hold a list of a child whose own definition comes after
// it.
#define EFD_OPEN(code) struct TRegistro##code;
// The parent argument is not used here; child registers are declared just like the others.
#define EFD_BEGIN(code, parent) struct TRegistro##code;
// The counter's name is not used in this pass.
#define EFD_CLOSE(code, qtdField) struct TRegistro##code;
#include EFD_BLOCK_DEF
#include "efddefundef.h"

// Only registers with a parent get a declared efdDelete; top, opening and closing registers get
// none here. Each takes a pointer to that register and is noexcept.
#define EFD_BEGIN(code, parent) void efdDelete(TRegistro##code *) noexcept;
#include EFD_BLOCK_DEF
#include "efddefundef.h"

// The registers of streamed lists (efd::Fluxo).
#define EFD_LIST_STREAM(child)                                                                         \
    template <>                                                                                        \
    struct efd::Fluxo<TRegistro##child> : std::true_type                                               \
    {                                                                                                  \
    };
#include EFD_BLOCK_DEF
#include "efddefundef.h"

// The struct is left open so that the EFD_FIELD and EFD_LIST lines of the table add its members
// until EFD_END closes it. For instance, EFD_TOP(0150) gives Code "0150" and Id RegId::r0150.
#define EFD_TOP(code)                                                                                  \
    struct TRegistro##code : TRegistro                                                                 \
    {                                                                                                  \
        static constexpr RegId Id = RegId::r##code;                                                    \
        static constexpr const char *Code = #code;
// Same open body, but an opening register derives from TOpenBlocos instead of TRegistro.
#define EFD_OPEN(code)                                                                                 \
    struct TRegistro##code : TOpenBlocos                                                               \
    {                                                                                                  \
        static constexpr RegId Id = RegId::r##code;                                                    \
        static constexpr const char *Code = #code;
// A child register's struct has the same form as a top-level one; its parent is recorded only by
// the ParentOf pass below.
#define EFD_BEGIN(code, parent) EFD_TOP(code)
// Closes whichever struct EFD_TOP, EFD_OPEN or EFD_BEGIN left open.
#define EFD_END() };
// A closing register is complete in this one macro, with no EFD_END after it. Its only member of
// its own is an int counter, named by qtdField and starting at 0.
#define EFD_CLOSE(code, qtdField)                                                                      \
    struct TRegistro##code : TRegistro                                                                 \
    {                                                                                                  \
        static constexpr RegId Id = RegId::r##code;                                                    \
        static constexpr const char *Code = #code;                                                     \
        int qtdField = 0;                                                                              \
    };
// The rule is ignored when declaring the member. The `{}` value-initialises every field, so
// integers start at 0 and class types start default-constructed.
#define EFD_FIELD(name, type, rule) type name{};
#define EFD_FIELD_RULE(name, type, fn) type name{};
// A child list is a member named Registro plus the child's code, the name ParentOf::slot looks up.
#define EFD_LIST(child) RegisterList<TRegistro##child> Registro##child;
// A streamed list has the same member type as an ordinary one; it differs only by the efd::Fluxo
// specialisation made in the earlier pass.
#define EFD_LIST_STREAM(child) RegisterList<TRegistro##child> Registro##child;
// All three single-child forms declare the same RegisterOne member; nothing in the struct tells
// them apart.
#define EFD_ONE_CREATED(child) RegisterOne<TRegistro##child> Registro##child;
#define EFD_ONE(child) RegisterOne<TRegistro##child> Registro##child;
#define EFD_ONE_ALWAYS(child) RegisterOne<TRegistro##child> Registro##child;
#include EFD_BLOCK_DEF
#include "efddefundef.h"

// List aliases exist only for registers with a parent, e.g. TRegistro0150List.
#define EFD_BEGIN(code, parent) using TRegistro##code##List = RegisterList<TRegistro##code>;
#include EFD_BLOCK_DEF
#include "efddefundef.h"

// Top-level registers have no parent: the type is void and no slot function exists.
#define EFD_TOP(code)                                                                                  \
    template <>                                                                                        \
    struct ParentOf<TRegistro##code>                                                                   \
    {                                                                                                  \
        using type = void;                                                                             \
    };
// Opening and closing registers are treated as parentless as well.
#define EFD_OPEN(code) EFD_TOP(code)
#define EFD_CLOSE(code, qtdField) EFD_TOP(code)
// slot returns a reference to the parent's member that holds this child. It compiles only if the
// parent's struct declares a member named Registro plus the child's code. For instance,
// EFD_BEGIN(0150, 0001) gives slot(p) returning p.Registro0150.
#define EFD_BEGIN(code, parent)                                                                        \
    template <>                                                                                        \
    struct ParentOf<TRegistro##code>                                                                   \
    {                                                                                                  \
        using type = TRegistro##parent;                                                                \
        static auto &slot(TRegistro##parent &p) { return p.Registro##code; }                           \
    };
#include EFD_BLOCK_DEF
#include "efddefundef.h"
#undef EFD_BLOCK_DEF
