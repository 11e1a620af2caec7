// Register identifiers of every block, from the layout tables (*.def): one identifier per register code
// in the layout's order (the order of Block 9's 9900 lines), its code and its parent's. Cheap to include:
// the register records themselves are declared block by block (efdbloco_*.h).
#pragma once

#include <QHashFunctions>
#include <QStringView>
#include <cstdint>

enum class RegId : std::uint16_t {
#define EFD_TOP(code) r##code,
#define EFD_OPEN(code) r##code,
#define EFD_BEGIN(code, parent) r##code,
#define EFD_CLOSE(code, qtdField) r##code,
#include "efdregistros.def"
#include "efddefundef.h"
    Count
};

inline size_t qHash(RegId id, size_t seed = 0) { return ::qHash(std::uint16_t(id), seed); }

struct RegisterInfo
{
    const char *code;
    const char *parent;   // empty for the registers the block owns directly
};
const RegisterInfo &registerInfo(RegId id);
// The identifier of a register code, or RegId::Count when there is none.
RegId registerId(QStringView code);
