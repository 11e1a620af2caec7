// The demo databases the tests copy: each model is created once per test run (by the fixture
// `bases_demo_modelo`, or by the first test that needs it when a test runs on its own) and copied for
// every test case: on Firebird the file, on PostgreSQL `CREATE DATABASE ... TEMPLATE`.
#pragma once

#include <QDate>
#include <QString>

namespace demoteste {

struct ModeloDemo
{
    const char *nome;       // the model's name: its Firebird file and PostgreSQL template are named after it
    quint64 semente;
    QDate referencia;       // the generator's reference day (its busy month is the one before)
};

// The engine's tests: February 2026 (layout 020).
inline const ModeloDemo kModeloMotor{"motor", 7, QDate(2026, 3, 18)};
// The statements' tests: February 2024.
inline const ModeloDemo kModeloConsulta{"consulta", 7, QDate(2024, 3, 15)};
// The window's tests: February 2024.
inline const ModeloDemo kModeloJanela{"janela", 1, QDate(2024, 3, 15)};

// Creates the model on the server ("FB", or "PG" on the server of LIVRANO_PG_HOST), anew when `recria`,
// otherwise only when it is missing. Raises std::runtime_error when it cannot.
void garanteModelo(const ModeloDemo &m, const QString &servidor, bool recria);

// A copy of the model on the server, for one test: a Firebird file in `pasta`, or a new PostgreSQL
// database; returns the path of an INI file in `pasta` that points the program at it. `*base` receives
// the copy's file or database name (to drop it with apagaCopia).
QString copiaModelo(const ModeloDemo &m, const QString &servidor, const QString &pasta, QString *base = nullptr);
// Drops a PostgreSQL copy (a Firebird copy goes with its folder).
void apagaCopia(const QString &servidor, const QString &base);

} // namespace demoteste
