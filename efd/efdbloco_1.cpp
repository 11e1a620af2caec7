// Block 1 writer: the code tables, the card operations of the other layout, and the document number checks.
#include "efdbloco_1.h"

#include <iterator>

namespace {

template <std::size_t N>
const char *daTabela(const char *const (&t)[N], int v)
{
    // Any value outside the table, a negative one included, gives an empty code instead of an
    // out-of-bounds read.
    return v >= 0 && std::size_t(v) < N ? t[v] : "";
}

} // namespace

const char *efdCode(TEfdConhecEmbarque v)
{
    static const char *const t[] = {"01", "02", "03", "04", "06", "07", "08", "09", "10", "11", "12",
                                    "13", "14", "16", "17", "18", "19", "20", "91", "92", "93", "99"};
    // Ties the table to the enumeration: one code per enumerator through ceCOutros, so an
    // enumerator added without its code stops the build. Codes are not ordinals: ceBL, ordinal 8,
    // gives "10".
    static_assert(std::size(t) == ceCOutros + 1);
    return daTabela(t, v);
}

const char *efdCode(TEfdClasseConsumo v)
{
    // The code is the ordinal plus one: ccIndustrial, ordinal 3, gives "04".
    static const char *const t[] = {"01", "02", "03", "04", "05", "06", "07", "08"};
    return daTabela(t, v);
}

const char *efdCode(TEfdDispositivo v)
{
    // The code is the ordinal in two digits: cdaNFe, ordinal 2, gives "02".
    static const char *const t[] = {"00", "01", "02", "03", "04", "05"};
    return daTabela(t, v);
}

namespace {

QString versaoDoArquivo(const TEfdSPED &w)
{
    return QString::fromLatin1(efdCode(w.context().versao));
}

// A 1600 after layout 015 is left out; the run says so once, with the first one.
void aviso1600(TEfdSPED &w, const TRegistro1600 &r)
{
    // The cast needs w to be the TBloco_1. Comparing the list's first item with r keeps the
    // warning to one, given with the first 1600 and the whole list's count.
    const TRegistro1600List &lista = static_cast<const TBloco_1 &>(w).Registro1001().Registro1600;
    if (w.context().versao <= vlVersao114 || lista.Items(0) != &r)
        return;
    w.Check(false,
            QStringLiteral("(1-1600) OPERAÇÕES COM CARTÃO: O leiaute %s não tem o registro 1600 (desde o leiaute 016 as operações "
                           "vão no registro 1601); %s registro(s) 1600 não foram gravados!"),
            {versaoDoArquivo(w), QString::number(lista.Count())});
}

// A 1601 before layout 016 is left out; the run says so once, with the first one.
void aviso1601(TEfdSPED &w, const TRegistro1601 &r)
{
    const TRegistro1601List &lista = static_cast<const TBloco_1 &>(w).Registro1001().Registro1601;
    // Same scheme as aviso1600 with the layout test reversed: here layouts from vlVersao115 on
    // return without a report.
    if (w.context().versao >= vlVersao115 || lista.Items(0) != &r)
        return;
    w.Check(false,
            QStringLiteral("(1-1601) OPERAÇÕES COM INSTRUMENTOS DE PAGAMENTO ELETRÔNICO: O leiaute %s não tem o registro 1601 "
                           "(existe desde o leiaute 016); %s registro(s) 1601 não foram gravados!"),
            {versaoDoArquivo(w), QString::number(lista.Count())});
}

// A document number is digits only.
bool numerico(const QString &s)
{
    // Outer blanks are trimmed off, but inner ones fail; empty or blank-only text fails, and only
    // ASCII digits pass: " 0123 " passes, while "12A" and "1 2" fail.
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void check1700(TEfdSPED &w, const TRegistro1700 &r)
{
    // Each field is checked on its own, so one 1700 can give up to three reports.
    w.Check(numerico(r.NUM_DOC_INI), QStringLiteral("(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Inicial"), {r.NUM_DOC_INI});
    w.Check(numerico(r.NUM_DOC_FIN), QStringLiteral("(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Documento Final"), {r.NUM_DOC_FIN});
    w.Check(numerico(r.NUM_AUT), QStringLiteral("(1-1700) Documento Fiscal: Numeração incorreta \"%s\" para Número Autorização"), {r.NUM_AUT});
}

void check1710(TEfdSPED &w, const TRegistro1710 &r)
{
    w.Check(numerico(r.NUM_DOC_INI), QStringLiteral("(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"%s\" para Documento Inicial"),
            {r.NUM_DOC_INI});
    w.Check(numerico(r.NUM_DOC_FIN), QStringLiteral("(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"%s\" para Documento Final"),
            {r.NUM_DOC_FIN});
}

} // namespace

#define EFD_BLOCK_CLASS TBloco_1
#define EFD_BLOCK_DEF "bloco_1.def"
#include "efdblockimpl.h"
