// Per-server behaviour: Firebird, Oracle and PostgreSQL.
// Firebird limits commands with a watchdog, PostgreSQL with its own statement_timeout.
#include "tiservidor.h"

#include "dberro.h"
#include "tidatabase.h"

#include <QLibrary>
#include <QSqlDriver>
#include <QSqlQuery>
#include <cstdint>
#include <cstring>
#include <type_traits>

void TIServidor::aplicaLimite(TTIDatabase &, int) const {}

std::function<void()> TIServidor::cancelamento(const QSqlDatabase &) const
{
    return {};
}

void TIServidor::descartaCancelamento(const QSqlDatabase &) const {}

bool TIServidor::tempoEsgotado(const QSqlError &) const
{
    return false;
}

namespace {

// Host, database, user, password, port (when set) and the driver's connect options.
void configuraConexao(QSqlDatabase &qdb, const TTIDatabase &db, const QString &opcoes)
{
    qdb.setHostName(db.HostName.trimmed());
    qdb.setDatabaseName(db.Database.trimmed());
    qdb.setUserName(db.User.trimmed());
    qdb.setPassword(db.Password.trimmed());
    if (db.Port != 0)
        qdb.setPort(db.Port);
    qdb.setConnectOptions(opcoes);
}

// ---- Firebird ----------------------------------------------------------------------------------

// The client library's handle type and the two calls used for the time limit.
using FbHandle = std::conditional_t<sizeof(void *) == 8, unsigned int, void *>;
using FbStatus = std::intptr_t;
using FbCancel = FbStatus (*)(FbStatus *, FbHandle *, unsigned short);
using FbPing = FbStatus (*)(FbStatus *, FbHandle *);
constexpr unsigned short fbCancelRaise = 3;

struct ClienteFirebird
{
    FbCancel cancel = nullptr;
    FbPing ping = nullptr;

    static const ClienteFirebird &instancia()
    {
        static const ClienteFirebird c = [] {
            ClienteFirebird r;
            QLibrary lib(QStringLiteral("fbclient"), 2);
            if (!lib.load()) {
                lib.setFileName(QStringLiteral("fbclient"));
                lib.load();
            }
            r.cancel = reinterpret_cast<FbCancel>(lib.resolve("fb_cancel_operation"));
            r.ping = reinterpret_cast<FbPing>(lib.resolve("fb_ping"));
            return r;
        }();
        return c;
    }
};

bool handleFirebird(const QSqlDatabase &qdb, FbHandle &h)
{
    const QVariant v = qdb.driver() ? qdb.driver()->handle() : QVariant();
    if (!v.isValid() || v.metaType().sizeOf() != qsizetype(sizeof(FbHandle)))
        return false;
    std::memcpy(&h, v.constData(), sizeof h);
    return true;
}

class ServidorFirebird : public TIServidor
{
public:
    bool textoFixo(int typeId) const override { return (typeId & ~1) == 452; }   // SQL_TEXT (+1: nullable)
    QString codigo() const override { return QStringLiteral("FB"); }

    QStringList extras(const TTIDatabase &db) const override
    {
        QStringList r;
        if (!db.HostName.isEmpty())
            r << QStringLiteral("Protocol=TCPIP");
        r << QStringLiteral("PageSize=4096");
        return r;
    }

    QString driverQt() const override
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
            throw EDatabaseError(QStringLiteral(
                "Driver de banco de dados não instalado: QIBASE (Firebird). Instale o driver Qt de Firebird."));
        return QStringLiteral("QIBASE");
    }

    void configura(QSqlDatabase &qdb, const TTIDatabase &db) const override
    {
        // With a host the client library connects over TCP ("host:path"); without one the file is
        // opened by the embedded engine.
        configuraConexao(qdb, db, QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }

    int tempoLimitePadraoMs() const override { return 60000; }

    std::function<void()> cancelamento(const QSqlDatabase &qdb) const override
    {
        const ClienteFirebird &c = ClienteFirebird::instancia();
        FbHandle h{};
        if (!c.cancel || !handleFirebird(qdb, h))
            return {};
        return [h, cancel = c.cancel]() mutable {
            FbStatus status[20] = {};
            cancel(status, &h, fbCancelRaise);
        };
    }

    void descartaCancelamento(const QSqlDatabase &qdb) const override
    {
        // A cancel raised between the statement's end and the watchdog's stop would hit the next call:
        // a ping takes it.
        const ClienteFirebird &c = ClienteFirebird::instancia();
        FbHandle h{};
        if (c.ping && handleFirebird(qdb, h)) {
            FbStatus status[20] = {};
            c.ping(status, &h);
        }
    }
};

// ---- PostgreSQL --------------------------------------------------------------------------------

class ServidorPostgres : public TIServidor
{
public:
    bool textoFixo(int typeId) const override { return typeId == 1042; }  // bpchar
    QString codigo() const override { return QStringLiteral("PG"); }
    QStringList extras(const TTIDatabase &) const override { return {}; }

    QString driverQt() const override
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            throw EDatabaseError(QStringLiteral(
                "Driver de banco de dados não instalado: QPSQL (PostgreSQL). Instale o driver Qt de PostgreSQL."));
        return QStringLiteral("QPSQL");
    }

    void configura(QSqlDatabase &qdb, const TTIDatabase &db) const override
    {
        configuraConexao(qdb, db, QStringLiteral("connect_timeout=15"));
    }

    // The planner's JIT compiles the invoice query's expressions anew on every run and costs more than
    // it saves on the short queries of an extraction; servers older than 11 lack the setting.
    void aposConectar(QSqlDatabase &qdb) const override
    {
        QSqlQuery q(qdb);
        q.exec(QStringLiteral("SET jit = off"));
    }

    void aplicaLimite(TTIDatabase &db, int limiteMs) const override
    {
        // The server's own statement limit also covers lock waits. A SET inside a transaction that
        // is rolled back is undone, so the connection forgets the value it set on every rollback.
        if (db.limiteSessaoMs() == limiteMs)
            return;
        QSqlQuery q(db.qsql());
        if (q.exec(QStringLiteral("SET statement_timeout = %1").arg(limiteMs)))
            db.setLimiteSessaoMs(limiteMs);
        else
            db.setLimiteSessaoMs(-1);
    }

    bool tempoEsgotado(const QSqlError &erro) const override
    {
        // 57014: statement cancelled by statement_timeout; 55P03: lock wait limit.
        return erro.nativeErrorCode() == QLatin1StringView("57014")
               || erro.nativeErrorCode() == QLatin1StringView("55P03");
    }

    bool cursorExclusivo() const override { return true; }
    bool rollbackAposErro() const override { return true; }
};

// ---- Oracle ------------------------------------------------------------------------------------

class ServidorOracle : public TIServidor
{
public:
    // CHAR: SQLT_AFC through QOCI; SQL_CHAR or SQL_WCHAR through QODBC (whose 1 is QOCI's VARCHAR2). The
    // driver is the one driverQt() chooses.
    bool textoFixo(int typeId) const override
    {
        if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
            return typeId == 96;
        return typeId == 1 || typeId == -8;
    }
    QString codigo() const override { return QStringLiteral("Ora"); }
    QStringList extras(const TTIDatabase &) const override { return {QStringLiteral("AuthMode=NORMAL")}; }

    QString driverQt() const override
    {
        if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
            return QStringLiteral("QOCI");
        if (QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            return QStringLiteral("QODBC");
        throw EDatabaseError(QStringLiteral(
            "Driver de banco de dados não instalado: QOCI (Oracle), nem QODBC. Instale o driver Qt QOCI com "
            "o cliente Oracle, ou o driver Qt QODBC com o driver ODBC do Oracle."));
    }

    void configura(QSqlDatabase &qdb, const TTIDatabase &db) const override
    {
        const QString host = db.HostName.trimmed();
        const QString base = db.Database.trimmed();
        if (qdb.driverName() == QLatin1StringView("QOCI")) {
            // Easy-connect name "//host:port/service" when a host is given, else a TNS alias.
            qdb.setDatabaseName(host.isEmpty() ? base
                                               : QStringLiteral("//%1:%2/%3").arg(host).arg(db.Port).arg(base));
        } else {
            // QODBC: "Base" names the ODBC data source configured on the machine.
            qdb.setDatabaseName(base);
        }
        qdb.setUserName(db.User.trimmed());
        qdb.setPassword(db.Password.trimmed());
    }

    bool tempoEsgotado(const QSqlError &erro) const override
    {
        // ORA-01013: user requested cancel (the call's time-out); ORA-30006: resource busy, wait timeout.
        return erro.nativeErrorCode().contains(QLatin1StringView("1013"))
               || erro.nativeErrorCode().contains(QLatin1StringView("30006"));
    }
};

} // namespace

std::unique_ptr<TIServidor> TIServidor::cria(const QString &driver)
{
    if (driver == QLatin1StringView("FB"))
        return std::make_unique<ServidorFirebird>();
    if (driver == QLatin1StringView("PG"))
        return std::make_unique<ServidorPostgres>();
    if (driver == QLatin1StringView("Ora"))
        return std::make_unique<ServidorOracle>();
    return nullptr;
}
