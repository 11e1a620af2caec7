// The validation as the engine calls it: the rules loaded from the output folder, then both checks of a
// written file with their report blocks appended to the error file, rules findings first.
#include "validacaotestutil.h"

#include "app/conferencia/arquivoerros.h"

namespace {

using valtest::grava;
using valtest::le;

class ValidadorSpedTest : public valtest::PastaTemporaria
{
protected:
    // The demonstration company's Block 0 alone makes these files: their registers are checked one by one,
    // and across each other only where a case says so.
    void SetUp() override
    {
        // Calls the base SetUp first, so the temporary folder is checked before the validator is
        // set up.
        PastaTemporaria::SetUp();
        // Each test starts with only the rules and structural checks; the cross-register test
        // turns this back on before validating.
        validador.setConferenciaCruzada(false);
    }

    // Both names are fixed inside a fresh folder per test, so an error file never carries over
    // from another test.
    QString efd() const { return caminho(QStringLiteral("Livrano_0224.txt")); }
    QString arqLog() const { return caminho(QStringLiteral("SPED_0224_Erros.txt")); }

    // The "Erro : " lines of the error file, in order.
    QStringList erros() const
    {
        // Decodes the error file from Windows-1252 with its CR LF line ends, then cuts the 7
        // characters of "Erro : ", so only the messages stay. Warning lines and "Registro : "
        // headers are left out.
        QStringList l;
        for (const QString &linha : valtest::linhasDe(le(arqLog())))
            if (linha.startsWith(QStringLiteral("Erro : ")))
                l << linha.mid(7);
        return l;
    }

    // One validator lives for the whole test: rules loaded by CarregaRegras stay in it for every
    // later ValidaArquivo call.
    ValidadorSped validador;
};

// A single rule: field 2 (COD_PART) of 0150 is required. Emptying that field in the demo file
// gives exactly one rules finding.
const QByteArray kRegras = R"(<regras><bloco><registro id="0150">
  <campo id="COD_PART" n="2" descricao="Código do participante" rotulo="COD_PART" tipo="C" obrigatorio="1"/>
</registro></bloco></regras>)";

TEST_F(ValidadorSpedTest, LoadsTheRulesFileOfTheOutputFolder)
{
    QString erro;
    // With no regras_sped.xml in the folder, the load still succeeds and leaves the table empty.
    EXPECT_TRUE(validador.CarregaRegras(pasta.path(), &erro));
    EXPECT_TRUE(validador.CDSTabErros().isEmpty());
    grava(caminho(QStringLiteral("regras_sped.xml")), kRegras);
    EXPECT_TRUE(validador.CarregaRegras(pasta.path(), &erro));
    EXPECT_EQ(validador.CDSTabErros().size(), 1);
    // XML cut off inside unclosed elements: the load fails and reports why through `erro`.
    grava(caminho(QStringLiteral("regras_sped.xml")), "<regras><bloco><registro>");
    EXPECT_FALSE(validador.CarregaRegras(pasta.path(), &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Arquivo de regras inválido"))) << erro.toStdString();
}

TEST_F(ValidadorSpedTest, AppendsTheRulesFindingsAndThenTheStructuralOnes)
{
    grava(caminho(QStringLiteral("regras_sped.xml")), kRegras);
    ASSERT_TRUE(validador.CarregaRegras(pasta.path()));
    QStringList linhas = arquivoDemo(QDate(2024, 2, 1));
    for (QString &l : linhas) {
        // Empties COD_PART of participant C0001, which trips the one required-field rule.
        if (l.startsWith(QStringLiteral("|0150|C0001|")))
            l.replace(QStringLiteral("|0150|C0001|"), QStringLiteral("|0150||"));
        // Block 0 really has 13 lines, so writing 12 gives exactly one structural finding.
        if (l.startsWith(QStringLiteral("|0990|")))
            l = QStringLiteral("|0990|12|");
    }
    grava(efd(), valtest::arquivoEfd(linhas));
    ASSERT_TRUE(ArquivoErros::acrescentaLinhas(arqLog(), {QStringLiteral("Inconsistência encontrada na Nota: 7 Produto: 1001")}));

    QStringList vistos;
    const ValidadorSped::Resultado r = validador.ValidaArquivo(efd(), arqLog(), [&](const Ocorrencia &o) { vistos << o.mensagem; });
    EXPECT_TRUE(r.arquivoEncontrado);
    EXPECT_TRUE(r.concluida);
    EXPECT_EQ(r.linhas, 65);
    EXPECT_EQ(r.ocorrenciasRegras, 1);
    EXPECT_EQ(r.ocorrenciasEstrutura, 1);
    EXPECT_TRUE(r.erroArqLog.isEmpty());
    // Rules findings come before structural ones, both in the callback order and in the file.
    const QStringList esperados{QStringLiteral("Campo obrigatório"),
                                QStringLiteral("Quantidade de linhas do bloco 0 informada (12) difere da do arquivo (13)")};
    EXPECT_EQ(vistos, esperados);
    EXPECT_EQ(erros(), esperados);
    EXPECT_TRUE(le(arqLog()).startsWith("Inconsist\xEAncia encontrada na Nota: 7 Produto: 1001\r\nRegistro : 0150  (Linha : 6)\r\n"));
    EXPECT_EQ(le(efd()), valtest::arquivoEfd(linhas));   // the checked file is never changed
}

TEST_F(ValidadorSpedTest, ManyStructuralFindingsStillComeAfterTheRulesFindings)
{
    grava(caminho(QStringLiteral("regras_sped.xml")),
          R"(<regras><bloco><registro id="0190"><campo id="DESCR" n="3" descricao="d" rotulo="r" tipo="C" obrigatorio="1"/></registro></bloco></regras>)");
    ASSERT_TRUE(validador.CarregaRegras(pasta.path()));
    // 500 lines more than the validator holds back, so the structural findings must still wait
    // until every rules finding has been reported.
    const qint64 linhas = qint64(ValidadorSped::kMaxAdiadas) + 500;
    QByteArray conteudo;
    for (qint64 i = 0; i < linhas; ++i)
        conteudo += "|0190|UN|\r\n";   // no description, and a field too few
    grava(efd(), conteudo);
    QList<Ocorrencia::Origem> origens;
    const ValidadorSped::Resultado r = validador.ValidaArquivo(efd(), QString(), [&](const Ocorrencia &o) { origens << o.origem; });
    EXPECT_EQ(r.ocorrenciasRegras, linhas);
    EXPECT_GT(r.ocorrenciasEstrutura, linhas);
    EXPECT_EQ(origens.size(), r.ocorrencias());
    // The first structural finding sits right after the last of the `linhas` rules findings, at
    // index `linhas`.
    EXPECT_EQ(origens.indexOf(Ocorrencia::Estrutura), linhas);
    EXPECT_EQ(origens.lastIndexOf(Ocorrencia::Regras), linhas - 1);
}

TEST_F(ValidadorSpedTest, WithoutRulesOnlyTheStructureIsChecked)
{
    QStringList linhas = arquivoDemo(QDate(2024, 2, 1));
    // The demo file declares 13 lines for block 0; 12 makes one structural fault.
    linhas.replace(linhas.indexOf(QStringLiteral("|0990|13|")), QStringLiteral("|0990|12|"));
    grava(efd(), valtest::arquivoEfd(linhas));
    // No CarregaRegras call has been made, so this validator has no rules table and checks only
    // the structure.
    const ValidadorSped::Resultado r = validador.ValidaArquivo(efd(), arqLog());
    EXPECT_EQ(r.ocorrenciasRegras, 0);
    EXPECT_EQ(r.ocorrenciasEstrutura, 1);
    EXPECT_EQ(erros().size(), 1);
}

TEST_F(ValidadorSpedTest, AMissingFileIsNotCheckedAndASoundOneWritesNothing)
{
    // The EFD file was never written: it is reported as not found, and no error file is created.
    const ValidadorSped::Resultado r = validador.ValidaArquivo(efd(), arqLog());
    EXPECT_FALSE(r.arquivoEncontrado);
    EXPECT_FALSE(QFile::exists(arqLog()));

    grava(efd(), valtest::arquivoEfd(arquivoDemo(QDate(2024, 2, 1))));
    const ValidadorSped::Resultado sound = validador.ValidaArquivo(efd(), arqLog());
    EXPECT_TRUE(sound.arquivoEncontrado);
    EXPECT_EQ(sound.ocorrencias(), 0);
    // A file with no finding leaves no error file at all, not even an empty one.
    EXPECT_FALSE(QFile::exists(arqLog()));
}

TEST_F(ValidadorSpedTest, TheSignatureAfterTheClosingLineIsLeftOutAndMeasured)
{
    grava(caminho(QStringLiteral("regras_sped.xml")), kRegras);
    ASSERT_TRUE(validador.CarregaRegras(pasta.path()));
    // A 2020 file, so the signature test runs on an older layout version.
    const QByteArray efdTexto = valtest::arquivoEfd(arquivoDemo(QDate(2020, 2, 1)));
    // A binary block: line ends, NUL, bytes without a character, something like a line.
    QByteArray binario("\x30\x82\x12\x34\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02\xA0\x00\x81\r\n", 20);
    // Fake register lines inside the tail, including a second 9999. They would be findings if the
    // tail were read as lines.
    binario += "|0150|||\r\n|9999|1|\r\n";
    for (int i = 0; i < 300; ++i)
        binario += char(i * 37 % 256);
    // The tail is tried both with a leading text prefix and without one; both must be taken whole
    // as the signature.
    for (const QByteArray &assinatura : {"SBRCAAEPDR" + binario, binario}) {
        grava(efd(), efdTexto + assinatura);
        QStringList vistos;
        const ValidadorSped::Resultado r = validador.ValidaArquivo(efd(), arqLog(), [&](const Ocorrencia &o) { vistos << o.mensagem; });
        EXPECT_EQ(vistos, QStringList());
        EXPECT_EQ(r.ocorrencias(), 0);
        // `assinatura` is the tail's size in bytes. `linhas` counts only the lines up to the
        // closing 9999.
        EXPECT_EQ(r.assinatura, assinatura.size());
        EXPECT_EQ(r.linhas, valtest::linhasDe(efdTexto).size());
        EXPECT_TRUE(r.concluida);
        EXPECT_FALSE(QFile::exists(arqLog()));
    }
    // A closing line whose count is not the file's ends nothing: what follows is read as lines.
    grava(efd(), efdTexto.left(efdTexto.lastIndexOf("|9999|")) + "|9999|1|\r\nSBRCAAEPDR" + binario);
    const ValidadorSped::Resultado r = validador.ValidaArquivo(efd(), QString());
    EXPECT_EQ(r.assinatura, 0);
    EXPECT_GT(r.ocorrencias(), 0);
    EXPECT_GT(r.linhas, valtest::linhasDe(efdTexto).size());
}

// The cross-register findings go to the error file as they come, each with its weight, and are counted
// apart: errors stop the file, warnings are only listed.
TEST_F(ValidadorSpedTest, CrossRegisterFindingsAreWeighedAndCountedApart)
{
    grava(caminho(QStringLiteral("regras_sped.xml")), kRegras);
    ASSERT_TRUE(validador.CarregaRegras(pasta.path()));
    // Turned on here, after the fixture's SetUp turned it off.
    validador.setConferenciaCruzada(true);
    QStringList linhas = valtest::arquivoCompleto();
    grava(efd(), valtest::arquivoEfd(linhas));
    // The complete month with Block 9 counts gives no finding from any of the three checks.
    EXPECT_EQ(validador.ValidaArquivo(efd(), arqLog()).ocorrencias(), 0);
    EXPECT_FALSE(QFile::exists(arqLog()));

    for (QString &l : linhas) {
        if (l.startsWith(QStringLiteral("|C100|1|0|C0001|55|00|")))
            l.replace(QStringLiteral("|10022024|200,00|"), QStringLiteral("|10022024|210,00|"));   // VL_DOC: a warning
        if (l.startsWith(QStringLiteral("|D100|")))
            l.replace(QStringLiteral("|F0001|"), QStringLiteral("|X1|"));                          // an error
    }
    grava(efd(), valtest::arquivoEfd(linhas));
    QList<Ocorrencia> vistas;
    const ValidadorSped::Resultado r = validador.ValidaArquivo(efd(), arqLog(), [&](const Ocorrencia &o) { vistas << o; });
    EXPECT_EQ(r.ocorrenciasRegras, 0);
    EXPECT_EQ(r.ocorrenciasEstrutura, 0);
    // The cross-register count holds only the error. The warning is counted in `avisos`, and
    // ocorrencias() adds both (2).
    EXPECT_EQ(r.ocorrenciasCruzadas, 1);
    EXPECT_EQ(r.avisos, 1);
    EXPECT_EQ(r.erros(), 1);
    EXPECT_EQ(r.ocorrencias(), 2);
    ASSERT_EQ(vistas.size(), 2);
    EXPECT_EQ(vistas[0].origem, Ocorrencia::Cruzada);
    EXPECT_EQ(vistas[0].gravidade, Ocorrencia::Aviso);
    EXPECT_EQ(vistas[1].gravidade, Ocorrencia::Erro);
    const QStringList log = valtest::linhasDe(le(arqLog()));
    // Warnings are written under "Advertência : " and not "Erro : ", so erros() sees only the
    // REF_0150 error.
    EXPECT_TRUE(log.contains(QStringLiteral("Advertência : VL_DOC informado (210,00) difere da soma de VL_OPR dos registros C190 do documento (200,00) [regra C100_VL_DOC]")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(erros(), QStringList{QStringLiteral("Código sem registro 0150 correspondente no bloco 0 [regra REF_0150]")});
    EXPECT_EQ(log.filter(QStringLiteral("Registro : ")),
              (QStringList{QStringLiteral("Registro : C100  (Linha : 22)"), QStringLiteral("Registro : D100  (Linha : 35)")}));
}

TEST_F(ValidadorSpedTest, AFailureIsWrittenToTheErrorFile)
{
    grava(caminho(QStringLiteral("regras_sped.xml")), kRegras);
    ASSERT_TRUE(validador.CarregaRegras(pasta.path()));
    // A folder with the EFD file's name makes opening it fail, so both checks stop.
    QDir(pasta.path()).mkdir(QStringLiteral("Livrano_0224.txt"));
    const ValidadorSped::Resultado r = validador.ValidaArquivo(efd(), arqLog());
    EXPECT_FALSE(r.concluida);
    const QStringList e = erros();
    // Each check writes its own interruption as an "Erro : " line, the rules check first.
    ASSERT_EQ(e.size(), 2);
    EXPECT_TRUE(e.at(0).startsWith(QStringLiteral("Conferência das regras interrompida:")));
    EXPECT_TRUE(e.at(1).startsWith(QStringLiteral("Conferência da estrutura interrompida:")));
}

} // namespace
