// The demo schema: names as the extraction writes them, physical names for company 0001 and ARQLOCAL,
// the DDL of both servers and object names that fit Firebird's limits.
#include "demo/banco/esquema.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace demo;

// Company tables get the company key 0001 appended to their logical name, while ECFESTACAO, which
// is scoped to ARQLOCAL, ends in "_001" instead.
TEST(EsquemaTest, PhysicalNamesFollowTheCompanyKeyAndArqLocal)
{
    EXPECT_EQ(tabela(tab::ENTIDADE).nomeFisico, u"ENTIDADE0001");
    EXPECT_EQ(tabela(tab::NOTAITEN).nomeFisico, u"NOTAITEN0001");
    EXPECT_EQ(tabela(tab::OPCOES_USUARIO).nomeFisico, u"OPCOES_USUARIO0001");
    EXPECT_EQ(tabela(tab::ECFESTACAO).nomeFisico, u"ECFESTACAO_001");
    EXPECT_EQ(tabela(tab::ECFESTACAO).escopo, Tabela::ArqLocal);
    // The listed shared tables take no suffix: their physical name equals their logical name.
    for (auto id : {tab::EMPRESA, tab::EMP_PARAM, tab::ACESSO_USUARIOS, tab::SPED_CONFIG, tab::ARQLOCAL})
        EXPECT_EQ(tabela(id).nomeFisico, tabela(id).nome);
}

TEST(EsquemaTest, HoldsTheColumnsTheExtractionReads)
{
    // A sample from every area of the extraction: header, items, participants, settings, coupons,
    // payments, inventory and production.
    const char *const pares[][2] = {
        {"EMPRESA", "EMP_PAT"}, {"EMPRESA", "EMP_CNPJ"}, {"EMP_PARAM", "VALOR"}, {"SPED_CONFIG", "IND_PROCESSO"},
        {"OPCOES_USUARIO", "COMPONENTE"}, {"ARQLOCAL", "ARQUIVO"}, {"ACESSO_USUARIOS", "NOME"},
        {"NOTA", "PROTOCOLO_NFE"}, {"NOTA", "VAL_DESONERA"}, {"NOTA", "TIPO_FISCAL"}, {"NOTAITEN", "PERC_DIF"},
        {"NOTAITEN", "EMPENHO"}, {"NOTAITEN", "TAMANHO"}, {"NOTA_ENTRA", "NSU"}, {"NOTA_ENTRA", "COD_AJUS_DIF"},
        {"NF_ENTRA_ITEN", "VLR_IPI"}, {"NF_ENTRA_ITEN", "CLATRIB"}, {"ENTIDADE", "SUFRAMA"}, {"CADCEP", "LOGR_CEP"},
        {"CIDADE", "COD_EST"}, {"TABUF", "ALIQ_INT"}, {"NATUREZA", "COMP_BASE_PICO"}, {"TIPO_FISCAL", "ABREVI"},
        {"UNIDADE", "ABREVIACAO"}, {"PA_ITEN", "BARRA"}, {"ECFREDUCAOZ", "REDVLRGRANDETOTAL"},
        {"ECFREDUCAOZALIQUOTA", "RALALIQUOTA"}, {"ECFREDUCAOZMEIOSPAGAMENTO", "RMPINDICE"}, {"CUPPRODUTO", "CPRINDTOTAL"},
        {"TABTRI", "OPERACAO"}, {"TRIBCST", "COD_BENEF"}, {"MOEDA", "OPERADORA"}, {"RECEBER", "VALOR2"},
        {"RECEBERB", "JUROS"}, {"CONTACOR", "DT_CONT"}, {"HISTCP", "OPERADORA"}, {"REPRESEN", "TIPO_REP"},
        {"INVENTARIO", "IND_PROP"}, {"CADFLUXO", "INVENTARIO"}, {"OUT_MOV", "CODIGO_DEST"}, {"OF1", "QTDE_B"},
        {"PCPFT2", "INSUMO"}, {"OF_MALHA_BAIXAS", "QTDE"}, {"FAL_ITEN", "PESO_DEV"}, {"TINTURB", "QUANT"},
        {"TECEL", "MALHARIA"}, {"EST_QUADRO", "CONSUMO"}, {"CADMATTI", "CODIGO2"}, {"NAT_CONTA", "CONTA_D"},
        {"CONTA_CONT", "CT_RESULT"}, {"CONTABIL", "CODCLI"}, {"PAGTO", "NUM_OS"}, {"PAGTO1", "DT_LAN"},
        {"SUBGRUPO", "TIPO"}, {"NF_FRETE", "NR_FRETE"}, {"NOTA_REF", "MODELO"}, {"TABTRAN", "CEP"},
    };
    // Tables are found by logical name. ASSERT_NE stops the test before a null t would be used,
    // and a column counts as present when coluna returns an index of zero or more.
    for (const auto &p : pares) {
        const Tabela *t = tabelaPorNome(QString::fromLatin1(p[0]));
        ASSERT_NE(t, nullptr) << p[0];
        EXPECT_GE(t->coluna(QString::fromLatin1(p[1])), 0) << p[0] << "." << p[1];
    }
}

TEST(EsquemaTest, EnumerationsFollowTheDefinition)
{
    // The col:: constants index colunas directly, so a column added to or moved in the definition
    // without updating its enumeration shows up here as a wrong name or a wrong count.
    EXPECT_EQ(int(esquema().size()), int(tab::Count));
    EXPECT_EQ(tabela(tab::NOTAITEN).colunas.at(col::NOTAITEN::FATURA).nome, u"FATURA");
    EXPECT_EQ(tabela(tab::NOTAITEN).colunas.size(), col::NOTAITEN::Count);
    EXPECT_EQ(tabela(tab::NOTA).colunas.at(col::NOTA::CHAVE_NFE).nome, u"CHAVE_NFE");
    EXPECT_EQ(tabela(tab::ENTIDADE).colunas.at(col::ENTIDADE::CNPJ).nome, u"CNPJ");
}

TEST(EsquemaTest, AmountsRatesQuantitiesAndDatesHaveFittingTypes)
{
    const Tabela &itens = tabela(tab::NOTAITEN);
    // Looks a column up by name and returns its type, so each check names a column instead of
    // relying on its position.
    const auto tipo = [&](const Tabela &t, const char *c) { return t.colunas.at(t.coluna(QString::fromLatin1(c))).tipo; };
    EXPECT_EQ(tipo(itens, "VALOR").base, TipoColuna::Numerico);
    // Money columns need at least 15 digits at two places, while rates and quantities keep four
    // places.
    EXPECT_GE(tipo(itens, "VALOR").precisao, 15);
    EXPECT_EQ(tipo(itens, "VALOR").escala, 2);
    EXPECT_EQ(tipo(itens, "PERC_ICMS").escala, 4);
    EXPECT_EQ(tipo(itens, "QTDE").escala, 4);
    EXPECT_EQ(tipo(tabela(tab::NOTA), "DT_EMISSAO").base, TipoColuna::Data);
    // Every amount, rate and quantity is an exact numeric within Firebird's 18 digits.
    for (const Tabela &t : esquema()) {
        for (const Coluna &c : t.colunas) {
            // Only exact numeric columns are bounded here; other types are not checked.
            if (c.tipo.base == TipoColuna::Numerico) {
                EXPECT_LE(c.tipo.precisao, 18) << qPrintable(t.nome) << "." << qPrintable(c.nome);
                EXPECT_GE(c.tipo.escala, 0);
            }
        }
    }
}

TEST(EsquemaTest, NamesAreUniqueAndObjectNamesFitFirebird)
{
    // Table names are checked across the whole schema, and objetos gathers every key and index
    // name across all tables, so two tables may not produce the same constraint name.
    QSet<QString> tabelas;
    QSet<QString> objetos;
    for (const Tabela &t : esquema()) {
        EXPECT_FALSE(tabelas.contains(t.nomeFisico)) << qPrintable(t.nomeFisico);
        tabelas.insert(t.nomeFisico);
        // 31 characters is the limit enforced for physical table names, the same limit applied to
        // generated object names below.
        EXPECT_LE(t.nomeFisico.size(), 31);
        // Column names only have to be unique within one table; the set is rebuilt for every
        // table.
        QSet<QString> colunas;
        for (const Coluna &c : t.colunas) {
            EXPECT_FALSE(colunas.contains(c.nome)) << qPrintable(t.nome) << "." << qPrintable(c.nome);
            colunas.insert(c.nome);
        }
        // Every key column and every index column must name a column defined in the same table.
        for (const QString &k : t.chave)
            EXPECT_TRUE(colunas.contains(k)) << qPrintable(t.nome) << " key " << qPrintable(k);
        for (const QStringList &indice : t.indices) {
            for (const QString &c : indice)
                EXPECT_TRUE(colunas.contains(c)) << qPrintable(t.nome) << " index " << qPrintable(c);
        }
        for (const QString &ddl : ddlIndices(t, Servidor::Firebird)) {
            // The name is taken by word position. In "ALTER TABLE NOTAITEN0001 ADD CONSTRAINT
            // PK_NOTAITEN0001 PRIMARY KEY (...)", word 5 is PK_NOTAITEN0001. In "CREATE INDEX
            // IX_NOTAITEN0001_1 ON ...", word 2 is IX_NOTAITEN0001_1. This depends on single
            // spaces in the generated DDL.
            const QString nome = ddl.startsWith(u"ALTER") ? ddl.section(u' ', 5, 5) : ddl.section(u' ', 2, 2);
            EXPECT_LE(nome.size(), 31) << qPrintable(ddl);
            EXPECT_FALSE(objetos.contains(nome)) << qPrintable(ddl);
            objetos.insert(nome);
        }
    }
}

TEST(EsquemaTest, DdlOfOneTable)
{
    const Tabela &t = tabela(tab::SPED_CONFIG);
    // SPED_CONFIG is a shared table with no suffix, and its column types produce the same DDL on
    // both servers.
    const QString esperado = QStringLiteral("CREATE TABLE SPED_CONFIG (EMPRESA VARCHAR(4) NOT NULL, CONTADOR VARCHAR(10), "
                                            "IND_PROCESSO VARCHAR(1), PROCESSO VARCHAR(20))");
    EXPECT_EQ(ddlCriaTabela(t, Servidor::Firebird), esperado);
    EXPECT_EQ(ddlCriaTabela(t, Servidor::Postgres), esperado);
    // The key becomes an ALTER TABLE constraint named PK_ plus the physical name, and the indexes
    // follow, numbered from 1 as IX_<table>_<n>.
    EXPECT_EQ(ddlIndices(tabela(tab::NOTAITEN), Servidor::Postgres),
              QStringList({QStringLiteral("ALTER TABLE NOTAITEN0001 ADD CONSTRAINT PK_NOTAITEN0001 PRIMARY KEY (FATURA,ORDEM)"),
                           QStringLiteral("CREATE INDEX IX_NOTAITEN0001_1 ON NOTAITEN0001 (CODIGO)")}));
    EXPECT_EQ(tipoSql(tabela(tab::NOTA).colunas.at(col::NOTA::VALOR).tipo, Servidor::Firebird), u"NUMERIC(15,2)");
}
