// Helpers of the demo database tests: the PostgreSQL server the test script started, Qt connections
// to a created demo database, and the checks every created database must pass.
#pragma once

#include "demo/banco/cargapostgres.h"
#include "demo/banco/esquema.h"

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace demoteste {

// The data the tests create: fixed, so nothing depends on the day the tests run.
inline QDate referencia() { return QDate(2026, 3, 18); }
inline constexpr quint64 kSemente = 7;

void garanteAplicacao();

// The server of LIVRANO_PG_HOST/PORT/USER/PASSWORD; an empty host when none is configured.
demo::ConexaoPostgres configPostgres(const QString &base);
QString motivoSemPostgres();
// Runs one statement on that server's maintenance database; raises std::runtime_error with the server's
// message when it fails.
void comandoPostgres(const QString &sql);
// Drops a database of that server (connections to it must be closed).
void apagaBasePostgres(const QString &base);

// A read connection (numbers as exact text); the caller removes it with fechaLeitura.
QSqlDatabase abreFirebird(const QString &arquivo);
QSqlDatabase abrePostgres(const demo::ConexaoPostgres &c);
void fechaLeitura(QSqlDatabase &db);

// Row count of every demo table, by logical name.
QMap<QString, qint64> contagens(QSqlDatabase db);
// SHA-256 over a few columns of the main tables, values normalised (numbers at their column's scale,
// dates ISO), rows sorted.
QByteArray resumo(QSqlDatabase db);

// Checks with gtest expectations.
void confereEsquema(QSqlDatabase db, demo::Servidor servidor);
void confereIdentificadores(QSqlDatabase db);
void confereTotais(QSqlDatabase db);
void confereMeses(QSqlDatabase db);

} // namespace demoteste
