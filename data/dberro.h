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

// `mensagem` with the password masked where it quotes connection parameters: the value of a password
// parameter ("password=...", "PWD=...", "senha=...", "Password: ...") and of "user:password@" in an
// address, each whatever it holds; the rest of the text is left as it is (a short password is no
// reason to mask the letters of other words).
QString mascaraSenha(QString mensagem);

// The server's message of a driver error (the driver's own text when the server gave none), with the
// password masked where it quotes the connection parameters.
inline QString mensagemDoErro(const QSqlError &erro)
{
    QString m = erro.databaseText().trimmed();
    if (m.isEmpty())
        m = erro.driverText().trimmed();
    if (m.isEmpty())
        m = erro.text().trimmed();
    return mascaraSenha(m);
}
