// Bulk load into an embedded Firebird database through the client library's own interface: one
// prepared INSERT per table, values bound straight from the generated rows, large transactions.
#pragma once

#include "carga.h"

#include <QString>
#include <memory>

namespace demo {

// Measured on 40-column rows: about three times the rate of Qt's QIBASE prepared inserts, which convert
// every value through QVariant and a double.
class CargaFirebird : public Carga
{
public:
    // Attaches to the database file as SYSDBA through the embedded engine.
    explicit CargaFirebird(const QString &arquivo);
    ~CargaFirebird() override;

    void conclui() override;

    // Creates an empty database file (page size 16384, character set UTF8); the file must not exist.
    static void criaBanco(const QString &arquivo);
    // Forced (synchronous) writes on or off, kept in the database header. Off while the database is
    // built: every commit of a page would otherwise wait for the disk.
    static void escritaForcada(const QString &arquivo, bool ligada);

protected:
    void gravaLinha(const Tabela &tabela, const Linha &linha) override;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

} // namespace demo
