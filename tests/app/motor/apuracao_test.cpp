// The ICMS and IPI assessments after the walk, on the demo ERP database, once per server: E110 and E116
// from given totals (the balance both ways, the due date past a weekend), E115 from the benefit codes of
// the month's items, the E510 rows and E520.
#include "app/conferencia/validadorsped.h"
#include "app/motor/contexto.h"
#include "app/motor/extracao/apuracao.h"
#include "app/motor/motorgeracao.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "tests/aplicacaonucleo.h"
#include "tests/demo/banco/basemodelo.h"
#include "tests/efd/efdtestutil.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// The lines of Block E of a written file.
QStringList blocoE(const QString &arquivo)
{
    QStringList e;
    for (const QString &l : efdtest::linesOf(efdtest::readBytes(arquivo)))
        if (l.startsWith(u"|E"_qs))
            e << l;
    return e;
}

Amount valor(const char *texto)
{
    return *Amount::parse(QString::fromLatin1(texto));
}

// One call of BuscaTotalNotaE500.
struct ItemIPI
{
    const char *cfop, *cst, *base, *ipi;
};

// What a run is given before the assessments: the ICMS and IPI totals and the IPI items.
struct Entrada
{
    const char *debitos = "0", *creditos = "0", *ajDebitos = "0", *ajCreditos = "0";
    const char *debIpi = "0", *credIpi = "0";
    std::vector<ItemIPI> itens;
};

// Feeds the run's totals as the document groups would.
class AlimentaTotais : public GrupoAposPercurso
{
public:
    AlimentaTotais(ContextoGeracao &ctx, const Entrada &e) : GrupoAposPercurso(ctx), m_e(e) {}
    void executa() override
    {
        m_ctx.ApuracaoICMS_E100(valor(m_e.debitos), Amount(), Amount(), Amount());
        m_ctx.ApuracaoICMS_E100(Amount(), valor(m_e.creditos), Amount(), Amount());
        m_ctx.ApuracaoICMS_E100(Amount(), Amount(), valor(m_e.ajDebitos), Amount());
        m_ctx.ApuracaoICMS_E100(Amount(), Amount(), Amount(), valor(m_e.ajCreditos));
        m_ctx.ApuracaoIPI_E500(valor(m_e.debIpi), Amount());
        m_ctx.ApuracaoIPI_E500(Amount(), valor(m_e.credIpi));
        for (const ItemIPI &i : m_e.itens)
            m_ctx.BuscaTotalNotaE500(QString::fromLatin1(i.cfop), QString::fromLatin1(i.cst), Amount(), valor(i.base),
                                     valor(i.ipi));
    }

private:
    const Entrada &m_e;
};

class ApuracaoTest : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        if (GetParam() == u"PG" && qEnvironmentVariable("LIVRANO_PG_HOST").isEmpty())
            GTEST_SKIP() << "no PostgreSQL server: run the tests through scripts/test.sh";
        garanteAplicacaoNucleo();
        QString erro;
        ASSERT_NO_THROW(ConectaBanco(db, &erro, demoteste::copiaModelo(demoteste::kModeloMotor, GetParam(), dir.path(), &base)));
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        local.CarregaArqLocal(db);
        local.setEmpresa(u"0001 - DEMO"_qs);
        QDir(dir.path()).mkpath(u"SPED"_qs);
        // Only the assessments: no document group, so the totals are the ones given.
        cfg = ConfiguracaoGeracao::padrao(QDate(2026, 3, 18));
        cfg.CbEmpresa = u"0001 - DEMO"_qs;
        cfg.EdtArq = cfg.nomeArquivoPadrao();
        cfg.EdtLocal = dir.filePath(u"SPED"_qs);
        cfg.CbC100 = cfg.CbC400 = cfg.CbC500 = cfg.CbD100 = cfg.CbD500 = false;
    }

    void TearDown() override
    {
        db.SetConnected(false);
        demoteste::apagaCopia(GetParam(), base);
    }

    // Block E of a run of `c` given `e`; the file passes the check.
    QStringList gera(const ConfiguracaoGeracao &c, const Entrada &e)
    {
        // Totals fed without their documents: E110 and E520 cannot add up with documents the file does not
        // hold, so the registers are checked one by one (the cross-register check has its own cases).
        ValidadorSped validador;
        validador.setConferenciaCruzada(false);
        MotorGeracao motor(db, local, dir.filePath(u"Logs"_qs));
        motor.validador = &validador;
        motor.fabricaGrupos = [&e](ContextoGeracao &ctx) {
            GruposExtracao g = gruposDasCaixas(ctx);
            g.aposPercurso.insert(g.aposPercurso.begin(), std::make_unique<AlimentaTotais>(ctx, e));
            return g;
        };
        const ResultadoGeracao r = motor.Gera(c);
        EXPECT_EQ(r.ocorrenciasValidacao, 0) << efdtest::linesOf(efdtest::readBytes(r.arquivoErros)).join(u'\n').toStdString();
        return blocoE(r.arquivo);
    }

    void executa(const QString &sql)
    {
        TTIQuery q(&db);
        q.SQL = QStringList{sql};
        q.ExecSQL();
        db.transaction().CommitRetaining();
    }

    QTemporaryDir dir;
    TTIDatabase db;
    QString base;
    ArqLocal local;
    ConfiguracaoGeracao cfg;
};

TEST_P(ApuracaoTest, E110AndE116FromTheTotals)
{
    cfg.CbE100 = true;
    struct Caso
    {
        QDate fim;
        const char *icms[4];   // debits, credits, adjustment debits, adjustment credits
        const char *e110;
        const char *e116;   // nullptr: nothing to pay
    };
    const Caso casos[] = {
        // Debits above credits: the balance is paid on the 10th of the next month (a Friday).
        {{2023, 1, 31}, {"1000", "400", "50", "0"},
         "|E110|1000,00|50,00|0,00|0,00|400,00|0,00|0,00|0,00|0,00|650,00|0,00|650,00|0,00|0,00|",
         "|E116|000|650,00|10022023|144910014|||||012023|"},
        // The 10th is a Saturday, then a Sunday: paid on the Monday.
        {{2024, 1, 31}, {"100,10", "0", "0", "0,05"},
         "|E110|100,10|0,00|0,00|0,00|0,00|0,05|0,00|0,00|0,00|100,05|0,00|100,05|0,00|0,00|",
         "|E116|000|100,05|12022024|144910014|||||012024|"},
        {{2024, 2, 29}, {"10", "0", "0", "0"},
         "|E110|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|10,00|0,00|10,00|0,00|0,00|",
         "|E116|000|10,00|11032024|144910014|||||022024|"},
        // December: due in January of the next year.
        {{2023, 12, 31}, {"10", "0", "0", "0"},
         "|E110|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|10,00|0,00|10,00|0,00|0,00|",
         "|E116|000|10,00|10012024|144910014|||||122023|"},
        {{2024, 9, 30}, {"10", "0", "0", "0"},
         "|E110|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|10,00|0,00|10,00|0,00|0,00|",
         "|E116|000|10,00|10102024|144910014|||||092024|"},
        {{2024, 11, 30}, {"10", "0", "0", "0"},
         "|E110|10,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|10,00|0,00|10,00|0,00|0,00|",
         "|E116|000|10,00|10122024|144910014|||||112024|"},
        // Credits above debits: nothing to pay, the credit balance is carried to the next period.
        {{2024, 6, 30}, {"100", "300", "0", "0"},
         "|E110|100,00|0,00|0,00|0,00|300,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|200,00|0,00|", nullptr},
        {{2024, 6, 30}, {"100", "60", "0", "40,01"},
         "|E110|100,00|0,00|0,00|0,00|60,00|40,01|0,00|0,00|0,00|0,00|0,00|0,00|0,01|0,00|", nullptr},
        // Even.
        {{2024, 6, 30}, {"300", "250", "20", "70"},
         "|E110|300,00|20,00|0,00|0,00|250,00|70,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|", nullptr},
        // Nothing moved.
        {{2024, 6, 30}, {"0", "0", "0", "0"},
         "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|", nullptr},
    };
    for (const Caso &c : casos) {
        ConfiguracaoGeracao p = cfg;
        p.dtEntIni = QDate(c.fim.year(), c.fim.month(), 1);
        p.dtEntFim = c.fim;
        QStringList esperado{u"|E001|0|"_qs, p.dtEntIni.toString(u"'|E100|'ddMMyyyy"_qs) + c.fim.toString(u"'|'ddMMyyyy'|'"_qs),
                             QString::fromLatin1(c.e110)};
        if (c.e116)
            esperado << QString::fromLatin1(c.e116);
        esperado << QStringLiteral("|E990|%1|").arg(esperado.size() + 1);
        Entrada e;
        e.debitos = c.icms[0];
        e.creditos = c.icms[1];
        e.ajDebitos = c.icms[2];
        e.ajCreditos = c.icms[3];
        EXPECT_EQ(gera(p, e), esperado) << c.e110;
    }
}

// The E115 rows of a month, computed here from the items of the company's issued invoices and the
// benefit codes of TRIBCST: per benefit code and item rate, the item values at the item's rate (at the
// customer state's when the item has none), or for a company of Santa Catarina grossed up at the
// customer state's rate; in code and rate order.
QStringList e115Esperados(TTIDatabase &db, const ArqLocal &local, bool sc, const QDate &inicio, const QDate &fim)
{
    QMap<QPair<QString, QString>, QString> beneficios;   // (CODTRIB, NATUREZA) -> COD_BENEF of ICMS
    {
        TTIQuery q(&db);
        q.SQL = QStringList{u"SELECT CODTRIB, NATUREZA, TIPO, COD_BENEF FROM "_qs + local.DBLocalECF(u"TRIBCST"_qs)};
        for (q.Open(); !q.eof(); q.next())
            if (q.field(2).asString() == u"IC" && !q.field(3).asString().isEmpty())
                beneficios.insert({q.field(0).asString(), q.field(1).asString()}, q.field(3).asString());
    }
    TTIQuery q(&db);
    q.SQL = QStringList{
        u"SELECT I.CLA_TRIB, I.NATUREZA, I.VALOR, I.PERC_ICMS, I.EMPENHO, N.IMPRESSO, N.PROTOCOLO_NFE, N.DT_EMISSAO, "
        u"U.ALIQUOTA FROM "_qs + local.DBLocalECF(u"NOTAITEN"_qs) + u" I JOIN "_qs + local.DBLocalECF(u"NOTA"_qs)
        + u" N ON (N.FATURA = I.FATURA) JOIN "_qs + local.DBLocalECF(u"ENTIDADE"_qs) + u" E ON (E.CODCLI = N.CODCLI) JOIN "_qs
        + local.DBLocalECF(u"CADCEP"_qs) + u" C ON (C.CEP = E.CEP) JOIN "_qs + local.DBLocalECF(u"CIDADE"_qs)
        + u" D ON (D.COD_CID = C.COD_CID) JOIN "_qs + local.DBLocalECF(u"TABUF"_qs) + u" U ON (U.SIGLA_EST = D.COD_EST)"_qs};
    // Value units of 10^-10 (exact for the rates of the item) or a real for the gross-up.
    QMap<QPair<QString, qint64>, long double> somas;
    for (q.Open(); !q.eof(); q.next()) {
        const QDate data = q.field(7).asDate();
        const QString impresso = q.field(5).asString();
        if (data < inicio || data > fim || impresso == u"C" || impresso == u"D" || q.value(6).isNull()
            || q.field(4).asString() != u"N")
            continue;
        const QString codigo = beneficios.value({q.field(0).asString(), q.field(1).asString()});
        if (codigo.isEmpty())
            continue;
        const long double item = q.field(2).asCurrency().raw() / 1e4L;
        const Amount perc = q.field(3).asCurrency();
        const long double uf = q.field(8).asCurrency().raw() / 1e6L;   // a fraction
        long double v;
        if (sc)
            v = item / (1 - uf) * uf;
        else
            v = item * (perc > Amount() ? perc.raw() / 1e6L : uf);
        somas[{codigo, perc.raw()}] += v;
    }
    QStringList linhas;
    for (auto it = somas.cbegin(); it != somas.cend(); ++it)
        linhas << u"|E115|%1|%2||"_qs.arg(it.key().first, Amount::fromRaw(std::llround(it.value() * 1e4L)).toString());
    return linhas;
}

TEST_P(ApuracaoTest, E115FromTheBenefitCodesOfTheMonthsItems)
{
    cfg.CbE100 = true;
    for (const bool sc : {false, true}) {
        if (sc)
            executa(u"UPDATE EMPRESA SET EMP_ESTADO = 'SC' WHERE EMP_PAT = '0001'"_qs);
        const QStringList esperado = e115Esperados(db, local, sc, cfg.dtEntIni, cfg.dtEntFim);
        // The demo month has exempt sales in the state and outside it.
        ASSERT_GE(esperado.size(), 2) << sc;
        EXPECT_TRUE(esperado.filter(u"|SP000040|"_qs).size() >= 1) << sc;
        const QStringList e = gera(cfg, Entrada());
        ASSERT_GE(e.size(), 3);
        EXPECT_EQ(e.mid(3, e.size() - 4), esperado) << sc;
    }
}

TEST_P(ApuracaoTest, AnSCCompanyGrossesTheItemUpAtTheCustomerStatesRate)
{
    // One item of 83,00 to a customer of a state whose rate is 17: its benefit is 83 / 0,83 x 0,17.
    cfg.CbE100 = true;
    executa(u"UPDATE EMPRESA SET EMP_ESTADO = 'SC' WHERE EMP_PAT = '0001'"_qs);
    executa(u"UPDATE "_qs + local.DBLocalECF(u"TABUF"_qs) + u" SET ALIQUOTA = 17"_qs);
    executa(u"DELETE FROM "_qs + local.DBLocalECF(u"TRIBCST"_qs));
    {
        TTIQuery q(&db);
        q.SQL = QStringList{u"SELECT I.FATURA, I.ORDEM FROM "_qs + local.DBLocalECF(u"NOTAITEN"_qs) + u" I JOIN "_qs
                            + local.DBLocalECF(u"NOTA"_qs)
                            + u" N ON (N.FATURA = I.FATURA) WHERE N.DT_EMISSAO >= :DT_INI AND N.DT_EMISSAO <= :DT_FIN "
                              u"AND N.IMPRESSO = 'S' ORDER BY I.FATURA, I.ORDEM"_qs};
        q.ParamByName(u"DT_INI"_qs) = cfg.dtEntIni;
        q.ParamByName(u"DT_FIN"_qs) = cfg.dtEntFim;
        q.Open();
        ASSERT_FALSE(q.eof());
        const QString fatura = q.field(0).asString(), ordem = q.field(1).asString();
        q.Close();
        executa(u"UPDATE "_qs + local.DBLocalECF(u"NOTAITEN"_qs) + u" SET CLA_TRIB = 'ZZ', NATUREZA = 'Z.ZZZ', VALOR = 83, "
                u"EMPENHO = 'N' WHERE FATURA = '%1' AND ORDEM = %2"_qs.arg(fatura, ordem));
    }
    executa(u"INSERT INTO "_qs + local.DBLocalECF(u"TRIBCST"_qs)
            + u" (CODTRIB, NATUREZA, TIPO, COD_BENEF) VALUES ('ZZ', 'Z.ZZZ', 'IC', 'SC123456')"_qs);
    const QStringList e = gera(cfg, Entrada());
    ASSERT_EQ(e.size(), 5);
    EXPECT_EQ(e[3], u"|E115|SC123456|17,00||");
}

TEST_P(ApuracaoTest, E510RowsPerCfopAndSituationAndE520)
{
    cfg.CbE500 = true;
    const std::vector<ItemIPI> itens = {
        {"5101", "50", "100", "10"},
        {"6101", "50", "50,5", "5,05"},
        {"5101", "50", "200,0001", "20"},
        {"5101", "51", "1", "0"},   // another situation
        {"7101", "50", "100", "10"},   // an export: its own row, though in neither total
        {"", "50", "9", "9"},   // no CFOP or no situation: no row
        {"5101", "", "9", "9"},
    };
    const QStringList e510{
        u"|E510|5101|50|0,00|300,00|30,00|"_qs, u"|E510|6101|50|0,00|50,50|5,05|"_qs, u"|E510|5101|51|0,00|1,00|0,00|"_qs,
        u"|E510|7101|50|0,00|100,00|10,00|"_qs,
    };
    struct Caso
    {
        const char *deb, *cred, *e520;
    };
    const Caso casos[] = {
        {"300", "300", "|E520|0,00|300,00|300,00|0,00|0,00|0,00|0,00|"},
        {"500", "200,01", "|E520|0,00|500,00|200,01|0,00|0,00|0,00|299,99|"},
        {"100", "250", "|E520|0,00|100,00|250,00|0,00|0,00|150,00|0,00|"},
    };
    for (const Caso &c : casos) {
        Entrada e;
        e.debIpi = c.deb;
        e.credIpi = c.cred;
        e.itens = itens;
        QStringList esperado{u"|E001|0|"_qs, u"|E500|0|01022026|28022026|"_qs};
        esperado << e510 << QString::fromLatin1(c.e520);
        // No ICMS assessment asked: no E100.
        esperado << QStringLiteral("|E990|%1|").arg(esperado.size() + 1);
        EXPECT_EQ(gera(cfg, e), esperado) << c.e520;
    }
}

TEST_P(ApuracaoTest, BothAssessmentsInOneRun)
{
    cfg.CbE100 = cfg.CbE500 = true;
    Entrada e;
    e.debitos = "10";
    e.debIpi = "1";
    const QStringList l = gera(cfg, e);
    ASSERT_GE(l.size(), 7);
    EXPECT_EQ(l[1], u"|E100|01022026|28022026|");
    EXPECT_TRUE(l.contains(u"|E116|000|10,00|10032026|144910014|||||022026|"_qs));
    EXPECT_EQ(l[l.size() - 3], u"|E500|0|01022026|28022026|");
    EXPECT_EQ(l[l.size() - 2], u"|E520|0,00|1,00|0,00|0,00|0,00|0,00|1,00|");
}

INSTANTIATE_TEST_SUITE_P(Servidores, ApuracaoTest, ::testing::Values(u"FB"_qs, u"PG"_qs),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
