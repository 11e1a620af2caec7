// The statements of the item registrations: a production item by its kind (dyeing "E" or "T", material
// "M", product "P"), with its unit, NCM, CODSPED and ICMS rate.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class ArqLocal;
class TTIQuery;

// The item of kind `tipo`; binds :CODIGO. Columns DESCRICAO, UNIDADE, NCM, CODSPED, ICMS, DESC_UND.
QStringList sqlItemProducao(const ArqLocal &local, QChar tipo);
// The statement set on `q`, opened for `codigo`: of a product or material code, the part before " - V"
// (its variant) is looked up; a dyeing code whole.
void abreItemProducao(TTIQuery &q, const ArqLocal &local, const QString &codigo, QChar tipo);
