// A statement's column by name, as the extraction groups read them.
#pragma once

#include "data/dberro.h"
#include "data/tifield.h"
#include "data/tiquery.h"
#include "efd/base/amount.h"

#include <QHash>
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

// The columns of the documents' statement by name, each position looked up once; a column the statement
// lacks is a database error that names it.
class ColunasDoPercurso
{
public:
    TTIField operator()(const TTIQuery &q, const char *coluna) const
    {
        const QString nome = QString::fromLatin1(coluna);
        auto it = m_indices.constFind(nome);
        if (it == m_indices.cend()) {
            const int i = q.fieldIndex(nome);
            if (i < 0)
                throw EDatabaseError(QStringLiteral("A consulta de documentos não tem a coluna %1.").arg(nome));
            it = m_indices.insert(nome, i);
        }
        return q.field(*it);
    }

private:
    mutable QHash<QString, int> m_indices;
};

} // namespace campos
