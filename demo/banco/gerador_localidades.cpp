// Places: the states' rates (TABUF) and every municipality of the country (CIDADE), names and codes
// from the compiled-in municipality table; postal codes come with the participants.
#include "gerador.h"

#include "catalogo.h"

#include "efd/validadores.h"

namespace demo {

void GeradorDemo::geraLocalidades(Carga &carga)
{
    for (const AliquotaEstado &a : aliquotasEstados()) {
        Linha &l = carga.linha(tab::TABUF);
        l[col::TABUF::SIGLA_EST] = a.uf;
        l[col::TABUF::COD_PAIS] = "1058";
        l[col::TABUF::ALIQUOTA] = Decimal{a.aliquota, 2};
        l[col::TABUF::ALIQ_INT] = Decimal{a.aliquota, 2};
        l[col::TABUF::PERC_FCP] = Decimal{a.fcp, 2};
        carga.grava(l);
    }
    for (const efd::Municipio &m : efd::municipios()) {
        Linha &l = carga.linha(tab::CIDADE);
        l[col::CIDADE::COD_CID] = QByteArray::number(m.codigo);
        l[col::CIDADE::NOME_CID] = m.nome;
        l[col::CIDADE::COD_EST] = m.uf;
        carga.grava(l);
    }
}

} // namespace demo
