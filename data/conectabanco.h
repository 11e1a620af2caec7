// Connection set-up from the INI file: "TI.ini", else "Vormel.ini", section "Banco" (server kind,
// version, host with an optional port, database, user, password), then the connection opened.
#pragma once

#include <QString>

class SecaoIni;
class TTIDatabase;

// "Ora" when the upper-cased `banco` is "ORACLE", "PG" when it is "POSTGRES", otherwise "FB".
QString TipoBanco(const QString &banco, const QString &versao);

// "TI.ini" in `pasta`, else "Vormel.ini" there; empty when neither exists.
QString ArquivoIniBanco(const QString &pasta);

// Sets the driver code, host, database, port, user and password of `db` from the section "Banco".
void ConfiguraConexao(TTIDatabase &db, const SecaoIni &banco);

// Configures `db` from the INI file and opens it; true only when it is open afterwards. The INI file
// is `arquivoIni` when given (a file, or a folder holding TI.ini or Vormel.ini), else the one beside
// the executable. On failure `erro` (when given) receives the message for the user: the two file
// names and the folder when no INI file exists (the connection is then left untouched), else
// "Erro ao Conectar a Base de Dados" CR LF + the server's message. The password never appears in it.
bool ConectaBanco(TTIDatabase &db, QString *erro = nullptr, const QString &arquivoIni = QString());
