// Enumerated codes of the EFD ICMS/IPI standard shared by several blocks, with the code each value writes,
// and the layout versions with the version in force for a period.
#pragma once

#include <QDate>

// Every conversion returns ASCII text; an empty code renders as an empty field.
using EfdCodeFn = const char *(*)(int ordinal, QDate dtIni);

enum TEfdIndMov { imComDados, imSemDados };

// Layout versions by their names in the register tables; each one's value is its layout number, the
// code written in 0000 (`vlVersao112` is layout 013, written "013"), so the writer and the file checker's
// layout table count versions alike. Versions compare by their order.
enum TEfdVersaoLeiauteLivrano {
    vlVersao100 = 1, vlVersao101, vlVersao102, vlVersao103, vlVersao104, vlVersao105, vlVersao106,
    vlVersao107, vlVersao108, vlVersao109, vlVersao110, vlVersao111, vlVersao112, vlVersao113,
    vlVersao114, vlVersao115, vlVersao116, vlVersao117, vlVersao118, vlVersao119,
};
static_assert(vlVersao112 == 13 && vlVersao115 == 16 && vlVersao119 == 20);
enum TEfdCodFin { raOriginal, raSubstituto };
enum TEfdIndPerfil { pfPerfilA, pfPerfilB, pfPerfilC, pfPerfilD, pfNenhum };
enum TEfdIndAtiv { atIndustrial, atOutros };

enum TEfdIndOper { tpEntradaAquisicao, tpSaidaPrestacao };
enum TEfdIndEmit { edEmissaoPropria, edTerceiros };
enum TEfdCodSit {
    sdRegular, sdExtempRegular, sdCancelado, sdCanceladoExtemp, sdDoctoDenegado,
    sdDoctoNumInutilizada, sdFiscalCompl, sdExtempCompl, sdRegimeEspecNEsp,
};
// A cancelled, late-cancelled, denied or voided document ("02" to "05"): its line keeps its identification.
inline bool documentoAnulado(TEfdCodSit s)
{
    return s == sdCancelado || s == sdCanceladoExtemp || s == sdDoctoDenegado || s == sdDoctoNumInutilizada;
}
enum TEfdIndFrt {
    tfPorContaEmitente, tfPorContaDestinatario, tfPorContaTerceiros, tfProprioPorContaRemetente,
    tfProprioPorContaDestinatario, tfSemCobrancaFrete, tfNenhum,
};
enum TEfdApuracaoIPI { iaMensal, iaDecendial, iaNenhum };
enum TEfdOrigemProcesso { opSefaz, opJusticaFederal, opJusticaEstadual, opSecexRFB, opOutros, opNenhum };
enum TEfdTipoTransporte { ttRodoviario, ttFerroviario, ttRodoFerroviario, ttAquaviario, ttDutoviario, ttAereo, ttOutros };
enum TEfdGrupoTensao {
    gtNenhum, gtA1, gtA2, gtA3, gtA3a, gtA4, gtAS, gtB107, gtB108, gtB209, gtB2Rural, gtB2Irrigacao, gtB3, gtB4a, gtB4b,
};
enum TEfdTpLigacao { tlNenhum, tlMonofasico, tlBifasico, tlTrifasico };
enum TEfdIndRec { trPropria, trTerceiro };

enum TEfdTipoItem {
    tiMercadoriaRevenda, tiMateriaPrima, tiEmbalagem, tiProdutoProcesso, tiProdutoAcabado, tiSubproduto,
    tiProdutoIntermediario, tiMaterialConsumo, tiAtivoImobilizado, tiServicos, tiOutrosInsumos, tiOutras,
};

// Codes that do not depend on the register.
const char *efdCode(TEfdIndMov v);
const char *efdCode(TEfdVersaoLeiauteLivrano v);
const char *efdCode(TEfdCodFin v);
const char *efdCode(TEfdIndPerfil v);
const char *efdCode(TEfdIndAtiv v);
const char *efdCode(TEfdIndOper v);
const char *efdCode(TEfdIndEmit v);
const char *efdCode(TEfdCodSit v);
const char *efdCode(TEfdTipoTransporte v);
const char *efdCode(TEfdGrupoTensao v);
const char *efdCode(TEfdIndRec v);
const char *efdCode(TEfdTipoItem v);

// Codes that depend on the register or on the period's first day (EfdCodeFn form).
const char *indFrtC100(int v, QDate dtIni);
const char *indFrtD100(int v, QDate dtIni);
const char *apuracaoIpiC170(int v, QDate dtIni);
const char *apuracaoIpiE500(int v, QDate dtIni);
const char *origemProcessoC111(int v, QDate dtIni);
const char *origemProcessoE112(int v, QDate dtIni);   // also E230 and E312
const char *origemProcessoE116(int v, QDate dtIni);   // also E250 and E316
const char *tpLigacaoC500(int v, QDate dtIni);
const char *tpLigacao1500(int v, QDate dtIni);
const char *indEmitD700(int v, QDate dtIni);

// Layout version in force for a period ending on `dtFin`: 002 for 2009 ... 013 for 2019 ... 020 from 2026 on.
TEfdVersaoLeiauteLivrano versaoLeiauteDoPeriodo(QDate dtFin);
