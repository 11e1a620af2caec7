// The subcommands of livrano-cli; each takes the arguments after the subcommand's name and returns
// the process's exit status.
#pragma once

#include <QStringList>

int cliDemo(const QStringList &args);        // the demonstration file filled in code
int cliDemoDb(const QStringList &args);      // creates the demo ERP database
int cliGerar(const QStringList &args);       // generates a company's file from the ERP database
int cliVerificar(const QStringList &args);   // checks an EFD ICMS/IPI file
