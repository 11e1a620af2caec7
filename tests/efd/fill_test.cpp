// Field fills, amounts and line output of the writer's bottom layer.
#include "efd/base/amount.h"
#include "efd/base/cp1252.h"
#include "efd/base/numberformat.h"
#include "efd/efdtxtclass.h"

#include <QFile>
#include <cmath>
#include <limits>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A writer set up as the generator sets up every block.
struct Writer : TEfdTXTClass
{
    // Sets the delimiter, trimming and two-decimal mask that the expected strings below assume;
    // "|1234,50" in the amount tests relies on CurMascara "#0.00" and the "|" delimiter set here.
    Writer()
    {
        Delimitador = QStringLiteral("|");
        TrimString = true;
        CurMascara = QStringLiteral("#0.00");
    }
};

// Gives an empty array when the file cannot be opened, so a missing file fails a comparison
// instead of throwing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parsing takes '.' or ',' as the separator ("1,005" parses), and rounding goes half away from
// zero: -7.125 gives "-7,13". A result that rounds to zero drops its sign ("-0.004" gives "0,00").
// Each bad input yields an empty result.
TEST(AmountTest, ParsesRoundsAndFormatsExactly)
{
    struct Case { const char *in; int decimals; const char *out; };
    const Case cases[] = {
        {"0", 2, "0,00"},        {"1234.5", 2, "1234,50"}, {"-7.125", 2, "-7,13"},  {"7.125", 2, "7,13"},
        {"2.675", 2, "2,68"},    {"1,005", 2, "1,01"},     {"-0.004", 2, "0,00"},   {"0.00005", 4, "0,0001"},
        {"12.34567", 4, "12,3457"}, {"99999999999.9999", 4, "99999999999,9999"}, {"5", 0, "5"}, {"0.5", 0, "1"},
    };
    for (const Case &c : cases) {
        const auto a = Amount::parse(QString::fromLatin1(c.in));
        // ASSERT stops the test at the first failed parse, so the dereference on the next line
        // never meets an empty result.
        ASSERT_TRUE(a) << c.in;
        EXPECT_EQ(a->toString(c.decimals), QString::fromLatin1(c.out)) << c.in;
    }
    for (const char *bad : {"", "-", "1.2.3", "12a", "1 000"})
        EXPECT_FALSE(Amount::parse(QString::fromLatin1(bad))) << bad;
}

// The allocation-free renderings agree with the digit-string ones for every mask the file uses and for
// values at the edges of rounding, of the integer part and of the range.
TEST(AmountTest, ShortRenderingsAgreeWithTheDigitStrings)
{
    // Values at the rounding boundaries (4/5, 49/50, 4999/5000), at powers of ten, and at both
    // ends of the 64-bit range, plus an 18-digit value.
    std::vector<std::int64_t> raws = {0, 1, -1, 4, 5, -5, 49, 50, -50, 99, 100, 4999, 5000, 9999, 10000, -10000, 123456789,
                                      std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max() - 4999, 999999999999999999LL};
    // A fixed seed keeps the sequence, and so any failing value, the same from run to run.
    std::uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < 2000; ++i) {   // a fixed pseudo-random sequence, values of every length
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Shifting right by x % 60 bits, 0 to 59, spreads the magnitudes from full width down to a
        // few bits; the low bit picks the sign.
        raws.push_back(std::int64_t(x >> (x % 60)) * ((x & 1) ? -1 : 1));
    }
    // '0' forces a digit and '#' writes one only when needed, with zero to six decimal places,
    // including masks with no integer '0'.
    const char *masks[] = {"#0.00", "#0.0000", "#0.00####", "0.000", "#.##", "00", "#0", "#0.#", "000.0"};
    // The short renderings write into this fixed buffer and return the byte count.
    char out[efd::kShortNumberRoom];
    for (std::int64_t raw : raws) {
        for (int scale : {0, 2, 4, 6}) {
            // The digit-string form is computed once per value and scale and serves as the
            // reference for every mask and decimal count.
            const efd::DecimalDigits digits = efd::decimalDigits(raw, scale);
            for (const char *mask : masks) {
                const int n = efd::formatMaskShort(raw, scale, mask, out);
                // A negative count means the short rendering failed; ASSERT stops before a
                // QByteArray is built with that length.
                ASSERT_GE(n, 0) << raw;
                EXPECT_EQ(QByteArray(out, n), efd::formatMask(digits, mask)) << raw << " " << scale << " " << mask;
            }
            // Eight decimals go beyond the largest scale, 6, so padding past the stored digits is
            // compared too.
            for (int decimals : {0, 1, 2, 3, 6, 8}) {
                const int n = efd::formatFixedShort(raw, scale, decimals, out);
                ASSERT_GE(n, 0) << raw;
                EXPECT_EQ(QByteArray(out, n), efd::formatFixed(digits, decimals)) << raw << " " << scale << " " << decimals;
            }
        }
    }
}

TEST(AmountTest, ConvertsDoublesByTheirDecimalForm)
{
    // Binary doubles just below a half still round as the written decimal says.
    EXPECT_EQ(Amount::fromDouble(1.005).raw(), 10050);
    // The double sum is slightly above 0.3; converting by its decimal form still gives raw 3000,
    // that is 0.3000 at four places.
    EXPECT_EQ(Amount::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Amount::fromDouble(1.23456).raw(), 12346);
    EXPECT_EQ(Amount::fromDouble(-1.23455).raw(), -12346);
    // Raw values carry four decimal places: 12345 is 1.2345, which round2 turns into 1.23 (raw
    // 12300); -1.235 goes half away from zero to -1.24.
    EXPECT_EQ(round2(Amount::fromRaw(12345)), Amount::fromRaw(12300));
    EXPECT_EQ(round2(Amount::fromRaw(-12350)), Amount::fromRaw(-12400));
    EXPECT_EQ(Amount::fromRaw(15000) * Amount::fromRaw(3333), Amount::fromRaw(5000));   // 1.5 * 0.3333 = 0.49995
    // 10 / 3 keeps four decimal places: 3.3333, raw 33333.
    EXPECT_EQ(Amount(10) / Amount(3), Amount::fromRaw(33333));
}

TEST(AmountTest, ValuesBeyondTheRangeAreInvalidNotWrapped)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double d : {1e15, -1e15, 9.3e14, std::nan(""), inf, -inf})
        EXPECT_FALSE(Amount::fromDouble(d).isValid()) << d;
    EXPECT_TRUE(Amount::fromDouble(9.2e14).isValid());
    EXPECT_EQ(Amount::fromDouble(-9.2e14).toString(0), u"-920000000000000");
    const Amount grande = Amount::fromDouble(9.2e14);
    // Each sum, difference, product or quotient that leaves the range comes out invalid. Once
    // invalid, a value stays invalid through +, unary minus and rounded().
    for (const Amount a : {grande + grande, -grande - grande, grande * Amount(2), grande / Amount::fromRaw(1),
                           Amount(std::int64_t(1) << 62), Amount::invalido() + Amount(1), -Amount::invalido(),
                           Amount::invalido().rounded(2)})
        EXPECT_FALSE(a.isValid()) << a.raw();
    // 1e15 written out is past the range, so parsing refuses it.
    EXPECT_FALSE(Amount::parse(u"1000000000000000"));
    EXPECT_TRUE(Amount::parse(u"922337203685477.5807"));

    // The public fills refuse it instead of writing a number.
    Writer w;
    EXPECT_THROW(w.LFill(Amount::fromDouble(1e15), 0), EEfdTXTClassErro);
    EXPECT_THROW(w.LFill(std::nan(""), 0), EEfdTXTClassErro);
    EXPECT_THROW(w.DFill(inf, 2), EEfdTXTClassErro);
}

TEST(FillTest, TextFill)
{
    Writer w;
    // With TrimString, spaces, tabs and line breaks at both ends go. Size cuts longer text and
    // pads shorter text in front, '0' by default. The third argument set to true writes an empty
    // field for an empty value instead of padding it.
    EXPECT_EQ(w.LFill(QStringLiteral("ABC")), u"|ABC");
    EXPECT_EQ(w.LFill(QStringLiteral("   ")), u"|");                 // blanks only: empty when trimming
    EXPECT_EQ(w.LFill(QStringLiteral(" \tAB \r\n")), u"|AB");
    EXPECT_EQ(w.LFill(QStringLiteral("ABCDEF"), 4), u"|ABCD");       // cut to Size
    EXPECT_EQ(w.LFill(QStringLiteral("12"), 5), u"|00012");          // padded in front
    EXPECT_EQ(w.LFill(QStringLiteral("12"), 5, false, u' '), u"|   12");
    EXPECT_EQ(w.LFill(QString(), 8), u"|00000000");                  // an empty CEP of size 8
    EXPECT_EQ(w.LFill(QString(), 8, true), u"|");
    EXPECT_EQ(w.LFill(QStringLiteral("A|B")), u"|A|B");              // kept when not replacing
    // With ReplaceDelimitador, '|' is removed and each line break becomes one space: "Rua
    // X\r\nBairro\nY|" gives "Rua X Bairro Y".
    w.ReplaceDelimitador = true;
    EXPECT_EQ(w.LFill(QStringLiteral("A|B")), u"|AB");
    EXPECT_EQ(w.LFill(QStringLiteral("Rua X\r\nBairro\nY|")), u"|Rua X Bairro Y");
}

TEST(FillTest, IntegerFill)
{
    Writer w;
    // Size 0 means no padding. The third argument set to true turns zero into an empty field, and
    // false writes "0".
    EXPECT_EQ(w.LFill(3550308, 7), u"|3550308");
    EXPECT_EQ(w.LFill(5, 2), u"|05");
    EXPECT_EQ(w.LFill(0, 0, true), u"|");
    EXPECT_EQ(w.LFill(0, 0, false), u"|0");
    EXPECT_EQ(w.LFill(0, 7), u"|0000000");
    EXPECT_EQ(w.LFill(-5, 4), u"|00-5");                              // fill goes in front of the sign
    // The qint64 overload keeps all fifteen digits.
    EXPECT_EQ(w.LFill(qint64(123456789012345), 0), u"|123456789012345");
}

TEST(FillTest, AmountFill)
{
    Writer w;
    // A default Amount counts as zero: empty when the third flag is true, "0,00" under the mask
    // otherwise.
    EXPECT_EQ(w.LFill(Amount(), 0, 2, true), u"|");
    EXPECT_EQ(w.LFill(Amount(), 0, 2, false), u"|0,00");
    EXPECT_EQ(w.LFill(*Amount::parse(u"1234.5"), 0), u"|1234,50");
    EXPECT_EQ(w.LFill(*Amount::parse(u"-7.125"), 0), u"|-7,13");
    EXPECT_EQ(w.LFill(*Amount::parse(u"3.14159"), 0, 6), u"|3,14");   // Decimal plays no part under a mask
    // The double is taken to four places first (1.2346), and the five-place mask then adds a zero:
    // "1,23460".
    EXPECT_EQ(w.LFill(1.23456, 0, 2, false, u'0', QStringLiteral("#0.00000")), u"|1,23460");
    EXPECT_EQ(w.LFill(*Amount::parse(u"0.5"), 0, 2, false, u'0', QStringLiteral("#0.000")), u"|0,500");
    // With the bare "#" mask, the decimals argument sets implied places with no separator: 12.5 at
    // 2 places gives 1250, padded to 001250 when Size is 6.
    EXPECT_EQ(w.LFill(*Amount::parse(u"12.5"), 0, 2, false, u'0', QStringLiteral("#")), u"|1250");   // implied decimals
    EXPECT_EQ(w.LFill(*Amount::parse(u"12.5"), 6, 2, false, u'0', QStringLiteral("#")), u"|001250");
    EXPECT_EQ(w.LFill(Amount(), 6, 2, true, u'0', QStringLiteral("#")), u"|");
}

TEST(FillTest, DateAndDecimalFills)
{
    Writer w;
    // The default date format is ddmmyyyy. A null date is empty, or "30121899" when the empty flag
    // is false.
    EXPECT_EQ(w.LFill(QDate(2024, 1, 5)), u"|05012024");
    EXPECT_EQ(w.LFill(QDate()), u"|");
    EXPECT_EQ(w.LFill(QDate(), QStringLiteral("ddmmyyyy"), false), u"|30121899");
    EXPECT_EQ(w.LFill(QDate(2024, 1, 5), QStringLiteral("dd/mm/yyyy")), u"|05/01/2024");
    // DFill defaults to two decimals and rounds half away from zero: 2.5 gives 3 and -2.5 gives
    // -3.
    EXPECT_EQ(w.DFill(18), u"|18,00");
    EXPECT_EQ(w.DFill(1.234567, 6), u"|1,234567");
    EXPECT_EQ(w.DFill(1.005, 2), u"|1,01");
    EXPECT_EQ(w.DFill(2.5, 0), u"|3");
    EXPECT_EQ(w.DFill(-2.5, 0), u"|-3");
    EXPECT_EQ(w.DFill(0, 2, true), u"|");
    EXPECT_EQ(w.DFill(1e-7, 6), u"|0,000000");
    // A null variant or an empty string gives an empty field. An int or an Amount is written under
    // the mask: raw 125 is 0.0125, which becomes "0,01".
    EXPECT_EQ(w.VDFill(QVariant()), u"|");
    EXPECT_EQ(w.VDFill(QVariant(12.5), 3), u"|12,500");
    EXPECT_EQ(w.VLFill(QVariant(), 0), u"|");
    EXPECT_EQ(w.VLFill(QVariant(QString()), 0), u"|");
    EXPECT_EQ(w.VLFill(QVariant(18), 0), u"|18,00");
    EXPECT_EQ(w.VLFill(QVariant::fromValue(Amount::fromRaw(125)), 0), u"|0,01");
    // A non-numeric text throws; the exact message is part of the contract checked here.
    try {
        w.VLFill(QVariant(QStringLiteral("abc")), 0);
        FAIL() << "a text that is no number must be refused";
    } catch (const EEfdTXTClassErro &e) {
        EXPECT_EQ(e.message(), u"Parâmetro \"Value\" não possui um valor numérico.");
    }
    EXPECT_EQ(w.RFill(QStringLiteral("AB"), 4), u"|AB  ");
    EXPECT_EQ(w.RFill(QStringLiteral("A B"), 5, u'?'), u"|A?B??");
    EXPECT_EQ(w.RFill(QStringLiteral("A|B")), u"|A|B");
}

TEST(LineOutputTest, AddStoresTrimmedLinesAndRefusesEmptyOnes)
{
    Writer w;
    // Add returns the stored line's index, or -1 for empty or blank text. It trims, and by default
    // appends the closing delimiter; false as the second argument stores the line without it.
    EXPECT_EQ(w.Add(QString()), -1);
    EXPECT_EQ(w.Add(QStringLiteral("   ")), -1);
    EXPECT_EQ(w.Add(QStringLiteral("|0001|0")), 0);
    EXPECT_EQ(w.Add(QStringLiteral("  |0990|2 "), false), 1);
    EXPECT_EQ(w.Conteudo(), (QStringList{u"|0001|0|"_qs, u"|0990|2"_qs}));
}

TEST(LineOutputTest, WritesChunksInWindows1252WithCrLf)
{
    QTemporaryDir dir;
    Writer w;
    w.NomeArquivo = dir.filePath(QStringLiteral("out.txt"));
    // Lines wait in memory until 1000 are pending; then the chunk is written and the pending count
    // drops to zero.
    w.setLinhasBuffer(1000);
    for (int i = 1; i < 1000; ++i)
        w.Add(QStringLiteral("|L|%1").arg(i));
    EXPECT_FALSE(QFile::exists(w.NomeArquivo));
    w.Add(QStringLiteral("|São João €ł😀"));                      // the 1000th line writes the chunk
    EXPECT_EQ(w.pendingLineCount(), 0);
    const QByteArray bytes = readAll(w.NomeArquivo);
    EXPECT_TRUE(bytes.startsWith("|L|1|\r\n|L|2|\r\n"));
    // Characters missing from Windows-1252 become '?': "ł" and the emoji, whose surrogate pair
    // yields a single '?'. "€" becomes 0x80.
    EXPECT_TRUE(bytes.endsWith("|S\xE3o Jo\xE3o \x80??|\r\n")) << bytes.right(30).toHex().constData();
    EXPECT_EQ(bytes.count("\r\n"), 1000);

    w.Add(QStringLiteral("|L|1001"));
    // A later WriteBuffer appends to the file rather than replacing it.
    w.WriteBuffer();                                                // appends
    EXPECT_TRUE(readAll(w.NomeArquivo).endsWith("|L|1001|\r\n"));

    // Reset removes the written file.
    w.Reset();
    EXPECT_FALSE(QFile::exists(w.NomeArquivo));
}

TEST(LineOutputTest, WithoutChunkSizeTheLinesStayAfterWriting)
{
    QTemporaryDir dir;
    Writer w;
    w.NomeArquivo = dir.filePath(QStringLiteral("out.txt"));
    w.Add(QStringLiteral("|A"));
    // Without a chunk size, writing keeps the lines in Conteudo. After clearConteudo, LoadFromFile
    // reads the written line back, and writing again appends a second copy.
    w.WriteBuffer();
    EXPECT_EQ(w.Conteudo().size(), 1);
    w.clearConteudo();
    w.LoadFromFile();
    EXPECT_EQ(w.Conteudo(), QStringList{u"|A|"_qs});
    w.WriteBuffer();
    EXPECT_EQ(readAll(w.NomeArquivo), QByteArray("|A|\r\n|A|\r\n"));
}

TEST(LineOutputTest, Errors)
{
    Writer w;
    w.Add(QStringLiteral("|A"));
    try {
        // WriteBuffer and LoadFromFile report a missing file name with different messages. A
        // failed write keeps the pending line.
        w.WriteBuffer();
        FAIL();
    } catch (const EEfdTXTClassErro &e) {
        EXPECT_EQ(e.message(), u"\"NomeArquivo\" não especificado");
    }
    EXPECT_EQ(w.pendingLineCount(), 1);                             // nothing lost
    try {
        w.LoadFromFile();
        FAIL();
    } catch (const EEfdTXTClassErro &e) {
        EXPECT_EQ(e.message(), u"\"Nome do Arquivo\" não especificado");
    }
    w.NomeArquivo = QStringLiteral("/nonexistent-folder/x.txt");
    // A path inside a missing folder cannot be opened, so the write throws.
    EXPECT_THROW(w.WriteBuffer(), EEfdTXTClassErro);
}

TEST(LineOutputTest, CheckReportsOnlyFailedConditionsWithItsArguments)
{
    Writer w;
    QStringList reports;
    // A failed check with no OnError set reports nothing; a true condition never reports.
    w.Check(false, QStringLiteral("silent without a callback"));
    w.OnError = [&reports](const QString &m) { reports << m; };
    w.Check(true, QStringLiteral("never"));
    w.Check(false, QStringLiteral("(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!"), {QStringLiteral("123")});
    // Each "%s" takes the next argument in order, and a '%' not followed by 's' stays as written.
    w.Check(false, QStringLiteral("%s a %s, 100%"), {QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024")});
    EXPECT_EQ(reports, (QStringList{u"(0-0000) ENTIDADE: O CNPJ \"123\" digitado é inválido!"_qs, u"01/01/2024 a 31/01/2024, 100%"_qs}));
}

TEST(Cp1252Test, RoundTripsTheCodePageAndMarksWhatItLacks)
{
    QString all;
    // Keeps every byte from 0x20 except 0x7F and the five bytes Windows-1252 leaves undefined
    // (0x81, 0x8D, 0x8F, 0x90, 0x9D), so every remaining byte must round-trip.
    for (int b = 0x20; b < 0x100; ++b)
        if (b < 0x7F || b >= 0xA0 || (b >= 0x80 && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D))
            all += efd::fromCp1252(QByteArray(1, char(b)));
    EXPECT_EQ(efd::fromCp1252(efd::toCp1252(all)), all);
    EXPECT_EQ(efd::toCp1252(u"€Œ“”—™"), QByteArray("\x80\x8C\x93\x94\x97\x99"));
    // U+0085 becomes '?' even though the code page has a byte 0x85, because that byte decodes to
    // another character.
    EXPECT_EQ(efd::toCp1252(u"ł\u0085\u4E2D"), QByteArray("???"));
    EXPECT_EQ(efd::toCp1252(u"a😀b"), QByteArray("a?b"));
}

} // namespace
