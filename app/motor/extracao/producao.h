// Production and stock (check boxes "CbK100E" and "cbK100C", Block K): K001, K010 and one K100 of the
// period; the K200s from the stock of `DtInvK`; with "Produção - Completo" also the K220 movements between
// items (one whose destination quantity cannot be told is left out and reported in the error file) and the
// K230/K235 and K250/K255 of the statements of the company's production module (company
// parameter 200 of "PRO"). Every item met becomes a 0200 and every holder a 0150.
#pragma once

#include "grupo.h"

#include "efd/base/quantidade.h"

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

// The statements a production module runs: up to two K230/K235 passes and up to two K250/K255 passes,
// by their letters. `valida` is false for a module the ERP does not know.
struct PassesProducao
{
    QList<QChar> k230;
    QList<QChar> k250;
    bool valida = false;
};
// The passes of module code `codigo` (the parameter as stored; empty is "C").
PassesProducao passesProducao(const QString &codigo);
// The message for a module code the ERP does not know, naming it and the known ones.
QString mensagemModuloDesconhecido(const QString &codigo);

// The destination quantity of a movement between items (K220 QTD_DEST): `qtd` of the origin's unit in the
// destination's unit. The same unit (case aside, as the validator matches units) keeps the quantity;
// different units convert through their factors (the QTDE of the ERP's units, the base units one unit
// holds, the same factor that 0220 gives a commercial unit) when at least one of them is a multiple of a
// base unit (a factor other than 1), as a box of 12 against units. Two base units (kilograms against
// units, both factor 1), a unit without a factor, or a quantity that is not positive give no quantity,
// and `motivo` says why.
struct QuantidadeDestinoK220
{
    std::optional<Quantidade> qtd;
    QString motivo;
};
QuantidadeDestinoK220 quantidadeDestinoK220(Quantidade qtd, const QString &unidOri, std::optional<Quantidade> fatorOri,
                                            const QString &unidDest, std::optional<Quantidade> fatorDest);

class TTIQuery;

class ExtracaoProducao : public GrupoAposPercurso
{
public:
    using GrupoAposPercurso::GrupoAposPercurso;

    void executa() override { GravaBloco_K(); }
    void GravaBloco_K();

private:
    void GravaK200();
    void GravaK220();
    void GravaK230(QChar instrucao);
    void GravaK250(QChar instrucao);
    void abre(TTIQuery &q, QChar instrucao);
    void registraItem(const QString &codigo, const QString &tipo);

    QString m_fac;
    bool m_consumoNoArquivo = true;   // K235 and K255 are written (their items registered)
};
