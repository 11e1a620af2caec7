// The connection component: a driver code ("FB", "Ora", "PG"), its own properties turned into the
// driver's connection parameters, the machine data for log lines, and one transaction.
#pragma once

#include "titransaction.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TIServidor;
class TTIQuery;

// Machine data for statement log lines.
struct TTIGravaLog
{
    QString NmMaquina;
    QString NrIP;
};

class TTIDatabase
{
public:
    TTIDatabase();
    // Closes (rolling back an active transaction); queries still on this connection are closed and
    // left without a connection.
    ~TTIDatabase();
    TTIDatabase(const TTIDatabase &) = delete;
    TTIDatabase &operator=(const TTIDatabase &) = delete;

    // Driver code, compared exactly: "FB" (Firebird), "Ora" (Oracle), "PG" (PostgreSQL).
    QString DriverName() const { return m_driverName; }
    void setDriverName(const QString &codigo) { m_driverName = codigo; }

    // Combined name host:database; setting it splits it at the first ":" into HostName and Database.
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &valor);

    QString HostName;
    QString Database;
    QString User;
    QString Password;    // never written to a log, a message or Params()
    QString NmUsuario;   // application user written into log lines
    int Port = 0;        // 0 = the driver's default

    QString NmMaquina() const;
    QString NrIP() const;

    bool GravaLog() const { return m_gravaLog; }
    void SetGravaLog(bool valor);
    const TTIGravaLog *DadosGravaLog() const { return m_dadosGravaLog ? &*m_dadosGravaLog : nullptr; }

    bool Connected() const;
    // Connect: rebuilds the parameter list from the properties and opens the connection; raises
    // EDatabaseError with the server's message (or naming a missing driver) on failure.
    // Disconnect: statement logging off, active transaction rolled back, connection closed.
    void SetConnected(bool valor);

    // The driver parameter list that connecting builds from the properties, in order ("Server=",
    // "Database=", "User_name=", "Password=", "Port=", then the driver's extras); the password's value
    // is masked.
    QStringList Params() const;

    // Copies driver code, names, host, port, user and password from `pai` and connects. Raises
    // "Conexão pai não existe." without a parent and "Erro ao abrir a base " CR + message on failure.
    void GetDatabase(const TTIDatabase *pai);
    // A second, connected connection with the same settings: for lookups while a large result is read
    // on this one (a PostgreSQL result streams only while nothing else runs on its connection).
    std::unique_ptr<TTIDatabase> clone() const;

    TTITransaction &transaction() { return m_transacao; }

    // Folder of the daily failure log; default: "Logs" beside the executable.
    QString pastaLog() const { return m_pastaLog; }
    void setPastaLog(const QString &pasta) { m_pastaLog = pasta; }

    // ---- for the query and transaction components ----
    QSqlDatabase qsql() const;
    const TIServidor *servidor() const { return m_servidor.get(); }
    // Statement limit currently set on the server session (-1 = unknown).
    int limiteSessaoMs() const { return m_limiteSessaoMs; }
    void setLimiteSessaoMs(int ms) { m_limiteSessaoMs = ms; }
    // Before any statement runs on the connection: a streamed result of another query that would end
    // is fetched into that query's memory first.
    void reservaConexao(const TTIQuery *quem);
    void registraCursor(TTIQuery *q);
    void liberaCursor(const TTIQuery *q);
    // Queries on this connection: closed and detached when the connection goes, whatever the order of
    // destruction of their owner's members.
    void registraQuery(TTIQuery *q) { m_queries.insert(q); }
    void removeQuery(TTIQuery *q) { m_queries.remove(q); }
    bool emTransacao() const { return m_emTransacao; }
    void setEmTransacao(bool v) { m_emTransacao = v; }

private:
    QString m_connectionName;
    QString m_driverName;
    QString m_databaseName;
    bool m_gravaLog = false;
    std::optional<TTIGravaLog> m_dadosGravaLog;
    mutable std::optional<QString> m_nmMaquina;
    mutable std::optional<QString> m_nrIP;
    std::unique_ptr<TIServidor> m_servidor;
    TTITransaction m_transacao;
    QString m_pastaLog;
    int m_limiteSessaoMs = -1;
    bool m_emTransacao = false;
    TTIQuery *m_cursorAberto = nullptr;
    QSet<TTIQuery *> m_queries;
};
