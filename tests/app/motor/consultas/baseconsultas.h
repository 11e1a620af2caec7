// What the statement tests share: a copy of the engine's demo model on one server (the test's parameter)
// with its company's tables, and a statement opened with its values bound.
#pragma once

#include "data/tiquery.h"
#include "tests/app/motor/basedemomotor.h"

#include <QStringList>
#include <QVariant>

class BaseConsultasTest : public BaseDemoMotorTest
{
protected:
    // Opens `sql` with `valores` bound; answers its column names (upper case) and counts its rows in `linhas`.
    QStringList colunas(const QStringList &sql, const QList<std::pair<QString, QVariant>> &valores, int *linhas = nullptr)
    {
        TTIQuery q(&db);
        q.SQL = sql;
        for (const auto &[nome, valor] : valores)
            q.ParamByName(nome) = valor;
        q.Open();
        QStringList nomes;
        for (int i = 0; i < q.fieldCount(); ++i)
            nomes << q.fieldName(i).toUpper();
        int n = 0;
        for (; !q.eof(); q.next())
            ++n;
        if (linhas)
            *linhas = n;
        q.Close();
        return nomes;
    }
};
