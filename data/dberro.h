// The database layer's error: a message for the user, raised by connection, query and lookup failures.
#pragma once

#include <QByteArray>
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
