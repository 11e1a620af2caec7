// Block 0 registers: line layouts with their version and period rules, the parent rule, the
// searches of the lists, the reset, and the consistency checks.
#include "efdtestutil.h"

namespace {

using efdtest::GeneratorFixture;

class Bloco0Test : public GeneratorFixture
{
protected:
    // Every run empties the registers: each one declares Block 0 with data again.
    void periodo(int year, int month)
    {
        GeneratorFixture::periodo(year, month);
        sped.Bloco_0.Registro0001().IND_MOV = imComDados;
    }
    // Generates the file and keeps only the lines of one register code. Generation also empties
    // the registers, which is why each block of a test calls periodo again.
    QStringList linhas(const QString &code) { return withCode(gera(), code); }
};

TEST_F(Bloco0Test, ForeignParticipantsHaveTheFixedMunicipality)
{
    periodo(2024, 1);
    // Only country 1058, with or without its leading zero, keeps the municipality given. Any other
    // country writes 9999999 instead of COD_MUN.
    for (const char *pais : {"1058", "01058", "0249"}) {
        TRegistro0150 *p = sped.Bloco_0.Registro0150New();
        p->COD_PART = QString::fromLatin1(pais);
        p->COD_PAIS = QString::fromLatin1(pais);
        p->COD_MUN = 3550308;
    }
    EXPECT_EQ(linhas(u"0150"_qs), (QStringList{u"|0150|1058||1058||||3550308||||||"_qs,
                                              u"|0150|01058||01058||||3550308||||||"_qs,
                                              u"|0150|0249||0249||||9999999||||||"_qs}));
}

TEST_F(Bloco0Test, ItemLineByPeriodAndRate)
{
    auto item = [this](QVariant aliq, TEfdTipoItem tipo) {
        TRegistro0200 *r = sped.Bloco_0.Registro0200New();
        r->COD_ITEM = QStringLiteral("A1");
        r->TIPO_ITEM = tipo;
        r->ALIQ_ICMS = aliq;
        r->CEST = QStringLiteral("0100100");
    };
    // Up to December 2016, the 0200 line has no ICMS rate and no CEST, and tiOutras is written as
    // 99.
    periodo(2016, 12);
    item(QVariant(), tiOutras);
    EXPECT_EQ(linhas(u"0200"_qs), QStringList{u"|0200|A1|||||99||||||"_qs});   // 11 fields after the code

    // From January 2017, the rate and CEST are written: an Amount of 18 gives "18,00" and a double
    // of 7.5 gives "7,50". The first item is gone because the previous generation emptied the
    // list.
    periodo(2017, 1);
    item(QVariant::fromValue(Amount(18)), tiMercadoriaRevenda);
    item(QVariant(7.5), tiServicos);
    EXPECT_EQ(linhas(u"0200"_qs), (QStringList{u"|0200|A1|||||00|||||18,00|0100100|"_qs,
                                              u"|0200|A1|||||09|||||7,50|0100100|"_qs}));
}

TEST_F(Bloco0Test, ItemChildrenFollowTheirItemWithTheirVersionRules)
{
    auto fill = [this] {
        sped.Bloco_0.Registro0200New()->COD_ITEM = QStringLiteral("A1");
        TRegistro0220 *f = sped.Bloco_0.Registro0220New();
        f->UNID_CONV = QStringLiteral("CX");
        f->FAT_CONV = 12;
        f->COD_BARRA = QStringLiteral("789");
        TRegistro0210 *c = sped.Bloco_0.Registro0210New();
        c->COD_ITEM_COMP = QStringLiteral("B2");
        c->QTD_COMP = 1.5;
        c->PERDA = 2.25;
        TRegistro0221 *a = sped.Bloco_0.Registro0221New();
        a->COD_ITEM_ATOMICO = QStringLiteral("C3");
        a->QTD_CONTIDA = 6;
        sped.Bloco_0.Registro0205New()->COD_ANT_ITEM = QStringLiteral("OLD");
        sped.Bloco_0.Registro0206New()->COD_COMB = QStringLiteral("320102001");
    };
    periodo(2020, 3);   // layout 014
    // Children are created in the order 0220, 0210, 0221, 0205, 0206, but they are written under
    // their 0200 as 0205, 0206, 0210, 0220. The mid(2, 5) call skips the first two lines of the
    // file.
    fill();
    QStringList lines = gera();
    EXPECT_EQ(lines.mid(2, 5), (QStringList{u"|0200|A1|||||00|||||||"_qs, u"|0205||||OLD|"_qs, u"|0206|320102001|"_qs,
                                           u"|0210|B2|1,500000|2,2500|"_qs, u"|0220|CX|12,000000|"_qs}));
    // Under layout 014, the 0210 quantity has six places and the loss has four, the 0220 line has
    // no bar code field, and 0221 is left out.
    EXPECT_EQ(withCode(lines, u"0221"_qs), QStringList());

    periodo(2024, 3);   // layout 018: 0210 abolished, 0220 with its bar code, 0221 exists
    fill();
    lines = gera();
    EXPECT_EQ(lines.mid(2, 5), (QStringList{u"|0200|A1|||||00|||||||"_qs, u"|0205||||OLD|"_qs, u"|0206|320102001|"_qs,
                                           u"|0220|CX|12,000000|789|"_qs, u"|0221|C3|6,000000|"_qs}));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

TEST_F(Bloco0Test, IndustrialClassificationFollowsTheOpeningLine)
{
    struct Case { int year; TEfdIndAtiv ativ; TEfdIndMov mov; bool written; };
    for (const Case &c : {Case{2019, atIndustrial, imComDados, false}, Case{2021, atIndustrial, imComDados, true},
                          Case{2021, atOutros, imComDados, false}, Case{2021, atIndustrial, imSemDados, true}}) {
        // CLAS_ESTAB_IND is written only from 2021 and only for an industrial company, even when
        // the block has no movement. Leaving it out must still keep the line counts free of
        // errors.
        periodo(c.year, 5);
        sped.Bloco_0.Registro0000().IND_ATIV = c.ativ;
        sped.Bloco_0.Registro0001().IND_MOV = c.mov;
        sped.Bloco_0.Registro0002New()->CLAS_ESTAB_IND = QStringLiteral("05");
        const QStringList lines = gera();
        // lines[2] is the line right after the first two lines of the file.
        EXPECT_EQ(lines[2] == u"|0002|05|", c.written) << c.year << " " << lines[2].toStdString();
        EXPECT_EQ(efdtest::countErrors(lines), QStringList());
    }
}

TEST_F(Bloco0Test, FixedAssetsAndAccountsFromJuly2010)
{
    auto fill = [this](const char *ccus) {
        TRegistro0300 *b = sped.Bloco_0.Registro0300New();
        b->COD_IND_BEM = QStringLiteral("B1");
        b->IDENT_MERC = 1;
        b->NR_PARC = 48;
        TRegistro0305 *u = sped.Bloco_0.Registro0305New();
        u->COD_CCUS = QString::fromLatin1(ccus);
        u->FUNC = QStringLiteral("Uso");
        u->VIDA_UTIL = 10;
        TRegistro0500 *c = sped.Bloco_0.Registro0500New();
        c->COD_NAT_CC = QStringLiteral("1");
        c->IND_CTA = QStringLiteral("A");
        sped.Bloco_0.Registro0600New()->COD_CCUS = QStringLiteral("CC");
    };
    // In June 2010, 0300 and 0500 are left out while 0600 is still written. From July 2010 both
    // appear, and COD_NAT_CC "1" is written zero-padded as "01".
    periodo(2010, 6);
    fill("CC");
    QStringList lines = gera();
    EXPECT_EQ(withCode(lines, u"0300"_qs), QStringList());
    EXPECT_EQ(withCode(lines, u"0500"_qs), QStringList());
    EXPECT_EQ(withCode(lines, u"0600"_qs), QStringList{u"|0600||CC||"_qs});

    periodo(2010, 7);
    fill("CC");
    lines = gera();
    EXPECT_EQ(withCode(lines, u"0300"_qs), QStringList{u"|0300|B1|1||||48|"_qs});
    EXPECT_EQ(withCode(lines, u"0305"_qs), QStringList{u"|0305|CC|Uso|10|"_qs});
    EXPECT_EQ(withCode(lines, u"0500"_qs), QStringList{u"|0500||01|A||||"_qs});

    periodo(2024, 1);
    // An empty cost centre drops 0305 while its 0300 is still written.
    fill("");   // no cost centre: no 0305
    lines = gera();
    EXPECT_EQ(withCode(lines, u"0305"_qs), QStringList());
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

TEST_F(Bloco0Test, AChildGoesToTheLastParentAndNeedsOne)
{
    // A child created before any parent throws EEfdLivranoException with the message checked
    // below.
    try {
        sped.Bloco_0.Registro0175New();
        FAIL() << "a 0175 without a 0150 must be refused";
    } catch (const EEfdLivranoException &e) {
        EXPECT_EQ(e.message(), u"O registro 0175 deve ser filho do registro 0150, e não existe nenhum 0150 pai!");
    }
    EXPECT_THROW(sped.Bloco_0.Registro0220New(), EEfdLivranoException);
    EXPECT_THROW(sped.Bloco_0.Registro0305New(), EEfdLivranoException);
    // Each 0175 goes to the most recently created 0150, so first keeps one child and second gets
    // alt.
    TRegistro0150 *first = sped.Bloco_0.Registro0150New();
    sped.Bloco_0.Registro0175New();
    TRegistro0150 *second = sped.Bloco_0.Registro0150New();
    TRegistro0175 *alt = sped.Bloco_0.Registro0175New();
    EXPECT_EQ(first->Registro0175.Count(), 1);
    ASSERT_EQ(second->Registro0175.Count(), 1);
    EXPECT_EQ(second->Registro0175.Items(0), alt);
    // A single child is created once.
    sped.Bloco_0.Registro0300New();
    // A single child such as 0305 is returned again on a second call instead of being duplicated.
    // Registro0000New returns the block's own fixed 0000.
    EXPECT_EQ(sped.Bloco_0.Registro0305New(), sped.Bloco_0.Registro0305New());
    EXPECT_EQ(sped.Bloco_0.Registro0000New(), &sped.Bloco_0.Registro0000());
    EXPECT_EQ(efd::efdParentMessage(RegId::r0221, "0200"),
              "O registro 0221 deve ser filho do registro 0200, e não existe nenhum 0200 pai!");
}

TEST_F(Bloco0Test, ListSearches)
{
    TRegistro0150 *p = sped.Bloco_0.Registro0150New();
    p->COD_PART = QStringLiteral("P1");
    p->CNPJ = QStringLiteral("11222333000181");
    p = sped.Bloco_0.Registro0150New();
    // The 0150 search matches a CNPJ, a CPF or a participant code. Because an 11-character
    // argument is matched as a CPF, this participant's own code is not found by it.
    p->COD_PART = QStringLiteral("12345678901");   // an 11-character code is looked up as a CPF
    p->CPF = QStringLiteral("52998224725");
    const auto &parts = sped.Bloco_0.Registro0001().Registro0150;
    EXPECT_TRUE(parts.LocalizaRegistro(u"11222333000181"_qs));
    EXPECT_TRUE(parts.LocalizaRegistro(u"52998224725"_qs));
    EXPECT_FALSE(parts.LocalizaRegistro(u"12345678901"_qs));
    EXPECT_TRUE(parts.LocalizaRegistro(u"P1"_qs));
    EXPECT_FALSE(parts.LocalizaRegistro(u"P2"_qs));

    for (auto [code, txt] : {std::pair{"01", "Primeira"}, std::pair{"02", "Segunda"}}) {
        TRegistro0460 *o = sped.Bloco_0.Registro0460New();
        o->COD_OBS = QString::fromLatin1(code);
        o->TXT = QString::fromLatin1(txt);
    }
    const auto &obs = sped.Bloco_0.Registro0001().Registro0460;
    // With a bool argument the 0460 search returns a string: false matches by code and true
    // matches by text, and a miss gives an empty string. The one-argument form only reports
    // whether a match exists.
    EXPECT_EQ(obs.LocalizaRegistro(u"02"_qs, false), u"2");
    EXPECT_EQ(obs.LocalizaRegistro(u"Primeira"_qs, true), u"1");
    EXPECT_EQ(obs.LocalizaRegistro(u"Terceira"_qs, true), QString());
    EXPECT_TRUE(obs.LocalizaRegistro(u"01"_qs));
}

TEST_F(Bloco0Test, LimpaRegistrosEmptiesEverything)
{
    periodo(2024, 1);
    sped.Bloco_0.Registro0150New();
    sped.Bloco_0.Registro0000().NOME = QStringLiteral("X");
    // Generation resets the block: lists and counts return to zero, IND_MOV goes back to
    // imSemDados, and 0000 fields are cleared. The block 9 indicator keeps imComDados.
    gera();
    EXPECT_EQ(sped.Bloco_0.Registro0150Count(), 0);
    EXPECT_EQ(sped.Bloco_0.qtdLin(), 0);
    EXPECT_EQ(sped.Bloco_0.Registro0001().Registro0150.Count(), 0);
    EXPECT_EQ(sped.Bloco_0.Registro0001().IND_MOV, imSemDados);
    EXPECT_TRUE(sped.Bloco_0.Registro0000().NOME.isEmpty());
    EXPECT_EQ(sped.Bloco_9.Registro9001().IND_MOV, imComDados);
    EXPECT_FALSE(sped.Bloco_0.Gravado);
}

TEST_F(Bloco0Test, ChecksReportWhatTheValidatorWouldRefuse)
{
    periodo(2024, 1);
    TRegistro0000 &r = sped.Bloco_0.Registro0000();
    r.CNPJ = QStringLiteral("11222333000182");
    r.CPF = QStringLiteral("52998224726");
    r.UF = QStringLiteral("XX");
    r.IE = QStringLiteral("123");
    r.COD_MUN = 1234567;
    // The reports come out in register-code order, not in creation order, since 0015 is listed
    // after 0005. Every message is compared verbatim, spacing included, so changing the wording
    // breaks this test.
    sped.Bloco_0.Registro0002New();   // an industrial company of 2024 without its classification
    TRegistro0005 *c = sped.Bloco_0.Registro0005New();
    c->FANTASIA = QStringLiteral("Loja");
    // The postal code is checked against the UF of 0000, here the invalid "XX".
    c->CEP = QStringLiteral("20000000");
    TRegistro0100 *ct = sped.Bloco_0.Registro0100New();
    ct->CPF = QStringLiteral("123");
    ct->COD_MUN = 3550308;
    TRegistro0150 *p = sped.Bloco_0.Registro0150New();
    p->COD_PART = QStringLiteral("P1");
    p->NOME = QStringLiteral("Cliente");
    p->CNPJ = QStringLiteral("11222333000100");
    // DT_ALT must fall inside the period set by periodo, January 2024.
    sped.Bloco_0.Registro0175New()->DT_ALT = QDate(2023, 12, 31);
    TRegistro0200 *i = sped.Bloco_0.Registro0200New();
    i->COD_ITEM = QStringLiteral("10");
    i->DESCR_ITEM = QStringLiteral("Café");
    i->COD_GEN = QStringLiteral("1");
    TRegistro0015 *st = sped.Bloco_0.Registro0015New();
    st->UF_ST = QStringLiteral("RJ");
    st->IE_ST = QStringLiteral("99999999");
    TRegistro0500 *a = sped.Bloco_0.Registro0500New();
    a->COD_NAT_CC = QStringLiteral("06");
    a->IND_CTA = QStringLiteral("X");
    gera();
    EXPECT_EQ(reports, (QStringList{
        u"(0-0000) ENTIDADE: O CNPJ \"11222333000182\" digitado é inválido!"_qs,
        u"(0-0000) ENTIDADE: O CPF \"52998224726\" digitado é inválido!"_qs,
        u"(0-0000) ENTIDADE: A UF \"XX\" digitada é inválido!"_qs,
        u"(0-0000) ENTIDADE: A inscrição estadual \"123\" digitada é inválida!"_qs,
        u"(0-0000) ENTIDADE: O código do município \"1234567\" digitado é inválido!"_qs,
        u"(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a classificação do estabelecimento conforme tabela 4.5.5!"_qs,
        u"(0-0005) COMPLEMENTO DA ENTIDADE \"Loja\": O CEP \"20000000\" digitada é inválido para a unidade de federação \"XX\"!"_qs,
        u"(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"99999999\" digitada é inválida!"_qs,
        u"(0-0100) CONTADOR: , o CPF \"123\" digitado é inválido!"_qs,
        u"(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!"_qs,
        u"(0-0150) P1-Cliente, o CNPJ \"11222333000100\" digitado é inválido!"_qs,
        u"(0-150) O Endereço do participante \"P1 - Cliente - CPF/CNPJ 11222333000100\" é obrigatório!"_qs,
        u"(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar no intervalo de: 01/01/2024 a 31/01/2024!"_qs,
        u"(0-0200) O código do gênero \"1\" digitado é inválido! Produto 10 Café"_qs,
        u"(0-0500) O código da natureza da conta/grupo de contas \"06\" digitado é inválido!"_qs,
        u"(0-0500) O indicador \"X\" do tipo de conta, deve ser informado  S ou A!"_qs,
    }));
}

// The layout ends 0210 with layout 015 (2021): a later 0210 is neither written nor counted, and the run
// says so once for all of them.
TEST_F(Bloco0Test, AnAbolishedCompositionIsLeftOutAndReportedOnce)
{
    for (int ano : {2021, 2022}) {
        // The reports are cleared for each year so that only that year's warnings are compared.
        reports.clear();
        periodo(ano, 12);
        for (const char *codigo : {"A1", "B2", "C3"}) {
            sped.Bloco_0.Registro0200New()->COD_ITEM = QString::fromLatin1(codigo);
            // B2 gets no 0210, so three items give two compositions.
            if (codigo[0] != 'B')
                sped.Bloco_0.Registro0210New()->COD_ITEM_COMP = QStringLiteral("X9");
        }
        const QStringList lines = gera();
        // In 2021 both 0210 lines are still written. From 2022 they are left out, the counts stay
        // consistent, and a single report gives the count of 2.
        EXPECT_EQ(withCode(lines, u"0210"_qs).size(), ano == 2021 ? 2 : 0);
        EXPECT_EQ(efdtest::countErrors(lines), QStringList());
        const QStringList avisos = reports.filter(u"(0-0210)"_qs);
        if (ano == 2021)
            EXPECT_EQ(avisos, QStringList());
        else
            EXPECT_EQ(avisos, QStringList{u"(0-0210) CONSUMO ESPECÍFICO PADRONIZADO: O leiaute 016 não tem o registro 0210 "
                                          u"(extinto desde o leiaute 016); 2 registro(s) 0210 não foram gravados!"_qs});
    }
}

} // namespace
