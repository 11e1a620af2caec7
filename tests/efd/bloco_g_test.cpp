// Block G registers: the CIAP lines by layout version, the movement codes, the share of exits with eight
// decimals, the item check, the parent rule and the counts.
#include "efdtestutil.h"

namespace {

using efdtest::GeneratorFixture;

// The key is copied verbatim into G130 and into the expected lines, so any change to it in the
// output shows up.
const QString kChave = QStringLiteral("35110311222333000181550010000001231000001234");

class BlocoGTest : public GeneratorFixture
{
protected:
    // Fills one register of each kind. Raw amounts are rendered with two decimals: 12346 as 1,23,
    // 208333 as 20,83 and 104167 as 10,42. IND_PER_SAI keeps eight decimals, so 0.123456 is
    // written 0,12345600.
    void ciap()
    {
        sped.Bloco_G.RegistroG001().IND_MOV = imComDados;
        TRegistroG110 *g = sped.Bloco_G.RegistroG110New();
        g->DT_INI = sped.DT_INI();
        g->DT_FIN = sped.DT_FIN();
        g->MODO_CIAP = QStringLiteral("1");
        g->SALDO_IN_ICMS = 100;
        g->SALDO_FN_ICMS = 90;
        g->SOM_PARC = 10;
        g->VL_TRIB_EXP = 50;
        g->VL_TOTAL = 100;
        g->IND_PER_SAI = Quantidade(0.123456);
        g->ICMS_APROP = Amount::fromRaw(12346);
        g->SOM_ICMS_OC = 1;
        TRegistroG125 *m = sped.Bloco_G.RegistroG125New();
        m->COD_IND_BEM = QStringLiteral("B1");
        // Four days after the period's start, so for March 2011 the expected line shows 05032011.
        // The G130 date, two days after the start, shows 03032011.
        m->DT_MOV = sped.DT_INI().addDays(4);
        m->TIPO_MOV = mbImobilizacaoIndividual;
        m->VL_IMOB_ICMS_OP = 1000;
        m->NUM_PARC = 1;
        m->VL_PARC_PASS = Amount::fromRaw(208333);
        m->VL_PARC_APROP = Amount::fromRaw(25720);
        TRegistroG126 *o = sped.Bloco_G.RegistroG126New();
        o->DT_INI = sped.DT_INI();
        o->DT_FIN = sped.DT_FIN();
        o->NUM_PARC = 2;
        o->VL_PARC_PASS = Amount::fromRaw(208333);
        o->VL_TRIB_OC = 50;
        o->VL_TOTAL = 100;
        o->IND_PER_SAI = Quantidade(0.5);
        o->VL_PARC_APROP = Amount::fromRaw(104167);
        TRegistroG130 *d = sped.Bloco_G.RegistroG130New();
        d->IND_EMIT = edTerceiros;
        d->COD_PART = QStringLiteral("F1");
        d->COD_MOD = QStringLiteral("55");
        d->SERIE = QStringLiteral("1");
        d->NUM_DOC = QStringLiteral("123");
        d->CHV_NFE_CTE = kChave;
        d->DT_DOC = sped.DT_INI().addDays(2);
        d->NUM_DA = QStringLiteral("DA1");
        TRegistroG140 *i = sped.Bloco_G.RegistroG140New();
        i->NUM_ITEM = QStringLiteral("1");
        i->COD_ITEM = QStringLiteral("1001");
        i->QTDE = Quantidade(2.125);
        i->UNID = QStringLiteral("UN");
        i->VL_ICMS_OP_APLICADO = 180;
    }
    // Generates the file and keeps only its Block G lines, count lines excluded.
    QStringList linhasG()
    {
        QStringList g;
        for (const QString &l : gera())
            if (l.startsWith(u"|G"))
                g << l;
        return g;
    }
};

// G110 and G125 from layout 003 with the fields 004 dropped; G126 from 004; G130 and G140 grew in 014.
TEST_F(BlocoGTest, LinesByLayoutVersion)
{
    struct Caso
    {
        int ano;
        TEfdVersaoLeiauteLivrano versao;
        QStringList linhas;
    };
    const QString g130 = u"|G130|1|F1|55|1|123|"_qs + kChave + u"|"_qs;
    // vlVersao101 writes only the two lines that mark a block without data. vlVersao102 writes
    // MODO_CIAP, SALDO_FN_ICMS and a second amount in G125, which vlVersao103 drops, and G126
    // appears there. vlVersao113 adds NUM_DA to G130 and quantity, unit and amounts to G140.
    const Caso casos[] = {
        {2011, vlVersao101, {u"|G001|1|"_qs, u"|G990|2|"_qs}},
        {2011, vlVersao102,
         {u"|G001|0|"_qs, u"|G110|01032011|31032011|1|100,00|90,00|10,00|50,00|100,00|0,12345600|1,23|1,00|"_qs,
          u"|G125|B1|05032011|IM|1000,00|0,00|0,00|0,00|001|20,83|2,57|"_qs, g130 + u"03032011|"_qs,
          u"|G140|001|1001|"_qs, u"|G990|6|"_qs}},
        {2011, vlVersao103,
         {u"|G001|0|"_qs, u"|G110|01032011|31032011|100,00|10,00|50,00|100,00|0,12345600|1,23|1,00|"_qs,
          u"|G125|B1|05032011|IM|1000,00|0,00|0,00|0,00|001|20,83|"_qs,
          u"|G126|01032011|31032011|002|20,83|50,00|100,00|0,50000000|10,42|"_qs, g130 + u"03032011|"_qs,
          u"|G140|001|1001|"_qs, u"|G990|7|"_qs}},
        {2019, vlVersao112,
         {u"|G001|0|"_qs, u"|G110|01032019|31032019|100,00|10,00|50,00|100,00|0,12345600|1,23|1,00|"_qs,
          u"|G125|B1|05032019|IM|1000,00|0,00|0,00|0,00|001|20,83|"_qs,
          u"|G126|01032019|31032019|002|20,83|50,00|100,00|0,50000000|10,42|"_qs, g130 + u"03032019|"_qs,
          u"|G140|001|1001|"_qs, u"|G990|7|"_qs}},
        {2020, vlVersao113,
         {u"|G001|0|"_qs, u"|G110|01032020|31032020|100,00|10,00|50,00|100,00|0,12345600|1,23|1,00|"_qs,
          u"|G125|B1|05032020|IM|1000,00|0,00|0,00|0,00|001|20,83|"_qs,
          u"|G126|01032020|31032020|002|20,83|50,00|100,00|0,50000000|10,42|"_qs, g130 + u"03032020|DA1|"_qs,
          u"|G140|001|1001|2,12500|UN|180,00|0,00|0,00|0,00|"_qs, u"|G990|7|"_qs}},
    };
    for (const Caso &c : casos) {
        periodo(c.ano, 3);
        // The version is set after periodo, so it is this case's version and not the one periodo
        // chose.
        sped.Bloco_0.Registro0000().COD_VER = c.versao;
        ciap();
        EXPECT_EQ(linhasG(), c.linhas) << c.ano << " " << c.versao;
        // Reads the fixture's bytes, written by the generation that ran inside linhasG above.
        EXPECT_EQ(efdtest::countErrors(efdtest::linesOf(bytes)), QStringList());
    }
}

TEST_F(BlocoGTest, MovementCodesOfTheGuide)
{
    QStringList codigos;
    // Relies on the TEfdMovimentoBens values from mbSaldoInicial to mbOutrasSaidas being
    // contiguous. The loop yields nine codes, in the order the enum declares them.
    for (int v = mbSaldoInicial; v <= mbOutrasSaidas; ++v)
        codigos << QString::fromLatin1(efdCode(TEfdMovimentoBens(v)));
    EXPECT_EQ(codigos, (QStringList{u"SI"_qs, u"IM"_qs, u"IA"_qs, u"CI"_qs, u"MC"_qs, u"BA"_qs, u"AT"_qs, u"PE"_qs, u"OT"_qs}));
}

TEST_F(BlocoGTest, AnItemMissingFromBlock0IsReportedAndWritten)
{
    periodo(2024, 3);
    sped.Bloco_0.Registro0001().IND_MOV = imComDados;
    sped.Bloco_0.Registro0200New()->COD_ITEM = QStringLiteral("1001");
    ciap();
    // The second G140 goes under the same G130 with an item code that no 0200 holds.
    sped.Bloco_G.RegistroG140New()->COD_ITEM = QStringLiteral("9999");
    const QStringList lines = gera();
    // The unknown item doesn't stop the line from being written: both G140 lines appear.
    EXPECT_EQ(withCode(lines, u"G140"_qs).size(), 2);
    // The report names the block and register with the "(G-G140)" prefix, and the filter keeps
    // only Block G reports.
    EXPECT_EQ(reports.filter(u"(G-"_qs), QStringList{u"(G-G140) ITENS: O código do item \"9999\" não existe no registro 0200!"_qs});
}

TEST_F(BlocoGTest, AChildNeedsItsParent)
{
    try {
        sped.Bloco_G.RegistroG125New();
        FAIL() << "a G125 without a G110 must be refused";
    } catch (const EEfdLivranoException &e) {
        EXPECT_EQ(e.message(), u"O registro G125 deve ser filho do registro G110, e não existe nenhum G110 pai!");
    }
    sped.Bloco_G.RegistroG110New();
    // Once a G110 exists, G125 is accepted. G140 still fails because its own parent, G130, is
    // missing.
    sped.Bloco_G.RegistroG125New();
    try {
        sped.Bloco_G.RegistroG140New();
        FAIL() << "a G140 without a G130 must be refused";
    } catch (const EEfdLivranoException &e) {
        // A deeper register: the message names it and the parent that is missing.
        EXPECT_TRUE(e.message().startsWith(u"O registro G140 deve ser filho d"_qs) && e.message().contains(u"registro G130"_qs) &&
                    e.message().endsWith(u", e não existe nenhum G130 pai!"_qs))
            << e.message().toStdString();
    }
    EXPECT_NE(sped.Bloco_G.RegistroG126New(), nullptr);
    EXPECT_NE(sped.Bloco_G.RegistroG130New(), nullptr);
    // After G130 exists, the same call that failed above returns a register.
    EXPECT_NE(sped.Bloco_G.RegistroG140New(), nullptr);
}

TEST_F(BlocoGTest, BlockGFrom2011AndWithoutRegistersTwoLines)
{
    periodo(2010, 12);
    // A period of December 2010 writes no Block G line, not even G001, although ciap filled it
    // with data.
    ciap();
    EXPECT_EQ(linhasG(), QStringList());
    periodo(2024, 1);
    // A new period with nothing created writes the two-line block, G001 with 1 and G990 with 2.
    EXPECT_EQ(linhasG(), (QStringList{u"|G001|1|"_qs, u"|G990|2|"_qs}));
}

} // namespace
