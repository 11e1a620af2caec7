// Tests of the in-memory work tables: Locate on several columns, edits that move rows between keys,
// filters, a second cursor, typed columns and long texts.
#include "data/dberro.h"
#include "data/worktable.h"

#include <gtest/gtest.h>

namespace {

// A TbTotalNota-like table with a few groups.
void defineTotais(WorkTable &t)
{
    // Fator is never set by acrescenta, so it stays null in every row; the filter test uses this.
    // createDataSet must come after all addField calls and before any append.
    t.addField(QStringLiteral("Natureza"), TipoCampo::Texto, 8);
    t.addField(QStringLiteral("CodTri"), TipoCampo::Texto, 3);
    t.addField(QStringLiteral("Aliquota"), TipoCampo::Texto, 5);
    t.addField(QStringLiteral("Qtd"), TipoCampo::Inteiro);
    t.addField(QStringLiteral("Vl_Opr"), TipoCampo::Moeda);
    t.addField(QStringLiteral("Fator"), TipoCampo::Numero);
    t.createDataSet();
}

// acrescenta runs one full append–set–post cycle. The result of Amount::parse is dereferenced, so
// every valor passed must parse.
void acrescenta(WorkTable &t, const char *nat, const char *cst, const char *aliq, int qtd, const char *valor)
{
    t.append();
    t.setValue(QStringLiteral("Natureza"), nat);
    t.setValue(QStringLiteral("CodTri"), cst);
    t.setValue(QStringLiteral("Aliquota"), aliq);
    t.setValue(QStringLiteral("Qtd"), qtd);
    t.setValue(QStringLiteral("Vl_Opr"), *Amount::parse(QString::fromLatin1(valor)));
    t.post();
}

// naturezas lists only the rows visible through the current filter. It leaves the cursor at eof,
// so callers call first or locate afterwards.
QString naturezas(WorkTable &t)
{
    QStringList r;
    for (t.first(); !t.eof(); t.next())
        r << t.fieldByName(QStringLiteral("Natureza")).asString();
    return r.join(u',');
}

// mensagemDe returns the message of an EDatabaseError, or "<sem erro>" when f throws nothing;
// other exceptions pass through.
QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EDatabaseError &e) {
        return e.message();
    }
    return QStringLiteral("<sem erro>");
}

} // namespace

TEST(WorkTableTest, LocateEmVariasColunasEEdicaoSomaNoGrupo)
{
    WorkTable t;
    defineTotais(t);
    // The five items fold into three groups by Natureza;CodTri;Aliquota. 5102/000/18 sums
    // 10.00+1.25 = 11.25 with Qtd 2; 5102/000/12 sums 5.50+0.50 = 6.00 with Qtd 2; 6102/020/12
    // stays 3.00 with Qtd 1.
    const char *itens[][4] = {{"5102", "000", "18", "10.00"}, {"5102", "000", "12", "5.50"}, {"5102", "000", "18", "1.25"},
                              {"6102", "020", "12", "3.00"}, {"5102", "000", "12", "0.50"}};
    for (const auto &i : itens) {
        const QVariantList chave{QString::fromLatin1(i[0]), QString::fromLatin1(i[1]), QString::fromLatin1(i[2])};
        // A hit leaves the cursor on the group's row, so edit updates it in place. A miss adds a
        // new row with Qtd 1.
        if (t.locate(QStringLiteral("Natureza;CodTri;Aliquota"), chave)) {
            t.edit();
            t.setValue(QStringLiteral("Vl_Opr"), t.fieldByName(QStringLiteral("Vl_Opr")).asCurrency() + *Amount::parse(QString::fromLatin1(i[3])));
            t.setValue(QStringLiteral("Qtd"), t.fieldByName(QStringLiteral("Qtd")).asInteger() + 1);
            t.post();
        } else {
            acrescenta(t, i[0], i[1], i[2], 1, i[3]);
        }
    }
    ASSERT_EQ(t.recordCount(), 3);   // rows in insertion order
    struct Esperado
    {
        const char *nat, *cst, *aliq;
        int qtd;
        const char *valor;
    };
    const Esperado esperado[] = {{"5102", "000", "18", 2, "11.25"}, {"5102", "000", "12", 2, "6.00"}, {"6102", "020", "12", 1, "3.00"}};
    t.first();
    for (const Esperado &e : esperado) {
        ASSERT_FALSE(t.eof());
        // Field names are matched without regard to case, as NATUREZA and aliquota show.
        EXPECT_EQ(t.fieldByName(QStringLiteral("NATUREZA")).asString(), QString::fromLatin1(e.nat));
        EXPECT_EQ(t.fieldByName(QStringLiteral("aliquota")).asString(), QString::fromLatin1(e.aliq));
        EXPECT_EQ(t.fieldByName(QStringLiteral("Qtd")).asInteger(), e.qtd);
        EXPECT_EQ(t.fieldByName(QStringLiteral("Vl_Opr")).asCurrency(), *Amount::parse(QString::fromLatin1(e.valor)));
        t.next();
    }
    EXPECT_TRUE(t.eof());

    // Exact and case-sensitive; a value the column cannot hold matches nothing.
    EXPECT_FALSE(t.locate(QStringLiteral("Natureza;CodTri"), {QStringLiteral("5102 "), QStringLiteral("000")}));
    // "dois" cannot become an integer, so locate returns false instead of throwing.
    EXPECT_FALSE(t.locate(QStringLiteral("Qtd"), {QStringLiteral("dois")}));
    // 6.0 equals only the 5102/000/12 total of 6.00, which is why Aliquota reads 12 next.
    EXPECT_TRUE(t.locate(QStringLiteral("Vl_Opr"), {6.0}));   // a number reaches a currency column exactly
    EXPECT_EQ(t.fieldByName(QStringLiteral("Aliquota")).asString(), QStringLiteral("12"));

    // An edit that changes a located column moves the row to its new key.
    ASSERT_TRUE(t.locate(QStringLiteral("Natureza;Aliquota"), {QStringLiteral("6102"), QStringLiteral("12")}));
    t.edit();
    t.setValue(QStringLiteral("Aliquota"), QStringLiteral("7"));
    t.post();
    // After the post the old key no longer finds the row.
    EXPECT_FALSE(t.locate(QStringLiteral("Natureza;Aliquota"), {QStringLiteral("6102"), QStringLiteral("12")}));
    EXPECT_TRUE(t.locate(QStringLiteral("Natureza;Aliquota"), {QStringLiteral("6102"), QStringLiteral("7")}));

    // emptyDataSet removes the rows but keeps the columns, so locate still runs and finds nothing.
    t.emptyDataSet();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_FALSE(t.locate(QStringLiteral("Natureza;CodTri;Aliquota"), {QStringLiteral("5102"), QStringLiteral("000"), QStringLiteral("18")}));
}

TEST(WorkTableTest, FiltrosComComparacoesETextos)
{
    WorkTable t;
    defineTotais(t);
    acrescenta(t, "5102", "000", "18", 1, "10.00");
    acrescenta(t, "5405", "060", "0", 2, "0.00");
    acrescenta(t, "6102", "000", "12", 3, "7.50");
    acrescenta(t, "O'K", "090", "18", 4, "-1.00");
    struct Caso
    {
        const char *filtro, *esperado;
    };
    // The filters cover =, <>, >, <=, >=, AND, OR, NOT, parentheses and doubled quotes. Column
    // names ignore case, but text compares exactly, so '5102 ' matches nothing. "Fator = NULL"
    // matches all four rows because Fator was never set.
    const Caso casos[] = {
        {"Natureza = '5102'", "5102"},
        {"CodTri = '000' AND Aliquota = '12'", "6102"},
        {"Vl_Opr > 0", "5102,6102"},
        {"Vl_Opr > 7.5", "5102"},
        {"Vl_Opr <= 0", "5405,O'K"},
        {"Qtd >= 2 AND (CodTri = '060' OR Aliquota = '18')", "5405,O'K"},
        {"NOT (CodTri = '000')", "5405,O'K"},
        {"Natureza = 'O''K'", "O'K"},
        {"Natureza <> '5102'", "5405,6102,O'K"},
        {"natureza = '5102 '", ""},
        {"Fator = NULL", "5102,5405,6102,O'K"},
    };
    for (const Caso &c : casos) {
        t.setFilter(QString::fromUtf8(c.filtro));
        t.setFiltered(true);
        EXPECT_EQ(naturezas(t), QString::fromUtf8(c.esperado)) << c.filtro;
        // recordCount counts only the rows that pass the filter: the number of commas plus one, or
        // zero for an empty result.
        EXPECT_EQ(t.recordCount(), QString::fromUtf8(c.esperado).isEmpty() ? 0 : QString::fromUtf8(c.esperado).count(u',') + 1);
    }
    // Turning the filter off brings back all 4 rows without clearing the filter text.
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);

    // The cases are a missing operand, an unknown column, an unclosed string, an unclosed
    // parenthesis, and text compared with an integer. Each must raise an error starting "Filtro
    // inválido", whether it comes from setFilter or setFiltered.
    for (const char *ruim : {"Natureza = ", "Nada = '1'", "Natureza = '5102", "(Qtd > 1", "Qtd > 'x'"})
        EXPECT_TRUE(mensagemDe([&] {
                        t.setFilter(QString::fromUtf8(ruim));
                        t.setFiltered(true);
                    }).startsWith(QStringLiteral("Filtro inválido")))
            << ruim;
}

TEST(WorkTableTest, FiltroAcompanhaLinhasNovasEEditadas)
{
    WorkTable t;
    defineTotais(t);
    acrescenta(t, "5102", "000", "18", 1, "1.00");
    t.setFilter(QStringLiteral("CodTri = '000'"));
    t.setFiltered(true);
    // Rows posted while the filter is on are checked as they are added: 5405, with CodTri 060,
    // stays hidden.
    acrescenta(t, "5405", "060", "0", 1, "1.00");
    acrescenta(t, "6102", "000", "12", 1, "1.00");
    EXPECT_EQ(naturezas(t), QStringLiteral("5102,6102"));
    t.first();
    // first on the filtered view is 5102. Setting its CodTri to 010 hides it once the post is
    // done.
    t.edit();
    t.setValue(QStringLiteral("CodTri"), QStringLiteral("010"));
    t.post();
    EXPECT_EQ(naturezas(t), QStringLiteral("6102"));
    // A locate finds only visible rows.
    EXPECT_FALSE(t.locate(QStringLiteral("Natureza"), {QStringLiteral("5405")}));
    EXPECT_TRUE(t.locate(QStringLiteral("Natureza"), {QStringLiteral("6102")}));
}

TEST(WorkTableTest, SegundoCursorComFiltroEPosicaoProprios)
{
    WorkTable t;
    defineTotais(t);
    for (const char *n : {"A", "B", "C", "D"})
        acrescenta(t, n, n[0] < 'C' ? "000" : "060", "18", 1, "1.00");
    // The clone shares the rows but keeps its own filter and position: filtering outro leaves t at
    // 4 rows, and moving t does not move outro.
    auto outro = t.cloneCursor();
    outro->setFilter(QStringLiteral("CodTri = '060'"));
    outro->setFiltered(true);
    EXPECT_EQ(naturezas(*outro), QStringLiteral("C,D"));
    t.first();
    t.next();
    outro->first();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Natureza")).asString(), QStringLiteral("B"));
    EXPECT_EQ(outro->fieldByName(QStringLiteral("Natureza")).asString(), QStringLiteral("C"));
    EXPECT_EQ(t.recordCount(), 4);
    // Rows added through one cursor are seen by the other.
    acrescenta(t, "E", "060", "18", 1, "1.00");
    EXPECT_EQ(naturezas(*outro), QStringLiteral("C,D,E"));
    // Emptying through t also empties what outro sees.
    t.emptyDataSet();
    EXPECT_EQ(outro->recordCount(), 0);
}

TEST(WorkTableTest, ColunasTipadasETextoLongoGuardadoInteiro)
{
    WorkTable t;
    t.addField(QStringLiteral("Nota"), TipoCampo::Texto, 9);
    t.addField(QStringLiteral("Qtd"), TipoCampo::Inteiro);
    t.addField(QStringLiteral("Valor"), TipoCampo::Moeda);
    t.addField(QStringLiteral("Data"), TipoCampo::Data);
    t.createDataSet();
    t.append();
    const QString longa = QStringLiteral("1234567890ABC");   // longer than the column's 9 characters
    // The text is stored whole even though the column size is 9.
    t.setValue(QStringLiteral("Nota"), longa);
    // Text converts into typed columns: "12" becomes 12, and "0.1" becomes Amount::fromRaw(1000),
    // that is 0.1 at 1000 raw units.
    t.setValue(QStringLiteral("Qtd"), QStringLiteral("12"));
    t.setValue(QStringLiteral("Valor"), QStringLiteral("0.1"));
    t.setValue(QStringLiteral("Data"), QDate(2024, 2, 29));
    t.post();
    t.append();
    // This row differs from longa only after the ninth character, so the locate must compare the
    // full text to land on the first row.
    t.setValue(QStringLiteral("Nota"), QStringLiteral("1234567890XYZ"));   // equal in its first 9 characters
    t.post();
    EXPECT_TRUE(t.locate(QStringLiteral("Nota"), {longa}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Nota")).asString(), longa);
    EXPECT_EQ(t.fieldByName(QStringLiteral("Qtd")).asInteger(), 12);
    EXPECT_EQ(t.fieldByName(QStringLiteral("Valor")).asCurrency(), Amount::fromRaw(1000));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Data")).asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(t.recordCount(), 2);

    // Locate left the cursor on the first row, so next reaches the second row, whose Valor was
    // never set. It reads as null and as a default Amount.
    t.next();
    EXPECT_TRUE(t.fieldByName(QStringLiteral("Valor")).isNull());
    EXPECT_EQ(t.fieldByName(QStringLiteral("Valor")).asCurrency(), Amount());
    // An unknown field name throws, and the message names the field.
    EXPECT_EQ(mensagemDe([&] { t.fieldByName(QStringLiteral("Serie")); }), QStringLiteral("Campo não encontrado: Serie"));
    EXPECT_THROW(t.setValue(QStringLiteral("Qtd"), 1), EDatabaseError);   // not in append or edit
    t.edit();
    // In edit mode, text that is not a number is refused for an integer column. cancel then drops
    // the pending edit.
    EXPECT_THROW(t.setValue(QStringLiteral("Qtd"), QStringLiteral("doze")), EDatabaseError);
    t.cancel();
}
