// The bulk load of generated rows into one server: the generator fills a table's row and hands it
// over; each server's loader (Firebird, PostgreSQL) writes it its own fastest way.
#pragma once

#include "esquema.h"
#include "valor.h"

#include <array>
#include <vector>

namespace demo {

struct Linha
{
    tab::Id tabela = tab::Id(0);
    std::vector<Valor> valores;

    Valor &operator[](int coluna) { return valores[std::size_t(coluna)]; }
    const Valor &operator[](int coluna) const { return valores[std::size_t(coluna)]; }
};

class Carga
{
public:
    virtual ~Carga();

    // The table's reusable row, every value NULL.
    Linha &linha(tab::Id t);
    // Writes the row; raises std::runtime_error when a value does not fit its column (a generator
    // fault: nothing is ever cut or rounded on the way).
    void grava(const Linha &linha);
    // Sends what is still buffered and makes the rows durable.
    virtual void conclui() = 0;

    qint64 linhasGravadas(tab::Id t) const { return m_contagem[std::size_t(t)]; }
    qint64 totalGravado() const;

protected:
    virtual void gravaLinha(const Tabela &tabela, const Linha &linha) = 0;

private:
    std::array<Linha, tab::Count> m_linhas;
    std::array<qint64, tab::Count> m_contagem{};
};

// Checks one value against its column; an empty text when it fits, else the reason.
QString confereValor(const Coluna &coluna, const Valor &valor);

} // namespace demo
