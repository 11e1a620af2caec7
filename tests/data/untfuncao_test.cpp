// Tests of the lookup helpers and the table-name map: quoting, the where clause, due dates, and on each
// server the company parameter, the generic lookup with bound values and the ARQLOCAL resolution.
#include "servidorteste.h"

#include "data/arqlocal.h"
#include "data/dberro.h"
#include "data/tiquery.h"
#include "data/untfuncao.h"
#include "data/worktable.h"

TEST(UntFuncaoTest, AspasDobraAsAspasInternas)
{
    // Aspas wraps the value in single quotes and doubles each quote inside it. An empty string
    // becomes two quotes, "O'Brien" becomes 'O''Brien', and the OR clause stays inside one
    // literal.
    const std::pair<const char *, const char *> casos[] = {
        {"", "''"}, {"abc", "'abc'"}, {"O'Brien", "'O''Brien'"}, {"''", "''''''"}, {"a' OR '1'='1", "'a'' OR ''1''=''1'"}};
    for (const auto &[valor, esperado] : casos)
        EXPECT_EQ(Aspas(QString::fromUtf8(valor)), QString::fromUtf8(esperado)) << valor;
}

TEST(UntFuncaoTest, MontaWhereEspacadoComoOsChamadoresEsperam)
{
    // The test pins the exact spacing of MontaWhere. It splits both lists on ';' and pairs them by
    // position after a leading " 1=1 ", so each pair adds " and COL like VALUE".
    EXPECT_EQ(MontaWhere(QStringLiteral("A;B"), QStringLiteral("'1';'2'")), QStringLiteral(" 1=1  and A like '1' and B like '2'"));
    // A bind placeholder such as :P0 passes through as given, without quotes, so callers can bind
    // the value later.
    EXPECT_EQ(MontaWhere(QStringLiteral("CNPJ"), QStringLiteral(":P0")), QStringLiteral(" 1=1  and CNPJ like :P0"));
}

TEST(UntFuncaoTest, DiaUtil)
{
    struct Caso
    {
        int dia;
        bool proximoMes, pula;
        QDate data, esperado;
    };
    // From 15 Dec 2023 the 10th of the next month is 10 Jan 2024. From 20 Jan 2024 it lands on a
    // Saturday and moves to Monday 12 only when pula is set. Day 31 in February 2024 gives the
    // 29th. With proximoMes false, dia is added as days.
    const Caso casos[] = {
        {10, true, true, QDate(2023, 12, 15), QDate(2024, 1, 10)},
        {10, true, true, QDate(2024, 1, 20), QDate(2024, 2, 12)},    // the 10th is a Saturday
        {10, true, false, QDate(2024, 1, 20), QDate(2024, 2, 10)},
        {31, true, false, QDate(2024, 1, 5), QDate(2024, 2, 29)},    // a shorter month: its last day
        {1, false, true, QDate(2024, 6, 14), QDate(2024, 6, 17)},    // Friday + 1 = Saturday -> Monday
        {1, false, false, QDate(2024, 6, 14), QDate(2024, 6, 15)},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DiaUtil(c.dia, c.proximoMes, c.pula, c.data), c.esperado) << c.data.toString(Qt::ISODate).toStdString();
}

TEST(ArqLocalTest, ChaveSemSufixoNumerico)
{
    // chave drops a trailing underscore plus exactly three digits and upper-cases the name. Two
    // digits, letters, or digits with no underscore keep the name as it is. A bare "_001" gives an
    // empty key.
    const std::pair<const char *, const char *> casos[] = {{"ECFESTACAO_001", "ECFESTACAO"}, {"entidade_002", "ENTIDADE"},
                                                           {"NOTA_ABC", "NOTA_ABC"}, {"NOTA_12", "NOTA_12"},
                                                           {"_001", ""}, {"PRODUTO0001", "PRODUTO0001"}};
    for (const auto &[nome, chave] : casos)
        EXPECT_EQ(ArqLocal::chave(QString::fromUtf8(nome)), QString::fromUtf8(chave)) << nome;
}

// The fixture runs per server through LIVRANO_POR_SERVIDOR. preparaBase fills the parameter table,
// an empty ARQLOCAL and the company's ENTIDADE0001, which the tests below read.
class FuncoesTest : public ServidorTeste
{
protected:
    void preparaBase() override
    {
        executa(QStringLiteral("CREATE TABLE EMP_PARAM (CODIGO INTEGER, TIPO VARCHAR(3), EMPRESA VARCHAR(3), VALOR VARCHAR(100))"));
        executa(QStringLiteral("INSERT INTO EMP_PARAM VALUES (60, 'FAT', '001', 'N')"));
        executa(QStringLiteral("INSERT INTO EMP_PARAM VALUES (270, 'FAT', '002', 'OUTRA')"));
        executa(QStringLiteral("CREATE TABLE ARQLOCAL (ARQUIVO VARCHAR(60))"));
        executa(QStringLiteral("CREATE TABLE ENTIDADE0001 (CODCLI VARCHAR(10), NOME VARCHAR(60), CNPJ VARCHAR(20))"));
        // The doubled quote stores the name D'Ávila, which the bound lookup must match.
        executa(QStringLiteral("INSERT INTO ENTIDADE0001 VALUES ('001', 'D''Ávila Ltda', '12.345.678/0001-90')"));
        // The null NOME of row 002 checks how a null result is handled.
        executa(QStringLiteral("INSERT INTO ENTIDADE0001 VALUES ('002', NULL, '99')"));
        // The code 0001 in this company text is the suffix that DBLocalECF appends later, as in
        // ENTIDADE0001 and CADCEP0001.
        m_local.setEmpresa(QStringLiteral("0001 - EMPRESA DEMO"));
    }

    ArqLocal m_local;
};

TEST_P(FuncoesTest, BuscaEmpParamPresenteEAusente)
{
    QString valor = QStringLiteral("antes");
    BuscaEmpParam(db(), m_local.GetEmpPat(), QStringLiteral("FAT"), 60, valor);
    EXPECT_EQ(valor, QStringLiteral("N"));
    BuscaEmpParam(db(), m_local.GetEmpPat(), QStringLiteral("FAT"), 270, valor);   // another company's
    // A parameter that is not found clears the output; it does not keep the previous "N".
    EXPECT_EQ(valor, QString());
    valor = QStringLiteral("antes");
    // A type holding a stray quote must still run and give an empty value.
    BuscaEmpParam(db(), m_local.GetEmpPat(), QStringLiteral("FIN'"), 40, valor);
    EXPECT_EQ(valor, QString());
}

TEST_P(FuncoesTest, BuscaCampoLigaOsValoresDasChaves)
{
    QVariant saida;
    // The table name ENTIDADE goes through m_local and resolves to ENTIDADE0001. NOME is the key
    // column, matched against a bound value that holds an apostrophe, and CODCLI is returned.
    BuscaCampo(db(), QStringLiteral("ENTIDADE"), QStringLiteral("NOME"), QStringLiteral("CODCLI"), saida, true,
               QVariantList{QStringLiteral("D'Ávila Ltda")}, &m_local);
    EXPECT_EQ(saida.toString(), QStringLiteral("001"));

    // Asking for two columns separated by ';' puts a QVariantList in the output, in the order of
    // the column list.
    BuscaCampo(db(), QStringLiteral("ENTIDADE0001"), QStringLiteral("CODCLI"), QStringLiteral("NOME;CNPJ"), saida, false,
               QStringLiteral("001"));
    EXPECT_EQ(saida.toList(), (QVariantList{QStringLiteral("D'Ávila Ltda"), QStringLiteral("12.345.678/0001-90")}));

    BuscaCampo(db(), QStringLiteral("ENTIDADE0001"), QStringLiteral("CODCLI"), QStringLiteral("NOME;CNPJ"), saida, false,
               QStringLiteral("999"));
    // With no matching row, the list still has one entry per requested column, each null.
    EXPECT_EQ(saida.toList().size(), 2);
    EXPECT_TRUE(saida.toList().at(0).isNull());

    saida = QStringLiteral("mantido");
    BuscaCampo(db(), QStringLiteral("ENTIDADE0001"), QStringLiteral("CODCLI"), QStringLiteral("NOME"), saida, false,
               QStringLiteral("002"));
    EXPECT_EQ(saida.toString(), QStringLiteral("mantido"));   // a null value leaves the output alone
    BuscaCampo(db(), QStringLiteral("ENTIDADE0001"), QStringLiteral("CODCLI"), QStringLiteral("NOME"), saida, false,
               QStringLiteral("' OR '1'='1"));
    EXPECT_EQ(saida.toString(), QString());   // no row: the value was data, not SQL

    // A table name that carries extra SQL raises EDatabaseError instead of running.
    EXPECT_THROW(BuscaCampo(db(), QStringLiteral("ENTIDADE0001 E; DELETE FROM ARQLOCAL"), QStringLiteral("CODCLI"),
                            QStringLiteral("NOME"), saida, false, QStringLiteral("1")),
                 EDatabaseError);
}

TEST_P(FuncoesTest, DBLocalECFPeloArqLocalOuPelaChaveDaEmpresa)
{
    // With ARQLOCAL empty, a table resolves to its name plus the company suffix.
    m_local.CarregaArqLocal(db());
    EXPECT_EQ(m_local.DBLocalECF(QStringLiteral("ENTIDADE")), QStringLiteral("ENTIDADE0001"));

    // The last name is not a valid table name; the load skips it (3 entries kept) and writes the
    // single log line checked below.
    for (const char *nome : {"ECFESTACAO_001", "ENTIDADE_002", "NOTA_ABC", "X; DROP TABLE ENTIDADE0001"})
        executa(QStringLiteral("INSERT INTO ARQLOCAL VALUES (%1)").arg(Aspas(QString::fromUtf8(nome))));
    m_local.CarregaArqLocal(db());
    EXPECT_EQ(m_local.LstArqLocal().size(), 3);
    // An ARQLOCAL entry overrides the suffix. Matching goes through chave, so "ecfestacao" finds
    // ECFESTACAO_001. CADCEP, which has no entry, falls back to CADCEP0001.
    EXPECT_EQ(m_local.DBLocalECF(QStringLiteral("ENTIDADE")), QStringLiteral("ENTIDADE_002"));
    EXPECT_EQ(m_local.DBLocalECF(QStringLiteral("ecfestacao")), QStringLiteral("ECFESTACAO_001"));
    EXPECT_EQ(m_local.DBLocalECF(QStringLiteral("NOTA_ABC")), QStringLiteral("NOTA_ABC"));
    EXPECT_EQ(m_local.DBLocalECF(QStringLiteral("CADCEP")), QStringLiteral("CADCEP0001"));
    const QStringList log = linhasDoLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_NE(log[0].indexOf(QStringLiteral("ARQLOCAL")), -1);

    ArqLocal outra;
    // A company code holding a quote and ';' makes DBLocalECF throw rather than build a table
    // name.
    outra.setEmpresa(QStringLiteral("0';X - EMPRESA"));
    EXPECT_THROW(outra.DBLocalECF(QStringLiteral("CADCEP")), EDatabaseError);
}

TEST_P(FuncoesTest, TabelaDeTrabalhoCarregadaDeUmaConsulta)
{
    TTIQuery q(&db());
    q.SQL << QStringLiteral("SELECT CODIGO, TIPO, VALOR FROM EMP_PARAM ORDER BY CODIGO");
    q.Open();
    WorkTable t;
    // carregaDe copies the open query's rows. The locate then matches an integer and a text value
    // on two columns.
    t.carregaDe(q);
    EXPECT_EQ(t.recordCount(), 2);
    ASSERT_TRUE(t.locate(QStringLiteral("CODIGO;TIPO"), {270, QStringLiteral("FAT")}));
    EXPECT_EQ(t.fieldByName(QStringLiteral("VALOR")).asString(), QStringLiteral("OUTRA"));
}

LIVRANO_POR_SERVIDOR(FuncoesTest);
