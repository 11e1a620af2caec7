// The QCoreApplication the database and command-line tests need (Qt's SQL drivers and QProcess want
// one), created once per test program when none exists yet.
#pragma once

#include <QCoreApplication>

inline void garanteAplicacaoNucleo()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char nome[] = "livrano_test";
    static char *argv[] = {nome, nullptr};
    new QCoreApplication(argc, argv);
}
