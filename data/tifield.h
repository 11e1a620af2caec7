// One column value of a query row or a work-table row, read as the caller needs it; conversions are
// exact (NUMERIC arrives as Amount or decimal text) and never depend on the process's locale.
#pragma once

#include "efd/base/amount.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

class TTIField
{
public:
    TTIField() = default;
    // `tipo` is the column's declared type (a NUMERIC column declares Double and carries text).
    TTIField(QString nome, QVariant valor, QMetaType tipo = QMetaType());

    const QString &name() const { return m_nome; }
    const QVariant &value() const { return m_valor; }
    QMetaType tipo() const { return m_tipo; }
    bool isNull() const { return m_valor.isNull(); }

    // Null gives "". Numbers in their shortest exact form with a "." ("0.3", "18", "-2.5");
    // dates as "dd/mm/yyyy", date-times as "dd/mm/yyyy hh:mm:ss".
    QString asString() const;
    // Null gives 0; a text or a fraction that is not a whole number raises EDatabaseError.
    qint64 asLargeInt() const;
    int asInteger() const;
    // Null gives 0; a text that is not a number raises EDatabaseError.
    double asFloat() const;
    // Four decimals, exact from decimal text (more decimals round halves away from zero). A value beyond
    // the amounts' range, NaN or an infinity raises EDatabaseError naming the column.
    Amount asCurrency() const;
    // Null gives an invalid date; a text is read as dd/mm/yyyy or yyyy-mm-dd.
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;

private:
    Amount valorDecimal() const;

    [[noreturn]] void falhaConversao(const char *tipo) const;

    QString m_nome;
    QVariant m_valor;
    QMetaType m_tipo;
};

// The shortest exact decimal form of a decimal text ("0.30" -> "0.3", "18.00" -> "18"); the text
// unchanged when it is not a plain decimal number.
QString textoDecimalCanonico(const QString &texto);
