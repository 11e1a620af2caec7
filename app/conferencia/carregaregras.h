// Loading "regras_sped.xml" into the rules table: the "bloco"/"registro"/"campo" elements, every
// attribute rule, the value lists' keys and the discard rule. No DTD or external entity is resolved.
#pragma once

#include "tabelaerros.h"

#include <QString>

// The rules file's name inside the output folder.
inline constexpr char16_t kArquivoRegras[] = u"regras_sped.xml";

// Empties `tabela` and loads the rules of `arquivo` into it. A missing file loads nothing and is no
// failure. On a failure the result is false and *erro says why: the rules read before a missing
// attribute, or before "registro" elements nested deeper than the layout's levels, stay in the table; a
// file that is not well-formed XML, that declares entities or an external DTD, or that needs more memory
// than there is, leaves the table empty.
bool CarregaRegras(const QString &arquivo, TabelaErros &tabela, QString *erro = nullptr);
