// The coupon-printer extraction on a copy of the demo database with one printer day written in by the
// test, once per server: the C400 family in profiles A and B, the day adding up as the standard asks
// (gross sale = partial totals; summary = coupons' items) and the file check finding nothing.
#include "app/conferencia/validadorsped.h"
#include "app/motor/motorgeracao.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "data/titransaction.h"
#include "tests/app/motor/basedemomotor.h"
#include "tests/efd/efdtestutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CupomFiscalTest : public BaseDemoMotorTest
{
protected:
    void SetUp() override
    {
        BaseDemoMotorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cfg.CbC100 = false;
        cfg.Cb1600 = true;
        cfg.CbE100 = true;   // the ICMS assessment that the validator requires of every file
        diaDeVenda();
    }

    QString primeiro(const QString &sql)
    {
        TTIQuery q(&db);
        q.SQL = QStringList{sql};
        q.Open();
        return q.eof() ? QString() : q.field(0).asString();
    }

    // One station's day: a reduction of 30,00 at 18 %, a valid coupon of two items (10,00 and 20,00) and
    // a cancelled one.
    void diaDeVenda()
    {
        estacao = primeiro(u"SELECT MIN(ESTCODIGO) FROM "_qs + local.DBLocalECF(u"ECFESTACAO"_qs));
        produto = primeiro(u"SELECT MIN(CODIGO) FROM "_qs + local.DBLocalECF(u"PRODUTO"_qs));
        ASSERT_FALSE(estacao.isEmpty());
        ASSERT_FALSE(produto.isEmpty());
        const QString e = u'\'' + estacao + u'\'';
        const QStringList comandos = {
            u"INSERT INTO %1 (ECFCODIGO, REDNUMSERIE, REDDATAMOVIMENTO, REDCRO, REDCRZ, REDCOO, REDVLRGRANDETOTAL, "
            "REDVLRVENDABRUTA, REDVLRACRESCIMOS, REDVLRDESCONTOS, REDVLRCANCELAMENTOS, REDVLRSUBSTTRIBUTARIA, REDVLRISENTOS, "
            "REDVLRNAOTRIBUTADO) VALUES (%2, 'BE0912100000000001', '2026-02-10', 1, 5, 120, 1000, 30, 0, 0, 0, 0, 0, 0)"_qs
                .arg(local.DBLocalECF(u"ECFREDUCAOZ"_qs), e),
            u"INSERT INTO %1 (ECFCODIGO, REDDATAMOVIMENTO, RALINDICE, RALTIPO, RALALIQUOTA, RALVLRTOTAL) VALUES "
            "(%2, '2026-02-10', 1, 'T', 1800, 30)"_qs.arg(local.DBLocalECF(u"ECFREDUCAOZALIQUOTA"_qs), e),
            u"INSERT INTO %1 (ECFCODIGO, REDDATAMOVIMENTO, RALINDICE, RALTIPO, RALALIQUOTA, RALVLRTOTAL) VALUES "
            "(%2, '2026-02-10', 95, 'T', 1200, 7)"_qs.arg(local.DBLocalECF(u"ECFREDUCAOZALIQUOTA"_qs), e),
            u"INSERT INTO %1 (EMPCODIGO, CUPCODIGO, CUPCUPCOD, CUPSITUACAO, CUPDTEMIS, PESCODIGO, CUPVLRPRODUTO, CUPVLRACRES, "
            "CUPVLRDESC, CUPVLRTOTAL) VALUES (1, 77, 77, 1, '2026-02-10', 'X', 30, 0, 0, 30)"_qs.arg(local.DBLocalECF(u"CUPOMFISCAL"_qs)),
            u"INSERT INTO %1 (EMPCODIGO, CUPCODIGO, CUPCUPCOD, CUPSITUACAO, CUPDTEMIS, PESCODIGO, CUPVLRPRODUTO, CUPVLRACRES, "
            "CUPVLRDESC, CUPVLRTOTAL) VALUES (1, 78, 78, 2, '2026-02-10', 'X', 5, 0, 0, 5)"_qs.arg(local.DBLocalECF(u"CUPOMFISCAL"_qs)),
        };
        db.transaction().EmUmaTransacao([&] {
            TTIQuery q(&db);
            for (const QString &c : comandos) {
                q.SQL = QStringList{c};
                q.ExecSQL();
            }
            const QString item = u"INSERT INTO %1 (EMPCODIGO, CUPCODIGO, ECFCODIGO, PROCODIGO, CFOCODIGO, CPRTXICMS, CPRQTDE, "
                                 "CPRVLRUNITARIO, CPRINDTOTAL, CPRSITUACAO) VALUES (1, :CUP, :ECF, :PRO, 5102, 18, 1, :VALOR, 'T01', :SIT)"_qs
                                     .arg(local.DBLocalECF(u"CUPPRODUTO"_qs));
            const std::tuple<int, const char *, int> itens[] = {{77, "10", 1}, {77, "20", 1}, {77, "99", 2}, {78, "5", 1}};
            for (const auto &[cupom, v, situacao] : itens) {
                q.clearParams();
                q.SQL = QStringList{item};
                q.ParamByName(u"CUP"_qs) = cupom;
                q.ParamByName(u"ECF"_qs) = estacao;
                q.ParamByName(u"PRO"_qs) = produto;
                q.ParamByName(u"VALOR"_qs) = QString::fromLatin1(v);
                q.ParamByName(u"SIT"_qs) = situacao;
                q.ExecSQL();
            }
        });
    }

    QStringList gera()
    {
        ValidadorSped validador;
        MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
        motor.validador = &validador;
        const ResultadoGeracao res = motor.Gera(cfg);
        const QStringList erros = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
        EXPECT_EQ(res.ocorrenciasValidacao, 0) << erros.join(u'\n').toStdString();
        return efdtest::linesOf(efdtest::readBytes(res.arquivo));
    }

    QString estacao, produto;
};

TEST_P(CupomFiscalTest, AProfileADayWithItsCouponsAddsUp)
{
    const QStringList l = gera();
    EXPECT_EQ(comCodigo(l, u"C400"_qs), QStringList{u"|C400|2D||BE0912100000000001||"_qs}) << l.join(u'\n').toStdString();
    EXPECT_EQ(comCodigo(l, u"C405"_qs), QStringList{u"|C405|10022026|001|000005|000000120|1000,00|30,00|"_qs});
    EXPECT_EQ(comCodigo(l, u"C420"_qs), QStringList{u"|C420|T1800|30,00|01||"_qs});
    const QStringList cupons = comCodigo(l, u"C460"_qs);
    ASSERT_EQ(cupons.size(), 2);
    EXPECT_TRUE(cupons[0].startsWith(u"|C460|2D|00|000000077|10022026|30,00|"_qs)) << cupons[0].toStdString();
    EXPECT_TRUE(cupons[1].startsWith(u"|C460|2D|02|000000078|"_qs)) << cupons[1].toStdString();
    // The day adds up: gross sale = partial totals; summary = the coupons' valid items.
    const QStringList itens = comCodigo(l, u"C470"_qs);
    ASSERT_EQ(itens.size(), 1);   // one product, its two valid lines summed; the cancelled line left out
    EXPECT_EQ(valor(itens[0].split(u'|').value(6)), Amount(30));
    const QStringList resumo = comCodigo(l, u"C490"_qs);
    ASSERT_EQ(resumo.size(), 1);
    EXPECT_EQ(valor(resumo[0].split(u'|').value(5)), Amount(30));
    EXPECT_EQ(valor(resumo[0].split(u'|').value(7)), Amount::fromRaw(54000));
    EXPECT_EQ(efdtest::countErrors(l), QStringList());
}

TEST_P(CupomFiscalTest, AProfileBDaySummarisesItsItemsUnderThePartialTotal)
{
    cfg.rgPerfil = 1;
    const QStringList l = gera();
    EXPECT_TRUE(comCodigo(l, u"C460"_qs).isEmpty());
    EXPECT_EQ(comCodigo(l, u"C420"_qs), QStringList{u"|C420|T1800|30,00|01||"_qs});
    const QStringList c425 = comCodigo(l, u"C425"_qs);
    ASSERT_EQ(c425.size(), 1) << l.join(u'\n').toStdString();
    EXPECT_TRUE(c425[0].startsWith(u"|C425|"_qs + produto + u"|2,000|"_qs)) << c425[0].toStdString();
    EXPECT_EQ(valor(c425[0].split(u'|').value(5)), Amount(30));
    EXPECT_EQ(efdtest::countErrors(l), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Servidores, CupomFiscalTest, ::testing::Values(u"FB"_qs, u"PG"_qs),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
