// The statements of the account lookups of a run: the result accounts of each nature of operation and,
// unless the company keeps accounts by title (parameter 40 of "FIN"), of each accounting entry.
#pragma once

#include <QStringList>

class ArqLocal;
class TTIQuery;

// Per nature CODIGO: its credit and debit result accounts (CONTAC, CONTAD).
QStringList sqlCtaNatureza(const ArqLocal &local);
void abreCtaNatureza(TTIQuery &q, const ArqLocal &local);

// Per accounting entry NUMERO and participant CODCLI: its credit and debit result accounts.
QStringList sqlCtaContabil(const ArqLocal &local);
void abreCtaContabil(TTIQuery &q, const ArqLocal &local);
