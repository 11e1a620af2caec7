// The statements of the coupon-printer extraction and of the card and electronic payment operations run on
// each server's demo database and give the columns the extractions read.
#include "app/motor/consultas/cartoes.h"
#include "app/motor/consultas/cupomfiscal.h"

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

// Adds nothing to BaseConsultasTest; each case uses the base's `local` and `colunas`, and runs
// once for each server code given at the end of the file.
class CupomFiscalConsultas : public BaseConsultasTest
{
};

TEST_P(CupomFiscalConsultas, EveryStatementRunsAndGivesTheColumnsRead)
{
    // February 2026, from its first day to its last. The statements name their dates differently:
    // DT_INI/DT_FIM, DATAI/DATAF, or DATA alone, which takes only `ini`.
    const QDate ini(2026, 2, 1), fim(2026, 2, 28);
    // One station code, bound as ESTCODIGO by the stations statement and as ECFCODIGO by the
    // printer and per-day statements.
    const QVariant estacao = u"001"_s;
    // One statement under test: a label for failure messages, the statement's lines, the named
    // values bound to it, and the columns that must be among those returned.
    struct Caso
    {
        const char *nome;
        QStringList sql;
        QList<std::pair<QString, QVariant>> valores;
        QStringList esperadas;
    };
    // Paired entries cover both values of a flag. sqlPagamentosEletronicos with true also binds
    // CNPJ_EMP and expects only VALOR_PAGO and CODREP. sqlEstacoes with true binds ESTCODIGO,
    // while with false it binds nothing. The two sqlItensDia forms expect different column sets.
    // CFOP is bound as a pattern ending in %.
    const QList<Caso> casos = {
        {"cartões", sqlCartoesEcf(local), {{u"DT_INI"_s, ini}, {u"DT_FIM"_s, fim}},
         {u"VALOR_CREDITO"_s, u"VALOR_DEBITO"_s, u"OPERADORA"_s, u"NOME"_s, u"TIPO_CLI"_s, u"CNPJ"_s, u"CODMUN"_s}},
        {"cartões a receber", sqlCartoesReceber(local), {{u"DT_INI"_s, ini}, {u"DT_FIM"_s, fim}},
         {u"VALOR_CREDITO"_s, u"VALOR_DEBITO"_s, u"OPERADORA"_s, u"NOME"_s, u"TIPO_CLI"_s, u"CNPJ"_s, u"CODMUN"_s}},
        {"pagamentos eletrônicos", sqlPagamentosEletronicos(local, false), {{u"DT_INI"_s, ini}, {u"DT_FIM"_s, fim}},
         {u"VALOR_PAGO"_s, u"CODCLI"_s, u"TIPO_CLI"_s, u"CODMUN"_s, u"CODREP"_s, u"REP_NOME"_s, u"REP_CNPJ"_s, u"REP_TIPO_CLI"_s,
          u"REP_CODMUN"_s}},
        {"pagamentos eletrônicos da empresa", sqlPagamentosEletronicos(local, true),
         {{u"DT_INI"_s, ini}, {u"DT_FIM"_s, fim}, {u"CNPJ_EMP"_s, u"11.222.333/0001-81"_s}}, {u"VALOR_PAGO"_s, u"CODREP"_s}},
        {"estações", sqlEstacoes(local, false), {}, {u"ESTCODIGO"_s}},
        {"uma estação", sqlEstacoes(local, true), {{u"ESTCODIGO"_s, estacao}}, {u"ESTCODIGO"_s}},
        {"impressoras", sqlImpressoras(local), {{u"ECFCODIGO"_s, estacao}, {u"DATAI"_s, ini}, {u"DATAF"_s, fim}},
         {u"REDNUMSERIE"_s}},
        {"reduções", sqlReducoes(local),
         {{u"ECFCODIGO"_s, estacao}, {u"DATAI"_s, ini}, {u"DATAF"_s, fim}, {u"REDNUMSERIE"_s, u"BE0912"_s}},
         {u"REDDATAMOVIMENTO"_s, u"REDCRO"_s, u"REDCRZ"_s, u"REDCOO"_s, u"REDVLRGRANDETOTAL"_s, u"REDVLRVENDABRUTA"_s}},
        {"totais parciais", sqlTotaisParciais(local), {{u"ECFCODIGO"_s, estacao}, {u"DATA"_s, ini}},
         {u"RALINDICE"_s, u"RALTIPO"_s, u"RALALIQUOTA"_s, u"RALVLRTOTAL"_s}},
        {"cupons", sqlCupons(local), {{u"ECFCODIGO"_s, estacao}, {u"DATA"_s, ini}},
         {u"CUPCODIGO"_s, u"CUPSITUACAO"_s, u"CUPVLRTOTAL"_s, u"PESCODIGO"_s, u"CNPJ"_s, u"NOME"_s}},
        {"itens A", sqlItensDia(local, false), {{u"ECFCODIGO"_s, estacao}, {u"DATA"_s, ini}},
         {u"CUPCODIGO"_s, u"EMPCODIGO"_s, u"PROCODIGO"_s, u"DESCRICAO"_s, u"CODSPED"_s, u"ICMS"_s, u"NCM"_s, u"UNIDADE"_s, u"CFOCODIGO"_s, u"CPRTXICMS"_s, u"CODTRIB"_s, u"CPRQTDE"_s, u"CPRVLRVENDA"_s,
          u"CPVLRACRESDESC"_s}},
        {"itens B", sqlItensDia(local, true), {{u"ECFCODIGO"_s, estacao}, {u"DATA"_s, ini}},
         {u"PROCODIGO"_s, u"CPRVLRVENDA"_s, u"CPVLRACRESDESC"_s, u"CPRINDTOTAL"_s, u"OPERACAO"_s}},
        {"natureza", sqlNaturezaPisCofins(local), {{u"CFOP"_s, u"5102%"_s}}, {u"ALIQ_COFINS"_s, u"ALIQ_PIS"_s, u"COMP_BASE_PICO"_s}},
        {"resumo do dia", sqlResumoDiaEcf(local), {{u"ECFCODIGO"_s, estacao}, {u"DATA"_s, ini}},
         {u"CODTRIB"_s, u"CFOCODIGO"_s, u"CPRTXICMS"_s, u"CUPVLRBASEICMS"_s, u"CUPVLRICMS"_s, u"CPRVLRVENDA"_s}},
    };
    for (const Caso &c : casos) {
        try {
            const QStringList nomes = colunas(c.sql, c.valores);
            // Only presence is checked, so extra columns or a different order pass; the failure
            // message lists every name returned.
            for (const QString &e : c.esperadas)
                EXPECT_TRUE(nomes.contains(e)) << c.nome << ": " << e.toStdString() << " in " << nomes.join(u',').toStdString();
        } catch (const std::exception &e) {
            // A thrown exception becomes a non-fatal failure labelled with the case, so the cases
            // after it still run.
            ADD_FAILURE() << c.nome << ": " << e.what();
        }
    }
}

// Each test runs twice, with "FB" and "PG", and the name generator uses the parameter as the
// test-name suffix.
INSTANTIATE_TEST_SUITE_P(Servidores, CupomFiscalConsultas, ::testing::Values(u"FB"_s, u"PG"_s),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
