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
    EXPECT_EQ(k100->RegistroK220.Items(0)->QTD, Quantidade(5));
    EXPECT_EQ(k100->RegistroK220.Items(0)->QTD_DEST, Quantidade(5));   // both in kilograms
}

// The destination quantity of a movement between items: the same unit keeps it, a multiple of a base unit
// converts through the units' factors, two base units or a unit without a factor cannot be converted.
TEST(QuantidadeDestinoK220Test, ConvertsThroughTheUnitsFactors)
{
    const std::optional<Quantidade> um = Quantidade(1), doze = Quantidade(12), seis = Quantidade(6), nenhum;
    const struct { Quantidade qtd; const char *unidOri; std::optional<Quantidade> fatorOri; const char *unidDest;
                   std::optional<Quantidade> fatorDest; std::optional<Quantidade> esperado; const char *motivo; } casos[] = {
        {Quantidade(5), "KG", um, "KG", um, Quantidade(5), ""},
        {Quantidade(5), "kg", nenhum, "KG ", nenhum, Quantidade(5), ""},                 // the same unit needs no factor
        {Quantidade(24), "UN", um, "CX", doze, Quantidade(2), ""},
        {Quantidade(3), "CX", doze, "UN", um, Quantidade(36), ""},
        {Quantidade(1), "CX", doze, "MD", seis, Quantidade(2), ""},                    // two multiples of the base unit
        {Quantidade(1), "UN", um, "CX", doze, Quantidade(0.083333), ""},
        {Quantidade(5), "KG", um, "UN", um, nenhum, "as unidades KG e UN não têm conversão entre si no cadastro de unidades"},
        {Quantidade(2), "RL", nenhum, "KG", um, nenhum, "a unidade RL não tem fator de conversão (QTDE) no cadastro de unidades"},
        {Quantidade(2), "KG", um, "", nenhum, nenhum, "a unidade em branco não tem fator de conversão (QTDE) no cadastro de unidades"},
        {Quantidade(), "KG", um, "KG", um, nenhum, "a quantidade de origem não é maior que zero"},
        {Quantidade(-1), "KG", um, "KG", um, nenhum, "a quantidade de origem não é maior que zero"},
        {Quantidade(0.000001), "UN", um, "CX", doze, nenhum, "a quantidade convertida para CX arredonda a zero"},
    };
    for (const auto &c : casos) {
        const QuantidadeDestinoK220 r = quantidadeDestinoK220(c.qtd, QString::fromLatin1(c.unidOri), c.fatorOri,
                                                              QString::fromLatin1(c.unidDest), c.fatorDest);
        EXPECT_EQ(r.qtd, c.esperado) << c.unidOri << " -> " << c.unidDest;
        EXPECT_EQ(r.motivo, QString::fromUtf8(c.motivo)) << c.unidOri << " -> " << c.unidDest;
    }
}

// Movements between items of the demo month with units of every kind: each K220 carries its destination
// quantity in the destination's unit; one that cannot be told is left out, its items unregistered, and
// named in the error file and the run's messages for the clerk to fix.
TEST_P(ProducaoTest, QuantidadeDeDestinoDosMovimentosEntreItens)
{
    cfg.cbK100C = true;
    executa(u"INSERT INTO %1 (CODIGO, DESCRICAO, UNIDADE, CODSPED, CODFIS, GRUPO, SUB_GRUPO, DIVISOR, PRE_MEDIO) "
            "VALUES ('61006', 'Fio de algodão em caixa', 'CX', '01', '0961', '01', '01', 1, 0)"_qs.arg(t("MATERIAL")));
    executa(u"INSERT INTO %1 (CODIGO, DESCRICAO, UNIDADE, CODSPED, CODFIS, GRUPO, SUB_GRUPO, DIVISOR, PRE_MEDIO) "
            "VALUES ('61007', 'Linha de costura', 'RL', '01', '0961', '01', '01', 1, 0)"_qs.arg(t("MATERIAL")));
    const struct { int dia; const char *origem; const char *destino; const char *qtde; const char *linha; const char *erro; } casos[] = {
        // The demo month's own movement (day 12, 5 kg to kilograms) comes first in the file.
        {13, "61002", "61006", "24", "|K220|13022026|61002|61006|24,000000|2,000000|", nullptr},
        {14, "61006", "61002", "3", "|K220|14022026|61006|61002|3,000000|36,000000|", nullptr},
        {15, "61001", "61002", "5", nullptr,
         "Movimento entre itens (K220) de 15/02/2026 não gerado: 5,000000 KG do item 61001 para o item 61002 (UN): as unidades "
         "KG e UN não têm conversão entre si no cadastro de unidades. Corrija o movimento ou o cadastro das unidades."},
        {16, "61007", "61001", "2", nullptr,
         "Movimento entre itens (K220) de 16/02/2026 não gerado: 2,000000 RL do item 61007 para o item 61001 (KG): a unidade RL "
         "não tem fator de conversão (QTDE) no cadastro de unidades. Corrija o movimento ou o cadastro das unidades."},
        {17, "61001", "61003", "0", nullptr,
         "Movimento entre itens (K220) de 17/02/2026 não gerado: 0,000000 KG do item 61001 para o item 61003 (KG): a quantidade "
         "de origem não é maior que zero. Corrija o movimento ou o cadastro das unidades."},
    };
    for (const auto &c : casos)
        executa(u"INSERT INTO %1 (NUM_DOCTO, DATA_MOV, TP_MOV, TP_ITEN, CODIGO_ORIG, CODIGO_DEST, QTDE) "
                "VALUES ('TRX%2', '2026-02-%2', 'TR', 'M', '%3', '%4', %5)"_qs
                    .arg(t("OUT_MOV"))
                    .arg(c.dia)
                    .arg(QString::fromLatin1(c.origem), QString::fromLatin1(c.destino), QString::fromLatin1(c.qtde)));

    ResultadoGeracao res;
    const QStringList linhas = gera(&res);
    QStringList k220{u"|K220|12022026|61001|61003|5,000000|5,000000|"_qs}, erros;
    for (const auto &c : casos) {
        if (c.linha)
            k220 << QString::fromLatin1(c.linha);
        else
            erros << QString::fromUtf8(c.erro);
    }
    EXPECT_EQ(comCodigo(linhas, u"K220"_qs), k220);
    const QStringList arquivoErros = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
    for (const QString &e : erros)
        EXPECT_EQ(arquivoErros.count(e), 1) << e.toStdString() << "\n" << arquivoErros.join(u'\n').toStdString();
    EXPECT_TRUE(res.mensagens.contains(u"3 movimento(s) entre itens (K220) sem quantidade de destino não gerado(s); veja o "
                                       "arquivo de erros."_qs))
        << res.mensagens.join(u'\n').toStdString();
    // The item met only in a movement left out is no 0200 (the check finds no unused code); the box is a unit.
    const QStringList r0200 = comCodigo(linhas, u"0200"_qs);
    EXPECT_TRUE(std::none_of(r0200.cbegin(), r0200.cend(), [](const QString &l) { return l.startsWith(u"|0200|61007|"_qs); }));
    EXPECT_TRUE(std::any_of(r0200.cbegin(), r0200.cend(), [](const QString &l) { return l.startsWith(u"|0200|61006|"_qs); }));
    EXPECT_TRUE(std::any_of(linhas.cbegin(), linhas.cend(), [](const QString &l) { return l.startsWith(u"|0190|CX|"_qs); }));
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
    // Without the stock of the month's end, an item only consumed is not registered: its K235 is not
    // written, and a 0200 that nothing uses is an error of the validator (the check in gera()).
    modulo(u"C"_qs);
    cfg.DtInv = cfg.DtInvK = QDate(2000, 1, 31);   // a day without any stock taken
    EXPECT_TRUE(comCodigo(gera(), u"K200"_qs).isEmpty());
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
