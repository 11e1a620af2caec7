// Register identifiers and their places in the tree, from the layout tables.
#include "efdregid.h"

#include <QHash>
#include <QString>

#include <array>

namespace {

// One entry per register in table order, so entry i describes RegId(i). Child registers carry
// their parent's code and all others an empty string, never null.
constexpr RegisterInfo kInfo[] = {
#define EFD_TOP(code) {#code, ""},
#define EFD_OPEN(code) {#code, ""},
#define EFD_BEGIN(code, parent) {#code, #parent},
#define EFD_CLOSE(code, qtdField) {#code, ""},
#include "efdregistros.def"
#include "efddefundef.h"
};
// Stops the build if this table and the RegId enumeration disagree in count.
static_assert(std::size(kInfo) == std::size_t(RegId::Count));

} // namespace

const RegisterInfo &registerInfo(RegId id)
{
    // No bounds check: id must be below RegId::Count.
    return kInfo[std::size_t(id)];
}

RegId registerId(QStringView code)
{
    // Built once, on the first call; static local initialisation is thread-safe in C++.
    static const QHash<QString, RegId> byCode = [] {
        QHash<QString, RegId> h;
        for (std::size_t i = 0; i < std::size(kInfo); ++i)
            h.insert(QString::fromLatin1(kInfo[i].code), RegId(i));
        return h;
    }();
    // An unknown code yields RegId::Count. The view is copied into a QString on each lookup.
    return byCode.value(code.toString(), RegId::Count);
}
