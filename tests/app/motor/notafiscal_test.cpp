// The goods invoices of the demo month, once per server: the cross-checks the tax authority's validator
// makes, computed from the written file itself; Blocks C and E against the kept copy (the same bytes on
// both servers); and the small mappings of the invoice rows.
#include "app/conferencia/validadorsped.h"
#include "app/motor/extracao/notafiscal.h"
#include "app/motor/motorgeracao.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "data/titransaction.h"
#include "efd/base/cp1252.h"
#include "tests/app/motor/basedemomotor.h"
#include "tests/efd/efdtestutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The kept copy of Blocks C and E of the demo month (LIVRANO_ATUALIZA_COPIAS=1 writes it again).
const QString kCopia = QStringLiteral(LIVRANO_DADOS_TESTE "/notafiscal_0226.txt");

class NotaFiscalTest : public BaseDemoMotorTest
{
protected:
    void SetUp() override
    {
        BaseDemoMotorTest::SetUp();
        cfg.CbC400 = false;   // the coupon printers have their own test
        // So have the utility bills, transport documents and telecom services.
        cfg.CbC500 = false;
        cfg.CbD100 = false;
        cfg.CbD500 = false;
        // Every child of the invoices: payment titles of every model, complementary texts with a process,
        // referenced documents and tax payments.
        cfg.CbDup = true;
        cfg.CbDupTodos = true;
        cfg.CbC113 = true;
        cfg.CbE100 = true;
        cfg.CbE500 = true;
        cfg.EdtProcesso = QStringLiteral("0012345-67.2026.4.03.6100");
        cfg.aplicaRegras();   // the IPI assessment makes the company industrial, as the window and the command line do
    }
};

// Runs `sql` on the copy and commits it.
void executa(TTIDatabase &db, const QString &sql)
{
    db.transaction().EmUmaTransacao([&] {
        TTIQuery q(&db);
        q.SQL = QStringList{sql};
        q.ExecSQL();
    });
}

// Per C100: its lines and those of its children, as written; per C170, the number of its C176.
struct Documento
{
    QStringList c100;
    QList<QStringList> c170, c190;
    QList<int> c176;
};

QList<Documento> documentos(const QStringList &linhas)
{
    QList<Documento> docs;
    for (const QString &l : linhas) {
        const QStringList f = l.split(u'|');
        if (f.value(1) == u"C100") {
            docs.append(Documento{f, {}, {}, {}});
        } else if (f.value(1) == u"C170" && !docs.isEmpty()) {
            docs.last().c170.append(f);
            docs.last().c176.append(0);
        } else if (f.value(1) == u"C176" && !docs.isEmpty() && !docs.last().c176.isEmpty()) {
            ++docs.last().c176.last();
        } else if (f.value(1) == u"C190" && !docs.isEmpty()) {
            docs.last().c190.append(f);
        }
    }
    return docs;
}

TEST_P(NotaFiscalTest, TheFileAddsUpAsTheValidatorChecksIt)
{
    ValidadorSped validador;
    MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
    motor.validador = &validador;
    const ResultadoGeracao res = motor.Gera(cfg);
    const QStringList erros = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
    EXPECT_EQ(res.errosPorLinha, 0) << erros.join(u'\n').toStdString();
    EXPECT_EQ(res.ocorrenciasValidacao, 0) << erros.join(u'\n').toStdString();
    // The two warnings the data deserve: the complementary invoice's VL_DOC is written 0,00 (filled, so the
    // validator sums it) where its summary line has the operation's value; and this February file leaves
    // out the inventory of 31/12 of the year before (the inventory is not among the groups generated).
    EXPECT_EQ(res.avisosValidacao, 2) << erros.join(u'\n').toStdString();
    EXPECT_TRUE(erros.contains(u"Advertência : Arquivo de fevereiro sem o inventário de 31/12/2025 com MOT_INV 01 (H005) [regra H005_FEVEREIRO]"_qs))
        << erros.join(u'\n').toStdString();
    const QStringList linhas = efdtest::linesOf(efdtest::readBytes(res.arquivo));
    EXPECT_EQ(efdtest::countErrors(linhas), QStringList());

    const QList<Documento> docs = documentos(linhas);
    ASSERT_GT(docs.size(), 10);
    int comItens = 0, emPapel = 0;
    for (const Documento &d : docs) {
        const QString numero = d.c100.value(8);
        const QString sit = d.c100.value(6);
        if (sit == u"02" || sit == u"03" || sit == u"04" || sit == u"05") {
            EXPECT_TRUE(d.c170.isEmpty() && d.c190.isEmpty()) << numero.toStdString();
            continue;
        }
        // VL_DOC is the sum of the groups' VL_OPR. A complementary invoice ("06") carries only its
        // identification, date and ICMS: its VL_DOC stays empty while its group has the operation value.
        Amount opr;
        for (const QStringList &g : d.c190)
            opr += valor(g.value(5));
        if (sit != u"06") {
            EXPECT_EQ(opr, valor(d.c100.value(12))) << "C100 " << numero.toStdString();
        }
        // Every regular invoice lists its items but the company's own NF-e and NFC-e, which list only those
        // that have ST and a last entry with ST, each with its C176.
        const bool proprio = d.c100.value(3) == u"0";
        const bool eletronica = d.c100.value(5) == u"55" || d.c100.value(5) == u"65";
        if ((sit == u"00" || sit == u"01") && !(proprio && eletronica)) {
            EXPECT_FALSE(d.c170.isEmpty()) << "C100 " << numero.toStdString();
        }
        if (proprio && eletronica) {
            EXPECT_EQ(d.c176, QList<int>(d.c170.size(), 1)) << "C100 " << numero.toStdString();
        }
        // Each group's ICMS is the sum of its items' ICMS, where the items are written: an own NF-e's groups
        // without a written item are not compared.
        if (d.c170.isEmpty())
            continue;
        ++comItens;
        // A paper invoice's goods total is the sum of its items (the validator asks it of the third
        // parties' ones; the own ones add up the same way).
        if (!eletronica) {
            Amount mercadorias;
            for (const QStringList &i : d.c170)
                mercadorias += valor(i.value(7));
            EXPECT_EQ(mercadorias, valor(d.c100.value(16))) << "C100 " << numero.toStdString();
            ++emPapel;
        }
        for (const QStringList &g : d.c190) {
            Amount icms;
            int itens = 0;
            for (const QStringList &i : d.c170)
                if (i.value(10) == g.value(2) && i.value(11) == g.value(3) && valor(i.value(14)) == valor(g.value(4))) {
                    icms += valor(i.value(15));
                    ++itens;
                }
            if (proprio && itens == 0)
                continue;
            EXPECT_EQ(icms, valor(g.value(7))) << "C100 " << numero.toStdString() << " C190 " << g.join(u'|').toStdString();
        }
    }
    EXPECT_GT(comItens, 0);
    EXPECT_GT(emPapel, 0);
    // The month holds invoices whose freight is spread over three or more groups, the last one fitted.
    int freteEmGrupos = 0;
    for (const Documento &d : docs)
        freteEmGrupos += d.c190.size() >= 3 && valor(d.c100.value(18)) > Amount();
    EXPECT_GT(freteEmGrupos, 0);

    // E110's totals are the ICMS of the exits' and the entries' groups (with the deferred part they
    // leave out), and its balance follows the standard's formula.
    Amount debitos, creditos;
    for (const Documento &d : docs)
        for (const QStringList &g : d.c190)
            (d.c100.value(2) == u"1" ? debitos : creditos) += valor(g.value(7));
    QStringList e110;
    for (const QString &l : linhas)
        if (l.startsWith(u"|E110|"_qs))
            e110 = l.split(u'|');
    ASSERT_FALSE(e110.isEmpty());
    const auto campo = [&e110](int n) { return valor(e110.value(n)); };
    // 2 VL_TOT_DEBITOS, 3 VL_AJ_DEBITOS, 4 VL_TOT_AJ_DEBITOS, 5 VL_ESTORNOS_CRED, 6 VL_TOT_CREDITOS,
    // 7 VL_AJ_CREDITOS, 8 VL_TOT_AJ_CREDITOS, 9 VL_ESTORNOS_DEB, 10 VL_SLD_CREDOR_ANT, 11 VL_SLD_APURADO,
    // 12 VL_TOT_DED, 13 VL_ICMS_RECOLHER, 14 VL_SLD_CREDOR_TRANSPORTAR
    EXPECT_EQ(campo(2), debitos);
    EXPECT_EQ(campo(6), creditos);
    const Amount saldo = campo(2) + campo(3) + campo(4) + campo(5) - campo(6) - campo(7) - campo(8) - campo(9) - campo(10);
    if (saldo >= Amount()) {
        EXPECT_EQ(campo(11), saldo);
        EXPECT_EQ(campo(14), Amount());
    } else {
        EXPECT_EQ(campo(11), Amount());
        EXPECT_EQ(campo(14), -saldo);
    }
    EXPECT_EQ(campo(13), campo(11) - campo(12));

    // What a clerk would question: an adjustment code of another state than the company's, or IPI
    // credited on entries whose IPI situation gives no credit (01 to 05 and 49).
    const QString uf = linhas.value(0).split(u'|').value(9);
    ASSERT_EQ(uf.size(), 2);
    for (const QString &l : linhas) {
        const QStringList f = l.split(u'|');
        const QString reg = f.value(1);
        if (reg == u"C197" || reg == u"E111" || reg == u"E220" || reg == u"E311") {
            EXPECT_TRUE(f.value(2).startsWith(uf)) << l.toStdString();
        }
        static const QStringList semCredito{u"01"_qs, u"02"_qs, u"03"_qs, u"04"_qs, u"05"_qs, u"49"_qs};
        if (reg == u"E510" && f.value(2).startsWith(u'1') && semCredito.contains(f.value(3))) {
            EXPECT_EQ(valor(f.value(6)), Amount()) << l.toStdString();
        }
    }

    // Blocks C and E as kept: the same bytes on both servers.
    QStringList blocos;
    for (const QString &l : linhas)
        if (l.startsWith(u"|C"_qs) || l.startsWith(u"|E"_qs))
            blocos << l;
    comparaComCopia(blocos, kCopia);
}

// The adjustment code of Santa Catarina's special regime that keeps the ICMS whole is written with its
// amount alone, without base or rate. The demo company is of São Paulo: its nature is given the code here.
TEST_P(NotaFiscalTest, SantaCatarinasSpecialRegimeCodeWritesItsAdjustmentWithoutBase)
{
    executa(db, u"UPDATE %1 SET COD_AJ_SPED = 'SC50000999' WHERE COD_AJ_SPED = 'SP50000999'"_qs.arg(local.DBLocalECF(u"NATUREZA"_qs)));
    MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
    const QStringList linhas = efdtest::linesOf(efdtest::readBytes(motor.Gera(cfg).arquivo));
    QString nota;
    QStringList ajustes;
    for (const QString &l : linhas) {
        const QStringList f = l.split(u'|');
        if (f.value(1) == u"C100")
            nota = f.value(8);
        else if (nota == u"902007" && f.value(1) == u"C197")
            ajustes << l;
    }
    // With the São Paulo code the same adjustment carries its base and rate (39,80 at 7,00).
    ASSERT_EQ(ajustes.size(), 1);
    EXPECT_TRUE(ajustes[0].startsWith(u"|C197|SC50000999|NF: 902007;"_qs)) << ajustes[0].toStdString();
    EXPECT_TRUE(ajustes[0].endsWith(u"|10000|0,00|0,00|2,79|0,00|"_qs)) << ajustes[0].toStdString();
}

// One invoice asked for by number, with the items of own invoices: the exemption relief of 5,00 over three
// items of 10,00 is 1,67 each and the last item takes the rest.
TEST_P(NotaFiscalTest, TheReliefIsSharedByTheItemsAndTheLastTakesTheRest)
{
    cfg.cbC170ep = true;
    cfg.EdtNota = QStringLiteral("902012");
    MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
    const ResultadoGeracao res = motor.Gera(cfg);
    EXPECT_EQ(res.errosPorLinha, 0);
    const QList<Documento> docs = documentos(efdtest::linesOf(efdtest::readBytes(res.arquivo)));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].c100.value(15), u"5,00"_qs);
    QStringList parcelas;
    for (const QStringList &i : docs[0].c170)
        parcelas << i.value(38);
    EXPECT_EQ(parcelas, QStringList({u"1,67"_qs, u"1,67"_qs, u"1,66"_qs}));
}

// Which items an own invoice lists, by its model and its items' last entries: the paper invoice (model
// 01) all of its two; the NF-e resale of two items with ST only the one bought with ST, with its C176;
// the NF-e whose one item with ST (billed by colour, a code no entry has) has no last entry, none.
TEST_P(NotaFiscalTest, AnOwnInvoiceListsItsItemsByItsModelAndEachItemsLastEntry)
{
    const struct
    {
        const char *nota;
        int itens;
        int comC176;
    } casos[] = {{"902001", 2, 0}, {"902017", 1, 1}, {"902005", 0, 0}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nota);
        cfg.EdtNota = QString::fromLatin1(caso.nota);
        MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
        const ResultadoGeracao res = motor.Gera(cfg);
        EXPECT_EQ(res.errosPorLinha, 0);
        const QList<Documento> docs = documentos(efdtest::linesOf(efdtest::readBytes(res.arquivo)));
        ASSERT_EQ(docs.size(), 1);
        const Documento &d = docs[0];
        EXPECT_EQ(d.c100.value(3), u"0"_qs);
        EXPECT_EQ(d.c170.size(), caso.itens);
        EXPECT_EQ(std::count(d.c176.cbegin(), d.c176.cend(), 1), caso.comC176);
        // The invoice's ST comes from more items than the ones listed, where it lists fewer.
        Amount stItens;
        for (const QStringList &i : d.c170)
            stItens += valor(i.value(18));
        if (caso.itens < 2) {
            EXPECT_LT(stItens, valor(d.c100.value(24)));
        }
    }
}

// A row that fails in the middle of its steps ends there, and the next rows of its invoice go on as its
// later rows: the invoice made model 65 gets no C110, so its tax payment (C112) fails on the first row;
// the second row neither repeats the payment titles nor fails again, and the invoice keeps its totals.
TEST_P(NotaFiscalTest, AFailedFirstRowIsNotTakenAgainByTheNextRows)
{
    executa(db, u"UPDATE "_qs + local.DBLocalECF(u"NOTA"_qs) + u" SET TIPO_FISCAL = '3' WHERE FATURA = '902005'"_qs);
    cfg.CbDup = true;
    cfg.CbDupTodos = true;
    cfg.CbC113 = true;
    cfg.EdtNota = QStringLiteral("902005");
    MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
    const ResultadoGeracao res = motor.Gera(cfg);
    EXPECT_EQ(res.errosPorLinha, 1);
    const QStringList erros = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
    EXPECT_TRUE(erros.contains(u"O registro C112 deve ser filho do registro C110, e não existe nenhum C110 pai!"_qs))
        << erros.join(u'\n').toStdString();
    const QStringList linhas = efdtest::linesOf(efdtest::readBytes(res.arquivo));
    ASSERT_EQ(comCodigo(linhas, u"C100"_qs).size(), 1) << linhas.join(u'\n').toStdString();
    EXPECT_TRUE(comCodigo(linhas, u"C100"_qs)[0].startsWith(u"|C100|1|0||65|"_qs)) << comCodigo(linhas, u"C100"_qs)[0].toStdString();
    EXPECT_EQ(comCodigo(linhas, u"C140"_qs).size(), 1);
    EXPECT_EQ(comCodigo(linhas, u"C141"_qs).size(), 3);
    EXPECT_FALSE(comCodigo(linhas, u"C190"_qs).isEmpty());
    EXPECT_TRUE(comCodigo(linhas, u"C112"_qs).isEmpty());
}

// An item the invoice's count leaves out (its EMPENHO is neither "N", "S" nor "O") still goes into the
// invoice's totals, and the error file names the invoice whose count disagrees.
TEST_P(NotaFiscalTest, AnInvoiceWhoseItemCountDisagreesKeepsItsTotalsAndIsReported)
{
    executa(db, u"UPDATE "_qs + local.DBLocalECF(u"NOTAITEN"_qs) + u" SET EMPENHO = 'X' WHERE FATURA = '902005' AND ORDEM = 2"_qs);
    cfg.EdtNota = QStringLiteral("902005");
    MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
    const ResultadoGeracao res = motor.Gera(cfg);
    const QStringList erros = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
    EXPECT_TRUE(erros.filter(u"Nota 902005 "_qs).join(QString()).contains(u"1 itens informados (NR_ITENS) e 2 linhas"_qs))
        << erros.join(u'\n').toStdString();
    const QList<Documento> docs = documentos(efdtest::linesOf(efdtest::readBytes(res.arquivo)));
    ASSERT_EQ(docs.size(), 1);
    Amount opr;
    for (const QStringList &g : docs[0].c190)
        opr += valor(g.value(5));
    EXPECT_EQ(opr, valor(docs[0].c100.value(12)));
    EXPECT_EQ(docs[0].c190.size(), 2);
}

// The invoice's ICMS above its items' by 0,03 is spread over its two items in steps of 0,02 (each item
// takes one step), when the rounding spread is asked for; the invoice keeps its own ICMS.
TEST_P(NotaFiscalTest, TheInvoicesIcmsRoundingIsSpreadOverItsItems)
{
    auto icmsDosItens = [&](bool acerto) {
        cfg.cbC170ep = true;
        cfg.CbAcerto = acerto;
        cfg.EdtNota = QStringLiteral("902005");
        MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
        const QList<Documento> docs = documentos(efdtest::linesOf(efdtest::readBytes(motor.Gera(cfg).arquivo)));
        QList<Amount> r;
        if (docs.size() == 1) {
            r << valor(docs[0].c100.value(22));
            for (const QStringList &i : docs[0].c170)
                r << valor(i.value(15));
        }
        return r;
    };
    executa(db, u"UPDATE "_qs + local.DBLocalECF(u"NOTA"_qs) + u" SET VAL_ICMS = VAL_ICMS + 0.03 WHERE FATURA = '902005'"_qs);
    const QList<Amount> sem = icmsDosItens(false), com = icmsDosItens(true);
    ASSERT_EQ(sem.size(), 3);
    ASSERT_EQ(com.size(), 3);
    EXPECT_EQ(com[0], sem[0]);
    EXPECT_EQ(com[1], sem[1] + Amount::fromRaw(200));
    EXPECT_EQ(com[2], sem[2] + Amount::fromRaw(200));
}

INSTANTIATE_TEST_SUITE_P(Servidores, NotaFiscalTest, ::testing::Values(u"FB"_qs, u"PG"_qs),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

TEST(MapeamentosNotaFiscal, CodesAndNumbersOfTheRows)
{
    for (const char *c : {"00", "49", "50", "55", "99"})
        EXPECT_EQ(SitTribIPI(QString::fromLatin1(c)), QString::fromLatin1(c));
    for (const char *c : {"06", "48", "56", "", "5"})
        EXPECT_EQ(SitTribIPI(QString::fromLatin1(c)), QString()) << c;
    for (const char *c : {"01", "09", "49", "56", "60", "67", "70", "75", "98", "99"})
        EXPECT_EQ(SitTribPIS(QString::fromLatin1(c)), QString::fromLatin1(c)) << c;
    for (const char *c : {"00", "10", "48", "57", "68", "76", "97", "1", "AB"})
        EXPECT_EQ(SitTribCOFINS(QString::fromLatin1(c)), QString()) << c;

    const std::pair<const char *, TEfdIndFrt> fretes[] = {{"1", tfPorContaEmitente}, {"2", tfPorContaDestinatario},
                                                          {"3", tfPorContaTerceiros}, {"4", tfSemCobrancaFrete},
                                                          {"5", tfProprioPorContaRemetente}, {"6", tfProprioPorContaDestinatario},
                                                          {"9", tfSemCobrancaFrete}, {"", tfSemCobrancaFrete}};
    for (const auto &[codigo, esperado] : fretes)
        EXPECT_EQ(TipoFrete(QString::fromLatin1(codigo)), esperado) << codigo;

    EXPECT_EQ(numeroParcela(u"123/02"_qs), u"02"_qs);
    EXPECT_EQ(numeroParcela(u"123-1"_qs), u"1"_qs);
    EXPECT_EQ(numeroParcela(u"12345"_qs), u"45"_qs);
    EXPECT_EQ(semPontuacao(u" 1.234-5/6 (7),8"_qs), u"12345678"_qs);
}

} // namespace
