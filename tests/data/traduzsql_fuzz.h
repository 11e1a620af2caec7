// Arbitrary statement text for fuzzing the SQL translation: bytes become SQL-ish fragments (UDF_ names,
// macros, parentheses, quotes, commas, FROM/FOR), and the properties every translation must keep.
#pragma once

#include "data/textosql.h"

#include "data/dberro.h"
#include "data/traduzsql.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace traduzsqlfuzz {

// Each byte picks a fragment; the last few values give characters that are awkward for text code.
inline QString sqlDeBytes(const std::uint8_t *dados, std::size_t tamanho)
{
    static const QStringList fragmentos = {
        QStringLiteral("UDF_"), QStringLiteral("UDF_LEN("), QStringLiteral("UDF_NVL("), QStringLiteral("UDF_HOUR("),
        QStringLiteral("UDF_MINUTE("), QStringLiteral("UDF_DAYNAME("), QStringLiteral("UDF_MINUTESBETWEEN("),
        QStringLiteral("UDF_DAYSBETWEEN("), QStringLiteral("UDF_DAYSPAN"), QStringLiteral("UDF_WEEKDAY("),
        QStringLiteral("UDF_DAY("), QStringLiteral("udf_copy("), QStringLiteral("TI_BLOB("),
        QStringLiteral("dbms_lob.substr("), QStringLiteral("LIST["), QStringLiteral("HORA["),
        QStringLiteral("WEEK_NUMBER["), QStringLiteral("FIRST["), QStringLiteral("["), QStringLiteral("]"),
        QStringLiteral("("), QStringLiteral(")"), QStringLiteral("'"), QStringLiteral("''"), QStringLiteral("\""),
        QStringLiteral(","), QStringLiteral(" "), QStringLiteral("\r\n"), QStringLiteral("FROM"),
        QStringLiteral(" FROM "), QStringLiteral(" FOR "), QStringLiteral(" IN "), QStringLiteral("SUBSTRING"),
        QStringLiteral("SUBSTRING("), QStringLiteral("POSITION("), QStringLiteral("POSITION ("),
        QStringLiteral("SELECT "), QStringLiteral("DISTINCT "), QStringLiteral("GROUP BY "),
        QStringLiteral("ORDER BY "), QStringLiteral("WHERE "), QStringLiteral(" AS "), QStringLiteral("AS"),
        QStringLiteral(".*"), QStringLiteral("N.*"), QStringLiteral(" JOIN "), QStringLiteral("NOTA N"),
        QStringLiteral(" = ''"), QStringLiteral("<>''"), QStringLiteral(">= ''"), QStringLiteral("!="),
        QStringLiteral("UPDATE "), QStringLiteral("DELETE "), QStringLiteral(" SET "),
        QStringLiteral("'12/31/2023'"), QStringLiteral("'01/05/2023 08:05:09'"), QStringLiteral("'02/30/2023'"),
        QStringLiteral("12/31/2023"), QStringLiteral(" 1/ 5/2023"), QStringLiteral("DESCENDING"),
        QStringLiteral("'E'"), QStringLiteral("'I'"), QStringLiteral("True"), QStringLiteral("False"),
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("T"),
        QStringLiteral("ASCII_CHAR("), QStringLiteral("current_time"), QStringLiteral("coalesce("),
        QStringLiteral("CAST("), QStringLiteral("NUMERIC"), QStringLiteral("+ 1"), QStringLiteral("-"),
        QStringLiteral("UDF_MINUTESBETWEEN(A, B)"), QStringLiteral("LIST[X, ',', Y]"),
        QStringLiteral("FIRST[(SELECT X FROM T) A, 'E', 1]"), QStringLiteral("FIRST[(SELECT X FROM T WHERE Y) A, 'I', 1]"),
        QStringLiteral("SUBSTRING(X FROM 1 FOR 2)"), QStringLiteral("POSITION('a' IN X)"),
        QStringLiteral("HORA[01/31/2023 08:30:00, False]"), QStringLiteral("WEEK_NUMBER[D]"),
    };
    static const QString estranhos = QStringLiteral("\t\r\n%1\u00DF\u0130\u017F\u00E7;:|/\\").arg(QChar(0));
    QString sql;
    for (std::size_t i = 0; i < tamanho; ++i) {
        const int b = dados[i];
        if (b < 200)
            sql += fragmentos.at(b % fragmentos.size());
        else if (b < 240)
            sql += estranhos.at(b % estranhos.size());
        else if (b < 250)
            sql += QChar(char16_t(0xD800 + b));   // a lone surrogate
        else
            sql += QChar(u'a' + b % 26);
    }
    return sql;
}

// The Oracle catalogue the column expansion reads while fuzzing.
inline QStringList colunas(const QString &tabela)
{
    if (tabela == QStringLiteral("N") || tabela == QStringLiteral("NOTA"))
        return {QStringLiteral("ID"), QStringLiteral("NUMERO")};
    return {};
}

// Translates `sql` for the three servers and checks what must hold for any text: only the error of a
// name left over may be raised, no UDF_ name survives, the output stays within a bound of the input,
// and the same text again gives the same translation. Returns what went wrong, or an empty text.
inline QString verificaTraducao(const QString &sql)
{
    for (const QString &driver : {QStringLiteral("FB"), QStringLiteral("Ora"), QStringLiteral("PG")}) {
        TradutorSQL tradutor;
        tradutor.colunasDaTabela = colunas;
        QString primeira;
        try {
            primeira = tradutor.traduz(sql, driver);
        } catch (const EDatabaseError &e) {
            if (!e.message().startsWith(QStringLiteral("Função não reconhecida.\r\n\r\nUDF_"), Qt::CaseInsensitive))
                return driver + QStringLiteral(": unexpected error: ") + e.message();
            continue;
        }
        // "UDF_" inside a longer name is no portable function; one that starts a name must not survive.
        if (textosql::buscaPalavra(primeira, QStringLiteral("UDF_")) >= 0)
            return driver + QStringLiteral(": a UDF_ name survived: ") + primeira;
        if (primeira.size() > 64 * sql.size() + 1024)
            return driver + QStringLiteral(": output of %1 characters").arg(primeira.size());
        if (tradutor.traduz(sql, driver) != primeira)
            return driver + QStringLiteral(": the same text translated differently");
    }
    return QString();
}

} // namespace traduzsqlfuzz
