// The statement of the ICMS assessment: the additional information of E115, the benefit codes of the
// tax situations of the items of the company's own electronic invoices of the period.
#pragma once

#include <QStringList>

class ArqLocal;
class QDate;
class TTIQuery;

// Per benefit code COD_INF_ADIC and item ICMS rate: VL_INF_ADIC, the ICMS the benefit represents. With
// `grossUp` (a company of Santa Catarina) the item value grossed up at the customer state's rate, else the
// item value at the item's own rate, or at the customer state's rate when the item has none. Parameters
// :DT_INI and :DT_FIN, the period.
QStringList sqlE115(const ArqLocal &local, bool grossUp);
void abreE115(TTIQuery &q, const ArqLocal &local, const QString &ufEmpresa, const QDate &inicio, const QDate &fim);
