// The ICMS and IPI assessments, after the document walk: the running totals the document groups fed
// become E100 with its E110, E115 and E116 (check box "CbE100") and E500 with its E510 and E520 (check
// box "CbE500").
#pragma once

#include "grupo.h"

#include <QDate>

class TRegistroE110;
struct TotaisApuracao;

class ExtracaoApuracaoICMS : public GrupoAposPercurso
{
public:
    using GrupoAposPercurso::GrupoAposPercurso;

    void executa() override;

    // The balance fields of E110 from the ICMS totals: the balance to pay, or the credit balance carried.
    static void preencheE110(TRegistroE110 &r, const TotaisApuracao &t);
    // The due date of the ICMS of a period ending on `dtFin`: the 10th of the next month, a weekend day
    // moved to the Monday.
    static QDate vencimento(const QDate &dtFin);
};

class ExtracaoApuracaoIPI : public GrupoAposPercurso
{
public:
    using GrupoAposPercurso::GrupoAposPercurso;

    void executa() override;
};
