// Block D writer: transport and communication services.
#pragma once

#include "efdsped.h"

// Enumerated codes used only by Block D, with the code each value writes (efdbloco_d.cpp).

// D130 IND_FRT_RED: "0", "1", "2", "9", and empty for frNenhum.
enum TEfdTipoFreteRedespacho { frSemRedespacho, frPorContaEmitente, frPorContaDestinatario, frOutros, frNenhum };
// D140 IND_VEIC, written as the ordinal: "0" vessel, "1" pusher or tug.
enum TEfdTipoVeiculo { tvEmbarcacao, tvEmpurradorRebocador };
// D140 IND_NAV, written as the ordinal: "0" inland, "1" coastal.
enum TEfdTipoNavegacao { tnInterior, tnCabotagem };
// D150 IND_TFA: "0" express, "1" parcel, "2" special cargo, "9" other.
enum TEfdTipoTarifa { tfaExp, tfaEnc, tfaCi, tfaOutra };
// D170 IND_NAT_FRT, written as the ordinal: "0" negotiable, "1" not negotiable.
enum TEfdNaturezaFrete { nfNegociavel, nfNaoNegociavel };
// D500 TP_ASSINANTE: "1" to "6", empty for assNenhum.
enum TEfdTpAssinante {
    assComercialIndustrial, assPodrPublico, assResidencial, assPublico, assSemiPublico, assOutros, assNenhum,
};
// D510 IND_REC: "0" to "5", "9" for revenue of third parties other than co-billing.
enum TEfdIndReceita {
    recServicoPrestado, recCobrancaDebitos, recVendaMercadoria, recServicoPrePago, recOutrasProprias,
    recTerceirosCoFaturamento, recTerceirosOutras,
};
// D530 IND_SERV: "0" to "4", "9" for other services.
enum TEfdServicoPrestado { spTelefonia, spComunicacaoDados, spTVAssinatura, spProvimentoInternet, spMultimidia, spOutros };
// D700 FIN_DOCe: "0" normal, "3" replacement, "4" adjustment; empty for fnNenhum.
enum TEfdFinEmissaoFaturaEletronica { fnNormal, fnSubstituicao, fnAjuste, fnNenhum };
// D700 TIP_FAT: "0" normal, "1" centralised, "2" co-billing; empty for tfeNenhum.
enum TEfdTipoFaturamentoDocumentoEletronico { tfeNormal, tfeCentralizado, tfeCofaturamento, tfeNenhum };
// D750 IND_PREPAGO: "0" prepaid, "1" postpaid.
enum TEfdIndicadorFormaPagto { fpPrePago, fpPosPago };

const char *efdCode(TEfdTipoFreteRedespacho v);
const char *efdCode(TEfdTipoTarifa v);
const char *efdCode(TEfdTpAssinante v);
const char *efdCode(TEfdIndReceita v);
const char *efdCode(TEfdServicoPrestado v);
const char *efdCode(TEfdFinEmissaoFaturaEletronica v);
const char *efdCode(TEfdTipoFaturamentoDocumentoEletronico v);
const char *efdCode(TEfdIndicadorFormaPagto v);

// The block's register records.
#define EFD_BLOCK_DEF "bloco_d.def"
#include "efdregdecl.h"

class TBloco_D : public TEfdSPED
{
public:
    ~TBloco_D() override;

#define EFD_BLOCK_DEF "bloco_d.def"
#include "efdblockclass.h"
};
