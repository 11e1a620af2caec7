// The statements of the card and electronic payment operations: the period's receivables by card
// operator (credit and debit card totals) and the period's current-account credits by payment institution
// and intermediary. Every value is bound; both statements are ordered by their keys, so that each server
// gives the same rows in the same order.
#pragma once

#include <QStringList>

class ArqLocal;

// Credit (MOEDA.TIPO "3") and debit (TIPO "5") card totals of the receivables issued in the period, per
// operator, with the operator's participant columns (CODMUN: its municipality code). Binds :DT_INI,
// :DT_FIM (dates).
QStringList sqlCartoesReceber(const ArqLocal &local);
// Credits on bank accounts of type 0 or 1 whose history names a payment institution: history type "08" by
// posting date, "01", "04" and "09" by clearing date, less the interest of the receivables they settle;
// per institution and intermediary (the receivables' representative of type "1"), with both participants'
// columns. Binds :DT_INI, :DT_FIM (dates) and, with `validaCnpj`, :CNPJ_EMP (the company's tax number as
// stored: only its own accounts count).
QStringList sqlPagamentosEletronicos(const ArqLocal &local, bool validaCnpj);
