// Card and electronic payment operations on a copy of the demo database, once per server: 1600 from the
// receivables and from the reductions' payment means in a 2021 period and none from 2022 on, 1601 per
// payment institution and intermediary with the company's own accounts only when asked, their
// participants and 1010's IND_CART.
#include "app/conferencia/validadorsped.h"
#include "app/motor/extracao/cartoes.h"
#include "app/motor/motorgeracao.h"

#include "data/tiquery.h"
#include "data/titransaction.h"
#include "tests/app/motor/basedemomotor.h"
#include "tests/efd/efdtestutil.h"

#include <gtest/gtest.h>

namespace {

class CartoesTest : public BaseDemoMotorTest
{
protected:
    void SetUp() override
    {
        BaseDemoMotorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // No document group: the months of these cases have no documents, which the summary would say.
        cfg.CbC100 = cfg.CbC400 = cfg.CbC500 = cfg.CbD100 = cfg.CbD500 = false;
        cfg.CbE100 = true;   // the ICMS assessment that the validator requires of every file
        cfg.EdtSaldoCredorAnt = QStringLiteral("0");   // and no balance carried in: a clean run
        cfg.CbE500 = false;
    }

    void executa(const QString &sql, const QVariantMap &valores)
    {
        db.transaction().EmUmaTransacao([&] {
            TTIQuery q(&db);
            q.SQL = QStringList{sql};
            for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                q.ParamByName(it.key()) = it.value();
            q.ExecSQL();
        });
    }

    // A receivable of `valor` paid by the payment means `situacao` on `dia`.
    void recebivel(const QString &numero, const QString &situacao, QDate dia, int valor)
    {
        executa(u"INSERT INTO %1 (NUMERO, FATURA, DT_EMISSAO, DT_VENCTO, VALOR2, STATUS, SITUACAO) "
                "VALUES (:NUM, :NUM, :DIA, :DIA, :VALOR, 'N', :SIT)"_qs.arg(local.DBLocalECF(u"RECEBER"_qs)),
                {{u"NUM"_qs, numero}, {u"DIA"_qs, dia}, {u"VALOR"_qs, valor}, {u"SIT"_qs, situacao}});
    }

    QString primeiro(const QString &sql, const QVariantMap &valores)
    {
        TTIQuery q(&db);
        q.SQL = QStringList{sql};
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            q.ParamByName(it.key()) = it.value();
        q.Open();
        return q.eof() ? QString() : q.field(0).asString();
    }

    QStringList gera(ResultadoGeracao &res)
    {
        ValidadorSped validador;
        MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
        motor.validador = &validador;
        res = motor.Gera(cfg);
        const QStringList erros = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
        EXPECT_EQ(res.ocorrenciasValidacao, 0) << erros.join(u'\n').toStdString();
        EXPECT_EQ(res.avisos, 0) << erros.join(u'\n').toStdString();
        EXPECT_EQ(res.mensagens, avisos) << res.mensagens.join(u'\n').toStdString();
        return efdtest::linesOf(efdtest::readBytes(res.arquivo));
    }

    QStringList avisos;   // the summary's warnings the next run must give
};

QString indCart(const QStringList &linhas)
{
    return comCodigo(linhas, u"1010"_qs).value(0).split(u'|').value(8);
}

bool temParticipante(const QStringList &linhas, const QString &codigo)
{
    return comCodigo(linhas, u"0150"_qs).filter(u"|0150|"_qs + codigo + u'|').size() == 1;
}

// Credit and debit card receivables per operator (a cheque and a month's neighbour left out); the
// reductions' card means when the card operations are not asked for; from 2022 on no 1600 and no
// operator, and a note said once that leaves the run clean.
TEST_P(CartoesTest, CardTotalsComeFromTheReceivablesOrTheReductionsWhileTheLayoutHas1600)
{
    recebivel(u"T2106-1"_qs, u"CCR"_qs, QDate(2021, 6, 10), 100);
    recebivel(u"T2106-2"_qs, u"CHQ"_qs, QDate(2021, 6, 10), 50);
    recebivel(u"T2107-1"_qs, u"CDB"_qs, QDate(2021, 7, 1), 30);
    executa(u"INSERT INTO %1 (ECFCODIGO, REDDATAMOVIMENTO, RMPINDICE, RMPVLRTOTAL) VALUES ('001', :DIA, 6, 40)"_qs.arg(
                local.DBLocalECF(u"ECFREDUCAOZMEIOSPAGAMENTO"_qs)),
            {{u"DIA"_qs, QDate(2021, 6, 12)}});
    recebivel(u"T2301-1"_qs, u"CCR"_qs, QDate(2023, 1, 10), 100);

    ResultadoGeracao res;
    periodo(2021, 6);
    cfg.Cb1600 = true;
    QStringList l = gera(res);
    EXPECT_EQ(comCodigo(l, u"1600"_qs), QStringList{u"|1600|90011|100,00|0,00|"_qs});
    EXPECT_TRUE(temParticipante(l, u"90011"_qs));
    EXPECT_EQ(indCart(l), u"S"_qs);
    EXPECT_TRUE(res.informacoes.isEmpty());

    cfg.Cb1600 = false;
    cfg.CbC400 = true;
    // The reductions' payment means alone, without their reduction: no coupon printer day is written.
    avisos = {u"Nenhum documento no período de 01/06/2021 a 30/06/2021 nos grupos marcados: confira a empresa e o período."_qs};
    l = gera(res);
    avisos.clear();
    EXPECT_EQ(comCodigo(l, u"1600"_qs), QStringList{u"|1600|90012|0,00|40,00|"_qs});
    EXPECT_TRUE(temParticipante(l, u"90012"_qs));
    EXPECT_FALSE(temParticipante(l, u"90011"_qs));
    EXPECT_EQ(indCart(l), u"S"_qs);

    periodo(2023, 1);
    cfg.Cb1600 = true;
    cfg.CbC400 = false;
    l = gera(res);
    EXPECT_TRUE(comCodigo(l, u"1600"_qs).isEmpty());
    EXPECT_FALSE(temParticipante(l, u"90011"_qs));
    EXPECT_EQ(indCart(l), u"N"_qs);
    EXPECT_EQ(res.informacoes, QStringList{mensagemSem1600()});
    EXPECT_EQ(efdtest::linesOf(efdtest::readBytes(res.arquivoLog)).filter(mensagemSem1600()).size(), 1);
}

// Per payment institution and intermediary: the representative of the settled receivables under its own
// participant code, none when it is not an intermediary; with the company's tax number asked for, the
// other company's account is left out; before 2022 there is no 1601.
TEST_P(CartoesTest, ElectronicPaymentsPerInstitutionAndIntermediary)
{
    cfg.Cb1601 = true;
    ResultadoGeracao res;
    QStringList l = gera(res);
    const QStringList r1601 = comCodigo(l, u"1601"_qs);
    QStringList chaves;
    for (const QString &r : r1601)
        chaves << r.split(u'|').mid(2, 2).join(u'|');
    EXPECT_EQ(chaves, (QStringList{u"90011|"_qs, u"90013|"_qs, u"90013|REP-R001"_qs, u"90013|REP-R002"_qs}));
    for (const QString &codigo : {u"90011"_qs, u"90013"_qs, u"REP-R001"_qs, u"REP-R002"_qs})
        EXPECT_TRUE(temParticipante(l, codigo)) << codigo.toStdString();
    EXPECT_FALSE(temParticipante(l, u"REP-R003"_qs));   // a sales representative only
    EXPECT_EQ(indCart(l), u"S"_qs);

    // The other company's account of the month (cleared in February) leaves the institution's line
    // without intermediary.
    const Amount outraConta = valor(primeiro(u"SELECT SUM(VALOR) FROM %1 WHERE CONTA = '0003' AND DT_CONT >= :INI AND "
                                             "DT_CONT <= :FIM"_qs.arg(local.DBLocalECF(u"CONTACOR"_qs)),
                                             {{u"INI"_qs, cfg.dtEntIni}, {u"FIM"_qs, cfg.dtEntFim}})
                                         .replace(u'.', u','));
    ASSERT_TRUE(outraConta.isValid());
    ASSERT_GT(outraConta, Amount());
    cfg.cbValidaCNPJ1601 = true;
    l = gera(res);
    const QStringList validado = comCodigo(l, u"1601"_qs);
    ASSERT_EQ(validado.size(), r1601.size());
    EXPECT_EQ(valor(validado[1].split(u'|').value(4)), valor(r1601[1].split(u'|').value(4)) - outraConta);
    EXPECT_EQ(validado.mid(2), r1601.mid(2));

    executa(u"INSERT INTO %1 (LANCAMENTO, CONTA, HISTORICO, OPERACAO, DT_LAN, DT_CONT, VALOR) VALUES "
            "(999001, '0001', 'H04', '+', :DIA, :DIA, 70)"_qs.arg(local.DBLocalECF(u"CONTACOR"_qs)),
            {{u"DIA"_qs, QDate(2021, 6, 10)}});
    periodo(2021, 6);
    l = gera(res);
    EXPECT_TRUE(comCodigo(l, u"1601"_qs).isEmpty());
    EXPECT_FALSE(temParticipante(l, u"90013"_qs));
    EXPECT_EQ(indCart(l), u"N"_qs);
    EXPECT_EQ(res.informacoes, QStringList{mensagemSem1601()});
}

INSTANTIATE_TEST_SUITE_P(Servidores, CartoesTest, ::testing::Values(u"FB"_qs, u"PG"_qs),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
