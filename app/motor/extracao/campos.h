// A statement's column by name, as the extraction groups read them.
#pragma once

#include "data/dberro.h"
#include "data/tifield.h"
#include "data/tiquery.h"
#include "efd/base/amount.h"

#include <QByteArray>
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
// lacks is a database error that names it. The walk asks for dozens of columns on each of a month's million
// rows: a name is found again by the address of its text, checked against the text itself.
class ColunasDoPercurso
{
public:
    TTIField operator()(const TTIQuery &q, const char *coluna) const
    {
        auto it = m_indices.constFind(coluna);
        if (it == m_indices.cend() || qstrcmp(it->nome, coluna) != 0) {
            const QString nome = QString::fromLatin1(coluna);
            const int i = q.fieldIndex(nome);
            if (i < 0)
                throw EDatabaseError(QStringLiteral("A consulta de documentos não tem a coluna %1.").arg(nome));
            it = m_indices.insert(coluna, {i, QByteArray(coluna)});
        }
        return q.field(it->indice);
    }

private:
    struct Coluna
    {
        int indice;
        QByteArray nome;
    };
    mutable QHash<const char *, Coluna> m_indices;
};

} // namespace campos
