// livrano-cli demo: the demonstration company's file, as the command writes it, passes the file check
// (the rules, the layout of its version and the cross-register rules) without an error, in every layout
// version it may be written in and for the default month.
#include "app/conferencia/validadorsped.h"
#include "tests/qstringprint.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CliDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        QString erro;
        ASSERT_TRUE(validador.CarregaRegrasDoArquivo(QStringLiteral(LIVRANO_REGRAS_SPED), &erro)) << erro.toStdString();
        ASSERT_FALSE(validador.CDSTabErros().isEmpty());
    }

    // Runs `livrano-cli demo --out arquivo` with `args`; its exit status.
    int roda(const QString &arquivo, const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(LIVRANO_CLI), QStringList{QStringLiteral("demo"), QStringLiteral("--out"), arquivo} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        saida = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The errors the check finds in `arquivo`, one short text each.
    QStringList erros(const QString &arquivo)
    {
        QStringList achados;
        const ValidadorSped::Resultado r = validador.ValidaArquivo(arquivo, QString(), [&](const Ocorrencia &o) {
            achados << QStringLiteral("%1|%2|%3|%4|%5").arg(o.linha).arg(o.registro, o.idCampo, o.mensagem, o.conteudo);
        });
        EXPECT_TRUE(r.arquivoEncontrado);
        EXPECT_TRUE(r.concluida);
        EXPECT_GT(r.linhas, 0);
        if (r.erros() == 0)
            return {};
        achados.prepend(QStringLiteral("%1 erro(s), %2 advertência(s):").arg(r.erros()).arg(r.avisos));
        return achados;
    }

    QTemporaryDir pasta;
    ValidadorSped validador;
    QString saida;
};

TEST_F(CliDemoTest, TheDemoFilePassesTheFileCheck)
{
    // Months of the layouts 013 (2019) to 020 (2026), a February (the year's inventory is only a
    // warning), and the default month (the previous one).
    const struct { const char *periodo; } casos[] = {{"06/2019"}, {"03/2020"}, {"01/2021"}, {"07/2022"}, {"02/2023"},
                                                     {"02/2024"}, {"12/2025"}, {"01/2026"}, {nullptr}};
    for (const auto &c : casos) {
        const QString nome = c.periodo ? QString::fromLatin1(c.periodo).replace(u'/', u'-') : QStringLiteral("padrao");
        const QString arquivo = pasta.filePath(nome + QStringLiteral(".txt"));
        const QStringList args = c.periodo ? QStringList{QStringLiteral("--periodo"), QString::fromLatin1(c.periodo)} : QStringList();
        ASSERT_EQ(roda(arquivo, args), 0) << nome.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("Aviso:"))) << nome.toStdString() << ": " << saida.toStdString();
        EXPECT_EQ(erros(arquivo), QStringList()) << nome.toStdString();
    }
}

} // namespace
