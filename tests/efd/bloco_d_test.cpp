// Block D registers: the D100 and D500 documents with their period rules and the forms of documents
// without values, every other register's line, the D700 and D750 groups of layout 017 on, the D600 group
// kept out of profile A, the parent rule, and the counts of a block that holds every register.
#include "efdtestutil.h"

namespace {

using efdtest::GeneratorFixture;

// Wraps Amount::fromDouble so each money field in the cases can be written as a plain number; the
// expected lines show two decimals and a comma, so valor(10.5) is written "10,50" and valor(0) is
// written "0,00".
Amount valor(double v)
{
    return Amount::fromDouble(v);
}

// Adds Block D helpers to the generator fixture. periodo starts a fresh period with data, d100
// builds a third-party transport document, linhas runs a whole generation and keeps one register
// code, and blocoD cuts a generated file down to its Block D lines.
class BlocoDTest : public GeneratorFixture
{
protected:
    // Every run empties the registers: each one declares Block D with data again.
    void periodo(int year, int month)
    {
        GeneratorFixture::periodo(year, month);
        // Tests that need a block without data set imSemDados after calling periodo, because this
        // line would overwrite a value set earlier.
        sped.Bloco_D.RegistroD001().IND_MOV = imComDados;
    }
    // Each call runs gera, and a run empties the registers, so a test must call periodo and fill
    // the registers again before it generates a second time, as every case loop here does.
    QStringList linhas(const QString &code) { return withCode(gera(), code); }
    // The count lines of block 9 also name D codes, but they start with "|9900|", so only the D001
    // to D990 lines pass this prefix test.
    QStringList blocoD(const QStringList &lines)
    {
        QStringList out;
        for (const QString &l : lines)
            if (l.startsWith(u"|D"))
                out << l;
        return out;
    }

    // Sets only the identification and the two municipality codes and leaves every value unset.
    // The situation and the freight payer are the two fields the case tables vary. The register is
    // appended through RegistroD100New, so D110, D190 and the other children created afterwards go
    // under it.
    TRegistroD100 *d100(TEfdCodSit sit, TEfdIndFrt frt = tfPorContaDestinatario)
    {
        TRegistroD100 *r = sped.Bloco_D.RegistroD100New();
        r->IND_OPER = tpEntradaAquisicao;
        r->IND_EMIT = edTerceiros;
        r->COD_PART = QStringLiteral("F0001");
        r->COD_MOD = QStringLiteral("57");
        r->COD_SIT = sit;
        r->SER = QStringLiteral("1");
        r->NUM_DOC = QStringLiteral("123");
        r->CHV_CTE = QStringLiteral("CHAVE");
        r->TP_CT_e = QStringLiteral("0");
        r->IND_FRT = frt;
        r->COD_MUN_ORIG = QStringLiteral("3550308");
        r->COD_MUN_DEST = QStringLiteral("3509502");
        return r;
    }
};

TEST_F(BlocoDTest, ABlockWithoutDataIsTwoLinesWhateverItHolds)
{
    periodo(2024, 1);
    // Set after periodo, which declares data. The D100 and D190 added below must still leave the
    // block as D001 with "1" and D990 counting only those two lines.
    sped.Bloco_D.RegistroD001().IND_MOV = imSemDados;
    d100(sdRegular);
    sped.Bloco_D.RegistroD190New();
    const QStringList lines = gera();
    EXPECT_EQ(blocoD(lines), (QStringList{u"|D001|1|"_qs, u"|D990|2|"_qs}));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

// Fields 24 and 25 from 2018 on; a cancelled, denied or voided document with its identification and key
// alone, a voided number without its key; the freight payer's codes of before and after July 2012.
TEST_F(BlocoDTest, TransportDocumentByPeriodAndSituation)
{
    // One period, situation and freight payer per case, with the one D100 line expected for it.
    // Comparing the 2018-01 case with the 2017-12 case shows the municipality fields appearing.
    // Field 17 (IND_FRT) shows the payer codes: tfPorContaDestinatario is written "1" in 2012-07
    // and "2" in 2012-06, and tfPorContaTerceiros is written "0" in 2012-06.
    struct Case { int year, month; TEfdCodSit sit; TEfdIndFrt frt; const char16_t *line; };
    const Case cases[] = {
        {2018, 1, sdRegular, tfPorContaDestinatario,
         u"|D100|0|1|F0001|57|00|1||123|CHAVE|||0||0,00|0,00|1|0,00|0,00|0,00|0,00|||3550308|3509502|"},
        {2017, 12, sdRegular, tfPorContaDestinatario, u"|D100|0|1|F0001|57|00|1||123|CHAVE|||0||0,00|0,00|1|0,00|0,00|0,00|0,00|||"},
        {2024, 2, sdCancelado, tfSemCobrancaFrete, u"|D100|0|1||57|02|1||123|CHAVE||||||||||||||||"},
        {2024, 2, sdCanceladoExtemp, tfNenhum, u"|D100|0|1||57|03|1||123|CHAVE||||||||||||||||"},
        {2024, 2, sdDoctoDenegado, tfPorContaTerceiros, u"|D100|0|1||57|04|1||123|CHAVE||||||||||||||||"},
        {2024, 2, sdDoctoNumInutilizada, tfPorContaEmitente, u"|D100|0|1||57|05|1||123|||||||||||||||||"},
        {2024, 2, sdExtempRegular, tfProprioPorContaDestinatario,
         u"|D100|0|1|F0001|57|01|1||123|CHAVE|||0||0,00|0,00|1|0,00|0,00|0,00|0,00|||3550308|3509502|"},
        {2015, 2, sdRegular, tfProprioPorContaDestinatario, u"|D100|0|1|F0001|57|00|1||123|CHAVE|||0||0,00|0,00|1|0,00|0,00|0,00|0,00|||"},
        {2012, 7, sdRegular, tfPorContaDestinatario, u"|D100|0|1|F0001|57|00|1||123|CHAVE|||0||0,00|0,00|1|0,00|0,00|0,00|0,00|||"},
        {2012, 6, sdRegular, tfPorContaDestinatario, u"|D100|0|1|F0001|57|00|1||123|CHAVE|||0||0,00|0,00|2|0,00|0,00|0,00|0,00|||"},
        {2012, 6, sdRegular, tfPorContaTerceiros, u"|D100|0|1|F0001|57|00|1||123|CHAVE|||0||0,00|0,00|0|0,00|0,00|0,00|0,00|||"},
    };
    // periodo is called first in each pass, which drops the previous case's D100, so each
    // generation holds exactly one document. The streamed period and situation name the failing
    // case.
    for (const Case &c : cases) {
        periodo(c.year, c.month);
        d100(c.sit, c.frt);
        EXPECT_EQ(linhas(u"D100"_qs), QStringList{QString::fromUtf16(c.line)}) << c.year << "-" << c.month << " " << c.sit;
    }
}

TEST_F(BlocoDTest, TransportDocumentWithItsValues)
{
    periodo(2024, 3);
    TRegistroD100 *r = d100(sdRegular);
    // tpSaidaPrestacao and edEmissaoPropria turn the first two fields into "1|0", where d100's
    // defaults give "0|1".
    r->IND_OPER = tpSaidaPrestacao;
    r->IND_EMIT = edEmissaoPropria;
    // Dates are written as day, month and year digits with no separators: 2024-03-05 becomes
    // "05032024".
    r->DT_DOC = QDate(2024, 3, 5);
    r->DT_A_P = QDate(2024, 3, 6);
    r->CHV_CTE_REF = QStringLiteral("REF");
    // The values agree with one another: 1500 less the discount of 10.5 gives the service value of
    // 1489.5. VL_NT set to zero still prints "0,00", the same as an unset amount.
    r->VL_DOC = valor(1500);
    r->VL_DESC = valor(10.5);
    r->VL_SERV = valor(1489.5);
    r->VL_BC_ICMS = valor(1489.5);
    r->VL_ICMS = valor(178.74);
    r->VL_NT = valor(0);
    r->COD_INF = QStringLiteral("INF1");
    r->COD_CTA = QStringLiteral("3.1.1");
    EXPECT_EQ(linhas(u"D100"_qs),
              QStringList{u"|D100|1|0|F0001|57|00|1||123|CHAVE|05032024|06032024|0|REF|1500,00|10,50|1|1489,50|1489,50|178,74|0,00|INF1|3.1.1|3550308|3509502|"_qs});
}

// A cancelled, denied or voided document keeps its identification alone, whatever the register holds: a
// transport document with its series, subseries and CT-e key (not for a voided number), a telecom
// document with its date; a regular one keeps every field.
TEST_F(BlocoDTest, AVoidDocumentKeepsItsIdentificationAlone)
{
    // Fills a D100 with every field, including the subseries "2", so the expected lines show which
    // fields a void situation drops.
    const auto transporte = [this](TEfdCodSit sit) {
        TRegistroD100 *r = d100(sit);
        r->IND_OPER = tpSaidaPrestacao;
        r->IND_EMIT = edEmissaoPropria;
        r->SUB = QStringLiteral("2");
        r->DT_DOC = QDate(2024, 3, 5);
        r->DT_A_P = QDate(2024, 3, 6);
        r->CHV_CTE_REF = QStringLiteral("REF");
        r->VL_DOC = valor(1500);
        r->VL_DESC = valor(10.5);
        r->VL_SERV = valor(1489.5);
        r->VL_BC_ICMS = valor(1489.5);
        r->VL_ICMS = valor(178.74);
        r->COD_INF = QStringLiteral("INF1");
        r->COD_CTA = QStringLiteral("3.1.1");
    };
    // A model "22" D500 with every field set. The subscriber type assComercialIndustrial is
    // written as "1" in its last field.
    const auto telecom = [this](TEfdCodSit sit) {
        TRegistroD500 *r = sped.Bloco_D.RegistroD500New();
        r->IND_OPER = tpSaidaPrestacao;
        r->IND_EMIT = edEmissaoPropria;
        r->COD_PART = QStringLiteral("P1");
        r->COD_MOD = QStringLiteral("22");
        r->COD_SIT = sit;
        r->SER = QStringLiteral("1");
        r->SUB = QStringLiteral("2");
        r->NUM_DOC = QStringLiteral("77");
        r->DT_DOC = QDate(2024, 3, 2);
        r->DT_A_P = QDate(2024, 3, 3);
        r->VL_DOC = valor(200);
        r->VL_SERV = valor(200);
        r->VL_BC_ICMS = valor(200);
        r->VL_ICMS = valor(50);
        r->COD_INF = QStringLiteral("INF1");
        r->VL_PIS = valor(1.3);
        r->VL_COFINS = valor(6);
        r->COD_CTA = QStringLiteral("3.1");
        r->TP_ASSINANTE = assComercialIndustrial;
    };
    // The trailing pipes stand for the emptied fields after the kept ones. D100 has 15 fields
    // after CHV_CTE, DT_DOC through COD_MUN_DEST. D500 has 14 fields after DT_DOC, DT_A_P through
    // TP_ASSINANTE.
    const QString vazios14(14, u'|'), vazios15(15, u'|');
    struct Case
    {
        TEfdCodSit sit;
        QString d100, d500;
    };
    // Unlike D100, a void D500 also drops its subseries: "|1||77|" where the regular line has
    // "|1|2|77|". A voided number (05) additionally loses the D100's CT-e key but keeps the D500's
    // date.
    const Case cases[] = {
        {sdRegular, u"|D100|1|0|F0001|57|00|1|2|123|CHAVE|05032024|06032024|0|REF|1500,00|10,50|1|1489,50|1489,50|178,74|0,00|INF1|3.1.1|3550308|3509502|"_qs,
         u"|D500|1|0|P1|22|00|1|2|77|02032024|03032024|200,00|0,00|200,00|0,00|0,00|0,00|200,00|50,00|INF1|1,30|6,00|3.1|1|"_qs},
        {sdCancelado, u"|D100|1|0||57|02|1|2|123|CHAVE|"_qs + vazios15, u"|D500|1|0||22|02|1||77|02032024|"_qs + vazios14},
        {sdCanceladoExtemp, u"|D100|1|0||57|03|1|2|123|CHAVE|"_qs + vazios15, u"|D500|1|0||22|03|1||77|02032024|"_qs + vazios14},
        {sdDoctoDenegado, u"|D100|1|0||57|04|1|2|123|CHAVE|"_qs + vazios15, u"|D500|1|0||22|04|1||77|02032024|"_qs + vazios14},
        {sdDoctoNumInutilizada, u"|D100|1|0||57|05|1|2|123||"_qs + vazios15, u"|D500|1|0||22|05|1||77|02032024|"_qs + vazios14},
    };
    for (const Case &c : cases) {
        periodo(2024, 3);
        transporte(c.sit);
        telecom(c.sit);
        // One run writes both registers, and withCode picks each of them out of the same generated
        // file.
        const QStringList lines = gera();
        EXPECT_EQ(withCode(lines, u"D100"_qs), QStringList{c.d100}) << c.sit;
        EXPECT_EQ(withCode(lines, u"D500"_qs), QStringList{c.d500}) << c.sit;
    }
}

// The analytical lines: a D190's CFOP loses its punctuation; a D590's CST and CFOP have their widths.
TEST_F(BlocoDTest, AnalyticalLinesOfTransportAndCommunicationDocuments)
{
    periodo(2024, 3);
    d100(sdRegular);
    TRegistroD190 *a = sped.Bloco_D.RegistroD190New();
    a->CST_ICMS = QStringLiteral("000");
    // Only the digits are kept: "5.353" is written "5353".
    a->CFOP = QStringLiteral("5.353");
    a->ALIQ_ICMS = valor(12);
    a->VL_OPR = valor(100);
    a->VL_BC_ICMS = valor(100);
    a->VL_ICMS = valor(12);
    a->COD_OBS = QStringLiteral("OBS1");
    // A second D190 under the same D100 with only a CFOP set. " (1-352/) " keeps its digits and
    // becomes "1352", its unset CST stays an empty field, and its unset amounts print "0,00".
    sped.Bloco_D.RegistroD190New()->CFOP = QStringLiteral(" (1-352/) ");
    // A D590 needs a D500 before it (see the parent test), so this bare model "22" document is its
    // parent.
    TRegistroD500 *d = sped.Bloco_D.RegistroD500New();
    d->COD_MOD = QStringLiteral("22");
    TRegistroD590 *b = sped.Bloco_D.RegistroD590New();
    // In D590 the CST "0" is padded to "000", and the trailing space of "5307 " is dropped.
    b->CST_ICMS = QStringLiteral("0");
    b->CFOP = QStringLiteral("5307 ");
    b->VL_BC_ICMS_ST = valor(1);
    b->VL_ICMS_ST = valor(2);
    const QStringList lines = gera();
    EXPECT_EQ(withCode(lines, u"D190"_qs), (QStringList{u"|D190|000|5353|12,00|100,00|100,00|12,00|0,00|OBS1|"_qs,
                                                       u"|D190||1352|0,00|0,00|0,00|0,00|0,00||"_qs}));
    EXPECT_EQ(withCode(lines, u"D590"_qs), QStringList{u"|D590|000|5307|0,00|0,00|0,00|0,00|1,00|2,00|0,00||"_qs});
}

TEST_F(BlocoDTest, CommunicationDocumentBySituationAndSubscriber)
{
    // Subscriber codes as they appear in the last field: assNenhum writes nothing,
    // assComercialIndustrial "1", assResidencial "3", assPublico "4" (second part) and assOutros
    // "6". sdFiscalCompl ("06") keeps every field, like a regular document. sdCancelado keeps only
    // the identification, and it has no date here because DT_DOC is never set.
    struct Case { TEfdCodSit sit; TEfdTpAssinante assinante; const char16_t *line; };
    const Case cases[] = {
        {sdRegular, assNenhum, u"|D500|0|1|F0001|22|00|1||77|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||||0||"},
        {sdRegular, assComercialIndustrial, u"|D500|0|1|F0001|22|00|1||77|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||||0|1|"},
        {sdRegular, assOutros, u"|D500|0|1|F0001|22|00|1||77|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||||0|6|"},
        {sdCancelado, assNenhum, u"|D500|0|1||22|02|1||77||||||||||||||||"},
        {sdFiscalCompl, assResidencial, u"|D500|0|1|F0001|22|06|1||77|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||||0|3|"},
    };
    for (const Case &c : cases) {
        periodo(2024, 4);
        TRegistroD500 *r = sped.Bloco_D.RegistroD500New();
        r->IND_OPER = tpEntradaAquisicao;
        r->IND_EMIT = edTerceiros;
        r->COD_PART = QStringLiteral("F0001");
        r->COD_MOD = QStringLiteral("22");
        r->COD_SIT = c.sit;
        r->SER = QStringLiteral("1");
        r->NUM_DOC = QStringLiteral("77");
        r->COD_CTA = QStringLiteral("0");
        r->TP_ASSINANTE = c.assinante;
        EXPECT_EQ(linhas(u"D500"_qs), QStringList{QString::fromUtf16(c.line)}) << c.sit << " " << c.assinante;
    }

    // A D500 with IND_OPER, IND_EMIT, the participant, model, series and number never set still
    // writes "0|0" and empty identification fields, followed by its values and the public
    // subscriber code "4".
    periodo(2024, 4);
    TRegistroD500 *r = sped.Bloco_D.RegistroD500New();
    r->COD_SIT = sdRegular;
    r->DT_DOC = QDate(2024, 4, 2);
    r->DT_A_P = QDate(2024, 4, 3);
    r->VL_DOC = valor(200);
    r->VL_SERV = valor(200);
    r->VL_BC_ICMS = valor(200);
    r->VL_ICMS = valor(50);
    r->VL_PIS = valor(1.3);
    r->VL_COFINS = valor(6);
    r->TP_ASSINANTE = assPublico;
    EXPECT_EQ(linhas(u"D500"_qs),
              QStringList{u"|D500|0|0|||00||||02042024|03042024|200,00|0,00|200,00|0,00|0,00|0,00|200,00|50,00||1,30|6,00||4|"_qs});
}

// The lines of the registers the program itself does not fill, with their code tables and widths.
TEST_F(BlocoDTest, EveryOtherRegistersLine)
{
    // Each child is created right after its parent, because a new register attaches to the last
    // parent of its kind. The expected lines therefore list the registers in creation order.
    periodo(2024, 5);
    d100(sdRegular);
    sped.Bloco_D.RegistroD101New()->VL_FCP_UF_DEST = valor(1);
    TRegistroD110 *d110 = sped.Bloco_D.RegistroD110New();
    // Numeric fields with a fixed width are zero-padded: MUN_ITEM 7 is written "007". Likewise, in
    // D355 CRO 2 becomes "002", CRZ 45 becomes "000045" and NUM_COO_FIN 1234 becomes "000001234".
    d110->MUN_ITEM = 7;
    d110->COD_ITEM = QStringLiteral("SERV");
    d110->VL_SERV = valor(30);
    TRegistroD120 *d120 = sped.Bloco_D.RegistroD120New();
    d120->COD_MUN_ORIG = QStringLiteral("3550308");
    d120->UF_ID = QStringLiteral("SP");
    TRegistroD130 *d130 = sped.Bloco_D.RegistroD130New();
    // frOutros is written "9" in the third field. The second D130, with frNenhum, leaves that
    // field empty.
    d130->IND_FRT_RED = frOutros;
    d130->VL_FRT = valor(9);
    sped.Bloco_D.RegistroD130New()->IND_FRT_RED = frNenhum;
    TRegistroD140 *d140 = sped.Bloco_D.RegistroD140New();
    d140->IND_VEIC = tvEmpurradorRebocador;
    d140->IND_NAV = tnCabotagem;
    d140->VIAGEM = QStringLiteral("12");
    sped.Bloco_D.RegistroD150New()->IND_TFA = tfaOutra;
    sped.Bloco_D.RegistroD160New()->DESPACHO = QStringLiteral("DSP");
    sped.Bloco_D.RegistroD161New()->IND_CARGA = ttOutros;
    TRegistroD162 *d162 = sped.Bloco_D.RegistroD162New();
    d162->COD_MOD = QStringLiteral("55");
    d162->NUM_DOC = QStringLiteral("9");
    d162->DT_DOC = QDate(2024, 5, 2);
    d162->QTD_VOL = 3;
    d162->PESO_BRT = valor(12.5);
    TRegistroD170 *d170 = sped.Bloco_D.RegistroD170New();
    d170->OTM = QStringLiteral("OTM1");
    d170->IND_NAT_FRT = nfNaoNegociavel;
    TRegistroD180 *d180 = sped.Bloco_D.RegistroD180New();
    d180->NUM_SEQ = QStringLiteral("1");
    d180->IND_EMIT = edTerceiros;
    d180->CNPJ_EMIT = QStringLiteral("11444777000161");
    d180->DT_DOC = QDate(2024, 5, 3);
    TRegistroD195 *d195 = sped.Bloco_D.RegistroD195New();
    d195->COD_OBS = QStringLiteral("OBS1");
    d195->TXT_COMPL = QStringLiteral("Texto");
    TRegistroD197 *d197 = sped.Bloco_D.RegistroD197New();
    d197->COD_AJ = QStringLiteral("SP40090001");
    d197->ALIQ_ICMS = valor(18);

    TRegistroD300 *d300 = sped.Bloco_D.RegistroD300New();
    d300->COD_MOD = QStringLiteral("13");
    d300->CFOP = QStringLiteral("5357");
    d300->DT_DOC = QDate(2024, 5, 4);
    sped.Bloco_D.RegistroD301New()->NUM_DOC_CANC = QStringLiteral("15");
    sped.Bloco_D.RegistroD310New()->COD_MUN_ORIG = QStringLiteral("3550308");
    TRegistroD350 *d350 = sped.Bloco_D.RegistroD350New();
    d350->COD_MOD = QStringLiteral("2E");
    d350->ECF_CX = QStringLiteral("1");
    TRegistroD355 *d355 = sped.Bloco_D.RegistroD355New();
    d355->DT_DOC = QDate(2024, 5, 6);
    d355->CRO = 2;
    d355->CRZ = 45;
    d355->NUM_COO_FIN = 1234;
    d355->GT_FIN = valor(1000);
    sped.Bloco_D.RegistroD360New()->VL_PIS = valor(0.65);
    TRegistroD365 *d365 = sped.Bloco_D.RegistroD365New();
    d365->COD_TOT_PAR = QStringLiteral("T12,00");
    d365->NR_TOT = QStringLiteral("1");
    TRegistroD370 *d370 = sped.Bloco_D.RegistroD370New();
    d370->QTD_BILH = 40;
    sped.Bloco_D.RegistroD390New()->ALIQ_ISSQN = valor(5);
    TRegistroD400 *d400 = sped.Bloco_D.RegistroD400New();
    d400->COD_SIT = sdExtempRegular;
    d400->NUM_DOC = QStringLiteral("8");
    TRegistroD410 *d410 = sped.Bloco_D.RegistroD410New();
    d410->NUM_DOC_INI = QStringLiteral("1");
    d410->NUM_DOC_FIN = QStringLiteral("9");
    sped.Bloco_D.RegistroD411New()->NUM_DOC_CANC = QStringLiteral("4");
    sped.Bloco_D.RegistroD420New()->VL_SERV = valor(3);

    sped.Bloco_D.RegistroD500New()->COD_MOD = QStringLiteral("21");
    TRegistroD510 *d510 = sped.Bloco_D.RegistroD510New();
    d510->NUM_ITEM = QStringLiteral("1");
    d510->COD_CLASS = QStringLiteral("0101");
    // Quantities take three decimals, so 2.5 is written "2,500". The CST "90" becomes "090".
    d510->QTD = Quantidade(2.5);
    d510->CST_ICMS = QStringLiteral("90");
    d510->CFOP = QStringLiteral("5303");
    d510->IND_REC = recTerceirosOutras;
    TRegistroD530 *d530 = sped.Bloco_D.RegistroD530New();
    d530->IND_SERV = spOutros;
    d530->DT_INI_SERV = QDate(2024, 5, 1);
    d530->PER_FISCAL = QStringLiteral("052024");
    sped.Bloco_D.RegistroD530New()->IND_SERV = spMultimidia;

    // D695 order numbers take nine digits: 1 and 250 become "000000001" and "000000250".
    TRegistroD695 *d695 = sped.Bloco_D.RegistroD695New();
    d695->COD_MOD = QStringLiteral("21");
    d695->NRO_ORD_INI = 1;
    d695->NRO_ORD_FIN = 250;
    d695->DT_DOC_INI = QDate(2024, 5, 1);
    d695->NOM_MEST = QStringLiteral("MESTRE");
    TRegistroD696 *d696 = sped.Bloco_D.RegistroD696New();
    d696->CST_ICMS = QStringLiteral("41");
    d696->CFOP = QStringLiteral("6307");
    TRegistroD697 *d697 = sped.Bloco_D.RegistroD697New();
    d697->UF = QStringLiteral("MG");
    d697->VL_ICMS = valor(4);

    const QStringList lines = gera();
    // 37 lines: D001, 35 registers (counting both D130 and both D530) and D990, which is the total
    // D990 reports.
    const QStringList expected = {
        u"|D001|0|"_qs,
        u"|D100|0|1|F0001|57|00|1||123|CHAVE|||0||0,00|0,00|1|0,00|0,00|0,00|0,00|||3550308|3509502|"_qs,
        u"|D101|1,00|0,00|0,00|"_qs,
        u"|D110|007|SERV|30,00|0,00|"_qs,
        u"|D120|3550308|||SP|"_qs,
        u"|D130|||9||||0,00|0,00|0,00|0,00|0,00|9,00||"_qs,
        u"|D130|||||||0,00|0,00|0,00|0,00|0,00|0,00||"_qs,
        u"|D140||||1||1|12|0,00|0,00|0,00|0,00|0,00|0,00|"_qs,
        u"|D150|||||9|0,00|0,00|0,00|0,00|0,00|"_qs,
        u"|D160|DSP|||||||"_qs,
        u"|D161|9|||||||"_qs,
        u"|D162|55||9|02052024|0,00|0,00|3|12,50|0,00|"_qs,
        u"|D170|||||OTM1|1|0,00|0,00|0,00|0,00|0,00|||"_qs,
        u"|D180|1|1|11444777000161||||||||||||03052024|0,00|"_qs,
        u"|D195|OBS1|Texto|"_qs,
        u"|D197|SP40090001|||0,00|18,00|0,00|0,00|"_qs,
        u"|D300|13||||||5357|0,00|04052024|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||"_qs,
        u"|D301|15|"_qs,
        u"|D310|3550308|0,00|0,00|0,00|"_qs,
        u"|D350|2E|||1|"_qs,
        u"|D355|06052024|002|000045|000001234|1000,00|0,00|"_qs,
        u"|D360|0,65|0,00|"_qs,
        u"|D365|T12,00|0,00|1||"_qs,
        u"|D370||0,00|40|0,00|0,00|"_qs,
        u"|D390|||0,00|0,00|0,00|5,00|0,00|0,00|0,00||"_qs,
        u"|D400|||01|||8||0,00|0,00|0,00|0,00|0,00|0,00|0,00||"_qs,
        u"|D410||||1|9||||0,00|0,00|0,00|0,00|0,00|0,00|"_qs,
        u"|D411|4|"_qs,
        u"|D420||3,00|0,00|0,00|"_qs,
        u"|D500|0|0||21|00||||||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||1|"_qs,
        u"|D510|1||0101|2,500||0,00|0,00|090|5303|0,00|0,00|0,00|0,00|0,00|9||0,00|0,00||"_qs,
        u"|D530|9|01052024||052024|||"_qs,
        u"|D530|4||||||"_qs,
        u"|D695|21||000000001|000000250|01052024||MESTRE||"_qs,
        u"|D696|041|6307|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"_qs,
        u"|D697|MG|0,00|4,00|"_qs,
        u"|D990|37|"_qs,
    };
    EXPECT_EQ(blocoD(lines), expected);
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
    // The registers are gone after gera, which is why every test calls periodo and fills again
    // before each run.
    EXPECT_EQ(sped.Bloco_D.RegistroD130Count(), 0);   // emptied after the run
}

// The D700 and D750 groups exist from layout 017 (2023) on and gain DED in layout 019 (2025); before
// 2023 they are neither written nor counted (the block still says it holds registers: it was given
// some). D700 writes IND_EMIT as every other register does.
TEST_F(BlocoDTest, ElectronicCommunicationBillsByLayout)
{
    // Nine registers under the block: two D700s, the D730, D731, D735 and D737 chain under the
    // first one, and the D750, D760 and D761 chain. These are eight distinct codes, so block 9
    // holds eight D7 count lines from 2023 on.
    auto fill = [this] {
        TRegistroD700 *r = sped.Bloco_D.RegistroD700New();
        r->IND_OPER = tpSaidaPrestacao;
        r->IND_EMIT = edEmissaoPropria;
        r->COD_MOD = QStringLiteral("62");
        r->SER = QStringLiteral("1");
        r->NUM_DOC = QStringLiteral("4521");
        r->DT_DOC = QDate(2023, 1, 10);
        r->VL_DOC = valor(99.9);
        r->VL_SERV = valor(99.9);
        r->VL_PIS = valor(0.65);
        r->CHV_DOCe = QStringLiteral("CHAVE62");
        r->FIN_DOCe = fnSubstituicao;
        r->TIP_FAT = tfeCofaturamento;
        r->COD_MUN_DEST = QStringLiteral("3550308");
        r->DED = valor(1.5);
        TRegistroD730 *a = sped.Bloco_D.RegistroD730New();
        a->CST_ICMS = QStringLiteral("0");
        a->CFOP = QStringLiteral("5303");
        sped.Bloco_D.RegistroD731New()->VL_FCP_OP = valor(2);
        TRegistroD735 *o = sped.Bloco_D.RegistroD735New();
        o->COD_OBS = QStringLiteral("OBS1");
        sped.Bloco_D.RegistroD737New()->COD_AJ = QStringLiteral("SP40090001");
        TRegistroD700 *t = sped.Bloco_D.RegistroD700New();
        t->IND_EMIT = edTerceiros;
        t->COD_MOD = QStringLiteral("62");
        t->FIN_DOCe = fnNenhum;
        t->TIP_FAT = tfeNenhum;
        TRegistroD750 *c = sped.Bloco_D.RegistroD750New();
        c->COD_MOD = QStringLiteral("62");
        c->SER = QStringLiteral("1");
        c->DT_DOC = QDate(2023, 1, 31);
        c->QTD_CONS = 1500;
        c->IND_PREPAGO = fpPosPago;
        c->VL_DOC = valor(3000);
        c->VL_COFINS = valor(90);
        TRegistroD760 *cc = sped.Bloco_D.RegistroD760New();
        cc->CST_ICMS = QStringLiteral("20");
        cc->CFOP = QStringLiteral("5307");
        sped.Bloco_D.RegistroD761New()->VL_FCP_OP = valor(3);
    };
    // Layout 017 output. NUM_DOC 4521 takes nine digits ("000004521"), and an unset one becomes
    // "000000000". FIN_DOCe fnSubstituicao is written "3" and TIP_FAT tfeCofaturamento "2". D990
    // is 11: D001, nine registers and itself.
    const QStringList form017 = {
        u"|D001|0|"_qs,
        u"|D700|1|0||62|00|1|000004521|10012023||99,90|0,00|99,90|0,00|0,00|0,00|0,00|0,00||0,65||CHAVE62|3|2|||||||3550308|"_qs,
        u"|D730|000|5303|0,00|0,00|0,00|0,00|0,00||"_qs,
        u"|D731|2,00|"_qs,
        u"|D735|OBS1||"_qs,
        u"|D737|SP40090001|||0,00|0,00|0,00|0,00|"_qs,
        u"|D700|0|1||62|00||000000000|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||||||||||||||"_qs,
        u"|D750|62|1|31012023|1500|1|3000,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|90,00|"_qs,
        u"|D760|020|5307|0,00|0,00|0,00|0,00|0,00||"_qs,
        u"|D761|3,00|"_qs,
        u"|D990|11|"_qs,
    };
    struct Case { int year; QStringList expected; };
    // Layout 019 differs only in the two D700 lines and the D750 line, each of which gains one
    // last field. That field holds DED "1,50" for the first D700 and is empty in the other two.
    QStringList form019 = form017;
    form019[1] = u"|D700|1|0||62|00|1|000004521|10012023||99,90|0,00|99,90|0,00|0,00|0,00|0,00|0,00||0,65||CHAVE62|3|2|||||||3550308|1,50|"_qs;
    form019[6] = u"|D700|0|1||62|00||000000000|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||||||||||||"_qs;
    form019[7] = u"|D750|62|1|31012023|1500|1|3000,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|90,00||"_qs;
    const Case cases[] = {
        {2022, {u"|D001|0|"_qs, u"|D990|2|"_qs}},
        {2023, form017},
        {2024, form017},
        {2025, form019},
        {2026, form019},
    };
    for (const Case &c : cases) {
        periodo(c.year, 1);
        fill();
        const QStringList lines = gera();
        EXPECT_EQ(blocoD(lines), c.expected) << c.year;
        EXPECT_EQ(efdtest::countErrors(lines), QStringList()) << c.year;
        // Each 9900 line names one register code, so filtering for "|D7" counts the distinct D7xx
        // codes: 0 before 2023 and 8 from then on.
        EXPECT_EQ(withCode(lines, u"9900"_qs).filter(u"|D7"_qs).size(), c.year < 2023 ? 0 : 8) << c.year;
    }
}

TEST_F(BlocoDTest, ElectronicBillChecksReportAndWriteAnyway)
{
    periodo(2024, 6);
    TRegistroD700 *r = sped.Bloco_D.RegistroD700New();
    r->COD_MOD = QStringLiteral("21");
    r->COD_SIT = sdCancelado;
    TRegistroD700 *ok = sped.Bloco_D.RegistroD700New();
    ok->COD_MOD = QStringLiteral("62");
    ok->COD_SIT = sdRegimeEspecNEsp;
    // Both D700s are written even though the first fails two checks: the report does not stop the
    // line.
    EXPECT_EQ(linhas(u"D700"_qs).size(), 2);
    // Only the first D700 is reported. The second, with model "62" and sdRegimeEspecNEsp, matches
    // both lists and adds no message.
    EXPECT_EQ(reports.filter(u"D700"_qs), (QStringList{u"Registro D700: O código do modelo \"21\" não está na lista de valores válidos \"62\"!"_qs,
                                    u"Registro D700: O código da situação do documento fiscal \"02\" não está na lista de valores válidos \"00, 08\"!"_qs}));
}

TEST_F(BlocoDTest, ConsolidatedCommunicationServicesAreNotForProfileA)
{
    auto fill = [this] {
        TRegistroD600 *r = sped.Bloco_D.RegistroD600New();
        r->COD_MOD = QStringLiteral("21");
        r->COD_MUN = QStringLiteral("3550308");
        r->QTD_CONS = 12;
        TRegistroD610 *i = sped.Bloco_D.RegistroD610New();
        i->COD_CLASS = QStringLiteral("0101");
        i->QTD = Quantidade(1.25);
        sped.Bloco_D.RegistroD690New()->CST_ICMS = QStringLiteral("0");
    };
    periodo(2024, 7);
    // Profile B writes the D600 group. mid(1, 3) skips the D001 line and takes the three registers
    // in order.
    sped.Bloco_0.Registro0000().IND_PERFIL = pfPerfilB;
    fill();
    QStringList lines = gera();
    // An unset CFOP is written "0000" and the CST "0" is written "000". The quantity 1.25 is
    // written "1,250".
    EXPECT_EQ(blocoD(lines).mid(1, 3), (QStringList{u"|D600|21|3550308||||12||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_qs,
                                                   u"|D610|0101||1,250||0,00|0,00|000|0000|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"_qs,
                                                   u"|D690|000|0000|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"_qs}));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());

    periodo(2024, 7);
    sped.Bloco_0.Registro0000().IND_PERFIL = pfPerfilA;
    sped.Bloco_D.RegistroD001().IND_MOV = imSemDados;   // a block without data writes no D600
    fill();
    // With no data declared, the D600 is never written, so profile A raises nothing and the block
    // is just its two lines.
    EXPECT_EQ(blocoD(gera()), (QStringList{u"|D001|1|"_qs, u"|D990|2|"_qs}));

    periodo(2024, 7);
    sped.Bloco_0.Registro0000().IND_PERFIL = pfPerfilA;
    fill();
    // With data declared in profile A, gera must throw. Reaching ADD_FAILURE means the generation
    // returned normally.
    try {
        gera();
        ADD_FAILURE() << "a D600 in profile A was written";
    } catch (const EEfdLivranoException &e) {
        EXPECT_EQ(e.message(), u"O RegistroD600, não deve ser gerado em movimentações de entrada nem saída, no PerfilA"_qs);
    }
}

TEST_F(BlocoDTest, AChildGoesToTheLastParentAndNeedsOne)
{
    periodo(2024, 8);
    struct Case { std::function<void()> cria; const char16_t *message; };
    // Each creation below throws at once because no parent of the right kind exists. For D737 and
    // D370 the message names the whole chain of parents up to the top register.
    const Case cases[] = {
        {[this] { sped.Bloco_D.RegistroD110New(); }, u"O registro D110 deve ser filho do registro D100, e não existe nenhum D100 pai!"},
        {[this] { sped.Bloco_D.RegistroD190New(); }, u"O registro D190 deve ser filho do registro D100, e não existe nenhum D100 pai!"},
        {[this] { sped.Bloco_D.RegistroD590New(); }, u"O registro D590 deve ser filho do registro D500, e não existe nenhum D500 pai!"},
        {[this] { sped.Bloco_D.RegistroD737New(); },
         u"O registro D737 deve ser filho de um registro D735 filho de um registro D700, e não existe nenhum D700 pai!"},
        {[this] { sped.Bloco_D.RegistroD370New(); },
         u"O registro D370 deve ser filho de um registro D365 filho de um registro D355 filho de um registro D350, e não existe nenhum D350 pai!"},
    };
    for (const Case &c : cases) {
        try {
            c.cria();
            ADD_FAILURE() << "created without a parent: " << QString::fromUtf16(c.message).toStdString();
        } catch (const EEfdLivranoException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf16(c.message));
        }
    }
    // A D120 without a D110 under the last D100, and children of the last parent only.
    sped.Bloco_D.RegistroD100New()->NUM_DOC = QStringLiteral("1");
    sped.Bloco_D.RegistroD110New();
    sped.Bloco_D.RegistroD100New()->NUM_DOC = QStringLiteral("2");
    try {
        // Throws even though a D110 exists: it belongs to document "1", while the last D100 is
        // document "2", which has no D110 yet.
        sped.Bloco_D.RegistroD120New();
        ADD_FAILURE() << "a D120 went under an older D100";
    } catch (const EEfdLivranoException &e) {
        EXPECT_EQ(e.message(), u"O registro D120 deve ser filho do registro D110, e não existe nenhum D110 pai!"_qs);
    }
    // This D190 goes under document "2", the last D100.
    sped.Bloco_D.RegistroD190New()->CFOP = QStringLiteral("1352");
    // The first document is already written out by now: the file shows where each child went.
    QStringList codigos;
    // Keeps only D1xx lines. For a D100 it appends field 9, NUM_DOC, so the list shows which
    // document each child followed.
    for (const QString &l : gera())
        if (l.startsWith(u"|D1"_qs))
            codigos << l.section(u'|', 1, 1) + (l.startsWith(u"|D100|"_qs) ? u' ' + l.section(u'|', 9, 9) : QString());
    EXPECT_EQ(codigos, QStringList({u"D100 1"_qs, u"D110"_qs, u"D100 2"_qs, u"D190"_qs}));
}

} // namespace
