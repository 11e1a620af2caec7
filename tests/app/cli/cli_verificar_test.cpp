// livrano-cli verificar: exit status 0 without findings, 1 with findings, 2 when the file cannot be read;
// the findings are printed and, with --erros, appended to an error file.
#include "tests/app/conferencia/validacaotestutil.h"

#include <QProcess>

namespace {

using valtest::grava;

class CliVerificarTest : public valtest::PastaTemporaria
{
protected:
    int roda(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(LIVRANO_CLI), QStringList{QStringLiteral("verificar")} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        saida = QString::fromUtf8(p.readAllStandardOutput());
        erros = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString saida, erros;
};

TEST_F(CliVerificarTest, ExitStatusSaysWhetherThereAreFindings)
{
    const QString regras = QStringLiteral(LIVRANO_REGRAS_SPED);
    const QString efd = caminho(QStringLiteral("efd.txt"));
    QStringList linhas = arquivoDemo(QDate(2025, 3, 1));
    grava(efd, valtest::arquivoEfd(linhas));
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), regras}), 0) << erros.toStdString();
    EXPECT_TRUE(saida.startsWith(QStringLiteral("Nenhuma ocorrência"))) << saida.toStdString();

    linhas.replace(linhas.indexOf(QStringLiteral("|0990|13|")), QStringLiteral("|0990|12|"));
    grava(efd, valtest::arquivoEfd(linhas));
    const QString log = caminho(QStringLiteral("erros.txt"));
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), regras, QStringLiteral("--erros"), log}), 1);
    EXPECT_TRUE(saida.contains(QStringLiteral("Linha 13 [0990] campo 2 QTD_LIN_0: Quantidade de linhas do bloco 0 informada (12) difere da do arquivo (13) (conteúdo: \"12\")"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("1 ocorrência(s) em 65 linhas"))) << saida.toStdString();
    EXPECT_TRUE(valtest::le(log).startsWith("Registro : 0990  (Linha : 13)\r\n"));

    EXPECT_EQ(roda({caminho(QStringLiteral("nao_existe.txt"))}), 2);
    EXPECT_EQ(roda({pasta.path()}), 2);
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), caminho(QStringLiteral("nao_existe.xml"))}), 2);
    grava(caminho(QStringLiteral("ruim.xml")), "<regras>");
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), caminho(QStringLiteral("ruim.xml"))}), 2);
    EXPECT_TRUE(erros.contains(QStringLiteral("Arquivo de regras inválido"))) << erros.toStdString();
    EXPECT_EQ(roda({}), 2);
}

} // namespace
