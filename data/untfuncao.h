// Lookup helpers used by every extraction: the company parameter (EMP_PARAM), the generic single-row
// lookup with its clause builder, quoting of a literal, and the due-date routine.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

class ArqLocal;
class TTIDatabase;

// The value "VALOR" of EMP_PARAM for parameter `codigo` of group `tipo` ("FAT", "FIN", ...) of the
// company whose key is `empPat` (its characters 2 to 4 are the EMPRESA column); empty when absent.
// Every value is bound.
void BuscaEmpParam(TTIDatabase &db, const QString &empPat, const QString &tipo, int codigo, QString &valor);

// Single-row lookup: "select" the ";"-separated `campos` "from" the table (its company table through
// `local` when `dbLocal`) "where" MontaWhere of the ";"-separated `chaves`, with the `valores` bound (pass
// them unquoted). One column: no row gives "", a non-null value is stored, a null one leaves `saida` as it
// was. Several columns: no row gives a list of two null values, a row the list of the columns' values.
// Table and column names must be plain identifiers (EDatabaseError otherwise).
void BuscaCampo(TTIDatabase &db, const QString &tabela, const QString &chaves, const QString &campos,
                QVariant &saida, bool dbLocal, const QVariantList &valores, const ArqLocal *local = nullptr);
// The same with the key values ";"-separated.
void BuscaCampo(TTIDatabase &db, const QString &tabela, const QString &chaves, const QString &campos,
                QVariant &saida, bool dbLocal, const QString &valores, const ArqLocal *local = nullptr);

// The parameter marker ":nome" for a text compared with a column. Firebird types a parameter after the
// column it is compared with, so a value longer than the column would fail ("string right truncation")
// instead of matching nothing: there the marker is a cast to a long text.
QString ParametroTexto(const TTIDatabase &db, const QString &nome);
// The longest typed text ParametroTexto compares: a longer one can match no column (it is not sent).
inline constexpr int kMaiorTextoComparado = 8191;

// " 1=1 " followed, for each key, by " and " key " like " the value at the same index.
QString MontaWhere(const QString &chaves, const QString &valores);

// The value between single quotes, its own quotes doubled: O'Brien -> 'O''Brien'.
QString Aspas(const QString &valor);

// With `proximoMes`, day `dia` of the month after `data`'s month (the month's last day when it is
// shorter); otherwise `data` plus `dia` days. With `pulaFimDeSemana`, a Saturday or Sunday moves on to
// the Monday.
QDate DiaUtil(int dia, bool proximoMes, bool pulaFimDeSemana, const QDate &data);
