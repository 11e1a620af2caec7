// Utility bills, transport documents and telecom services of the invoice walk: electricity, gas and water
// bills (models 06, 28, 29; check box "CbC500") become C500 with their C590 totals; transport documents
// (07, 08, 57, 67, 10; "CbD100") become D100 with one D190; communication and telecom documents (21, 22;
// "CbD500") become D500 with their D590 totals. Each registers its participant in Block 0 and reports the
// items' ICMS to the assessment.
#pragma once

#include "campos.h"
#include "grupo.h"

#include "efd/base/amount.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TTIField;
class TTIQuery;

// One totals group of the current document: (CFOP, CST, rate, document, series, participant) and its sums.
struct TotalServico
{
    QString Natureza, CodTri, Aliquota, Nota, Serie, CodCli;
    Amount Vl_Opr, Base_Icms, Valor_Icms, Base_Icms_St, Valor_Icms_St, Valor_Red_Bc;
    QString Cod_Obs;
};

// What the three families share: the walk's columns, the work table of the totals, the document being
// totalled and the ICMS reported to the assessment.
class DocumentoServico : public GrupoDoPercurso
{
public:
    using GrupoDoPercurso::GrupoDoPercurso;

    // The totals of a document whose item count was not reached are still written, and the error file
    // names the document whenever its item rows and its item count disagree.
    void fimDocumento() override;

    // Run values.
    int ItensRestantes = 0;
    int SeqItem = 0;

protected:
    TTIField c(const char *coluna) const;
    QString s(const char *coluna) const;
    Amount v(const char *coluna) const;

    // The row's VALOR_ICMS_ITEM as debit (TP_NAT "1") or credit ("2"); nothing otherwise.
    void reportaIcmsItem();
    // Adds the current row to its group of TbTotalNota, appended when new (with the header's FRETE); the ST
    // amounts when `comSt` (a new group takes them only when PERC_ST_ITEM is above zero).
    TotalServico &totaliza(const QString &sCFOP, const QString &sCST, const QString &sAliq, const QString &sNota,
                           const QString &sSerie, const QString &sCodCli, bool comSt);
    // A new document starts being totalled: the table emptied, the counters set from NR_ITENS.
    void abreDocumento(const QString &descricao, int nrItens);
    // The document's groups, once, when its count reaches zero or when it ends.
    virtual void gravaTotais() = 0;
    void fechaDocumento();
    // The CFOP of the row: the item nature's, else the nature's code, without punctuation.
    QString BuscaCFOP() const;

    std::vector<TotalServico> TbTotalNota;
    bool m_aberto = false;       // a document whose groups are still to be written
    bool m_gravado = false;      // its groups were written
    QString m_descricao;         // how the error file names it
    int m_nrItens = 0;
    int m_linhas = 0;

private:
    campos::ColunasDoPercurso m_colunas;
};

// Electricity, gas and water bills.
class ExtracaoContasConsumo : public DocumentoServico
{
public:
    using DocumentoServico::DocumentoServico;

    QStringList modelos() const override;
    void linha() override { GravaC500(); }

    void GravaC500();
    void BuscaTotalNotaC500(const QString &sCFOP, const QString &sCST, const QString &sAliq, const QString &sNota,
                            const QString &sSerie, const QString &sCodCli);

protected:
    void gravaTotais() override;
};

// Transport documents: one D100 per document, its D190 from the document's first row.
class ExtracaoTransporte : public DocumentoServico
{
public:
    explicit ExtracaoTransporte(ContextoGeracao &ctx);
    ~ExtracaoTransporte() override;

    QStringList modelos() const override;
    void linha() override { GravaD100(); }

    void GravaD100();
    void BuscaTotalNotaD100(const QString &sCFOP, const QString &sCST, const QString &sAliq, const QString &sNota,
                            const QString &sSerie, const QString &sCodCli);

protected:
    void gravaTotais() override {}

private:
    std::unique_ptr<TTIQuery> QryNFFrete;
};

// Communication and telecom documents.
class ExtracaoTelecom : public DocumentoServico
{
public:
    using DocumentoServico::DocumentoServico;

    QStringList modelos() const override;
    void linha() override { GravaD500(); }

    void GravaD500();
    void BuscaTotalNotaD500(const QString &sCFOP, const QString &sCST, const QString &sAliq, const QString &sNota,
                            const QString &sSerie, const QString &sCodCli);

protected:
    void gravaTotais() override;
};
