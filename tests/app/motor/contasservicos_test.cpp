// Utility bills, transport documents and telecom services of the demo database, once per server: every
// demo month's file passes the file check and its documents add up as the extraction's rules say; the
// demo month's paths one by one (two rates, the cancelled forms, the complementary and paper transport
// documents, the carriage's ends through the freight records, the telecom totals); a document whose item
// count disagrees with its rows keeps its totals and is reported; and the demo month's C500, D100 and
// D500 families against the kept copy (the same bytes on both servers).
#include "app/conferencia/validadorsped.h"
#include "app/motor/motorgeracao.h"

#include "data/arqlocal.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "data/titransaction.h"
#include "tests/app/motor/basedemomotor.h"
#include "tests/efd/efdtestutil.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The kept copy of the demo month's C500, D100 and D500 families and its assessment (E110)
// (LIVRANO_ATUALIZA_COPIAS=1 writes it again).
const QString kCopia = QStringLiteral(LIVRANO_DADOS_TESTE "/contasservicos_0226.txt");

class ContasServicosTest : public BaseDemoMotorTest
{
protected:
    void SetUp() override
    {
        BaseDemoMotorTest::SetUp();
        cfg.CbC100 = false;   // the goods invoices have their own test
        cfg.CbC400 = false;
        cfg.CbE100 = true;    // the ICMS assessment that the validator requires of every file
    }

    // The written file's lines; the file check finds nothing and no row failed unless `comErros`.
    QStringList gera(QStringList *erros = nullptr, bool comErros = false)
    {
        ValidadorSped validador;
        MotorGeracao motor(db, local, dir.filePath(u"Logs"_s));
        motor.validador = &validador;
        const ResultadoGeracao res = motor.Gera(cfg);
        const QStringList e = efdtest::linesOf(efdtest::readBytes(res.arquivoErros));
        if (!comErros) {
            EXPECT_EQ(res.ocorrenciasValidacao, 0) << e.join(u'\n').toStdString();
            EXPECT_EQ(res.errosPorLinha, 0) << e.join(u'\n').toStdString();
            EXPECT_EQ(res.avisos, 0) << e.join(u'\n').toStdString();
        }
        if (erros)
            *erros = e;
        return efdtest::linesOf(efdtest::readBytes(res.arquivo));
    }

    QString primeiro(const QString &sql)
    {
        TTIQuery q(&db);
        q.SQL = QStringList{sql};
        q.Open();
        return q.eof() ? QString() : q.field(0).asString();
    }

    void executa(const QString &sql)
    {
        db.transaction().EmUmaTransacao([&] {
            TTIQuery q(&db);
            q.SQL = QStringList{sql};
            q.ExecSQL();
        });
    }
};

QStringList campos(const QString &linha)
{
    return linha.split(u'|');
}

// One document of a family: its header's fields and its summary lines' fields.
struct Documento
{
    QStringList cab;
    QList<QStringList> resumos;
};

// The documents of header `cabecalho` with their summaries `resumo`, in the file's order.
QList<Documento> documentos(const QStringList &linhas, const QString &cabecalho, const QString &resumo)
{
    QList<Documento> r;
    bool dentro = false;
    for (const QString &l : linhas) {
        const QString codigo = l.section(u'|', 1, 1);
        if (codigo == cabecalho) {
            r.append({campos(l), {}});
            dentro = true;
        } else if (codigo == resumo && dentro) {
            r.last().resumos.append(campos(l));
        } else if (codigo.size() == 4 && codigo.left(1) != cabecalho.left(1)) {
            dentro = false;
        } else if (codigo.endsWith(u"00"_s) && codigo != cabecalho) {
            dentro = false;
        }
    }
    return r;
}

// Field `i` (the line's position) of the header found by model and number.
const Documento *doc(const QList<Documento> &docs, int iModelo, const QString &modelo, int iNumero, const QString &numero)
{
    for (const Documento &d : docs)
        if (d.cab.value(iModelo) == modelo && d.cab.value(iNumero).endsWith(numero))
            return &d;
    return nullptr;
}

Amount soma(const QList<QStringList> &linhas, int indice)
{
    Amount s;
    for (const QStringList &l : linhas)
        s += valor(l.value(indice));
    return s;
}

// Fields by position: C500 COD_MOD 5, COD_SIT 6, SER 7, COD_CONS 9, NUM_DOC 10, VL_DOC 13, VL_FORN 15,
// VL_ICMS 20, TP_LIGACAO 26; C590 ALIQ 4, VL_OPR 5, VL_ICMS 7. D100 COD_MOD 5, COD_SIT 6, SER 7, NUM_DOC 9,
// CHV_CTE 10, TP_CT_e 13, VL_DOC 15, VL_ICMS 20, COD_MUN_ORIG 24, COD_MUN_DEST 25; D190 CST 2, VL_OPR 5.
// D500 COD_MOD 5, COD_SIT 6, NUM_DOC 9, VL_DOC 12; D590 ALIQ 4, VL_OPR 5.

// Every demo month: the file check finds nothing, and each bill's and telecom document's VL_DOC is the sum
// of its groups' VL_OPR. A transport document's one D190 comes from its first item row (with the header's
// freight): VL_DOC is its VL_OPR when the document has one item, and differs only for the demo's CT-e of
// several items, whose tolls and fees are in VL_DOC and not in the D190.
TEST_P(ContasServicosTest, EveryDemoMonthAddsUp)
{
    for (const QDate mes : {QDate(2025, 12, 1), QDate(2026, 1, 1), QDate(2026, 2, 1)}) {
        SCOPED_TRACE(mes.toString(u"MM/yyyy"_s).toStdString());
        periodo(mes.year(), mes.month());
        const QStringList linhas = gera();
        const auto c500 = documentos(linhas, u"C500"_s, u"C590"_s);
        const auto d100 = documentos(linhas, u"D100"_s, u"D190"_s);
        const auto d500 = documentos(linhas, u"D500"_s, u"D590"_s);
        EXPECT_EQ(c500.size(), 4);
        EXPECT_EQ(d100.size(), 7);
        EXPECT_EQ(d500.size(), 3);
        for (const Documento &d : c500) {
            if (d.cab.value(6) == u"02") {
                EXPECT_TRUE(d.resumos.isEmpty());
                continue;
            }
            EXPECT_EQ(soma(d.resumos, 5), valor(d.cab.value(13))) << d.cab.join(u'|').toStdString();
            EXPECT_EQ(soma(d.resumos, 7), valor(d.cab.value(20))) << d.cab.join(u'|').toStdString();
        }
        int variosItens = 0;
        for (const Documento &d : d100) {
            if (d.cab.value(6) == u"02") {
                EXPECT_TRUE(d.resumos.isEmpty());
                continue;
            }
            ASSERT_EQ(d.resumos.size(), 1) << d.cab.join(u'|').toStdString();
            if (d.cab.value(6) == u"06")
                continue;   // complementary: VL_DOC stays empty
            const QString nota = d.cab.value(9).right(6);
            const QString itens = primeiro(u"SELECT COUNT(*) FROM "_s + local.DBLocalECF(u"NF_ENTRA_ITEN"_s) + u" WHERE NUMERO = '"_s +
                                           nota + u"'"_s);
            if (itens == u"1") {
                EXPECT_EQ(valor(d.resumos[0].value(5)), valor(d.cab.value(15))) << d.cab.join(u'|').toStdString();
            } else {
                ++variosItens;
                EXPECT_LT(valor(d.resumos[0].value(5)), valor(d.cab.value(15))) << d.cab.join(u'|').toStdString();
            }
        }
        EXPECT_EQ(variosItens, 1);
        for (const Documento &d : d500) {
            if (d.cab.value(6) == u"02") {
                EXPECT_TRUE(d.resumos.isEmpty());
                continue;
            }
            EXPECT_EQ(soma(d.resumos, 5), valor(d.cab.value(12))) << d.cab.join(u'|').toStdString();
        }
    }
}

// The demo month's paths, one by one.
TEST_P(ContasServicosTest, TheDemoMonthsPaths)
{
    const QStringList linhas = gera();
    const auto c500 = documentos(linhas, u"C500"_s, u"C590"_s);
    const auto d100 = documentos(linhas, u"D100"_s, u"D190"_s);
    const auto d500 = documentos(linhas, u"D500"_s, u"D590"_s);

    // Electricity at two rates: two C590, in the items' order; constant consumption class and connection.
    const Documento *energia = doc(c500, 5, u"06"_s, 10, u"700201"_s);
    ASSERT_TRUE(energia);
    ASSERT_EQ(energia->resumos.size(), 2);
    EXPECT_EQ(energia->resumos[0].value(4), u"18,00"_s);
    EXPECT_EQ(energia->resumos[1].value(4), u"12,00"_s);
    for (const Documento &d : c500) {
        if (d.cab.value(6) == u"02")
            continue;
        EXPECT_EQ(d.cab.value(9), u"04"_s);
        EXPECT_EQ(d.cab.value(26), u"3"_s);
        EXPECT_EQ(d.cab.value(15), d.cab.value(13));
    }
    EXPECT_TRUE(doc(c500, 5, u"28"_s, 10, u"700202"_s));
    EXPECT_TRUE(doc(c500, 5, u"29"_s, 10, u"700203"_s));
    // The cancelled bill issued by the company: identification only.
    const Documento *cancelada = doc(c500, 5, u"06"_s, 10, u"902501"_s);
    ASSERT_TRUE(cancelada);
    EXPECT_EQ(cancelada->cab.mid(2, 8).join(u'|'), u"1|0||06|02|1||"_s);
    EXPECT_TRUE(cancelada->resumos.isEmpty());

    // Transport: series padded to three, kept when longer; model 57 with its key and TP_CT_e, the paper
    // ones without.
    const Documento *serieU = doc(d100, 5, u"08"_s, 9, u"700215"_s);
    const Documento *serie1234 = doc(d100, 5, u"07"_s, 9, u"700216"_s);
    ASSERT_TRUE(serieU && serie1234);
    EXPECT_EQ(serieU->cab.value(7), u"00U"_s);
    EXPECT_EQ(serie1234->cab.value(7), u"1234"_s);
    EXPECT_EQ(serie1234->cab.value(13), QString());
    EXPECT_EQ(serie1234->cab.value(24) + serie1234->cab.value(25), QString());
    EXPECT_EQ(serie1234->resumos[0].value(2), u"000"_s);

    // The carriage's ends: the company's city is the origin of an issued invoice's freight and the
    // destination of a received one's; without a freight record the origin is empty.
    const QString empresa = primeiro(u"SELECT CADCEP.COD_CID FROM EMPRESA LEFT JOIN "_s + local.DBLocalECF(u"CADCEP"_s) +
                                     u" CADCEP ON (EMPRESA.EMP_CEP = CADCEP.CEP)"_s);
    const QString cliente = primeiro(u"SELECT CADCEP.COD_CID FROM "_s + local.DBLocalECF(u"NOTA"_s) + u" NOTA JOIN "_s +
                                     local.DBLocalECF(u"ENTIDADE"_s) + u" E ON (E.CODCLI = NOTA.CODCLI) JOIN "_s +
                                     local.DBLocalECF(u"CADCEP"_s) + u" CADCEP ON (CADCEP.CEP = E.CEP) WHERE NOTA.FATURA = '902005'"_s);
    const QString fornecedor = primeiro(u"SELECT CADCEP.COD_CID FROM "_s + local.DBLocalECF(u"ENTIDADE"_s) + u" E JOIN "_s +
                                        local.DBLocalECF(u"CADCEP"_s) + u" CADCEP ON (CADCEP.CEP = E.CEP) WHERE E.CODCLI = '91002'"_s);
    ASSERT_FALSE(empresa.isEmpty());
    ASSERT_NE(cliente, empresa);
    ASSERT_NE(fornecedor, empresa);
    const QString vazio;
    const QList<std::tuple<QString, QString, QString>> extremos = {
        {u"700211"_s, empresa, cliente}, {u"700212"_s, fornecedor, empresa}, {u"700213"_s, vazio, empresa}};
    for (const auto &[numero, origem, destino] : extremos) {
        const Documento *d = doc(d100, 5, u"57"_s, 9, numero);
        ASSERT_TRUE(d) << numero.toStdString();
        EXPECT_EQ(d->cab.value(24), origem) << numero.toStdString();
        EXPECT_EQ(d->cab.value(25), destino) << numero.toStdString();
        EXPECT_EQ(d->cab.value(13), u"0"_s);
        EXPECT_EQ(d->cab.value(10).size(), 44);
    }
    // The complementary CT-e: its ICMS, no amounts of the service.
    const Documento *complementar = doc(d100, 5, u"57"_s, 9, u"700214"_s);
    ASSERT_TRUE(complementar);
    EXPECT_EQ(complementar->cab.value(6), u"06"_s);
    EXPECT_EQ(complementar->cab.value(12), QString());          // DT_A_P
    EXPECT_EQ(valor(complementar->cab.value(15)), Amount());   // VL_DOC
    EXPECT_EQ(complementar->cab.value(20), u"6,00"_s);
    // The cancelled CT-e issued by the company: identification only, no D190.
    const Documento *cte = doc(d100, 5, u"57"_s, 9, u"902502"_s);
    ASSERT_TRUE(cte);
    EXPECT_EQ(cte->cab.value(6), u"02"_s);
    EXPECT_EQ(cte->cab.value(3), u"0"_s);
    EXPECT_TRUE(cte->resumos.isEmpty());

    // The cancelled documents issued by the company, an exit each (IND_OPER 1): their identification
    // alone, with the bill's and the telecom bill's date and the CT-e's key as the ERP row has them.
    const auto daNota = [&](const char *fatura) {
        TTIQuery q(&db);
        q.SQL = QStringList{u"SELECT DT_EMISSAO, CHAVE_NFE FROM "_s + local.DBLocalECF(u"NOTA"_s) + u" WHERE FATURA = :FATURA"_s};
        q.ParamByName(u"FATURA"_s) = QString::fromLatin1(fatura);
        q.Open();
        return q.eof() ? std::pair<QString, QString>() : std::pair(q.field(0).asDate().toString(u"ddMMyyyy"_s), q.field(1).asString());
    };
    const QString chaveCte = daNota("902502").second;
    ASSERT_EQ(chaveCte.size(), 44);
    const struct
    {
        const QList<Documento> &docs;
        const char *modelo;
        int iNumero;
        const char *numero;
        QString linha;
    } canceladas[] = {
        {c500, "06", 10, "902501", u"|C500|1|0||06|02|1|||000902501|"_s + daNota("902501").first + QString(30, u'|')},
        {d100, "57", 9, "902502", u"|D100|1|0||57|02|001||902502|"_s + chaveCte + QString(16, u'|')},
        {d500, "22", 9, "902503", u"|D500|1|0||22|02|1||902503|"_s + daNota("902503").first + QString(15, u'|')},
    };
    for (const auto &k : canceladas) {
        const Documento *d = doc(k.docs, 5, QString::fromLatin1(k.modelo), k.iNumero, QString::fromLatin1(k.numero));
        ASSERT_TRUE(d) << k.numero;
        EXPECT_EQ(d->cab.join(u'|'), k.linha);
        EXPECT_TRUE(d->resumos.isEmpty()) << k.numero;
    }

    // Telecom: one D500 per document; two rates give two D590, one rate one D590 with both items.
    ASSERT_EQ(d500.size(), 3);
    const Documento *tel = doc(d500, 5, u"22"_s, 9, u"700221"_s);
    const Documento *com = doc(d500, 5, u"21"_s, 9, u"700222"_s);
    ASSERT_TRUE(tel && com);
    ASSERT_EQ(tel->resumos.size(), 2);
    EXPECT_EQ(tel->resumos[0].value(4), u"25,00"_s);
    EXPECT_EQ(tel->resumos[1].value(4), u"18,00"_s);
    ASSERT_EQ(com->resumos.size(), 1);
    EXPECT_EQ(com->resumos[0].value(5), u"120,00"_s);
    EXPECT_EQ(com->resumos[0].value(2), u"000"_s);

    // The participants are in Block 0.
    for (const char *p : {"91001", "91002", "91003", "91004", "91005", "91006"})
        EXPECT_EQ(comCodigo(linhas, u"0150"_s).filter(u"|0150|"_s + QLatin1String(p) + u'|').size(), 1) << p;

    comparaComCopia(comCodigo(linhas, u"C500"_s) + comCodigo(linhas, u"C590"_s) + comCodigo(linhas, u"D100"_s) +
                        comCodigo(linhas, u"D190"_s) + comCodigo(linhas, u"D500"_s) + comCodigo(linhas, u"D590"_s) +
                        comCodigo(linhas, u"E110"_s),
                    kCopia);
}

// The cancelled exits made regular with a second item that their count leaves out (its EMPENHO is neither
// "N", "S" nor "O"): the bill and the telecom document total both rows, the transport document keeps its
// one D190 of the first row, and the error file names each document whose count disagrees.
TEST_P(ContasServicosTest, ADocumentWhoseItemCountDisagreesKeepsItsTotalsAndIsReported)
{
    struct Caso
    {
        const char *fatura, *tipoFiscal, *resumo;
        qsizetype grupos;
        const char *vlOpr;
    };
    // The bill's and the telecom document's groups hold both rows (100,00 and the added 50,00); the transport
    // document's one D190 holds its first row alone (150,00), as it always does.
    const Caso casos[] = {
        {"902501", "4", "C590", 2, "150,00"},
        {"902501", "13", "D590", 2, "150,00"},
        {"902502", "7", "D190", 1, "150,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.resumo));
        const QString fatura = QString::fromLatin1(c.fatura);
        executa(u"UPDATE "_s + local.DBLocalECF(u"NOTA"_s) + u" SET IMPRESSO = 'S', TIPO_FISCAL = '"_s +
                QLatin1String(c.tipoFiscal) + u"' WHERE FATURA = '"_s + fatura + u"'"_s);
        executa(u"DELETE FROM "_s + local.DBLocalECF(u"NOTAITEN"_s) + u" WHERE FATURA = '"_s + fatura + u"' AND ORDEM = 2"_s);
        executa(u"INSERT INTO "_s + local.DBLocalECF(u"NOTAITEN"_s) +
                u" (FATURA, ORDEM, CODIGO, EMPENHO, NATUREZA, CLA_TRIB, QTDE, PRECO, VALOR, DESCONTO, BASE_ICMS, PERC_ICMS, "
                "BASE_IPI, PERC_IPI, BASE_ST, PERC_ST, VALOR_ST) SELECT FATURA, 2, 'ZZ99', 'X', NATUREZA, CLA_TRIB, QTDE, 50, 50, 0, "
                "50, 7, 0, 0, 0, 0, 0 FROM "_s +
                local.DBLocalECF(u"NOTAITEN"_s) + u" WHERE FATURA = '"_s + fatura + u"' AND ORDEM = 1"_s);
        cfg.EdtNota = fatura;
        QStringList erros;
        const QStringList linhas = gera(&erros, true);
        EXPECT_TRUE(erros.filter(fatura).join(QString()).contains(u"1 itens informados (NR_ITENS) e 2 linhas"_s))
            << erros.join(u'\n').toStdString();
        const QStringList resumos = comCodigo(linhas, QString::fromLatin1(c.resumo));
        ASSERT_EQ(resumos.size(), c.grupos) << linhas.join(u'\n').toStdString();
        QList<QStringList> r;
        for (const QString &l : resumos)
            r << campos(l);
        EXPECT_EQ(soma(r, 5), valor(QString::fromLatin1(c.vlOpr)));
    }
}

INSTANTIATE_TEST_SUITE_P(Servidores, ContasServicosTest, ::testing::Values(u"FB"_s, u"PG"_s),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
