// The statements of the inventory, the stock and production run on each server's demo database and give
// the columns the extractions read: every production module's statement, with the period and the knitting
// code bound.
#include "app/motor/consultas/inventario.h"
#include "app/motor/consultas/producao.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "tests/aplicacaonucleo.h"
#include "tests/app/motor/consultas/baseconsultas.h"
#include "tests/demo/banco/basemodelo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProducaoConsultas : public BaseConsultasTest
{
};

const QList<std::pair<QString, QVariant>> kPeriodo = {{u"DTINICIAL"_s, QDate(2026, 2, 1)}, {u"DTFINAL"_s, QDate(2026, 2, 28)}};

TEST_P(ProducaoConsultas, InventarioEEstoqueDoUltimoDiaDoMes)
{
    int linhas = 0;
    const QStringList h = colunas(sqlInventario(local), {{u"DT_INV"_s, QDate(2026, 2, 28)}}, &linhas);
    for (const char *c : {"CODIGO", "DESCRICAO", "DT_MES", "UNIDADE", "DESC_UNIDADE", "VALOR", "QTDE", "TIPO", "CONTA", "CODSPED",
                          "ICMS", "NCM", "CODSPED_MAT", "ICMS_MAT", "NCM_MAT", "CODSPED_SERV", "CODCLI", "CODSPED_FLX", "DESC_SPED",
                          "IND_PROP", "NOME", "TIPO_CLI", "CODMUN"})
        EXPECT_TRUE(h.contains(QString::fromLatin1(c))) << c;
    // Item and sector SPED code, holder and ownership: the demo's inventory lines less the excluded sector.
    EXPECT_EQ(linhas, 8);
    const QStringList k = colunas(sqlEstoque(local), {{u"DT_INVENTARIO"_s, QDate(2026, 2, 28)}}, &linhas);
    for (const char *c : {"COD_ITEM", "CODIGO", "DT_EST", "QTD", "COD_PART", "DES_ITEM", "UNIDADE", "CODSPED_PRD", "NCM_PRD", "DESC_UND",
                          "CODSPED_MAT", "NCM_MAT", "TIPO", "ICMS_PRD", "CODSPED", "DESC_SPED", "IND_EST", "CODCLI", "TIPO_CLI", "CODMUN"})
        EXPECT_TRUE(k.contains(QString::fromLatin1(c))) << c;
    EXPECT_GT(linhas, 0);
    colunas(sqlInventario(local), {{u"DT_INV"_s, QDate(2026, 2, 27)}}, &linhas);
    EXPECT_EQ(linhas, 0);
}

TEST_P(ProducaoConsultas, TodosOsModulosDeProducao)
{
    const QStringList k230{u"COD_DOC_OP"_s, u"COD_ITEM"_s, u"DT_INI_OP"_s, u"DT_FIN_OP"_s, u"QTD_ENC"_s, u"DT_SAIDA"_s,
                           u"COD_ITEM_K235"_s, u"QTD"_s, u"TIPO"_s, u"TP_INSUMO"_s, u"COD_INS_SUBST"_s};
    // The K250 statements give the replaced input before the kinds (statements W and D group by it).
    const QStringList k250{u"DT_PROD"_s, u"COD_ITEM"_s, u"QTD"_s, u"DT_CONS"_s, u"COD_ITEM_K255"_s, u"QTD_K255"_s,
                           u"COD_INS_SUBST"_s, u"TIPO"_s, u"TP_INSUMO"_s};
    auto valores = [](QChar i) {
        auto v = kPeriodo;
        if (producaoUsaFac(i))
            v.append({u"FAC"_s, u"M01"_s});
        return v;
    };
    // The month's two orders of module "C" with their consumption; M and Q also take the earlier months'
    // orders still without an end; one order with one consumption of each other module; the third-party
    // knitting of W and the dyeing write-off of D.
    const struct { char instrucao; int linhasDemo; } casos[] = {
        {'C', 4}, {'E', 1}, {'L', 1}, {'M', 6}, {'Q', 6}, {'R', 1}, {'T', 1}, {'K', 1}};
    for (const auto &c : casos) {
        int linhas = -1;
        EXPECT_EQ(colunas(sqlProducaoK230(local, QChar::fromLatin1(c.instrucao)), valores(QChar::fromLatin1(c.instrucao)), &linhas), k230)
            << c.instrucao;
        EXPECT_EQ(linhas, c.linhasDemo) << c.instrucao;
    }
    for (const auto &c : {std::pair{'W', 1}, std::pair{'D', 1}}) {
        int linhas = -1;
        EXPECT_EQ(colunas(sqlProducaoK250(local, QChar::fromLatin1(c.first)), valores(QChar::fromLatin1(c.first)), &linhas), k250)
            << c.first;
        EXPECT_EQ(linhas, c.second) << c.first;
    }
    int linhas = -1;
    // With each item's unit as its 0200 writes it and that unit's factor, for the destination quantity.
    EXPECT_EQ(colunas(sqlMovimentosK220(local), kPeriodo, &linhas),
              (QStringList{u"DT_MOV"_s, u"COD_ITEM_ORI"_s, u"COD_ITEM_DEST"_s, u"TP_ITEN"_s, u"QTD"_s, u"UNID_ORI"_s, u"FATOR_ORI"_s,
                           u"UNID_DEST"_s, u"FATOR_DEST"_s}));
    EXPECT_EQ(linhas, 1);
    EXPECT_TRUE(sqlProducaoK230(local, u'X').isEmpty());
    EXPECT_TRUE(sqlProducaoK250(local, u'C').isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servidores, ProducaoConsultas, ::testing::Values(u"FB"_s, u"PG"_s),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace
