// Filter expressions of the work tables: column = value, <>, <, >, <=, >=, quoted text literals,
// numbers, AND, OR, NOT and parentheses ("NRREGISTRO = 'C100' AND (QTD > 0)").
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class FiltroTabela
{
public:
    // Parses `expressao`; `colunaDe` gives a column's index for its name, -1 when unknown. Raises
    // EDatabaseError for a syntax error or an unknown column.
    FiltroTabela(const QString &expressao, const std::function<int(const QString &)> &colunaDe);
    ~FiltroTabela();
    FiltroTabela(FiltroTabela &&) noexcept;

    // Whether the row passes; `valor(coluna, literal)` compares the row's value in `coluna` with
    // `literal` (already converted to the column's type by `converteLiterais`) and returns <0, 0, >0;
    // 0 when both are null, std::nullopt when only one is.
    using Compara = std::function<std::optional<int>(int coluna, const QVariant &literal)>;
    bool aceita(const Compara &compara) const;

    // Converts every literal to the type of the column it is compared with.
    void converteLiterais(const std::function<QVariant(int coluna, const QVariant &literal)> &converte);

    // When the whole expression is a conjunction of column = literal, the columns and their values
    // (converted); empty otherwise. Used to answer the filter from an index.
    QList<QPair<int, QVariant>> igualdades() const;

    struct No;

private:
    std::unique_ptr<No> m_raiz;
};
