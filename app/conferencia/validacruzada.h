// The cross-register check of an EFD ICMS/IPI file, as the validator makes it: codes used by the other
// registers against Block 0 and Block 0 entries that nothing uses, duplicate keys, document totals
// against their summary groups (C100/C170/C190, C500/C510/C590, D100/D190, D500/D510/D590,
// C405/C420/C425, C460/C470/C490, H005/H010), the period of 0000, the registers Block E requires, E110's
// arithmetic and its totals against the documents, E116 against the amount to pay, and E520's arithmetic.
//
// One reading in file order. What it keeps: the codes of Block 0 with their lines (for the entries nothing
// uses), one document's summary at a time, the period's ICMS per day, and the few periods of Block E; never
// the documents already closed. Amounts are compared exactly, in fixed point.
#pragma once

#include "linhaefd.h"
#include "validaregras.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class ConferenciaCruzada
{
public:
    explicit ConferenciaCruzada(const AoAchar &aoAchar);
    ~ConferenciaCruzada();
    ConferenciaCruzada(const ConferenciaCruzada &) = delete;
    ConferenciaCruzada &operator=(const ConferenciaCruzada &) = delete;

    // Checks one line (already split), in file order, numbered from 1. `tamanho`: the line's bytes in the
    // file (above the text's size when the reader cut it: such a line is skipped).
    void linha(const LinhaEfd &linha, qint64 numero, qint64 tamanho);
    // After the last line: the documents and groups still open, and Block 0 entries nothing used.
    void fim();

    qint64 erros() const;
    qint64 avisos() const;

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};

// Fixed-point value of a number of the file (decimal comma, optional sign, at most four decimals kept,
// halves away from zero beyond): four decimals in a 64-bit integer, as efd/base/amount.h holds amounts.
// Empty when the text is empty or no such number.
std::optional<qint64> ValorDoCampo(QByteArrayView texto);
// The value as the file writes it, with two decimals ("1234,50"; "-0,01").
QString TextoDoValor(qint64 valor);
