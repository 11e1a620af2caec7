// The data components' daily failure log: one line per failed command in "Logs" beside the executable,
// one file per machine and day, opened and closed for every line.
#pragma once

#include <QString>
#include <functional>

// The executable's folder followed by "Logs".
QString pastaLogPadrao();

// The computer name (at most 15 characters) and the machine's local network address (IPv4 when the
// machine has one, else the first address that is not a loopback one; empty when none).
QString nomeMaquina();
QString enderecoRede();

// The window sets this to report the name of its active form; the field is empty without it.
void definirNomeFormAtivo(std::function<QString()> nomeFormAtivo);

// The line as written (without the line break): "|" ip "|" form "|" user "|" dd/mm/yy hh:mm:ss "|" text "|",
// the text with every line break as one blank and every "|" as "ß", trimmed.
QString linhaLog(const QString &ip, const QString &formAtivo, const QString &usuario, const QString &texto);

// Appends one line to pastaLog/<machine>-yyyymmdd.log ("MaqDesconhecida-..." without a machine name),
// creating the folder when missing; when the folder cannot be created the line goes to its parent folder.
// Returns false when the line could not be written: a failure here never replaces the caller's error.
bool RegistraLog(const QString &pastaLog, const QString &maquina, const QString &ip, const QString &usuario,
                 const QString &texto);
