// Block B registers: every line of a company of the Federal District, the block without data elsewhere
// and before 2019, the indicator codes, and the counts.
#include "efdtestutil.h"

namespace {

using efdtest::GeneratorFixture;

// Fixture whose helpers fill Block B on sped and filter the generated lines to that block.
class BlocoBTest : public GeneratorFixture
{
protected:
    // Marks B001 as having data and adds one of each Block B register; each child (B025, B035,
    // B510) is created right after its parent, since a child with no parent throws.
    void servicos()
    {
        sped.Bloco_B.RegistroB001().IND_MOV = imComDados;
        TRegistroB020 *nf = sped.Bloco_B.RegistroB020New();
        nf->IND_OPER = tpSaidaPrestacao;
        nf->IND_EMIT = edEmissaoPropria;
        nf->COD_PART = QStringLiteral("C1");
        nf->COD_MOD = QStringLiteral("03");
        nf->COD_SIT = sdRegular;
        nf->SER = QStringLiteral("1");
        nf->NUM_DOC = QStringLiteral("77");
        nf->DT_DOC = QDate(2024, 1, 10);
        nf->COD_MUN_SERV = QStringLiteral("5300108");
        nf->VL_CONT = 1000;
        nf->VL_BC_ISS = 1000;
        nf->VL_ISS = 50;
        TRegistroB025 *det = sped.Bloco_B.RegistroB025New();
        det->VL_CONT_P = 1000;
        det->VL_BC_ISS_P = 1000;
        // ALIQ_ISS 5 is written as 5,00.
        det->ALIQ_ISS = 5;
        det->VL_ISS_P = 50;
        det->COD_SERV = QStringLiteral("0107");
        TRegistroB030 *simp = sped.Bloco_B.RegistroB030New();
        simp->COD_MOD = QStringLiteral("3A");
        simp->NUM_DOC_INI = QStringLiteral("1");
        simp->NUM_DOC_FIN = QStringLiteral("20");
        simp->DT_DOC = QDate(2024, 1, 11);
        simp->QTD_CANC = 1;
        simp->VL_CONT = 200;
        TRegistroB035 *sdet = sped.Bloco_B.RegistroB035New();
        sdet->VL_CONT_P = 200;
        sdet->COD_SERV = QStringLiteral("0107");
        TRegistroB350 *fin = sped.Bloco_B.RegistroB350New();
        fin->COD_CTD = QStringLiteral("7.1.1");
        fin->CTA_ISS = QStringLiteral("Rendas");
        // CTA_COSIF is left-padded to eight digits: 00007110.
        fin->CTA_COSIF = QStringLiteral("7110");
        fin->QTD_OCOR = 3;
        fin->COD_SERV = QStringLiteral("1501");
        fin->VL_CONT = 300;
        TRegistroB420 *tot = sped.Bloco_B.RegistroB420New();
        tot->VL_CONT = 1000;
        tot->COD_SERV = QStringLiteral("0107");
        TRegistroB440 *ret = sped.Bloco_B.RegistroB440New();
        ret->IND_OPER = tpEntradaAquisicao;
        ret->COD_PART = QStringLiteral("F1");
        ret->VL_CONT_RT = 10;
        TRegistroB460 *ded = sped.Bloco_B.RegistroB460New();
        // tidOutros, tipOutros and tioISSUniprofissionais are written as 9, 9 and 2 in the B460
        // line.
        ded->IND_DED = tidOutros;
        ded->VL_DED = 5;
        ded->IND_PROC = tipOutros;
        ded->COD_INF_OBS = QStringLiteral("001");
        ded->IND_OBR = tioISSUniprofissionais;
        sped.Bloco_B.RegistroB470New()->VL_ISS = 50;
        TRegistroB500 *uni = sped.Bloco_B.RegistroB500New();
        uni->VL_REC = 900;
        uni->QTD_PROF = 2;
        TRegistroB510 *prof = sped.Bloco_B.RegistroB510New();
        prof->IND_PROF = QStringLiteral("0");
        prof->IND_ESC = QStringLiteral("1");
        prof->IND_SOC = QStringLiteral("0");
        prof->CPF = QStringLiteral("52998224725");
        prof->NOME = QStringLiteral("Ana");
    }
    // Runs gera and keeps only the lines starting with "|B".
    QStringList linhasB()
    {
        QStringList b;
        for (const QString &l : gera())
            if (l.startsWith(u"|B"))
                b << l;
        return b;
    }
};

TEST_F(BlocoBTest, EveryLineOfACompanyOfTheFederalDistrict)
{
    periodo(2024, 1);
    sped.Bloco_0.Registro0000().UF = QStringLiteral("DF");
    servicos();
    // B020 writes IND_OPER 1, IND_EMIT 0, COD_SIT 00 and dates as ddmmyyyy; B990 counts all 13
    // lines of the block, itself included.
    EXPECT_EQ(linhasB(), (QStringList{
                             u"|B001|0|"_qs,
                             u"|B020|1|0|C1|03|00|1|77||10012024|5300108|1000,00|0,00|0,00|0,00|0,00|1000,00|0,00|0,00|50,00||"_qs,
                             u"|B025|1000,00|1000,00|5,00|50,00|0,00|0107|"_qs,
                             u"|B030|3A||1|20|11012024|1|200,00|0,00|0,00|0,00||"_qs,
                             u"|B035|200,00|0,00|0,00|0,00|0,00|0107|"_qs,
                             u"|B350|7.1.1|Rendas|00007110|3|1501|300,00|0,00|0,00|0,00||"_qs,
                             u"|B420|1000,00|0,00|0,00|0,00|0,00|0107|"_qs,
                             u"|B440|0|F1|10,00|0,00|0,00|"_qs,
                             u"|B460|9|5,00||9||001|2|"_qs,
                             u"|B470|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|50,00|0,00|0,00|0,00|0,00|0,00|"_qs,
                             u"|B500|900,00|2|0,00|"_qs,
                             u"|B510|0|1|0|52998224725|Ana|"_qs,
                             u"|B990|13|"_qs,
                         }));
    // Counts are checked over every line decoded from bytes, so the 9900 totals for Block B must
    // match too.
    EXPECT_EQ(efdtest::countErrors(efdtest::linesOf(bytes)), QStringList());
}

// Only the Federal District's companies write Block B with data, from 2019 on.
TEST_F(BlocoBTest, ElsewhereOrBefore2019NoData)
{
    // Outside the Federal District the registers built by servicos are dropped: B001 says there is
    // no data (1) and B990 counts 2.
    periodo(2024, 1);
    sped.Bloco_0.Registro0000().UF = QStringLiteral("GO");
    servicos();
    EXPECT_EQ(linhasB(), (QStringList{u"|B001|1|"_qs, u"|B990|2|"_qs}));
    // Each of the two remaining lines is counted once in 9900.
    EXPECT_EQ(withCode(efdtest::linesOf(bytes), u"9900"_qs).filter(u"|9900|B"_qs),
              (QStringList{u"|9900|B001|1|"_qs, u"|9900|B990|1|"_qs}));

    // Before 2019, even in the Federal District, no Block B line is written at all.
    periodo(2018, 12);
    sped.Bloco_0.Registro0000().UF = QStringLiteral("DF");
    servicos();
    EXPECT_EQ(linhasB(), QStringList());
}

// efdCode turns each indicator enum value into the code written in the file.
TEST_F(BlocoBTest, IndicatorCodes)
{
    EXPECT_STREQ(efdCode(tidCompensacaoISS), "0");
    EXPECT_STREQ(efdCode(tidDecisaoAdministrativa), "2");
    EXPECT_STREQ(efdCode(tidOutros), "9");
    EXPECT_STREQ(efdCode(tipSefin), "0");
    EXPECT_STREQ(efdCode(tipJusticaEstadual), "2");
    EXPECT_STREQ(efdCode(tipOutros), "9");
    EXPECT_STREQ(efdCode(tioISSProprio), "0");
    EXPECT_STREQ(efdCode(tioISSSubstituto), "1");
}

TEST_F(BlocoBTest, AChildNeedsItsParent)
{
    // A B025 with no B020 throws EEfdLivranoException whose message names both registers; B035 and
    // B510 throw the same way without their parents.
    try {
        sped.Bloco_B.RegistroB025New();
        FAIL() << "a B025 without a B020 must be refused";
    } catch (const EEfdLivranoException &e) {
        EXPECT_EQ(e.message(), u"O registro B025 deve ser filho do registro B020, e não existe nenhum B020 pai!");
    }
    EXPECT_THROW(sped.Bloco_B.RegistroB035New(), EEfdLivranoException);
    EXPECT_THROW(sped.Bloco_B.RegistroB510New(), EEfdLivranoException);
}

} // namespace
