// Translation of a statement written in the Firebird dialect (with the portable UDF_ names and the
// bracket macros) into the dialect of the connected server: "FB", "Ora" or "PG".
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TradutorSQL
{
public:
    // Column names of a table, for the column expansion on Oracle (asked of the server).
    std::function<QStringList(const QString &tabela)> colunasDaTabela;

    // The statement for `driver`; raises EDatabaseError "Função não reconhecida." when a UDF_ name
    // survives. Keeps the last translation and reuses it for the same text (letter case included) and
    // the same driver.
    QString traduz(const QString &sql, const QString &driver);

private:
    QString m_sqlOriginal;   // FSQLOriginal
    QString m_sqlAnterior;   // FSQLAnterior
    QString m_driverAnterior;
};
