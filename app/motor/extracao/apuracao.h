// The ICMS and IPI assessments, after the document walk: the running totals the document groups fed
// become E100 with its E110, E115 and E116 (check box "CbE100") and E500 with its E510 and E520 (check
// box "CbE500"), with the credit balances carried in from the previous period (saldoanterior.h).
#pragma once

#include "grupo.h"

#include "efd/base/amount.h"

#include <QDate>

class TRegistroE110;
class TRegistroE520;
struct TotaisApuracao;

class ExtracaoApuracaoICMS : public GrupoAposPercurso
{
public:
    using GrupoAposPercurso::GrupoAposPercurso;

    void executa() override;

    // The balance fields of E110 from the ICMS totals and the credit balance carried in from the previous
    // period: the balance to pay, or the credit balance carried on.
    static void preencheE110(TRegistroE110 &r, const TotaisApuracao &t, Amount saldoCredorAnterior);
    // The due date of the ICMS of a period ending on `dtFin`: the 10th of the next month, a weekend day
    // moved to the Monday.
    static QDate vencimento(const QDate &dtFin);
};

class ExtracaoApuracaoIPI : public GrupoAposPercurso
{
public:
    using GrupoAposPercurso::GrupoAposPercurso;

    void executa() override;

    // E520 from the IPI totals and the credit balance carried in: the balance to pay, or the credit
    // balance carried on.
    static void preencheE520(TRegistroE520 &r, const TotaisApuracao &t, Amount saldoCredorAnterior);
};
