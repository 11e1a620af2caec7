// Shared pieces of the per-server classes: the base class and the one-statement helper used for the
// DDL, whose text carries only names and types from the schema.
#include "servidordemo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace demo {

ServidorDemo::~ServidorDemo() = default;

void fechaConexao(const QString &nome)
{
    if (QSqlDatabase::contains(nome)) {
        {
            QSqlDatabase db = QSqlDatabase::database(nome, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
}

void executaSql(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error((q.lastError().text() + QStringLiteral(" [") + sql.left(200) + u']').toStdString());
}

} // namespace demo
