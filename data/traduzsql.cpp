// Translation of statements into the connected server's dialect.
#include "traduzsql.h"

QString TradutorSQL::traduz(const QString &sql, const QString &driver)
{
    Q_UNUSED(driver);
    return sql;
}
