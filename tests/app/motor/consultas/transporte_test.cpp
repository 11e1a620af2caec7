// The transport documents' freight statement, on each server's demo database: it gives the columns read
// and finds the freight record of a demo CT-e by its number and carrier only (both bound).
#include "app/motor/consultas/transporte.h"

#include "tests/app/motor/consultas/baseconsultas.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TransporteConsultas : public BaseConsultasTest
{
};

TEST_P(TransporteConsultas, TheFreightStatementFindsTheRecordOfTheNumberAndCarrier)
{
    struct Caso
    {
        const char *numero, *carrier;
        int linhas;
    };
    // The demo's February CT-e carrying an issued invoice (carrier 91004); another carrier; a number with
    // a quote, which a bound value keeps out of the statement's text.
    const Caso casos[] = {{"700211", "91004", 1}, {"700211", "91005", 0}, {"7002'11", "91004", 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.numero) + " " + c.carrier);
        try {
            int linhas = -1;
            const QStringList nomes = colunas(sqlFreteCidades(local),
                                              {{u"NR_FRETE"_s, QString::fromLatin1(c.numero)}, {u"CODCRE"_s, QString::fromLatin1(c.carrier)}},
                                              &linhas);
            for (const QString &e : {u"CIDADE_DEST"_s, u"CIDADE_ORI"_s, u"TIPO"_s})
                EXPECT_TRUE(nomes.contains(e)) << e.toStdString();
            EXPECT_EQ(linhas, c.linhas);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servidores, TransporteConsultas, ::testing::Values(u"FB"_s, u"PG"_s),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
