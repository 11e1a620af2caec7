// Block C writer: goods invoices, consumer notes, coupon printers, utility bills and electronic coupons.
#pragma once

#include "efdsped.h"

#include <QSet>

// Enumerated codes of Block C only (the shared ones are in efdtipos.h).
enum TEfdIndPgto { tpVista, tpPrazo, tpOutros, tpSemPagamento, tpNenhum };
enum TEfdIndOperST { toCombustiveisLubrificantes, toLeasingVeiculos };
enum TEfdDoctoArrecada { daEstadualArrecadacao, daGNRE };
enum TEfdDoctoImporta { diImportacao, diSimplificadaImport };
enum TEfdTipoTitulo { tcDuplicata, tcCheque, tcPromissoria, tcRecibo, tcOutros };
enum TEfdIndMovFisica { mfSim, mfNao };
enum TEfdTipoBaseMedicamento { bmCalcTabeladoSugerido, bmCalMargemAgregado, bmCalListNegativa, bmCalListaPositiva, bmCalListNeutra };
enum TEfdTipoProduto { tpSimilar, tpGenerico, tpMarca };
enum TEfdTipoArmaFogo { tafPermitido, tafRestrito };
enum TEfdIndVeicOper { tovVendaPConcess, tovFaturaDireta, tovVendaDireta, tovVendaDConcess, tovVendaOutros };
enum TEfdFinalidadeEmissaoDocumentoEletronico { fedcNaoDefinida, fedcNormal, fedcSubstituicao, fedcNormalComAjuste };
enum TEfdIndicadorDestinatarioAcessante {
    iedaContribuinteICMS, iedaContribuinteIsentoInscricaoCadastroICMS, iedaNaoContribuinte,
};

const char *efdCode(TEfdIndOperST v);
const char *efdCode(TEfdTipoTitulo v);
const char *efdCode(TEfdIndVeicOper v);

// IND_PGTO of C100 by the period's first day: before July 2012 "9" is "no payment" and there is no
// "other"; from July 2012 "2" is "other" and "no payment" went into it. A value that a period's table
// lacks gets the code of the nearest meaning (other and no payment stand for each other).
const char *indPgtoC100(int v, QDate dtIni);

// The register records of the block.
#define EFD_BLOCK_DEF "bloco_c.def"
#include "efdregdecl.h"

class TBloco_C : public TEfdSPED
{
public:
    ~TBloco_C() override;

#define EFD_BLOCK_DEF "bloco_c.def"
#include "efdblockclass.h"

    // The standard's spelling of these operations.
    TRegistroC470 *registroC470New() { return RegistroC470New(); }
    TRegistroC480 *registroC480New() { return RegistroC480New(); }
    TRegistroC791 *registroC791New() { return RegistroC791New(); }

    // Whether Block 0 has an item of this code (the item summaries of the coupon printers name it). The
    // item list only grows while a file is made, so the codes seen are kept and only the new ones read.
    bool temItem0200(const QString &codigo);

protected:
    void initRegisters() override
    {
        m_itens0200.clear();
        m_itens0200Lidos = 0;
    }

private:
    QSet<QString> m_itens0200;
    qsizetype m_itens0200Lidos = 0;
};
