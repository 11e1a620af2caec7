// The ICMS and IPI assessments after the walk, on the demo ERP database, once per server: E110 and E116
// from given totals (the balance both ways, the due date past a weekend), E115 from the benefit codes of
// the month's items, the E510 rows and E520, and the credit balances carried in from the previous period
// (typed, read from the previous month's file in the folder, or missing and said).
#include "app/conferencia/validadorsped.h"
#include "app/motor/cadastros.h"
#include "app/motor/contexto.h"
#include "app/motor/extracao/apuracao.h"
#include "app/motor/motorgeracao.h"
#include "app/motor/resumogeracao.h"
#include "app/motor/saldoanterior.h"
#include "tests/app/motor/basedemomotor.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "tests/aplicacaonucleo.h"
#include "tests/demo/banco/basemodelo.h"
#include "tests/efd/efdtestutil.h"
#include "efd/base/cp1252.h"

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

    // Block E of a run of `c` given `e` (its result in `*res`); the file passes the check.
    QStringList gera(const ConfiguracaoGeracao &c, const Entrada &e, ResultadoGeracao *res = nullptr)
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
        if (res)
            *res = r;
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

// The fields of a register's line ("|E110|a|b|" gives "", "E110", "a", "b", "").
QStringList campos(const QString &linha)
{
    return linha.split(u'|');
}

// E110 and E520 with a credit balance carried in (typed): it enters the balance before anything is paid,
// and what it leaves is carried on; there is an E116 only for what remains to pay.
TEST_P(ApuracaoTest, TheCreditBalanceCarriedInEntersTheBalance)
{
    cfg.CbE100 = cfg.CbE500 = true;
    struct Caso
    {
        const char *icms, *ipi;   // typed
        const char *e110, *e116, *e520;
    };
    const Caso casos[] = {
        // Less than the month's balance: the rest is paid.
        {"100", "10,5",
         "|E110|1000,00|0,00|0,00|0,00|400,00|0,00|0,00|0,00|100,00|500,00|0,00|500,00|0,00|0,00|",
         "|E116|000|500,00|10032026|144910014|||||022026|", "|E520|10,50|50,00|0,00|0,00|0,00|0,00|39,50|"},
        // More: nothing to pay, the rest carried on.
        {"199.589,38", "1.000",
         "|E110|1000,00|0,00|0,00|0,00|400,00|0,00|0,00|0,00|199589,38|0,00|0,00|0,00|198989,38|0,00|", nullptr,
         "|E520|1000,00|50,00|0,00|0,00|0,00|950,00|0,00|"},
        // Just the balance: nothing either way.
        {"600,00", "50.00",
         "|E110|1000,00|0,00|0,00|0,00|400,00|0,00|0,00|0,00|600,00|0,00|0,00|0,00|0,00|0,00|", nullptr,
         "|E520|50,00|50,00|0,00|0,00|0,00|0,00|0,00|"},
        // Zero typed: as without any, and nothing to look at.
        {"0", "0,00",
         "|E110|1000,00|0,00|0,00|0,00|400,00|0,00|0,00|0,00|0,00|600,00|0,00|600,00|0,00|0,00|",
         "|E116|000|600,00|10032026|144910014|||||022026|", "|E520|0,00|50,00|0,00|0,00|0,00|0,00|50,00|"},
    };
    Entrada e;
    e.debitos = "1000";
    e.creditos = "400";
    e.debIpi = "50";
    for (const Caso &c : casos) {
        ConfiguracaoGeracao p = cfg;
        p.EdtSaldoCredorAnt = QString::fromLatin1(c.icms);
        p.EdtSaldoCredorAntIPI = QString::fromLatin1(c.ipi);
        ResultadoGeracao r;
        const QStringList l = gera(p, e, &r);
        EXPECT_EQ(comCodigo(l, u"E110"_qs), QStringList{QString::fromLatin1(c.e110)}) << c.icms;
        EXPECT_EQ(comCodigo(l, u"E116"_qs), c.e116 ? QStringList{QString::fromLatin1(c.e116)} : QStringList()) << c.icms;
        EXPECT_EQ(comCodigo(l, u"E520"_qs), QStringList{QString::fromLatin1(c.e520)}) << c.ipi;
        // Nothing to look at, and nothing said but in the progress log.
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(r.informacoes.isEmpty()) << r.informacoes.join(u'\n').toStdString();
        const QString log = QString::fromUtf8(efdtest::readBytes(r.arquivoLog));
        const QString icms = textoComMilhar(*ConfiguracaoGeracao::valorDigitado(p.EdtSaldoCredorAnt));
        const QString ipi = textoComMilhar(*ConfiguracaoGeracao::valorDigitado(p.EdtSaldoCredorAntIPI));
        EXPECT_TRUE(log.contains(u"Saldo credor anterior de %1 informado (E110 VL_SLD_CREDOR_ANT)."_qs.arg(icms))) << log.toStdString();
        EXPECT_TRUE(log.contains(u"Saldo credor anterior do IPI de %1 informado (E520 VL_SD_ANT_IPI)."_qs.arg(ipi))) << log.toStdString();
    }
}

// A file of the previous period as this program writes it (Windows-1252, CR LF) for the company of
// `documento`: an E110 carrying `icms` on and an E520 carrying `ipi` on (nullptr: no such register).
void escreveArquivo(const QString &caminho, const QString &documento, QDate inicio, const char *icms, const char *ipi)
{
    const QDate fim = inicio.addMonths(1).addDays(-1);
    const QString ini = inicio.toString(u"ddMMyyyy"_qs), fin = fim.toString(u"ddMMyyyy"_qs);
    QStringList l{u"|0000|020|0|%1|%2|Comércio de Utilidades Exemplo Ltda|%3||SP|110042490114|3550308|||A|1|"_qs.arg(ini, fin, documento),
                  u"|0001|0|"_qs, u"|0990|2|"_qs, u"|C001|1|"_qs, u"|C990|2|"_qs, u"|E001|0|"_qs};
    if (icms) {
        const QString v = QString::fromLatin1(icms);
        l << u"|E100|%1|%2|"_qs.arg(ini, fin)
          << u"|E110|0,00|0,00|0,00|0,00|%1|0,00|0,00|0,00|0,00|0,00|0,00|0,00|%1|0,00|"_qs.arg(v);
    }
    if (ipi)
        l << u"|E500|0|%1|%2|"_qs.arg(ini, fin) << u"|E520|0,00|0,00|%1|0,00|0,00|%1|0,00|"_qs.arg(QString::fromLatin1(ipi));
    l << u"|E990|%1|"_qs.arg(l.size() - 4);
    l << u"|9999|%1|"_qs.arg(l.size() + 1);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(efd::toCp1252(l.join(u"\r\n"_qs) + u"\r\n"_qs));
}

// With nothing typed, the balances come from the company's file of the previous month in the output
// folder, found by its 0000 under any name (the default name first); a file of another company or another
// month is not taken, files that disagree give none, and a balance not found is written as 0,00 with a
// warning that leaves the run with something to look at.
TEST_P(ApuracaoTest, TheBalancesCarriedInComeFromThePreviousMonthsFileOfTheCompany)
{
    cfg.CbE100 = cfg.CbE500 = true;
    QString documento;
    {
        TTIQuery q(&db);
        q.SQL = QStringList{u"SELECT EMP_CNPJ FROM EMPRESA WHERE EMP_PAT = '0001'"_qs};
        q.Open();
        ASSERT_FALSE(q.eof());
        documento = RemovePontuacao(q.field(0).asString());
        ASSERT_EQ(documento.size(), 14);
    }
    const QString outraEmpresa = u"44555666000177"_qs;
    const QDate janeiro(2026, 1, 1), dezembro(2025, 12, 1), fevereiro(2026, 2, 1);
    struct Arquivo
    {
        const char *nome;
        bool daEmpresa;
        QDate mes;
        const char *icms, *ipi;   // the balances it carries on; nullptr: no E110 / no E520
    };
    struct Caso
    {
        const char *descricao;
        std::vector<Arquivo> arquivos;
        const char *digitado;      // the ICMS balance typed, or nullptr
        const char *e110, *e520;   // VL_SLD_CREDOR_ANT and VL_SD_ANT_IPI written
        const char *icms, *ipi;    // what the summary says: an information, a warning (its start), or nothing
    };
    const char *semArquivo = "Saldo credor%1 do período anterior não encontrado: nenhum arquivo EFD de 01/2026 desta empresa";
    const Caso casos[] = {
        {"the default name", {{"Livrano_0126.txt", true, janeiro, "199589,38", "1200,5"}}, nullptr, "199589,38", "1200,50",
         "Saldo credor anterior de 199.589,38 lido de Livrano_0126.txt (E110 VL_SLD_CREDOR_ANT).",
         "Saldo credor anterior do IPI de 1.200,50 lido de Livrano_0126.txt (E520 VL_SD_ANT_IPI)."},
        {"another name, among files that are no EFD file",
         {{"notas.txt", true, {}, nullptr, nullptr}, {"janeiro.TXT", true, janeiro, "1234,56", "0,00"}, {"vazio.txt", true, {}, nullptr, nullptr}},
         nullptr, "1234,56", "0,00",
         "Saldo credor anterior de 1.234,56 lido de janeiro.TXT (E110 VL_SLD_CREDOR_ANT).",
         "Saldo credor anterior do IPI de 0,00 lido de janeiro.TXT (E520 VL_SD_ANT_IPI)."},
        {"another company's file", {{"Livrano_0126.txt", false, janeiro, "500,00", "5,00"}}, nullptr, "0,00", "0,00", semArquivo,
         semArquivo},
        {"files of other months",
         {{"Livrano_0126.txt", true, dezembro, "500,00", "5,00"}, {"fevereiro.txt", true, fevereiro, "700,00", "7,00"}}, nullptr,
         "0,00", "0,00", semArquivo, semArquivo},
        {"two files that disagree on ICMS and agree on IPI",
         {{"Livrano_0126.txt", true, janeiro, "100,00", "3,00"}, {"copia.txt", true, janeiro, "200,00", "3,00"}}, nullptr, "0,00",
         "3,00",
         "Saldo credor do período anterior não lido: os arquivos de 01/2026 desta empresa divergem (Livrano_0126.txt: 100,00; "
         "copia.txt: 200,00). E110 VL_SLD_CREDOR_ANT gerado com 0,00.",
         "Saldo credor anterior do IPI de 3,00 lido de Livrano_0126.txt e de copia.txt (E520 VL_SD_ANT_IPI)."},
        {"a file without the ICMS assessment", {{"Livrano_0126.txt", true, janeiro, nullptr, "9,99"}}, nullptr, "0,00", "9,99",
         "Saldo credor do período anterior não encontrado: Livrano_0126.txt, de 01/2026, não traz E110 VL_SLD_CREDOR_TRANSPORTAR.",
         "Saldo credor anterior do IPI de 9,99 lido de Livrano_0126.txt (E520 VL_SD_ANT_IPI)."},
        {"a typed balance wins over the file", {{"Livrano_0126.txt", true, janeiro, "100,00", "4,00"}}, "10", "10,00", "4,00", nullptr,
         "Saldo credor anterior do IPI de 4,00 lido de Livrano_0126.txt (E520 VL_SD_ANT_IPI)."},
        {"nothing in the folder", {}, nullptr, "0,00", "0,00", semArquivo, semArquivo},
    };
    Entrada e;
    e.debitos = "1000";
    e.creditos = "400";
    e.debIpi = "50";
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        const QString pasta = dir.filePath(u"caso%1"_qs.arg(++n));
        ASSERT_TRUE(QDir().mkpath(pasta));
        for (const Arquivo &a : c.arquivos) {
            const QString caminho = QDir(pasta).filePath(QString::fromLatin1(a.nome));
            if (!a.mes.isValid()) {
                // A text file that is no EFD file (or an empty one).
                QFile f(caminho);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                if (QByteArray(a.nome) == "notas.txt")
                    f.write(QByteArray("|0000| não é EFD\r\n") + QByteArray(100000, 'x'));
                continue;
            }
            escreveArquivo(caminho, a.daEmpresa ? documento : outraEmpresa, a.mes, a.icms, a.ipi);
        }
        ConfiguracaoGeracao p = cfg;
        p.EdtLocal = pasta;
        if (c.digitado)
            p.EdtSaldoCredorAnt = QString::fromLatin1(c.digitado);
        ResultadoGeracao r;
        const QStringList l = gera(p, e, &r);
        const QStringList e110 = comCodigo(l, u"E110"_qs), e520 = comCodigo(l, u"E520"_qs);
        ASSERT_EQ(e110.size(), 1);
        ASSERT_EQ(e520.size(), 1);
        EXPECT_EQ(campos(e110[0]).value(10), QString::fromLatin1(c.e110)) << e110[0].toStdString();
        EXPECT_EQ(campos(e520[0]).value(2), QString::fromLatin1(c.e520)) << e520[0].toStdString();
        // What the summary says of each: a warning (then the run has something to look at) or where it came from.
        QStringList avisos;
        for (const auto &[imposto, texto] : {std::pair{u""_qs, c.icms}, std::pair{u" do IPI"_qs, c.ipi}}) {
            if (!texto) {
                EXPECT_TRUE(r.informacoes.filter(u"Saldo credor anterior de "_qs).isEmpty()) << r.informacoes.join(u'\n').toStdString();
                continue;
            }
            QString t = QString::fromUtf8(texto);
            if (t.contains(u"%1"_qs))
                t = t.arg(imposto);
            if (t.startsWith(u"Saldo credor anterior"_qs)) {
                EXPECT_TRUE(r.informacoes.contains(t)) << t.toStdString() << "\n" << r.informacoes.join(u'\n').toStdString();
                continue;
            }
            avisos << t;
            EXPECT_EQ(r.mensagens.filter(t).size(), 1) << t.toStdString() << "\n" << r.mensagens.join(u'\n').toStdString();
        }
        EXPECT_EQ(r.mensagens.size(), avisos.size()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(geracaoComPendencias(r), !avisos.isEmpty());
        EXPECT_EQ(resumoGeracao(r).contains(u"Aviso: Saldo credor"_qs), !avisos.isEmpty());
    }
    // The whole warning, once: what was not found, what was written, where to give it.
    ConfiguracaoGeracao p = cfg;
    p.EdtLocal = dir.filePath(u"caso%1"_qs.arg(n));
    ResultadoGeracao r;
    gera(p, e, &r);
    EXPECT_EQ(r.mensagens,
              (QStringList{u"Saldo credor do período anterior não encontrado: nenhum arquivo EFD de 01/2026 desta empresa em \"%1\". "
                           "E110 VL_SLD_CREDOR_ANT gerado com 0,00. Informe-o em \"Saldo credor anterior\" da apuração de ICMS "
                           "(--saldo-credor-anterior na linha de comando) ou gere antes o arquivo de 01/2026 na mesma pasta."_qs
                               .arg(QDir::toNativeSeparators(p.EdtLocal)),
                           u"Saldo credor do IPI do período anterior não encontrado: nenhum arquivo EFD de 01/2026 desta empresa em "
                           "\"%1\". E520 VL_SD_ANT_IPI gerado com 0,00. Informe-o em \"Saldo credor anterior\" da apuração de IPI "
                           "(--saldo-credor-anterior-ipi na linha de comando) ou gere antes o arquivo de 01/2026 na mesma pasta."_qs
                               .arg(QDir::toNativeSeparators(p.EdtLocal))}));
    // Without the assessments, nothing is looked for and nothing said.
    p.CbE100 = p.CbE500 = false;
    MotorGeracao motor(db, local, dir.filePath(u"Logs"_qs));
    r = motor.Gera(p);
    EXPECT_TRUE(r.mensagens.filter(u"Saldo credor"_qs).isEmpty()) << r.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(r.informacoes.filter(u"Saldo credor"_qs).isEmpty());
}

// The next month, generated in the same folder with the demo's documents, carries in what the month before
// carried on, and both files pass the whole check (the cross-register arithmetic of E110 and E520).
TEST_P(ApuracaoTest, TheNextMonthCarriesInWhatTheProgramWroteTheMonthBefore)
{
    ConfiguracaoGeracao p = ConfiguracaoGeracao::padrao(QDate(2026, 2, 10));   // January 2026
    p.CbEmpresa = cfg.CbEmpresa;
    p.EdtArq = p.nomeArquivoPadrao();
    p.EdtLocal = cfg.EdtLocal;
    p.CbE100 = p.CbE500 = true;
    p.aplicaRegras();   // the IPI assessment makes the company industrial, as in the window
    // A large balance typed in January, so that a credit is carried on to February.
    p.EdtSaldoCredorAnt = u"500.000,00"_qs;
    p.EdtSaldoCredorAntIPI = u"40.000,00"_qs;
    ValidadorSped validador;
    MotorGeracao motor(db, local, dir.filePath(u"Logs"_qs));
    motor.validador = &validador;
    const ResultadoGeracao jan = motor.Gera(p);
    EXPECT_EQ(jan.ocorrenciasValidacao, 0) << efdtest::linesOf(efdtest::readBytes(jan.arquivoErros)).join(u'\n').toStdString();
    const QStringList lJan = efdtest::linesOf(efdtest::readBytes(jan.arquivo));
    ASSERT_EQ(comCodigo(lJan, u"E110"_qs).size(), 1);
    ASSERT_EQ(comCodigo(lJan, u"E520"_qs).size(), 1);
    const QString transportado = campos(comCodigo(lJan, u"E110"_qs)[0]).value(14);
    const QString transportadoIpi = campos(comCodigo(lJan, u"E520"_qs)[0]).value(7);
    ASSERT_GT(valor(transportado.toLatin1().constData()), Amount());
    ASSERT_GT(valor(transportadoIpi.toLatin1().constData()), Amount());

    // February, named otherwise by the clerk: January's file is found all the same.
    ConfiguracaoGeracao f = cfg;
    f.CbE100 = f.CbE500 = true;
    f.CbC100 = f.CbC400 = f.CbC500 = f.CbD100 = f.CbD500 = true;
    f.aplicaRegras();
    f.EdtArq = u"fevereiro.txt"_qs;
    const ResultadoGeracao fev = motor.Gera(f);
    EXPECT_EQ(fev.ocorrenciasValidacao, 0) << efdtest::linesOf(efdtest::readBytes(fev.arquivoErros)).join(u'\n').toStdString();
    const QStringList lFev = efdtest::linesOf(efdtest::readBytes(fev.arquivo));
    ASSERT_EQ(comCodigo(lFev, u"E110"_qs).size(), 1);
    EXPECT_EQ(campos(comCodigo(lFev, u"E110"_qs)[0]).value(10), transportado);
    EXPECT_EQ(campos(comCodigo(lFev, u"E520"_qs)[0]).value(2), transportadoIpi);
    EXPECT_TRUE(fev.informacoes.contains(u"Saldo credor anterior de %1 lido de Livrano_0126.txt (E110 VL_SLD_CREDOR_ANT)."_qs.arg(
        textoComMilhar(valor(transportado.toLatin1().constData())))))
        << fev.informacoes.join(u'\n').toStdString();
    EXPECT_TRUE(fev.mensagens.filter(u"Saldo credor"_qs).isEmpty()) << fev.mensagens.join(u'\n').toStdString();
}

// A typed balance that is no amount stops the run before anything is done, naming its field; it is not
// looked at without its assessment.
TEST_P(ApuracaoTest, ATypedBalanceThatIsNoAmountIsRefused)
{
    struct Caso
    {
        bool e100, e500;
        const char *icms, *ipi;
        const char *campo;   // nullptr: the run goes on
    };
    const Caso casos[] = {
        {true, false, "12,345", "", "EdtSaldoCredorAnt"},
        {false, true, "", "-1", "EdtSaldoCredorAntIPI"},
        {false, true, "abc", "1,00", nullptr},
        {true, false, "1,00", "abc", nullptr},
    };
    for (const Caso &c : casos) {
        ConfiguracaoGeracao p = cfg;
        p.CbE100 = c.e100;
        p.CbE500 = c.e500;
        p.EdtSaldoCredorAnt = QString::fromLatin1(c.icms);
        p.EdtSaldoCredorAntIPI = QString::fromLatin1(c.ipi);
        MotorGeracao motor(db, local, dir.filePath(u"Logs"_qs));
        if (!c.campo) {
            EXPECT_NO_THROW(motor.Gera(p)) << c.icms << " " << c.ipi;
            continue;
        }
        try {
            motor.Gera(p);
            ADD_FAILURE() << "accepted " << c.icms << " " << c.ipi;
        } catch (const EEntradaInvalida &e) {
            EXPECT_EQ(e.campo(), QString::fromLatin1(c.campo));
            EXPECT_TRUE(e.mensagem().startsWith(u"Saldo credor anterior"_qs)) << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().contains(u"1.234,56"_qs)) << e.mensagem().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servidores, ApuracaoTest, ::testing::Values(u"FB"_qs, u"PG"_qs),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

// The amounts a user types, and the thousands the summary shows.
TEST(SaldoDigitado, BrazilianOrPlainAmountsWithUpToTwoDecimals)
{
    const struct
    {
        const char *texto, *valor;   // nullptr: no amount
    } casos[] = {
        {"1.234,56", "1234,56"}, {"1234,56", "1234,56"}, {"1234.56", "1234,56"}, {"1.234", "1234,00"}, {"199.589,38", "199589,38"},
        {"1.234.567,8", "1234567,80"}, {" 10 ", "10,00"}, {"0", "0,00"}, {"0,5", "0,50"}, {"12.5", "12,50"},
        {"", nullptr}, {"abc", nullptr}, {"-5", nullptr}, {"1,234.56", nullptr}, {"1.23,40", nullptr}, {"12,345", nullptr},
        {"1.2345,00", nullptr}, {"1,2,3", nullptr}, {"1.234.56", nullptr}, {",50", nullptr}, {"R$ 10", nullptr},
    };
    for (const auto &c : casos) {
        const std::optional<Amount> v = ConfiguracaoGeracao::valorDigitado(QString::fromLatin1(c.texto));
        if (!c.valor) {
            EXPECT_FALSE(v.has_value()) << c.texto;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.texto;
        EXPECT_EQ(v->toString(), QString::fromLatin1(c.valor)) << c.texto;
    }
    EXPECT_EQ(textoComMilhar(valor("199589.38")), u"199.589,38");
    EXPECT_EQ(textoComMilhar(valor("1234567")), u"1.234.567,00");
    EXPECT_EQ(textoComMilhar(valor("999.999")), u"1.000,00");
    EXPECT_EQ(textoComMilhar(valor("-1234")), u"-1.234,00");
    EXPECT_EQ(textoComMilhar(valor("123")), u"123,00");
}

} // namespace
