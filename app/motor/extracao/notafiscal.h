// Goods invoices (models 01, 1B, 04, 65 and 55; check box "CbC100"): each invoice of the walk becomes a
// C100 with its items and totals in Block C, its participant, items and natures in Block 0, and its taxes
// in the running totals of the assessment.
#pragma once

#include "campos.h"
#include "grupo.h"

#include "efd/base/amount.h"
#include "efd/base/quantidade.h"
#include "efd/efdbloco_c.h"
#include "efd/efdtipos.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <memory>
#include <vector>

class TTIField;
class TTIQuery;

// One C190 group of the current invoice (CFOP, CST, rate, invoice, series, participant), with its sums.
struct TotalNota
{
    QString Nota, Serie, CodCli, CodTri, Natureza, Aliquota;
    Amount Vl_Opr, Base_Icms, Valor_Icms, Base_Icms_St, Valor_Icms_St, Valor_Red_Bc, Valor_Ipi, Valor_Icms_Dif;
    bool temVlOpr = false;   // the group got an operation value (the invoice's products total is above zero)
};

// The C101 amounts gathered over the current invoice's qualifying rows.
struct TotalC101
{
    Amount VL_FCP_UF_DEST, VL_ICMS_UF_DEST, VL_ICMS_UF_REM;
};

// Small mappings of the invoice rows, public for their tests.
// The IPI, PIS and COFINS situation codes the layout knows; anything else is empty.
QString SitTribIPI(const QString &sCodigo);
QString SitTribPIS(const QString &sCodigo);
QString SitTribCOFINS(const QString &sCodigo);
// The freight indicator of the ERP's code ("1" ... "6"; anything else: no freight charged).
TEfdIndFrt TipoFrete(const QString &sCodigo);
// A document number, CFOP or code without blanks and "(", ")", ",", "-", ".", "/".
QString semPontuacao(const QString &texto);
// The instalment number of a receivable or payable number: the two characters after the first "/",
// else after the first "-", else its last two.
QString numeroParcela(const QString &numero);

class ExtracaoNotaFiscal : public GrupoDoPercurso
{
public:
    using GrupoDoPercurso::GrupoDoPercurso;

    QStringList modelos() const override;
    void linha() override { GravaC100(); }
    void fimDocumento() override;

    // One row of a goods invoice.
    void GravaC100();

    // The C190 totals of a regular row (the groups are written when the invoice ends).
    void BuscaTotalNotaC100(const QString &sCFOP, const QString &sCST, const QString &sAliq, const QString &sNota,
                            const QString &sSerie, const QString &sCodCli);
    void GeraC101();
    void GravaC112(const QString &TipoNatureza);
    void GravaC113(const QString &TipoNatureza);
    void GravaC140();
    void GravaC176(QDate dtDocto, const QString &sCodigo, const QString &sNota);
    void GravaC195();
    void GravaC197();
    QString BuscaDescComp(const QString &Codigo);
    QString DadosAdicionaisNF(const QString &sFatura, const QString &sTpEmi, const QString &sCredor);
    // The ICMS rounding difference of the own-issued invoice that ends spread over its items: the
    // corrections in whole cents by item position go into `poLstItens` and onto the items' VL_ICMS.
    void VerificaDiferICMS(QHash<QString, qint64> &poLstItens);
    QString BuscaCFOP(const QString &sNatureza);
    QString BuscaContaContabil(const QString &tpNat, const QString &tipoNat, const QString &natCont, const QString &nota,
                               const QString &credor);

    // Run values.
    int ItensRestantes = 0;
    int SeqItem = 0;
    Amount DesoneracaoAcum;
    QString NotaAnterior;
    QString CodigoAnterior;

private:
    // What the rounding spread needs of an own-issued invoice's item row, with the row's C170.
    struct LinhaAcerto
    {
        TRegistroC170 *c170;
        QString cst2;
        Amount valorIcms, baseIcms, difIcms, aliqIcms;
        QString codAjuste;
    };
    // The last entry with ST of an item (C176), by item code.
    struct UltimaEntrada
    {
        QString codMod, numDoc, serie, codPart;
        QDate data;
        Quantidade quant, vlUnit, vlUnitBcSt;
        QString codCli, nome, codPais, cnpj, inscricao, codCid, suframa, endereco, numEnd, complemento, bairro, tipo;
    };
    // The last entry with ST of item `codigo` (the statement is read once, at the first question), or null
    // when the item has none.
    const UltimaEntrada *ultimaEntrada(const QString &codigo);

    TTIField c(const char *coluna) const;
    QString s(const char *coluna) const;
    Amount v(const char *coluna) const;
    // The C190 lines of the invoice that ends, once, whatever its item count said.
    void fechaNota();

    std::vector<TotalNota> TbTotalNota;
    bool m_temC101 = false;
    TotalC101 TbC101;
    QHash<QString, qint64> FLstICMSDif;

    // The invoice being built: whether its groups are still to be written, what its header said.
    bool m_aberta = false;
    bool m_c101NaUltima = false;
    bool m_proprio = false;
    QString m_tpNat, m_nota, m_serie, m_credor;
    Amount m_valProdutos, m_valor, m_valorIcm, m_frete, m_despesa, m_seguro, m_desconto;
    int m_nrItens = 0;
    int m_linhasDaNota = 0;

    QString m_tpNatUltima;
    std::vector<LinhaAcerto> m_acerto;
    bool m_ultEntradaLida = false;
    QHash<QString, UltimaEntrada> m_ultEntrada;
    std::unique_ptr<TTIQuery> m_qry;   // the children's statements

    campos::ColunasDoPercurso m_colunas;
    // The account lookups, read once.
    bool m_contasLidas = false;
    QHash<QString, std::pair<QString, QString>> m_contaNatureza;      // CODIGO -> (CONTAC, CONTAD)
    QHash<QString, std::pair<QString, QString>> m_contaContabil;      // NUMERO|CODCLI -> (CONTAC, CONTAD)
};
