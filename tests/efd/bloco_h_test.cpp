// Block H registers: the inventory lines by layout version and period, the registers that their
// conditions leave out, the parent rule, the search of the H010 list and the counts.
#include "efdtestutil.h"

namespace {

using efdtest::GeneratorFixture;

class BlocoHTest : public GeneratorFixture
{
protected:
    // Each call adds a new H005, so the items created after it go under that inventory. The raw
    // 252500 is written as 25,25.
    void inventario(TEfdMotInv motivo = miFinalPeriodo)
    {
        sped.Bloco_H.RegistroH001().IND_MOV = imComDados;
        TRegistroH005 *h = sped.Bloco_H.RegistroH005New();
        h->DT_INV = QDate(2011, 12, 31);
        h->VL_INV = Amount::fromRaw(252500);
        h->MOT_INV = motivo;
    }
    // Each call adds an H010 under the last H005. IND_PROP piTerceiroNoInformante is written as 2.
    // VL_ITEM_IR's raw 252512 is also written with two decimals, as 25,25.
    TRegistroH010 *item(const char *codigo = "A1")
    {
        TRegistroH010 *i = sped.Bloco_H.RegistroH010New();
        i->COD_ITEM = QString::fromLatin1(codigo);
        i->UNID = QStringLiteral("UN");
        i->QTD = Quantidade(2.5);
        i->VL_UNIT = Quantidade(10.1234567);   // seven places: kept as 10,123457
        i->VL_ITEM = Amount::fromRaw(252500);
        i->IND_PROP = piTerceiroNoInformante;
        i->COD_PART = QStringLiteral("F1");
        i->TXT_COMPL = QStringLiteral("Café");
        i->COD_CTA = QStringLiteral("1.1.3");
        i->VL_ITEM_IR = Amount::fromRaw(252512);
        return i;
    }
};

// The four H005 lines: from layout 005 on by the period's end, before it by the profile.
TEST_F(BlocoHTest, InventoryTotalsByVersionPeriodAndProfile)
{
    struct Caso
    {
        int ano, mes;
        TEfdVersaoLeiauteLivrano versao;
        TEfdIndPerfil perfil;
        const char *linha;
    };
    // The 2012/7 case with profile B writes MOT_INV like profile A in 2024, so once the period
    // condition holds the profile doesn't matter. Every case uses miMudancaTributacao, written
    // "02".
    const Caso casos[] = {
        {2024, 2, vlVersao117, pfPerfilA, "|H005|31122011|25,25|02|"},
        {2012, 7, vlVersao104, pfPerfilB, "|H005|31122011|25,25|02|"},
        {2012, 6, vlVersao104, pfPerfilA, "|H005|31122011|25,25|"},   // the period ends before July 2012
        {2011, 3, vlVersao103, pfPerfilD, "|H005|31122011|25,25|05|"}, // profile D: always "05"
        {2011, 3, vlVersao103, pfPerfilA, "|H005|31122011|25,25|"},
    };
    for (const Caso &c : casos) {
        periodo(c.ano, c.mes);
        // Version and profile are set after periodo, so they hold for this case only.
        sped.Bloco_0.Registro0000().COD_VER = c.versao;
        sped.Bloco_0.Registro0000().IND_PERFIL = c.perfil;
        inventario(miMudancaTributacao);
        const QStringList lines = gera();
        EXPECT_EQ(withCode(lines, u"H005"_qs), QStringList{QString::fromLatin1(c.linha)}) << c.ano << "/" << c.mes;
        EXPECT_EQ(efdtest::countErrors(lines), QStringList());
    }
}

TEST_F(BlocoHTest, EveryInventoryReasonHasItsCode)
{
    periodo(2024, 2);
    // Relies on the reasons from miFinalPeriodo to miControleMercadoriaSujeitaST being contiguous.
    // Each pass adds an H005, and they are written in creation order with the codes 01 to 06.
    for (int m = miFinalPeriodo; m <= miControleMercadoriaSujeitaST; ++m)
        inventario(TEfdMotInv(m));
    EXPECT_EQ(withCode(gera(), u"H005"_qs),
              (QStringList{u"|H005|31122011|25,25|01|"_qs, u"|H005|31122011|25,25|02|"_qs, u"|H005|31122011|25,25|03|"_qs,
                           u"|H005|31122011|25,25|04|"_qs, u"|H005|31122011|25,25|05|"_qs, u"|H005|31122011|25,25|06|"_qs}));
}

// VL_ITEM_IR from the periods of 2015 on; quantities with three decimals, unit values with six.
TEST_F(BlocoHTest, InventoryItemByPeriod)
{
    // December 2014 leaves VL_ITEM_IR out; January 2015 adds it as the last field. QTD 2.5 is
    // written 2,500.
    periodo(2014, 12);
    inventario();
    item();
    EXPECT_EQ(withCode(gera(), u"H010"_qs), QStringList{u"|H010|A1|UN|2,500|10,123457|25,25|2|F1|Café|1.1.3|"_qs});

    periodo(2015, 1);
    inventario();
    item();
    EXPECT_EQ(withCode(gera(), u"H010"_qs), QStringList{u"|H010|A1|UN|2,500|10,123457|25,25|2|F1|Café|1.1.3|25,25|"_qs});
}

// H020 from layout 005 and July 2012, H030 from layout 014: what their conditions leave out is neither
// written nor counted.
TEST_F(BlocoHTest, ItemDetailsByVersionAndPeriod)
{
    struct Caso
    {
        int ano, mes;
        TEfdVersaoLeiauteLivrano versao;
        bool h020, h030;
    };
    // H020 needs both conditions: 2012/6 with vlVersao115 fails on the period and 2012/7 with
    // vlVersao103 fails on the version. H030 starts at vlVersao113.
    const Caso casos[] = {
        {2012, 6, vlVersao115, false, false}, {2012, 7, vlVersao103, false, false}, {2012, 7, vlVersao104, true, false},
        {2019, 5, vlVersao112, true, false},  {2020, 5, vlVersao113, true, true},   {2026, 1, vlVersao119, true, true},
    };
    for (const Caso &c : casos) {
        periodo(c.ano, c.mes);
        sped.Bloco_0.Registro0000().COD_VER = c.versao;
        inventario();
        item();
        TRegistroH020 *icms = sped.Bloco_H.RegistroH020New();
        icms->CST_ICMS = QStringLiteral("000");
        icms->BC_ICMS = Amount::fromRaw(252500);
        icms->VL_ICMS = Amount::fromRaw(45450);
        TRegistroH030 *st = sped.Bloco_H.RegistroH030New();
        st->VL_ICMS_OP = Quantidade(1.8225);
        st->VL_BC_ICMS_ST = Quantidade(13.3);
        st->VL_ICMS_ST = Quantidade(0.57);
        // H030 values keep six decimals, so this tiny value is rounded up and written 0,000001.
        st->VL_FCP = Quantidade(0.0000005);
        const QStringList lines = gera();
        EXPECT_EQ(withCode(lines, u"H020"_qs), c.h020 ? QStringList{u"|H020|000|25,25|4,55|"_qs} : QStringList()) << c.ano;
        EXPECT_EQ(withCode(lines, u"H030"_qs), c.h030 ? QStringList{u"|H030|1,822500|13,300000|0,570000|0,000001|"_qs} : QStringList())
            << c.ano;
        // Four lines are always written: H001, H005, H010 and H990. Each of H020 and H030 that its
        // conditions allow adds one; a bool counts as 0 or 1.
        EXPECT_EQ(withCode(lines, u"H990"_qs), QStringList{QStringLiteral("|H990|%1|").arg(4 + c.h020 + c.h030)}) << c.ano;
        EXPECT_EQ(efdtest::countErrors(lines), QStringList()) << c.ano;
    }
}

TEST_F(BlocoHTest, ItemsFollowTheirInventoryInOrder)
{
    periodo(2024, 1);
    inventario();
    item("A1");
    sped.Bloco_H.RegistroH030New();
    // H020 is created after H030 but is written before it, as the expected order below shows.
    sped.Bloco_H.RegistroH020New()->CST_ICMS = QStringLiteral("060");
    item("B2");
    inventario(miControleMercadoriaSujeitaST);
    item("C3");
    const QStringList lines = gera();
    QStringList codes;
    for (const QString &l : lines)
        if (l.startsWith(u"|H"))
            codes << efdtest::codeOf(l) + l.mid(5, 3);
    // The items follow their own H005: A1 and B2 under the first inventory, C3 under the second.
    // H990 counts the 9 lines.
    EXPECT_EQ(codes, (QStringList{u"H001|0|"_qs, u"H005|31"_qs, u"H010|A1"_qs, u"H020|06"_qs, u"H030|0,"_qs, u"H010|B2"_qs,
                                  u"H005|31"_qs, u"H010|C3"_qs, u"H990|9|"_qs}));
    EXPECT_EQ(withCode(lines, u"9900"_qs).filter(u"|9900|H"_qs),
              (QStringList{u"|9900|H001|1|"_qs, u"|9900|H005|2|"_qs, u"|9900|H010|3|"_qs, u"|9900|H020|1|"_qs,
                           u"|9900|H030|1|"_qs, u"|9900|H990|1|"_qs}));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

TEST_F(BlocoHTest, AChildNeedsItsParentAndTheItemsCanBeSearched)
{
    try {
        sped.Bloco_H.RegistroH010New();
        FAIL() << "an H010 without an H005 must be refused";
    } catch (const EEfdLivranoException &e) {
        EXPECT_EQ(e.message(), u"O registro H010 deve ser filho do registro H005, e não existe nenhum H005 pai!");
    }
    sped.Bloco_H.RegistroH005New();
    // With an H005 but no H010, H020 and H030 are refused as well.
    EXPECT_THROW(sped.Bloco_H.RegistroH020New(), EEfdLivranoException);
    EXPECT_THROW(sped.Bloco_H.RegistroH030New(), EEfdLivranoException);
    item("A1");
    item("B2");
    const TRegistroH010List &itens = sped.Bloco_H.RegistroH001().RegistroH005.last()->RegistroH010;
    // LocalizaRegistro finds an item of the last H005's list by its COD_ITEM.
    EXPECT_TRUE(itens.LocalizaRegistro(u"B2"_qs));
    EXPECT_FALSE(itens.LocalizaRegistro(u"C3"_qs));
}

TEST_F(BlocoHTest, WithoutAnInventoryTheBlockIsTwoLines)
{
    periodo(2024, 1);
    // With no H005 created, Block H is only its opening and closing lines, H001 with 1 and H990
    // with 2.
    const QStringList lines = gera();
    EXPECT_EQ(withCode(lines, u"H001"_qs) + withCode(lines, u"H990"_qs), (QStringList{u"|H001|1|"_qs, u"|H990|2|"_qs}));
}

} // namespace
