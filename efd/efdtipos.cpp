// Code tables of the enumerated fields.
#include "efdtipos.h"

#include "efd/base/versaoleiaute.h"

#include <iterator>

namespace {

template <std::size_t N>
const char *fromTable(const char *const (&table)[N], int v)
{
    // Any ordinal outside 0..N-1, negatives included, yields the empty code. Example: with the
    // ten-entry kDigits, v = 10 gives "".
    return v >= 0 && std::size_t(v) < N ? table[v] : "";
}

const char *const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

} // namespace

const char *efdCode(TEfdIndMov v) { return fromTable(kDigits, v); }

const char *efdCode(TEfdVersaoLeiauteLivrano v)
{
    static const char *const t[] = {"001", "002", "003", "004", "005", "006", "007", "008", "009", "010",
                                    "011", "012", "013", "014", "015", "016", "017", "018", "019", "020"};
    static_assert(std::size(t) == vlVersao119);
    // Enum values start at 1, so the index is shifted down by one: vlVersao112 (13) reads index
    // 12, "013". The static_assert ties the table's length to the last version, so a new version
    // needs its code here.
    return fromTable(t, int(v) - 1);
}

const char *efdCode(TEfdCodFin v) { return fromTable(kDigits, v); }

const char *efdCode(TEfdIndPerfil v)
{
    // pfNenhum, the fifth value, writes an empty field.
    static const char *const t[] = {"A", "B", "C", "D", ""};
    return fromTable(t, v);
}

const char *efdCode(TEfdIndAtiv v) { return fromTable(kDigits, v); }
const char *efdCode(TEfdIndOper v) { return fromTable(kDigits, v); }
const char *efdCode(TEfdIndEmit v) { return fromTable(kDigits, v); }

const char *efdCode(TEfdCodSit v)
{
    static const char *const t[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08"};
    return fromTable(t, v);
}

const char *efdCode(TEfdTipoTransporte v)
{
    // The codes are not the ordinals: ttOutros is index 6 and writes "9".
    static const char *const t[] = {"0", "1", "2", "3", "4", "5", "9"};
    return fromTable(t, v);
}

const char *efdCode(TEfdGrupoTensao v)
{
    // gtNenhum at index 0 writes an empty field. Each group after it writes its index as two
    // digits.
    static const char *const t[] = {"", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14"};
    return fromTable(t, v);
}

const char *efdCode(TEfdIndRec v) { return fromTable(kDigits, v); }

const char *efdCode(TEfdTipoItem v)
{
    static const char *const t[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "99"};
    return fromTable(t, v);
}

const char *indFrtC100(int v, QDate dtIni)
{
    static const char *const before2012[] = {"1", "2", "0", "1", "2", "9", ""};
    static const char *const until2017[] = {"0", "1", "2", "0", "1", "9", ""};
    static const char *const from2018[] = {"0", "1", "2", "3", "4", "9", ""};
    // The period's first day picks the table, so one ordinal writes different codes. Example:
    // tfPorContaEmitente (0) writes "1" before 2012-01-01 and "0" from then on. tfNenhum is empty
    // in all three tables.
    if (dtIni < QDate(2012, 1, 1))
        return fromTable(before2012, v);
    if (dtIni < QDate(2018, 1, 1))
        return fromTable(until2017, v);
    return fromTable(from2018, v);
}

const char *indFrtD100(int v, QDate dtIni)
{
    static const char *const before[] = {"1", "2", "0", "1", "2", "9", ""};
    static const char *const after[] = {"0", "1", "2", "0", "1", "9", ""};
    // Here a single boundary, the period starting on or after 2012-07-01, switches to the second
    // table.
    return fromTable(dtIni < QDate(2012, 7, 1) ? before : after, v);
}

const char *apuracaoIpiC170(int v, QDate)
{
    static const char *const t[] = {"0", "1", ""};
    return fromTable(t, v);
}

const char *apuracaoIpiE500(int v, QDate) { return fromTable(kDigits, v); }

const char *origemProcessoC111(int v, QDate)
{
    // For C111, opSecexRFB, opOutros and opNenhum all write "9".
    static const char *const t[] = {"0", "1", "2", "9", "9", "9"};
    return fromTable(t, v);
}

const char *origemProcessoE112(int v, QDate)
{
    static const char *const t[] = {"0", "1", "2", "3", "9", "9"};
    return fromTable(t, v);
}

const char *origemProcessoE116(int v, QDate)
{
    // Unlike E112, opNenhum writes an empty field here.
    static const char *const t[] = {"0", "1", "2", "3", "9", ""};
    return fromTable(t, v);
}

const char *tpLigacaoC500(int v, QDate)
{
    static const char *const t[] = {"", "1", "2", "3"};
    return fromTable(t, v);
}

const char *tpLigacao1500(int v, QDate)
{
    // tlNenhum writes "1" here like tlMonofasico, whereas C500 leaves it empty.
    static const char *const t[] = {"1", "1", "2", "3"};
    return fromTable(t, v);
}

const char *indEmitD700(int v, QDate)
{
    // Only ordinals 0 and 1 have codes; any other value writes an empty field.
    static const char *const t[] = {"1", "2"};
    return fromTable(t, v);
}

TEfdVersaoLeiauteLivrano versaoLeiauteDoPeriodo(QDate dtFin)
{
    // A period before the first file (refused by the engine) is given the first version written.
    const int v = numeroVersaoLeiaute(dtFin);
    // Any nonzero number is cast unchanged, which relies on the enum's values being the layout
    // numbers.
    return v == 0 ? vlVersao101 : TEfdVersaoLeiauteLivrano(v);
}
