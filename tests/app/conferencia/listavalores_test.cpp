// Value lists of the rules file: the keys kept from "valores" and the entries the check reads,
// long lists included.
#include "app/conferencia/listavalores.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct CasoChaves
{
    const char16_t *valores;
    const char16_t *chaves;
};

// For each entry with "=", the text before the first "=" is kept and ended with ";"; an entry
// without "=" stays as written with its own separator. Only the blanks around the whole list are
// removed, so "0 = Entrada" keeps "0 " and "=x" leaves an empty key.
TEST(ChavesValores, KeepsTheKeysOfEveryEntry)
{
    const CasoChaves casos[] = {
        {u"A=x;B=y", u"A;B;"},
        {u"A;B;C", u"A;B;C"},
        {u"A;B=y", u"A;B;"},
        {u"A=x;B", u"A;B"},
        {u"0=Entrada;1=Saída", u"0;1;"},
        {u"  0=Entrada;1=Saída \t", u"0;1;"},
        {u"A=x=z;B", u"A;B"},
        {u"A;B;", u"A;B;"},
        {u"X", u"X"},
        {u"X=descrição", u"X;"},
        {u"", u""},
        {u";;", u";;"},
        {u"=x;B", u";B"},
        {u"0 = Entrada;1 = Saída", u"0 ;1 ;"},
    };
    for (const CasoChaves &c : casos)
        EXPECT_EQ(ChavesValores(QString::fromUtf16(c.valores)), QString::fromUtf16(c.chaves)) << QString::fromUtf16(c.valores).toStdString();
}

struct CasoSepara
{
    const char16_t *lista;
    std::vector<const char16_t *> entradas;
};

QStringList textos(const std::vector<const char16_t *> &v)
{
    QStringList l;
    for (const char16_t *t : v)
        l << QString::fromUtf16(t);
    return l;
}

// Entries are split at ";" and at blanks, and quotes keep both inside one entry. A doubled quote
// is one quote, and an unclosed quote runs to the end. A closing ";" adds an empty last entry
// while a blank before ";" adds none, and an empty or all-blank list gives no entry.
TEST(SeparaValores, SplitsAtSemicolonsBlanksAndQuotes)
{
    const CasoSepara casos[] = {
        {u"A;B;C", {u"A", u"B", u"C"}},
        {u"A;B;", {u"A", u"B", u""}},
        {u"0 ;1 ;", {u"0", u"1", u""}},
        {u"A B;C", {u"A", u"B", u"C"}},
        {u"  A;\tB", {u"A", u"B"}},
        {u"\"A B\";C", {u"A B", u"C"}},
        {u"\"A\"\"B\";C", {u"A\"B", u"C"}},
        {u"\"A;B", {u"A;B"}},
        {u"\"A\"B", {u"A", u"B"}},
        {u"A;;B", {u"A", u"", u"B"}},
        {u"REGRA_MAIOR_ZERO", {u"REGRA_MAIOR_ZERO"}},
        {u"", {}},
        {u"   ", {}},
        {u";", {u"", u""}},
    };
    for (const CasoSepara &c : casos)
        EXPECT_EQ(SeparaValores(QString::fromUtf16(c.lista)), textos(c.entradas)) << QString::fromUtf16(c.lista).toStdString();
}

TEST(SeparaValores, ReadsALongListToItsEnd)
{
    QString lista;
    // Each entry has four zero-padded digits and its own ";", so 600 entries give 601, the last
    // one empty, and entry 599 is "0599".
    for (int i = 0; i < 600; ++i)
        lista += QStringLiteral("%1;").arg(i, 4, 10, QLatin1Char('0'));
    const QStringList entradas = SeparaValores(lista);
    ASSERT_EQ(entradas.size(), 601);
    EXPECT_EQ(entradas.at(599), u"0599");
}

} // namespace
