// Utility bills, transport documents and telecom services.
#include "contasservicos.h"

#include "campos.h"
#include "notafiscal.h"

#include "app/motor/consultas/transporte.h"
#include "app/motor/contexto.h"
#include "data/dberro.h"
#include "data/tifield.h"
#include "data/tiquery.h"
#include "efd/efdbloco_c.h"
#include "efd/efdbloco_d.h"

using namespace Qt::StringLiterals;

namespace {

// How the error file names a document.
QString descricaoDocumento(const QString &modelo, const QString &nota, const QString &serie, const QString &credor)
{
    // The four strings fill %1 to %4 in order: ("06", "123", "1", "C9") gives "Documento modelo 06
    // nº 123 série 1 participante C9".
    return u"Documento modelo %1 nº %2 série %3 participante %4"_s.arg(modelo, nota, serie, credor);
}

} // namespace

// ---- What the three families share ----

// A summary line (C590, D590) from its work-table row: the two registers have the same fields.
template <class Resumo>
void preencheResumo(Resumo &r, const TotalServico &t)
{
    r.CST_ICMS = t.CodTri;
    r.CFOP = t.Natureza;
    // A rate text that does not parse becomes zero instead of failing.
    r.ALIQ_ICMS = Amount::parse(t.Aliquota).value_or(Amount());
    r.VL_OPR = t.Vl_Opr;
    r.VL_BC_ICMS = t.Base_Icms;
    r.VL_ICMS = t.Valor_Icms;
    r.VL_BC_ICMS_ST = t.Base_Icms_St;
    r.VL_ICMS_ST = t.Valor_Icms_St;
    // The reduction of the base is always zero.
    r.VL_RED_BC = Amount();
}

TTIField DocumentoServico::c(const char *coluna) const
{
    // Every column is read from QryNota, the walk's current row, through m_colunas; s and v only
    // convert that field.
    return m_colunas(m_ctx.QryNota, coluna);
}

QString DocumentoServico::s(const char *coluna) const
{
    return c(coluna).asString();
}

Amount DocumentoServico::v(const char *coluna) const
{
    return c(coluna).asCurrency();
}

QString DocumentoServico::BuscaCFOP() const
{
    // Punctuation is removed before trimming: "1.253" gives "1253". A blank CFOP falls back to
    // NATUREZA's code.
    QString cfop = semPontuacao(s("CFOP")).trimmed();
    if (cfop.isEmpty())
        cfop = semPontuacao(s("NATUREZA")).trimmed();
    return cfop;
}

void DocumentoServico::reportaIcmsItem()
{
    // ApuracaoICMS_E100 takes the debit in its first argument and the credit in its second; any
    // TP_NAT other than "1" or "2" reports nothing.
    const QString tpNat = s("TP_NAT");
    const Amount icms = v("VALOR_ICMS_ITEM");
    if (tpNat == u"1")
        m_ctx.ApuracaoICMS_E100(icms, Amount(), Amount(), Amount());
    else if (tpNat == u"2")
        m_ctx.ApuracaoICMS_E100(Amount(), icms, Amount(), Amount());
}

TotalServico &DocumentoServico::totaliza(const QString &sCFOP, const QString &sCST, const QString &sAliq,
                                         const QString &sNota, const QString &sSerie, const QString &sCodCli, bool comSt)
{
    // The operation value counts IPI and ST: item 100 + IPI 5 + ST 10 = 115, less VAL_DESC_ITEM 15
    // adds 100 to the group.
    const Amount opr = v("VALOR_ITEM") + v("VALOR_IPI_ITEM") + v("VALOR_ST_ITEM");
    // A row joins a group only when all six keys match; a different series or participant opens a
    // new group.
    for (TotalServico &t : TbTotalNota)
        if (t.Natureza == sCFOP && t.CodTri == sCST && t.Aliquota == sAliq && t.Nota == sNota && t.Serie == sSerie &&
            t.CodCli == sCodCli) {
            t.Vl_Opr += opr - v("VAL_DESC_ITEM");
            t.Base_Icms += v("BASE_ICMS_ITEM");
            t.Valor_Icms += v("VALOR_ICMS_ITEM");
            // An existing group adds the ST amounts whenever `comSt` is set, whatever PERC_ST_ITEM
            // is.
            if (comSt) {
                t.Valor_Icms_St += v("VALOR_ST_ITEM");
                t.Base_Icms_St += v("BASE_ST_ITEM");
            }
            return t;
        }
    TotalServico t;
    t.Natureza = sCFOP;
    t.CodTri = sCST;
    t.Aliquota = sAliq;
    t.Nota = sNota;
    t.Serie = sSerie;
    t.CodCli = sCodCli;
    t.Base_Icms = v("BASE_ICMS_ITEM");
    // The header's freight goes into the group once, when the group opens.
    t.Vl_Opr = opr + v("FRETE") - v("VAL_DESC_ITEM");
    t.Valor_Icms = v("VALOR_ICMS_ITEM");
    // A new group takes the ST amounts only with `comSt` and a PERC_ST_ITEM above zero; otherwise
    // they start at zero.
    if (comSt && v("PERC_ST_ITEM") > Amount()) {
        t.Base_Icms_St = v("BASE_ST_ITEM");
        t.Valor_Icms_St = v("VALOR_ST_ITEM");
    }
    TbTotalNota.push_back(t);
    // The reference points into the vector and stays valid only until the next push_back or clear
    // of TbTotalNota.
    return TbTotalNota.back();
}

void DocumentoServico::abreDocumento(const QString &descricao, int nrItens)
{
    // Every counter and flag of the previous document is reset. m_gravado false lets
    // fechaDocumento write this document's groups once.
    TbTotalNota.clear();
    SeqItem = 0;
    ItensRestantes = nrItens;
    m_nrItens = nrItens;
    m_linhas = 0;
    m_descricao = descricao;
    m_aberto = true;
    m_gravado = false;
}

void DocumentoServico::fechaDocumento()
{
    // m_gravado keeps a document from writing its groups twice; the table is emptied in either
    // case.
    if (!m_gravado) {
        m_gravado = true;
        gravaTotais();
    }
    TbTotalNota.clear();
}

void DocumentoServico::fimDocumento()
{
    // Does nothing when no document is open, so callers may call it before every new document and
    // before a cancelled one.
    if (!m_aberto)
        return;
    m_aberto = false;
    // The rows counted are compared with NR_ITENS: NR_ITENS 3 and 2 rows give an error line naming
    // the document, and the totals come from the 2 rows.
    if (m_linhas != m_nrItens)
        m_ctx.registraErros({u"%1: %2 itens informados (NR_ITENS) e %3 linhas de itens; os totais foram gerados com as linhas lidas."_s
                                 .arg(m_descricao)
                                 .arg(m_nrItens)
                                 .arg(m_linhas)});
    fechaDocumento();
}

// ---- Electricity, gas and water bills ----

QStringList ExtracaoContasConsumo::modelos() const
{
    // The models this family takes from the walk.
    return {u"06"_s, u"28"_s, u"29"_s};
}

void ExtracaoContasConsumo::GravaC500()
{
    TBloco_C &C = m_ctx.SPED.Bloco_C;
    CadastrosBloco0 &cad = m_ctx.cadastros;
    // Block C is marked as having data as soon as any row of these models arrives, a cancelled one
    // included.
    C.RegistroC001().IND_MOV = imComDados;

    const QString situacao = s("SITUACAO"), tpEmi = s("TP_EMI"), tpNat = s("TP_NAT"), abrevi = s("ABREVI");
    const QString serie = s("SERIE"), credor = s("CREDOR");
    // The key is the number, participant and series: "123;C9;1" is looked up under "C500".
    const QString chave = m_ctx.NotaAtual + u';' + credor + u';' + serie;
    const auto identificacao = [&](TRegistroC500 *r) {
        // Any TP_EMI other than "0" means a third party's bill.
        r->IND_EMIT = tpEmi != u"0" ? edTerceiros : edEmissaoPropria;
        r->IND_OPER = tpNat == u"1" ? tpSaidaPrestacao : tpEntradaAquisicao;
        r->COD_MOD = abrevi;
        r->SER = serie;
        r->NUM_DOC = semPontuacao(m_ctx.NotaAtual);
    };

    // A cancelled bill: its identification and date alone, once.
    if (situacao == u"C") {
        // Only a key not yet found is written. The previous document is closed first, and m_aberto
        // stays false, so the cancelled bill's later rows add nothing.
        if (!cad.Locate2(u"C500"_s, chave)) {
            fimDocumento();
            TbTotalNota.clear();
            SeqItem = 0;
            ItensRestantes = 0;
            TRegistroC500 *r = C.RegistroC500New();
            identificacao(r);
            r->COD_SIT = sdCancelado;
            r->DT_DOC = c("DT_EMISSAO").asDate();
        }
        return;
    }

    // The participant's 0150 is written for every row that is not cancelled, repeated rows
    // included.
    cad.Grava0150(credor, s("NOME"), s("COD_PAIS"), s("CNPJ"), s("INSCRICAO"), s("SUFRAMA"), s("ENDERECO"), s("NUM_END"),
                  s("COMPLEMENTO"), s("BAIRRO"), s("TIPO_CLI"), s("CODMUN"));
    // The first row of a new key closes the previous bill and opens this one with its NR_ITENS.
    if (!cad.Locate2(u"C500"_s, chave)) {
        fimDocumento();
        abreDocumento(descricaoDocumento(abrevi, s("NOTA"), serie, credor), c("NR_ITENS").asInteger());
        TRegistroC500 *r = C.RegistroC500New();
        identificacao(r);
        r->COD_PART = credor;
        r->COD_SIT = sdRegular;
        r->DT_DOC = c("DT_EMISSAO").asDate();
        r->DT_E_S = c("DT_ENTRADA").asDate();
        r->VL_DOC = v("VALOR");
        // The supply value is the document's value.
        r->VL_FORN = r->VL_DOC;
        r->VL_DESC = v("DESCONTO");
        r->VL_BC_ICMS = v("BASE_ICM");
        r->VL_ICMS = v("VALOR_ICM");
        r->VL_BC_ICMS_ST = v("BASE_ST");
        r->VL_ICMS_ST = v("VALOR_ST");
        r->VL_PIS = v("PIS");
        r->VL_COFINS = v("COFINS");
        // The consumption class and connection type are fixed for every bill.
        r->COD_CONS = u"04"_s;
        r->TP_LIGACAO = tlTrifasico;
    }
    // A row of a bill already written (the same key met again later in the walk) adds nothing.
    if (!m_aberto)
        return;
    ++SeqItem;
    // Each row of the open bill is reported to the assessment and added to its group.
    BuscaTotalNotaC500(BuscaCFOP(), s("CODTRI"), s("ICMS_ITEM"), m_ctx.NotaAtual, serie, credor);
}

void ExtracaoContasConsumo::BuscaTotalNotaC500(const QString &sCFOP, const QString &sCST, const QString &sAliq,
                                               const QString &sNota, const QString &sSerie, const QString &sCodCli)
{
    reportaIcmsItem();
    // ItensRestantes only counts down and can pass below zero when a bill has more rows than
    // NR_ITENS; m_linhas is what fimDocumento compares.
    --ItensRestantes;
    ++m_linhas;
    totaliza(sCFOP, sCST, sAliq, sNota, sSerie, sCodCli, true);
    // The groups are written when the bill ends (fimDocumento), from every row it had: a bill whose item
    // count disagrees with its rows keeps its totals.
}

void ExtracaoContasConsumo::gravaTotais()
{
    TBloco_C &C = m_ctx.SPED.Bloco_C;
    // One C590 per group, in the order the groups opened.
    for (const TotalServico &t : TbTotalNota) {
        preencheResumo(*C.RegistroC590New(), t);
    }
}

// ---- Transport documents ----

ExtracaoTransporte::ExtracaoTransporte(ContextoGeracao &ctx)
    : DocumentoServico(ctx), QryNFFrete(std::make_unique<TTIQuery>(&ctx.db))
{
}

// Defined here, where TTIQuery is a complete type, because the header only forward-declares it and
// the unique_ptr needs the full type to delete it.
ExtracaoTransporte::~ExtracaoTransporte() = default;

QStringList ExtracaoTransporte::modelos() const
{
    // The models this family takes from the walk.
    return {u"07"_s, u"08"_s, u"57"_s, u"67"_s, u"10"_s};
}

void ExtracaoTransporte::GravaD100()
{
    TBloco_D &D = m_ctx.SPED.Bloco_D;
    CadastrosBloco0 &cad = m_ctx.cadastros;
    D.RegistroD001().IND_MOV = imComDados;

    const QString situacao = s("SITUACAO"), tpEmi = s("TP_EMI"), tpNat = s("TP_NAT"), tipoNat = s("TIPO_NAT");
    const QString abrevi = s("ABREVI"), serie = s("SERIE"), credor = s("CREDOR");
    // Unlike C500's key, this one carries the model and ends in "; ; ": "123;C9;57;1; ; ".
    const QString chave = m_ctx.NotaAtual + u';' + credor + u';' + abrevi + u';' + serie + u"; ; "_s;
    // The series is padded on the left to three characters, "1" giving "001"; a longer series is
    // kept whole.
    const QString ser = serie.rightJustified(3, u'0');
    const QString numDoc = semPontuacao(m_ctx.NotaAtual);
    // Models 57 and 67 are treated as CT-e.
    const bool cte = abrevi == u"57" || abrevi == u"67";
    // The operation by the nature (a carriage the company provides is an exit), and the key of an
    // electronic document, for the cancelled document as for the regular one.
    const TEfdIndOper indOper = tpNat == u"1" ? tpSaidaPrestacao : tpEntradaAquisicao;
    const QString danfe = s("DANFE");
    // The 44-character DANFE is kept only for model 55 or a CT-e; any other length or model leaves
    // the key empty.
    const QString chaveCte = danfe.size() == 44 && (abrevi == u"55" || cte) ? danfe : QString();

    // A cancelled document: its identification and key alone, once.
    if (situacao == u"C") {
        // A cancelled document already found is not written again.
        if (cad.Locate2(u"D100"_s, chave))
            return;
        fimDocumento();
        TRegistroD100 *r = D.RegistroD100New();
        r->IND_OPER = indOper;
        // A cancelled document follows TP_EMI, while a regular D100 is always a third party's.
        r->IND_EMIT = tpEmi == u"0" ? edEmissaoPropria : edTerceiros;
        r->COD_MOD = abrevi;
        r->COD_SIT = sdCancelado;
        r->SER = ser;
        r->NUM_DOC = numDoc;
        r->CHV_CTE = chaveCte;
        return;
    }

    cad.Grava0150(credor, s("NOME"), s("COD_PAIS"), s("CNPJ"), s("INSCRICAO"), s("SUFRAMA"), s("ENDERECO"), s("NUM_END"),
                  s("COMPLEMENTO"), s("BAIRRO"), s("TIPO_CLI"), s("CODMUN"));
    if (cad.Locate2(u"D100"_s, chave)) {
        // The document's other item rows: counted, nothing written.
        if (m_aberto)
            ++m_linhas;
        return;
    }
    // Only the first row of a new key reaches here: it closes the previous document and opens this
    // one.
    fimDocumento();
    abreDocumento(descricaoDocumento(abrevi, s("NOTA"), serie, credor), c("NR_ITENS").asInteger());

    // The ends of the carriage: the freight record of the document and the invoice it carried.
    const QString cidadeEmpresa = m_ctx.QryEmpresa.fieldByName(u"EMP_CIDADE"_s).asString();
    QString origem, destino;
    TTIQuery &q = *QryNFFrete;
    // The query object is reused between documents, so it is closed and its parameters cleared
    // before the new SQL.
    q.Close();
    q.clearParams();
    q.SQL = sqlFreteCidades(m_ctx.local);
    q.ParamByName(u"NR_FRETE"_s) = m_ctx.NotaAtual;
    q.ParamByName(u"CODCRE"_s) = credor;
    q.Open();
    // A freight of TIPO "S" runs from the company's city to CIDADE_DEST. Any other type, or no
    // row, runs from CIDADE_ORI to the company's city, with an empty origin when there is no row.
    if (!q.eof() && q.fieldByName(u"TIPO"_s).asString() == u"S") {
        origem = cidadeEmpresa;
        destino = q.fieldByName(u"CIDADE_DEST"_s).asString();
    } else {
        origem = q.eof() ? QString() : q.fieldByName(u"CIDADE_ORI"_s).asString();
        destino = cidadeEmpresa;
    }
    q.Close();

    // A TIPO_NAT of "I" is written as complementary, with only its key, date and ICMS; the values,
    // freight type and cities stay unset.
    const bool complementar = tipoNat == u"I";
    TRegistroD100 *r = D.RegistroD100New();
    r->IND_OPER = indOper;
    r->IND_EMIT = edTerceiros;
    r->COD_PART = credor;
    r->COD_MOD = abrevi;
    r->COD_SIT = complementar ? sdFiscalCompl : sdRegular;
    r->SER = ser;
    r->NUM_DOC = numDoc;
    r->CHV_CTE = chaveCte;
    r->DT_DOC = c("DT_EMISSAO").asDate();
    // ICMS base and value are rounded to four places.
    r->VL_BC_ICMS = v("BASE_ICM").rounded(4);
    r->VL_ICMS = v("VALOR_ICM").rounded(4);
    if (!complementar) {
        const Amount valor = v("VALOR");
        r->DT_A_P = c("DT_ENTRADA").asDate();
        if (cte)
            r->TP_CT_e = u"0"_s;
        r->VL_DOC = valor;
        r->VL_DESC = v("DESCONTO");
        r->IND_FRT = TipoFrete(s("TP_FRETE"));
        r->VL_SERV = valor;
        // The non-taxed value is what the base and other amounts leave: 1000 - 800 - 50 = 150.
        r->VL_NT = valor - v("BASE_ICM") - v("OUTRAS_ICM");
        r->COD_CTA = u"0"_s;
        if (cte) {
            // The municipalities of the carriage go only into a CT-e.
            r->COD_MUN_ORIG = origem;
            r->COD_MUN_DEST = destino;
        }
    }
    // Later rows of the document return at the Locate2 test above, so only this first row's group
    // makes the document's D190.
    BuscaTotalNotaD100(BuscaCFOP(), s("CODTRI"), s("ICMS_ITEM"), m_ctx.NotaAtual, serie, credor);
}

void ExtracaoTransporte::BuscaTotalNotaD100(const QString &sCFOP, const QString &sCST, const QString &sAliq,
                                            const QString &sNota, const QString &sSerie, const QString &sCodCli)
{
    reportaIcmsItem();
    ++m_linhas;
    // No ST for transport; the group is written at once below, which is why gravaTotais does
    // nothing for this family.
    const TotalServico &t = totaliza(sCFOP, sCST, sAliq, sNota, sSerie, sCodCli, false);
    TRegistroD190 *r = m_ctx.SPED.Bloco_D.RegistroD190New();
    // A two-character CST gets a leading "0": "40" gives "040"; any other length is kept.
    r->CST_ICMS = t.CodTri.size() == 2 ? u'0' + t.CodTri : t.CodTri;
    r->CFOP = t.Natureza;
    r->ALIQ_ICMS = Amount::parse(t.Aliquota).value_or(Amount());
    r->VL_OPR = t.Vl_Opr;
    r->VL_BC_ICMS = t.Base_Icms;
    r->VL_ICMS = t.Valor_Icms;
    r->VL_RED_BC = Amount();
}

// ---- Communication and telecom documents ----

QStringList ExtracaoTelecom::modelos() const
{
    // The models this family takes from the walk.
    return {u"21"_s, u"22"_s};
}

void ExtracaoTelecom::GravaD500()
{
    TBloco_D &D = m_ctx.SPED.Bloco_D;
    CadastrosBloco0 &cad = m_ctx.cadastros;
    D.RegistroD001().IND_MOV = imComDados;

    const QString situacao = s("SITUACAO"), tpEmi = s("TP_EMI"), abrevi = s("ABREVI"), serie = s("SERIE"),
                  credor = s("CREDOR");
    const QString numDoc = semPontuacao(m_ctx.NotaAtual);

    // A cancelled document: its identification and date alone, once; the operation by the nature, as a
    // cancelled bill's (a service the company provides is an exit).
    if (situacao == u"C") {
        // The cancelled key is built from TP_EMI, series and number: TP_EMI "0", series "1" and
        // number "123" give "0;0; ;1; ;123; ". Its shape differs from the regular key below.
        const QString chave = u"0;"_s + (tpEmi != u"0" ? u"1"_s : u"0"_s) + u"; ;"_s + serie + u"; ;"_s + m_ctx.NotaAtual + u"; "_s;
        if (cad.Locate2(u"D500"_s, chave))
            return;
        fimDocumento();
        // Resets as for a cancelled bill; fimDocumento has already left m_aberto false.
        TbTotalNota.clear();
        SeqItem = 0;
        ItensRestantes = 0;
        TRegistroD500 *r = D.RegistroD500New();
        r->IND_EMIT = tpEmi != u"0" ? edTerceiros : edEmissaoPropria;
        // Only a cancelled document reads TP_NAT; a regular D500 is always an entry.
        r->IND_OPER = s("TP_NAT") == u"1" ? tpSaidaPrestacao : tpEntradaAquisicao;
        r->COD_MOD = abrevi;
        r->COD_SIT = sdCancelado;
        r->SER = serie;
        r->NUM_DOC = numDoc;
        r->DT_DOC = c("DT_EMISSAO").asDate();
        r->TP_ASSINANTE = assNenhum;
        return;
    }

    const QDate emissao = c("DT_EMISSAO").asDate();
    // The regular key carries the participant and ends with DT_EMISSAO in ISO form.
    const QString chave = u"0;1;"_s + credor + u';' + serie + u"; ;"_s + m_ctx.NotaAtual + u';' + emissao.toString(Qt::ISODate);
    if (!cad.Locate2(u"D500"_s, chave)) {
        // Unlike C500 and D100, the 0150 is written only on the first row of a new document.
        cad.Grava0150(credor, s("NOME"), s("COD_PAIS"), s("CNPJ"), s("INSCRICAO"), s("SUFRAMA"), s("ENDERECO"), s("NUM_END"),
                      s("COMPLEMENTO"), s("BAIRRO"), s("TIPO_CLI"), s("CODMUN"));
        fimDocumento();
        abreDocumento(descricaoDocumento(abrevi, s("NOTA"), serie, credor), c("NR_ITENS").asInteger());
        TRegistroD500 *r = D.RegistroD500New();
        r->COD_PART = credor;
        r->IND_EMIT = edTerceiros;
        r->IND_OPER = tpEntradaAquisicao;
        r->COD_MOD = abrevi;
        r->COD_SIT = sdRegular;
        r->SER = serie;
        r->NUM_DOC = numDoc;
        r->DT_DOC = emissao;
        r->DT_A_P = c("DT_ENTRADA").asDate();
        const Amount valor = v("VALOR");
        r->VL_DOC = valor;
        r->VL_DESC = v("DESCONTO");
        r->VL_SERV = valor;
        r->VL_BC_ICMS = v("BASE_ICM");
        r->VL_ICMS = v("VALOR_ICM");
        r->VL_PIS = v("PIS");
        r->VL_COFINS = v("COFINS");
        r->COD_CTA = u"0"_s;
        r->TP_ASSINANTE = assComercialIndustrial;
    }
    // Rows of a document that is no longer open add nothing.
    if (!m_aberto)
        return;
    ++SeqItem;
    BuscaTotalNotaD500(BuscaCFOP(), s("CODTRI"), s("ICMS_ITEM"), m_ctx.NotaAtual, serie, credor);
}

void ExtracaoTelecom::BuscaTotalNotaD500(const QString &sCFOP, const QString &sCST, const QString &sAliq,
                                         const QString &sNota, const QString &sSerie, const QString &sCodCli)
{
    reportaIcmsItem();
    // As in BuscaTotalNotaC500: ItensRestantes can pass below zero, and m_linhas is what
    // fimDocumento checks.
    --ItensRestantes;
    ++m_linhas;
    totaliza(sCFOP, sCST, sAliq, sNota, sSerie, sCodCli, true);
    // The groups are written when the document ends (fimDocumento), from every row it had.
}

void ExtracaoTelecom::gravaTotais()
{
    TBloco_D &D = m_ctx.SPED.Bloco_D;
    // One D590 per group, in the order the groups opened.
    for (const TotalServico &t : TbTotalNota) {
        preencheResumo(*D.RegistroD590New(), t);
    }
}
