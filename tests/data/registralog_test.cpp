// Tests of the daily failure log: the line's shape, the file's name and code page, and the fallbacks
// when the folder cannot be created or the file cannot be written.
#include "data/registralog.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString nomeDoDia(const QString &maquina)
{
    return maquina + QDate::currentDate().toString(QStringLiteral("-yyyyMMdd")) + QStringLiteral(".log");
}

} // namespace

TEST(RegistraLogTest, UmaLinhaComQuebrasEBarrasNeutralizadas)
{
    const QString linha = linhaLog(QStringLiteral("10.0.0.5"), QStringLiteral("FrmLivrano"), QStringLiteral("ana"),
                                   QStringLiteral("  ExecSQL (erro|um\r\ndois\nDETALHE): UPDATE T\r\n  "));
    static const QRegularExpression re(
        QStringLiteral("^\\|10\\.0\\.0\\.5\\|FrmLivrano\\|ana\\|\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\|(.*)\\|$"));
    const auto m = re.match(linha);
    ASSERT_TRUE(m.hasMatch()) << linha.toStdString();
    EXPECT_EQ(m.captured(1), QStringLiteral("ExecSQL (erroßum dois DETALHE): UPDATE T"));
}

TEST(RegistraLogTest, ArquivoDoDiaEmWindows1252AcrescentadoLinhaALinha)
{
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("a/b/Logs"));   // missing parents are created
    ASSERT_TRUE(RegistraLog(pasta, QString(), QStringLiteral("ip"), QString(), QStringLiteral("Operação|1")));
    ASSERT_TRUE(RegistraLog(pasta, QString(), QStringLiteral("ip"), QString(), QStringLiteral("segunda")));
    const QByteArray bytes = conteudo(QDir(pasta).filePath(nomeDoDia(QStringLiteral("MaqDesconhecida"))));
    EXPECT_TRUE(bytes.contains("|Opera\xe7\xe3o\xdf" "1|\r\n")) << bytes.toStdString();
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_TRUE(bytes.endsWith("|segunda|\r\n"));
}

TEST(RegistraLogTest, PastaQueNaoPodeSerCriadaUsaAPastaAcima)
{
    QTemporaryDir dir;
    QFile bloqueio(dir.filePath(QStringLiteral("Logs")));   // a file where the folder should be
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    ASSERT_TRUE(RegistraLog(dir.filePath(QStringLiteral("Logs")), QStringLiteral("MAQ"), QString(), QString(), QStringLiteral("x")));
    EXPECT_TRUE(conteudo(dir.filePath(nomeDoDia(QStringLiteral("MAQ")))).endsWith("|x|\r\n"));

    // Nowhere to write: reported, never raised.
    EXPECT_FALSE(RegistraLog(dir.filePath(QStringLiteral("Logs/Logs")), QStringLiteral("MAQ"), QString(), QString(), QStringLiteral("x")));
}
