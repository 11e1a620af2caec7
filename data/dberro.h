// The database layer's error: a message for the user, raised by connection, query and lookup failures;
// and the message text taken from a driver error.
#pragma once

#include <QByteArray>
#include <QSqlError>
#include <QString>
#include <exception>

class EDatabaseError : public std::exception
{
public:
    explicit EDatabaseError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The server's message of a driver error (the driver's own text when the server gave none), with
// `senha` masked wherever it appears.
inline QString mensagemDoErro(const QSqlError &erro, const QString &senha = QString())
{
    QString m = erro.databaseText().trimmed();
    if (m.isEmpty())
        m = erro.driverText().trimmed();
    if (m.isEmpty())
        m = erro.text().trimmed();
    if (!senha.isEmpty())
        m.replace(senha, QStringLiteral("********"));
    return m;
}
