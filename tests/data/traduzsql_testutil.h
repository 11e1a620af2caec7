// Helpers of the SQL translation tests: readable strings in failure messages, a translation that gives
// the database error as text, and the small Oracle catalogue the column expansion reads in the tests.
#pragma once

#include "data/dberro.h"
#include "data/traduzsql.h"
#include "tests/qstringprint.h"

#include <QHash>
#include <gtest/gtest.h>

namespace traduzsqltest {

// Columns of the tables of the Oracle test catalogue (large-object columns already left out).
inline QStringList colunasDoCatalogo(const QString &tabela)
{
    static const QHash<QString, QStringList> catalogo = {
        {QStringLiteral("NOTA"), {QStringLiteral("ID"), QStringLiteral("NUMERO")}},
        {QStringLiteral("ITEM"), {QStringLiteral("ID"), QStringLiteral("PRODUTO")}},
    };
    return catalogo.value(tabela);
}

// The message a statement with the portable name `nome` left over gets.
inline QString naoReconhecida(const QString &nome)
{
    return QStringLiteral("ERRO: Função não reconhecida.\r\n\r\n") + nome + QStringLiteral("\r\n\r\nImpossível continuar.");
}

// The translation of `sql` by a fresh translator, or "ERRO: " and the message of the error raised.
inline QString traduzido(const QString &sql, const QString &driver)
{
    TradutorSQL tradutor;
    tradutor.colunasDaTabela = colunasDoCatalogo;
    try {
        return tradutor.traduz(sql, driver);
    } catch (const EDatabaseError &e) {
        return QStringLiteral("ERRO: ") + e.message();
    }
}

} // namespace traduzsqltest
