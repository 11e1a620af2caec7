// What differs between the database servers, chosen once from the driver code ("FB", "Ora", "PG"):
// the Qt driver and its settings, the connection parameters' extras, the command time limit and its
// mechanism, how a time-out is recognised, and whether a streamed result needs the connection alone.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TTIDatabase;

class TIServidor
{
public:
    // The behaviour of `driver`; nullptr for a code that is not one of the three.
    static std::unique_ptr<TIServidor> cria(const QString &driver);
    virtual ~TIServidor() = default;

    virtual QString codigo() const = 0;
    // Driver extras of the parameter list ("AuthMode=NORMAL", "Protocol=TCPIP", "PageSize=4096").
    virtual QStringList extras(const TTIDatabase &db) const = 0;
    // The Qt driver to use; raises EDatabaseError naming the missing driver when none is installed.
    virtual QString driverQt() const = 0;
    // Host, database, user, password, port and options of the Qt connection from the properties.
    virtual void configura(QSqlDatabase &qdb, const TTIDatabase &db) const = 0;
    // Session settings right after the connection opened (a failure leaves the server's defaults).
    virtual void aposConectar(QSqlDatabase &) const {}

    // The command time limit of ExecSQL and TryExecSQL.
    virtual int tempoLimitePadraoMs() const { return 30000; }
    // Makes the next statement on the connection run under `limiteMs` (0 = no limit) when the server
    // enforces it itself (a failure to set it leaves the statement without a limit).
    virtual void aplicaLimite(TTIDatabase &db, int limiteMs) const;
    // A cancel operation for a watchdog thread (empty when the server limits statements itself).
    virtual std::function<void()> cancelamento(const QSqlDatabase &qdb) const;
    // Clears a cancel request that reached the connection after the statement had finished.
    virtual void descartaCancelamento(const QSqlDatabase &qdb) const;
    // Whether the error is the server's own time-out (statement or lock wait).
    virtual bool tempoEsgotado(const QSqlError &erro) const;

    // Whether a column of the driver's native type `typeId` is fixed-length text (CHAR), whose values the
    // server pads with blanks: Firebird with a multi-byte character set pads them to four bytes a character.
    virtual bool textoFixo(int /*typeId*/) const { return false; }

    // A streamed (forward-only) result ends when another statement runs on the same connection.
    virtual bool cursorExclusivo() const { return false; }
    // Every command runs inside the connection's transaction, which a failed statement rolls back.
    virtual bool rollbackAposErro() const { return false; }
};
