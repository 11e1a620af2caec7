// The three statements a generation run reads the ERP through: the company (QryEmpresa), every document
// item of the period, entries and exits (QryNota, 144 columns), and the last entry with ST per item (QryUlt_Entrada).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class ArqLocal;
class TTIQuery;

// The company row, with the municipality of its postal code. Binds :EMP_PAT (the company key).
QStringList sqlEmpresa(const ArqLocal &local);

// One row per document item of the period, header columns repeated on every item row: entries
// (NOTA_ENTRA) by entry date, exits (NOTA) by issue date, in the Firebird form. Binds :DT_INI and
// :DT_FIM (dates, both days included) and, with `filtraNota`, :NOTA (the one document number wanted).
// `convUnDivisor`: company parameter 30 of group "COM" is "S" (CONV_UN from MATERIAL.DIVISOR instead of
// UNIDADE.QTDE). The rows of one document always follow each other.
// As written first: joins in the written order, the exits' per-invoice and per-item-code sums as correlated
// sub-selects evaluated per row (kept to show that every form agrees).
QStringList sqlNotaPorSubconsultas(const ArqLocal &local, bool convUnDivisor, bool filtraNota);
// The same rows in the same order in a faster form, as abreNota opens them. How the statement computes
// what the first form reads per row: with `cabecalhoPrimeiro`, the header's
// joins run before the items' (once per document); with `somasPorJanela`, the exits' per-invoice and
// per-item-code sums come from window sums over the period's items and the bar code from a table of them
// grouped by code, colour and size, instead of correlated sub-selects; with `mensagemDepoisDaOrdem`, the
// header's message (up to 1,000 characters) is read by the header's key after the rows are sorted instead
// of being sorted with them. Every form gives the same rows in the same order.
struct FormaConsultaNota
{
    bool cabecalhoPrimeiro = false;
    bool somasPorJanela = false;
    bool mensagemDepoisDaOrdem = false;
};
QStringList sqlNotaNaForma(const ArqLocal &local, bool convUnDivisor, bool filtraNota, FormaConsultaNota forma);
// The form abreNota uses on the server of driver code `driver` ("FB", "PG", "ORA", ...).
FormaConsultaNota formaParaServidor(const QString &driver);
// The longest document number :NOTA is compared as.
inline constexpr int kMaiorNumeroDocumento = 100;

// Per item code, the latest entry up to :DT_FIM (date) whose item carried an ST value: document, participant,
// quantity, unit value and ST value. One row per item code, ordered by CODIGO.
QStringList sqlUltEntrada(const ArqLocal &local);

// The statements above set on `q`, their values bound, and opened (errors of TTIQuery::Open pass through).
void abreEmpresa(TTIQuery &q, const ArqLocal &local);
// `nota`: the document number typed by the user; blank means every document of the period.
void abreNota(TTIQuery &q, const ArqLocal &local, bool convUnDivisor, const QDate &inicio, const QDate &fim,
              const QString &nota = QString());
void abreUltEntrada(TTIQuery &q, const ArqLocal &local, const QDate &fim);
