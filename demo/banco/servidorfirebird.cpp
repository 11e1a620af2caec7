// Embedded Firebird: the database is built in "<file>.criando" and renamed into place when complete,
// so the final path never holds a half-made database; the bulk load uses the client library directly.
#include "servidordemo.h"

#include "cargafirebird.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace demo {

namespace {

class ServidorFirebird : public ServidorDemo
{
public:
    // Each object gets its own Qt connection name, built from a fresh UUID, so it never picks up a
    // connection opened by another object or an earlier run in the same process.
    explicit ServidorFirebird(const QString &arquivo)
        : m_arquivo(arquivo), m_temporario(arquivo + QStringLiteral(".criando")),
          m_nomeConexao(QStringLiteral("livrano-demo-fb-") + QUuid::createUuid().toString(QUuid::Id128))
    {
    }

    ~ServidorFirebird() override { fecha(); }

    Servidor tipo() const override { return Servidor::Firebird; }
    QString descricao() const override { return m_arquivo; }

    // Only the final path is examined. A leftover ".criando" file from an interrupted run does not
    // count here; prepara deletes it before building again. The connection is closed afterwards so
    // this process does not keep the file open.
    Estado estado() override
    {
        if (!QFileInfo::exists(m_arquivo))
            return Estado::Ausente;
        const Estado e = consultaEstado(abre(m_arquivo));
        fecha();
        return e;
    }

    // The table is found by its physical name in RDB$RELATIONS. If that table is missing, or it
    // exists without the demo company row, the result is Incompleto. If the row count query fails,
    // the result is also Incompleto, with no exception. Completo needs both the table and at least
    // one row for empresaDemo().
    Estado consultaEstado(QSqlDatabase db)
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"));
        q.addBindValue(tabela(tab::EMPRESA).nomeFisico);
        if (!q.exec() || !q.next())
            throw std::runtime_error(("Firebird: " + q.lastError().text()).toStdString());
        Estado e = Estado::Incompleto;
        if (q.value(0).toInt() > 0) {
            QSqlQuery empresa(db);
            empresa.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMP_PAT = ?").arg(tabela(tab::EMPRESA).nomeFisico));
            empresa.addBindValue(empresaDemo());
            if (empresa.exec() && empresa.next() && empresa.value(0).toInt() > 0)
                e = Estado::Completo;
        }
        return e;
    }

    void remove() override
    {
        // The connection is closed before deleting, so the file is not held open by this object's
        // connection.
        fecha();
        if (QFileInfo::exists(m_arquivo) && !QFile::remove(m_arquivo))
            throw std::runtime_error(QStringLiteral("Não foi possível apagar %1.").arg(m_arquivo).toStdString());
    }

    void prepara() override
    {
        // Any temporary file from an earlier attempt is removed, so criaBanco always starts on a
        // path that does not exist.
        fecha();
        if (QFileInfo::exists(m_temporario) && !QFile::remove(m_temporario))
            throw std::runtime_error(QStringLiteral("Não foi possível apagar %1.").arg(m_temporario).toStdString());
        CargaFirebird::criaBanco(m_temporario);
    }

    // DDL and checks run on the temporary file. Nothing touches the final path until conclui
    // renames into it.
    QSqlDatabase conexao() override { return abre(m_temporario); }

    std::unique_ptr<Carga> novaCarga() override { return std::make_unique<CargaFirebird>(m_temporario); }

    void conclui() override
    {
        // The connection to the temporary file is closed before escritaForcada and the rename.
        // Only after the rename succeeds does a database appear at m_arquivo, so estado() can see
        // it.
        fecha();
        CargaFirebird::escritaForcada(m_temporario, true);
        if (!QFile::rename(m_temporario, m_arquivo))
            throw std::runtime_error(QStringLiteral("Não foi possível mover %1 para %2.")
                                         .arg(m_temporario, m_arquivo).toStdString());
    }

    QString versao() override
    {
        // During creation the connection is already open on the temporary file, and it is reused
        // and left open. Otherwise the final file is opened only for this query and closed again.
        // "3.0" is returned when the query fails.
        const bool aberta = QSqlDatabase::contains(m_nomeConexao);
        QString v = QStringLiteral("3.0");
        {
            // The inner scope destroys the query before fecha runs, so the connection is no longer
            // in use when removeDatabase is called.
            QSqlQuery q(aberta ? QSqlDatabase::database(m_nomeConexao) : abre(m_arquivo));
            if (q.exec(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE")) && q.next())
                v = q.value(0).toString();
        }
        if (!aberta)
            fecha();
        return v;
    }

private:
    // The existing connection is reused only if it points at the requested file and is open.
    // Otherwise it is closed and removed, and a new one is added under the same name. This is how
    // conexao() and estado() can share one name while using different files.
    QSqlDatabase abre(const QString &arquivo)
    {
        if (QSqlDatabase::contains(m_nomeConexao)) {
            QSqlDatabase db = QSqlDatabase::database(m_nomeConexao);
            if (db.databaseName() == arquivo && db.isOpen())
                return db;
            fecha();
        }
        // The connection uses the SYSDBA user with no password and the UTF8 character set.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_nomeConexao);
        if (!db.isValid())
            throw std::runtime_error("O driver QIBASE do Qt não está instalado (pacote libqt6sql6-ibase).");
        db.setDatabaseName(arquivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            throw std::runtime_error(QStringLiteral("Firebird: não foi possível abrir %1: %2")
                                         .arg(arquivo, db.lastError().text()).toStdString());
        return db;
    }

    void fecha() { fechaConexao(m_nomeConexao); }

    QString m_arquivo;
    QString m_temporario;
    QString m_nomeConexao;
};

} // namespace

std::unique_ptr<ServidorDemo> servidorFirebird(const QString &arquivo)
{
    return std::make_unique<ServidorFirebird>(arquivo);
}

} // namespace demo
