// Inventory (Block H) and production and stock (Block K) on a copy of the demo database, once per server:
// the inventory of a month's last day with its excluded sector, ownership by holder and the H005 total of
// every demo month; the stock alone; the complete layout of every production module, its K230/K235
// grouping and its K250/K255; an unknown module and the writer's checks stopping the run with the previous
// file in place; the demo month's Blocks H and K kept.
#include "app/conferencia/validadorsped.h"
#include "app/motor/contexto.h"
#include "app/motor/extracao/producao.h"
#include "app/motor/motorgeracao.h"

#include "data/tiquery.h"
#include "data/titransaction.h"
#include "tests/app/motor/basedemomotor.h"
#include "tests/efd/efdtestutil.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ProducaoTest : public BaseDemoMotorTest
{
protected:
    void SetUp() override
    {
        BaseDemoMotorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cfg.CbC100 = cfg.CbC400 = cfg.CbC500 = cfg.CbD100 = cfg.CbD500 = false;
        cfg.CbE100 = true;   // the ICMS assessment that the validator requires of every file
        cfg.CbE500 = false;
        periodo(2026, 2);
    }

    // The month, with the inventory and the stock of its last day.
    void periodo(int ano, int mes)
    {
        BaseDemoMotorTest::periodo(ano, mes);
        cfg.DtInv = cfg.DtInvK = cfg.dtEntFim;
    }

    void executa(const QString &sql)
    {
        db.transaction().EmUmaTransacao([&] {
            TTIQuery q(&db);
            q.SQL = QStringList{sql};
            q.ExecSQL();
        });
    }
    QString t(const char *tabela) const { return local.DBLocalECF(QString::fromLatin1(tabela)); }
    void modulo(const QString &codigo)
    {
        executa(u"UPDATE EMP_PARAM SET VALOR = '%1' WHERE TIPO = 'PRO' AND CODIGO = 200"_qs.arg(QString(codigo).replace(u'\'', u"''"_qs)));
    }

    QStringList gera(ResultadoGeracao *saida = nullptr)
    {
        ValidadorSped validador;
        MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
        motor.validador = &validador;
        const ResultadoGeracao res = motor.Gera(cfg);
        const QStringList erros = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
        EXPECT_EQ(res.ocorrenciasValidacao, 0) << erros.join(u'\n').toStdString();
        EXPECT_EQ(res.avisos, 0) << erros.join(u'\n').toStdString();
        if (saida)
            *saida = res;
        return efdtest::linesOf(efdtest::readBytes(res.arquivo));
    }

    // Runs production alone on a generator of its own: the registers before writing.
    void geraEmMemoria(TEfdLivrano &sped)
    {
        std::atomic<bool> cancelado{false};
        ContextoGeracao ctx(cfg, db, db, local, sped, dir.path(), {}, cancelado);
        ExtracaoProducao(ctx).executa();
    }

    static QStringList campos(const QString &linha) { return linha.split(u'|'); }
};

TEST_P(ProducaoTest, InventarioDoUltimoDiaDoMes)
{
    cfg.CbInv = true;
    const QStringList linhas = gera();
    const QStringList h005 = comCodigo(linhas, u"H005"_qs), h010 = comCodigo(linhas, u"H010"_qs);
    ASSERT_EQ(h005.size(), 1);
    EXPECT_EQ(campos(h005[0])[2], u"28022026"_qs);
    EXPECT_EQ(campos(h005[0])[4], u"01"_qs);
    QHash<QString, QStringList> porItem;   // COD_ITEM + "|" + COD_PART
    for (const QString &l : h010)
        porItem.insert(campos(l)[2] + u'|' + campos(l)[8], campos(l));
    EXPECT_EQ(h010.size(), 8);
    // The excluded sector's item is not there; the sector's SPED code splits the finished product.
    EXPECT_FALSE(porItem.contains(u"61003|"_qs));
    ASSERT_TRUE(porItem.contains(u"60001-03|"_qs));
    ASSERT_TRUE(porItem.contains(u"60001|"_qs));
    // One item in two sectors, summed: 1255,79 + 50,03 over 252,5 + 10.
    const QStringList mp = porItem.value(u"61001|"_qs);
    ASSERT_FALSE(mp.isEmpty());
    EXPECT_EQ(mp[4], u"262,500"_qs);
    EXPECT_EQ(mp[6], u"1305,82"_qs);
    EXPECT_EQ(mp[5], u"4,974552"_qs);
    EXPECT_EQ(mp[7], u"0"_qs);
    // Ownership by holder: goods of the company held by a third party ("1"), a third party's held by
    // the company ("2"), each holder a 0150; a blank account is "0"; a quantity 0 has no unit value.
    EXPECT_EQ(porItem.value(u"61001|90020"_qs).value(7), u"1"_qs);
    EXPECT_EQ(porItem.value(u"61004|90021"_qs).value(7), u"2"_qs);
    EXPECT_EQ(porItem.value(u"61002|"_qs).value(10), u"0"_qs);
    EXPECT_EQ(porItem.value(u"61002|"_qs).value(5), u"0,000000"_qs);
    const QStringList p0150 = comCodigo(linhas, u"0150"_qs);
    for (const char *c : {"90020", "90021"})
        EXPECT_EQ(std::count_if(p0150.cbegin(), p0150.cend(), [&](const QString &l) { return campos(l)[2] == QLatin1StringView(c); }), 1) << c;
    // A unit missing from the units is registered with a description of its own.
    EXPECT_TRUE(comCodigo(linhas, u"0190"_qs).contains(u"|0190|RL|Descricao RL|"_qs));
}

TEST_P(ProducaoTest, TotalDoInventarioDeCadaMes)
{
    cfg.CbInv = true;
    cfg.CbK100E = true;
    for (int mes : {12, 1, 2}) {
        periodo(mes == 12 ? 2025 : 2026, mes);
        const QStringList linhas = gera();
        Amount soma;
        for (const QString &l : comCodigo(linhas, u"H010"_qs))
            soma += valor(campos(l)[6]);
        ASSERT_EQ(comCodigo(linhas, u"H005"_qs).size(), 1) << mes;
        EXPECT_EQ(valor(campos(comCodigo(linhas, u"H005"_qs)[0])[3]), soma) << mes;
        // Every K200 has the stock of its item, holder and sector SPED code of the month's last day.
        TTIQuery q(&db);
        q.SQL = QStringList{u"SELECT I.CODIGO, COALESCE(F.CODSPED, ''), COALESCE(I.CODCLI, ''), SUM(I.QTDE) FROM %1 I "
                            "INNER JOIN %2 F ON (F.CODIGO = I.SETOR) WHERE I.DT_MES = :D AND COALESCE(F.INVENTARIO, 'S') <> 'N' "
                            "GROUP BY I.CODIGO, COALESCE(F.CODSPED, ''), COALESCE(I.CODCLI, '')"_qs.arg(t("INVENTARIO"), t("CADFLUXO"))};
        q.ParamByName(u"D"_qs) = cfg.dtEntFim;
        q.Open();
        QHash<QString, Amount> estoque;
        for (; !q.eof(); q.next()) {
            const QString codigo = q.field(1).asString().isEmpty() ? q.field(0).asString() : q.field(0).asString() + u'-' + q.field(1).asString();
            if (codigo != u"90001")   // a service has no stock
                estoque.insert(codigo + u'|' + q.field(2).asString(), q.field(3).asCurrency());
        }
        const QStringList k200 = comCodigo(linhas, u"K200"_qs);
        EXPECT_EQ(k200.size(), estoque.size()) << mes;
        for (const QString &l : k200) {
            const QStringList c = campos(l);
            EXPECT_EQ(c[2], cfg.dtEntFim.toString(u"ddMMyyyy"_qs));
            EXPECT_EQ(valor(c[4]), estoque.value(c[3] + u'|' + c[6], Amount::invalido())) << l.toStdString();
        }
    }
}

TEST_P(ProducaoTest, SoEstoque)
{
    cfg.CbK100E = true;
    const QStringList linhas = gera();
    EXPECT_EQ(comCodigo(linhas, u"K001"_qs), QStringList{u"|K001|0|"_qs});
    EXPECT_EQ(comCodigo(linhas, u"K010"_qs), QStringList{u"|K010|2|"_qs});
    EXPECT_EQ(comCodigo(linhas, u"K100"_qs), QStringList{u"|K100|01022026|28022026|"_qs});
    EXPECT_EQ(comCodigo(linhas, u"K200"_qs).size(), 7);
    for (const char *r : {"K220", "K230", "K235", "K250", "K255"})
        EXPECT_TRUE(comCodigo(linhas, QString::fromLatin1(r)).isEmpty()) << r;
    // The holders of goods are participants; the sector missing from the sectors gives no K200.
    EXPECT_TRUE(comCodigo(linhas, u"K200"_qs).contains(u"|K200|28022026|61004|7,000|2|90021|"_qs));
    EXPECT_TRUE(comCodigo(linhas, u"K200"_qs).contains(u"|K200|28022026|61005|45,000|0||"_qs));
}

TEST_P(ProducaoTest, ModuloCDaEmpresaEmMemoria)
{
    cfg.cbK100C = true;
    TEfdLivrano sped;
    geraEmMemoria(sped);
    const TRegistroK100 *k100 = sped.Bloco_K.RegistroK001().RegistroK100.Items(0);
    EXPECT_EQ(sped.Bloco_K.tipoLeiaute(), itlSimplificado);
    ASSERT_EQ(k100->RegistroK230.Count(), 3);
    const TRegistroK230 *op1 = k100->RegistroK230.Items(0), *op2 = k100->RegistroK230.Items(1);
    EXPECT_EQ(op1->COD_DOC_OP, u"OP2026021"_qs);
    EXPECT_EQ(op1->COD_ITEM, u"60001"_qs);
    EXPECT_EQ(op1->DT_INI_OP, QDate(2026, 2, 2));
    EXPECT_EQ(op1->DT_FIN_OP, QDate(2026, 2, 20));   // finished: 60 + 42 - 2 of 100
    EXPECT_EQ(op1->QTD_ENC, Quantidade(100));
    ASSERT_EQ(op1->RegistroK235.Count(), 3);
    EXPECT_EQ(op1->RegistroK235.Items(0)->DT_SAIDA, QDate(2026, 2, 3));
    EXPECT_EQ(op1->RegistroK235.Items(1)->COD_ITEM, u"61002"_qs);
    EXPECT_EQ(op1->RegistroK235.Items(2)->QTD, *Quantidade::parse(u"3,75"_qs));
    EXPECT_EQ(op2->COD_DOC_OP, u"OP2026022"_qs);
    EXPECT_FALSE(op2->DT_FIN_OP.isValid());           // 30 of 80
    EXPECT_EQ(op2->QTD_ENC, Quantidade(30));
    ASSERT_EQ(op2->RegistroK235.Count(), 1);
    EXPECT_EQ(op2->RegistroK235.Items(0)->COD_ITEM, u"61001"_qs);
    EXPECT_EQ(op2->RegistroK235.Items(0)->COD_INS_SUBST, u"61003"_qs);
    // The second pass: the order with a print, under its print and variant.
    const TRegistroK230 *estampa = k100->RegistroK230.Items(2);
    EXPECT_EQ(estampa->COD_ITEM, u"E01 - V1"_qs);
    EXPECT_EQ(estampa->DT_FIN_OP, QDate(2026, 2, 25));
    EXPECT_EQ(estampa->QTD_ENC, Quantidade(15));
    ASSERT_EQ(estampa->RegistroK235.Count(), 1);
    EXPECT_EQ(estampa->RegistroK235.Items(0)->QTD, Quantidade(2));
    // The third party's knitting (W), then the dyeing write-off (D): 36 returned of 40 gross.
    ASSERT_EQ(k100->RegistroK250.Count(), 2);
    EXPECT_EQ(k100->RegistroK250.Items(0)->COD_ITEM, u"61005"_qs);
    EXPECT_EQ(k100->RegistroK250.Items(0)->QTD, Quantidade(40));
    ASSERT_EQ(k100->RegistroK250.Items(0)->RegistroK255.Count(), 1);
    EXPECT_EQ(k100->RegistroK250.Items(0)->RegistroK255.Items(0)->QTD, Quantidade(42));
    EXPECT_EQ(k100->RegistroK250.Items(1)->DT_PROD, QDate(2026, 2, 24));
    EXPECT_EQ(k100->RegistroK250.Items(1)->QTD, Quantidade(36));
    ASSERT_EQ(k100->RegistroK250.Items(1)->RegistroK255.Count(), 1);
    EXPECT_EQ(k100->RegistroK250.Items(1)->RegistroK255.Items(0)->COD_ITEM, u"61001"_qs);
    EXPECT_EQ(k100->RegistroK250.Items(1)->RegistroK255.Items(0)->QTD, Quantidade(40));
    ASSERT_EQ(k100->RegistroK220.Count(), 1);
    EXPECT_EQ(k100->RegistroK220.Items(0)->COD_ITEM_DEST, u"61003"_qs);
}

TEST_P(ProducaoTest, LeiauteCompletoDeCadaModulo)
{
    cfg.cbK100C = true;
    // Module, K230s, K235s and K250s of the demo month ("CX" runs only the first pass; "R" also runs the
    // third-party knitting of W).
    const struct { const char *codigo; int k230, k235, k250; } casos[] = {
        {"C", 3, 5, 2}, {"", 3, 5, 2}, {"CX", 2, 4, 0}, {"L", 1, 1, 0}, {"M", 6, 1, 0}, {"Q", 6, 1, 0},
        {"QQ", 6, 1, 0}, {"R", 2, 2, 1}, {"T", 2, 2, 0},
    };
    for (const auto &c : casos) {
        modulo(QString::fromLatin1(c.codigo));
        const QStringList linhas = gera();
        EXPECT_EQ(comCodigo(linhas, u"K010"_qs), QStringList{u"|K010|0|"_qs}) << c.codigo;
        EXPECT_EQ(comCodigo(linhas, u"K230"_qs).size(), c.k230) << c.codigo;
        EXPECT_EQ(comCodigo(linhas, u"K250"_qs).size(), c.k250) << c.codigo;
        EXPECT_EQ(comCodigo(linhas, u"K220"_qs).size(), 1) << c.codigo;
        // From layout 017 the simplified layout leaves the consumption out of the file.
        EXPECT_TRUE(comCodigo(linhas, u"K235"_qs).isEmpty()) << c.codigo;
        TEfdLivrano sped;
        geraEmMemoria(sped);
        int k235 = 0;
        for (const TRegistroK230 *r : sped.Bloco_K.RegistroK001().RegistroK100.Items(0)->RegistroK230)
            k235 += int(r->RegistroK235.Count());
        EXPECT_EQ(k235, c.k235) << c.codigo;
    }
}

TEST_P(ProducaoTest, FalhasQueParamAGeracao)
{
    cfg.cbK100C = true;
    const QString arquivo = QDir(cfg.EdtLocal).filePath(cfg.EdtArq);
    const struct { const char *modulo; QString sql; QStringList trechos; } casos[] = {
        // An unknown module, with quotes: named, with the known ones, and nothing reaches the statements.
        {"X'1", QString(), {u"Módulo de produção \"X'1\" desconhecido"_qs, u"C, L, M, Q, R, T"_qs}},
        // An order without its start (module M): the K230 check names the order.
        {"M", u"INSERT INTO %1 (NUMERO, CODIGO, DT_FINAL, ATIVOS, QTDE_B) VALUES ('OPSEMINICIO', '60001', '2026-02-25', 1, 1)"_qs.arg(t("OF1")),
         {u"O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"_qs, u"registro K230"_qs,
          u"COD_DOC_OP OPSEMINICIO"_qs}},
        // A third party's goods without their owner.
        {"C", u"INSERT INTO %1 (DT_MES, CODIGO, SETOR, UNIDADE, QTDE, VALOR, IND_PROP) VALUES ('2026-02-28', '61002', 'ALM', 'UN', 1, 1, '2')"_qs.arg(t("INVENTARIO")),
         {u"O campo COD_PART será obrigatório conforme informação do campo IND_EST"_qs, u"registro K200"_qs, u"COD_ITEM 61002"_qs}},
    };
    for (const auto &c : casos) {
        QFile anterior(arquivo);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("arquivo anterior\r\n");
        anterior.close();
        modulo(QString::fromLatin1(c.modulo));
        if (!c.sql.isEmpty()) {
            if (c.sql.contains(u"OPSEMINICIO"_qs))
                executa(u"INSERT INTO %1 (NUM_DOCTO, CODIGO, DT_MOVTO, TP_MOV, OPERACAO, QTDE) VALUES ('OPSEMINICIO', '61002', '2026-02-24', 'MN', 'S', 1)"_qs
                            .arg(t("MAT_MOV")));
            executa(c.sql);
        }
        MotorGeracao motor(db, local, dir.filePath(QStringLiteral("Logs")));
        QString mensagem;
        try {
            motor.Gera(cfg);
        } catch (const EfdError &e) {
            mensagem = e.message();
        }
        for (const QString &trecho : c.trechos)
            EXPECT_TRUE(mensagem.contains(trecho)) << c.modulo << ": " << mensagem.toStdString();
        EXPECT_EQ(efdtest::readBytes(arquivo), QByteArray("arquivo anterior\r\n")) << c.modulo;
        if (!c.sql.isEmpty())
            executa(c.sql.contains(u"OPSEMINICIO"_qs) ? u"DELETE FROM %1 WHERE NUMERO = 'OPSEMINICIO'"_qs.arg(t("OF1"))
                                                      : u"DELETE FROM %1 WHERE IND_PROP = '2' AND CODCLI IS NULL"_qs.arg(t("INVENTARIO")));
    }
}

TEST_P(ProducaoTest, BlocosHEKDoMesDeDemonstracao)
{
    cfg.CbInv = true;
    cfg.cbK100C = true;
    QStringList hk;
    for (const QString &l : gera())
        if (l.startsWith(u"|H"_qs) || l.startsWith(u"|K"_qs) || l.startsWith(u"|0150|"_qs) || l.startsWith(u"|0190|"_qs) ||
            l.startsWith(u"|0200|"_qs))
            hk << l;
    comparaComCopia(hk, QStringLiteral(LIVRANO_DADOS_TESTE) + u"/producao_0226.txt"_qs);
}

INSTANTIATE_TEST_SUITE_P(Servidores, ProducaoTest, ::testing::Values(u"FB"_qs, u"PG"_qs),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace
