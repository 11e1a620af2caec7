// Block 1 writer: complementary information.
#pragma once

#include "efdsped.h"

// 1100 IND_DOC, written as its ordinal.
enum TEfdTipoDocto { docDeclaracaoExportacao, docDeclaracaoSimplesExportacao, docDeclaracaoUnicaExportacao };
// 1100 NAT_EXP, written as its ordinal.
enum TEfdExportacao { exDireta, exIndireta };
// 1100 TP_CHC: the bill of lading's kind, "01" to "99".
enum TEfdConhecEmbarque {
    ceAWB, ceMAWB, ceHAWB, ceCOMAT, ceRExpressas, ceEtiqREspressas, ceHrExpressas, ceAV7, ceBL, ceMBL, ceHBL,
    ceCTR, ceDSIC, ceComatBL, ceRWB, ceHRWB, ceTifDta, ceCP2, ceNaoIATA, ceMNaoIATA, ceHNaoIATA, ceCOutros,
};
// 1350 TIPO_MEDICAO, written as its ordinal.
enum TEfdMedicao { medAnalogico, medDigital };
// 1500 COD_CONS: "01" to "08".
enum TEfdClasseConsumo {
    ccComercial, ccConsumoProprio, ccIluminacaoPublica, ccIndustrial, ccPoderPublico, ccResidencial, ccRural,
    ccServicoPublico,
};
// 1700 COD_DISP: "00" to "05".
enum TEfdDispositivo { cdaFormSeguranca, cdaFSDA, cdaNFe, cdaFormContinuo, cdaBlocos, cdaJogosSoltos };

const char *efdCode(TEfdConhecEmbarque v);
const char *efdCode(TEfdClasseConsumo v);
const char *efdCode(TEfdDispositivo v);

// The block's register records.
#define EFD_BLOCK_DEF "bloco_1.def"
#include "efdregdecl.h"

class TBloco_1 : public TEfdSPED
{
public:
    ~TBloco_1() override;

#define EFD_BLOCK_DEF "bloco_1.def"
#include "efdblockclass.h"
};
