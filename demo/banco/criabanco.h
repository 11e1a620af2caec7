// Creation of the demo ERP database on one server: tables from the schema, the generated data through
// the server's bulk loader, keys and indexes, and the company row last.
#pragma once

#include "gerador.h"
#include "servidordemo.h"

#include <QElapsedTimer>
#include <functional>

namespace demo {

struct ResultadoCriacao
{
    bool criado = false;        // false: a complete database was already there and was left alone
    qint64 linhas = 0;          // rows written
    qint64 linhasItensSaida = 0;
    double segundosTabelas = 0;
    double segundosCarga = 0;
    double segundosIndices = 0;
    double segundosTotal = 0;
};

// Progress lines for the user ("Carregando dados...").
using Progresso = std::function<void(const QString &)>;

// An existing complete database is left alone unless `recria`.
// Raises std::runtime_error with a message for the user when something fails, or when an interrupted
// creation is found and `recria` is false.
ResultadoCriacao criaBancoDemo(ServidorDemo &servidor, const OpcoesGerador &opcoes, bool recria,
                               const Progresso &progresso = {});

} // namespace demo
