// Named parameters (":NOME") of a statement turned into positional ones ("?"), skipping quoted text,
// quoted identifiers, comments and "::" casts, so that every value reaches the server bound.
#pragma once

#include <QString>
#include <QStringList>

struct SqlPosicional
{
    QString texto;       // the statement with "?" in place of each parameter
    QStringList nomes;   // parameter names in order of appearance, upper-cased (repeats included)
};

SqlPosicional paraPosicional(const QString &sql);
