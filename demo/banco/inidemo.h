// The INI file that points the program at the demo database: section "Banco" with the server kind,
// version, server, database and user, and a password only when one was given.
#pragma once

#include <QString>

namespace demo {

struct IniBanco
{
    QString banco;      // "FIREBIRD" or "POSTGRES"
    QString versao;
    QString servidor;   // empty for embedded Firebird; "host:port" otherwise
    QString base;       // Firebird file path or PostgreSQL database name
    QString usuario;
    QString senha;      // written only when not empty
};

// Writes the file (replacing it); raises std::runtime_error when it cannot be written.
void gravaIniBanco(const QString &arquivo, const IniBanco &ini);

// Writes the demo stations' printer files into `pasta` ("ECF_" + station + ".ini", section the station,
// keys "ECFMODELO" and "ECFNUMEROUSUARIO"), replacing them; raises std::runtime_error on failure.
void gravaIniEstacoes(const QString &pasta);

} // namespace demo
