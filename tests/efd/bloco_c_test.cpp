// Block C registers: the lines of each family with their version and period forms, void and model-65
// documents, the checks, the parent rule, the counts of a block that mixes families, the documents
// written out as soon as they are complete, and files that the file check finds clean.
#include "efdtestutil.h"

#include "app/conferencia/leiaute.h"
#include "app/conferencia/validadorsped.h"

namespace {

using efdtest::GeneratorFixture;

// Parses the literal with Amount::parse and dereferences the result, so each text passed here must
// be one that parse accepts. The literals use a dot as decimal separator, while the written lines
// show a comma, for example A("10.5") is written as "10,50".
Amount A(const char *texto)
{
    return *Amount::parse(QString::fromLatin1(texto));
}

// Same as A for quantities. The written precision depends on the field: Q("2.5") appears as
// "2,50000" in C170 QTD and Q("1.5") as "1,500" in C176 and C470.
Quantidade Q(const char *texto)
{
    return *Quantidade::parse(QString::fromLatin1(texto));
}

// The key put into CHV_NFE by nota() and into every key field by preencheTudo. Expected lines
// concatenate it rather than spell it out, so a change here moves every expectation with it.
const QString kChave = QStringLiteral("35240312345678000190550010000001231000001234");

// The fields of a line after its code (REG), as the file has them.
QStringList campos(const QString &linha)
{
    // A line "|C141|1||0,00|" splits into six pieces: an empty one, "C141", "1", "", "0,00" and an
    // empty one. mid(2, size - 3) drops the leading empty piece, the code and the trailing empty
    // piece, leaving ["1", "", "0,00"]. Index 0 is therefore the first field after REG, and
    // callers add 1 to count REG as well.
    QStringList f = linha.split(u'|');
    return f.mid(2, f.size() - 3);
}

// Fixture for block C. It builds registers through sped.Bloco_C, writes the file with the base
// fixture's gera(), and reads back the lines of one code with withCode.
class BlocoCTest : public GeneratorFixture
{
protected:
    // Resets the period through the base fixture and then forces UF to "SP" and block C to have
    // data. Tests that need another UF must set it after this call. A version of 0, the default,
    // keeps whatever layout version the base fixture chose. Calling this again within a test
    // starts a new file; the later expectations show only the registers created after the call.
    void periodo(int year, int month, TEfdVersaoLeiauteLivrano versao = TEfdVersaoLeiauteLivrano(0))
    {
        GeneratorFixture::periodo(year, month);
        if (versao)
            sped.Bloco_0.Registro0000().COD_VER = versao;
        sped.Bloco_0.Registro0000().UF = QStringLiteral("SP");
        sped.Bloco_C.RegistroC001().IND_MOV = imComDados;
    }
    // Shorthand for the block every helper and test fills.
    TBloco_C &c() { return sped.Bloco_C; }
    // Writes the whole file and keeps only the lines whose code is the one given, in file order.
    QStringList linhas(const QString &code) { return withCode(gera(), code); }

    // Appends a C100 for an own-issued outgoing document with identification, key and dates set,
    // and returns it so a test can change fields before writing. Child registers created through
    // c() afterwards are placed under this C100, as the line order in the later tests shows.
    TRegistroC100 *nota(TEfdCodSit sit = sdRegular, const char *modelo = "55")
    {
        TRegistroC100 *r = c().RegistroC100New();
        r->IND_OPER = tpSaidaPrestacao;
        r->IND_EMIT = edEmissaoPropria;
        r->COD_PART = QStringLiteral("P1");
        r->COD_MOD = QString::fromLatin1(modelo);
        r->COD_SIT = sit;
        r->SER = QStringLiteral("1");
        r->NUM_DOC = QStringLiteral("123");
        r->CHV_NFE = kChave;
        r->DT_DOC = QDate(2024, 3, 5);
        r->DT_E_S = QDate(2024, 3, 5);
        r->IND_PGTO = tpPrazo;
        r->IND_FRT = tfSemCobrancaFrete;
        return r;
    }
};

// The four expected lines come out in creation order. The cancelled one ("02") keeps its
// identification and key with every later field empty. The regular model 55 document has every
// value field filled; tpPrazo is written "1" and tfSemCobrancaFrete "9". The model 65 document
// leaves the last five of those value fields empty. The denied one ("04") has empty dates but
// still shows the VL_DOC set on it as "100,00".
TEST_F(BlocoCTest, VoidAndConsumerInvoicesLeaveTheirFieldsEmpty)
{
    periodo(2024, 3);
    nota(sdCancelado);
    nota(sdRegular);
    nota(sdRegular, "65");
    TRegistroC100 *comValor = nota(sdDoctoDenegado);
    comValor->VL_DOC = A("100");
    EXPECT_EQ(linhas(u"C100"_qs),
              (QStringList{u"|C100|1|0|P1|55|02|1|123|"_qs + kChave + u"|||||||||||||||||||||"_qs,
                           u"|C100|1|0|P1|55|00|1|123|"_qs + kChave + u"|05032024|05032024|0,00|1|0,00|0,00|0,00|9|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||"_qs,
                           u"|C100|1|0|P1|65|00|1|123|"_qs + kChave + u"|05032024|05032024|0,00|1|0,00|0,00|0,00|9|0,00|0,00|0,00|0,00|0,00||||||||"_qs,
                           u"|C100|1|0|P1|55|04|1|123|"_qs + kChave + u"|||100,00||||||||||||||||||"_qs}));
}

// IND_PGTO and IND_FRT by the period's first day; a payment kind the period's table lacks takes the
// code of the nearest meaning.
TEST_F(BlocoCTest, PaymentAndFreightCodesFollowThePeriod)
{
    // One case per period: the enum values stored in the C100 and the codes expected in the line.
    struct Caso
    {
        int ano, mes;
        TEfdIndPgto pgto;
        TEfdIndFrt frt;
        const char *indPgto, *indFrt;
    } casos[] = {
        {2012, 8, tpOutros, tfPorContaEmitente, "2", "0"},
        {2012, 3, tpSemPagamento, tfPorContaEmitente, "9", "0"},
        {2012, 3, tpOutros, tfPorContaDestinatario, "9", "1"},
        {2012, 8, tpSemPagamento, tfProprioPorContaRemetente, "2", "0"},
        {2011, 12, tpVista, tfPorContaEmitente, "0", "1"},
        {2018, 1, tpNenhum, tfProprioPorContaRemetente, "", "3"},
    };
    // periodo is called in each pass, so each case writes a file with exactly one C100. In campos
    // indexing, field 11 is IND_PGTO and field 15 is IND_FRT. For example, tpSemPagamento gives
    // "9" in the second case but "2" in the fourth case, whose period's table lacks that kind.
    // tfProprioPorContaRemetente gives "0" in the fourth case and "3" in the last. tpNenhum leaves
    // the field empty.
    for (const Caso &k : casos) {
        periodo(k.ano, k.mes);
        TRegistroC100 *r = nota();
        r->IND_PGTO = k.pgto;
        r->IND_FRT = k.frt;
        const QStringList f = campos(linhas(u"C100"_qs).value(0));
        // The year and month are streamed into the failure message so a failing case can be
        // identified inside the loop.
        EXPECT_EQ(f.value(11), QLatin1StringView(k.indPgto)) << k.ano << "-" << k.mes;
        EXPECT_EQ(f.value(15), QLatin1StringView(k.indFrt)) << k.ano << "-" << k.mes;
    }
}

TEST_F(BlocoCTest, ItemLineWithItsRatesMaskByPeriod)
{
    // Builds a C100 with one fully valued C170 under it. It returns the item so the second half
    // can set the fields that only the older layout writes.
    auto item = [this] {
        nota();
        TRegistroC170 *i = c().RegistroC170New();
        i->NUM_ITEM = QStringLiteral("1");
        i->COD_ITEM = QStringLiteral("A1");
        i->QTD = Q("2.5");
        i->UNID = QStringLiteral("UN");
        i->VL_ITEM = A("10.5");
        i->IND_MOV = mfSim;
        i->CST_ICMS = QStringLiteral("0");
        i->CFOP = QStringLiteral("5102");
        i->VL_BC_ICMS = A("10.5");
        i->ALIQ_ICMS = A("18");
        i->VL_ICMS = A("1.89");
        i->IND_APUR = iaNenhum;
        i->CST_PIS = QStringLiteral("1");
        i->VL_BC_PIS = A("10.5");
        i->ALIQ_PIS_PERC = A("1.65");
        i->VL_PIS = A("0.17");
        i->CST_COFINS = QStringLiteral("1");
        i->VL_BC_COFINS = A("10.5");
        i->ALIQ_COFINS_PERC = A("7.6");
        i->VL_COFINS = A("0.8");
        return i;
    };
    // In the current layout CST_ICMS "0" is written "000", CST_PIS "1" is written "01", and the
    // PIS and COFINS percentages take four decimals ("1,6500"). IND_APUR iaNenhum, CST_IPI,
    // QUANT_BC_PIS and ALIQ_PIS_R stay empty.
    periodo(2024, 3);
    item();
    EXPECT_EQ(linhas(u"C170"_qs),
              QStringList{u"|C170|1|A1||2,50000|UN|10,50|0,00|0|000|5102||10,50|18,00|1,89|0,00|0,00|0,00||||0,00|0,00|0,00|01|10,50|1,6500|||0,17|01|10,50|7,6000|||0,80|||"_qs});

    // Under version 104 the same item writes its rates with two decimals ("1,65" and "7,60"),
    // IND_APUR iaMensal as "0", CST_IPI "5" as "05", QUANT_BC_PIS with three decimals and
    // ALIQ_PIS_R with four. The line also ends with one empty field fewer than the current
    // layout's line.
    periodo(2011, 12, vlVersao104);
    TRegistroC170 *i = item();
    i->CST_IPI = QStringLiteral("5");
    i->IND_APUR = iaMensal;
    i->QUANT_BC_PIS = Q("3");
    i->ALIQ_PIS_R = Q("0.1234");
    EXPECT_EQ(linhas(u"C170"_qs),
              QStringList{u"|C170|1|A1||2,50000|UN|10,50|0,00|0|000|5102||10,50|18,00|1,89|0,00|0,00|0,00|0|05||0,00|0,00|0,00|01|10,50|1,65|3,000|0,1234|0,17|01|10,50|7,60|||0,80||"_qs});
}

// The fields and registers that layout versions and periods bring in or take out.
TEST_F(BlocoCTest, VersionsAndPeriodsShapeTheLines)
{
    // One C100 with one register of each family whose shape the cases measure. C113 gets a model
    // because its line needs one.
    auto arvore = [this] {
        nota();
        c().RegistroC110New();
        c().RegistroC113New()->COD_MOD = QStringLiteral("55");
        c().RegistroC170New()->NUM_ITEM = QStringLiteral("1");
        c().RegistroC176New();
        c().RegistroC177New();
        c().RegistroC190New();
        c().RegistroC191New();
    };
    // Each case fixes the version, the period and the UF. The second and third cases share version
    // 111 and UF "PE", yet C176 goes from 9 to 26 fields, so the period alone decides that. C191
    // appears only from version 112 on.
    struct Caso
    {
        int ano, mes;
        TEfdVersaoLeiauteLivrano versao;
        const char *uf;
        int c113, c170, c176, c177, c191;   // fields counting REG; 0: no line
    } casos[] = {
        {2016, 6, vlVersao109, "SP", 9, 37, 9, 0, 0},
        {2016, 12, vlVersao111, "PE", 10, 37, 9, 3, 0},
        {2017, 6, vlVersao111, "PE", 10, 37, 26, 3, 0},
        {2019, 6, vlVersao112, "PE", 10, 38, 27, 2, 4},
        {2026, 1, vlVersao119, "SP", 10, 38, 27, 0, 4},
    };
    for (const Caso &k : casos) {
        periodo(k.ano, k.mes, k.versao);
        // Set after periodo, which always writes "SP", so that the PE cases take effect.
        sped.Bloco_0.Registro0000().UF = QString::fromLatin1(k.uf);
        arvore();
        const QStringList l = gera();
        // Measures the first line of a code: the number of fields after REG plus one for REG, or 0
        // when the file has no such line.
        const auto tamanho = [&](const char *codigo) {
            const QStringList c = withCode(l, QString::fromLatin1(codigo));
            return c.isEmpty() ? 0 : int(campos(c.first()).size()) + 1;
        };
        // Text used to label failures, since the loop runs one case per period.
        const std::string onde = std::to_string(k.ano) + "-" + std::to_string(k.mes);
        EXPECT_EQ(tamanho("C113"), k.c113) << onde;
        EXPECT_EQ(tamanho("C170"), k.c170) << onde;
        EXPECT_EQ(tamanho("C176"), k.c176) << onde;
        EXPECT_EQ(tamanho("C177"), k.c177) << onde;
        EXPECT_EQ(tamanho("C191"), k.c191) << onde;
        // A register kept out is not counted either.
        EXPECT_EQ(efdtest::countErrors(l), QStringList()) << onde;
    }
}

// C140 writes IND_TIT tcOutros as "99" and QTD_PARC 3 as "03". C141 writes the unset due date
// empty and the installment as "0,00".
TEST_F(BlocoCTest, SizesAndFillsOfTheChildren)
{
    periodo(2024, 3);
    nota();
    TRegistroC140 *fatura = c().RegistroC140New();
    fatura->IND_TIT = tcOutros;
    fatura->QTD_PARC = 3;
    fatura->VL_TIT = A("30");
    c().RegistroC141New()->NUM_PARC = QStringLiteral("1");
    TRegistroC170 *i = c().RegistroC170New();
    i->CST_ICMS = QStringLiteral("0");
    // A five-digit CFOP is cut to its first four digits ("5102"). Together with CST "0" written as
    // "000", these are fields 8 and 9 in campos indexing.
    i->CFOP = QStringLiteral("51020");
    // The first C176 leaves COD_MOT_RES 0 empty, while the second writes 9. Quantities take three
    // decimals and the unit ICMS value keeps "0,125".
    TRegistroC176 *r = c().RegistroC176New();
    r->QUANT_ULT_E = Q("1.5");
    r->VL_UNIT_ICMS_ULT_E = A("0.125");
    r->COD_MOT_RES = 0;
    c().RegistroC176New()->COD_MOT_RES = 9;
    // The totals line pads CST "60" to "060" and writes the zero rate as "0,00".
    TRegistroC190 *a = c().RegistroC190New();
    a->CST_ICMS = QStringLiteral("60");
    a->CFOP = QStringLiteral("5405");
    a->ALIQ_ICMS = A("0");
    const QStringList l = gera();
    EXPECT_EQ(withCode(l, u"C140"_qs), QStringList{u"|C140|0|99|||03|30,00|"_qs});
    EXPECT_EQ(withCode(l, u"C141"_qs), QStringList{u"|C141|1||0,00|"_qs});
    EXPECT_EQ(campos(withCode(l, u"C170"_qs).value(0)).mid(8, 2), (QStringList{u"000"_qs, u"5102"_qs}));
    EXPECT_EQ(withCode(l, u"C176"_qs),
              (QStringList{u"|C176||||||1,500|0,000|0,000|||0,00|0,00|0,00|0,125||||||||||||0,00|"_qs,
                           u"|C176||||||0,000|0,000|0,000|||0,00|0,00|0,00|0,000||||9||||||||0,00|"_qs}));
    EXPECT_EQ(withCode(l, u"C190"_qs), QStringList{u"|C190|060|5405|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"_qs});
}

TEST_F(BlocoCTest, CouponPrinterDaysWithTheirCutOverDate)
{
    // Builds one printer (C400) with a reduction day under it, followed by a second printer with
    // only its model. CRO, CRZ and the coupon numbers are integers or short strings padded to
    // width when written. The second C420 has only its code, so it is written with "0,00" and
    // empty fields.
    auto dia = [this](QDate d) {
        TRegistroC400 *ecf = c().RegistroC400New();
        ecf->COD_MOD = QStringLiteral("2D");
        ecf->ECF_MOD = QStringLiteral("MOD");
        ecf->ECF_FAB = QStringLiteral("FAB1");
        ecf->ECF_CX = QStringLiteral("001");
        TRegistroC405 *z = c().RegistroC405New();
        z->DT_DOC = d;
        z->CRO = 7;
        z->CRZ = 45;
        z->NUM_COO_FIN = 123;
        z->GT_FIN = A("1000");
        z->VL_BRT = A("250.5");
        TRegistroC420 *t = c().RegistroC420New();
        t->COD_TOT_PAR = QStringLiteral("01T1800");
        t->VLR_ACUM_TOT = A("100");
        t->NR_TOT = 2;
        t->DESCR_NR_TOT = QStringLiteral("Trib");
        c().RegistroC420New()->COD_TOT_PAR = QStringLiteral("Can-T");
        TRegistroC460 *cupom = c().RegistroC460New();
        cupom->COD_MOD = QStringLiteral("2D");
        cupom->COD_SIT = sdCancelado;
        cupom->NUM_DOC = QStringLiteral("45");
        cupom->DT_DOC = d;
        TRegistroC470 *item = c().registroC470New();
        item->COD_ITEM = QStringLiteral("A1");
        item->QTD = Q("1.5");
        item->UNID = QStringLiteral("UN");
        item->VL_ITEM = A("3");
        item->CST_ICMS = QStringLiteral("60");
        item->CFOP = QStringLiteral("51020");
        item->ALIQ_ICMS = A("18");
        c().RegistroC465New()->CHV_CFE = QStringLiteral("1");
        c().RegistroC490New()->CST_ICMS = QStringLiteral("60");
        // A printer without days is one line.
        c().RegistroC400New()->COD_MOD = QStringLiteral("2D");
    };
    // The ten lines after the "|C001|0|" line are the whole block body in creation order. C990
    // counts 11 lines: C001, the nine body lines and itself. Here CRZ 45 is "000045" and
    // NUM_COO_FIN 123 is "000123". The cancelled C460 keeps only model, situation, number and
    // date. C470 cuts the CFOP to four digits. C490 writes the empty CFOP as "0000".
    periodo(2013, 9);
    dia(QDate(2013, 9, 2));
    QStringList l = gera();
    EXPECT_EQ(l.mid(l.indexOf(u"|C001|0|"_qs) + 1, 10), (QStringList{u"|C400|2D|MOD|FAB1|001|"_qs,
                                        u"|C405|02092013|007|000045|000123|1000,00|250,50|"_qs,
                                        u"|C420|01T1800|100,00|02|Trib|"_qs,
                                        u"|C420|Can-T|0,00|||"_qs,
                                        u"|C460|2D|02|000045|02092013||||||"_qs,
                                        u"|C465|1||"_qs,
                                        u"|C470|A1|1,500|0,000|UN|3,00|060|5102|18,00|0,00|0,00|"_qs,
                                        u"|C490|060|0000|0,00|0,00|0,00|0,00||"_qs,
                                        u"|C400|2D||||"_qs,
                                        u"|C990|11|"_qs}));

    // In the following period the same numbers take nine digits: "000000123" in C405 and
    // "000000045" in C460. CRO and CRZ keep their widths.
    periodo(2013, 10);
    dia(QDate(2013, 10, 1));
    l = gera();
    EXPECT_EQ(withCode(l, u"C405"_qs), QStringList{u"|C405|01102013|007|000045|000000123|1000,00|250,50|"_qs});
    EXPECT_EQ(withCode(l, u"C460"_qs), QStringList{u"|C460|2D|02|000000045|01102013||||||"_qs});
}

TEST_F(BlocoCTest, UtilityBillsInTheirThreeLayouts)
{
    // A C500 bill with every field the cases inspect. ENER_INJET is set through a QVariant, so it
    // is an optional value that only the widest layout writes.
    auto conta = [this](const char *modelo, TEfdIndOper oper) {
        TRegistroC500 *r = c().RegistroC500New();
        r->IND_OPER = oper;
        r->COD_MOD = QString::fromLatin1(modelo);
        r->COD_CONS = QStringLiteral("01");
        r->NUM_DOC = QStringLiteral("12345");
        r->TP_LIGACAO = tlTrifasico;
        r->COD_GRUPO_TENSAO = gtB107;
        r->FIN_DOCe = fedcNormal;
        r->IND_DEST = iedaNaoContribuinte;
        r->ENER_INJET = QVariant::fromValue(A("12.5"));
        return r;
    };
    // Field count, REG included, expected for each year. The layout has 27 fields in the first
    // case, 33 in the next two and 40 in the last two.
    struct Caso
    {
        int ano;
        int campos;
    } casos[] = {{2019, 27}, {2020, 33}, {2021, 33}, {2022, 40}, {2026, 40}};
    // Checked in every layout: NUM_DOC "12345" is padded to nine digits, a zero VL_PIS is written
    // empty, tlTrifasico is written "3" and gtB107 "07". Indexes are campos positions, so index 37
    // is the 39th field counting REG.
    for (const Caso &k : casos) {
        periodo(k.ano, 1);
        conta("06", tpEntradaAquisicao);
        const QStringList f = campos(linhas(u"C500"_qs).value(0));
        EXPECT_EQ(f.size() + 1, k.campos) << k.ano;
        EXPECT_EQ(f.value(8), u"000012345"_qs);
        EXPECT_EQ(f.value(22), QString());        // VL_PIS zero
        EXPECT_EQ(f.value(24), u"3"_qs);          // TP_LIGACAO
        EXPECT_EQ(f.value(25), u"07"_qs);         // COD_GRUPO_TENSAO
        if (k.campos > 27) {
            EXPECT_EQ(f.value(27), QString());    // FIN_DOCe of a model other than 66
            EXPECT_EQ(f.value(29), QString());    // IND_DEST of an entry
        }
        if (k.campos == 40) {
            EXPECT_EQ(f.value(37), u"12,50"_qs);  // ENER_INJET
        }
    }

    // NUM_DOC "12345678901" has eleven characters and is cut to its first nine. For the model 66
    // bill FIN_DOCe is written "1"; for the model 28 bill it stays empty. The outgoing bill to a
    // non-taxpayer writes IND_DEST "9". TP_LIGACAO tlNenhum is written empty.
    periodo(2020, 1);
    conta("66", tpSaidaPrestacao)->NUM_DOC = QStringLiteral("12345678901");
    TRegistroC500 *agua = conta("28", tpSaidaPrestacao);
    agua->TP_LIGACAO = tlNenhum;
    c().RegistroC590New();
    c().RegistroC591New();
    const QStringList l = gera();
    const QStringList c500 = withCode(l, u"C500"_qs);
    ASSERT_EQ(c500.size(), 2);
    EXPECT_EQ(campos(c500[0]).value(8), u"123456789"_qs);
    EXPECT_EQ(campos(c500[0]).value(27), u"1"_qs);
    EXPECT_EQ(campos(c500[1]).value(27), QString());
    EXPECT_EQ(campos(c500[1]).value(29), u"9"_qs);
    EXPECT_EQ(campos(c500[1]).value(24), QString());
    // A C590 with no values still writes CST "000", CFOP "0000" and zero amounts. C591 writes its
    // two amounts as "0,00".
    EXPECT_EQ(withCode(l, u"C590"_qs), QStringList{u"|C590|000|0000|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"_qs});
    EXPECT_EQ(withCode(l, u"C591"_qs), QStringList{u"|C591|0,00|0,00|"_qs});
}

// A cancelled, denied or voided bill carries its identification and date alone, with its key when it is
// an electronic bill (model 66), in every layout; a regular bill keeps every field it holds.
TEST_F(BlocoCTest, AVoidBillKeepsItsIdentificationAndDateAlone)
{
    // Key put into CHV_DOCe of every bill. Only model 66 bills write it, and only there is it
    // expected.
    const QString chave = QStringLiteral("35260112345678000190660010000123451000012345");
    const auto conta = [&](const char *modelo, TEfdCodSit sit) {
        TRegistroC500 *r = c().RegistroC500New();
        r->IND_OPER = tpSaidaPrestacao;
        r->IND_EMIT = edEmissaoPropria;
        r->COD_PART = QStringLiteral("P1");
        r->COD_MOD = QString::fromLatin1(modelo);
        r->COD_SIT = sit;
        r->SER = QStringLiteral("1");
        r->SUB = QStringLiteral("2");
        r->COD_CONS = QStringLiteral("01");
        r->NUM_DOC = QStringLiteral("12345");
        r->DT_DOC = QDate(2026, 1, 5);
        r->DT_E_S = QDate(2026, 1, 6);
        r->VL_DOC = A("100");
        r->VL_FORN = A("100");
        r->VL_BC_ICMS = A("100");
        r->VL_ICMS = A("18");
        r->COD_INF = QStringLiteral("INF1");
        r->VL_PIS = A("1");
        r->VL_COFINS = A("2");
        r->TP_LIGACAO = tlTrifasico;
        r->COD_GRUPO_TENSAO = gtB107;
        r->CHV_DOCe = chave;
        r->FIN_DOCe = fedcNormal;
        r->IND_DEST = iedaNaoContribuinte;
        r->COD_MUN_DEST = QStringLiteral("3550308");
        r->COD_CTA = QStringLiteral("3.1");
        r->ENER_INJET = QVariant::fromValue(A("12.5"));
    };
    // Empty fields after DT_DOC: up to CHV_DOCe and after it.
    const auto vazios = [](int n) { return QString(n, u'|'); };
    struct Caso
    {
        int ano;
        const char *modelo;
        TEfdCodSit sit;
        QString linha;
    } casos[] = {
        {2026, "66", sdRegular,
         u"|C500|1|0|P1|66|00|1|2|01|000012345|05012026|06012026|100,00|0,00|100,00|0,00|0,00|0,00|100,00|18,00|0,00|0,00|INF1|1,00|2,00|3|07|"_qs +
             chave + u"|1||9|3550308|3.1||||||12,50||"_qs},
        {2026, "06", sdCancelado, u"|C500|1|0||06|02|1|||000012345|05012026|"_qs + vazios(29)},
        {2026, "66", sdCancelado, u"|C500|1|0||66|02|1|||000012345|05012026|"_qs + vazios(16) + chave + u'|' + vazios(12)},
        {2026, "66", sdDoctoDenegado, u"|C500|1|0||66|04|1|||000012345|05012026|"_qs + vazios(16) + chave + u'|' + vazios(12)},
        {2021, "28", sdCanceladoExtemp, u"|C500|1|0||28|03|1|||000012345|05012026|"_qs + vazios(22)},
        {2019, "06", sdDoctoNumInutilizada, u"|C500|1|0||06|05|1|||000012345|05012026|"_qs + vazios(16)},
    };
    // Each case writes one bill in its own period. The void lines also drop COD_PART, SUB,
    // COD_CONS and DT_E_S even though the helper sets them.
    for (const Caso &k : casos) {
        periodo(k.ano, 1);
        conta(k.modelo, k.sit);
        EXPECT_EQ(linhas(u"C500"_qs), QStringList{k.linha}) << k.ano << " " << k.modelo << " " << k.sit;
    }
}

// FIN_DOCe 7 is outside the enum's values. The test expects generation to throw with a message
// naming the enum type, and expects no file left at filePath().
TEST_F(BlocoCTest, AnUnknownPurposeOfABillStopsTheWrite)
{
    periodo(2024, 1);
    TRegistroC500 *r = c().RegistroC500New();
    r->COD_MOD = QStringLiteral("66");
    r->FIN_DOCe = TEfdFinalidadeEmissaoDocumentoEletronico(7);
    try {
        gera();
        FAIL() << "written";
    } catch (const EEfdLivranoException &e) {
        EXPECT_EQ(e.message(), u"TEfdFinalidadeEmissaoDocumentoEletronico com valor inválido."_qs);
    }
    EXPECT_FALSE(QFile::exists(filePath()));
}

TEST_F(BlocoCTest, ElectronicCouponsVoidAndVersionGates)
{
    // A model 59 coupon with one C810 item, a C855 observation and a C857 adjustment under it.
    // VL_PIS and VL_COFINS_ST are QVariants, so a set zero is written "0,00", not left empty.
    auto cupom = [this](TEfdCodSit sit) {
        TRegistroC800 *r = c().RegistroC800New();
        r->COD_MOD = QStringLiteral("59");
        r->COD_SIT = sit;
        r->NUM_CFE = QStringLiteral("12");
        r->DT_DOC = QDate(2022, 3, 4);
        r->VL_PIS = QVariant::fromValue(A("1"));
        r->VL_COFINS_ST = QVariant::fromValue(A("0"));
        r->NR_SAT = QStringLiteral("900001");
        c().RegistroC810New()->NUM_ITEM = QStringLiteral("1");
        c().RegistroC855New()->COD_OBS = QStringLiteral("OBS1");
        c().RegistroC857New()->COD_AJ = QStringLiteral("SP10090001");
    };
    // The cancelled coupon keeps model, situation, the number padded to six digits, the date and
    // NR_SAT padded to nine digits. The regular one also writes its values. In this period C855
    // and C857 are left out, yet the count check still passes, so the counts follow the lines
    // actually written.
    periodo(2022, 3);
    cupom(sdCancelado);
    cupom(sdRegular);
    QStringList l = gera();
    EXPECT_EQ(withCode(l, u"C800"_qs),
              (QStringList{u"|C800|59|02|000012|04032022|||||000900001||||||||"_qs,
                           u"|C800|59|00|000012|04032022|0,00|1,00|||000900001||0,00|0,00|0,00|0,00||0,00|"_qs}));
    // Each item has its complement, created with it.
    EXPECT_EQ(withCode(l, u"C815"_qs).size(), 2);
    EXPECT_EQ(withCode(l, u"C855"_qs), QStringList());
    EXPECT_EQ(withCode(l, u"C857"_qs), QStringList());
    EXPECT_EQ(efdtest::countErrors(l), QStringList());

    // In this later period the observation and adjustment lines are written, with empty and zero
    // fields after their codes.
    periodo(2023, 3);
    cupom(sdRegular);
    l = gera();
    EXPECT_EQ(withCode(l, u"C855"_qs), QStringList{u"|C855|OBS1||"_qs});
    EXPECT_EQ(withCode(l, u"C857"_qs), QStringList{u"|C857|SP10090001|||0,00|0,00|0,00|0,00|"_qs});
}

TEST_F(BlocoCTest, AMissingParentIsNamedUpToTheRegisterThatIsMissing)
{
    periodo(2024, 1);
    // Runs the creation call and returns the exception's message, or an empty string when nothing
    // is thrown.
    const auto mensagem = [](auto &&cria) {
        try {
            cria();
        } catch (const EEfdLivranoException &e) {
            return e.message();
        }
        return QString();
    };
    // With no ancestors at all, the message walks the whole chain up to the topmost missing
    // parent: C330 names C321, C320 and C300.
    EXPECT_EQ(mensagem([&] { c().RegistroC310New(); }), u"O registro C310 deve ser filho do registro C300, e não existe nenhum C300 pai!"_qs);
    EXPECT_EQ(mensagem([&] { c().RegistroC321New(); }),
              u"O registro C321 deve ser filho de um registro C320 filho de um registro C300, e não existe nenhum C300 pai!"_qs);
    EXPECT_EQ(mensagem([&] { c().RegistroC330New(); }),
              u"O registro C330 deve ser filho de um registro C321 filho de um registro C320 filho de um registro C300, e não existe nenhum C300 pai!"_qs);
    // Once a C300 exists, C330's message stops at the nearest missing register, C320. After a C320
    // exists, it names only C321.
    c().RegistroC300New();
    EXPECT_EQ(mensagem([&] { c().RegistroC330New(); }),
              u"O registro C330 deve ser filho do registro C321 filho de um registro C320, e não existe nenhum C320 pai!"_qs);
    c().RegistroC320New();
    EXPECT_EQ(mensagem([&] { c().RegistroC330New(); }), u"O registro C330 deve ser filho do registro C321, e não existe nenhum C321 pai!"_qs);
    // The same rule applies to the C100 family: C112 needs a C110 under a C100. After nota(), only
    // C110 is named.
    EXPECT_EQ(mensagem([&] { c().RegistroC112New(); }),
              u"O registro C112 deve ser filho de um registro C110 filho de um registro C100, e não existe nenhum C100 pai!"_qs);
    nota();
    EXPECT_EQ(mensagem([&] { c().RegistroC112New(); }), u"O registro C112 deve ser filho do registro C110, e não existe nenhum C110 pai!"_qs);
}

TEST_F(BlocoCTest, ChecksReportAndWriteAllTheSame)
{
    // Perfil A and an outgoing C100 bring in the C120 and C425 reports. Item "A1" exists in 0200
    // and "B2" does not, so only B2 is reported.
    periodo(2024, 1);
    sped.Bloco_0.Registro0000().IND_PERFIL = pfPerfilA;
    sped.Bloco_0.Registro0200New()->COD_ITEM = QStringLiteral("A1");
    // The first C100 has no key and series "2". Its report spells out number, series, date, model
    // and the empty key. The second C100, with an unusable number and no key, produces no report
    // of its own.
    TRegistroC100 *semChave = nota();
    semChave->CHV_NFE.clear();
    semChave->SER = QStringLiteral("2");
    c().RegistroC105New()->UF = QStringLiteral("XX");
    c().RegistroC120New();
    nota(sdDoctoNumInutilizada)->CHV_NFE.clear();
    c().RegistroC400New();
    c().RegistroC405New();
    c().RegistroC420New();
    c().RegistroC425New()->COD_ITEM = QStringLiteral("A1");
    c().RegistroC425New()->COD_ITEM = QStringLiteral("B2");
    // Two model 29 bills that differ only in COD_CONS produce a single C500 report, so one of the
    // two classes passes the check.
    TRegistroC500 *conta = c().RegistroC500New();
    conta->COD_MOD = QStringLiteral("29");
    conta->COD_CONS = QStringLiteral("30");
    TRegistroC500 *agua = c().RegistroC500New();
    agua->COD_MOD = QStringLiteral("29");
    agua->COD_CONS = QStringLiteral("90");
    // A cancelled bill has no consumption class, and nothing to report for it.
    TRegistroC500 *cancelada = c().RegistroC500New();
    cancelada->COD_MOD = QStringLiteral("06");
    cancelada->COD_SIT = sdCancelado;
    const QStringList l = gera();
    // A document written ahead reports when the next one starts; the header's own reports are left out.
    QStringList doBloco;
    // Reports of block 0 are dropped by their "(0-" prefix. Both lists are sorted so the
    // comparison does not depend on the order in which documents were checked.
    for (const QString &r : reports)
        if (!r.startsWith(u"(0-"_qs))
            doBloco << r;
    doBloco.sort();
    QStringList esperados{u"(C-C100) Nota: 123\r\n         Série: 2\r\n         Emitida no dia: 05/03/2024\r\n         Modelo: 55\r\n         ChaveNF: \r\n"_qs,
                           u"O RegistroC120, não deve ser gerado em movimentações de saída, no PerfilA e no PerfilB, conforme ATO COTEPE 09/08"_qs,
                           u"(C-C105) UF DESTINO: A UF \"XX\" informada é inválida!"_qs,
                           u"O RegistroC425, não é obrigatório no PerfilA."_qs,
                           u"(C-C425) ITENS: O código do item \"B2\" não existe no registro 0200!"_qs,
                           u"Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os valores válidos são \"[01, 02, 03, 04, 05, 06, 07, 08]\". Se o modelo for 29 (água canalizada), o valor deve constar da Tabela 4.4.2 do Ato COTEPE/ICMS nº 09, de 18 de abril de 2008. !"_qs};
    esperados.sort();
    EXPECT_EQ(doBloco, esperados);
    // The reports do not keep the lines out: both C100, the C120 and both C425 are written.
    EXPECT_EQ(withCode(l, u"C100"_qs).size(), 2);
    EXPECT_EQ(withCode(l, u"C120"_qs).size(), 1);
    EXPECT_EQ(withCode(l, u"C425"_qs).size(), 2);
}

// A block that mixes families: every count agrees with the lines; an empty block is C001 and C990.
TEST_F(BlocoCTest, CountsOfAMixedBlockAgreeWithItsLines)
{
    // With IND_MOV imSemDados the block is only C001 and C990, so C990 counts 2.
    periodo(2024, 1);
    sped.Bloco_C.RegistroC001().IND_MOV = imSemDados;
    QStringList l = gera();
    EXPECT_EQ(withCode(l, u"C990"_qs), QStringList{u"|C990|2|"_qs});

    // periodo sets imComDados again. Each note is 1 C100 + 4 C170 + 2 C190 = 7 lines, 21 in total.
    // The printer adds 1 line. Each day is C405, C410, 3 x (C460 + 2 C470) and C490, 12 lines, 24
    // for two days. C500 and C590 add 2, and C001 and C990 add 2. That gives 21 + 1 + 24 + 2 + 2 =
    // 50.
    periodo(2024, 1);
    for (int n = 0; n < 3; ++n) {
        nota();
        for (int i = 0; i < 4; ++i)
            c().RegistroC170New();
        c().RegistroC190New();
        c().RegistroC190New();
    }
    c().RegistroC400New();
    for (int d = 0; d < 2; ++d) {
        c().RegistroC405New();
        c().RegistroC410New();
        for (int k = 0; k < 3; ++k) {
            c().RegistroC460New();
            c().registroC470New();
            c().registroC470New();
        }
        c().RegistroC490New();
    }
    c().RegistroC500New();
    c().RegistroC590New();
    l = gera();
    EXPECT_EQ(efdtest::countErrors(l), QStringList());
    EXPECT_EQ(withCode(l, u"C170"_qs).size(), 12);
    EXPECT_EQ(withCode(l, u"C470"_qs).size(), 12);
    EXPECT_EQ(withCode(l, u"C990"_qs), QStringList{u"|C990|50|"_qs});
    EXPECT_TRUE(l.contains(u"|9900|C470|12|"_qs));
    // After the write the block's C100 list is empty, so a following write does not repeat these
    // documents.
    EXPECT_EQ(sped.Bloco_C.RegistroC100Count(), 0);   // the registers were emptied with the file
}

// A finished document is written out when the next one starts: the list holds one document, the file
// has the same bytes as when every register waits for the end, and a veto is decided per document.
TEST_F(BlocoCTest, FinishedDocumentsAreWrittenAheadWithTheSameBytes)
{
    // Five notes, each with a child of several families, followed by printer days and bills. With
    // adiante, the C100 list holds only the note being filled after each note, because the
    // previous one has been written out. VL_DOC grows by 10.25 per note (0, 10.25, 20.50, and so
    // on).
    auto preenche = [this](bool adiante) {
        for (int n = 0; n < 5; ++n) {
            TRegistroC100 *r = nota();
            r->NUM_DOC = QString::number(n + 1);
            r->VL_DOC = A("10.25") * n;
            c().RegistroC110New()->TXT_COMPL = QStringLiteral("Obs %1").arg(n);
            c().RegistroC113New();
            TRegistroC170 *i = c().RegistroC170New();
            i->QTD = Q("1.25");
            c().RegistroC176New();
            c().RegistroC190New()->VL_OPR = A("10.25") * n;
            c().RegistroC191New();
            if (adiante) {
                EXPECT_EQ(c().RegistroC001().RegistroC100.Count(), 1);
            }
        }
        c().RegistroC400New();
        for (int d = 1; d <= 3; ++d) {
            c().RegistroC405New()->DT_DOC = QDate(2024, 1, d);
            c().RegistroC460New();
            c().registroC470New();
        }
        c().RegistroC500New();
        c().RegistroC500New();
    };
    // The veto drops the C100 whose NUM_DOC is "2", together with its children. That is why the
    // note numbers below skip 2 and C100 is counted 4 in 9900.
    sped.ChecksBloco_C.vetoes[RegId::rC100] = [](const TRegistro &r) {
        return static_cast<const TRegistroC100 &>(r).NUM_DOC == u"2";
    };
    // The hook edits the written C170 text in place, so Q("1.25") ends up as "1,50000" in the
    // file. It runs whether or not the line was written ahead.
    sped.EventsBloco_C.hooks[RegId::rC170].on = [](QString &linha) { linha.replace(u"1,25000"_qs, u"1,50000"_qs); };

    // periodo sets a layout version, so this run writes documents ahead. The bytes are kept for
    // comparison with the run that waits.
    periodo(2024, 1);
    preenche(true);
    const QStringList adiante = gera();
    const QByteArray bytesAdiante = bytes;

    // Without a layout version in the header nothing is written ahead; it is set just before the file.
    sped.setDT_INI(QDate(2024, 1, 1));
    // The header fields periodo would set are set by hand here, leaving COD_VER 0 so that all five
    // C100 stay in the list until the version is set for the write.
    sped.setDT_FIN(QDate(2024, 1, 31));
    sped.Bloco_0.Registro0000().COD_VER = TEfdVersaoLeiauteLivrano(0);
    sped.Bloco_0.Registro0000().UF = QStringLiteral("SP");
    sped.Bloco_C.RegistroC001().IND_MOV = imComDados;
    preenche(false);
    EXPECT_EQ(c().RegistroC001().RegistroC100.Count(), 5);
    sped.Bloco_0.Registro0000().COD_VER = versaoLeiauteDoPeriodo(QDate(2024, 1, 31));
    gera();
    EXPECT_EQ(bytes, bytesAdiante);

    // Field 6 in campos indexing is NUM_DOC.
    QStringList numeros;
    for (const QString &l : withCode(adiante, u"C100"_qs))
        numeros << campos(l).value(6);
    EXPECT_EQ(numeros, (QStringList{u"1"_qs, u"3"_qs, u"4"_qs, u"5"_qs}));
    // In the raw split, piece 0 is empty and piece 1 is REG, so piece 5 is QTD after NUM_ITEM,
    // COD_ITEM and DESCR_COMPL.
    EXPECT_EQ(withCode(adiante, u"C170"_qs).value(0).split(u'|').value(5), u"1,50000"_qs);
    EXPECT_EQ(efdtest::countErrors(adiante), QStringList());
    EXPECT_TRUE(adiante.contains(u"|9900|C100|4|"_qs));
}

// A document that cannot be written out ahead waits, with the ones after it, and the write fails on it
// as it would without writing ahead: no document is lost or written out of its order.
TEST_F(BlocoCTest, ADocumentThatCannotBeWrittenAheadFailsTheWrite)
{
    // The first note is written ahead when the second starts. The second, with an invalid VL_DOC,
    // cannot be written, so it stays in the list with the third and fourth: the count is 3, not 1.
    periodo(2024, 1);
    nota()->NUM_DOC = QStringLiteral("1");
    nota()->VL_DOC = Amount::invalido();
    nota()->NUM_DOC = QStringLiteral("3");
    nota()->NUM_DOC = QStringLiteral("4");
    EXPECT_EQ(c().RegistroC001().RegistroC100.Count(), 3);
    // The write then fails on that second note with a message naming the register and the field.
    try {
        gera();
        FAIL() << "written";
    } catch (const EEfdLivranoException &e) {
        EXPECT_TRUE(e.message().startsWith(u"Registro C100, campo VL_DOC"_qs)) << e.message().toStdString();
    }
}

// One of every Block C register, with values of the layout's forms.
void preencheTudo(TBloco_C &c, TEfdVersaoLeiauteLivrano versao)
{
    // Each child is created right after its parent, since a child created without the parent it
    // needs throws. The version checks must match the registers the layout has in each version,
    // because the test below compares the written codes with the layout in both directions.
    const QString chave = kChave;
    TRegistroC100 *n = c.RegistroC100New();
    n->COD_PART = QStringLiteral("P1");
    n->COD_MOD = QStringLiteral("55");
    n->SER = QStringLiteral("1");
    n->NUM_DOC = QStringLiteral("123");
    n->CHV_NFE = chave;
    n->DT_DOC = n->DT_E_S = QDate(2019, 1, 2);
    n->VL_DOC = A("100");
    n->IND_PGTO = tpVista;
    n->IND_FRT = tfSemCobrancaFrete;
    c.RegistroC101New();
    TRegistroC105 *c105 = c.RegistroC105New();
    c105->UF = QStringLiteral("MG");
    c.RegistroC110New()->COD_INF = QStringLiteral("INF1");
    c.RegistroC111New()->NUM_PROC = QStringLiteral("P1");
    c.RegistroC112New()->UF = QStringLiteral("SP");
    TRegistroC113 *c113 = c.RegistroC113New();
    c113->COD_MOD = QStringLiteral("55");
    c113->NUM_DOC = QStringLiteral("1");
    c113->CHV_DOCe = chave;
    TRegistroC114 *c114 = c.RegistroC114New();
    c114->COD_MOD = QStringLiteral("2D");
    c114->NUM_DOC = QStringLiteral("1");
    c.RegistroC115New()->COD_MUN_COL = QStringLiteral("3550308");
    c.RegistroC116New()->COD_MOD = QStringLiteral("59");
    TRegistroC120 *c120 = c.RegistroC120New();
    c120->NUM_DOC__IMP = QStringLiteral("DI1");
    c120->COFINS_IMP = A("1.5");
    c.RegistroC130New();
    c.RegistroC140New()->QTD_PARC = 1;
    c.RegistroC141New()->NUM_PARC = QStringLiteral("1");
    c.RegistroC160New()->UF_ID = QStringLiteral("SP");
    c.RegistroC165New()->HORA = QStringLiteral("101500");
    TRegistroC170 *i = c.RegistroC170New();
    i->NUM_ITEM = QStringLiteral("1");
    i->COD_ITEM = QStringLiteral("A1");
    i->QTD = Q("2.5");
    i->CST_ICMS = QStringLiteral("000");
    i->CFOP = QStringLiteral("5102");
    i->CST_IPI = QStringLiteral("50");
    i->COD_ENQ = QStringLiteral("999");
    i->CST_PIS = QStringLiteral("01");
    i->ALIQ_PIS_PERC = A("1.65");
    i->CST_COFINS = QStringLiteral("01");
    i->ALIQ_COFINS_PERC = A("7.6");
    c.RegistroC171New()->QTDE = Q("10");
    c.RegistroC172New();
    c.RegistroC173New()->QTD_ITEM = Q("3");
    c.RegistroC174New();
    TRegistroC175 *c175 = c.RegistroC175New();
    c175->CNPJ = QStringLiteral("12345678000195");
    c175->UF = QStringLiteral("SP");
    TRegistroC176 *c176 = c.RegistroC176New();
    c176->COD_MOD_ULT_E = QStringLiteral("55");
    c176->CHAVE_NFE_ULT_E = chave;
    c176->COD_RESP_RET = QStringLiteral("1");
    c176->COD_MOT_RES = 1;
    c176->COD_DA = QStringLiteral("0");
    c.RegistroC177New()->COD_INF_ITEM = QStringLiteral("12345678");
    c.RegistroC178New()->CL_ENQ = QStringLiteral("A1");
    c.RegistroC179New();
    // C180 and C185 come with version 113 and C181 and C186 with version 114. The checks are split
    // so the registers are still created in code order.
    if (versao >= vlVersao113) {
        TRegistroC180 *c180 = c.RegistroC180New();
        c180->COD_RESP_RET = QStringLiteral("1");
        c180->QUANT_CONV = Q("1.123456");
    }
    if (versao >= vlVersao114) {
        TRegistroC181 *c181 = c.RegistroC181New();
        c181->COD_MOT_REST_COMPL = QStringLiteral("SP100");
        c181->COD_MOD_SAIDA = QStringLiteral("55");
        c181->CHV_DFE_SAIDA = chave;
        c181->VL_UNIT_ICMS_ST_CONV_REST = Q("0.000001");
    }
    if (versao >= vlVersao113) {
        TRegistroC185 *c185 = c.RegistroC185New();
        c185->CST_ICMS = QStringLiteral("060");
        c185->CFOP = QStringLiteral("5405");
        c185->COD_MOT_REST_COMPL = QStringLiteral("SP100");
    }
    if (versao >= vlVersao114) {
        TRegistroC186 *c186 = c.RegistroC186New();
        c186->CST_ICMS = QStringLiteral("060");
        c186->CFOP = QStringLiteral("1403");
        c186->COD_MOT_REST_COMPL = QStringLiteral("SP100");
        c186->DT_DOC_ENTRADA = QDate(2019, 1, 1);
    }
    TRegistroC190 *a = c.RegistroC190New();
    a->CST_ICMS = QStringLiteral("000");
    a->CFOP = QStringLiteral("5102");
    c.RegistroC191New();
    c.RegistroC195New()->COD_OBS = QStringLiteral("OBS1");
    c.RegistroC197New()->COD_AJ = QStringLiteral("SP10090001");

    // The C300 chain. C330 exists only from version 113 and needs the C321 created just before it.
    TRegistroC300 *c300 = c.RegistroC300New();
    c300->COD_MOD = QStringLiteral("02");
    c300->NUM_DOC_INI = QStringLiteral("1");
    c.RegistroC310New()->NUM_DOC_CANC = QStringLiteral("2");
    c.RegistroC320New()->CFOP = QStringLiteral("5102");
    c.RegistroC321New()->COD_ITEM = QStringLiteral("A1");
    if (versao >= vlVersao113)
        c.RegistroC330New()->COD_MOT_REST_COMPL = QStringLiteral("SP100");
    c.RegistroC350New()->NUM_DOC = QStringLiteral("1");
    c.RegistroC370New()->NUM_ITEM = QStringLiteral("1");
    if (versao >= vlVersao113) {
        TRegistroC380 *c380 = c.RegistroC380New();
        c380->COD_MOT_REST_COMPL = QStringLiteral("SP100");
        c380->CST_ICMS = QStringLiteral("060");
        c380->CFOP = QStringLiteral("5405");
    }
    c.RegistroC390New()->CFOP = QStringLiteral("5102");

    // A printer day with a coupon and its item. C430 and C480 are gated on version 113 like the
    // other rebate registers.
    TRegistroC400 *ecf = c.RegistroC400New();
    ecf->COD_MOD = QStringLiteral("2D");
    ecf->ECF_CX = QStringLiteral("1");
    TRegistroC405 *z = c.RegistroC405New();
    z->DT_DOC = QDate(2019, 1, 2);
    c.RegistroC410New();
    c.RegistroC420New()->COD_TOT_PAR = QStringLiteral("T1800");
    c.RegistroC425New()->COD_ITEM = QStringLiteral("A1");
    if (versao >= vlVersao113) {
        TRegistroC430 *c430 = c.RegistroC430New();
        c430->COD_MOT_REST_COMPL = QStringLiteral("SP100");
        c430->CST_ICMS = QStringLiteral("060");
        c430->CFOP = QStringLiteral("5405");
    }
    TRegistroC460 *cupom = c.RegistroC460New();
    cupom->COD_MOD = QStringLiteral("2D");
    cupom->NUM_DOC = QStringLiteral("1");
    cupom->DT_DOC = QDate(2019, 1, 2);
    cupom->VL_DOC = A("3");
    c.RegistroC465New()->CHV_CFE = chave;
    c.registroC470New()->COD_ITEM = QStringLiteral("A1");
    if (versao >= vlVersao113) {
        TRegistroC480 *c480 = c.registroC480New();
        c480->COD_MOT_REST_COMPL = QStringLiteral("SP100");
        c480->CST_ICMS = QStringLiteral("060");
        c480->CFOP = QStringLiteral("5405");
    }
    c.RegistroC490New()->CFOP = QStringLiteral("5102");
    c.RegistroC495New()->COD_ITEM = QStringLiteral("A1");

    // A bill with the fields its rules look at. C591, C595 and C597 are created only from version
    // 113.
    TRegistroC500 *conta = c.RegistroC500New();
    conta->COD_MOD = QStringLiteral("06");
    conta->COD_CONS = QStringLiteral("01");
    conta->NUM_DOC = QStringLiteral("1");
    conta->TP_LIGACAO = tlMonofasico;
    conta->COD_GRUPO_TENSAO = gtB107;
    conta->CHV_DOCe = chave;
    conta->COD_MUN_DEST = QStringLiteral("3550308");
    conta->MES_DOC_REF = QStringLiteral("122018");
    conta->COD_MOD_DOC_REF = QStringLiteral("06");
    c.RegistroC510New()->COD_CLASS = QStringLiteral("0101");
    c.RegistroC590New()->CFOP = QStringLiteral("1253");
    if (versao >= vlVersao113) {
        c.RegistroC591New();
        c.RegistroC595New()->COD_OBS = QStringLiteral("OBS1");
        c.RegistroC597New()->COD_AJ = QStringLiteral("SP10090001");
    }

    // Each of C600, C700 and C800 starts a new parent for the children created right after it.
    TRegistroC600 *c600 = c.RegistroC600New();
    c600->COD_MOD = QStringLiteral("06");
    c600->COD_MUN = QStringLiteral("3550308");
    c600->COD_CONS = QStringLiteral("01");
    c600->QTD_CONS = A("12");
    c.RegistroC601New()->NUM_DOC_CANC = QStringLiteral("1");
    c.RegistroC610New()->COD_CLASS = QStringLiteral("0101");
    c.RegistroC690New()->CFOP = QStringLiteral("5253");

    TRegistroC700 *c700 = c.RegistroC700New();
    c700->COD_MOD = QStringLiteral("06");
    c.RegistroC790New()->CFOP = QStringLiteral("5253");
    c.registroC791New()->UF = QStringLiteral("MG");

    TRegistroC800 *cfe = c.RegistroC800New();
    cfe->COD_MOD = QStringLiteral("59");
    cfe->NUM_CFE = QStringLiteral("1");
    cfe->NR_SAT = QStringLiteral("900001");
    cfe->CHV_CFE = chave;
    cfe->DT_DOC = QDate(2019, 1, 2);
    if (versao >= vlVersao113)
        c.RegistroC810New()->NUM_ITEM = QStringLiteral("1");
    c.RegistroC850New()->CFOP = QStringLiteral("5102");
    // C855, C857, C895 and C897 are created only from version 116.
    if (versao >= vlVersao116) {
        c.RegistroC855New()->COD_OBS = QStringLiteral("OBS1");
        c.RegistroC857New()->COD_AJ = QStringLiteral("SP10090001");
    }
    TRegistroC860 *sat = c.RegistroC860New();
    sat->COD_MOD = QStringLiteral("59");
    sat->NR_SAT = QStringLiteral("900001");
    sat->DT_DOC = QDate(2019, 1, 2);
    sat->DOC_INI = QStringLiteral("1");
    sat->DOC_FIN = QStringLiteral("9");
    if (versao >= vlVersao113) {
        TRegistroC870 *c870 = c.RegistroC870New();
        c870->CST_ICMS = QStringLiteral("000");
        c870->CFOP = QStringLiteral("5102");
    }
    c.RegistroC890New()->CFOP = QStringLiteral("5102");
    if (versao >= vlVersao116) {
        c.RegistroC895New()->COD_OBS = QStringLiteral("OBS1");
        c.RegistroC897New()->COD_AJ = QStringLiteral("SP10090001");
    }
}

// A file that holds every Block C register its version knows passes the file check with nothing to
// report.
TEST_F(BlocoCTest, FilesWithEveryRegisterPassTheFileCheck)
{
    // Each year is a separate file with its own layout version. The header carries the fields the
    // file check reads.
    for (int ano : {2019, 2023, 2026}) {
        periodo(ano, 1);
        TRegistro0000 &h = sped.Bloco_0.Registro0000();
        h.NOME = QStringLiteral("EMPRESA DE TESTE");
        h.CNPJ = QStringLiteral("12345678000195");
        h.UF = QStringLiteral("PE");
        h.IE = QStringLiteral("032141840");
        h.COD_MUN = 2611606;
        h.IND_PERFIL = pfPerfilA;
        h.IND_ATIV = atOutros;
        sped.Bloco_0.Registro0001().IND_MOV = imComDados;
        sped.Bloco_0.Registro0200New()->COD_ITEM = QStringLiteral("A1");
        // Read before preencheTudo because it decides which gated registers are created.
        const TEfdVersaoLeiauteLivrano versao = h.COD_VER;   // the write starts the registers afresh
        preencheTudo(sped.Bloco_C, versao);
        const QStringList l = gera();
        EXPECT_EQ(efdtest::countErrors(l), QStringList()) << ano;
        // Codes of the block C lines actually written, including C001 and C990.
        QSet<QString> codigos;
        for (const QString &linha : l)
            if (linha.startsWith(u"|C"_qs))
                codigos.insert(efdtest::codeOf(linha));
        // Codes of every block C register the layout knows in this version. Comparing the two sets
        // in both directions means the file has exactly the registers of its version.
        QSet<QString> doLeiaute;
        const Leiaute &leiaute = Leiaute::instancia();
        for (int r = 0; r < leiaute.numRegistros(); ++r)
            if (leiaute.registro(r).dados->codigo[0] == 'C' && leiaute.registro(r).naVersao(int(versao)))
                doLeiaute.insert(QString::fromLatin1(leiaute.registro(r).dados->codigo));
        EXPECT_EQ(QStringList((doLeiaute - codigos).values()), QStringList()) << ano;
        EXPECT_EQ(QStringList((codigos - doLeiaute).values()), QStringList()) << ano;

        QStringList achados;
        // Every register filled with sample values that are not meant to add up: the registers one by one
        // (the rules and the layout); the cross-register check has its own cases in tests/app/conferencia.
        ValidadorSped validador;
        validador.setConferenciaCruzada(false);
        validador.ValidaArquivo(filePath(), dir.filePath(QStringLiteral("erros.txt")),
                                [&](const Ocorrencia &o) { achados << QStringLiteral("%1 %2 %3: %4").arg(o.linha).arg(o.registro, o.idCampo, o.mensagem); });
        EXPECT_EQ(achados, QStringList()) << ano;
    }
}

} // namespace
