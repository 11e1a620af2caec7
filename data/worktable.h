// In-memory work table: typed columns, append/edit/post, Locate on several columns through a hash index
// built on demand and kept up to date, filters, and further cursors over the same rows.
#pragma once

#include "tifield.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class TTIQuery;

enum class TipoCampo
{
    Texto,      // text with a maximum length (a longer value is stored whole, never cut)
    Inteiro,    // whole number
    Numero,     // double-precision number
    Moeda,      // currency: fixed point with four decimals (Amount)
    Data,
    DataHora,
};

class WorkTable
{
public:
    WorkTable();
    ~WorkTable();
    WorkTable(const WorkTable &) = delete;
    WorkTable &operator=(const WorkTable &) = delete;

    // ---- definition ----
    // Defines a column; only while the table has no rows. Names are compared without regard to case.
    void addField(const QString &nome, TipoCampo tipo, int tamanho = 0);
    // Makes the table ready for rows (an empty table).
    void createDataSet();
    // Removes every row (of every cursor over the table).
    void emptyDataSet();
    // The table keeps no undo log in any case; kept for the callers that switch it off.
    void setLogChanges(bool) {}
    int fieldCount() const;
    QString fieldName(int i) const;
    // Index of a column, -1 when missing.
    int fieldIndex(const QString &nome) const;

    // Defines the columns from the query's result (when none are defined) and appends its remaining
    // rows: integers as Inteiro, NUMERIC and floating columns as Moeda, dates, date-times, the rest as Texto.
    void carregaDe(TTIQuery &q);

    // ---- rows ----
    // A new row (posted by post()); where it lands does not matter: at the end.
    void append();
    void insert() { append(); }
    // Changes the current row in place once posted.
    void edit();
    void post();
    void cancel();
    // Column access on the current row (or the row being edited). Writing needs append() or edit();
    // a value is converted to the column's type (EDatabaseError when it cannot be).
    TTIField fieldByName(const QString &nome) const;
    void setValue(const QString &nome, const QVariant &valor);
    void setValue(const QString &nome, const Amount &valor) { setValue(nome, QVariant::fromValue(valor)); }
    void setValue(const QString &nome, const QString &valor) { setValue(nome, QVariant(valor)); }
    void setValue(const QString &nome, const char *valor) { setValue(nome, QVariant(QString::fromUtf8(valor))); }
    void setValue(const QString &nome, int valor) { setValue(nome, QVariant(valor)); }
    void setValue(const QString &nome, qint64 valor) { setValue(nome, QVariant(valor)); }
    void setValue(const QString &nome, double valor) { setValue(nome, QVariant(valor)); }

    // Exact, case-sensitive match of `valores` on the ";"-separated `campos`; on success the current
    // row is the first visible match. A pending append or edit is posted first.
    bool locate(const QString &campos, const QVariantList &valores);

    // ---- visiting ----
    void setFilter(const QString &expressao);   // raises EDatabaseError for a bad expression
    QString filter() const;
    void setFiltered(bool ligado);
    bool filtered() const;
    void first();
    void next();
    bool eof() const;
    // Number of visible rows.
    int recordCount() const;

    // A further cursor over the same rows, with its own filter and position; it must not outlive this one's rows
    // (the rows live while any cursor does).
    std::unique_ptr<WorkTable> cloneCursor() const;

    struct Dados;

private:
    explicit WorkTable(std::shared_ptr<Dados> dados);
    int coluna(const QString &nome) const;
    int linhaAtual() const;
    void confirmaPendente();
    void aplicaFiltro();
    bool passaFiltro(int linha) const;
    void linhaIncluida(int linha);
    void linhaAlterada(int linha);
    void linhasRemovidas();

    std::shared_ptr<Dados> m_dados;
    enum class Estado { Navegando, Incluindo, Editando } m_estado = Estado::Navegando;
    QList<QVariant> m_buffer;
    QString m_textoFiltro;
    bool m_filtrado = false;
    struct Filtro;
    std::unique_ptr<Filtro> m_filtro;
    QList<int> m_visiveis;   // rows that pass the filter, ascending (only while filtered)
    int m_pos = 0;           // position among the visible rows

    friend struct Dados;
};
