// Test fixture that runs one test body once per available server (embedded Firebird, PostgreSQL):
// each test gets a database of its own, an INI file pointing at it and a connection opened from it.
#pragma once

#include "data/tidatabase.h"
#include "tests/qstringprint.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace dadosteste {

// Makes sure a QCoreApplication exists (the executable's folder, plugin paths).
void garanteAplicacao();

// Lines of a text file (UTF-8 or Windows-1252 read as Latin-1 is enough for the checks).
QStringList linhasDoArquivo(const QString &caminho);

} // namespace dadosteste

class ServidorTeste : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Called by SetUp once the database is there and connected: the suite's tables and rows.
    virtual void preparaBase() {}

    // "FB" or "PG".
    QString driver() const { return GetParam(); }
    bool ehPG() const { return driver() == QLatin1StringView("PG"); }
    TTIDatabase &db() { return *m_db; }
    QString pasta() const { return m_tmp.path(); }
    QString pastaLog() const { return m_tmp.path() + QStringLiteral("/Logs"); }
    // The lines of every failure log written so far.
    QStringList linhasDoLog() const;

    // The "Banco" section for this test's database, as INI text (password `senha` when given).
    QString textoIni(const QString &senha = QString()) const;
    // Writes `texto` to `nome` in the test's folder and returns its path.
    QString gravaArquivo(const QString &nome, const QString &texto) const;
    // Runs a statement through ExecSQL and commits.
    void executa(const QString &sql);
    // A new connection to the same database.
    std::unique_ptr<TTIDatabase> outraConexao();

    QTemporaryDir m_tmp;
    std::unique_ptr<TTIDatabase> m_db;
    QString m_base;      // Firebird file or PostgreSQL database name
};

#define LIVRANO_POR_SERVIDOR(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Servidores, Suite, ::testing::Values(QStringLiteral("FB"), QStringLiteral("PG")), \
                             [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); })
