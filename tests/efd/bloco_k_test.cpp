// Block K registers: the quantities by layout version and register, K010 from layout 017, the registers
// the simplified layout leaves out, the checks that stop the writing with their messages, the parent rule
// and the counts of a block that holds every register.
#include "efdtestutil.h"

#include <functional>

namespace {

using efdtest::GeneratorFixture;

// Fixture for block K: it adds helpers that fill block K of the fixture's sped object. The tests
// call periodo to pick the file's month and gera to write the file and get back its lines.
class BlocoKTest : public GeneratorFixture
{
protected:
    // The block with data, the layout kind and one K100 of the file's period.
    TRegistroK100 *comDados(TEfdIndTipoLeiaute tipo = itlCompleto)
    {
        // Marking the block as with data is not enough on its own: the K010 and a K100 follow. The
        // K100 takes the file's own dates, so the K100 date checks pass, and the returned pointer
        // lets a case move them. Since RegistroK010New hands back the one K010 each time, the kind
        // set here is the one written.
        sped.Bloco_K.RegistroK001().IND_MOV = imComDados;
        sped.Bloco_K.RegistroK010New()->IND_TIPO_LEIAUTE = tipo;
        TRegistroK100 *p = sped.Bloco_K.RegistroK100New();
        p->DT_INI = sped.DT_INI();
        p->DT_FIN = sped.DT_FIN();
        return p;
    }
    // Day d of the period, counting from 1: with periodo(2024, 6), dia(1) is 01/06/2024 and dia(5)
    // is 05/06/2024. It reads sped.DT_INI(), so the period must be set first.
    QDate dia(int d) const { return sped.DT_INI().addDays(d - 1); }

    // One register of each kind, sound for the period.
    void todos()
    {
        // Each New call places the register under the last parent created before it, so this order
        // builds the tree: K215 under this K210, both K235 under the K230, K255 under the K250,
        // and so on. The dates keep every check passing: each child falls on or after its order's
        // start and inside the period.
        TRegistroK200 *e = sped.Bloco_K.RegistroK200New();
        e->DT_EST = sped.DT_FIN();
        e->COD_ITEM = QStringLiteral("P1");
        e->QTD = Quantidade(12.5);
        TRegistroK210 *d = sped.Bloco_K.RegistroK210New();
        d->DT_INI_OS = dia(2);
        d->DT_FIN_OS = dia(3);
        d->COD_DOC_OS = QStringLiteral("OS1");
        d->COD_ITEM_ORI = QStringLiteral("P1");
        d->QTD_ORI = 2;
        TRegistroK215 *dd = sped.Bloco_K.RegistroK215New();
        dd->COD_ITEM_DES = QStringLiteral("P2");
        dd->QTD_DES = 4;
        TRegistroK220 *m = sped.Bloco_K.RegistroK220New();
        m->DT_MOV = dia(5);
        m->COD_ITEM_ORI = QStringLiteral("P1");
        m->COD_ITEM_DEST = QStringLiteral("P2");
        m->QTD = 3;
        m->QTD_DEST = 3;
        TRegistroK230 *op = sped.Bloco_K.RegistroK230New();
        op->DT_INI_OP = dia(2);
        op->DT_FIN_OP = dia(10);
        op->COD_DOC_OP = QStringLiteral("OP1");
        op->COD_ITEM = QStringLiteral("P1");
        op->QTD_ENC = Quantidade(12.5);
        // Two identical K235 under one K230, so both the K lines and the 9900 count (2) show a
        // repeated child.
        for (int i = 0; i < 2; ++i) {
            TRegistroK235 *ins = sped.Bloco_K.RegistroK235New();
            ins->DT_SAIDA = dia(3);
            ins->COD_ITEM = QStringLiteral("I1");
            ins->QTD = Quantidade(0.25);
        }
        TRegistroK250 *t = sped.Bloco_K.RegistroK250New();
        t->DT_PROD = dia(7);
        t->COD_ITEM = QStringLiteral("P1");
        t->QTD = 5;
        TRegistroK255 *ti = sped.Bloco_K.RegistroK255New();
        ti->DT_CONS = dia(7);
        ti->COD_ITEM = QStringLiteral("I1");
        ti->QTD = 1;
        TRegistroK260 *r = sped.Bloco_K.RegistroK260New();
        r->COD_OP_OS = QStringLiteral("R1");
        r->COD_ITEM = QStringLiteral("P1");
        r->DT_SAIDA = dia(8);
        r->QTD_SAIDA = 1;
        TRegistroK265 *rc = sped.Bloco_K.RegistroK265New();
        rc->COD_ITEM = QStringLiteral("I1");
        rc->QTD_CONS = 1;
        TRegistroK270 *c = sped.Bloco_K.RegistroK270New();
        // The K270 corrects the month before the period: for June 2024 it spans 01/05/2024 to
        // 31/05/2024, as EveryLineOfTheCompleteLayout expects.
        c->DT_INI_AP = sped.DT_INI().addMonths(-1);
        c->DT_FIN_AP = sped.DT_INI().addDays(-1);
        c->COD_ITEM = QStringLiteral("P1");
        c->QTD_COR_POS = 1;
        c->ORIGEM = QStringLiteral("1");
        TRegistroK275 *ci = sped.Bloco_K.RegistroK275New();
        ci->COD_ITEM = QStringLiteral("I1");
        ci->QTD_COR_NEG = 1;
        TRegistroK280 *ce = sped.Bloco_K.RegistroK280New();
        // One day before DT_INI, since a K280 stock date on or after the K100 start stops the
        // writing.
        ce->DT_EST = sped.DT_INI().addDays(-1);
        ce->COD_ITEM = QStringLiteral("P1");
        ce->QTD_COR_POS = Quantidade(1.5);
        TRegistroK290 *pc = sped.Bloco_K.RegistroK290New();
        pc->DT_INI_OP = dia(2);
        pc->COD_DOC_OP = QStringLiteral("OP2");
        TRegistroK291 *pp = sped.Bloco_K.RegistroK291New();
        pp->COD_ITEM = QStringLiteral("P1");
        pp->QTD = 1;
        TRegistroK292 *pi = sped.Bloco_K.RegistroK292New();
        pi->COD_ITEM = QStringLiteral("I1");
        pi->QTD = 1;
        // The K300 carries only its date; the K301 and K302 below become its children.
        sped.Bloco_K.RegistroK300New()->DT_PROD = dia(9);
        TRegistroK301 *tp = sped.Bloco_K.RegistroK301New();
        tp->COD_ITEM = QStringLiteral("P1");
        tp->QTD = 1;
        TRegistroK302 *tc = sped.Bloco_K.RegistroK302New();
        tc->COD_ITEM = QStringLiteral("I1");
        tc->QTD = 1;
    }

    // Register codes of the block K lines, in file order with repeats kept, so two K235 count
    // twice. The 9900 counts of K registers start with other text and are skipped.
    static QStringList codigosK(const QStringList &lines)
    {
        QStringList codes;
        for (const QString &l : lines)
            if (l.startsWith(u"|K"))
                codes << efdtest::codeOf(l);
        return codes;
    }
};

// With only the period set, block K is its opening and closing lines, and K001 carries 1 where a
// block with data carries 0.
TEST_F(BlocoKTest, WithoutAPeriodTheBlockIsTwoLines)
{
    periodo(2024, 1);
    EXPECT_EQ(codigosK(gera()), (QStringList{u"K001"_qs, u"K990"_qs}));
    // bytes holds the file the last gera wrote, so this reads that same output again as lines.
    EXPECT_EQ(withCode(efdtest::linesOf(bytes), u"K001"_qs), QStringList{u"|K001|1|"_qs});

    // Declared with data, but the K010 alone is no data.
    periodo(2024, 1);
    sped.Bloco_K.RegistroK001().IND_MOV = imComDados;
    sped.Bloco_K.RegistroK010New()->IND_TIPO_LEIAUTE = itlCompleto;
    const QStringList lines = gera();
    // K001 falls back to 1 and K990 counts just two lines: a K010 with no K100 does not make the
    // block one with data.
    EXPECT_EQ(withCode(lines, u"K001"_qs) + withCode(lines, u"K990"_qs), (QStringList{u"|K001|1|"_qs, u"|K990|2|"_qs}));
}

TEST_F(BlocoKTest, TheLayoutKindFromLayout017)
{
    // One case per layout: the year picks the layout version through periodo, tipo the K010 kind,
    // and segunda the line expected right after K001.
    struct Caso
    {
        int ano;
        TEfdIndTipoLeiaute tipo;
        const char *segunda;
    };
    // The expected lines show the kind codes: simplified writes 0, complete 1, stock-only 2. In
    // 2022 no K010 is written, so the K100 follows K001 directly.
    const Caso casos[] = {
        {2022, itlRestritoSaldoEstoque, "|K100|01032022|31032022|"},   // layout 016: no K010
        {2023, itlRestritoSaldoEstoque, "|K010|2|"},
        {2024, itlCompleto, "|K010|1|"},
        {2026, itlSimplificado, "|K010|0|"},
    };
    for (const Caso &c : casos) {
        periodo(c.ano, 3);
        comDados(c.tipo);
        const QStringList lines = gera();
        // The K001 with data is the anchor; if it is missing, the case stops here instead of
        // indexing past the list.
        const qsizetype k001 = lines.indexOf(u"|K001|0|"_qs);
        ASSERT_GE(k001, 0) << c.ano;
        EXPECT_EQ(lines[k001 + 1], QString::fromLatin1(c.segunda)) << c.ano;
        EXPECT_EQ(efdtest::countErrors(lines), QStringList()) << c.ano;
    }
}

// The K010 belongs to K001: the first RegistroK010New creates it with the simplified kind, and
// later calls return the same object, so it is never duplicated.
TEST_F(BlocoKTest, TheK010ComesWithTheOpeningRegister)
{
    TRegistroK010 *k010 = sped.Bloco_K.RegistroK010New();
    ASSERT_NE(k010, nullptr);
    EXPECT_EQ(k010->IND_TIPO_LEIAUTE, itlSimplificado);
    EXPECT_EQ(sped.Bloco_K.RegistroK010New(), k010);
    EXPECT_EQ(sped.Bloco_K.RegistroK001().RegistroK010.get(), k010);
    periodo(2024, 1);
    comDados(itlCompleto);
    // After gera the K001 again holds a K010, back at itlSimplificado, so a kind chosen for one
    // file does not carry over to the next.
    gera();   // the run empties the registers: a fresh K010 at the first kind
    ASSERT_TRUE(sped.Bloco_K.RegistroK001().RegistroK010);
    EXPECT_EQ(sped.Bloco_K.RegistroK001().RegistroK010->IND_TIPO_LEIAUTE, itlSimplificado);
}

// Six decimals from layout 013 on and three before, except K200 QTD and K280's corrections (three always).
TEST_F(BlocoKTest, QuantitiesByVersionAndRegister)
{
    struct Caso
    {
        int ano;
        TEfdVersaoLeiauteLivrano versao;
        QStringList linhas;
    };
    // Only K220 and K230 change width: three decimals for vlVersao111 (2018), six for vlVersao112
    // and vlVersao119, while K200 QTD and K280's correction stay at three. The unset K220 QTD_DEST
    // prints as zero at the same width, and the unset K230 DT_FIN_OP as an empty field.
    const Caso casos[] = {
        {2018, vlVersao111,
         {u"|K200|31012018|P1|12,500|0||"_qs, u"|K220|05012018|P1|P2|1,235|0,000|"_qs, u"|K230|02012018||OP1|P1|12,500|"_qs,
          u"|K280|31122017|P1||1,500|0||"_qs}},
        {2019, vlVersao112,
         {u"|K200|31012019|P1|12,500|0||"_qs, u"|K220|05012019|P1|P2|1,234567|0,000000|"_qs,
          u"|K230|02012019||OP1|P1|12,500000|"_qs, u"|K280|31122018|P1||1,500|0||"_qs}},
        {2026, vlVersao119,
         {u"|K200|31012026|P1|12,500|0||"_qs, u"|K220|05012026|P1|P2|1,234567|0,000000|"_qs,
          u"|K230|02012026||OP1|P1|12,500000|"_qs, u"|K280|31122025|P1||1,500|0||"_qs}},
    };
    for (const Caso &c : casos) {
        periodo(c.ano, 1);
        // COD_VER is set after periodo, so the forced version, not the period's own, decides the
        // widths.
        sped.Bloco_0.Registro0000().COD_VER = c.versao;
        comDados(itlCompleto);
        TRegistroK200 *e = sped.Bloco_K.RegistroK200New();
        e->DT_EST = sped.DT_FIN();
        e->COD_ITEM = QStringLiteral("P1");
        e->QTD = Quantidade(12.5);
        TRegistroK220 *m = sped.Bloco_K.RegistroK220New();
        m->DT_MOV = dia(5);
        m->COD_ITEM_ORI = QStringLiteral("P1");
        m->COD_ITEM_DEST = QStringLiteral("P2");
        // fromRaw takes millionths: 1234567 is 1.234567, written whole with six decimals.
        m->QTD = Quantidade::fromRaw(1234567);   // 1,235 with three decimals
        TRegistroK230 *op = sped.Bloco_K.RegistroK230New();
        op->DT_INI_OP = dia(2);
        op->COD_DOC_OP = QStringLiteral("OP1");
        op->COD_ITEM = QStringLiteral("P1");
        op->QTD_ENC = Quantidade(12.5);
        TRegistroK280 *ce = sped.Bloco_K.RegistroK280New();
        ce->DT_EST = sped.DT_INI().addDays(-1);
        ce->COD_ITEM = QStringLiteral("P1");
        ce->QTD_COR_NEG = Quantidade(1.5);
        const QStringList lines = gera();
        QStringList k;
        // Only K2xx lines are kept, since K001, K010, K100 and K990 do not vary with the version.
        for (const QString &l : lines)
            if (l.startsWith(u"|K2"))
                k << l;
        EXPECT_EQ(k, c.linhas) << c.ano;
    }
}

// Quantities have 3 decimals up to the layout of 2018 (012), 6 after it.
TEST_F(BlocoKTest, MovementsBetweenItemsHaveTheDestinationQuantityFrom2018)
{
    // In December 2017 the K220 ends after QTD; from January 2018 a QTD_DEST field follows, zero
    // here since it is unset. Both periods keep three decimals.
    periodo(2017, 12);
    comDados();
    TRegistroK220 *m = sped.Bloco_K.RegistroK220New();
    m->DT_MOV = dia(5);
    m->COD_ITEM_ORI = QStringLiteral("A");
    m->COD_ITEM_DEST = QStringLiteral("B");
    m->QTD = 3;
    EXPECT_EQ(withCode(gera(), u"K220"_qs), QStringList{u"|K220|05122017|A|B|3,000|"_qs});

    periodo(2018, 1);
    comDados();
    m = sped.Bloco_K.RegistroK220New();
    m->DT_MOV = dia(5);
    m->COD_ITEM_ORI = QStringLiteral("A");
    m->COD_ITEM_DEST = QStringLiteral("B");
    m->QTD = 3;
    EXPECT_EQ(withCode(gera(), u"K220"_qs), QStringList{u"|K220|05012018|A|B|3,000|0,000|"_qs});
}

// A correction at or below zero is an empty field.
TEST_F(BlocoKTest, CorrectionsAtOrBelowZeroAreEmpty)
{
    // The unset K270 dates print empty. QTD_COR_POS of -2 prints empty and QTD_COR_NEG 0.5 as
    // 0,500000. In the K275 the unset negative is empty; in the K280 the positive is empty and the
    // negative keeps three decimals.
    periodo(2024, 1);
    comDados();
    TRegistroK270 *c = sped.Bloco_K.RegistroK270New();
    c->COD_ITEM = QStringLiteral("P1");
    c->QTD_COR_POS = -2;
    c->QTD_COR_NEG = Quantidade(0.5);
    c->ORIGEM = QStringLiteral("1");
    TRegistroK275 *ci = sped.Bloco_K.RegistroK275New();
    ci->COD_ITEM = QStringLiteral("I1");
    ci->QTD_COR_POS = 2;
    TRegistroK280 *ce = sped.Bloco_K.RegistroK280New();
    ce->DT_EST = QDate(2023, 12, 31);
    ce->COD_ITEM = QStringLiteral("P1");
    ce->QTD_COR_NEG = Quantidade(1.5);
    // IND_EST is written as 1, which needs a COD_PART; F1 fills it.
    ce->IND_EST = estPropInformanteTerceiros;
    ce->COD_PART = QStringLiteral("F1");
    const QStringList lines = gera();
    EXPECT_EQ(withCode(lines, u"K270"_qs), QStringList{u"|K270||||P1||0,500000|1|"_qs});
    EXPECT_EQ(withCode(lines, u"K275"_qs), QStringList{u"|K275|I1|2,000000|||"_qs});
    EXPECT_EQ(withCode(lines, u"K280"_qs), QStringList{u"|K280|31122023|P1||1,500|1|F1|"_qs});
}

// From layout 017 on, the simplified and the stock-only layouts leave these registers out, children and
// checks included; the complete layout and the older versions have them all.
TEST_F(BlocoKTest, TheSimplifiedLayoutLeavesRegistersOut)
{
    const QStringList todosOsCodigos{u"K001"_qs, u"K010"_qs, u"K100"_qs, u"K200"_qs, u"K210"_qs, u"K215"_qs, u"K220"_qs,
                                     u"K230"_qs, u"K235"_qs, u"K235"_qs, u"K250"_qs, u"K255"_qs, u"K260"_qs, u"K265"_qs,
                                     u"K270"_qs, u"K275"_qs, u"K280"_qs, u"K290"_qs, u"K291"_qs, u"K292"_qs, u"K300"_qs,
                                     u"K301"_qs, u"K302"_qs, u"K990"_qs};
    // Nine codes; removeAll drops both K235, so a reduced file has ten fewer lines.
    const QStringList foraDoSimplificado{u"K210"_qs, u"K215"_qs, u"K235"_qs, u"K255"_qs, u"K260"_qs,
                                         u"K265"_qs, u"K275"_qs, u"K292"_qs, u"K302"_qs};
    struct Caso
    {
        int ano;
        TEfdIndTipoLeiaute tipo;
        bool completo;
    };
    // 2022 with the simplified kind still expects every register, because the kind only counts
    // from layout 017. The stock-only kind in 2024 drops the same registers as the simplified one.
    for (const Caso &c : {Caso{2022, itlSimplificado, true}, Caso{2023, itlCompleto, true}, Caso{2023, itlSimplificado, false},
                          Caso{2024, itlRestritoSaldoEstoque, false}, Caso{2026, itlSimplificado, false}}) {
        periodo(c.ano, 6);
        comDados(c.tipo);
        todos();
        // Unsound only where the simplified layout does not look: a K235 before its order's start.
        if (!c.completo)
            sped.Bloco_K.RegistroK001().RegistroK100.last()->RegistroK230.last()->RegistroK235.last()->DT_SAIDA = dia(1);
        const QStringList lines = gera();
        QStringList esperados = todosOsCodigos;
        // Periods before 2023 have no K010 line.
        if (c.ano < 2023)
            esperados.removeAll(u"K010"_qs);
        if (!c.completo)
            for (const QString &fora : foraDoSimplificado)
                esperados.removeAll(fora);
        EXPECT_EQ(codigosK(lines), esperados) << c.ano << " " << c.tipo;
        // K990 counts every K line, itself included: 24 for complete in 2023, 23 in 2022 without
        // K010, and 14 for the reduced cases (24 minus ten).
        EXPECT_EQ(withCode(lines, u"K990"_qs), QStringList{QStringLiteral("|K990|%1|").arg(esperados.size())}) << c.ano;
        EXPECT_EQ(efdtest::countErrors(lines), QStringList()) << c.ano;
        // The 9900 line for K235 exists only when the K235 were written, and then it counts both.
        EXPECT_EQ(withCode(lines, u"9900"_qs).filter(u"|9900|K235|"_qs),
                  c.completo ? QStringList{u"|9900|K235|2|"_qs} : QStringList())
            << c.ano;
    }
}

TEST_F(BlocoKTest, EveryLineOfTheCompleteLayout)
{
    periodo(2024, 6);
    comDados(itlCompleto);
    todos();
    QStringList k;
    for (const QString &l : gera())
        if (l.startsWith(u"|K"))
            k << l;
    EXPECT_EQ(k, (QStringList{
                     u"|K001|0|"_qs,
                     u"|K010|1|"_qs,
                     u"|K100|01062024|30062024|"_qs,
                     u"|K200|30062024|P1|12,500|0||"_qs,
                     u"|K210|02062024|03062024|OS1|P1|2,000000|"_qs,
                     u"|K215|P2|4,000000|"_qs,
                     u"|K220|05062024|P1|P2|3,000000|3,000000|"_qs,
                     u"|K230|02062024|10062024|OP1|P1|12,500000|"_qs,
                     u"|K235|03062024|I1|0,250000||"_qs,
                     u"|K235|03062024|I1|0,250000||"_qs,
                     u"|K250|07062024|P1|5,000000|"_qs,
                     u"|K255|07062024|I1|1,000000||"_qs,
                     u"|K260|R1|P1|08062024|1,000000||0,000000|"_qs,
                     u"|K265|I1|1,000000|0,000000|"_qs,
                     u"|K270|01052024|31052024||P1|1,000000||1|"_qs,
                     u"|K275|I1||1,000000||"_qs,
                     u"|K280|31052024|P1|1,500||0||"_qs,
                     u"|K290|02062024||OP2|"_qs,
                     u"|K291|P1|1,000000|"_qs,
                     u"|K292|I1|1,000000|"_qs,
                     u"|K300|09062024|"_qs,
                     u"|K301|P1|1,000000|"_qs,
                     u"|K302|I1|1,000000|"_qs,
                     u"|K990|24|"_qs,
                 }));
}

// Each check stops the writing with its message, the register and the values that broke it; the file
// written before stays as it was.
TEST_F(BlocoKTest, ChecksThatStopTheWriting)
{
    // Each case adds one fault to a fresh block and gives the exact exception message: the rule,
    // then in parentheses the register and the offending values. Dates are dd/MM/yyyy; missing
    // values appear as vazia or vazio.
    struct Caso
    {
        std::function<void(TRegistroK100 &)> preenche;
        const char *mensagem;
    };
    // A K200 dated 31/01/2024, the K100 end for the January 2024 period below, so it passes unless
    // a case changes it.
    auto k200 = [this]() {
        TRegistroK200 *e = sped.Bloco_K.RegistroK200New();
        e->DT_EST = QDate(2024, 1, 31);
        e->COD_ITEM = QStringLiteral("P1");
        return e;
    };
    // Makes a K210 with the given dates and document and returns nothing; an empty doc leaves
    // COD_DOC_OS empty for the case that needs it missing.
    auto k210 = [this](QDate ini, QDate fin, const char *doc) {
        TRegistroK210 *d = sped.Bloco_K.RegistroK210New();
        d->DT_INI_OS = ini;
        d->DT_FIN_OS = fin;
        d->COD_DOC_OS = QString::fromLatin1(doc);
        d->COD_ITEM_ORI = QStringLiteral("P1");
    };
    auto k230 = [this](QDate ini, const char *doc) {
        TRegistroK230 *op = sped.Bloco_K.RegistroK230New();
        op->DT_INI_OP = ini;
        op->COD_DOC_OP = QString::fromLatin1(doc);
        op->COD_ITEM = QStringLiteral("P1");
        return op;
    };
    // Dates inside January 2024 plus dez31 and fev1, the days just outside each end of the period.
    const QDate jan1(2024, 1, 1), jan2(2024, 1, 2), jan5(2024, 1, 5), jan10(2024, 1, 10), jan15(2024, 1, 15), jan20(2024, 1, 20),
        jan31(2024, 1, 31), fev1(2024, 2, 1), dez31(2023, 12, 31);
    const Caso casos[] = {
        {[&](TRegistroK100 &p) { p.DT_INI = dez31; },
         "A data inicial está fora do periodo do EFD! (registro K100: DT_INI 31/12/2023)"},
        {[&](TRegistroK100 &p) { p.DT_FIN = fev1; },
         "A data final está fora do periodo do EFD! (registro K100: DT_FIN 01/02/2024)"},
        {[&](TRegistroK100 &) { k200()->DT_EST = jan15; },
         "A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN do Registro K100 "
         "(registro K200: COD_ITEM P1, DT_EST 15/01/2024, DT_FIN do K100 31/01/2024)"},
        {[&](TRegistroK100 &) {
             TRegistroK200 *e = k200();
             // IND_EST 2 with a COD_PART of only spaces still counts as missing, so blanks alone
             // do not satisfy the check.
             e->IND_EST = estPropTerceirosInformante;
             e->COD_PART = QStringLiteral("   ");
         },
         "O campo COD_PART será obrigatório conforme informação do campo IND_EST (registro K200: COD_ITEM P1, IND_EST 2)"},
        {[&](TRegistroK100 &) { k210(QDate(), QDate(), "OS1"); },
         "O campo DT_INI_OS será obrigatório quando informado o campo COD_DOC_OS ou DT_FIN_OS "
         "(registro K210: COD_DOC_OS OS1, DT_INI_OS vazia, DT_FIN_OS vazia)"},
        {[&](TRegistroK100 &) { k210(jan5, QDate(), ""); },
         "O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS. "
         "(registro K210: COD_DOC_OS vazio, DT_INI_OS 05/01/2024, DT_FIN_OS vazia)"},
        {[&](TRegistroK100 &) { k210(fev1, fev1, "OS1"); },
         "O campo DT_INI_OS deve ser menor ou igual a DT_FIN do registro K100. "
         "(registro K210: COD_DOC_OS OS1, DT_INI_OS 01/02/2024, DT_FIN_OS 01/02/2024, DT_FIN do K100 31/01/2024)"},
        {[&](TRegistroK100 &) { k210(jan5, fev1, "OS1"); },
         "O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100 "
         "(registro K210: COD_DOC_OS OS1, DT_INI_OS 05/01/2024, DT_FIN_OS 01/02/2024, DT_INI do K100 01/01/2024, "
         "DT_FIN do K100 31/01/2024)"},
        {[&](TRegistroK100 &) { k210(jan20, jan10, "OS1"); },
         "O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS "
         "(registro K210: COD_DOC_OS OS1, DT_INI_OS 20/01/2024, DT_FIN_OS 10/01/2024)"},
        {[&](TRegistroK100 &) {
             TRegistroK220 *m = sped.Bloco_K.RegistroK220New();
             m->DT_MOV = fev1;
             m->COD_ITEM_ORI = QStringLiteral("A");
         },
         "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100 "
         "(registro K220: COD_ITEM_ORI A, DT_MOV 01/02/2024, DT_INI do K100 01/01/2024, DT_FIN do K100 31/01/2024)"},
        {[&](TRegistroK100 &) { k230(QDate(), "OP1"); },
         "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP "
         "(registro K230: COD_DOC_OP OP1, DT_INI_OP vazia, DT_FIN_OP vazia)"},
        {[&](TRegistroK100 &) { k230(jan2, ""); },
         "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OP ou DT_FIN_OP "
         "(registro K230: COD_DOC_OP vazio, DT_INI_OP 02/01/2024, DT_FIN_OP vazia)"},
        {[&](TRegistroK100 &) {
             k230(jan2, "OP1");
             TRegistroK235 *ins = sped.Bloco_K.RegistroK235New();
             ins->DT_SAIDA = jan1;
             ins->COD_ITEM = QStringLiteral("I1");
         },
         "A data de saída deve ser igual ou posterior ao início da produção, informado em DT_INI_OP do Registro K230 "
         "(registro K235: COD_ITEM I1, DT_SAIDA 01/01/2024, DT_INI_OP do K230 02/01/2024)"},
        {[&](TRegistroK100 &) {
             TRegistroK250 *p = sped.Bloco_K.RegistroK250New();
             p->DT_PROD = dez31;
             p->COD_ITEM = QStringLiteral("P1");
         },
         "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100 "
         "(registro K250: COD_ITEM P1, DT_PROD 31/12/2023, DT_INI do K100 01/01/2024, DT_FIN do K100 31/01/2024)"},
        {[&](TRegistroK100 &) {
             TRegistroK260 *r = sped.Bloco_K.RegistroK260New();
             r->DT_SAIDA = fev1;
             r->COD_ITEM = QStringLiteral("P1");
         },
         "A data de saída deve ser menor ou igual a DT_FIN do Registro K100 "
         "(registro K260: COD_ITEM P1, DT_SAIDA 01/02/2024, DT_FIN do K100 31/01/2024)"},
        {[&](TRegistroK100 &) {
             TRegistroK280 *c = sped.Bloco_K.RegistroK280New();
             c->DT_EST = jan1;
             c->COD_ITEM = QStringLiteral("P1");
         },
         "A data do estoque que está sendo corrigido deve ser anterior à data informada no campo DT_INI do Registro K100 "
         "(registro K280: COD_ITEM P1, DT_EST 01/01/2024, DT_INI do K100 01/01/2024)"},
        {[&](TRegistroK100 &) { sped.Bloco_K.RegistroK290New()->DT_FIN_OP = jan31; },
         "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP "
         "(registro K290: COD_DOC_OP vazio, DT_INI_OP vazia, DT_FIN_OP 31/01/2024)"},
        {[&](TRegistroK100 &) {
             // The K290 has nothing set, so its own DT_INI_OP rule is not triggered; the K291's
             // unset QTD of zero is what breaks, shown as 0,000000.
             sped.Bloco_K.RegistroK290New();
             sped.Bloco_K.RegistroK291New()->COD_ITEM = QStringLiteral("P1");
         },
         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K291 "
         "(registro K291: COD_ITEM P1, QTD 0,000000)"},
        {[&](TRegistroK100 &) {
             sped.Bloco_K.RegistroK290New();
             TRegistroK292 *c = sped.Bloco_K.RegistroK292New();
             c->COD_ITEM = QStringLiteral("I1");
             c->QTD = Quantidade(-0.5);
         },
         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K292 "
         "(registro K292: COD_ITEM I1, QTD -0,500000)"},
        {[&](TRegistroK100 &) { sped.Bloco_K.RegistroK300New()->DT_PROD = fev1; },
         "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100 "
         "(registro K300: DT_PROD 01/02/2024, DT_INI do K100 01/01/2024, DT_FIN do K100 31/01/2024)"},
        {[&](TRegistroK100 &) {
             // The K300 date lies inside the period, so only the child's zero QTD breaks a rule.
             sped.Bloco_K.RegistroK300New()->DT_PROD = jan10;
             sped.Bloco_K.RegistroK301New()->COD_ITEM = QStringLiteral("P1");
         },
         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K301 "
         "(registro K301: COD_ITEM P1, QTD 0,000000)"},
        {[&](TRegistroK100 &) {
             sped.Bloco_K.RegistroK300New()->DT_PROD = jan10;
             sped.Bloco_K.RegistroK302New()->COD_ITEM = QStringLiteral("I1");
         },
         "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro K302 "
         "(registro K302: COD_ITEM I1, QTD 0,000000)"},
    };

    // A sound January 2024 file is written first, so each failing case has an earlier file it must
    // leave untouched.
    periodo(2024, 1);
    comDados(itlCompleto);
    todos();
    // The comma operator runs gera and then copies bytes, the file it just wrote.
    const QByteArray anterior = (gera(), bytes);
    ASSERT_FALSE(anterior.isEmpty());
    for (const Caso &c : casos) {
        // Each case restarts from the period; the K100 returned by comDados goes to the case's
        // filler.
        periodo(2024, 1);
        c.preenche(*comDados(itlCompleto));
        try {
            // SaveFileTXT must throw EEfdLivranoException. Returning normally means no check
            // fired, and the case fails.
            sped.SaveFileTXT();
            ADD_FAILURE() << "no check stopped: " << c.mensagem;
        } catch (const EEfdLivranoException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        // After the failure the target still holds the earlier bytes, and no .tmp file is left
        // beside it.
        EXPECT_EQ(efdtest::readBytes(filePath()), anterior) << c.mensagem;
        EXPECT_FALSE(QFile::exists(filePath() + QStringLiteral(".tmp")));
    }
}

// The checks of the registers a layout leaves out are not made.
TEST_F(BlocoKTest, TheChecksOfARegisterLeftOutAreNotMade)
{
    // Under the simplified kind in 2024, each of these would stop the complete layout: a K235
    // before its K230 start, a K210 with a document but no start date, and a K260 after the K100
    // end.
    periodo(2024, 1);
    comDados(itlSimplificado);
    TRegistroK230 *op = sped.Bloco_K.RegistroK230New();
    op->DT_INI_OP = QDate(2024, 1, 2);
    op->COD_DOC_OP = QStringLiteral("OP1");
    op->COD_ITEM = QStringLiteral("P1");
    sped.Bloco_K.RegistroK235New()->DT_SAIDA = QDate(2024, 1, 1);
    sped.Bloco_K.RegistroK210New()->COD_DOC_OS = QStringLiteral("OS1");
    sped.Bloco_K.RegistroK260New()->DT_SAIDA = QDate(2024, 3, 1);
    const QStringList lines = gera();
    // Of the added registers only the K230 is written; the others and their faults are dropped
    // with no error.
    EXPECT_EQ(codigosK(lines), (QStringList{u"K001"_qs, u"K010"_qs, u"K100"_qs, u"K230"_qs, u"K990"_qs}));
}

TEST_F(BlocoKTest, AStockOfOthersNeedsItsParticipant)
{
    // Two K200 with no QTD set, so 0,000. IND_EST 0 with no COD_PART is accepted; IND_EST 1 writes
    // F1.
    periodo(2024, 1);
    TRegistroK100 *p = comDados();
    for (TEfdIndEstoque ind : {estPropInformantePoder, estPropInformanteTerceiros}) {
        TRegistroK200 *e = sped.Bloco_K.RegistroK200New();
        e->DT_EST = p->DT_FIN;
        e->COD_ITEM = QStringLiteral("P1");
        e->IND_EST = ind;
        e->COD_PART = ind == estPropInformantePoder ? QString() : QStringLiteral("F1");
    }
    EXPECT_EQ(withCode(gera(), u"K200"_qs), (QStringList{u"|K200|31012024|P1|0,000|0||"_qs, u"|K200|31012024|P1|0,000|1|F1|"_qs}));
}

TEST_F(BlocoKTest, AChildNeedsItsParent)
{
    // Runs cria and returns the exception message, or an empty string when nothing is thrown, so a
    // missing check shows up as a mismatch with an empty string.
    const auto mensagem = [](const std::function<void()> &cria) {
        try {
            cria();
        } catch (const EEfdLivranoException &e) {
            return e.message();
        }
        return QString();
    };
    // With no K100 at all, a K200 has no parent.
    EXPECT_EQ(mensagem([&] { sped.Bloco_K.RegistroK200New(); }),
              u"O registro K200 deve ser filho do registro K100, e não existe nenhum K100 pai!");
    // Deeper registers: the message names the register and the parent that is missing.
    QString m = mensagem([&] { sped.Bloco_K.RegistroK235New(); });
    // For a deeper register the message still ends by naming the K100 as the missing parent.
    EXPECT_TRUE(m.startsWith(u"O registro K235 deve ser filho d"_qs) && m.endsWith(u", e não existe nenhum K100 pai!"_qs))
        << m.toStdString();
    // Now a K100 exists, so the missing parent of a K255 is the K250.
    sped.Bloco_K.RegistroK100New();
    m = mensagem([&] { sped.Bloco_K.RegistroK255New(); });
    EXPECT_TRUE(m.startsWith(u"O registro K255 deve ser filho d"_qs) && m.contains(u"registro K250"_qs) &&
                m.endsWith(u", e não existe nenhum K250 pai!"_qs))
        << m.toStdString();
    // A K100 exists, but none of these children has its own parent created yet, so each call must
    // throw.
    for (const std::function<void()> &cria : std::initializer_list<std::function<void()>>{
             [&] { sped.Bloco_K.RegistroK215New(); }, [&] { sped.Bloco_K.RegistroK265New(); },
             [&] { sped.Bloco_K.RegistroK275New(); }, [&] { sped.Bloco_K.RegistroK291New(); },
             [&] { sped.Bloco_K.RegistroK292New(); }, [&] { sped.Bloco_K.RegistroK301New(); },
             [&] { sped.Bloco_K.RegistroK302New(); }})
        EXPECT_THROW(cria(), EEfdLivranoException);
    // Once a K250 exists the K255 attaches, and a non-null pointer comes back.
    sped.Bloco_K.RegistroK250New();
    EXPECT_NE(sped.Bloco_K.RegistroK255New(), nullptr);
}

} // namespace
