// The statement of the transport documents' extraction: the goods invoice a freight document carried,
// with the cities of its two ends. Every value is bound.
#pragma once

#include <QStringList>

class ArqLocal;

// The freight record (NF_FRETE) of a transport document and the invoice it carried: the issued invoice's
// customer city (CIDADE_DEST), the received invoice's supplier city (CIDADE_ORI) and the record's TIPO
// ("S": freight of an issued invoice). Binds :NR_FRETE (the document number) and :CODCRE (the carrier).
QStringList sqlFreteCidades(const ArqLocal &local);
