// The subcommands of livrano-cli; each takes the arguments after the subcommand's name and returns
// the process's exit status: 0 done and clean, 1 done with findings or per-row errors, 2 not done.
#pragma once

#include <QStringList>

class QCommandLineParser;

int cliDemo(const QStringList &args);        // the demonstration file filled in code
int cliDemoDb(const QStringList &args);      // creates the demo ERP database
int cliGerar(const QStringList &args);       // generates a company's file from the ERP database
int cliVerificar(const QStringList &args);   // checks an EFD ICMS/IPI file

// Parses a subcommand's arguments (the help option is added here). On `--help` it prints the
// subcommand's help, headed by `uso` ("livrano-cli gerar [opções]"), and on an unknown option or a
// missing value it says so on standard error: then false, with the exit status in *saida (0 and 2).
bool leArgumentos(QCommandLineParser &parser, const QStringList &args, const QString &uso, int *saida);
