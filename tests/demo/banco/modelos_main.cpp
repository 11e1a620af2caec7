// The fixture of a test run: creates anew every demo model the tests copy, on embedded Firebird and, when
// the test script started one, on PostgreSQL.
#include "basemodelo.h"
#include "demotestutil.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        QStringList servidores{QStringLiteral("FB")};
        if (demoteste::motivoSemPostgres().isEmpty())
            servidores << QStringLiteral("PG");
        for (const demoteste::ModeloDemo *m : {&demoteste::kModeloMotor, &demoteste::kModeloConsulta, &demoteste::kModeloJanela})
            for (const QString &s : servidores) {
                demoteste::garanteModelo(*m, s, true);
                std::printf("demo model %s created on %s\n", m->nome, qPrintable(s));
            }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
