// livrano-cli verificar: exit status 0 without errors (warnings are listed), 1 with errors, 2 when the file
// cannot be read; the findings are printed and, with --erros, appended to an error file.
#include "tests/app/conferencia/validacaotestutil.h"

#include "app/conferencia/regrascruzadas.h"

#include <QProcess>
#include <QRegularExpression>
#include <string>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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
        bytesSaida = p.readAllStandardOutput();
        bytesErros = p.readAllStandardError();
        saida = QString::fromUtf8(bytesSaida);
        erros = QString::fromUtf8(bytesErros);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QByteArray bytesSaida, bytesErros;
    QString saida, erros;
};

// Peak resident memory in MiB of `livrano-cli verificar args`, its output dropped; -1 when it could not be
// measured. The child is forked (not spawned sharing this process's memory), so its peak starts from this
// process's resident memory at that moment, not from this process's own peak.
double picoMiB(const QStringList &args)
{
#if defined(Q_OS_LINUX)
    std::vector<QByteArray> textos{QByteArray(LIVRANO_CLI), "verificar"};
    for (const QString &a : args)
        textos.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, 1);
        dup2(nulo, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int estado = 0;
    rusage uso{};
    if (pid < 0 || wait4(pid, &estado, 0, &uso) != pid || !WIFEXITED(estado) || WEXITSTATUS(estado) == 127)
        return -1;
    return double(uso.ru_maxrss) / 1024.0;
#else
    Q_UNUSED(args);
    return -1;
#endif
}

TEST_F(CliVerificarTest, ExitStatusSaysWhetherThereAreFindings)
{
    const QString regras = QStringLiteral(LIVRANO_REGRAS_SPED);
    const QString efd = caminho(QStringLiteral("efd.txt"));
    const QStringList sound = valtest::arquivoCompleto();
    QStringList linhas = sound;
    grava(efd, valtest::arquivoEfd(linhas));
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), regras}), 0) << erros.toStdString();
    EXPECT_TRUE(saida.startsWith(QStringLiteral("Nenhuma ocorrência"))) << saida.toStdString();

    linhas.replace(linhas.indexOf(QStringLiteral("|0990|15|")), QStringLiteral("|0990|14|"));
    grava(efd, valtest::arquivoEfd(linhas));
    const QString log = caminho(QStringLiteral("erros.txt"));
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), regras, QStringLiteral("--erros"), log}), 1);
    EXPECT_TRUE(saida.contains(QStringLiteral("Linha 15 [0990] campo 2 QTD_LIN_0: Quantidade de linhas do bloco 0 informada (14) difere da do arquivo (15) (conteúdo: \"14\")"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("1 ocorrência(s) em %1 linhas").arg(sound.size()))) << saida.toStdString();
    EXPECT_TRUE(valtest::le(log).startsWith("Registro : 0990  (Linha : 15)\r\n"));

    // Registers that disagree: an error is status 1, a warning alone is listed and leaves status 0.
    linhas = sound;
    const qsizetype venda = linhas.indexOf(QRegularExpression(QStringLiteral("^\\|C100\\|1\\|0\\|C0001\\|.*")));
    ASSERT_GE(venda, 0);
    linhas[venda].replace(QStringLiteral("|10022024|200,00|"), QStringLiteral("|10022024|210,00|"));
    grava(efd, valtest::arquivoEfd(linhas));
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), regras}), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Linha %1 [C100] campo 12 VL_DOC: Advertência: VL_DOC informado (210,00) difere da soma de VL_OPR dos registros C190 do documento (200,00) "
                                                  "(conteúdo: \"210,00\") [regra C100_VL_DOC]")
                                   .arg(venda + 1)))
        << saida.toStdString();
    EXPECT_TRUE(saida.endsWith(QStringLiteral("Nenhum erro em %1 linhas; 1 advertência(s).\n").arg(sound.size()))) << saida.toStdString();
    linhas.replace(linhas.indexOf(QStringLiteral("|E520|0,00|0,00|10,00|5,00|0,00|5,00|0,00|")), QStringLiteral("|E520|0,00|0,00|10,00|5,00|0,00|4,00|0,00|"));
    grava(efd, valtest::arquivoEfd(linhas));
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), regras}), 1) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[E520] campo 7 VL_SC_IPI: VL_SC_IPI informado (4,00) difere do saldo credor calculado (5,00)"))) << saida.toStdString();
    EXPECT_TRUE(saida.endsWith(QStringLiteral("1 ocorrência(s) em %1 linhas: 0 das regras, 0 do leiaute, 1 do cruzamento dos registros; 1 advertência(s).\n")
                                   .arg(sound.size())))
        << saida.toStdString();

    EXPECT_EQ(roda({caminho(QStringLiteral("nao_existe.txt"))}), 2);
    EXPECT_EQ(roda({pasta.path()}), 2);
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), caminho(QStringLiteral("nao_existe.xml"))}), 2);
    grava(caminho(QStringLiteral("ruim.xml")), "<regras>");
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), caminho(QStringLiteral("ruim.xml"))}), 2);
    EXPECT_TRUE(erros.contains(QStringLiteral("Arquivo de regras inválido"))) << erros.toStdString();
    EXPECT_EQ(roda({}), 2);
}

// The first control byte of a terminal's output (below 0x20 but the line feed, DEL, or a C1 control in
// UTF-8: C2 80 to C2 9F) and its offset; an empty text when there is none.
std::string controleNaSaida(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        const bool c1 = b == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes.at(i + 1)) < 0xA0;
        if ((b < 0x20 && b != '\n') || b == 0x7F || c1)
            return "0x" + QByteArray::number(b, 16).toStdString() + " at " + std::to_string(i);
    }
    return {};
}

TEST_F(CliVerificarTest, ControlBytesOfTheFileReachTheTerminalAsText)
{
    // A participant's name that would retitle and clear the terminal, and a trade name holding DEL and a
    // byte Windows-1252 leaves undefined (decoded to a C1 control).
    const QByteArray sequencia = "\x1B]0;pwned\x07\x1B[2J";
    QByteArray conteudo = valtest::arquivoEfd(valtest::arquivoCompleto());
    ASSERT_TRUE(conteudo.contains("|C0001|Jos\xE9 Pereira|"));
    conteudo.replace("|C0001|Jos\xE9 Pereira|", "|C0001|" + sequencia + "|");
    ASSERT_TRUE(conteudo.contains("|Utilidades Exemplo|"));
    conteudo.replace("|Utilidades Exemplo|", "|Utilidades\x7F\x81" "Exemplo|");
    const QString efd = caminho(QStringLiteral("efd.txt"));
    grava(efd, conteudo);
    const QString log = caminho(QStringLiteral("erros.txt"));
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), QStringLiteral(LIVRANO_REGRAS_SPED), QStringLiteral("--erros"), log}), 1)
        << saida.toStdString();

    EXPECT_EQ(controleNaSaida(bytesSaida), "") << saida.toStdString();
    EXPECT_EQ(controleNaSaida(bytesErros), "") << erros.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("[0150] campo 3 NOME: Caractere de controle (0x1B) no campo (conteúdo: \"\\x1B]0;pwned\\x07\\x1B[2J\")")))
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("(conteúdo: \"Utilidades\\x7F\\x81Exemplo\")"))) << saida.toStdString();
    // The error file is a file, not a terminal: it keeps the bytes as the checked file has them.
    EXPECT_TRUE(valtest::le(log).contains(sequencia));
}

// "verificar --regras" alone lists every rule of the cross-register check, one a line, by its identifier.
TEST_F(CliVerificarTest, ListsTheRulesItApplies)
{
    ASSERT_EQ(roda({QStringLiteral("--regras")}), 0) << erros.toStdString();
    const QStringList linhas = saida.split(u'\n', Qt::SkipEmptyParts);
    const auto regras = regrasCruzadas();
    ASSERT_EQ(linhas.size(), qsizetype(regras.size()) + 2) << saida.toStdString();
    for (std::size_t i = 0; i < regras.size(); ++i) {
        const QString &l = linhas[qsizetype(i) + 2];
        EXPECT_TRUE(l.startsWith(QString::fromLatin1(regras[i].id) + u' ')) << l.toStdString();
        EXPECT_TRUE(l.endsWith(QString::fromUtf8(regras[i].texto))) << l.toStdString();
    }
    EXPECT_TRUE(saida.contains(QRegularExpression(QStringLiteral("\\nC100_VL_DOC +A  C100 — ")))) << saida.toStdString();
    // With a file, --regras still names a rules file.
    EXPECT_EQ(roda({QStringLiteral("--regras"), caminho(QStringLiteral("nao_existe.xml"))}), 2);
}

TEST_F(CliVerificarTest, RefusesAnErrorFileThatIsTheCheckedFile)
{
    const QString efd = caminho(QStringLiteral("efd.txt"));
    const QByteArray conteudo = valtest::arquivoEfd(arquivoDemo(QDate(2025, 3, 1)));
    grava(efd, conteudo);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(efd, caminho(QStringLiteral("atalho.txt"))));
    for (const QString &mesmo : {efd, caminho(QStringLiteral("sub/../efd.txt")), caminho(QStringLiteral("atalho.txt"))}) {
        EXPECT_EQ(roda({efd, QStringLiteral("--regras"), QStringLiteral(LIVRANO_REGRAS_SPED), QStringLiteral("--erros"), mesmo}), 2) << mesmo.toStdString();
        EXPECT_TRUE(erros.contains(QStringLiteral("é o próprio arquivo conferido"))) << erros.toStdString();
        EXPECT_TRUE(saida.isEmpty()) << saida.toStdString();
        EXPECT_EQ(valtest::le(efd), conteudo);
    }
}

TEST_F(CliVerificarTest, ASignedFileIsCleanAndSaysSo)
{
    const QString efd = caminho(QStringLiteral("efd.txt"));
    const QByteArray assinatura = QByteArray("SBRCAAEPDR\x30\x82\x00\x81\r\n|0150|x|\n\xFF", 22);
    const QStringList linhas = valtest::arquivoCompleto();
    grava(efd, valtest::arquivoEfd(linhas) + assinatura);
    EXPECT_EQ(roda({efd, QStringLiteral("--regras"), QStringLiteral(LIVRANO_REGRAS_SPED)}), 0) << saida.toStdString();
    EXPECT_TRUE(saida.endsWith(QStringLiteral("Arquivo assinado: os 22 bytes depois do registro 9999 (a assinatura digital) não foram conferidos.\n"
                                              "Nenhuma ocorrência em %1 linhas.\n").arg(linhas.size())))
        << saida.toStdString();
}

TEST_F(CliVerificarTest, MemoryStaysBoundedWhateverTheFileHolds)
{
    if (picoMiB({QStringLiteral("--help")}) < 0)
        GTEST_SKIP() << "the peak memory of a child process is not measured here";
    const QString regras = QStringLiteral(LIVRANO_REGRAS_SPED);
    const QString efd = caminho(QStringLiteral("efd.txt"));
    grava(efd, valtest::arquivoEfd(arquivoDemo(QDate(2024, 2, 1))));
    const double base = picoMiB({efd, QStringLiteral("--regras"), regras});
    ASSERT_GT(base, 0);

    const QString longa = caminho(QStringLiteral("longa.txt"));
    grava(longa, "|0000|" + QByteArray(50 << 20, 'A') + "|\r\n");
    const QString totais = caminho(QStringLiteral("totais.txt"));
    grava(totais, QByteArray("|9900|0000|1|\r\n").repeated(1000000));
    const QString regrasLongas = caminho(QStringLiteral("lista.xml"));
    {
        QByteArray lista;
        for (int i = 0; i < 2000000; ++i)
            lista += QByteArray::number(1000000 + i) + ';';
        grava(regrasLongas, R"(<r><bloco><registro id="0000"><campo id="COD_VER" n="2" descricao="d" rotulo="r" tipo="N">)"
                            R"(<valores-validos valores=")" + lista + R"("/></campo></registro></bloco></r>)");
    }
    const struct
    {
        const char *nome;
        QStringList args;
        double acimaDaBase;   // MiB
    } casos[] = {
        // a line of 50 MiB is read through, not kept
        {"one line of 50 MiB", {longa, QStringLiteral("--regras"), regras, QStringLiteral("--erros"), caminho(QStringLiteral("e1.txt"))}, 32},
        // a million findings stream out; the 9900 lines are not kept
        {"a million 9900 lines", {totais, QStringLiteral("--regras"), regras, QStringLiteral("--erros"), caminho(QStringLiteral("e2.txt"))}, 32},
        // a list of two million entries, about 16 MiB of text, is held once besides its text
        {"a list of two million entries", {efd, QStringLiteral("--regras"), regrasLongas}, 160},
    };
    for (const auto &c : casos)
        EXPECT_LT(picoMiB(c.args), base + c.acimaDaBase) << c.nome << " (base " << base << " MiB)";
}

} // namespace
