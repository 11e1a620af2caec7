// The connection component over a Qt SQL connection.
// Each object owns one named Qt connection and the behaviour of its server.
#include "tidatabase.h"

#include "dberro.h"
#include "registralog.h"
#include "tiquery.h"
#include "tiservidor.h"

#include <QAtomicInt>
#include <QSqlDatabase>

namespace {

QString novoNomeDeConexao()
{
    // The counter is shared by every object and increased atomically. The first connection is
    // "livrano_1", so each object in the process gets its own Qt connection name.
    static QAtomicInt contador;
    return QStringLiteral("livrano_%1").arg(contador.fetchAndAddOrdered(1) + 1);
}

} // namespace

TTIDatabase::TTIDatabase() : m_connectionName(novoNomeDeConexao()), m_transacao(this), m_pastaLog(pastaLogPadrao()) {}

TTIDatabase::~TTIDatabase()
{
    // A copy of the set is walked, so the loop does not depend on m_queries staying as it was
    // while each query is detached.
    for (TTIQuery *q : QSet<TTIQuery *>(m_queries))
        q->setDatabase(nullptr);
    // A failure while disconnecting is swallowed, because a destructor must not throw.
    try {
        SetConnected(false);
    } catch (...) {
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void TTIDatabase::SetDatabaseName(const QString &valor)
{
    m_databaseName = valor;
    if (valor.trimmed().isEmpty())
        return;
    // "host:path" is split at the first colon, except for SQLite: "srv:/dados/base.fdb" gives
    // HostName "srv" and Database "/dados/base.fdb".
    const qsizetype doisPontos = valor.indexOf(u':');
    if (doisPontos >= 0 && m_driverName != QLatin1StringView("SQLite")) {
        HostName = valor.left(doisPontos);
        Database = valor.mid(doisPontos + 1).trimmed();
    } else {
        Database = valor;
        HostName.clear();
    }
}

QString TTIDatabase::NmMaquina() const
{
    // Worked out on the first call and cached for the life of the object.
    if (!m_nmMaquina)
        m_nmMaquina = nomeMaquina();
    return *m_nmMaquina;
}

QString TTIDatabase::NrIP() const
{
    if (!m_nrIP)
        m_nrIP = enderecoRede();
    return *m_nrIP;
}

void TTIDatabase::SetGravaLog(bool valor)
{
    m_gravaLog = valor;
    if (!valor) {
        m_dadosGravaLog.reset();
        return;
    }
    // A record is created when none exists. An existing record is refreshed only when its machine
    // name is not blank.
    if (!m_dadosGravaLog)
        m_dadosGravaLog = TTIGravaLog{nomeMaquina(), enderecoRede()};
    else if (!m_dadosGravaLog->NmMaquina.trimmed().isEmpty())
        *m_dadosGravaLog = TTIGravaLog{nomeMaquina(), enderecoRede()};
}

QSqlDatabase TTIDatabase::qsql() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TTIDatabase::Connected() const
{
    // The name is checked first, so database() is never asked for a connection name that was never
    // added.
    return QSqlDatabase::contains(m_connectionName) && qsql().isOpen();
}

void TTIDatabase::SetConnected(bool valor)
{
    if (!valor) {
        if (m_gravaLog)
            m_gravaLog = false;   // the DadosGravaLog record remains
        if (!QSqlDatabase::contains(m_connectionName))
            return;
        // A result still being read is dropped, not fetched: the connection is going away.
        if (TTIQuery *q = m_cursorAberto) {
            // The pointer is cleared before Close is called.
            m_cursorAberto = nullptr;
            q->Close();
        }
        if (m_emTransacao) {
            // A failed rollback is ignored, so the connection is still closed.
            try {
                m_transacao.Rollback();
            } catch (const EDatabaseError &) {
            }
        }
        QSqlDatabase qdb = qsql();
        qdb.close();
        m_limiteSessaoMs = -1;
        return;
    }
    if (Connected())
        return;

    // The parameters come from the properties on every connect: nothing stored before (no user, no
    // password) survives.
    m_servidor = TIServidor::cria(m_driverName);
    if (!m_servidor)
        throw EDatabaseError(QStringLiteral("Driver de banco de dados desconhecido: \"%1\" (use FB, Ora ou PG).")
                                 .arg(m_driverName));

    const QString driverQt = m_servidor->driverQt();
    // A connection left with another driver is removed and added again with the driver this server
    // needs.
    if (QSqlDatabase::contains(m_connectionName) && qsql().driverName() != driverQt)
        QSqlDatabase::removeDatabase(m_connectionName);
    QSqlDatabase qdb = QSqlDatabase::contains(m_connectionName) ? qsql()
                                                                : QSqlDatabase::addDatabase(driverQt, m_connectionName);
    m_servidor->configura(qdb, *this);
    // Statements on the connection outside TTIQuery get NUMERIC as decimal text (TTIQuery chooses per query).
    qdb.setNumericalPrecisionPolicy(QSql::HighPrecision);
    m_limiteSessaoMs = -1;
    m_emTransacao = false;
    // When opening fails, the driver's error is thrown, and aposConectar runs only after a
    // successful open.
    if (!qdb.open())
        throw EDatabaseError(mensagemDoErro(qdb.lastError()));
    m_servidor->aposConectar(qdb);
}

QStringList TTIDatabase::Params() const
{
    QStringList params;
    if (!HostName.isEmpty())
        params << QStringLiteral("Server=") + HostName.trimmed();
    params << QStringLiteral("Database=") + Database.trimmed();
    if (!User.isEmpty())
        params << QStringLiteral("User_name=") + User.trimmed();
    // The password is never listed; only its presence shows.
    if (!Password.isEmpty())
        params << QStringLiteral("Password=********");
    if (Port != 0)
        params << QStringLiteral("Port=%1").arg(Port);
    // The extra parameters come from a fresh server object for the driver name, whether or not a
    // connection is open.
    if (const auto servidor = TIServidor::cria(m_driverName))
        params << servidor->extras(*this);
    return params;
}

void TTIDatabase::GetDatabase(const TTIDatabase *pai)
{
    if (!pai)
        throw EDatabaseError(QStringLiteral("Conexão pai não existe."));
    // Only the parameters are copied; this object opens its own Qt connection under its own name.
    m_driverName = pai->m_driverName;
    m_databaseName = pai->m_databaseName;
    Database = pai->Database;
    HostName = pai->HostName;
    Port = pai->Port;
    User = pai->User;
    Password = pai->Password;
    NmUsuario = pai->NmUsuario;
    m_pastaLog = pai->m_pastaLog;
    try {
        SetConnected(true);
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(QStringLiteral("Erro ao abrir a base \r") + e.message());
    }
}

std::unique_ptr<TTIDatabase> TTIDatabase::clone() const
{
    auto c = std::make_unique<TTIDatabase>();
    c->GetDatabase(this);
    return c;
}

void TTIDatabase::reservaConexao(const TTIQuery *quem)
{
    // Another query's open result is read to its end before this one uses the connection. The
    // pointer is cleared first, so that query no longer holds it.
    if (m_cursorAberto && m_cursorAberto != quem) {
        TTIQuery *q = m_cursorAberto;
        m_cursorAberto = nullptr;
        q->carregaRestante();
    }
}

void TTIDatabase::registraCursor(TTIQuery *q)
{
    // A cursor is recorded only for servers that allow one open result per connection; otherwise
    // reservaConexao never has anything to load.
    if (m_servidor && m_servidor->cursorExclusivo())
        m_cursorAberto = q;
}

void TTIDatabase::liberaCursor(const TTIQuery *q)
{
    if (m_cursorAberto == q)
        m_cursorAberto = nullptr;
}
