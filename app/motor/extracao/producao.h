// Production and stock (check boxes "CbK100E" and "cbK100C", Block K): K001, K010 and one K100 of the
// period; the K200s from the stock of `DtInvK`; with "Produção - Completo" also the K220 movements between
// items and the K230/K235 and K250/K255 of the statements of the company's production module (company
// parameter 200 of "PRO"). Every item met becomes a 0200 and every holder a 0150.
#pragma once

#include "grupo.h"

#include <QChar>
#include <QList>
#include <QString>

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
};
