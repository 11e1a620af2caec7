// The rules table CDSTabErros: the field rules in file order, with each register's rules found by its
// code, and every rule's value list prepared for the check (Windows-1252 entries).
#pragma once

#include "regracampo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <vector>

// A value list in one compact form: its distinct entries in Windows-1252, sorted, side by side in one
// byte array, found by binary search.
class ListaValores
{
public:
    // Adds an entry; ordena() must follow the last one.
    void acrescenta(QByteArrayView entrada);
    void ordena();

    bool isEmpty() const { return m_inicios.size() < 2; }
    qsizetype size() const { return isEmpty() ? 0 : qsizetype(m_inicios.size()) - 1; }
    QByteArrayView at(qsizetype i) const
    {
        return QByteArrayView(m_bytes.constData() + m_inicios[std::size_t(i)], m_inicios[std::size_t(i) + 1] - m_inicios[std::size_t(i)]);
    }
    bool contem(QByteArrayView valor) const;

private:
    QByteArray m_bytes;
    std::vector<quint32> m_inicios;   // where each entry starts, and where the last one ends
};

class TabelaErros
{
public:
    // A rule as the check uses it.
    struct Regra
    {
        RegraCampo campo;
        char tipo = 0;                          // 'N', 'C' or 0 (DSTIPO anything else)
        bool obrigatorio = false;               // IDOBRIGATORIO is "S"
        QByteArray idMaiusculo;                 // IDCAMPO upper-cased, for the exemptions
        bool maiorZero = false;                 // DSVALIDACAO is "REGRA_MAIOR_ZERO"
        ListaValores valores;                   // the list's entries; for "C" fields with every "#" removed
        bool temValores() const { return !valores.isEmpty(); }
        bool aceita(QByteArrayView valor) const { return valores.contem(valor); }
    };

    void clear();
    void append(const RegraCampo &regra);

    bool isEmpty() const { return m_regras.isEmpty(); }
    qsizetype size() const { return m_regras.size(); }
    const Regra &at(qsizetype i) const { return m_regras.at(i); }

    // Indexes of the rules of a register, in table order; empty when it has none.
    const QList<qsizetype> &regrasDoRegistro(QByteArrayView codigo) const;

private:
    QList<Regra> m_regras;
    QHash<QByteArray, QList<qsizetype>> m_porRegistro;
    QHash<quint32, QList<qsizetype>> m_porCodigo4;   // the same for the usual four-character codes
};
