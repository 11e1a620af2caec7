// A statement's column by name, as the extraction groups read them.
#pragma once

#include "data/tifield.h"
#include "data/tiquery.h"
#include "efd/base/amount.h"

#include <QString>

namespace campos {

inline QString texto(const TTIQuery &q, const char *coluna)
{
    return q.fieldByName(QString::fromLatin1(coluna)).asString();
}

inline Amount valor(const TTIQuery &q, const char *coluna)
{
    return q.fieldByName(QString::fromLatin1(coluna)).asCurrency();
}

} // namespace campos
