// Coupon printers (check box "CbC400"): per station and printer a C400, per reduction Z a C405 with its
// partial totals (C420, with C425 in profile B), its PIS/COFINS day totals (C410), its coupons and their
// items (C460/C470, profile A) and the day's summary (C490); before them, unless card operations come from
// the receivables, the card totals of the reductions' payment means per operator (1600 and its 0150).
#pragma once

#include "grupo.h"

#include "efd/base/amount.h"
#include "efd/base/quantidade.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class SecaoIni;
class TTIQuery;

// A station code that may name its configuration file ("ECF_" + code + ".ini"): letters, digits, "-", "_".
bool codigoEstacaoSimples(const QString &codigo);

class ExtracaoCupomFiscal : public GrupoAposPercurso
{
public:
    using GrupoAposPercurso::GrupoAposPercurso;

    void executa() override { GeraCupomFiscal(); }
    void GeraCupomFiscal();


private:
    struct LinhaC425
    {
        QString COD_ITEM, UNID, CPRINDTOTAL;
        Quantidade QTD;
        Amount VL_ITEM, VL_PIS, VL_COFINS, TAXAICMS;
    };
    struct LinhaC490
    {
        QString TRIB, CFOP, OPERACAO;
        Amount ICMS, VL_BC;
    };

    // The PIS/COFINS rates of a CFOP's nature (none: no rates) and whether ICMS leaves their base.
    struct NaturezaEcf
    {
        Amount aliqPis, aliqCofins;
        bool excluiIcms = false;
    };
    const NaturezaEcf &natureza(const QString &cfop);

    void cartoes();
    void estacao(const QString &codigo);
    // The section of the station's file ("ECF_" + code + ".ini"); a file that cannot be read is said in the
    // error file and the run's summary, and gives no value.
    SecaoIni arquivoEstacao(const QString &codigo);
    void reducao(TTIQuery &red, const QString &estacao);
    void cupons(const QString &estacao, QDate dia);
    // The coupon's item rows: `it` stands on the first, `doCupom` says whether it still does.
    void itens(TTIQuery &it, const std::function<bool()> &doCupom);
    void totaisParciais(TTIQuery &red, const QString &estacao, QDate dia, bool comC425);
    void resumoDia(const QString &estacao, QDate dia);
    void c425(const std::vector<const LinhaC425 *> &linhas);

    // The positions of the day's items statement's columns.
    struct Colunas
    {
        const TTIQuery *statement = nullptr;
        int produto, unidade, descUnidade, cfop, codTrib, taxa, venda, acresDesc, qtd, acres, desc, descricao, codSped, icms,
            ncm, indTotal, operacao;
    };
    Colunas m_colunas;
    int m_perfil = 0;   // 0 A, 1 B, 2 C
    QString m_lojaPropria;
    bool m_temC410 = false;
    Amount m_pisDia, m_cofinsDia;
    std::vector<LinhaC425> TbC425;
    std::vector<LinhaC490> TbC490;
    QHash<QString, NaturezaEcf> m_naturezas;
};
