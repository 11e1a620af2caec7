// Bulk load into PostgreSQL through COPY: the rows go as COPY text to one `psql` process that runs
// the whole load in a single transaction (nothing of a failed load stays behind).
#pragma once

#include "carga.h"

#include <QProcess>
#include <QString>

#include <array>

namespace demo {

struct ConexaoPostgres
{
    QString host;
    int porta = 5432;
    QString base;
    QString usuario;
    QString senha;      // empty: psql's own means (PGPASSWORD, .pgpass, trust)
};

class CargaPostgres : public Carga
{
public:
    explicit CargaPostgres(const ConexaoPostgres &conexao);
    ~CargaPostgres() override;

    void conclui() override;

protected:
    void gravaLinha(const Tabela &tabela, const Linha &linha) override;

private:
    void despeja(tab::Id id);
    void envia(const QByteArray &dados);

    QProcess m_psql;
    std::array<QByteArray, tab::Count> m_buffers;
    bool m_concluida = false;
};

} // namespace demo
