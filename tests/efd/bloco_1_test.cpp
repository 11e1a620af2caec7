// Block 1 registers: 1010 by layout version, the card operations of each layout (and the report of those
// of the other), the Pernambuco guides, the layouts that grew (1391, 1310), the document number checks,
// every line of a block that holds every register, and the counts.
#include "efdtestutil.h"

namespace {

using efdtest::GeneratorFixture;

class Bloco1Test : public GeneratorFixture
{
protected:
    // Marks register 1001 as having data; each test calls this after periodo, and the last run in
    // CardOperationsByPeriod leaves it out to check that a block without data reports nothing.
    void comDados() { sped.Bloco_1.Registro1001().IND_MOV = imComDados; }
    // Creates a 1010 whose thirteen indicators are all "N", so expected lines have a fixed shape;
    // callers then change single fields, as IndicatorsByLayoutVersion does with IND_CART.
    TRegistro1010 *indicadores()
    {
        TRegistro1010 *r = sped.Bloco_1.Registro1010New();
        for (QString *s : {&r->IND_EXP, &r->IND_CCRF, &r->IND_COMB, &r->IND_USINA, &r->IND_VA, &r->IND_EE, &r->IND_CART,
                           &r->IND_FORM, &r->IND_AER, &r->IND_GIAF1, &r->IND_GIAF3, &r->IND_GIAF4,
                           &r->IND_REST_RESSARC_COMPL_ICMS})
            *s = QStringLiteral("N");
        return r;
    }
    // Adds n1600 card registers named OP1, OP2, … with a credit of 100 and n1601 payment registers
    // named IP1, IP2, …; the raw 1234560 has four decimals (123.456), so it is written rounded as
    // 123,46.
    void cartoes(int n1600, int n1601)
    {
        for (int i = 0; i < n1600; ++i) {
            TRegistro1600 *c = sped.Bloco_1.Registro1600New();
            c->COD_PART = QStringLiteral("OP%1").arg(i + 1);
            c->TOT_CREDITO = 100;
        }
        for (int i = 0; i < n1601; ++i) {
            TRegistro1601 *p = sped.Bloco_1.Registro1601New();
            p->COD_PART_IP = QStringLiteral("IP%1").arg(i + 1);
            p->TOT_VS = Amount::fromRaw(1234560);
        }
    }
    // Runs gera and keeps only lines starting with "|1", so Block 0, 9 and the other blocks drop
    // out and the result can be compared line by line.
    QStringList linhas1()
    {
        QStringList l;
        for (const QString &s : gera())
            if (s.startsWith(u"|1"))
                l << s;
        return l;
    }
};

// Before layout 013 the line ends after IND_AER; 013 adds the three GIAF indicators, 014 the thirteenth.
TEST_F(Bloco1Test, IndicatorsByLayoutVersion)
{
    struct Caso
    {
        int ano;
        TEfdVersaoLeiauteLivrano versao;
        const char *linha;
    };
    // The version column decides the width: vlVersao111 gives 9 indicators ending at IND_AER,
    // vlVersao112 gives 12 with the GIAF ones, and vlVersao113 and vlVersao119 give all 13.
    for (const Caso &c : {Caso{2018, vlVersao111, "|1010|N|N|N|N|N|N|S|N|N|"}, Caso{2019, vlVersao112, "|1010|N|N|N|N|N|N|S|N|N|N|N|N|"},
                          Caso{2020, vlVersao113, "|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|"},
                          Caso{2026, vlVersao119, "|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|"}}) {
        periodo(c.ano, 4);
        // COD_VER is set after periodo, so each case runs with the layout in its version column.
        sped.Bloco_0.Registro0000().COD_VER = c.versao;
        comDados();
        // The single "S" marks IND_CART, so the expected line shows it in the seventh field and
        // any shift in field order breaks the test.
        indicadores()->IND_CART = QStringLiteral("S");
        // Streaming c.ano labels a failure with the year of its case.
        EXPECT_EQ(withCode(gera(), u"1010"_qs), QStringList{QString::fromLatin1(c.linha)}) << c.ano;
    }
}

// The layout ends 1600 with layout 015 (2021) and starts 1601 with 016 (2022): a register of the other
// layout is neither written nor counted, and the run says so once.
TEST_F(Bloco1Test, CardOperationsByPeriod)
{
    periodo(2021, 12);
    comDados();
    indicadores();
    // In 2021 (layout 015) only the two 1600 lines are written; 1990 counts 5 lines: 1001, 1010,
    // two 1600 and 1990 itself.
    cartoes(2, 3);
    QStringList lines = gera();
    EXPECT_EQ(withCode(lines, u"1600"_qs), (QStringList{u"|1600|OP1|100,00|0,00|"_qs, u"|1600|OP2|100,00|0,00|"_qs}));
    EXPECT_EQ(withCode(lines, u"1601"_qs), QStringList());
    EXPECT_EQ(withCode(lines, u"1990"_qs), QStringList{u"|1990|5|"_qs});
    // No count errors means the three unwritten 1601 registers are also missing from the 9900 and
    // 1990 totals.
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
    // The "(1-16" prefix picks out the 1600/1601 reports; a single line reports all three dropped
    // 1601 registers.
    EXPECT_EQ(reports.filter(u"(1-16"_qs),
              QStringList{u"(1-1601) OPERAÇÕES COM INSTRUMENTOS DE PAGAMENTO ELETRÔNICO: O leiaute 015 não tem o registro 1601 "
                          u"(existe desde o leiaute 016); 3 registro(s) 1601 não foram gravados!"_qs});

    // Clearing keeps the first run's report from being counted with the second run's.
    reports.clear();
    periodo(2022, 1);
    comDados();
    indicadores();
    cartoes(2, 1);
    lines = gera();
    EXPECT_EQ(withCode(lines, u"1600"_qs), QStringList());
    // 1601 writes the raw amount 1234560 as 123,46, with COD_PART_IP first and an empty field
    // after it.
    EXPECT_EQ(withCode(lines, u"1601"_qs), QStringList{u"|1601|IP1||123,46|0,00|0,00|"_qs});
    // Filtering on "|9900|16" shows that only 1601 is counted; the two dropped 1600 registers get
    // no 9900 line.
    EXPECT_EQ(withCode(lines, u"9900"_qs).filter(u"|9900|16"_qs), QStringList{u"|9900|1601|1|"_qs});
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
    EXPECT_EQ(reports.filter(u"(1-16"_qs),
              QStringList{u"(1-1600) OPERAÇÕES COM CARTÃO: O leiaute 016 não tem o registro 1600 (desde o leiaute 016 as "
                          u"operações vão no registro 1601); 2 registro(s) 1600 não foram gravados!"_qs});

    // Nothing to say when every register belongs to the layout, or when the block has no data.
    reports.clear();
    periodo(2024, 1);
    comDados();
    indicadores();
    // Only 1601 registers in a layout that has them, so nothing is reported.
    cartoes(0, 2);
    gera();
    // This run skips comDados, so the 1600 sits in a block without data and still gets no report.
    periodo(2024, 1);
    cartoes(1, 0);
    gera();
    EXPECT_EQ(reports.filter(u"(1-16"_qs), QStringList());
}

// The guides of Pernambuco, from layout 013 on, after 1900.
TEST_F(Bloco1Test, IncentiveGuidesOnlyInPernambuco)
{
    struct Caso
    {
        int ano;
        TEfdVersaoLeiauteLivrano versao;
        const char *uf;
        bool escritas;
    };
    // Both the state and the layout must fit: PE in 2023 and 2019 writes the guides, SP does not,
    // and PE under vlVersao111 in 2018 does not.
    for (const Caso &c : {Caso{2023, vlVersao116, "PE", true}, Caso{2023, vlVersao116, "SP", false},
                          Caso{2018, vlVersao111, "PE", false}, Caso{2019, vlVersao112, "PE", true}}) {
        periodo(c.ano, 2);
        sped.Bloco_0.Registro0000().COD_VER = c.versao;
        sped.Bloco_0.Registro0000().UF = QString::fromLatin1(c.uf);
        comDados();
        // 1900 comes first; the guide lines follow it, and 1975 is created after 1970 because
        // AChildNeedsItsParent shows a 1975 with no parent throws.
        sped.Bloco_1.Registro1900New()->IND_APUR_ICMS = QStringLiteral("3");
        TRegistro1960 *g1 = sped.Bloco_1.Registro1960New();
        // IND_AP "1" is written padded to two digits as "01".
        g1->IND_AP = QStringLiteral("1");
        g1->G1_01 = 10;
        TRegistro1970 *g3 = sped.Bloco_1.Registro1970New();
        g3->IND_AP = QStringLiteral("03");
        // The raw 35000 has four decimals, so the rate is written as 3,50.
        sped.Bloco_1.Registro1975New()->ALIQ_IMP_BASE = Amount::fromRaw(35000);
        sped.Bloco_1.Registro1980New()->IND_AP = QStringLiteral("01");
        const QStringList lines = linhas1();
        // With guides 1990 counts 7 (1001, 1900, 1960, 1970, 1975, 1980, 1990); without them 3
        // (1001, 1900, 1990).
        const QStringList esperadas =
            c.escritas ? QStringList{u"|1001|0|"_qs,
                                     u"|1900|3||"_qs,
                                     u"|1960|01|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_qs,
                                     u"|1970|03|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_qs,
                                     u"|1975|3,50|0,00|0,00|0,00|"_qs,
                                     u"|1980|01|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_qs,
                                     u"|1990|7|"_qs}
                       : QStringList{u"|1001|0|"_qs, u"|1900|3||"_qs, u"|1990|3|"_qs};
        EXPECT_EQ(lines, esperadas) << c.ano << " " << c.uf;
        // Counts are checked over every line decoded from bytes, not only the Block 1 lines kept
        // in lines.
        EXPECT_EQ(efdtest::countErrors(efdtest::linesOf(bytes)), QStringList());
    }
}

// 1391 grew in 014 and 018, 1310 in 020; 1250 and 1255 exist from 014 on.
TEST_F(Bloco1Test, LayoutsThatGrew)
{
    struct Caso
    {
        int ano;
        const char *r1310, *r1391;
        bool r1250;
    };
    // 2020 adds COD_ITEM, TP_RESIDUO and QTD_RESIDUO to 1391 (C1|02|0,50), 2024 adds three more
    // fields starting with 0,25, and 2026 adds CAP_TANQUE 15000 to 1310; 1250 and 1255 appear from
    // 2020.
    const Caso casos[] = {
        {2019, "|1310|1|100,000|0,000|100,000|0,000|100,000|0,000|0,000|100,000|",
         "|1391|05022019|1,25|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||", false},
        {2020, "|1310|1|100,000|0,000|100,000|0,000|100,000|0,000|0,000|100,000|",
         "|1391|05022020|1,25|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||C1|02|0,50|", true},
        {2024, "|1310|1|100,000|0,000|100,000|0,000|100,000|0,000|0,000|100,000|",
         "|1391|05022024|1,25|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||C1|02|0,50|0,25|0,00|0,00|", true},
        {2026, "|1310|1|100,000|0,000|100,000|0,000|100,000|0,000|0,000|100,000|15000|",
         "|1391|05022026|1,25|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||C1|02|0,50|0,25|0,00|0,00|", true},
    };
    for (const Caso &c : casos) {
        periodo(c.ano, 2);
        comDados();
        // 1250 and 1255 are built every year, so 2019 checks they are left out without breaking
        // the counts.
        sped.Bloco_1.Registro1250New()->VL_CREDITO_ICMS_OP = 1;
        sped.Bloco_1.Registro1255New()->COD_MOT_REST_COMPL = QStringLiteral("SP000");
        sped.Bloco_1.Registro1300New()->COD_ITEM = QStringLiteral("C1");
        TRegistro1310 *t = sped.Bloco_1.Registro1310New();
        t->NUM_TANQUE = QStringLiteral("1");
        t->ESTQ_ABERT = 100;
        t->VOL_DISP = 100;
        t->ESTQ_ESCR = 100;
        t->FECH_FISICO = 100;
        t->CAP_TANQUE = QStringLiteral("15000");
        sped.Bloco_1.Registro1390New()->COD_PROD = QStringLiteral("1");
        TRegistro1391 *u = sped.Bloco_1.Registro1391New();
        // DT_INI plus four days is February 5th, written as ddmmyyyy, e.g. 05022019.
        u->DT_REGISTRO = sped.DT_INI().addDays(4);
        u->QTD_MOID = Quantidade(1.25);
        u->COD_ITEM = QStringLiteral("C1");
        // TP_RESIDUO 2 is written as "02".
        u->TP_RESIDUO = 2;
        u->QTD_RESIDUO = Quantidade(0.5);
        u->QTD_RESIDUO_DDG = Quantidade(0.25);
        const QStringList lines = gera();
        EXPECT_EQ(withCode(lines, u"1310"_qs), QStringList{QString::fromLatin1(c.r1310)}) << c.ano;
        EXPECT_EQ(withCode(lines, u"1391"_qs), QStringList{QString::fromLatin1(c.r1391)}) << c.ano;
        // 1250 and 1255 are written together or not at all: 2 lines or 0.
        EXPECT_EQ(withCode(lines, u"1250"_qs).size() + withCode(lines, u"1255"_qs).size(), c.r1250 ? 2 : 0) << c.ano;
        EXPECT_EQ(efdtest::countErrors(lines), QStringList()) << c.ano;
    }
}

// Document numbers are left-padded to twelve characters and written even when they are not
// numeric; each bad number adds a report that names the field.
TEST_F(Bloco1Test, DocumentNumbersMustBeNumbers)
{
    periodo(2024, 1);
    comDados();
    TRegistro1700 *d = sped.Bloco_1.Registro1700New();
    // cdaBlocos is written as "04", and COD_MOD "1" is padded to "01".
    d->COD_DISP = cdaBlocos;
    d->COD_MOD = QStringLiteral("1");
    d->NUM_DOC_INI = QStringLiteral("101");
    // "1A0" is written padded as 0000000001A0 and reported as an incorrect final number.
    d->NUM_DOC_FIN = QStringLiteral("1A0");
    d->NUM_AUT = QStringLiteral("77");
    TRegistro1710 *c = sped.Bloco_1.Registro1710New();
    // An empty initial number is written as twelve zeros, but it is still reported, for the 1710.
    c->NUM_DOC_INI = QStringLiteral("");
    c->NUM_DOC_FIN = QStringLiteral("105");
    d = sped.Bloco_1.Registro1700New();
    // Left at its default, COD_DISP is written as "00" and COD_MOD as "00"; SER "A" becomes "000A"
    // and SUB "1" becomes "001".
    d->SER = QStringLiteral("A");
    d->SUB = QStringLiteral("1");
    d->NUM_DOC_INI = QStringLiteral("1");
    d->NUM_DOC_FIN = QStringLiteral("2");
    d->NUM_AUT = QStringLiteral("3");
    const QStringList lines = gera();
    // NUM_AUT is padded to sixty characters: 58 zeros plus "77", and 59 zeros plus "3".
    EXPECT_EQ(withCode(lines, u"1700"_qs),
              (QStringList{u"|1700|04|01|||000000000101|0000000001A0|"_qs + QString(58, u'0') + u"77|"_qs,
                           u"|1700|00|00|000A|001|000000000001|000000000002|"_qs + QString(59, u'0') + u"3|"_qs}));
    EXPECT_EQ(withCode(lines, u"1710"_qs), QStringList{u"|1710|000000000000|000000000105|"_qs});
    // Only the two bad numbers are reported; "101", "105", "1" and "2" pass silently.
    EXPECT_EQ(reports.filter(u"(1-17"_qs),
              (QStringList{u"(1-1700) Documento Fiscal: Numeração incorreta \"1A0\" para Documento Final"_qs,
                           u"(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"\" para Documento Inicial"_qs}));
}

// Every register of the block, in the layout's order, each list after its parent; counts from the lines.
TEST_F(Bloco1Test, EveryRegisterInTheLayoutsOrder)
{
    periodo(2026, 1);
    // PE with a 2026 period makes the 1960 to 1980 guides part of the expected sequence.
    sped.Bloco_0.Registro0000().UF = QStringLiteral("PE");
    comDados();
    indicadores();
    TRegistro1100 *e = sped.Bloco_1.Registro1100New();
    e->IND_DOC = docDeclaracaoUnicaExportacao;
    e->NRO_DE = QStringLiteral("26BR0000001");
    e->NAT_EXP = exIndireta;
    e->TP_CHC = ceHNaoIATA;
    e->PAIS = QStringLiteral("249");
    sped.Bloco_1.Registro1105New()->COD_MOD = QStringLiteral("55");
    // QTD keeps three decimals: 1.5 is written as 1,500.
    sped.Bloco_1.Registro1110New()->QTD = Quantidade(1.5);
    sped.Bloco_1.Registro1200New()->COD_AJ_APUR = QStringLiteral("PE000001");
    sped.Bloco_1.Registro1210New()->TIPO_UTIL = QStringLiteral("PE01");
    sped.Bloco_1.Registro1250New();
    sped.Bloco_1.Registro1255New();
    sped.Bloco_1.Registro1300New();
    sped.Bloco_1.Registro1310New();
    // 1320 and 1370 share nozzle 7; the 1320 line starts with it.
    sped.Bloco_1.Registro1320New()->NUM_BICO = 7;
    sped.Bloco_1.Registro1350New()->TIPO_MEDICAO = medDigital;
    sped.Bloco_1.Registro1360New();
    sped.Bloco_1.Registro1370New()->NUM_BICO = 7;
    sped.Bloco_1.Registro1390New();
    sped.Bloco_1.Registro1391New();
    TRegistro1400 *ipm = sped.Bloco_1.Registro1400New();
    ipm->COD_ITEM = QStringLiteral("PE01");
    ipm->MUN = 2611606;
    TRegistro1500 *ee = sped.Bloco_1.Registro1500New();
    ee->IND_OPER = tpSaidaPrestacao;
    ee->COD_SIT = sdCancelado;
    ee->COD_CONS = ccServicoPublico;
    ee->TP_LIGACAO = tlNenhum;
    ee->COD_GRUPO_TENSAO = gtB3;
    TRegistro1510 *ei = sped.Bloco_1.Registro1510New();
    ei->NUM_ITEM = QStringLiteral("1");
    ei->IND_REC = trTerceiro;
    ei->CST_ICMS = QStringLiteral("90");
    ei->CFOP = QStringLiteral("5258");
    // In 2026 only the 1601 is written; the 1600 is missing from the expected code list.
    cartoes(1, 1);
    sped.Bloco_1.Registro1700New()->COD_DISP = cdaFSDA;
    sped.Bloco_1.Registro1710New();
    // IND_RAT keeps six decimals, so 0.123456 is written whole.
    sped.Bloco_1.Registro1800New()->IND_RAT = Quantidade(0.123456);
    sped.Bloco_1.Registro1900New();
    sped.Bloco_1.Registro1910New();
    sped.Bloco_1.Registro1920New();
    sped.Bloco_1.Registro1921New();
    sped.Bloco_1.Registro1922New()->IND_PROC = opNenhum;
    sped.Bloco_1.Registro1923New();
    sped.Bloco_1.Registro1925New();
    sped.Bloco_1.Registro1926New()->IND_PROC = opNenhum;
    sped.Bloco_1.Registro1960New();
    sped.Bloco_1.Registro1970New();
    sped.Bloco_1.Registro1975New();
    sped.Bloco_1.Registro1980New();
    const QStringList lines = gera();
    QStringList codes;
    // Collects the register code of each Block 1 line, in the order written.
    for (const QString &l : lines)
        if (l.startsWith(u"|1"))
            codes << efdtest::codeOf(l);
    EXPECT_EQ(codes.join(u' '), u"1001 1010 1100 1105 1110 1200 1210 1250 1255 1300 1310 1320 1350 1360 1370 1390 1391 1400 "
                                u"1500 1510 1601 1700 1710 1800 1900 1910 1920 1921 1922 1923 1925 1926 1960 1970 1975 1980 1990"_qs);
    EXPECT_EQ(withCode(lines, u"1100"_qs), QStringList{u"|1100|2|26BR0000001||1||||||93|249|"_qs});
    EXPECT_EQ(withCode(lines, u"1110"_qs), QStringList{u"|1110||||||||1,500||"_qs});
    EXPECT_EQ(withCode(lines, u"1320"_qs), QStringList{u"|1320|7||||||0,000|0,000|0,000|0,000|"_qs});
    EXPECT_EQ(withCode(lines, u"1350"_qs), QStringList{u"|1350||||1|"_qs});
    EXPECT_EQ(withCode(lines, u"1400"_qs), QStringList{u"|1400|PE01|2611606|0,00|"_qs});
    EXPECT_EQ(withCode(lines, u"1500"_qs),
              QStringList{u"|1500|1|0|||02|||08||||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||0,00|0,00|1|12|"_qs});
    EXPECT_EQ(withCode(lines, u"1510"_qs),
              QStringList{u"|1510|001|||0,000||0,00|0,00|090|5258|0,00|0,00|0,00|0,00|0,00|0,00|1||0,00|0,00||"_qs});
    // FSDA is written as "01", and an empty NUM_AUT becomes sixty zeros.
    EXPECT_EQ(withCode(lines, u"1700"_qs), QStringList{u"|1700|01|00|||000000000000|000000000000|"_qs + QString(60, u'0') + u"|"_qs});
    EXPECT_EQ(withCode(lines, u"1800"_qs), QStringList{u"|1800|0,00|0,00|0,00|0,123456|0,00|0,00|0,00|0,00|0,00|"_qs});
    EXPECT_EQ(withCode(lines, u"1922"_qs), QStringList{u"|1922|||9|||"_qs});
    EXPECT_EQ(withCode(lines, u"1926"_qs), QStringList{u"|1926||0,00||||||||"_qs});
    // The 1990 total must equal the number of Block 1 lines, 37 here, 1990 included.
    EXPECT_EQ(withCode(lines, u"1990"_qs), QStringList{QStringLiteral("|1990|%1|").arg(codes.size())});
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

// Creating a child register with no parent throws EEfdLivranoException, and the message names both
// the child and the parent.
TEST_F(Bloco1Test, AChildNeedsItsParent)
{
    try {
        sped.Bloco_1.Registro1105New();
        // Reached only if the call did not throw.
        FAIL() << "a 1105 without a 1100 must be refused";
    } catch (const EEfdLivranoException &e) {
        EXPECT_EQ(e.message(), u"O registro 1105 deve ser filho do registro 1100, e não existe nenhum 1100 pai!");
    }
    EXPECT_THROW(sped.Bloco_1.Registro1975New(), EEfdLivranoException);
    EXPECT_THROW(sped.Bloco_1.Registro1922New(), EEfdLivranoException);
}

} // namespace
