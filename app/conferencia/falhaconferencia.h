// The failure that ends a file check before its end (the file cannot be opened or read, memory runs
// out); the check reports it as its last finding.
#pragma once

#include <QString>
#include <stdexcept>

class FalhaConferencia : public std::runtime_error
{
public:
    explicit FalhaConferencia(const QString &motivo) : std::runtime_error(motivo.toStdString()), m_motivo(motivo) {}
    const QString &motivo() const noexcept { return m_motivo; }

private:
    QString m_motivo;
};
