// The statements of a goods invoice's children: its receivables and payables (C140, C141), its tax
// payments (C112), the documents it refers to (C113) and the text lines of its items (C110). Every value
// of the invoice is bound, never spliced into the text.
#pragma once

#include <QString>
#include <QStringList>

class ArqLocal;
class TTIQuery;

// Receivables of an own invoice with status "N" and the sum of all its instalments. Binds :NOTA.
QStringList sqlDuplicataReceber(const ArqLocal &local);
// Payables of a participant's invoice with status "N" and their sum. Binds :NOTA, :CREDOR, :SERIE.
QStringList sqlDuplicataPagar(const ArqLocal &local);
// Tax payments ("Impostos") of an own invoice. Binds :NOTA, :SERIE.
QStringList sqlPagamentoImposto(const ArqLocal &local);
// Own invoices a participant's freight document refers to. Binds :NOTA6 (first six characters), :CREDOR.
QStringList sqlFreteReferenciado(const ArqLocal &local);
// Documents an own invoice refers to: own invoices (IND_OPER 0) and entries (IND_OPER 1). Binds :NOTA.
QStringList sqlNotaReferenciada(const ArqLocal &local);
// The text lines (EMPENHO "S") of an own invoice's items. Binds :NOTA, :CREDOR.
QStringList sqlMensagemItens(const ArqLocal &local);

// Each statement above set on `q`, its values bound, and opened; C140's receivables or payables by `proprio`.
void abreDuplicatas(TTIQuery &q, const ArqLocal &local, bool proprio, const QString &nota, const QString &credor,
                    const QString &serie);
void abrePagamentoImposto(TTIQuery &q, const ArqLocal &local, const QString &nota, const QString &serie);
void abreFreteReferenciado(TTIQuery &q, const ArqLocal &local, const QString &nota, const QString &credor);
void abreNotaReferenciada(TTIQuery &q, const ArqLocal &local, const QString &nota);
void abreMensagemItens(TTIQuery &q, const ArqLocal &local, const QString &nota, const QString &credor);
