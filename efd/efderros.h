// Exceptions of the writer core: each carries a fixed Portuguese message for the user.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class EfdError : public std::exception
{
public:
    explicit EfdError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Failures of field rendering and line output.
class EEfdTXTClassErro : public EfdError
{
public:
    using EfdError::EfdError;
};

// Failures of the block writers and of the generator.
class EEfdSPEDException : public EfdError
{
public:
    using EfdError::EfdError;
};

class EEfdLivranoException : public EEfdSPEDException
{
public:
    using EEfdSPEDException::EEfdSPEDException;
};

// Another run is writing the same output file: this one is refused and writes nothing.
class EArquivoEmUso : public EEfdLivranoException
{
public:
    using EEfdLivranoException::EEfdLivranoException;
};

// A generation cancelled on request (the user, an interruption of the program): nothing is written.
class EGeracaoCancelada : public EfdError
{
public:
    EGeracaoCancelada() : EfdError(QStringLiteral("Geração cancelada.")) {}
};
