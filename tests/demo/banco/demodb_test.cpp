// The demo database created on embedded Firebird and on PostgreSQL: schema, valid identifiers, invoice
// totals that agree with their items, the months around the reference day, the same data on both.
#include "demotestutil.h"

#include "demo/banco/cargafirebird.h"
#include "demo/banco/criabanco.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace demoteste;

namespace {

// Builds the demo database on embedded Firebird in a temporary folder and, when PostgreSQL is
// configured, on PostgreSQL too, then runs the shared checks from demotestutil against each.
// opcoes fixes the seed, the small scale and the reference day, so both servers get the same
// generated data and contagens and resumo can compare them. The fixture keeps the PostgreSQL
// database name so that TearDown drops it even after a failed check.
demo::OpcoesGerador opcoes()
{
    demo::OpcoesGerador o;
    o.semente = kSemente;
    o.escala = demo::kEscalaPequena;
    o.referencia = referencia();
    return o;
}

class DemoDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        garanteAplicacao();
        ASSERT_TRUE(m_tmp.isValid());
    }

    void TearDown() override
    {
        if (!m_basePg.isEmpty())
            apagaBasePostgres(m_basePg);
    }

    QString criaFirebird()
    {
        const QString arquivo = QDir(m_tmp.path()).filePath(QStringLiteral("demo.fdb"));
        auto servidor = demo::servidorFirebird(arquivo);
        const demo::ResultadoCriacao r = demo::criaBancoDemo(*servidor, opcoes(), false);
        EXPECT_TRUE(r.criado);
        // The small scale must still yield more than 40 exit-item rows.
        EXPECT_GT(r.linhasItensSaida, 40);
        return arquivo;
    }

    demo::ConexaoPostgres criaPostgres()
    {
        m_basePg = QStringLiteral("livrano_demo_t%1").arg(QCoreApplication::applicationPid());
        // Dropped first in case a database of this name is left from an earlier run.
        apagaBasePostgres(m_basePg);
        const demo::ConexaoPostgres c = configPostgres(m_basePg);
        auto servidor = demo::servidorPostgres(c);
        EXPECT_TRUE(demo::criaBancoDemo(*servidor, opcoes(), false).criado);
        return c;
    }

    QTemporaryDir m_tmp;
    QString m_basePg;
};

} // namespace

TEST_F(DemoDbTest, FirebirdHoldsTheSchemaAndConsistentData)
{
    QSqlDatabase db = abreFirebird(criaFirebird());
    confereEsquema(db, demo::Servidor::Firebird);
    confereIdentificadores(db);
    confereTotais(db);
    confereMeses(db);
    fechaLeitura(db);
}

TEST_F(DemoDbTest, PostgresHoldsTheSameDataAsFirebird)
{
    const QString motivo = motivoSemPostgres();
    if (!motivo.isEmpty())
        GTEST_SKIP() << qPrintable(motivo);
    QSqlDatabase pg = abrePostgres(criaPostgres());
    confereEsquema(pg, demo::Servidor::Postgres);
    confereIdentificadores(pg);
    confereTotais(pg);
    confereMeses(pg);

    QSqlDatabase fb = abreFirebird(criaFirebird());
    const QMap<QString, qint64> nFb = contagens(fb);
    // Each table must have the same row count on both servers, and the normalized rows must give
    // the same SHA-256 digest.
    EXPECT_EQ(contagens(pg), nFb);
    EXPECT_GT(nFb.value(QStringLiteral("NOTAITEN")), 0);
    EXPECT_EQ(resumo(pg), resumo(fb));
    fechaLeitura(fb);
    fechaLeitura(pg);
}

TEST_F(DemoDbTest, AnInterruptedCreationIsLeftAloneUntilForced)
{
    // A database file without the company row: what an interrupted creation leaves.
    const QString arquivo = QDir(m_tmp.path()).filePath(QStringLiteral("parcial.fdb"));
    demo::CargaFirebird::criaBanco(arquivo);
    auto servidor = demo::servidorFirebird(arquivo);
    // A file created with the schema but without the company row is reported as Incompleto.
    EXPECT_EQ(servidor->estado(), demo::ServidorDemo::Estado::Incompleto);
    // Without forcing, creation throws on an incomplete database, and the file stays in place.
    EXPECT_THROW(demo::criaBancoDemo(*servidor, opcoes(), false), std::runtime_error);
    EXPECT_TRUE(QFile::exists(arquivo));
}
