// The Block 0 registrations on the engine's demo database (embedded Firebird): participants, units,
// items from the invoice row, production and stock, conversion factors, natures, information codes and
// observations.
#include "app/motor/cadastros.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "efd/efdlivrano.h"
#include "tests/aplicacaonucleo.h"
#include "tests/demo/banco/basemodelo.h"
#include "tests/qstringprint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The registrations of participants, units, items, factors, natures and observations: one register per
// code (codes compared without regard to case), with the values of the first call.
class MotorGeracaoCadastros : public ::testing::Test
{
protected:
    // Each test starts on a fresh copy of the engine's demo model on Firebird inside `dir`. A
    // failed connection is a fatal failure in SetUp, so the test body does not run.
    // CadastrosBloco0 is built last, once the connection and the company are in place, and is
    // given `db`, `local`, the Block 0 of `sped` and the `nota` query.
    void SetUp() override
    {
        garanteAplicacaoNucleo();
        QString erro;
        ASSERT_TRUE(ConectaBanco(db, &erro, demoteste::copiaModelo(demoteste::kModeloMotor, u"FB"_qs, dir.path())))
            << erro.toStdString();
        local.CarregaArqLocal(db);
        local.setEmpresa(u"0001"_qs);
        cadastros = std::make_unique<CadastrosBloco0>(db, local, sped.Bloco_0, nota);
    }

    // Puts the invoice query on one row holding `colunas` (name -> SQL literal).
    void linhaDaNota(const QList<std::pair<QString, QString>> &colunas)
    {
        // Example: {{"DESC_NAT", "'Venda'"}} gives SELECT 'Venda' AS DESC_NAT FROM RDB$DATABASE.
        // The values go in as SQL literals, so the caller writes the quotes or a CAST.
        // RDB$DATABASE is Firebird's one-row system table, so the statement always yields exactly
        // one row.
        QStringList campos;
        for (const auto &[nome, valor] : colunas)
            campos << valor + u" AS "_qs + nome;
        nota.SQL = QStringList{u"SELECT "_qs + campos.join(u", "_qs) + u" FROM RDB$DATABASE"_qs};
        // Each call replaces the statement and reopens it, so the next Grava0200 or Grava0400
        // reads the row set last.
        nota.Open();
    }

    // The opening register of Block 0, under which the tests read the lists that the Grava calls
    // fill.
    TRegistro0001 &bloco0() { return sped.Bloco_0.Registro0001(); }

    QTemporaryDir dir;
    TTIDatabase db;
    ArqLocal local;
    TEfdLivrano sped;
    TTIQuery nota{&db};   // the invoice walk's row
    // Declared after `sped` and `nota`, so it is destroyed before them, because members are
    // destroyed in reverse order of declaration.
    std::unique_ptr<CadastrosBloco0> cadastros;
};

// Each registration keeps one register per code, with the values of its first call. The checks
// below trace how the values are cleaned.
TEST_F(MotorGeracaoCadastros, ParticipantsUnitsNaturesAndObservations)
{
    CadastrosBloco0 &m = *cadastros;
    m.Grava0150(u"F1"_qs, u"Fornecedor Ltda"_qs, u"01058"_qs, u"11.444.777/0001-61"_qs, u"110.042.490.114"_qs, u"12.345"_qs,
                u"Rua A"_qs, u"10"_qs, u"Sala 2"_qs, u"Centro"_qs, u"2"_qs, u"3550308"_qs);
    // Same code as F1 in lower case, so nothing is added and the first call's name, address and
    // municipality stay.
    m.Grava0150(u"f1"_qs, u"Outro nome"_qs, u"01058"_qs, u"1"_qs, u""_qs, u""_qs, u""_qs, u""_qs, u""_qs, u""_qs, u"2"_qs, u"1"_qs);
    // Kind "1" sends the 14 digits to CPF. " isento " leaves IE empty, and "abc", which is not a
    // municipality number, becomes 0.
    m.Grava0150(u"C1"_qs, u"José"_qs, u"01058"_qs, u"11444777000161"_qs, u" isento "_qs, u""_qs, u"Rua B"_qs, u""_qs, u""_qs,
                u""_qs, u"1"_qs, u"abc"_qs);
    const auto &p = bloco0().Registro0150;
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Items(0)->NOME, u"Fornecedor Ltda");
    EXPECT_EQ(p.Items(0)->CNPJ, u"11444777000161");
    EXPECT_EQ(p.Items(0)->IE, u"110042490114");
    EXPECT_EQ(p.Items(0)->SUFRAMA, u"12345");
    EXPECT_EQ(p.Items(0)->COD_MUN, 3550308);
    EXPECT_EQ(p.Items(0)->COMPL, u"Sala 2");
    EXPECT_EQ(p.Items(1)->CPF, u"11444777000161");   // a kind other than "2" is a person, whatever the length
    EXPECT_TRUE(p.Items(1)->CNPJ.isEmpty());
    EXPECT_TRUE(p.Items(1)->IE.isEmpty());
    EXPECT_EQ(p.Items(1)->COD_MUN, 0);

    // A description equal to the unit, or no description at all, is written as "Descricao "
    // followed by the unit: UN gives "Descricao UN" and CX gives "Descricao CX".
    m.Grava0190(u"UN"_qs, u"UN"_qs);
    m.Grava0190(u"CX"_qs, QString());
    // Blanks around both the unit and its description are dropped. The next call, "un", matches UN
    // without regard to case and adds nothing, so three units remain.
    m.Grava0190(u" KG "_qs, u" Quilograma "_qs);
    m.Grava0190(u"un"_qs, u"Unidade"_qs);
    const auto &u = bloco0().Registro0190;
    ASSERT_EQ(u.Count(), 3);
    EXPECT_EQ(u.Items(0)->DESCR, u"Descricao UN");
    EXPECT_EQ(u.Items(1)->DESCR, u"Descricao CX");
    EXPECT_EQ(u.Items(2)->UNID, u"KG");
    EXPECT_EQ(u.Items(2)->DESCR, u"Quilograma");

    for (const QString &c : {u"V"_qs, u"X"_qs, u"v"_qs, u"I"_qs})
        m.Grava0450(c);
    const auto &i = bloco0().Registro0450;
    ASSERT_EQ(i.Count(), 3);
    EXPECT_EQ(i.Items(0)->TXT, u"VENDA/COMPRA");
    EXPECT_TRUE(i.Items(1)->TXT.isEmpty());
    EXPECT_EQ(i.Items(2)->TXT, u"IMPOSTO COMPLEMENTAR");

    // The observation's text is looked up by its code, not taken from the argument. The repeated
    // call adds no second register.
    m.Grava0460(u"001"_qs);
    m.Grava0460(u"001"_qs);
    ASSERT_EQ(bloco0().Registro0460.Count(), 1);
    EXPECT_EQ(bloco0().Registro0460.Items(0)->TXT, u"Observação Ajuste de ICMS");

    // Grava0400 reads the nature's description from the invoice row, so the row must be set before
    // the call. The blanks around it are dropped.
    linhaDaNota({{u"DESC_NAT"_qs, u"' Venda de mercadoria '"_qs}});
    m.Grava0400(u"5102"_qs);
    m.Grava0400(u"5102"_qs);
    ASSERT_EQ(bloco0().Registro0400.Count(), 1);
    EXPECT_EQ(bloco0().Registro0400.Items(0)->DESCR_NAT, u"Venda de mercadoria");
}

TEST_F(MotorGeracaoCadastros, KeysAreComparedAsTheFileWritesThem)
{
    // Blanks around, a line break or a "|" inside: the file would carry the same code twice.
    CadastrosBloco0 &m = *cadastros;
    // Each group repeats one code with blanks, case, a tab, a line break or a "|" changed. Only
    // the first call of each group is registered.
    for (const QString &c : {u"F1"_qs, u" F1 "_qs, u"f1\t"_qs})
        m.Grava0150(c, u"Fornecedor"_qs, u"01058"_qs, u"11444777000161"_qs, QString(), QString(), u"Rua A"_qs, QString(),
                    QString(), QString(), u"2"_qs, u"3550308"_qs);
    for (const QString &u : {u"KG"_qs, u"KG "_qs, u"\nkg"_qs})
        m.Grava0190(u, u"Quilograma"_qs);
    linhaDaNota({{u"DESC_NAT"_qs, u"'Venda'"_qs}});
    for (const QString &n : {u"5102"_qs, u" 5102"_qs, u"51|02"_qs})
        m.Grava0400(n);
    for (const QString &i : {u"V"_qs, u"V "_qs})
        m.Grava0450(i);
    for (const QString &o : {u"001"_qs, u"001\r\n"_qs})
        m.Grava0460(o);
    EXPECT_EQ(bloco0().Registro0150.Count(), 1);
    EXPECT_EQ(bloco0().Registro0190.Count(), 1);
    EXPECT_EQ(bloco0().Registro0400.Count(), 1);
    EXPECT_EQ(bloco0().Registro0450.Count(), 1);
    EXPECT_EQ(bloco0().Registro0460.Count(), 1);

    // A factor finds its item and its key whatever blanks its codes carry; the item's own unit has none.
    TTIQuery q(&db);
    // A one-row stock query for item " P1" whose unit is UN. Grava0200Estoque registers it as the
    // single 0200 checked below.
    q.SQL = QStringList{u"SELECT ' P1' AS CODIGO, 'Item' AS DES_ITEM, '' AS CODSPED, '' AS DESC_SPED, 'UN' AS UNIDADE, "
                        "'P' AS TIPO, '01' AS CODSPED_MAT, '00' AS CODSPED_PRD, '' AS NCM_MAT, '' AS NCM_PRD, "
                        "CAST(4 AS NUMERIC(9,2)) AS ICMS_PRD, 'Unidade' AS DESC_UND FROM RDB$DATABASE"_qs};
    q.Open();
    m.Grava0200Estoque(q);
    // Factor 1 for " UN" is dropped because, once trimmed, it is the item's own unit. "P1 " with
    // CX gives the factor 12 that is kept, and "CX " repeats that unit for P1, so 24 is dropped.
    m.Grava0220(u"P1"_qs, u" UN "_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"P"_qs, 1);
    m.Grava0220(u"P1 "_qs, u"CX"_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"P"_qs, 12);
    m.Grava0220(u"P1"_qs, u"CX "_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"P"_qs, 24);
    ASSERT_EQ(bloco0().Registro0200.Count(), 1);
    const auto &fatores = bloco0().Registro0200.Items(0)->Registro0220;
    ASSERT_EQ(fatores.Count(), 1);
    EXPECT_EQ(fatores.Items(0)->FAT_CONV, 12);
}

TEST_F(MotorGeracaoCadastros, ItemsFromTheInvoiceRowAndTheirConversionFactors)
{
    // The six items trace how TIPO_IT and TIPFAT choose the unit, NCM, generic code, bar code,
    // aliquot and type. All six come from the same invoice row with one or two columns changed.
    CadastrosBloco0 &m = *cadastros;
    // The columns of an invoice row the item registration reads; `mudancas` replaces some of them.
    auto linha = [this](const QList<std::pair<QString, QString>> &mudancas) {
        // Each kind has its own unit, type code, NCM and aliquot: material KG, "01", 3923.30.00,
        // 12; product UN, "00", 9617.00.10, 18; service HR, "09", 0. The row itself carries PC,
        // "07" and 1234.56.78.
        QList<std::pair<QString, QString>> c = {
            {u"DESCRICAO"_qs, u"' Garrafa térmica '"_qs}, {u"TIPO_IT"_qs, u"'P'"_qs}, {u"TIPFAT"_qs, u"''"_qs},
            {u"UNIDADE"_qs, u"'PC'"_qs}, {u"UNIDADE_MAT"_qs, u"'KG'"_qs}, {u"UNIDADE_PROD"_qs, u"'UN'"_qs},
            {u"UNIDADE_SERV"_qs, u"'HR'"_qs}, {u"CODSPED"_qs, u"'07'"_qs}, {u"CODSPED_MAT"_qs, u"'01'"_qs},
            {u"CODSPED_PROD"_qs, u"'00'"_qs}, {u"CODSPED_SERV"_qs, u"'09'"_qs}, {u"NCM"_qs, u"'1234.56.78'"_qs},
            {u"NCM_MAT"_qs, u"'3923.30.00'"_qs}, {u"NCM_PROD"_qs, u"'9617.00.10'"_qs},
            {u"ICMS_ITEM_MAT"_qs, u"CAST(12 AS NUMERIC(9,2))"_qs}, {u"ICMS_ITEM_PROD"_qs, u"CAST(18 AS NUMERIC(9,2))"_qs},
            {u"ICMS_ITEM_SERV"_qs, u"CAST(0 AS NUMERIC(9,2))"_qs}, {u"DESC_UNIDADE_MAT"_qs, u"'Quilograma'"_qs},
            {u"DESC_UNIDADE_PROD"_qs, u"'Unidade'"_qs}, {u"DESC_UNIDADE_SERV"_qs, u"'Hora'"_qs}};
        // A name missing from the defaults matches no column and is ignored, so a misspelt name
        // leaves the row unchanged.
        for (const auto &[nome, valor] : mudancas)
            for (auto &col : c)
                if (col.first == nome)
                    col.second = valor;
        linhaDaNota(c);
    };
    linha({});
    // A product keeps its 13-character bar code. NCM "9617.00.10" is written as 96170010, and its
    // first two digits, 96, become the generic code.
    m.Grava0200(u"P1"_qs, u"7891234567895"_qs);
    // "p1" repeats P1 without regard to case, so there are still six items below.
    m.Grava0200(u"p1"_qs, u"7891234567895"_qs);
    m.Grava0200(u"P2"_qs, u"789123456789"_qs);                          // 12 characters: no bar code
    linha({{u"TIPO_IT"_qs, u"'M'"_qs}});
    m.Grava0200(u"M1"_qs, u"7891234567895"_qs);                         // bar codes are for products only
    // A service with no CODSPED_SERV falls back to the row's CODSPED "07", which gives the
    // consumption-material type. The unit HR and aliquot 0 stay the service's. The row has no
    // service NCM column, so NCM and generic code stay empty.
    linha({{u"TIPO_IT"_qs, u"'S'"_qs}, {u"CODSPED_SERV"_qs, u"''"_qs}});
    m.Grava0200(u"S1"_qs, QString());
    // With billing kind "T" on a material, the unit falls back to the row's PC because UNIDADE_MAT
    // is blank, and the NCM to the row's 12345678. The generic code 39 still comes from NCM_MAT
    // and the aliquot 12 from the material. The type becomes finished product.
    linha({{u"TIPO_IT"_qs, u"'M'"_qs}, {u"TIPFAT"_qs, u"'T'"_qs}, {u"UNIDADE_MAT"_qs, u"' '"_qs}});
    m.Grava0200(u"T1"_qs, QString());
    // A product with no UNIDADE_PROD takes the material's unit, KG. Its NCM, aliquot and type
    // remain the product's.
    linha({{u"UNIDADE_PROD"_qs, u"''"_qs}});
    m.Grava0200(u"K1"_qs, QString());

    const auto &itens = bloco0().Registro0200;
    ASSERT_EQ(itens.Count(), 6);
    struct Esperado { const char *cod, *unid, *ncm, *gen, *barra; TEfdTipoItem tipo; Amount icms; };
    const Esperado esperados[] = {
        {"P1", "UN", "96170010", "96", "7891234567895", tiMercadoriaRevenda, Amount(18)},
        {"P2", "UN", "96170010", "96", "", tiMercadoriaRevenda, Amount(18)},
        {"M1", "KG", "39233000", "39", "", tiMateriaPrima, Amount(12)},
        {"S1", "HR", "", "", "", tiMaterialConsumo, Amount(0)},         // no CODSPED of its own: the row's "07"
        {"T1", "PC", "12345678", "39", "", tiProdutoAcabado, Amount(12)}, // "T": the row's unit and NCM, type "04"
        {"K1", "KG", "96170010", "96", "", tiMercadoriaRevenda, Amount(18)},
    };
    for (qsizetype k = 0; k < itens.Count(); ++k) {
        const TRegistro0200 *r = itens.Items(k);
        const Esperado &e = esperados[k];
        SCOPED_TRACE(e.cod);
        EXPECT_EQ(r->COD_ITEM, QString::fromLatin1(e.cod));
        EXPECT_EQ(r->DESCR_ITEM, u"Garrafa térmica");
        EXPECT_EQ(r->UNID_INV, QString::fromLatin1(e.unid));
        EXPECT_EQ(r->COD_NCM, QString::fromLatin1(e.ncm));
        EXPECT_EQ(r->COD_GEN, QString::fromLatin1(e.gen));
        EXPECT_EQ(r->COD_BARRA, QString::fromLatin1(e.barra));
        EXPECT_EQ(r->ALIQ_ICMS.value<Amount>(), e.icms);
        EXPECT_EQ(r->TIPO_ITEM, e.tipo);
    }
    // Each item's unit is registered once.
    QStringList unidades;
    // Units appear in the order the items first used them: UN (P1, P2), KG (M1), HR (S1), PC (T1).
    // K1's KG is not repeated.
    for (qsizetype k = 0; k < bloco0().Registro0190.Count(); ++k)
        unidades << bloco0().Registro0190.Items(k)->UNID;
    EXPECT_EQ(unidades, (QStringList{u"UN"_qs, u"KG"_qs, u"HR"_qs, u"PC"_qs}));

    // Conversion factors: none for the item's own unit; once per item and unit; an unknown item's goes
    // under the last item.
    m.Grava0220(u"P1"_qs, u"UN"_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"p"_qs, 1);
    // CX with 12 is kept for P1, and "cx" with 24 repeats it. M1's unit is KG, so UN with 0.5 is a
    // separate factor. ZZ is not an item: its factor, " FD " trimmed to FD, goes under K1, the
    // sixth and last item.
    m.Grava0220(u"P1"_qs, u"CX"_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"P"_qs, 12);
    m.Grava0220(u"P1"_qs, u"cx"_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"P"_qs, 24);
    m.Grava0220(u"M1"_qs, u"UN"_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"m"_qs, 0.5);
    m.Grava0220(u"ZZ"_qs, u" FD "_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"P"_qs, 6);
    EXPECT_EQ(itens.Items(0)->Registro0220.Count(), 1);
    EXPECT_EQ(itens.Items(0)->Registro0220.Items(0)->UNID_CONV, u"CX");
    EXPECT_EQ(itens.Items(0)->Registro0220.Items(0)->FAT_CONV, 12);
    // Index 2 is M1 and index 5 is K1, following the order of the Grava0200 calls.
    ASSERT_EQ(itens.Items(2)->Registro0220.Count(), 1);
    EXPECT_EQ(itens.Items(2)->Registro0220.Items(0)->FAT_CONV, Quantidade(0.5));
    ASSERT_EQ(itens.Items(5)->Registro0220.Count(), 1);
    EXPECT_EQ(itens.Items(5)->Registro0220.Items(0)->UNID_CONV, u"FD");
}

TEST_F(MotorGeracaoCadastros, ProductionAndStockItems)
{
    TTIQuery q(&db);
    // Rows added for this test: a tax class whose description is the NCM, a unit UNI abbreviated
    // UN, product TST1 using both, TST1's bar code, and a CADCORTIN row with code "TIN - V1".
    for (const QString &sql :
         {u"INSERT INTO TABFIS0001 (CODIGO, DESCRICAO) VALUES ('TST', '9617.00.10')"_qs,
          u"INSERT INTO UNIDADE0001 (UNIDADE, ABREVIACAO, DESCRICAO, QTDE) VALUES ('UNI', 'UN', 'Unidade', 1)"_qs,
          u"INSERT INTO PRODUTO0001 (CODIGO, DESCRICAO, UNIDADE, CODSPED, CODFIS, ICMS) VALUES ('TST1', ' Produto ', 'UNI', '04', 'TST', 7)"_qs,
          u"INSERT INTO PA_ITEN0001 (CODIGO, COR, TAM, BARRA) VALUES ('TST1', '', '', '7891234567895')"_qs,
          u"INSERT INTO CADCORTIN0001 (CODIGO, DESCRICAO) VALUES ('TIN - V1', 'Tinturaria')"_qs}) {
        q.SQL = QStringList{sql};
        q.ExecSQL();
    }
    // CommitRetaining makes the inserts visible to the lookups below while the connection keeps
    // its transaction open.
    db.transaction().CommitRetaining();

    CadastrosBloco0 &m = *cadastros;
    // TST1 is found, so the item keeps the full code "TST1 - V2" with TST1's description trimmed.
    // The unit is written as its abbreviation, UN, not UNI. Tax class TST gives NCM 96170010,
    // CODSPED "04" gives finished product, and ICMS is 7.
    m.Grava0200Producao(u"TST1 - V2"_qs, u"P"_qs);     // the part before " - V" is looked up
    m.Grava0200Producao(u"TIN - V1"_qs, u"E"_qs);      // kind "E": the whole code
    m.Grava0200Producao(u"NAOEXISTE"_qs, u"M"_qs);     // no row: nothing
    const auto &itens = bloco0().Registro0200;
    ASSERT_EQ(itens.Count(), 2);
    EXPECT_EQ(itens.Items(0)->COD_ITEM, u"TST1 - V2");
    EXPECT_EQ(itens.Items(0)->DESCR_ITEM, u"Produto");
    EXPECT_EQ(itens.Items(0)->UNID_INV, u"UN");
    EXPECT_EQ(itens.Items(0)->COD_NCM, u"96170010");
    EXPECT_EQ(itens.Items(0)->COD_GEN, u"96");
    EXPECT_EQ(itens.Items(0)->TIPO_ITEM, tiProdutoAcabado);
    EXPECT_EQ(itens.Items(0)->ALIQ_ICMS.value<Amount>(), Amount(7));
    EXPECT_TRUE(itens.Items(0)->COD_BARRA.isEmpty());   // the bar code is looked up by the code as passed
    // The CADCORTIN row gives only a code and a description, and the item is written with unit
    // UNID and aliquot 17.
    EXPECT_EQ(itens.Items(1)->UNID_INV, u"UNID");
    EXPECT_EQ(itens.Items(1)->ALIQ_ICMS.value<Amount>(), Amount(17));
    // Passed without the suffix, TST1 now finds its bar code in PA_ITEN.
    m.Grava0200Producao(u"TST1"_qs, u"P"_qs);
    ASSERT_EQ(itens.Count(), 3);
    EXPECT_EQ(itens.Items(2)->COD_BARRA, u"7891234567895");

    // For the stock item, code and CODSPED are trimmed and joined by "-" to give "E1-07", and the
    // two descriptions give "Estoque-Uso". Type M with "07" is consumption material, and the NCM
    // comes from NCM_MAT. The aliquot is 17, not the row's ICMS_PRD of 4.
    q.SQL = QStringList{u"SELECT 'E1' AS CODIGO, ' Estoque ' AS DES_ITEM, ' 07 ' AS CODSPED, ' Uso ' AS DESC_SPED, 'KG' AS UNIDADE, "
                        "'M' AS TIPO, '01' AS CODSPED_MAT, '00' AS CODSPED_PRD, '3923.30.00' AS NCM_MAT, '' AS NCM_PRD, "
                        "CAST(4 AS NUMERIC(9,2)) AS ICMS_PRD, 'Quilograma' AS DESC_UND FROM RDB$DATABASE"_qs};
    q.Open();
    m.Grava0200Estoque(q);
    // The same row again repeats a code, so there are still four items.
    m.Grava0200Estoque(q);
    ASSERT_EQ(itens.Count(), 4);
    EXPECT_EQ(itens.Items(3)->COD_ITEM, u"E1-07");
    EXPECT_EQ(itens.Items(3)->DESCR_ITEM, u"Estoque-Uso");
    EXPECT_EQ(itens.Items(3)->TIPO_ITEM, tiMaterialConsumo);
    EXPECT_EQ(itens.Items(3)->COD_NCM, u"39233000");
    EXPECT_EQ(itens.Items(3)->ALIQ_ICMS.value<Amount>(), Amount(17));
}

TEST(MotorGeracaoRotinas, Locate2AndPunctuation)
{
    // Besides dots, slash and hyphen, parentheses, blanks and commas are dropped, while the letter
    // r stays.
    EXPECT_EQ(RemovePontuacao(u"12.345.678/0001-95"_qs), u"12345678000195");
    EXPECT_EQ(RemovePontuacao(u"(11) 3333-4444, r. 2"_qs), u"1133334444r2");
    EXPECT_EQ(inscricaoEstadual(u" isento "_qs), QString());
    EXPECT_EQ(inscricaoEstadual(u"110.042.490.114"_qs), u"110042490114");
    // With kind "T" the type is finished product even though "03" is passed. Codes 12 and 99 both
    // give tiOutras, while 10 gives other inputs.
    EXPECT_EQ(TipoItem(u"03"_qs, u"T"_qs), tiProdutoAcabado);
    EXPECT_EQ(TipoItem(u"12"_qs, QString()), tiOutras);
    EXPECT_EQ(TipoItem(u"10"_qs, QString()), tiOutrosInsumos);
    EXPECT_EQ(TipoItem(u"99"_qs, QString()), tiOutras);
}

} // namespace
