// What differs between the servers while the demo database is created: how a database is found,
// created, removed and finished, and which bulk loader fills it. One small class per server.
#pragma once

#include "cargapostgres.h"
#include "esquema.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace demo {

class Carga;

class ServidorDemo
{
public:
    enum class Estado {
        Ausente,      // no database, or none of the demo tables in it
        Completo,     // the company row is there: everything before it was written
        Incompleto    // demo tables without the company row: an interrupted creation
    };

    virtual ~ServidorDemo();

    virtual Servidor tipo() const = 0;
    // Where the database is, for messages ("/path/x.fdb", "host:5432/base").
    virtual QString descricao() const = 0;

    virtual Estado estado() = 0;
    // Removes the demo database (Firebird: the file) or its tables (PostgreSQL).
    virtual void remove() = 0;
    // Creates the empty database the tables go into.
    virtual void prepara() = 0;
    // The open Qt connection to the database being created (DDL, checks).
    virtual QSqlDatabase conexao() = 0;
    virtual std::unique_ptr<Carga> novaCarga() = 0;
    // After the company row: statistics, and the Firebird file moved into place.
    virtual void conclui() = 0;
    // The server's version text, for the INI file.
    virtual QString versao() = 0;
};

// An embedded Firebird database file (absolute path).
std::unique_ptr<ServidorDemo> servidorFirebird(const QString &arquivo);
// A PostgreSQL database, created when missing (the user must be allowed to).
std::unique_ptr<ServidorDemo> servidorPostgres(const ConexaoPostgres &conexao);

// Closes and removes the Qt connection `nome`, when there is one.
void fechaConexao(const QString &nome);

// Runs one statement on `db`; raises std::runtime_error with the server's message on failure.
void executaSql(QSqlDatabase db, const QString &sql);

} // namespace demo
