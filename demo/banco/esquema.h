// The demo ERP database's schema: one definition (esquema.def) of every table the extraction reads or
// writes, turned into the tables' DDL on Firebird and PostgreSQL and into column enumerations for the generator.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How the one definition maps to each server (statements with unquoted names, so Firebird stores them in
// upper case and PostgreSQL in lower case, as the extraction's unquoted statements expect):
//
//   definition       Firebird 3 (database default character set UTF8)   PostgreSQL
//   texto(n)         VARCHAR(n)                                          VARCHAR(n)
//   fixo(n)          CHAR(n) (one-letter flags, as older ERP schemas have)  CHAR(n)
//   inteiro()        INTEGER                                             INTEGER
//   numerico(p, s)   NUMERIC(p,s) (p <= 18; stored as a scaled integer)  NUMERIC(p,s)
//   data()           DATE                                                DATE
//   DEMO_CHAVE       NOT NULL columns + ALTER TABLE ADD CONSTRAINT PK_x PRIMARY KEY, after the load
//   DEMO_INDICE      CREATE INDEX IX_x_n, after the load
//
// Physical names: global tables keep their name; company tables take the company key "0001"
// (ENTIDADE0001); tables listed in ARQLOCAL take the listed name (ECFESTACAO_001).

namespace demo {

// The company whose tables the demo database holds.
inline QString empresaDemo() { return QStringLiteral("0001"); }

enum class Servidor { Firebird, Postgres };

struct TipoColuna
{
    enum Base { Texto, Inteiro, Numerico, Data };
    Base base = Texto;
    int tamanho = 0;    // characters of a text
    int precisao = 0;   // digits of a numeric
    int escala = 0;     // decimals of a numeric
    bool fixo = false;  // fixed-length text (CHAR)
};

struct Coluna
{
    QString nome;
    TipoColuna tipo;
    bool obrigatoria = false;   // NOT NULL (the primary key's columns)
};

struct Tabela
{
    enum Escopo { Global, Empresa, ArqLocal };
    QString nome;               // the logical name the extraction uses
    Escopo escopo = Global;
    QString nomeFisico;         // the table's name in the database
    QList<Coluna> colunas;
    QStringList chave;          // primary key columns, may be empty
    QList<QStringList> indices; // secondary indexes

    int coluna(QStringView nomeColuna) const;   // position, or -1
};

// Table and column positions, generated from the same definition: tab::NOTA, col::NOTA::FATURA.
namespace tab {
enum Id : int {
#define DEMO_TABELA(nome, escopo) nome,
#include "esquema.def"
    Count
};
} // namespace tab

namespace col {
#define DEMO_TABELA(nome, escopo) namespace nome { enum : int {
#define DEMO_COLUNA(nome, tipo) nome,
#define DEMO_FIM Count }; }
#include "esquema.def"
} // namespace col

// Every table, in definition order (index = tab::Id).
const QList<Tabela> &esquema();
const Tabela &tabela(tab::Id id);
// The table of a logical name, or nullptr.
const Tabela *tabelaPorNome(QStringView nome);

// The column's type in the server's DDL.
QString tipoSql(const TipoColuna &tipo, Servidor servidor);
// CREATE TABLE without keys or indexes (they come after the load).
QString ddlCriaTabela(const Tabela &t, Servidor servidor);
// The primary key and the indexes of the table.
QStringList ddlIndices(const Tabela &t, Servidor servidor);

} // namespace demo
