// What the engine's tests on the demo database share: a copy of the engine's demo model on one server
// ("FB" or "PG", the test's parameter) connected with its company's tables, the settings of the demo month
// (February 2026, output in a folder of its own), and the lines of a written file by register.
#pragma once

#include "app/motor/configuracaogeracao.h"
#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "efd/base/amount.h"
#include "efd/base/cp1252.h"
#include "tests/efd/efdtestutil.h"
#include "tests/aplicacaonucleo.h"
#include "tests/demo/banco/basemodelo.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class BaseDemoMotorTest : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        if (GetParam() == u"PG" && qEnvironmentVariable("LIVRANO_PG_HOST").isEmpty())
            GTEST_SKIP() << "no PostgreSQL server: run the tests through scripts/test.sh";
        garanteAplicacaoNucleo();
        QString erro;
        ASSERT_TRUE(ConectaBanco(db, &erro, demoteste::copiaModelo(demoteste::kModeloMotor, GetParam(), dir.path(), &base)))
            << erro.toStdString();
        local.CarregaArqLocal(db);
        local.setEmpresa(QStringLiteral("0001 - DEMO"));
        QDir(dir.path()).mkpath(QStringLiteral("SPED"));
        cfg = ConfiguracaoGeracao::padrao(QDate(2026, 3, 18));
        cfg.CbEmpresa = QStringLiteral("0001 - DEMO");
        cfg.EdtArq = cfg.nomeArquivoPadrao();
        cfg.EdtLocal = dir.filePath(QStringLiteral("SPED"));
    }

    // The settings' period: the month `mes` of `ano`, with its default file name.
    void periodo(int ano, int mes)
    {
        cfg.dtEntIni = QDate(ano, mes, 1);
        cfg.dtEntFim = cfg.dtEntIni.addMonths(1).addDays(-1);
        cfg.EdtArq = cfg.nomeArquivoPadrao();
    }

    void TearDown() override
    {
        db.SetConnected(false);
        demoteste::apagaCopia(GetParam(), base);
    }

    QTemporaryDir dir;
    TTIDatabase db;
    QString base;
    ArqLocal local;
    ConfiguracaoGeracao cfg;
};

// The lines of register `codigo`.
inline QStringList comCodigo(const QStringList &linhas, const QString &codigo)
{
    QStringList r;
    for (const QString &l : linhas)
        if (l.startsWith(u'|' + codigo + u'|'))
            r << l;
    return r;
}

// A field's amount as written ("1234,56"); invalid when it is not one.
inline Amount valor(const QString &campo)
{
    return Amount::parse(campo).value_or(Amount::invalido());
}

// The lines as the file carries them (Windows-1252, CRLF) against the kept copy `arquivo`, the lines that
// differ shown readable; LIVRANO_ATUALIZA_COPIAS=1 writes the copy again.
inline void comparaComCopia(const QStringList &linhas, const QString &arquivo)
{
    QByteArray bytes;
    for (const QString &l : linhas)
        bytes += efd::toCp1252(l) + "\r\n";
    if (qEnvironmentVariableIntValue("LIVRANO_ATUALIZA_COPIAS") == 1) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QByteArray copia = efdtest::readBytes(arquivo);
    if (bytes != copia) {
        EXPECT_EQ(efdtest::linesOf(bytes), efdtest::linesOf(copia)) << "the kept copy is " << arquivo.toStdString();
    }
    EXPECT_EQ(bytes, copia);
}
