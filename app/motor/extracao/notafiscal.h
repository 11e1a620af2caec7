// Goods invoices (models 01, 1B, 04, 65 and 55; check box "CbC100"): each invoice of the walk becomes a
// C100 with its items and totals in Block C, its participant, items and natures in Block 0, and its taxes
// in the running totals of the assessment.
#pragma once

#include "grupo.h"

class ExtracaoNotaFiscal : public GrupoDoPercurso
{
public:
    using GrupoDoPercurso::GrupoDoPercurso;

    QStringList modelos() const override;
    void linha() override { GravaNotaFiscal(); }
    void fimDocumento() override;

    // One row of a goods invoice.
    void GravaNotaFiscal();
};
