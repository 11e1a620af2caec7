// The coupon-printer extraction, once per server: a printer day written into a station of the test's own
// (profiles A and B, the coupon numbers' width across October 2013), every demo day adding up as the
// tax authority's validator requires, and the demo month's coupon, participant and Block 1 lines against
// the kept copy (the same bytes on both servers).
#include "app/conferencia/validadorsped.h"
#include "app/motor/motorgeracao.h"
#include "app/motor/resumogeracao.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "data/titransaction.h"
#include "demo/banco/inidemo.h"
#include "tests/app/motor/basedemomotor.h"
#include "tests/efd/efdtestutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// The kept copy of the demo month's coupon lines, participants and Block 1 (LIVRANO_ATUALIZA_COPIAS=1
// writes it again).
const QString kCopia = QStringLiteral(LIVRANO_DADOS_TESTE "/cupomfiscal_0226.txt");

constexpr const char *kEstacao = "T9";

class CupomFiscalTest : public BaseDemoMotorTest
{
protected:
    void SetUp() override
    {
        BaseDemoMotorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cfg.CbC100 = false;
        cfg.CbC500 = false;   // the utility bills, transport documents and telecom services have their own test
        cfg.CbD100 = false;
        cfg.CbD500 = false;
        cfg.CbC400 = true;
        cfg.Cb1600 = true;
        cfg.CbE100 = true;   // the ICMS assessment that the validator requires of every file
        demo::gravaIniEstacoes(dir.path());
    }

    QString primeiro(const QString &sql)
    {
        TTIQuery q(&db);
        q.SQL = QStringList{sql};
        q.Open();
        return q.eof() ? QString() : q.field(0).asString();
    }

    // A day of the test's station: a reduction of 30,00 at 18 %, a valid coupon `cupom` of two items
    // (10,00 and 20,00, and a cancelled one) and a cancelled coupon `cupom` + 1. The run reads that
    // station only.
    void diaDeVenda(QDate dia, int cupom)
    {
        produto = primeiro(u"SELECT MIN(CODIGO) FROM "_qs + local.DBLocalECF(u"PRODUTO"_qs));
        ASSERT_FALSE(produto.isEmpty());
        cfg.CbCaixa = QString::fromLatin1(kEstacao);
        db.transaction().EmUmaTransacao([&] {
            TTIQuery q(&db);
            const auto executa = [&q](const QString &sql, const QVariantMap &valores) {
                q.clearParams();
                q.SQL = QStringList{sql};
                for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                    q.ParamByName(it.key()) = it.value();
                q.ExecSQL();
            };
            if (primeiro(u"SELECT COUNT(*) FROM "_qs + local.DBLocalECF(u"ECFESTACAO"_qs) + u" WHERE ESTCODIGO = 'T9'"_qs) == u"0")
                executa(u"INSERT INTO %1 (ESTCODIGO) VALUES ('T9')"_qs.arg(local.DBLocalECF(u"ECFESTACAO"_qs)), {});
            executa(u"INSERT INTO %1 (ECFCODIGO, REDNUMSERIE, REDDATAMOVIMENTO, REDCRO, REDCRZ, REDCOO, REDVLRGRANDETOTAL, "
                    "REDVLRVENDABRUTA, REDVLRACRESCIMOS, REDVLRDESCONTOS, REDVLRCANCELAMENTOS, REDVLRSUBSTTRIBUTARIA, REDVLRISENTOS, "
                    "REDVLRNAOTRIBUTADO) VALUES ('T9', 'BE0912100000000001', :DIA, 1, 5, 120, 1000, 30, 0, 0, 0, 0, 0, 0)"_qs
                        .arg(local.DBLocalECF(u"ECFREDUCAOZ"_qs)),
                    {{u"DIA"_qs, dia}});
            // A rate row the partial totals leave out (index 90 and above).
            for (const auto &[indice, aliquota, total] : {std::tuple{1, 1800, 30}, std::tuple{95, 1200, 7}})
                executa(u"INSERT INTO %1 (ECFCODIGO, REDDATAMOVIMENTO, RALINDICE, RALTIPO, RALALIQUOTA, RALVLRTOTAL) VALUES "
                        "('T9', :DIA, :IND, 'T', :ALIQ, :TOTAL)"_qs.arg(local.DBLocalECF(u"ECFREDUCAOZALIQUOTA"_qs)),
                        {{u"DIA"_qs, dia}, {u"IND"_qs, indice}, {u"ALIQ"_qs, aliquota}, {u"TOTAL"_qs, total}});
            for (const auto &[codigo, situacao, total] : {std::tuple{cupom, 1, 30}, std::tuple{cupom + 1, 2, 5}})
                executa(u"INSERT INTO %1 (EMPCODIGO, CUPCODIGO, CUPCUPCOD, CUPSITUACAO, CUPDTEMIS, PESCODIGO, CUPVLRPRODUTO, "
                        "CUPVLRACRES, CUPVLRDESC, CUPVLRTOTAL) VALUES (1, :CUP, :CUP, :SIT, :DIA, 'X', :TOTAL, 0, 0, :TOTAL)"_qs
                            .arg(local.DBLocalECF(u"CUPOMFISCAL"_qs)),
                        {{u"CUP"_qs, codigo}, {u"SIT"_qs, situacao}, {u"DIA"_qs, dia}, {u"TOTAL"_qs, total}});
            for (const auto &[codigo, v, situacao] : {std::tuple{cupom, "10", 1}, std::tuple{cupom, "20", 1},
                                                      std::tuple{cupom, "99", 2}, std::tuple{cupom + 1, "5", 1}})
                executa(u"INSERT INTO %1 (EMPCODIGO, CUPCODIGO, ECFCODIGO, PROCODIGO, CFOCODIGO, CPRTXICMS, CPRQTDE, "
                        "CPRVLRUNITARIO, CPRINDTOTAL, CPRSITUACAO) VALUES (1, :CUP, 'T9', :PRO, 5102, 18, 1, :VALOR, 'T01', :SIT)"_qs
                            .arg(local.DBLocalECF(u"CUPPRODUTO"_qs)),
                        {{u"CUP"_qs, codigo}, {u"PRO"_qs, produto}, {u"VALOR"_qs, QString::fromLatin1(v)}, {u"SIT"_qs, situacao}});
        });
    }

    // The written file's lines; the check of the file finds nothing unless `semConferencia` (a period
    // before the layout table's versions).
    QStringList gera(ResultadoGeracao *resultado = nullptr, bool semConferencia = false)
    {
        ValidadorSped validador;
        MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
        motor.validador = &validador;
        motor.pastaEstacoes = dir.path();
        const ResultadoGeracao res = motor.Gera(cfg);
        const QStringList erros = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
        if (!semConferencia) {
            EXPECT_EQ(res.ocorrenciasValidacao, 0) << erros.join(u'\n').toStdString();
        }
        EXPECT_EQ(res.avisos, 0) << erros.join(u'\n').toStdString();
        if (resultado)
            *resultado = res;
        return efdtest::linesOf(efdtest::readBytes(res.arquivo));
    }

    QString produto;
};

QStringList campos(const QString &linha)
{
    return linha.split(u'|');
}

// The rules of the tax authority's validator on every reduction of the file: the gross sale equals the
// partial totals that make it up; a reduction without sale has no children; each rate's partial total
// equals the day's summary at that rate; each valid coupon's total equals its items; profile A's summary
// equals the day's items by tax situation, CFOP and rate; profile B's partial totals equal their item
// summaries. Returns what fails, one line each.
QStringList conferenciaDosDias(const QStringList &linhas)
{
    QStringList falhas;
    struct Dia
    {
        QStringList c405;
        QList<QStringList> c420, c490;
        QList<std::pair<QStringList, Amount>> c425;   // partial total, sum of its C425
        bool comC425 = false;
        QMap<std::tuple<QString, QString, QString>, Amount> itens;
        int filhos = 0;
    };
    std::optional<Dia> dia;
    QStringList cupom;
    Amount somaCupom;
    const auto fimCupom = [&] {
        if (!cupom.isEmpty() && cupom.value(3) == u"00" && valor(cupom.value(6)) != somaCupom)
            falhas << u"C460 %1: VL_DOC %2, itens %3"_qs.arg(cupom.value(4), cupom.value(6), somaCupom.toString());
        cupom.clear();
        somaCupom = Amount();
    };
    const auto fimDia = [&] {
        fimCupom();
        if (!dia)
            return;
        const QString d = dia->c405.value(2);
        Amount bruta;
        for (const QStringList &t : dia->c420)
            if (!QStringList{u"AT"_qs, u"AS"_qs, u"OPNF"_qs, u"DO"_qs, u"AO"_qs, u"Can-O"_qs, u"IOF"_qs}.contains(t.value(2)))
                bruta += valor(t.value(3));
        if (bruta != valor(dia->c405.value(7)))
            falhas << u"C405 %1: VL_BRT %2, totais parciais %3"_qs.arg(d, dia->c405.value(7), bruta.toString());
        if (valor(dia->c405.value(7)).isZero() && dia->filhos > 0)
            falhas << u"C405 %1: sem venda e com registros filhos"_qs.arg(d);
        for (const QStringList &t : dia->c420) {
            const QString cod = t.value(2);
            if (cod.size() == 5 && cod.startsWith(u'T')) {
                Amount resumo;
                for (const QStringList &r : dia->c490)
                    if (valor(r.value(4)) == Amount::fromRaw(cod.mid(1).toLongLong() * 100))
                        resumo += valor(r.value(5));
                if (resumo != valor(t.value(3)))
                    falhas << u"C420 %1 %2: %3, C490 %4"_qs.arg(d, cod, t.value(3), resumo.toString());
            }
        }
        for (const auto &[t, soma] : dia->c425)
            if (dia->comC425 && QStringLiteral("TFIN").contains(t.value(2).left(1)) && soma != valor(t.value(3)))
                falhas << u"C420 %1 %2: %3, C425 %4"_qs.arg(d, t.value(2), t.value(3), soma.toString());
        if (!dia->itens.isEmpty()) {
            QMap<std::tuple<QString, QString, QString>, Amount> resumo;
            for (const QStringList &r : dia->c490)
                resumo[{r.value(2), r.value(3), r.value(4)}] += valor(r.value(5));
            if (resumo != dia->itens)
                falhas << u"C490 %1: o resumo difere dos itens dos cupons"_qs.arg(d);
        }
        dia.reset();
    };
    for (const QString &l : linhas) {
        const QStringList f = campos(l);
        const QString reg = f.value(1);
        if (reg == u"C405") {
            fimDia();
            dia = Dia{f, {}, {}, {}, false, {}, 0};
        } else if (!dia || !reg.startsWith(u"C4")) {
            fimDia();
        } else {
            ++dia->filhos;
            if (reg == u"C420") {
                dia->c420 << f;
                dia->c425.append({f, Amount()});
            } else if (reg == u"C425") {
                dia->c425.last().second += valor(f.value(5));
                dia->comC425 = true;
            } else if (reg == u"C460") {
                fimCupom();
                cupom = f;
            } else if (reg == u"C470") {
                somaCupom += valor(f.value(6));
                dia->itens[{f.value(7), f.value(8), f.value(9)}] += valor(f.value(6));
            } else if (reg == u"C490") {
                dia->c490 << f;
            }
        }
    }
    fimDia();
    return falhas;
}

TEST_P(CupomFiscalTest, AProfileADayWithItsCouponsAddsUp)
{
    diaDeVenda(QDate(2026, 2, 10), 990077);
    const QStringList l = gera();
    EXPECT_EQ(comCodigo(l, u"C400"_qs), QStringList{u"|C400|2D||BE0912100000000001||"_qs}) << l.join(u'\n').toStdString();
    EXPECT_EQ(comCodigo(l, u"C405"_qs), QStringList{u"|C405|10022026|001|000005|000000120|1000,00|30,00|"_qs});
    EXPECT_EQ(comCodigo(l, u"C420"_qs), QStringList{u"|C420|T1800|30,00|01||"_qs});
    const QStringList cupons = comCodigo(l, u"C460"_qs);
    ASSERT_EQ(cupons.size(), 2);
    EXPECT_TRUE(cupons[0].startsWith(u"|C460|2D|00|000990077|10022026|30,00|"_qs)) << cupons[0].toStdString();
    EXPECT_EQ(cupons[1], u"|C460|2D|02|000990078|||||||"_qs);
    const QStringList itens = comCodigo(l, u"C470"_qs);
    ASSERT_EQ(itens.size(), 1);   // one product, its two valid lines summed; the cancelled line left out
    EXPECT_EQ(valor(campos(itens[0]).value(6)), Amount(30));
    const QStringList resumo = comCodigo(l, u"C490"_qs);
    ASSERT_EQ(resumo.size(), 1);
    EXPECT_EQ(valor(campos(resumo[0]).value(5)), Amount(30));
    EXPECT_EQ(valor(campos(resumo[0]).value(7)), Amount::fromRaw(54000));
    EXPECT_EQ(conferenciaDosDias(l), QStringList());
    EXPECT_EQ(efdtest::countErrors(l), QStringList());
}

TEST_P(CupomFiscalTest, AProfileBDaySummarisesItsItemsUnderThePartialTotal)
{
    diaDeVenda(QDate(2026, 2, 10), 990077);
    cfg.rgPerfil = 1;
    const QStringList l = gera();
    EXPECT_TRUE(comCodigo(l, u"C460"_qs).isEmpty());
    EXPECT_EQ(comCodigo(l, u"C420"_qs), QStringList{u"|C420|T1800|30,00|01||"_qs});
    const QStringList c425 = comCodigo(l, u"C425"_qs);
    ASSERT_EQ(c425.size(), 1) << l.join(u'\n').toStdString();
    EXPECT_TRUE(c425[0].startsWith(u"|C425|"_qs + produto + u"|2,000|"_qs)) << c425[0].toStdString();
    EXPECT_EQ(valor(campos(c425[0]).value(5)), Amount(30));
    EXPECT_EQ(conferenciaDosDias(l), QStringList());
    EXPECT_EQ(efdtest::countErrors(l), QStringList());
}

// The reduction's last coupon number and the coupon's number have 6 digits before 1 October 2013 and
// 9 from that day.
TEST_P(CupomFiscalTest, CouponNumbersWidenOnTheFirstOfOctober2013)
{
    diaDeVenda(QDate(2013, 9, 30), 990077);
    diaDeVenda(QDate(2013, 10, 1), 990177);
    const struct
    {
        int mes;
        const char *c405, *c460;
    } casos[] = {
        {9, "|C405|30092013|001|000005|000120|1000,00|30,00|", "|C460|2D|00|990077|30092013|30,00|"},
        {10, "|C405|01102013|001|000005|000000120|1000,00|30,00|", "|C460|2D|00|000990177|01102013|30,00|"},
    };
    for (const auto &c : casos) {
        periodo(2013, c.mes);
        const QStringList l = gera(nullptr, true);
        EXPECT_EQ(comCodigo(l, u"C405"_qs), QStringList{QString::fromLatin1(c.c405)}) << c.mes;
        EXPECT_TRUE(comCodigo(l, u"C460"_qs).value(0).startsWith(QString::fromLatin1(c.c460)))
            << comCodigo(l, u"C460"_qs).value(0).toStdString();
    }
}

// A station's file that cannot be read is named in the error file and the summary, which then asks for a
// look (the command line's status 1), and the run goes on with the printer's model and user number blank:
// a file that is missing, or a FIFO, which is never opened (opening it would wait for a writer forever).
TEST_P(CupomFiscalTest, AStationFileThatCannotBeReadIsNamedAndNeverWaitedFor)
{
    diaDeVenda(QDate(2026, 2, 10), 990077);
    const QString arquivo = dir.filePath(u"ECF_T9.ini"_qs);
    const struct
    {
        const char *caso;
        bool fifo;
        QString motivo;
    } casos[] = {
        {"ausente", false, u"ECF_T9.ini não existe em "_qs + QDir::toNativeSeparators(dir.path()) + u" nem em "_qs},
        {"FIFO", true, QDir::toNativeSeparators(arquivo) + u" não é um arquivo comum"_qs},
    };
    for (const auto &c : casos) {
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(arquivo).constData(), 0600), 0);
        }
        // A watchman: should the run wait on the FIFO, a writer that comes and goes ends the wait and the
        // test fails instead of hanging.
        std::promise<void> fim;
        auto vigia = std::async(std::launch::async, [&arquivo, terminou = fim.get_future()] {
            if (terminou.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
                return true;
            const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            return false;
        });
        QElapsedTimer relogio;
        relogio.start();
        ResultadoGeracao res;
        const QStringList l = gera(&res);
        fim.set_value();
        EXPECT_TRUE(vigia.get()) << c.caso << ": the run waited on the station's file";
        EXPECT_LT(relogio.elapsed(), 20000) << c.caso;
        const QString mensagem = u"Arquivo da estação de ECF \"T9\" não lido: "_qs + c.motivo;
        EXPECT_EQ(res.mensagens.filter(mensagem).size(), 1) << c.caso << ": " << res.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(resumoGeracao(res).contains(u"Aviso: "_qs + mensagem)) << c.caso << ": " << resumoGeracao(res).toStdString();
        EXPECT_TRUE(geracaoComPendencias(res)) << c.caso;
        const QStringList erros = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
        EXPECT_EQ(erros.filter(mensagem).size(), 1) << c.caso << ": " << erros.join(u'\n').toStdString();
        EXPECT_EQ(comCodigo(l, u"C400"_qs), QStringList{u"|C400|2D||BE0912100000000001||"_qs}) << c.caso;
        QFile::remove(arquivo);
    }
    // A readable file is no news.
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[T9]\r\nECFMODELO=IF TERMICA 4000 FI\r\nECFNUMEROUSUARIO=9\r\n");
    }
    ResultadoGeracao res;
    const QStringList l = gera(&res);
    EXPECT_EQ(res.mensagens.filter(u"ECF_T9"_qs), QStringList());
    EXPECT_EQ(comCodigo(l, u"C400"_qs), QStringList{u"|C400|2D|IF TERMICA 4000 FI|BE0912100000000001|9|"_qs});
}

// Every day of every demo month adds up, in profiles A and B; the demo month's coupon lines, their
// participants and items and Block 1 are the kept copy.
TEST_P(CupomFiscalTest, EveryDemoDayAddsUpAndTheMonthIsTheKeptCopy)
{
    cfg.Cb1601 = true;
    for (const int perfil : {0, 1}) {
        cfg.rgPerfil = perfil;
        for (const auto &[ano, mes] : {std::pair{2025, 12}, std::pair{2026, 1}, std::pair{2026, 2}, std::pair{2026, 3}}) {
            periodo(ano, mes);
            const QStringList l = gera();
            EXPECT_FALSE(comCodigo(l, u"C405"_qs).isEmpty());
            EXPECT_EQ(conferenciaDosDias(l), QStringList()) << "profile " << perfil << ", " << mes << "/" << ano;
            if (perfil == 0 && mes == 2) {
                QStringList copia;
                for (const QString &linha : l)
                    if (linha.startsWith(u"|C4"_qs) || linha.startsWith(u"|1"_qs)
                        || QStringList{u"0150"_qs, u"0190"_qs, u"0200"_qs}.contains(campos(linha).value(1)))
                        copia << linha;
                comparaComCopia(copia, kCopia);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servidores, CupomFiscalTest, ::testing::Values(u"FB"_qs, u"PG"_qs),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
