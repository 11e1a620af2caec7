// Tests of the company data on each server: the user of the options, the company list, the
// per-company settings saved in one transaction (a failed insertion keeps the previous row), the
// stations, the accountant's name, and the options of OPCOES_USUARIO.
#include "tests/data/servidorteste.h"

#include "app/motor/consultas/empresa.h"
#include "app/motor/consultas/opcoesusuario.h"
#include "data/arqlocal.h"
#include "data/dberro.h"
#include "data/tiquery.h"
#include "demo/banco/esquema.h"

using namespace Qt::StringLiterals;
namespace tab = demo::tab;

namespace {

// Creates, on the server under test, the tables these tests write to, and loads an ArqLocal bound
// to company 0001.
class EmpresaTeste : public ServidorTeste
{
protected:
    void preparaBase() override
    {
        // Only ehPG() selects the Postgres DDL; every other server gets the Firebird DDL.
        const demo::Servidor s = ehPG() ? demo::Servidor::Postgres : demo::Servidor::Firebird;
        for (tab::Id t : {tab::EMPRESA, tab::ACESSO_USUARIOS, tab::SPED_CONFIG, tab::OPCOES_USUARIO, tab::ARQLOCAL,
                          tab::ECFESTACAO, tab::ENTIDADE})
            executa(demo::ddlCriaTabela(demo::tabela(t), s));
        // Written before CarregaArqLocal so that the load sees the ECFESTACAO_001 entry, the table
        // LeEstacoes reads in the test below.
        executa(u"INSERT INTO ARQLOCAL (ARQUIVO) VALUES ('ECFESTACAO_001')"_s);
        m_local.CarregaArqLocal(db());
        // The code 0001 here agrees with the OPCOES_USUARIO0001 name that DBLocalECF is expected
        // to give later.
        m_local.setEmpresa(u"0001 - EMPRESA"_s);
    }

    // Reads through a second connection, so a check sees only what GravaConfigEmpresa left
    // committed, not pending work on db().
    ConfigEmpresa le(const QString &empresa)
    {
        auto outra = outraConexao();
        return LeConfigEmpresa(*outra, empresa);
    }

    ArqLocal m_local;
};

TEST_P(EmpresaTeste, UsuarioEmpresasEstacoesEContador)
{
    // With ACESSO_USUARIOS empty the result is "0000". After the two inserts it is 0007, the row
    // named exactly TI, and not 0008 (TIAGO).
    EXPECT_EQ(LeUsuarioTI(db()), u"0000"_s);
    executa(u"INSERT INTO ACESSO_USUARIOS (CODIGO, NOME) VALUES ('0007', 'TI')"_s);
    executa(u"INSERT INTO ACESSO_USUARIOS (CODIGO, NOME) VALUES ('0008', 'TIAGO')"_s);
    EXPECT_EQ(LeUsuarioTI(db()), u"0007"_s);

    executa(u"INSERT INTO EMPRESA (EMP_PAT, EMP_NOME) VALUES ('0002', 'Segunda')"_s);
    executa(u"INSERT INTO EMPRESA (EMP_PAT, EMP_NOME) VALUES ('0001', 'Primeira D''Ávila')"_s);
    // Rows are inserted out of code order and with a doubled quote; the expected list is in code
    // order, as "code - name", with the apostrophe kept.
    EXPECT_EQ(LeEmpresas(db()), (QStringList{u"0001 - Primeira D'Ávila"_s, u"0002 - Segunda"_s}));

    executa(u"INSERT INTO ECFESTACAO_001 (ESTCODIGO) VALUES ('002')"_s);
    executa(u"INSERT INTO ECFESTACAO_001 (ESTCODIGO) VALUES ('001')"_s);
    // The stations come back sorted whatever the insert order.
    EXPECT_EQ(LeEstacoes(db(), m_local), (QStringList{u"001"_s, u"002"_s}));

    executa(u"INSERT INTO ENTIDADE0001 (CODCLI, NOME) VALUES ('O''B', 'Contador O''Brien')"_s);
    // A code containing a quote finds its row. The code shaped like an always-true condition
    // matches no row and gives an empty name.
    EXPECT_EQ(LeNomeContador(db(), m_local, u"O'B"_s), u"Contador O'Brien"_s);
    EXPECT_EQ(LeNomeContador(db(), m_local, u"' OR '1'='1"_s), QString());
}

TEST_P(EmpresaTeste, ConfiguracoesGravadasComApostrofo)
{
    executa(u"INSERT INTO SPED_CONFIG (EMPRESA, CONTADOR, IND_PROCESSO, PROCESSO) VALUES ('0002', 'C2', '1', 'P2')"_s);
    // A row saved only for company 0002 leaves 0001 with an empty contador.
    EXPECT_EQ(le(u"0001"_s).contador, QString());

    // The quote and SQL text in processo must come back unchanged, and 0002's row must keep P2.
    GravaConfigEmpresa(db(), u"0001"_s, {u"00002"_s, u"3"_s, u"12'3 OR '1'='1"_s});
    const ConfigEmpresa c = le(u"0001"_s);
    EXPECT_EQ(c.contador, u"00002"_s);
    EXPECT_EQ(c.indProcesso, u"3"_s);
    EXPECT_EQ(c.processo, u"12'3 OR '1'='1"_s);
    EXPECT_EQ(le(u"0002"_s).processo, u"P2"_s);

    // Saved again: one row, the new values.
    GravaConfigEmpresa(db(), u"0001"_s, {u"00003"_s, u"9"_s, QString()});
    // Saving again replaces the values; the count below confirms that 0001 still has one row, not
    // two.
    EXPECT_EQ(le(u"0001"_s).contador, u"00003"_s);
    TTIQuery q(&db());
    q.SQL << u"SELECT COUNT(*) AS N FROM SPED_CONFIG WHERE EMPRESA = '0001'"_s;
    q.Open();
    EXPECT_EQ(q.fieldByName(u"N"_s).asInteger(), 1);
}

TEST_P(EmpresaTeste, InsercaoQueFalhaDesfazAExclusao)
{
    GravaConfigEmpresa(db(), u"0001"_s, {u"00002"_s, u"9"_s, u"ANTIGO"_s});
    // CONTADOR holds 10 characters.
    EXPECT_THROW(GravaConfigEmpresa(db(), u"0001"_s, {u"CONTADOR-LONGO-DEMAIS"_s, u"1"_s, u"NOVO"_s}), EDatabaseError);
    // The rejected insertion also undoes the removal of the earlier row, so the second connection
    // still reads 00002 and ANTIGO.
    ConfigEmpresa c = le(u"0001"_s);
    EXPECT_EQ(c.contador, u"00002"_s);
    EXPECT_EQ(c.processo, u"ANTIGO"_s);
    // The connection's transaction is sound afterwards.
    EXPECT_EQ(LeConfigEmpresa(db(), u"0001"_s).processo, u"ANTIGO"_s);
    // After the failure, a new save on the same connection succeeds and is committed.
    GravaConfigEmpresa(db(), u"0001"_s, {u"00004"_s, u"1"_s, u"NOVO"_s});
    EXPECT_EQ(le(u"0001"_s).contador, u"00004"_s);
}

TEST_P(EmpresaTeste, OpcoesPorUsuarioETela)
{
    const QString tabela = m_local.DBLocalECF(u"OPCOES_USUARIO"_s);
    ASSERT_EQ(tabela, u"OPCOES_USUARIO0001"_s);
    const QString tela = QString::fromUtf16(kTelaOpcoes);
    // Saves for another user on the same screen and for the same user on another screen. Then two
    // saves for user 0001 on this screen: the second replaces the whole set, so rgPerfil
    // disappears and O'Nome, with its quote, stays.
    GravaOpcoes(db(), tabela, u"0002"_s, tela, {{u"CbInv"_s, u"N"_s}});
    GravaOpcoes(db(), tabela, u"0001"_s, u"OUTRA.EXE"_s, {{u"CbInv"_s, u"N"_s}});
    GravaOpcoes(db(), tabela, u"0001"_s, tela, {{u"CbInv"_s, u"S"_s}, {u"rgPerfil"_s, u"2"_s}});
    GravaOpcoes(db(), tabela, u"0001"_s, tela, {{u"CbInv"_s, u"S"_s}, {u"O'Nome"_s, u"N"_s}});

    auto outra = outraConexao();
    const QList<OpcaoUsuario> lidas = CarregaOpcoes(*outra, tabela, u"0001"_s, tela);
    QStringList pares;
    for (const OpcaoUsuario &o : lidas)
        pares << o.componente + u'=' + o.valor;
    pares.sort();
    // Sorted first, because the order CarregaOpcoes returns is not relied on.
    EXPECT_EQ(pares, (QStringList{u"CbInv=S"_s, u"O'Nome=N"_s}));
    // The saves for user 0001 on this screen left the other user's row and the other screen's row
    // alone: one each.
    EXPECT_EQ(CarregaOpcoes(*outra, tabela, u"0002"_s, tela).size(), 1);
    EXPECT_EQ(CarregaOpcoes(*outra, tabela, u"0001"_s, u"OUTRA.EXE"_s).size(), 1);

    // A value too long for VALOR: nothing changes.
    EXPECT_THROW(GravaOpcoes(db(), tabela, u"0001"_s, tela, {{u"CbInv"_s, u"N"_s}, {u"X"_s, QString(30, u'x')}}),
                 EDatabaseError);
    // The rejected save leaves user 0001's two options in place.
    EXPECT_EQ(CarregaOpcoes(*outra, tabela, u"0001"_s, tela).size(), 2);
}

LIVRANO_POR_SERVIDOR(EmpresaTeste);

} // namespace
