// Readable failure messages for Qt strings in GoogleTest: the text between quotes, line breaks shown as
// \r and \n.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    QString e = s;
    e.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    *os << '"' << e.toStdString() << '"';
}
