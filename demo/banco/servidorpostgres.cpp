// PostgreSQL: the database is created when missing; --force drops only the demo's own tables; the bulk
// load goes through COPY in one transaction, and the tables are analysed at the end.
#include "servidordemo.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace demo {

namespace {

class ServidorPostgres : public ServidorDemo
{
public:
    // A second connection, named with the "-postgres" suffix, goes to the maintenance database
    // "postgres". baseExiste and prepara use it, because the demo database may not exist yet.
    explicit ServidorPostgres(const ConexaoPostgres &c)
        : m_conexao(c), m_nomeConexao(QStringLiteral("livrano-demo-pg-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        // The database name goes into CREATE DATABASE, which takes no parameters: plain names only.
        static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        // For example, "livrano_demo" is accepted, while "demo-base" or "1base" is rejected here,
        // before any connection is opened.
        if (!simples.match(c.base).hasMatch())
            throw std::runtime_error(QStringLiteral("Nome de base inválido: %1 (use letras, dígitos e _).")
                                         .arg(c.base).toStdString());
    }

    ~ServidorPostgres() override { fechaConexao(m_nomeConexao); }

    Servidor tipo() const override { return Servidor::Postgres; }
    QString descricao() const override
    {
        return QStringLiteral("%1:%2/%3").arg(m_conexao.host).arg(m_conexao.porta).arg(m_conexao.base);
    }

    // Each schema table is looked up in the current schema. If none exists, the result is Ausente
    // even though the database itself exists. If all exist and the company row is found, the
    // result is Completo. Any other mix, such as 3 tables out of the whole schema, gives
    // Incompleto.
    Estado estado() override
    {
        if (!baseExiste())
            return Estado::Ausente;
        QSqlDatabase db = conexao();
        int existentes = 0;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                 "WHERE table_schema = current_schema() AND table_name = ?"));
        for (const Tabela &t : esquema()) {
            // The name is lower-cased because PostgreSQL folds unquoted identifiers to lower case,
            // and the DDL creates the tables under unquoted names.
            q.addBindValue(t.nomeFisico.toLower());
            if (!q.exec() || !q.next())
                throw std::runtime_error(("PostgreSQL: " + q.lastError().text()).toStdString());
            existentes += q.value(0).toInt() > 0 ? 1 : 0;
        }
        if (existentes == 0)
            return Estado::Ausente;
        QSqlQuery empresa(db);
        empresa.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMP_PAT = ?").arg(tabela(tab::EMPRESA).nomeFisico));
        empresa.addBindValue(empresaDemo());
        if (existentes == esquema().size() && empresa.exec() && empresa.next() && empresa.value(0).toInt() > 0)
            return Estado::Completo;
        return Estado::Incompleto;
    }

    // Only the demo's tables are dropped; the database and any other objects in it stay. IF EXISTS
    // lets this run on a partly created schema.
    void remove() override
    {
        if (!baseExiste())
            return;
        QSqlDatabase db = conexao();
        for (const Tabela &t : esquema())
            executaSql(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(t.nomeFisico));
    }

    // An existing database is left as it is, since remove has already cleared the demo tables.
    // CREATE DATABASE runs over the maintenance connection, which is closed right after. An
    // encoding other than template1's requires template0 as the template.
    void prepara() override
    {
        if (baseExiste())
            return;
        executaSql(abre(m_nomeConexao + QStringLiteral("-postgres"), QStringLiteral("postgres")),
                   QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(m_conexao.base));
        fechaConexao(m_nomeConexao + QStringLiteral("-postgres"));
    }

    QSqlDatabase conexao() override { return abre(m_nomeConexao, m_conexao.base); }

    std::unique_ptr<Carga> novaCarga() override { return std::make_unique<CargaPostgres>(m_conexao); }

    // ANALYZE runs table by table after the bulk load, so the planner has statistics for the new
    // data.
    void conclui() override
    {
        QSqlDatabase db = conexao();
        for (const Tabela &t : esquema())
            executaSql(db, QStringLiteral("ANALYZE %1").arg(t.nomeFisico));
    }

    // Only the text before the first space is kept, so a value like "X.Y (extra)" becomes "X.Y".
    // An empty string is returned when the query fails.
    QString versao() override
    {
        QSqlQuery q(conexao());
        if (q.exec(QStringLiteral("SHOW server_version")) && q.next())
            return q.value(0).toString().section(u' ', 0, 0);
        return {};
    }

private:
    // The query lives in its own scope so it is destroyed before fechaConexao removes the
    // connection. Each call opens the maintenance connection and closes it again.
    bool baseExiste()
    {
        bool existe = false;
        {
            QSqlQuery q(abre(m_nomeConexao + QStringLiteral("-postgres"), QStringLiteral("postgres")));
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"));
            q.addBindValue(m_conexao.base);
            if (!q.exec() || !q.next())
                throw std::runtime_error(("PostgreSQL: " + q.lastError().text()).toStdString());
            existe = q.value(0).toInt() > 0;
        }
        fechaConexao(m_nomeConexao + QStringLiteral("-postgres"));
        return existe;
    }

    // An open connection under `nome` is reused without checking which database it points at. This
    // holds because each name is always opened on the same base: m_nomeConexao on m_conexao.base,
    // and the "-postgres" name on postgres.
    QSqlDatabase abre(const QString &nome, const QString &base)
    {
        if (QSqlDatabase::contains(nome)) {
            QSqlDatabase db = QSqlDatabase::database(nome);
            if (db.isOpen())
                return db;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        if (!db.isValid())
            throw std::runtime_error("O driver QPSQL do Qt não está instalado (pacote libqt6sql6-psql).");
        db.setHostName(m_conexao.host);
        db.setPort(m_conexao.porta);
        db.setDatabaseName(base);
        db.setUserName(m_conexao.usuario);
        db.setPassword(m_conexao.senha);
        if (!db.open())
            throw std::runtime_error(QStringLiteral("PostgreSQL: não foi possível conectar a %1: %2")
                                         .arg(descricao(), db.lastError().text()).toStdString());
        return db;
    }

    ConexaoPostgres m_conexao;
    QString m_nomeConexao;
};

} // namespace

std::unique_ptr<ServidorDemo> servidorPostgres(const ConexaoPostgres &conexao)
{
    return std::make_unique<ServidorPostgres>(conexao);
}

} // namespace demo
