// Block E registers: the ICMS assessment with its E110 created with each E100, the version variants of
// E113, E116, E240 and E250, the E300 group of layout 010 on with the two E310 layouts, the IPI
// assessment, the process origin renderings, the parent rule and the counts of a mixed block.
#include "efdtestutil.h"

namespace {

using efdtest::GeneratorFixture;

// Wraps Amount::fromDouble so the tests can write amounts as plain doubles. The expected lines
// below show two decimals with a comma: 9000.255 is written 9000,26 and -7.125 is written -7,13.
Amount valor(double v)
{
    return Amount::fromDouble(v);
}

// Adds helpers to GeneratorFixture that build Block E registers with fixed field values, so each
// test can compare whole output lines with literals.
class BlocoETest : public GeneratorFixture
{
protected:
    // Every run empties the registers: each one declares Block E with data again.
    void periodo(int year, int month)
    {
        GeneratorFixture::periodo(year, month);
        // Set after the base call, so the flag belongs to the registers of the period just started
        // and not to the previous one.
        sped.Bloco_E.RegistroE001().IND_MOV = imComDados;
    }
    // A period with a layout version other than the one in force.
    void periodo(int year, int month, TEfdVersaoLeiauteLivrano versao)
    {
        periodo(year, month);
        // The version is overwritten only after periodo has run, so the base call can't replace it
        // with the one in force.
        sped.Bloco_0.Registro0000().COD_VER = versao;
    }
    // Generates the file and keeps only the lines of one register code.
    QStringList linhas(const QString &code) { return withCode(gera(), code); }
    // Keeps the Block E registers. The 9900 count lines start with "|9900", so they are dropped
    // here and read by contagens instead.
    static QStringList blocoE(const QStringList &lines)
    {
        QStringList out;
        for (const QString &l : lines)
            if (l.startsWith(u"|E"))
                out << l;
        return out;
    }
    // Keeps the count lines of Block E registers, such as "|9900|E110|2|", which give how many
    // lines of each code were written.
    static QStringList contagens(const QStringList &lines)
    {
        QStringList out;
        for (const QString &l : lines)
            if (l.startsWith(u"|9900|E"))
                out << l;
        return out;
    }

    // Gives the E100 the period's own dates, so January 2024 renders as
    // "|E100|01012024|31012024|". The next test shows that each E100 comes with an E110 already
    // attached.
    TRegistroE100 *e100()
    {
        TRegistroE100 *r = sped.Bloco_E.RegistroE100New();
        r->DT_INI = sped.DT_INI();
        r->DT_FIN = sped.DT_FIN();
        return r;
    }
    // Uses the same document fields in every case, so that only the place of CHV_NFE differs
    // between the layouts in the tests below.
    TRegistroE113 *e113(QDate data)
    {
        TRegistroE113 *r = sped.Bloco_E.RegistroE113New();
        r->COD_PART = QStringLiteral("F0001");
        r->COD_MOD = QStringLiteral("55");
        r->SER = QStringLiteral("1");
        r->NUM_DOC = QStringLiteral("123");
        r->DT_DOC = data;
        r->CHV_NFE = QStringLiteral("CHAVE44");
        r->COD_ITEM = QStringLiteral("ITEM1");
        r->VL_AJ_ITEM = valor(10);
        return r;
    }
    // Works for any register that has the obligation fields; the tests use it for E116, E250 and
    // E316. MES_REF is the month before the due date: a due date of 10/02/2024 gives "012024".
    // addMonths carries across the year, so a January due date gives December of the year before.
    template <class R>
    R *obrigacao(R *r, QDate vencimento, TEfdOrigemProcesso origem)
    {
        r->COD_OR = QStringLiteral("000");
        r->VL_OR = valor(100);
        r->DT_VCTO = vencimento;
        r->COD_REC = QStringLiteral("046-2");
        r->IND_PROC = origem;
        r->MES_REF = vencimento.addMonths(-1).toString(QStringLiteral("MMyyyy"));
        return r;
    }
};

TEST_F(BlocoETest, ABlockWithoutDataIsTwoLinesWhateverItHolds)
{
    // Sets imSemDados after periodo, which had set imComDados. The E100 and E500 created after it
    // are still left out of the output.
    periodo(2024, 1);
    sped.Bloco_E.RegistroE001().IND_MOV = imSemDados;
    e100();
    sped.Bloco_E.RegistroE500New();
    const QStringList lines = gera();
    // E990 counts E001 and itself, so it holds 2. Neither the E100 nor its E110 is written.
    EXPECT_EQ(blocoE(lines), (QStringList{u"|E001|1|"_qs, u"|E990|2|"_qs}));
    EXPECT_EQ(contagens(lines), (QStringList{u"|9900|E001|1|"_qs, u"|9900|E990|1|"_qs}));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

// Each E100 comes with its E110: RegistroE110New returns the last E100's, whose zero amounts are written.
TEST_F(BlocoETest, EachAssessmentPeriodComesWithItsTotals)
{
    periodo(2024, 1);
    TRegistroE100 *primeiro = e100();
    ASSERT_TRUE(primeiro->RegistroE110);
    // RegistroE110New creates nothing when an E110 already exists; it returns the one belonging to
    // the last E100.
    EXPECT_EQ(sped.Bloco_E.RegistroE110New(), primeiro->RegistroE110.get());
    TRegistroE100 *segundo = e100();
    ASSERT_TRUE(segundo->RegistroE110);
    EXPECT_EQ(sped.Bloco_E.RegistroE110New(), segundo->RegistroE110.get());
    // A second E100 gets its own E110, so RegistroE110New now returns a different object from the
    // one it returned before.
    EXPECT_NE(segundo->RegistroE110.get(), primeiro->RegistroE110.get());

    const QStringList lines = gera();
    const QString zero = u"|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_qs;
    // E990 counts every line of the block, including itself: E001, two E100, two E110 and E990
    // make 6.
    EXPECT_EQ(blocoE(lines), (QStringList{u"|E001|0|"_qs, u"|E100|01012024|31012024|"_qs, zero, u"|E100|01012024|31012024|"_qs, zero,
                                          u"|E990|6|"_qs}));
    // Both E110 lines are counted even though all their amounts are zero.
    EXPECT_EQ(contagens(lines),
              (QStringList{u"|9900|E001|1|"_qs, u"|9900|E100|2|"_qs, u"|9900|E110|2|"_qs, u"|9900|E990|1|"_qs}));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

TEST_F(BlocoETest, TheTotalsLineRendersWhatTheAssessmentComputed)
{
    periodo(2024, 2);
    e100();
    // Gets the E110 that the call to e100 already created, so the fields set here are the ones
    // that get written.
    TRegistroE110 *t = sped.Bloco_E.RegistroE110New();
    t->VL_TOT_DEBITOS = valor(18000);
    t->VL_AJ_DEBITOS = valor(12.34);
    t->VL_TOT_AJ_DEBITOS = valor(100);
    t->VL_ESTORNOS_CRED = valor(0.5);
    t->VL_TOT_CREDITOS = valor(9000.255);
    t->VL_AJ_CREDITOS = valor(1);
    t->VL_TOT_AJ_CREDITOS = valor(2);
    t->VL_ESTORNOS_DEB = valor(3);
    t->VL_SLD_CREDOR_ANT = valor(4);
    t->VL_SLD_APURADO = valor(9105.08);
    t->VL_TOT_DED = valor(5);
    t->VL_ICMS_RECOLHER = valor(9100.08);
    t->VL_SLD_CREDOR_TRANSPORTAR = valor(0);
    // A negative amount keeps its sign; the expected line below writes it as -7,13.
    t->DEB_ESP = valor(-7.125);
    EXPECT_EQ(linhas(u"E110"_qs),
              QStringList{u"|E110|18000,00|12,34|100,00|0,50|9000,26|1,00|2,00|3,00|4,00|9105,08|5,00|9100,08|0,00|-7,13|"_qs});
}

// The adjustments, the further information and the obligations, in their order under E110; the two
// renderings of a process origin.
TEST_F(BlocoETest, AdjustmentsInformationAndObligationsFollowTheirTotals)
{
    // The registers are created in an order that differs from the written order only in that E111,
    // E112 and E113 belong together. Each one goes under the last parent created before it.
    periodo(2024, 1);
    e100();
    TRegistroE111 *aj = sped.Bloco_E.RegistroE111New();
    aj->COD_AJ_APUR = QStringLiteral("SP000207");
    aj->DESCR_COMPL_AJ = QStringLiteral("Crédito outorgado");
    aj->VL_AJ_APUR = valor(10);
    TRegistroE112 *p = sped.Bloco_E.RegistroE112New();
    p->NUM_DA = QStringLiteral("DA1");
    p->NUM_PROC = QStringLiteral("P1");
    // opNenhum writes "9" in E112, but in E116 it leaves the field empty, as the two E116 lines
    // below show.
    p->IND_PROC = opNenhum;
    e113(QDate(2024, 1, 5));
    TRegistroE115 *inf = sped.Bloco_E.RegistroE115New();
    inf->COD_INF_ADIC = QStringLiteral("SP000001");
    inf->VL_INF_ADIC = valor(5);
    obrigacao(sped.Bloco_E.RegistroE116New(), QDate(2024, 2, 10), opNenhum);
    // NUM_PROC is set only on the second obligation, whose origin is opJusticaEstadual, so its
    // line has "P2|2". The first one leaves both fields empty.
    obrigacao(sped.Bloco_E.RegistroE116New(), QDate(2024, 2, 20), opJusticaEstadual)->NUM_PROC = QStringLiteral("P2");
    const QStringList lines = gera();
    // In the layout in force, E113 writes CHV_NFE after VL_AJ_ITEM and leaves SER's neighbour SUB
    // empty. E990 counts the 10 lines of the block.
    EXPECT_EQ(blocoE(lines), (QStringList{
                                 u"|E001|0|"_qs,
                                 u"|E100|01012024|31012024|"_qs,
                                 u"|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_qs,
                                 u"|E111|SP000207|Crédito outorgado|10,00|"_qs,
                                 u"|E112|DA1|P1|9|||"_qs,
                                 u"|E113|F0001|55|1||123|05012024|ITEM1|10,00|CHAVE44|"_qs,
                                 u"|E115|SP000001|5,00||"_qs,
                                 u"|E116|000|100,00|10022024|046-2|||||012024|"_qs,
                                 u"|E116|000|100,00|20022024|046-2|P2|2|||012024|"_qs,
                                 u"|E990|10|"_qs,
                             }));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

TEST_F(BlocoETest, ProcessOriginRenderings)
{
    // Each case gives the code expected in the E112, E230 and E312 lines and the one expected in
    // the E116, E250 and E316 lines. The two codes differ only for opNenhum: "9" against an empty
    // field.
    struct Case { TEfdOrigemProcesso origem; const char *e112; const char *e116; };
    const Case cases[] = {{opSefaz, "0", "0"},   {opJusticaFederal, "1", "1"}, {opJusticaEstadual, "2", "2"},
                          {opSecexRFB, "3", "3"}, {opOutros, "9", "9"},         {opNenhum, "9", ""}};
    for (const Case &c : cases) {
        // periodo runs again in each pass, so the lines come only from this case's registers and
        // not from the ones built in earlier passes.
        periodo(2024, 3);
        e100();
        // The empty E111, E210, E220 and E311 registers give E112, E230 and E312 the parents they
        // must be created under.
        sped.Bloco_E.RegistroE111New();
        sped.Bloco_E.RegistroE112New()->IND_PROC = c.origem;
        obrigacao(sped.Bloco_E.RegistroE116New(), QDate(2024, 4, 10), c.origem);
        TRegistroE200 *st = sped.Bloco_E.RegistroE200New();
        st->UF = QStringLiteral("MG");
        sped.Bloco_E.RegistroE210New();
        sped.Bloco_E.RegistroE220New();
        sped.Bloco_E.RegistroE230New()->IND_PROC = c.origem;
        obrigacao(sped.Bloco_E.RegistroE250New(), QDate(2024, 4, 9), c.origem);
        sped.Bloco_E.RegistroE300New()->UF = QStringLiteral("MG");
        sped.Bloco_E.RegistroE310New();
        sped.Bloco_E.RegistroE311New();
        sped.Bloco_E.RegistroE312New()->IND_PROC = c.origem;
        obrigacao(sped.Bloco_E.RegistroE316New(), QDate(2024, 4, 9), c.origem);
        const QStringList lines = gera();
        // IND_PROC is the third field of E112, E230 and E312. The other fields are empty, so the
        // whole line after the code is "|||X|||".
        const QString e112 = QStringLiteral("|||%1|||").arg(QLatin1StringView(c.e112));
        // Only %1 is filled here. QString::arg replaces the lowest placeholder number, so for
        // opSefaz this gives "|000|100,00|%2|046-2||0|||032024|". Each check below then fills %2
        // with its due date. MES_REF is "032024" because every due date falls in April.
        const QString e116 = QStringLiteral("|000|100,00|%2|046-2||%1|||032024|").arg(QLatin1StringView(c.e116));
        EXPECT_EQ(withCode(lines, u"E112"_qs), QStringList{u"|E112"_qs + e112}) << c.origem;
        EXPECT_EQ(withCode(lines, u"E230"_qs), QStringList{u"|E230"_qs + e112}) << c.origem;
        EXPECT_EQ(withCode(lines, u"E312"_qs), QStringList{u"|E312"_qs + e112}) << c.origem;
        EXPECT_EQ(withCode(lines, u"E116"_qs), QStringList{u"|E116"_qs + e116.arg(u"10042024"_qs)}) << c.origem;
        EXPECT_EQ(withCode(lines, u"E250"_qs), QStringList{u"|E250"_qs + e116.arg(u"09042024"_qs)}) << c.origem;
        EXPECT_EQ(withCode(lines, u"E316"_qs), QStringList{u"|E316"_qs + e116.arg(u"09042024"_qs)}) << c.origem;
        EXPECT_EQ(efdtest::countErrors(lines), QStringList()) << c.origem;
    }
}

// E116 exists from layout 003 on, with MES_REF from layout 004 on; E250 has MES_REF from layout 004 on.
TEST_F(BlocoETest, ObligationsByLayout)
{
    // e116 is empty where the layout writes no E116 line at all. The E250 line gains MES_REF,
    // "012009" for February due dates, from vlVersao103 on.
    struct Case { TEfdVersaoLeiauteLivrano versao; QStringList e116, e250; };
    const Case cases[] = {
        {vlVersao101, {}, {u"|E250|000|100,00|10022009|046-2|||||"_qs}},
        {vlVersao102, {u"|E116|000|100,00|10022009|046-2|||||"_qs}, {u"|E250|000|100,00|10022009|046-2|||||"_qs}},
        {vlVersao103, {u"|E116|000|100,00|10022009|046-2|||||012009|"_qs}, {u"|E250|000|100,00|10022009|046-2|||||012009|"_qs}},
        {vlVersao119, {u"|E116|000|100,00|10022009|046-2|||||012009|"_qs}, {u"|E250|000|100,00|10022009|046-2|||||012009|"_qs}},
    };
    for (const Case &c : cases) {
        // January 2009 with an explicit version, so that only the layout changes between the
        // cases.
        periodo(2009, 1, c.versao);
        e100();
        obrigacao(sped.Bloco_E.RegistroE116New(), QDate(2009, 2, 10), opNenhum);
        sped.Bloco_E.RegistroE200New()->UF = QStringLiteral("MG");
        sped.Bloco_E.RegistroE210New();
        obrigacao(sped.Bloco_E.RegistroE250New(), QDate(2009, 2, 10), opNenhum);
        const QStringList lines = gera();
        EXPECT_EQ(withCode(lines, u"E116"_qs), c.e116) << c.versao;
        EXPECT_EQ(withCode(lines, u"E250"_qs), c.e250) << c.versao;
        // When vlVersao101 writes no E116, it writes no E116 count line either. The number of
        // count lines must equal the number of lines expected.
        EXPECT_EQ(contagens(lines).filter(u"E116"_qs).size(), c.e116.size()) << c.versao;
        EXPECT_EQ(efdtest::countErrors(lines), QStringList()) << c.versao;
    }
}

// E113: the key before the item in layout 003, last from 2017 on, absent between; E240: the key from
// layout 005 on.
TEST_F(BlocoETest, DocumentKeysOfTheAdjustmentsByLayoutAndPeriod)
{
    // The E113 key depends on the period as well as on the version: 2016 and 2017 share
    // vlVersao115, yet only 2017 writes the key. E240 writes the key from vlVersao104 on.
    struct Case { int year; TEfdVersaoLeiauteLivrano versao; const char16_t *e113; const char16_t *e240; };
    const Case cases[] = {
        {2009, vlVersao102, u"|E113|F0001|55|1||123|05012009|CHAVE44|ITEM1|10,00|", u"|E240|F0001|55|1||123|05012009|ITEM1|10,00|"},
        {2010, vlVersao103, u"|E113|F0001|55|1||123|05012010|ITEM1|10,00|", u"|E240|F0001|55|1||123|05012010|ITEM1|10,00|"},
        {2011, vlVersao104, u"|E113|F0001|55|1||123|05012011|ITEM1|10,00|", u"|E240|F0001|55|1||123|05012011|ITEM1|10,00|CHAVE44|"},
        {2016, vlVersao115, u"|E113|F0001|55|1||123|05012016|ITEM1|10,00|", u"|E240|F0001|55|1||123|05012016|ITEM1|10,00|CHAVE44|"},
        {2017, vlVersao115, u"|E113|F0001|55|1||123|05012017|ITEM1|10,00|CHAVE44|",
         u"|E240|F0001|55|1||123|05012017|ITEM1|10,00|CHAVE44|"},
        {2026, vlVersao119, u"|E113|F0001|55|1||123|05012026|ITEM1|10,00|CHAVE44|",
         u"|E240|F0001|55|1||123|05012026|ITEM1|10,00|CHAVE44|"},
    };
    for (const Case &c : cases) {
        periodo(c.year, 1, c.versao);
        const QDate data(c.year, 1, 5);
        e100();
        // E111 is the parent E113 needs; E200, E210 and E220 play the same part for E240.
        sped.Bloco_E.RegistroE111New();
        e113(data);
        sped.Bloco_E.RegistroE200New();
        sped.Bloco_E.RegistroE210New();
        sped.Bloco_E.RegistroE220New();
        TRegistroE240 *r = sped.Bloco_E.RegistroE240New();
        r->COD_PART = QStringLiteral("F0001");
        r->COD_MOD = QStringLiteral("55");
        r->SER = QStringLiteral("1");
        r->NUM_DOC = QStringLiteral("123");
        r->DT_DOC = data;
        r->COD_ITEM = QStringLiteral("ITEM1");
        r->VL_AJ_ITEM = valor(10);
        // The key is set in every case, so a line without it shows that the layout leaves the
        // field out.
        r->CHV_NFE = QStringLiteral("CHAVE44");
        const QStringList lines = gera();
        EXPECT_EQ(withCode(lines, u"E113"_qs), QStringList{QString::fromUtf16(c.e113)}) << c.year;
        EXPECT_EQ(withCode(lines, u"E240"_qs), QStringList{QString::fromUtf16(c.e240)}) << c.year;
    }
}

TEST_F(BlocoETest, TaxSubstitutionAssessmentPerState)
{
    periodo(2024, 1);
    TRegistroE200 *st = sped.Bloco_E.RegistroE200New();
    st->UF = QStringLiteral("MG");
    st->DT_INI = QDate(2024, 1, 1);
    st->DT_FIN = QDate(2024, 1, 31);
    // Each child goes under the last E200 created, so this E210 and the E220 to E250 after it
    // belong to MG. The E210 created later belongs to RJ.
    TRegistroE210 *a = sped.Bloco_E.RegistroE210New();
    a->IND_MOV_ST = mstComOperacaoST;
    a->VL_RETENCAO_ST = valor(50);
    a->VL_ICMS_RECOL_ST = valor(50);
    TRegistroE220 *aj = sped.Bloco_E.RegistroE220New();
    aj->COD_AJ_APUR = QStringLiteral("MG020001");
    aj->VL_AJ_APUR = valor(2);
    sped.Bloco_E.RegistroE230New()->IND_PROC = opJusticaFederal;
    TRegistroE240 *doc = sped.Bloco_E.RegistroE240New();
    doc->NUM_DOC = QStringLiteral("10");
    doc->VL_AJ_ITEM = valor(2);
    // COD_OR is overwritten after obrigacao, so the line shows "999" instead of "000". opSefaz
    // renders as "0".
    obrigacao(sped.Bloco_E.RegistroE250New(), QDate(2024, 2, 9), opSefaz)->COD_OR = QStringLiteral("999");
    TRegistroE200 *outra = sped.Bloco_E.RegistroE200New();
    outra->UF = QStringLiteral("RJ");
    // An E200 with no dates writes empty date fields. An E210 with nothing set writes IND_MOV_ST
    // as 0 and every amount as 0,00, while mstComOperacaoST above writes 1.
    sped.Bloco_E.RegistroE210New();
    const QStringList lines = gera();
    EXPECT_EQ(blocoE(lines), (QStringList{
                                 u"|E001|0|"_qs,
                                 u"|E200|MG|01012024|31012024|"_qs,
                                 u"|E210|1|0,00|0,00|0,00|0,00|0,00|50,00|0,00|0,00|0,00|0,00|50,00|0,00|0,00|"_qs,
                                 u"|E220|MG020001||2,00|"_qs,
                                 u"|E230|||1|||"_qs,
                                 u"|E240|||||10|||2,00||"_qs,
                                 u"|E250|999|100,00|09022024|046-2||0|||012024|"_qs,
                                 u"|E200|RJ|||"_qs,
                                 u"|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_qs,
                                 u"|E990|10|"_qs,
                             }));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

// The E300 group from layout 010 on (before it, neither written nor counted); E310 with the 2016 layout
// (14 fields) and the one of 2017 on (22 fields).
TEST_F(BlocoETest, RateDifferenceAndPovertyFundAssessmentByLayoutAndPeriod)
{
    // Each E310 amount gets its own value from 1 to 22, so the order of the fields in each layout
    // can be read off the line. The E313 date and the E316 due date take the year passed in.
    auto fill = [this](int year) {
        TRegistroE300 *uf = sped.Bloco_E.RegistroE300New();
        uf->UF = QStringLiteral("MG");
        uf->DT_INI = sped.DT_INI();
        uf->DT_FIN = sped.DT_FIN();
        TRegistroE310 *r = sped.Bloco_E.RegistroE310New();
        r->IND_MOV_DIFAL = mDifalComOperacaoICMS;
        r->VL_SLD_CRED_ANT_DIF = 1;
        r->VL_TOT_DEBITOS_DIFAL = 2;
        r->VL_OUT_DEB_DIFAL = 3;
        r->VL_TOT_DEB_FCP = 4;
        r->VL_TOT_CREDITOS_DIFAL = 5;
        r->VL_TOT_CRED_FCP = 6;
        r->VL_OUT_CRED_DIFAL = 7;
        r->VL_SLD_DEV_ANT_DIFAL = 8;
        r->VL_DEDUCOES_DIFAL = 9;
        r->VL_RECOL = 10;
        r->VL_SLD_CRED_TRANSPORTAR = 11;
        r->DEB_ESP_DIFAL = 12;
        r->VL_SLD_DEV_ANT_FCP = 13;
        r->VL_RECOL_DIFAL = 14;
        r->VL_SLD_CRED_TRANSPORTAR_DIFAL = 15;
        r->VL_SLD_CRED_ANT_FCP = 16;
        r->VL_RECOL_FCP = 17;
        r->VL_SLD_CRED_TRANSPORTAR_FCP = 18;
        r->VL_OUT_CRED_FCP = 19;
        r->VL_OUT_DEB_FCP = 20;
        r->VL_DEDUCOES_FCP = 21;
        r->DEB_ESP_FCP = 22;
        TRegistroE311 *aj = sped.Bloco_E.RegistroE311New();
        aj->COD_AJ_APUR = QStringLiteral("MG000001");
        aj->VL_AJ_APUR = 1;
        sped.Bloco_E.RegistroE312New()->IND_PROC = opSecexRFB;
        TRegistroE313 *doc = sped.Bloco_E.RegistroE313New();
        doc->COD_PART = QStringLiteral("F0001");
        doc->COD_MOD = QStringLiteral("55");
        doc->NUM_DOC = QStringLiteral("9");
        doc->CHV_DOCe = QStringLiteral("CHAVE");
        doc->DT_DOC = QDate(year, 1, 2);
        doc->VL_AJ_ITEM = 1;
        // The origin opOutros renders as "9" in the E316 line, and COD_OR "090" replaces the "000"
        // that obrigacao sets.
        obrigacao(sped.Bloco_E.RegistroE316New(), QDate(year, 2, 9), opOutros)->COD_OR = QStringLiteral("090");
    };
    const QStringList group = {
        u"|E311|MG000001||1,00|"_qs,
        u"|E312|||3|||"_qs,
        u"|E313|F0001|55|||9|CHAVE|02012016||1,00|"_qs,
        u"|E316|090|100,00|09022016|046-2||9|||012016|"_qs,
    };
    // The 2016 layout writes IND_MOV_DIFAL and then the first twelve amounts, 1 to 12, in the
    // order they are set.
    const QString e310de2016 = u"|E310|1|1,00|2,00|3,00|4,00|5,00|6,00|7,00|8,00|9,00|10,00|11,00|12,00|"_qs;

    periodo(2016, 1, vlVersao108);
    fill(2016);
    QStringList lines = gera();
    // With vlVersao108 the filled group is dropped: only E001 and E990 are written, and nothing
    // else is counted.
    EXPECT_EQ(blocoE(lines), (QStringList{u"|E001|0|"_qs, u"|E990|2|"_qs}));
    EXPECT_EQ(contagens(lines), (QStringList{u"|9900|E001|1|"_qs, u"|9900|E990|1|"_qs}));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());

    periodo(2016, 1, vlVersao109);
    fill(2016);
    lines = gera();
    // With vlVersao109 the group is written with the 2016 E310. E990 is 8: E001, E300, E310, the
    // four lines of group, and E990.
    EXPECT_EQ(blocoE(lines), QStringList({u"|E001|0|"_qs, u"|E300|MG|01012016|31012016|"_qs, e310de2016}) + group + QStringList{u"|E990|8|"_qs});
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());

    // December 2016 in the layout in force still uses the 14-field E310, so the period alone
    // decides which E310 is used.
    periodo(2016, 12);
    fill(2016);
    EXPECT_EQ(linhas(u"E310"_qs), QStringList{e310de2016});

    periodo(2017, 1);
    fill(2017);
    lines = gera();
    // The 2017 layout reorders the amounts and leaves out 10 and 11, VL_RECOL and
    // VL_SLD_CRED_TRANSPORTAR. The line has 20 amounts:
    // 1,2,3,5,7,8,9,14,15,12,16,4,20,6,19,13,21,17,18,22.
    EXPECT_EQ(withCode(lines, u"E310"_qs),
              QStringList{u"|E310|1|1,00|2,00|3,00|5,00|7,00|8,00|9,00|14,00|15,00|12,00|16,00|4,00|20,00|6,00|19,00|13,00|21,00|17,00|18,00|22,00|"_qs});
    EXPECT_EQ(withCode(lines, u"E316"_qs), QStringList{u"|E316|090|100,00|09022017|046-2||9|||012017|"_qs});
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

TEST_F(BlocoETest, IpiAssessment)
{
    periodo(2024, 1);
    TRegistroE500 *p = sped.Bloco_E.RegistroE500New();
    // The expected lines show how IND_APUR is written: iaNenhum as 2, iaDecendial as 1 and
    // iaMensal as 0.
    p->IND_APUR = iaNenhum;
    p->DT_INI = QDate(2024, 1, 1);
    p->DT_FIN = QDate(2024, 1, 31);
    TRegistroE510 *c = sped.Bloco_E.RegistroE510New();
    // A three-digit CFOP is padded to "0510" and the five-digit "51020" is cut to "5102", so both
    // are written with four digits.
    c->CFOP = QStringLiteral("510");
    c->CST_IPI = QStringLiteral("50");
    c->VL_CONT_IPI = 100;
    c->VL_BC_IPI = 100;
    c->VL_IPI = 10;
    sped.Bloco_E.RegistroE510New()->CFOP = QStringLiteral("51020");
    TRegistroE520 *a = sped.Bloco_E.RegistroE520New();
    a->VL_DEB_IPI = 10;
    a->VL_OC_IPI = 5;
    a->VL_SD_IPI = 5;
    TRegistroE530 *aj = sped.Bloco_E.RegistroE530New();
    // ajCredito is written as 1 and odOutros as 9. A second E530 with no IND_AJ set writes 0, and
    // odDocumentoFiscal writes 3.
    aj->IND_AJ = ajCredito;
    aj->VL_AJ = 5;
    aj->COD_AJ = QStringLiteral("001");
    aj->IND_DOC = odOutros;
    aj->DESCR_AJ = QStringLiteral("Ajuste");
    // The E531 goes under the E530 created last, which is the first one, because the second E530
    // is only created afterwards.
    TRegistroE531 *doc = sped.Bloco_E.RegistroE531New();
    doc->COD_PART = QStringLiteral("F0001");
    doc->NUM_DOC = QStringLiteral("12");
    doc->VL_AJ_ITEM = 5;
    doc->CHV_NFE = QStringLiteral("CHAVE");
    TRegistroE530 *fiscal = sped.Bloco_E.RegistroE530New();
    fiscal->IND_DOC = odDocumentoFiscal;
    // These two E500 registers have no children, so they add only their own lines with empty
    // dates. E990 counts 11.
    sped.Bloco_E.RegistroE500New()->IND_APUR = iaDecendial;
    sped.Bloco_E.RegistroE500New()->IND_APUR = iaMensal;
    const QStringList lines = gera();
    EXPECT_EQ(blocoE(lines), (QStringList{
                                 u"|E001|0|"_qs,
                                 u"|E500|2|01012024|31012024|"_qs,
                                 u"|E510|0510|50|100,00|100,00|10,00|"_qs,
                                 u"|E510|5102||0,00|0,00|0,00|"_qs,
                                 u"|E520|0,00|10,00|0,00|0,00|5,00|0,00|5,00|"_qs,
                                 u"|E530|1|5,00|001|9||Ajuste|"_qs,
                                 u"|E531|F0001||||12|||5,00|CHAVE|"_qs,
                                 u"|E530|0|0,00||3|||"_qs,
                                 u"|E500|1|||"_qs,
                                 u"|E500|0|||"_qs,
                                 u"|E990|11|"_qs,
                             }));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

TEST_F(BlocoETest, AChildGoesToTheLastParentAndNeedsOne)
{
    periodo(2024, 1);
    struct Case { std::function<void()> cria; const char16_t *message; };
    // Each call is made with no E100, E200, E300 or E500 at all. The message names every level
    // down from the top register that is missing.
    const Case cases[] = {
        {[this] { sped.Bloco_E.RegistroE110New(); }, u"O registro E110 deve ser filho do registro E100, e não existe nenhum E100 pai!"},
        {[this] { sped.Bloco_E.RegistroE111New(); },
         u"O registro E111 deve ser filho de um registro E110 filho de um registro E100, e não existe nenhum E100 pai!"},
        {[this] { sped.Bloco_E.RegistroE210New(); }, u"O registro E210 deve ser filho do registro E200, e não existe nenhum E200 pai!"},
        {[this] { sped.Bloco_E.RegistroE310New(); }, u"O registro E310 deve ser filho do registro E300, e não existe nenhum E300 pai!"},
        {[this] { sped.Bloco_E.RegistroE531New(); },
         u"O registro E531 deve ser filho de um registro E530 filho de um registro E520 filho de um registro E500, e não existe nenhum E500 pai!"},
    };
    for (const Case &c : cases) {
        try {
            // If creation doesn't throw, ADD_FAILURE records the failure and the loop goes on to
            // the remaining cases.
            c.cria();
            ADD_FAILURE() << "created without a parent: " << QString::fromUtf16(c.message).toStdString();
        } catch (const EEfdLivranoException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf16(c.message));
        }
    }
    // With an E100, and so an E110, present, E112 still fails: it needs an E111 between itself and
    // the E110.
    e100();
    try {
        sped.Bloco_E.RegistroE112New();
        ADD_FAILURE() << "an E112 without an E111";
    } catch (const EEfdLivranoException &e) {
        EXPECT_EQ(e.message(),
                  u"O registro E112 deve ser filho do registro E111, e não existe nenhum E111 pai!"_qs);
    }
    // Children go under the last parent: an E111 of the first E100 stays there.
    sped.Bloco_E.RegistroE111New()->COD_AJ_APUR = QStringLiteral("A");
    // The second E100 becomes the last parent, so the E116 goes under its E110 while the E111
    // stays with the first E100.
    e100();
    sped.Bloco_E.RegistroE116New();
    const TRegistroE100List &periodos = sped.Bloco_E.RegistroE001().RegistroE100;
    EXPECT_EQ(periodos.Items(0)->RegistroE110->RegistroE111.Count(), 1);
    EXPECT_EQ(periodos.Items(0)->RegistroE110->RegistroE116.Count(), 0);
    EXPECT_EQ(periodos.Items(1)->RegistroE110->RegistroE116.Count(), 1);
}

} // namespace
