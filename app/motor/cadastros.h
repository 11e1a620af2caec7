// The Block 0 registrations of a run: each participant, unit, item, conversion factor, nature, information
// and observation register is created the first time its code is met (`Locate2`), with the values of that
// first call. Items registered from the invoice walk read the walk's current row.
#pragma once

#include "data/tiquery.h"
#include "efd/base/quantidade.h"
#include "efd/efdbloco_0.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

class ArqLocal;
class TTIDatabase;

// Tax numbers and phones: blank, "(", ")", ",", "-", "." and "/" removed.
QString RemovePontuacao(const QString &texto);
// The IE (or CRC) as written: punctuation removed, empty when it reads "ISENTO".
QString inscricaoEstadual(const QString &texto);
// The item kind of a CODSPED code ("00" ... "10"; "T" invoices are finished products, "04").
TEfdTipoItem TipoItem(const QString &sCodigo, const QString &sTipFat);

class CadastrosBloco0
{
public:
    // `db` answers the lookups, `local` names the company's tables, `bloco` receives the registers and
    // `qryNota` is the invoice walk, whose current row the item and nature registrations read.
    CadastrosBloco0(TTIDatabase &db, const ArqLocal &local, TBloco_0 &bloco, const TTIQuery &qryNota);

    // De-duplication: true when tag + valor was already recorded (compared without regard to case);
    // otherwise records it when `grava` and answers false.
    bool Locate2(const QString &tag, const QString &valor, bool grava = true);

    void Grava0150(const QString &sCodCli, const QString &sNome, const QString &sCod_Pais, const QString &sCNPJ,
                   const QString &sInscricao, const QString &sSuframa, const QString &sEndereco,
                   const QString &sNum_End, const QString &sComplemento, const QString &sBairro,
                   const QString &sTipo_Cli, const QString &sCodMun);
    void Grava0190(const QString &sUnidade, const QString &sDescricao);
    // An item from the walk's current row.
    void Grava0200(const QString &sProduto, const QString &sBarra);
    // A conversion factor under its item's 0200 (the last item's when the item has none).
    void Grava0220(const QString &sCodigo, const QString &sUnidadeComercial, const QString &sUnidadeM,
                   const QString &sUnidadeP, const QString &sUnidadeS, const QString &sTipo, Quantidade vFator);
    // A nature of operation, described by the walk's current row.
    void Grava0400(const QString &sCFOP);
    void Grava0450(const QString &TipoNatureza);
    void Grava0460(const QString &sOBS);
    // The production-item registration (kind "E", "T", "M" or "P"); the caller recorded the key.
    void Grava0200Producao(const QString &sCodigo, const QString &sTipo);
    // A new 0200 for a code not yet registered (the caller fills it); nullptr when the code is known.
    TRegistro0200 *Registra0200(const QString &codigo) { return Locate2(QStringLiteral("0200"), codigo) ? nullptr : novoItem(codigo); }
    // The stock-item registration, on the current row of `qryEstoque`.
    void Grava0200Estoque(const TTIQuery &qryEstoque);

private:
    // A new 0200 under 0001, found again by its code.
    TRegistro0200 *novoItem(const QString &codigo);

    TTIDatabase &m_db;
    const ArqLocal &m_local;
    TBloco_0 &m_bloco;
    const TTIQuery &m_qryNota;
    TTIQuery m_qsProduto;
    QSet<QString> m_locate2;
    // Per tag, the values given as they were when their key was found or kept (see Locate2).
    std::vector<std::pair<QString, QSet<QString>>> m_valoresVistos;
    QHash<QString, TRegistro0200 *> m_itens;   // every 0200 by COD_ITEM
};
