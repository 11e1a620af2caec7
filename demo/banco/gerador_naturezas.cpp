// Natures of operation with their CFOP, document types, SPED item types and the accounts the
// natures post to.
#include "gerador.h"

#include "catalogo.h"

namespace demo {

// Writes the fiscal reference tables. There is one NATUREZA row for each catalogue nature,
// followed by fixed lists of document types, SPED item types, accounts and account pairs. The CFOP
// is derived from each nature code, and PIS/COFINS is enabled only for natures of type V or D. The
// TABSPED codes include "00", "07" and "09", which geraItens writes as CODSPED. The NAT_CONTA rows
// refer by code to the CONTA_CONT rows written just before them. Nothing here is random.
void GeradorDemo::geraNaturezas(Carga &carga)
{
    for (const NaturezaOperacao &n : naturezas()) {
        namespace N = col::NATUREZA;
        // Natures of types V and D get flag S with rates 165 and 760 at scale 2. Every other type
        // gets N and zero for both rates.
        const bool pisCofins = QByteArray(n.tipo) == "V" || QByteArray(n.tipo) == "D";
        Linha &l = carga.linha(tab::NATUREZA);
        l[N::NATUREZA] = n.natureza;
        l[N::DESCRICAO] = n.descricao;
        // The dots are removed from a copy of the nature code, so "5.102" becomes CFOP "5102" and
        // n.natureza itself is unchanged.
        l[N::CFOP] = QByteArray(n.natureza).replace(".", "");
        l[N::TIPO] = n.tipo;
        l[N::TP_BASE] = n.tpBase;
        l[N::DUPLI] = n.dupli;
        // ICMS "S", IPI "N" and COMP_BASE_PICO "NNN" are the same for every nature.
        l[N::ICMS] = "S";
        l[N::IPI] = "N";
        l[N::PIS_COFINS] = pisCofins ? "S" : "N";
        l[N::ALIQ_PIS] = Decimal{pisCofins ? 165 : 0, 2};
        l[N::ALIQ_COFINS] = Decimal{pisCofins ? 760 : 0, 2};
        l[N::COMP_BASE_PICO] = "NNN";
        l[N::CONS_FINAL] = n.consFinal;
        l[N::NAT_CONT] = n.natCont;
        carga.grava(l);
    }

    // The codes run from "1" to "15" as text, and the model number is stored in ABREVI; for
    // example, code "1" gets "55".
    const struct { const char *codigo; const char *descricao; const char *modelo; } tipos[] = {
        {"1", "Nota Fiscal Eletrônica", "55"},
        {"2", "Nota Fiscal modelo 1/1A", "01"},
        {"3", "Nota Fiscal de Consumidor Eletrônica", "65"},
        {"4", "Nota Fiscal de Energia Elétrica", "06"},
        {"5", "Nota Fiscal de Gás", "28"},
        {"6", "Nota Fiscal de Água Canalizada", "29"},
        {"7", "Conhecimento de Transporte Eletrônico", "57"},
        {"8", "Conhecimento de Transporte Eletrônico para Outros Serviços", "67"},
        {"9", "Nota Fiscal de Serviço de Transporte", "07"},
        {"10", "Conhecimento de Transporte Rodoviário de Cargas", "08"},
        {"11", "Conhecimento Aéreo", "10"},
        {"12", "Nota Fiscal de Serviço de Comunicação", "21"},
        {"13", "Nota Fiscal de Serviço de Telecomunicação", "22"},
        {"14", "Nota Fiscal Avulsa", "1B"},
        {"15", "Nota Fiscal de Produtor", "04"},
    };
    for (const auto &t : tipos) {
        Linha &l = carga.linha(tab::TIPO_FISCAL);
        l[col::TIPO_FISCAL::CODIGO] = t.codigo;
        l[col::TIPO_FISCAL::DESCRICAO] = t.descricao;
        l[col::TIPO_FISCAL::ABREVI] = t.modelo;
        carga.grava(l);
    }

    // Each entry is a code and description pair; the codes run "00" to "10" and then skip to "99".
    const char *const tiposItem[][2] = {
        {"00", "Mercadoria para Revenda"}, {"01", "Matéria-prima"}, {"02", "Embalagem"},
        {"03", "Produto em Processo"}, {"04", "Produto Acabado"}, {"05", "Subproduto"},
        {"06", "Produto Intermediário"}, {"07", "Material de Uso e Consumo"}, {"08", "Ativo Imobilizado"},
        {"09", "Serviços"}, {"10", "Outros insumos"}, {"99", "Outras"},
    };
    for (const auto &t : tiposItem) {
        Linha &l = carga.linha(tab::TABSPED);
        l[col::TABSPED::CODIGO] = t[0];
        l[col::TABSPED::DESCRICAO] = t[1];
        carga.grava(l);
    }

    const struct { const char *codigo; const char *reduzida; const char *resultado; } contas[] = {
        {"1.1.2.01", "11201", "N"}, {"1.1.4.01", "11401", "N"}, {"2.1.1.01", "21101", "N"},
        {"3.1.1.01", "31101", "S"}, {"3.1.2.01", "31201", "S"}, {"4.1.1.01", "41101", "S"},
        {"4.2.1.01", "42101", "S"},
    };
    for (const auto &c : contas) {
        Linha &l = carga.linha(tab::CONTA_CONT);
        l[col::CONTA_CONT::CODIGO] = c.codigo;
        l[col::CONTA_CONT::CONTA2] = c.reduzida;
        l[col::CONTA_CONT::CT_RESULT] = c.resultado;
        carga.grava(l);
    }
    const struct { const char *codigo; const char *credito; const char *debito; } lancamentos[] = {
        {"VEN", "3.1.1.01", "1.1.2.01"}, {"DVC", "1.1.4.01", "2.1.1.01"}, {"BON", "1.1.4.01", "4.1.1.01"},
        {"REM", "1.1.4.01", "1.1.4.01"}, {"COM", "2.1.1.01", "4.1.1.01"}, {"DVV", "1.1.2.01", "3.1.2.01"},
        {"USO", "2.1.1.01", "4.2.1.01"},
    };
    for (const auto &n : lancamentos) {
        Linha &l = carga.linha(tab::NAT_CONTA);
        l[col::NAT_CONTA::CODIGO] = n.codigo;
        l[col::NAT_CONTA::CONTA_C] = n.credito;
        l[col::NAT_CONTA::CONTA_D] = n.debito;
        carga.grava(l);
    }
}

} // namespace demo
