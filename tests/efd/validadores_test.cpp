// Tests of the document validators: CNPJ, CPF, every state's registration rule, postal ranges, municipalities.
// Valid numbers are widely published examples or built by hand, with the arithmetic in the comment.
#include "efd/validadores.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace efd;

namespace {

struct TextCase
{
    const char16_t *text;
    bool valid;
};

struct UfCase
{
    const char16_t *text;
    const char16_t *uf;
    bool valid;
};

std::string str(const char16_t *text)
{
    return QString::fromUtf16(text).toStdString();
}

} // namespace

TEST(Validadores, Cnpj)
{
    const TextCase cases[] = {
        {u"11222333000181", true},
        {u"33000167000101", true},  // both remainders below 2: sums 121 (r 0) and 142 (r 10 -> 1)
        {u"11222333000182", false}, // second check digit
        {u"11222333000191", false}, // first check digit
        {u"00000000000000", false},
        {u"11111111111111", false},
        {u"1122233300018", false},
        {u"112223330001810", false},
        {u"11.222.333/0001-81", false},
        {u"1122233300018A", false},
        {u"12ABC34501DE35", true},  // alphanumeric form: letters weigh their code minus 48
        {u"12ABC34501DE36", false},
        {u"12abc34501DE35", false},
        {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidCnpj(c.text), c.valid) << str(c.text);
}

TEST(Validadores, Cpf)
{
    const TextCase cases[] = {
        {u"52998224725", true},
        {u"11144477735", true},
        {u"12345678909", true},  // first sum 210, r 1 -> 0; second 255, r 2 -> 9
        {u"52998224726", false}, // second check digit
        {u"52998224735", false}, // first check digit
        {u"00000000000", false},
        {u"99999999999", false},
        {u"5299822472", false},
        {u"529982247250", false},
        {u"529.982.247-25", false},
        {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidCpf(c.text), c.valid) << str(c.text);
}

TEST(Validadores, Uf)
{
    const struct
    {
        const char16_t *uf;
        int ibge;
    } cases[] = {
        {u"SP", 35},
        {u"RJ", 33},
        {u"DF", 53},
        {u"RO", 11},
        {u"TO", 17},
        {u"MS", 50},
        {u"MT", 51},
        {u"EX", 0},
        {u"sp", 0},
        {u"Sp", 0},
        {u"S", 0},
        {u"SPP", 0},
        {u"", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ufIbgeCode(c.uf), c.ibge) << str(c.uf);
        EXPECT_EQ(isValidUf(c.uf), c.ibge != 0) << str(c.uf);
    }
}

TEST(Validadores, Ie)
{
    const UfCase cases[] = {
        // AC: weights 4,3,2,9..2 then 5,4,3,2,9..2.
        {u"0100482300112", u"AC", true},
        {u"0100482300113", u"AC", false},
        {u"0100482300102", u"AC", false},
        {u"0200482300194", u"AC", false}, // check digits right, prefix wrong
        {u"010048230011", u"AC", false},
        // AL: sum x 10 mod 11.
        {u"240000048", u"AL", true},
        {u"241000009", u"AL", true},  // type digit 1: 18+32+7 = 57, 570 mod 11 = 9
        {u"240000047", u"AL", false},
        {u"250000040", u"AL", false},  // check digit right, prefix wrong
        // AP: constant p and digit d by range.
        {u"030123459", u"AP", true},  // p 5: 5+24+6+10+12+12+10 = 79, r 2 -> 9
        {u"030000020", u"AP", true},  // p 5: 5+24+4 = 33, r 0 -> 11 -> d 0
        {u"030170071", u"AP", true},  // p 9: 9+24+6+35+14 = 88, r 0 -> 11 -> d 1
        {u"030170070", u"AP", false},
        {u"030190231", u"AP", true},  // p 0: 24+6+45+6+6 = 87, r 10 -> 1
        {u"030123458", u"AP", false},
        {u"040123456", u"AP", false},  // check digit right, prefix wrong
        // AM: weights 9..2; a sum below 11 gives 11 minus the sum.
        {u"041458710", u"AM", true},  // 32+7+24+25+32+21+2 = 143, r 0 -> 0
        {u"000000019", u"AM", true},  // sum 2 -> 9
        {u"000000000", u"AM", false}, // sum 0 leaves no digit
        {u"041458711", u"AM", false},
        // BA: second check digit first; modulus picked by the first (8 digits) or second (9) digit.
        {u"12345663", u"BA", true},   // mod 10: 77 -> 3, then 104 -> 6
        {u"61234557", u"BA", true},   // mod 11: 92 -> 7, then 127 -> 5
        {u"61234598", u"BA", false},  // what modulo 10 would give for 612345
        {u"12345673", u"BA", false},
        {u"12345664", u"BA", false},
        {u"100000306", u"BA", true},  // mod 10: 8+6 = 14 -> 6, then 9+9+12 = 30 -> 0
        {u"061234557", u"BA", true},  // mod 11: 92 -> 7, then 127 -> 5
        {u"061234558", u"BA", false},
        {u"1234566", u"BA", false},
        // CE
        {u"060000015", u"CE", true},
        {u"060000016", u"CE", false},
        {u"06000001", u"CE", false},
        // DF: 07 + two check digits as AC.
        {u"0730000100109", u"DF", true},
        {u"0730000100108", u"DF", false},
        {u"0830000100172", u"DF", false}, // check digits right, prefix wrong
        // ES
        {u"999999990", u"ES", true},
        {u"999999991", u"ES", false},
        // GO: remainder 1 gives 1 inside 10103105-10119997 and 0 elsewhere; 11094402 takes 0 or 1.
        {u"109876547", u"GO", true},
        {u"109876548", u"GO", false},
        {u"101031051", u"GO", true},  // 9+7+15+4+10 = 45, r 1, inside the range
        {u"101031050", u"GO", false},
        {u"101200030", u"GO", true},  // 9+7+12+6 = 34, r 1, outside the range
        {u"101200031", u"GO", false},
        {u"110944020", u"GO", true},
        {u"110944021", u"GO", true},
        {u"110944022", u"GO", false},
        {u"200000004", u"GO", true},  // prefix 20: 18, r 7 -> 4
        {u"120000008", u"GO", false},  // check digit right, prefix wrong
        // MA
        {u"120000385", u"MA", true},
        {u"120000386", u"MA", false},
        {u"130000388", u"MA", false},  // check digit right, prefix wrong
        // MT: 11 digits, no padding of shorter forms.
        {u"00130000019", u"MT", true},
        {u"00130000018", u"MT", false},
        {u"0130000019", u"MT", false},
        {u"130000019", u"MT", false},
        // MS: 28 or 50.
        {u"283115947", u"MS", true},  // 18+64+21+6+5+20+27+8 = 169, r 4 -> 7
        {u"500000018", u"MS", true},  // 45+2 = 47, r 3 -> 8
        {u"283115948", u"MS", false},
        {u"293115940", u"MS", false},  // check digit right, prefix wrong
        // MG: digit sums with a 0 after the municipality, then weights 3,2,11..2.
        {u"0623079040081", u"MG", true},
        {u"0623079040091", u"MG", false},
        {u"0623079040082", u"MG", false},
        {u"062307904008", u"MG", false},
        // PA
        {u"159999995", u"PA", true},
        {u"159999996", u"PA", false},
        {u"169999998", u"PA", false},  // check digit right, prefix wrong
        // PB
        {u"060000015", u"PB", true},
        {u"060000014", u"PB", false},
        // PR
        {u"1234567850", u"PR", true},
        {u"1234567851", u"PR", false},
        {u"1234567840", u"PR", false},
        // PE: current 9 digits, older 14 digits where 10 and 11 wrap to 0 and 1.
        {u"032141840", u"PE", true},
        {u"032141841", u"PE", false},
        {u"032141830", u"PE", false},
        {u"18100100000049", u"PE", true},
        {u"18100100000031", u"PE", true},  // 5+32+3+9+6 = 55, r 0 -> 11 -> 1
        {u"18100100000030", u"PE", false},
        {u"1810010000004", u"PE", false},
        // PI
        {u"012345679", u"PI", true},
        {u"012345678", u"PI", false},
        // RJ
        {u"99999993", u"RJ", true},
        {u"99999994", u"RJ", false},
        {u"999999993", u"RJ", false},
        // RN: 9 and 10 digits.
        {u"200400401", u"RN", true},
        {u"2000400400", u"RN", true},
        {u"200400402", u"RN", false},
        {u"2000400401", u"RN", false},
        {u"210400404", u"RN", false},  // check digit right, prefix wrong
        // RS
        {u"2243658792", u"RS", true},
        {u"2243658793", u"RS", false},
        // RO: 14 digits, and the older 9 whose check digit covers digits 4 to 8; 10 and 11 wrap.
        {u"00000000625213", u"RO", true},
        {u"00000000625281", u"RO", true},  // 36+10+20+6+16 = 88, r 0 -> 11 -> 1
        {u"00000000625280", u"RO", false},
        {u"00000000625214", u"RO", false},
        {u"101625213", u"RO", true},
        {u"101625281", u"RO", true},      // same five digits as above: r 0 -> 1
        {u"101625214", u"RO", false},
        {u"0000000062521", u"RO", false},
        // RR: weights 1..8, mod 9.
        {u"240066281", u"RR", true},
        {u"240066282", u"RR", false},
        {u"250066283", u"RR", false},  // check digit right, prefix wrong
        // SC
        {u"251040852", u"SC", true},
        {u"251040853", u"SC", false},
        // SP: industry and commerce with two check digits, rural producer P + 12 digits.
        {u"110042490114", u"SP", true},
        {u"110042490115", u"SP", false},
        {u"110042491114", u"SP", false},
        {u"P011004243002", u"SP", true},
        {u"P011004244002", u"SP", false},
        {u"p011004243002", u"SP", false},
        {u"P01100424300", u"SP", false},
        {u"P011004243002", u"MG", false},
        {u"11004249011", u"SP", false},
        // SE
        {u"271234563", u"SE", true},
        {u"271234564", u"SE", false},
        // TO: 9 digits, or 11 with category 01, 02, 03 or 99 left out of the sum.
        {u"290227836", u"TO", true},
        {u"29010227836", u"TO", true},
        {u"29990227836", u"TO", true},
        {u"29010227837", u"TO", false},
        {u"29040227836", u"TO", false},
        {u"2901022783", u"TO", false},
        // Any state.
        {u"ISENTO", u"SP", true},
        {u"ISENTO", u"AM", true},
        {u"ISENTO", u"EX", false},
        {u"isento", u"SP", false},
        {u"", u"SP", false},
        {u"110042490114", u"sp", false},
        {u"110042490114", u"", false},
        {u"110.042.490.114", u"SP", false},
        {u" 110042490114", u"SP", false},
        {u"\uff11\uff10\uff10\uff14\uff12\uff14\uff19\uff10\uff11\uff11\uff14", u"SP", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidIe(c.text, c.uf), c.valid) << str(c.uf) << ' ' << str(c.text);
}

TEST(Validadores, Cep)
{
    const UfCase cases[] = {
        {u"01001000", u"SP", true},
        {u"00999999", u"SP", false},
        {u"19999999", u"SP", true},
        {u"20000000", u"SP", false},
        {u"20010000", u"RJ", true},
        {u"28999999", u"RJ", true},
        {u"29010000", u"ES", true},
        {u"30110000", u"MG", true},
        {u"40010000", u"BA", true},
        {u"49010000", u"SE", true},
        {u"50010000", u"PE", true},
        {u"57010000", u"AL", true},
        {u"58010000", u"PB", true},
        {u"59010000", u"RN", true},
        {u"60010000", u"CE", true},
        {u"64000000", u"PI", true},
        {u"65010000", u"MA", true},
        {u"66010000", u"PA", true},
        {u"68899999", u"PA", true},
        {u"68900000", u"PA", false},
        {u"68900000", u"AP", true},
        {u"69010000", u"AM", true},
        {u"69300000", u"AM", false},
        {u"69301000", u"RR", true},
        {u"69400000", u"AM", true},
        {u"69899999", u"AM", true},
        {u"69900000", u"AC", true},
        {u"70040000", u"DF", true},
        {u"72800000", u"DF", false},
        {u"72800000", u"GO", true},
        {u"73000000", u"DF", true},
        {u"73699999", u"DF", true},
        {u"73700000", u"DF", false},
        {u"73700000", u"GO", true},
        {u"73699999", u"GO", false},
        {u"74000000", u"GO", true},
        {u"76799999", u"GO", true},
        {u"76801000", u"RO", true},
        {u"77001000", u"TO", true},
        {u"78005000", u"MT", true},
        {u"78900000", u"MT", false},
        {u"79002000", u"MS", true},
        {u"80010000", u"PR", true},
        {u"88010000", u"SC", true},
        {u"90010000", u"RS", true},
        {u"99999999", u"RS", true},
        {u"0100100", u"SP", false},
        {u"010010000", u"SP", false},
        {u"01001-000", u"SP", false},
        {u"01001000", u"EX", false},
        {u"01001000", u"sp", false},
        {u"", u"SP", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidCep(c.text, c.uf), c.valid) << str(c.uf) << ' ' << str(c.text);
}

TEST(Validadores, CodMun)
{
    const struct
    {
        int code;
        bool valid;
    } numbers[] = {
        {3550308, true},
        {5300108, true},
        {1100015, true},
        {3550309, false},
        {9999999, false},
        {0, false},
        {-3550308, false},
    };
    for (const auto &c : numbers)
        EXPECT_EQ(isValidCodMun(c.code), c.valid) << c.code;

    const TextCase texts[] = {
        {u"3550308", true},
        {u"355030", false},
        {u"03550308", false},
        {u"3550308 ", false},
        {u"355030a", false},
        {u"", false},
    };
    for (const auto &c : texts)
        EXPECT_EQ(isValidCodMun(c.text), c.valid) << str(c.text);
}

TEST(Validadores, CodGen)
{
    const TextCase cases[] = {
        {u"00", true},
        {u"07", true},
        {u"99", true},
        {u"7", false},
        {u"100", false},
        {u"a1", false},
        {u"-1", false},
        {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidCodGen(c.text), c.valid) << str(c.text);
}

TEST(Validadores, Municipio)
{
    const struct
    {
        int code;
        const char16_t *nome;
        const char16_t *uf;
    } cases[] = {
        {3550308, u"S\u00e3o Paulo", u"SP"},
        {5300108, u"Bras\u00edlia", u"DF"},
        {1100015, u"Alta Floresta D'Oeste", u"RO"},
        {4314902, u"Porto Alegre", u"RS"},
    };
    for (const auto &c : cases) {
        const auto m = municipio(c.code);
        ASSERT_TRUE(m) << c.code;
        EXPECT_EQ(m->codigo, c.code);
        EXPECT_EQ(m->nome, QString::fromUtf16(c.nome));
        EXPECT_EQ(m->uf, QString::fromUtf16(c.uf));
    }
    EXPECT_FALSE(municipio(3550309));
}

// The table itself: ordered, every row's state is a state whose IBGE code prefixes the row's code,
// and every state is present.
TEST(Validadores, MunicipioTable)
{
    const auto &all = municipios();
    ASSERT_FALSE(all.empty());
    std::set<QString> states;
    int previous = 0;
    for (const Municipio &m : all) {
        EXPECT_GT(m.codigo, previous);
        previous = m.codigo;
        EXPECT_EQ(ufIbgeCode(m.uf), m.codigo / 100000) << m.codigo;
        EXPECT_FALSE(m.nome.isEmpty()) << m.codigo;
        states.insert(m.uf);
    }
    EXPECT_EQ(states.size(), 27u);
}
