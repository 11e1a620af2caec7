// Goods invoices.
#include "notafiscal.h"

#include "app/motor/contexto.h"

QStringList ExtracaoNotaFiscal::modelos() const
{
    return {QStringLiteral("01"), QStringLiteral("1B"), QStringLiteral("04"), QStringLiteral("65"), QStringLiteral("55")};
}

void ExtracaoNotaFiscal::GravaNotaFiscal()
{
    m_ctx.SPED.Bloco_C.RegistroC001().IND_MOV = imComDados;
}

void ExtracaoNotaFiscal::fimDocumento()
{
}
