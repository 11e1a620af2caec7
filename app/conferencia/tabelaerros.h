// The rules table CDSTabErros: the field rules in file order, with each register's rules found by its
// code, and every rule's value list prepared for the check (Windows-1252 entries).
#pragma once

#include "regracampo.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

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
        QList<QByteArray> valores;              // the list's entries ("N" fields)
        QList<QByteArray> valoresSemCerquilha;  // the same with every "#" removed ("C" fields)
        QSet<QByteArray> conjunto;              // the entries of the field's type, for long lists
        bool temValores() const { return !valores.isEmpty(); }
        bool aceita(QByteArrayView valor) const;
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
