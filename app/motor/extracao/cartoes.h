// Card and electronic payment operations (check boxes "Cb1600" and "Cb1601"): per card operator the
// period's credit and debit card receivables (1600), per payment institution and intermediary the
// period's electronic receipts (1601), each with its participants' 0150; they turn 1010's IND_CART to "S".
#pragma once

#include "grupo.h"

#include <QString>

class ContextoGeracao;
class TTIQuery;

// The layout has 1600 up to version 015 and 1601 from 016. For a period without the register, neither it
// nor its participants are written (a 0150 nothing references is rejected), and the run says so once.
bool periodoTem1600(const ContextoGeracao &ctx);
bool periodoTem1601(const ContextoGeracao &ctx);
QString mensagemSem1600();
QString mensagemSem1601();

// The participant code of a representative: its own key space, so that it never takes the code of a
// customer or supplier ("REP-" + CODREP).
QString codigoParticipanteRepresentante(const QString &codrep);

// The card totals of `q` (per operator OPERADORA: VALOR_CREDITO, VALOR_DEBITO and the participant's
// columns, CODMUN its municipality): a 1600 and the operator's 0150 per operator with a total above 0;
// none for a period without 1600 (said once); an operator without code is reported in the error file.
void gravaTotaisCartao(ContextoGeracao &ctx, TTIQuery &q);

class ExtracaoOperacoesCartao : public GrupoAposPercurso
{
public:
    using GrupoAposPercurso::GrupoAposPercurso;

    void executa() override;
    void Grava1600();
    void Grava1601();

private:
    void abre(TTIQuery &q);
};
