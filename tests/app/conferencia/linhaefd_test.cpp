// Fields of an EFD line, trimming of values and the locale-free reading of numbers, as one-line
// cases.
#include "app/conferencia/linhaefd.h"
#include "app/conferencia/numeroefd.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

struct CasoCampo
{
    const char *linha;
    int k;
    const char *campo;
};

// CampoDaLinha on a bare text and LinhaEfd::campo on a defined line must agree on every row. Field
// k is the text after the k-th "|", up to the next "|" or the end; k of 0 or less gives an empty
// field.
TEST(CampoDaLinha, IsTheTextBetweenTheKthAndTheNextDelimiter)
{
    const CasoCampo casos[] = {
        {"|C100|0|1|", 1, "C100"},
        {"|C100|0|1|", 2, "0"},
        {"|C100|0|1|", 3, "1"},
        {"|C100|0|1|", 4, ""},       // after the last "|": the rest of the line, empty
        {"|C100|0|1|", 5, ""},       // fewer "|" than k
        {"|C100|0|1", 3, "1"},       // no closing "|": the rest of the line
        {"|C100||1|", 2, ""},
        {"C100|0|", 1, "0"},         // the text before the first "|" is no field
        {"", 1, ""},
        {"|C100|", 0, ""},
        {"|C100|", -1, ""},
    };
    // One object is redefined for every row, so each define must drop the fields of the line
    // before.
    LinhaEfd linha;
    for (const CasoCampo &c : casos) {
        EXPECT_EQ(CampoDaLinha(c.linha, c.k), QByteArrayView(c.campo)) << c.linha << " k=" << c.k;
        linha.define(c.linha);
        EXPECT_EQ(linha.campo(c.k), QByteArrayView(c.campo)) << c.linha << " k=" << c.k;
    }
}

TEST(CampoDaLinha, SplitsAFieldOfAnyLengthWhole)
{
    const QByteArray longo(1000, 'x');
    const QByteArray texto = "|0200|1|" + longo + "|UN|";
    EXPECT_EQ(CampoDaLinha(texto, 3), longo);
    EXPECT_EQ(CampoDaLinha(texto, 4), "UN");
    LinhaEfd linha;
    linha.define(texto);
    EXPECT_EQ(linha.campo(3), longo);
    EXPECT_EQ(linha.campo(4), "UN");
    // delimitadores counts all five "|" of the line, the last one included.
    EXPECT_EQ(linha.delimitadores(), 5);
}

// The expected flags: any byte above 0x7F, any byte from 0x80 to 0x9F, any byte below 0x20.
struct CasoBytes
{
    QByteArray linha;
    bool alto, faixa80a9F, controle;
};

TEST(LinhaEfd, TellsOfUnusualBytesWhereverTheyStand)
{
    const QByteArray l16 = "|0190|UN|Unidad|";   // sixteen bytes: one block and no rest
    const QByteArray l37 = "|0200|1001|Garrafa termica 1 litro|X|";
    // With blocks of sixteen, l37 is two blocks and a rest of five, so the bytes are tried in both
    // parts; the first four rows are short lines showing one kind of byte each.
    std::vector<CasoBytes> casos = {
        {"|0190|UN|", false, false, false},
        {"|0190|\t|", false, false, true},
        {"|0190|\xE9|", true, false, false},
        {"|0190|\x96|", true, true, false},
        {l16, false, false, false},
        {l37, false, false, false},
    };
    // Each unusual byte at every position of lines of 16 and 37 bytes: in a block, in the rest, in both.
    for (const QByteArray &base : {l16, l37})
        for (qsizetype p = 0; p < base.size(); ++p)
            for (const char c : {'\0', '\r', '\x1F', '\x80', '\x9F', '\xA0', '\xFF'}) {
                QByteArray l = base;
                l[p] = c;
                // char may be signed, so the byte is read unsigned before the ranges are compared.
                // 0x9F then sets the high and the 0x80-0x9F flags, 0x1F and CR set only the
                // control flag, and 0xA0 sets only the high flag.
                const unsigned char u = static_cast<unsigned char>(c);
                casos.push_back({l, u > 0x7F, u >= 0x80 && u <= 0x9F, u < 0x20});
            }
    LinhaEfd linha;
    for (const CasoBytes &c : casos) {
        linha.define(c.linha);
        EXPECT_EQ(linha.temByteAlto(), c.alto) << c.linha.toHex().constData();
        EXPECT_EQ(linha.temByte80a9F(), c.faixa80a9F) << c.linha.toHex().constData();
        EXPECT_EQ(linha.temControle(), c.controle) << c.linha.toHex().constData();
    }
    linha.define(l37);
    // campoNaPosicao maps a byte offset to its field. Offset 0 is the opening "|" (field 0),
    // offset 1 lies in "0200" (1), offset 6 starts "1001" (2) and offset 12 lies in the
    // description (3).
    EXPECT_EQ(linha.campoNaPosicao(0), 0);
    EXPECT_EQ(linha.campoNaPosicao(1), 1);
    EXPECT_EQ(linha.campoNaPosicao(6), 2);
    EXPECT_EQ(linha.campoNaPosicao(12), 3);
}

// Blanks and control bytes are removed from both ends only; a text of blanks alone becomes empty.
TEST(Apara, RemovesBlanksAndControlCharactersAtBothEnds)
{
    EXPECT_EQ(apara(" \t12 \x01"), "12");
    EXPECT_EQ(apara("1 2"), "1 2");
    EXPECT_EQ(apara("  "), "");
    EXPECT_EQ(apara(""), "");
}

struct CasoNumero
{
    const char *texto;
    bool valido, negativo, zero;
};

// Only the comma separates decimals, and an exponent with E or e is accepted. Any text not read as
// a number reports zero and not negative. "-0,00" is zero and not negative, and forty-four digits
// are still valid, more than a 64-bit integer holds.
TEST(LeNumero, ReadsDecimalCommaNumbersWithoutTheLocale)
{
    const CasoNumero casos[] = {
        {"0", true, false, true},
        {"0,00", true, false, true},
        {"-0,00", true, false, true},
        {"12", true, false, false},
        {"1234,56", true, false, false},
        {"-1,50", true, true, false},
        {"+3", true, false, false},
        {",5", true, false, false},
        {"5,", true, false, false},
        {"1,5E3", true, false, false},
        {"-2e-1", true, true, false},
        {"1.5", false, false, true},        // the point is no decimal separator
        {"1.234,56", false, false, true},   // nor is there a thousands separator
        {"abc", false, false, true},
        {"-", false, false, true},
        {",", false, false, true},
        {"1,2,3", false, false, true},
        {"1E", false, false, true},
        {"", false, false, true},
        {"12345678901234567890123456789012345678901234", true, false, false},
    };
    for (const CasoNumero &c : casos) {
        const NumeroLido n = LeNumero(c.texto);
        EXPECT_EQ(n.valido, c.valido) << c.texto;
        EXPECT_EQ(n.negativo, c.negativo) << c.texto;
        EXPECT_EQ(n.zero, c.zero) << c.texto;
    }
}

} // namespace
