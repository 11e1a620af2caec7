// Quantities: exact text in and out, rounding halves away from zero, arithmetic at six places, and the
// decimal fill of the file.
#include "efd/base/quantidade.h"
#include "efd/efdtxtclass.h"
#include "tests/qstringprint.h"

#include <gtest/gtest.h>

namespace {

TEST(QuantidadeTest, ParsesRoundsAndFormatsExactly)
{
    struct Caso { const char *texto; int casas; const char *saida; };
    // Halves round away from zero: 1.2345675 at six places becomes 1,234568, and 2.5 at no places
    // becomes 3. -0.0000004 rounds to zero and prints without a sign. Input uses a dot while
    // output uses a comma.
    const Caso casos[] = {
        {"0", 6, "0,000000"},           {"12", 3, "12,000"},          {"0,001", 6, "0,001000"},
        {"1.2345675", 6, "1,234568"},   {"-1.2345675", 6, "-1,234568"}, {"2.5", 0, "3"},
        {"0.0000004", 6, "0,000000"},   {"-0.0000004", 6, "0,000000"},  {"9223372036854.775807", 6, "9223372036854,775807"},
        {"1.23456789", 5, "1,23457"},
    };
    for (const Caso &c : casos) {
        const auto q = Quantidade::parse(QString::fromLatin1(c.texto));
        ASSERT_TRUE(q) << c.texto;
        EXPECT_EQ(q->toString(c.casas), QString::fromLatin1(c.saida)) << c.texto;
    }
    // Refused inputs include an empty text, a lone sign, two dots, letters, an inner space, and
    // 9223372036854.775808, one millionth above the largest value that parses.
    for (const char *ruim : {"", "-", "1.2.3", "12a", "1 000", "9223372036854.775808", "99999999999999999999"})
        EXPECT_FALSE(Quantidade::parse(QString::fromLatin1(ruim))) << ruim;
}

TEST(QuantidadeTest, LiteralsConversionsAndArithmetic)
{
    // raw() counts millionths, so 0.5 is 500000. These checks run at compile time.
    static_assert(Quantidade(0.5).raw() == 500000);
    static_assert(Quantidade(0.001).raw() == 1000);
    static_assert(Quantidade(-2.25).raw() == -2250000);
    static_assert(Quantidade(12) == Quantidade(12.0));
    // An Amount of raw 12345 becomes the quantity 1.2345.
    EXPECT_EQ(Quantidade::fromAmount(Amount::fromRaw(12345)), Quantidade(1.2345));
    EXPECT_EQ(Quantidade(1.5) * Quantidade(0.333333), Quantidade::fromRaw(500000));   // 0.4999995 rounds up
    EXPECT_EQ(Quantidade(10) / Quantidade(3), Quantidade(3.333333));
    // Dividing by a zero quantity yields zero instead of failing.
    EXPECT_EQ(Quantidade(1) / Quantidade(), Quantidade());
    // rounded(5) turns raw 1234565 (1.234565) into 1.23457, rounding the half away from zero.
    EXPECT_EQ(Quantidade::fromRaw(1234565).rounded(5), Quantidade(1.23457));
    EXPECT_EQ((Quantidade(2) - Quantidade(0.5)).toString(3), u"1,500");
}

TEST(QuantidadeTest, DecimalFillOfTheFile)
{
    // DFill writes the delimiter and then the value at the given places. A zero with the third
    // argument true gives an empty field, and with false gives zeros.
    TEfdTXTClass t;
    t.Delimitador = QStringLiteral("|");
    EXPECT_EQ(t.DFill(Quantidade(12), 6), u"|12,000000");
    EXPECT_EQ(t.DFill(Quantidade(0.000001), 6), u"|0,000001");
    EXPECT_EQ(t.DFill(Quantidade::fromRaw(-1234565), 5), u"|-1,23457");
    EXPECT_EQ(t.DFill(Quantidade(), 3, true), u"|");
    EXPECT_EQ(t.DFill(Quantidade(), 3, false), u"|0,000");
}

} // namespace
