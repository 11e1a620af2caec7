// Goods invoices.
#include "notafiscal.h"

#include "campos.h"
#include "app/motor/contexto.h"
#include "data/dberro.h"
#include "data/tifield.h"
#include "data/tiquery.h"
#include "app/motor/consultas/notafiscal.h"
#include "efd/base/quantidade.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Turns each row of the goods-invoice walk into Block C records. GravaC100 runs per row: the first
// row of an invoice opens its C100, rows whose items are listed add a C170, and every regular row
// is folded into the invoice's C190 groups by BuscaTotalNotaC100. fechaNota, called when the next
// invoice opens or from fimDocumento, spreads header amounts over the groups, writes the C190s and
// the C101. The per-invoice members (TbTotalNota, SeqItem, ItensRestantes, m_acerto, TbC101 and
// the m_ copies of the header) are reset at each first row, so an open invoice is closed before
// that reset. NotaAnterior and CodigoAnterior, set at each regular row's end, gate the
// once-per-invoice and once-per-item steps.
const QString kSC50000999 = QStringLiteral("SC50000999");
const QString kSC20000008 = QStringLiteral("SC20000008");

// With these two adjustment codes the deferred ICMS is not taken off the item's or group's ICMS,
// and the adjustment records are written even without a deferral rate.
bool ajusteSemDeducao(const QString &codAjuste)
{
    return codAjuste == kSC50000999 || codAjuste == kSC20000008;
}

Quantidade quantidade(const TTIField &f)
{
    // A NUMERIC of up to four decimals arrives as an Amount: taken as it is, without its text.
    if (f.value().metaType() == QMetaType::fromType<Amount>()) {
        // An invalid Amount falls through to parsing the field's text.
        const Amount a = f.value().value<Amount>();
        if (a.isValid())
            return Quantidade::fromAmount(a);
    }
    // Unparseable text gives a zero quantity.
    return Quantidade::parse(f.asString()).value_or(Quantidade());
}

// Converts whole cents to an Amount: centavos(1) is one hundredth of Amount(1).
Amount centavos(qint64 c)
{
    return Amount::fromRaw(c * (Amount::Scale / 100));
}

} // namespace

// A code outside the list, including a padded or one-digit one, leaves CST_IPI blank.
QString SitTribIPI(const QString &sCodigo)
{
    static const QStringList validos = {u"00"_qs, u"01"_qs, u"02"_qs, u"03"_qs, u"04"_qs, u"05"_qs, u"49"_qs,
                                        u"50"_qs, u"51"_qs, u"52"_qs, u"53"_qs, u"54"_qs, u"55"_qs, u"99"_qs};
    return validos.contains(sCodigo) ? sCodigo : QString();
}

namespace {

// Exactly two digits in the ranges 01–09, 49–56, 60–67, 70–75, or 98 or 99: "50" passes, "10" and
// "5" do not.
bool cstPisCofins(const QString &c)
{
    if (c.size() != 2 || !c[0].isDigit() || !c[1].isDigit())
        return false;
    const int n = c.toInt();
    return (n >= 1 && n <= 9) || (n >= 49 && n <= 56) || (n >= 60 && n <= 67) || (n >= 70 && n <= 75) || n == 98 || n == 99;
}

} // namespace

// PIS and COFINS share one set of valid codes; an invalid one is written blank.
QString SitTribPIS(const QString &sCodigo)
{
    return cstPisCofins(sCodigo) ? sCodigo : QString();
}

QString SitTribCOFINS(const QString &sCodigo)
{
    return cstPisCofins(sCodigo) ? sCodigo : QString();
}

// Codes 1, 2, 3, 5 and 6 are mapped; any other, including blank, means no freight charge.
TEfdIndFrt TipoFrete(const QString &sCodigo)
{
    if (sCodigo == u"1")
        return tfPorContaEmitente;
    if (sCodigo == u"2")
        return tfPorContaDestinatario;
    if (sCodigo == u"3")
        return tfPorContaTerceiros;
    if (sCodigo == u"5")
        return tfProprioPorContaRemetente;
    if (sCodigo == u"6")
        return tfProprioPorContaDestinatario;
    return tfSemCobrancaFrete;
}

// Removes spaces, parentheses, commas, hyphens, periods and slashes: "5.102" becomes "5102".
QString semPontuacao(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar ch : texto)
        if (ch != u' ' && ch != u'(' && ch != u')' && ch != u',' && ch != u'-' && ch != u'.' && ch != u'/')
            r.append(ch);
    return r;
}

// Takes up to two characters after the first "/", else after the first "-", else the last two:
// "1234/01" gives "01", "1234-3" gives "3", "123405" gives "05".
QString numeroParcela(const QString &numero)
{
    qsizetype i = numero.indexOf(u'/');
    if (i < 0)
        i = numero.indexOf(u'-');
    if (i >= 0)
        return numero.mid(i + 1, 2);
    return numero.right(2);
}

QStringList ExtracaoNotaFiscal::modelos() const
{
    return {QStringLiteral("01"), QStringLiteral("1B"), QStringLiteral("04"), QStringLiteral("65"), QStringLiteral("55")};
}

// Reads the named column of the walk's current row through m_colunas; s() and v() are its text and
// currency forms.
TTIField ExtracaoNotaFiscal::c(const char *coluna) const
{
    return m_colunas(m_ctx.QryNota, coluna);
}

QString ExtracaoNotaFiscal::s(const char *coluna) const
{
    return c(coluna).asString();
}

Amount ExtracaoNotaFiscal::v(const char *coluna) const
{
    return c(coluna).asCurrency();
}

// Runs once per row of the walk; the numbered steps below depend on their order, because step 3
// decides whether the row is its invoice's first and later steps read the state it sets.
void ExtracaoNotaFiscal::GravaC100()
{
    TBloco_C &C = m_ctx.SPED.Bloco_C;
    CadastrosBloco0 &cad = m_ctx.cadastros;
    const ConfiguracaoGeracao &cfg = m_ctx.cfg;
    C.RegistroC001().IND_MOV = imComDados;

    const QString situacao = s("SITUACAO"), tpEmi = s("TP_EMI"), tpNat = s("TP_NAT"), tipoNat = s("TIPO_NAT");
    const QString abrevi = s("ABREVI"), serie = s("SERIE"), nota = s("NOTA"), codigo = s("CODIGO"), credor = s("CREDOR");
    // TP_EMI "0" is the company's own issue; any other value is handled as a third party's.
    const bool proprio = tpEmi == u"0";
    // The series is left-padded with zeros to three characters: "1" becomes "001"; longer series
    // stay as they are.
    const QString ser = serie.rightJustified(3, u'0');
    const QString numDoc = semPontuacao(m_ctx.NotaAtual);

    // 1. Void invoices: the identification alone, once.
    if (situacao != u"S") {
        // Situation "S" is regular; "C" and "D" get the identification only; any other situation
        // writes nothing.
        if (situacao != u"C" && situacao != u"D")
            return;
        // The void key has a blank in the creditor slot, so it never matches a regular invoice's
        // key.
        if (!cad.Locate2(QStringLiteral("C100"), m_ctx.NotaAtual + QStringLiteral("; ;") + serie + u';' + tpEmi)) {
            TbTotalNota.clear();
            SeqItem = 0;
            ItensRestantes = 0;
            m_aberta = false;
            TRegistroC100 *r = C.RegistroC100New();
            r->IND_EMIT = proprio ? edEmissaoPropria : edTerceiros;
            r->IND_OPER = tpNat == u"1" ? tpSaidaPrestacao : tpEntradaAquisicao;
            r->CHV_NFE = s("DANFE");
            r->COD_MOD = abrevi;
            r->COD_SIT = situacao == u"C" ? sdCancelado : sdDoctoDenegado;
            r->SER = ser;
            r->NUM_DOC = numDoc;
        }
        return;
    }

    // The end of a regular row happens even when a step raises, so that the next row of the invoice
    // does not take the first-row steps again.
    struct FimDaLinha
    {
        ExtracaoNotaFiscal &g;
        QString nota, codigo;
        // A destructor runs on return and on an exception alike, so the previous invoice and item
        // are recorded however the row ends.
        ~FimDaLinha()
        {
            g.NotaAnterior = nota;
            g.CodigoAnterior = codigo;
        }
    } fimDaLinha{*this, nota, codigo};
    // Only the invoice's last row decides the C101: GeraC101 sets this flag and fechaNota reads
    // it.
    m_c101NaUltima = false;

    const bool complementar = tipoNat == u"I";
    const Amount valorStItem = v("VALOR_ST_ITEM");
    // Every invoice lists its items, except the company's own NF-e and NFC-e: these list an item only where
    // it has ST and its own last entry with ST (its C176 goes with it), or when their items are asked for.
    const bool eletronica = abrevi == u"55" || abrevi == u"65";
    // For example an own NF-e item without ST and with cbC170ep off gets neither C170 nor Block 0
    // item, while third-party invoices and own model 01 always list their items; the ST case also
    // needs the item in the last-entry table.
    const bool comItem = !proprio || !eletronica || (valorStItem > Amount() && ultimaEntrada(codigo)) || cfg.cbC170ep;

    // 2. The item in Block 0.
    if (!complementar && comItem) {
        cad.Grava0190(s("UNIDADE"), s("DESC_UNIDADE"));
        cad.Grava0200(codigo, s("BARRA"));
        cad.Grava0220(codigo, s("UNIDADE"), s("UNIDADE_MAT"), s("UNIDADE_PROD"), s("UNIDADE_SERV"), s("TIPO_IT"),
                      quantidade(c("CONV_UN")));
        cad.Grava0400(s("NATUREZA"));
    }

    // 3. The C100 at the invoice's first row.
    if (!cad.Locate2(QStringLiteral("C100"), m_ctx.NotaAtual + u';' + credor + u';' + serie + u';' + tpEmi)) {
        // The previous invoice's groups and C101 are written before its state is overwritten
        // below.
        if (m_aberta)
            fechaNota();
        TbTotalNota.clear();
        SeqItem = 0;
        DesoneracaoAcum = Amount();
        // NR_ITENS seeds both the countdown and the expected row count that fechaNota compares
        // with the rows read.
        ItensRestantes = c("NR_ITENS").asInteger();
        m_nrItens = ItensRestantes;
        m_linhasDaNota = 0;
        m_aberta = true;
        m_proprio = proprio;
        m_nota = nota;
        m_serie = serie;
        m_credor = credor;
        m_valProdutos = v("VAL_PRODUTOS");
        m_valor = v("VALOR");
        m_valorIcm = v("VALOR_ICM");
        m_frete = v("FRETE");
        m_despesa = v("DESPESA");
        m_seguro = v("SEGURO");
        m_desconto = v("DESCONTO");
        m_temC101 = false;
        TbC101 = TotalC101();
        FLstICMSDif.clear();
        m_acerto.clear();

        TRegistroC100 *r = C.RegistroC100New();
        // Model 65 invoices name their participant only when CbModelo65 is set.
        if (abrevi != u"65" || cfg.CbModelo65) {
            cad.Grava0150(credor, s("NOME"), s("COD_PAIS"), s("CNPJ"), s("INSCRICAO"), s("SUFRAMA"), s("ENDERECO"),
                          s("NUM_END"), s("COMPLEMENTO"), s("BAIRRO"), s("TIPO_CLI"), s("CODMUN"));
            r->COD_PART = credor;
        }
        r->IND_EMIT = proprio ? edEmissaoPropria : edTerceiros;
        r->COD_MOD = abrevi;
        if (complementar) {
            r->COD_SIT = sdFiscalCompl;
        } else {
            bool inteiro = false;
            const int nSerie = serie.trimmed().toInt(&inteiro);
            // A purely numeric series from 890 to 899 is the special regime; "890" qualifies,
            // "89A" does not, since toInt fails.
            r->COD_SIT = inteiro && nSerie >= 890 && nSerie <= 899 ? sdRegimeEspecNEsp : sdRegular;
        }
        r->SER = ser;
        r->NUM_DOC = numDoc;
        const QString danfe = s("DANFE");
        // Own invoices always carry their key; a third party's only a 44-character key of model
        // 55, 57 or 67.
        if (proprio)
            r->CHV_NFE = danfe;
        else if (danfe.size() == 44 && (abrevi == u"55" || abrevi == u"57" || abrevi == u"67"))
            r->CHV_NFE = danfe;
        r->DT_DOC = c("DT_EMISSAO").asDate();
        r->VL_BC_ICMS = v("BASE_ICM");
        r->VL_ICMS = m_valorIcm;
        // A blank TP_NAT counts as an output here, while the void branch above treats it as an
        // entry.
        r->IND_OPER = tpNat == u"1" || tpNat.isEmpty() ? tpSaidaPrestacao : tpEntradaAquisicao;
        if (!complementar) {
            const QDate entrada = c("DT_ENTRADA").asDate();
            // The entry date is written only when valid and not after dtEntFim.
            if (entrada.isValid() && entrada <= cfg.dtEntFim)
                r->DT_E_S = entrada;
            r->VL_DOC = m_valor;
            const QString cond = s("COND_PAGTO");
            // "S" is instalments, "N" other, anything else cash.
            r->IND_PGTO = cond == u"S" ? tpPrazo : cond == u"N" ? tpOutros : tpVista;
            r->VL_DESC = m_desconto;
            r->VL_ABAT_NT = v("VAL_DESONERA");
            r->VL_MERC = m_valProdutos;
            r->IND_FRT = TipoFrete(s("TP_FRETE"));
            r->VL_FRT = m_frete;
            r->VL_SEG = m_seguro;
            r->VL_OUT_DA = m_despesa;
            // Model 65 leaves the header's ST, IPI, PIS and COFINS blank.
            if (abrevi != u"65") {
                r->VL_BC_ICMS_ST = v("BASE_ST");
                r->VL_ICMS_ST = v("VALOR_ST");
                r->VL_IPI = v("VALOR_IPI");
                r->VL_PIS = v("PIS");
                r->VL_COFINS = v("COFINS");
            }
        }
    }
    // Counts every regular row, with or without C170; fechaNota compares this with NR_ITENS.
    ++m_linhasDaNota;
    // The last row's direction decides which side of the assessment fechaNota sends the C190 ICMS
    // to.
    m_tpNatUltima = tpNat;

    const QString codTri = s("CODTRI");
    // A two-character CODTRI is prefixed with the origin, "0" and "00" giving "000"; other lengths
    // are used as they are.
    const QString cst = codTri.size() == 2 ? s("ORIGEM") + codTri : codTri;
    const QString cfop = BuscaCFOP(s("NATUREZA"));

    // 4. The C170 item.
    if (!complementar && comItem) {
        ++SeqItem;
        TRegistroC170 *it = C.RegistroC170New();
        const QString tipoNatCapa = s("TIPO_NAT_CAPA");
        // Third-party invoices not of nature R or D keep their ORDEM unless CbNumItem is set;
        // otherwise the item number is SeqItem, which counts only rows given a C170.
        it->NUM_ITEM = !cfg.CbNumItem && !proprio && tipoNatCapa != u"R" && tipoNatCapa != u"D" ? s("ORDEM")
                                                                                                : QString::number(SeqItem);
        it->COD_ITEM = codigo;
        it->DESCR_COMPL = s("DESCRICAO").trimmed();
        it->QTD = quantidade(c("QTDE_ITEM"));
        it->UNID = s("UNIDADE");
        const Amount valorItem = v("VALOR_ITEM");
        it->VL_ITEM = valorItem;
        if (!proprio) {
            it->VL_DESC = v("VAL_DESC_ITEM");
        } else if (m_valProdutos > Amount()) {
            it->VL_DESC = v("VAL_DESC_ITEM");
            const Amount desonera = v("VAL_DESONERA");
            Amount parte;
            if (desonera > Amount()) {
                parte = round2(desonera * valorItem / m_valProdutos);
                DesoneracaoAcum += parte;
                if (SeqItem == m_nrItens && DesoneracaoAcum != desonera)
                    parte = desonera - DesoneracaoAcum + parte;
                if (parte >= valorItem)
                    parte = valorItem - centavos(1);
            }
            it->VL_ABAT_NT = parte;
        }
        const QString indMov = s("IND_MOV");
        // Nature R or any IND_MOV other than "N" moves stock; otherwise only a TIPFAT "P" row
        // moves it, and only when bBxExpedicao is set.
        if (tipoNat == u"R" || indMov != u"N")
            it->IND_MOV = mfSim;
        else
            it->IND_MOV = s("TIPFAT") == u"P" && m_ctx.bBxExpedicao ? mfSim : mfNao;
        it->CST_ICMS = cst;

        // The ICMS amounts by the situation's last two digits.
        const QString cst2 = cst.mid(1, 2);
        const Amount valorIcmsItem = v("VALOR_ICMS_ITEM"), baseIcmsItem = v("BASE_ICMS_ITEM");
        const Amount aliqIcms = v("ICMS_ITEM"), difItem = v("VAL_ICMS_DIF_ITEM");
        // Situations 30, 40, 41, 50 and 60 leave the ICMS fields blank; 00, 10, 20 and 70 take
        // them whole; any other needs a positive base and has the deferred ICMS taken off. For
        // example, "51" with base 100.00, ICMS 18.00 and deferral 6.00 gives 12.00, unless the
        // deferral exceeds the ICMS or the code is one of ajusteSemDeducao.
        if (cst2 == u"30" || cst2 == u"40" || cst2 == u"41" || cst2 == u"50" || cst2 == u"60") {
            // no ICMS of its own
        } else if (cst2 == u"00" || cst2 == u"10" || cst2 == u"20" || cst2 == u"70") {
            it->VL_BC_ICMS = baseIcmsItem;
            it->ALIQ_ICMS = aliqIcms;
            it->VL_ICMS = valorIcmsItem;
        } else if (baseIcmsItem > Amount()) {
            it->VL_BC_ICMS = baseIcmsItem;
            it->ALIQ_ICMS = aliqIcms;
            it->VL_ICMS = difItem <= valorIcmsItem && !ajusteSemDeducao(s("COD_AJUS_DIF")) ? valorIcmsItem - difItem : valorIcmsItem;
        }
        // The C170 pointer is kept so that VerificaDiferICMS can change its VL_ICMS when fechaNota
        // runs; the record must outlive the invoice's close.
        if (proprio && cfg.CbAcerto)
            m_acerto.push_back({it, cst2, valorIcmsItem, baseIcmsItem, difItem, aliqIcms, s("COD_AJUS_DIF")});

        it->CFOP = cfop;
        it->COD_NAT = s("NATUREZA");
        it->VL_BC_ICMS_ST = v("BASE_ST_ITEM");
        it->VL_ICMS_ST = valorStItem;
        it->IND_APUR = iaMensal;
        it->CST_IPI = SitTribIPI(s("TRIB_IPI"));
        it->VL_BC_IPI = v("BASE_IPI_ITEM");
        it->ALIQ_IPI = v("IPI_ITEM");
        it->VL_IPI = v("VALOR_IPI_ITEM");
        // The IPI amounts go into the E500 totals by CFOP and IPI situation.
        if (cfg.CbE500)
            m_ctx.BuscaTotalNotaE500(it->CFOP, it->CST_IPI, Amount(), it->VL_BC_IPI, it->VL_IPI);
        it->CST_PIS = SitTribPIS(s("TRIB_PIS"));
        // Base, rate and value are set only for a positive rate, the value rounded to cents: base
        // 1000.00 at 1.65 gives 16.50.
        if (const Amount perc = v("PERC_PIS_ITEM"); perc > Amount()) {
            it->VL_BC_PIS = v("BASE_PIS_ITEM");
            it->ALIQ_PIS_PERC = perc;
            it->VL_PIS = round2(it->VL_BC_PIS / Amount(100) * perc);
        }
        it->CST_COFINS = SitTribCOFINS(s("TRIB_COFINS"));
        if (const Amount perc = v("PERC_COFINS_ITEM"); perc > Amount()) {
            it->VL_BC_COFINS = v("BASE_COFINS_ITEM");
            it->ALIQ_COFINS_PERC = perc;
            it->VL_COFINS = round2(it->VL_BC_COFINS / Amount(100) * perc);
        }
        // The account comes from the nature table or the invoice table, "0" when neither gives
        // one.
        it->COD_CTA = BuscaContaContabil(tpNat, tipoNat, s("NAT_CONT"), nota, credor);
        // The last entry of an own item with ST (of any own item when their items are asked for), of an
        // entry's item with an ST base.
        if ((abrevi == u"01" || abrevi == u"55")
            && (proprio ? valorStItem > Amount() || cfg.cbC170ep : v("BASE_ST_ITEM") > Amount()))
            GravaC176(c("DT_EMISSAO").asDate(), codigo, nota);
    } else if (cfg.CbE500) {
        // A row without its C170 (an own NF-e's item, a complementary invoice) has its IPI in E520's
        // totals all the same: E510 groups it too, so that E520 adds up from its E510 lines.
        m_ctx.BuscaTotalNotaE500(cfop, SitTribIPI(s("TRIB_IPI")), Amount(), v("BASE_IPI_ITEM"), v("VALOR_IPI_ITEM"));
    }

    // 5. The C190 totals.
    BuscaTotalNotaC100(cfop, cst, s("ICMS_ITEM"), m_ctx.NotaAtual, serie, credor);

    // 6. Payment titles.
    if (cfg.CbDup && nota != NotaAnterior)
        GravaC140();

    // 7. Complementary information and referenced documents.
    if (cfg.CbC113) {
        // The 0450 takes the nature code upper-cased, while the C110 below uses it as read.
        cad.Grava0450(tipoNat.toUpper());
        // One C110 per invoice, creditor and nature, none for model 65.
        if (abrevi != u"65" && !cad.Locate2(QStringLiteral("C110"), nota + credor + u';' + tipoNat)) {
            TRegistroC110 *inf = C.RegistroC110New();
            inf->COD_INF = tipoNat;
            inf->TXT_COMPL = DadosAdicionaisNF(nota, tpEmi, credor);
            if (!cfg.EdtProcesso.isEmpty()) {
                TRegistroC111 *proc = C.RegistroC111New();
                proc->NUM_PROC = cfg.EdtProcesso;
                // The indicator's position in the list chooses the process origin; a setting not
                // in the first three positions gives none.
                const qsizetype i = ConfiguracaoGeracao::indicadores().indexOf(cfg.CbIndicador);
                proc->IND_PROC = i == 0 ? opJusticaFederal : i == 1 ? opSecexRFB : i == 2 ? opOutros : opNenhum;
            }
        }
        // C112 and C113 are written only when NOTA differs from the previous regular row's, that
        // is, at an invoice's first row.
        if (nota != NotaAnterior) {
            if (proprio && tipoNat != u"D" && tipoNat != u"R")
                GravaC112(tipoNat);
            GravaC113(tipoNat);
        }
    }

    // 8. Deferral adjustments.
    const QString codAjuste = s("COD_AJUS_DIF");
    // Adjustments are written for a positive deferral rate or for either code of ajusteSemDeducao.
    if (v("ALIQ_DIF") > Amount() || ajusteSemDeducao(codAjuste)) {
        // The 0460 and C195 go once per invoice, as does a third party's C197.
        if (nota != NotaAnterior) {
            cad.Grava0460(QStringLiteral("01"));
            GravaC195();
            if (!proprio)
                GravaC197();
        }
        // An own invoice gets one C197 each time the item code changes from the previous row's,
        // its first row included.
        if (proprio && codigo != CodigoAnterior)
            GravaC197();
    }

    // 9. The interstate rate difference of a sale to a non-contributor.
    const QString inscricao = s("INSCRICAO").toUpper().trimmed();
    // The C101 applies to a non-contributor with a nonzero ICMS base whose state registration is
    // blank or "ISENTO".
    if (s("PESSOA_NAO_CONTRIB") == u"S" && !v("BASE_ICM").isZero() && (inscricao.isEmpty() || inscricao == u"ISENTO"))
        GeraC101();
}

// Folds the current row into the invoice's C190 group for its CFOP, situation, rate text, invoice,
// series and creditor, searched linearly in TbTotalNota; a row that matches none starts a new
// group at the end.
void ExtracaoNotaFiscal::BuscaTotalNotaC100(const QString &sCFOP, const QString &sCST, const QString &sAliq,
                                            const QString &sNota, const QString &sSerie, const QString &sCodCli)
{
    const Amount ipiItem = v("VALOR_IPI_ITEM");
    const QChar primeiro = sCFOP.isEmpty() ? QChar() : sCFOP[0];
    // The row's IPI goes to the E500 by the CFOP's first digit: 5 or 6 on the first side, 1, 2 or
    // 3 on the second, any other to neither.
    if (primeiro == u'5' || primeiro == u'6')
        m_ctx.ApuracaoIPI_E500(ipiItem, Amount());
    else if (primeiro == u'1' || primeiro == u'2' || primeiro == u'3')
        m_ctx.ApuracaoIPI_E500(Amount(), ipiItem);
    --ItensRestantes;

    const bool proprio = s("TP_EMI") == u"0";
    const bool deduz = !ajusteSemDeducao(s("COD_AJUS_DIF"));
    // The operation value is item plus IPI plus ST; a third party's also adds expenses and
    // subtracts the discount.
    Amount opr = v("VALOR_ITEM") + ipiItem + v("VALOR_ST_ITEM");
    if (!proprio)
        opr = opr + v("VALOR_DESPESA_ITEM") - v("VAL_DESC_ITEM");

    TotalNota *g = nullptr;
    for (TotalNota &t : TbTotalNota)
        if (t.Natureza == sCFOP && t.CodTri == sCST && t.Aliquota == sAliq && t.Nota == sNota && t.Serie == sSerie &&
            t.CodCli == sCodCli) {
            g = &t;
            break;
        }
    if (g) {
        // Operation values are summed only when the header has a positive product value; otherwise
        // fechaNota sets the last group to the invoice's total.
        if (m_valProdutos > Amount()) {
            g->Vl_Opr = round2(g->Vl_Opr + opr);
            g->temVlOpr = true;
        }
        g->Base_Icms += v("BASE_ICMS_ITEM");
        g->Valor_Icms += v("VALOR_ICMS_ITEM");
        // Deferred ICMS is accumulated only where it is deductible.
        if (deduz)
            g->Valor_Icms_Dif += v("VAL_ICMS_DIF_ITEM");
        g->Valor_Ipi += ipiItem;
        g->Valor_Icms_St += v("VALOR_ST_ITEM");
        g->Base_Icms_St += v("BASE_ST_ITEM");
        return;
    }
    TotalNota t;
    t.Natureza = sCFOP;
    t.CodTri = sCST;
    t.Aliquota = sAliq;
    t.Nota = sNota;
    t.Serie = sSerie;
    t.CodCli = sCodCli;
    t.Base_Icms = v("BASE_ICMS_ITEM");
    if (m_valProdutos > Amount()) {
        t.Vl_Opr = round2(opr);
        t.temVlOpr = true;
    }
    t.Valor_Icms = v("VALOR_ICMS_ITEM");
    if (deduz)
        t.Valor_Icms_Dif = v("VAL_ICMS_DIF_ITEM");
    // A group started by this row takes its ST only when the row's ST percentage is positive.
    if (v("PERC_ST_ITEM") > Amount()) {
        t.Base_Icms_St = v("BASE_ST_ITEM");
        t.Valor_Icms_St = v("VALOR_ST_ITEM");
    }
    t.Valor_Ipi = ipiItem;
    TbTotalNota.push_back(t);
}

void ExtracaoNotaFiscal::fimDocumento()
{
    // The close at the next invoice's first row and this one both check m_aberta, so each invoice
    // is closed once.
    if (!m_aberta)
        return;
    fechaNota();
}

void ExtracaoNotaFiscal::fechaNota()
{
    m_aberta = false;
    TBloco_C &C = m_ctx.SPED.Bloco_C;
    // A count mismatch is reported but the groups are still written from the rows read.
    if (m_linhasDaNota != m_nrItens)
        m_ctx.registraErros({QStringLiteral("Nota %1 série %2 participante %3: %4 itens informados (NR_ITENS) e %5 linhas de itens; "
                                            "os totais (C190) foram gerados com as linhas lidas.")
                                 .arg(m_nota, m_serie, m_credor)
                                 .arg(m_nrItens)
                                 .arg(m_linhasDaNota)});

    // Own invoices with acerto set have their C170 ICMS brought in line with the header before the
    // groups are written.
    if (m_proprio && m_ctx.cfg.CbAcerto && !m_valorIcm.isZero())
        VerificaDiferICMS(FLstICMSDif);

    // First pass: the header's freight (and, for own invoices, expenses, insurance less discount) shared by
    // the groups' operation values; the groups' ICMS summed.
    Amount u, soma;
    // Each group gets its share by operation value: freight 10.00 over 100.00 of products gives a
    // 60.00 group 6.00, making 66.00; own invoices share expenses and insurance less discount as
    // well.
    const Amount rateio = m_proprio ? m_frete + m_despesa + m_seguro - m_desconto : m_frete;
    for (TotalNota &t : TbTotalNota) {
        if (m_valProdutos > Amount()) {
            const Amount parte = rateio * t.Vl_Opr / m_valProdutos;
            t.Vl_Opr = round2(t.Vl_Opr + parte);
            u = round2(u + t.Vl_Opr);
        }
        // Own invoices compare the header's ICMS with the groups' ICMS net of deferral.
        soma += m_proprio ? round2(t.Valor_Icms - t.Valor_Icms_Dif) : round2(t.Valor_Icms);
    }
    // The difference from the header's ICMS is spread: one group takes it all; with more, each
    // adds a, d divided by n, and the last also takes k, what n shares of a leave over.
    const Amount d = m_valorIcm - soma;
    const qsizetype n = qsizetype(TbTotalNota.size());
    Amount a, k;
    if (!d.isZero() && n > 0) {
        if (n == 1) {
            k = d;
        } else {
            a = d / Amount(std::int64_t(n));
            k = d - Amount(std::int64_t(n)) * a;
        }
    }
    // The last group absorbs rounding so that the operation values add up to the invoice's total:
    // a sum of 100.01 against a total of 100.00 takes 0.01 off the last.
    if (n > 0) {
        TotalNota &ultima = TbTotalNota.back();
        if (m_valProdutos > Amount())
            ultima.Vl_Opr = ultima.Vl_Opr - (u - m_valor);
        else
            ultima.Vl_Opr = m_valor;
    }

    // Second pass: one C190 per group, in the order the groups were met.
    for (qsizetype i = 0; i < n; ++i) {
        const TotalNota &t = TbTotalNota[std::size_t(i)];
        TRegistroC190 *r = C.RegistroC190New();
        r->CST_ICMS = t.CodTri;
        r->CFOP = t.Natureza;
        const Amount aliquota = Amount::parse(t.Aliquota).value_or(Amount());
        r->ALIQ_ICMS = aliquota;
        r->VL_OPR = t.Vl_Opr;
        r->VL_BC_ICMS = t.Base_Icms;
        Amount p = round2(t.Valor_Icms) + a;
        if (i == n - 1)
            p += k;
        // Only groups with a positive base carry ICMS, net of their deferral.
        r->VL_ICMS = t.Base_Icms > Amount() ? p - t.Valor_Icms_Dif : Amount();
        // The assessment receives the group's ICMS as written: E110's totals are the sums of the C190
        // lines' VL_ICMS, which is what the tax authority's validator checks them against.
        if (m_tpNatUltima == u"1")
            m_ctx.ApuracaoICMS_E100(r->VL_ICMS, Amount(), Amount(), Amount());
        else if (m_tpNatUltima == u"2")
            m_ctx.ApuracaoICMS_E100(Amount(), r->VL_ICMS, Amount(), Amount());
        r->VL_BC_ICMS_ST = t.Base_Icms_St;
        r->VL_ICMS_ST = t.Valor_Icms_St;
        r->VL_IPI = t.Valor_Ipi;
        // The base reduction is the operation value less the base, written only for a positive
        // rate and a non-negative difference.
        const Amount reducao = t.Vl_Opr - t.Base_Icms;
        r->VL_RED_BC = aliquota > Amount() && reducao >= Amount() ? reducao : Amount();
    }

    // The C101 when the invoice's last row qualified.
    if (m_c101NaUltima && m_temC101) {
        TRegistroC101 *r = C.RegistroC101New();
        if (!TbC101.VL_FCP_UF_DEST.isZero())
            r->VL_FCP_UF_DEST = TbC101.VL_FCP_UF_DEST;
        r->VL_ICMS_UF_DEST = TbC101.VL_ICMS_UF_DEST;
        r->VL_ICMS_UF_REM = TbC101.VL_ICMS_UF_REM;
    }
    // The C101 state is cleared so that the next invoice starts without one.
    m_temC101 = false;
    TbC101 = TotalC101();
}

// Moves whole-cent amounts onto own C170 ICMS values until they add up to the header's ICMS,
// recording in poLstItens each changed row's position in m_acerto, counted from 1, with its step
// in cents.
void ExtracaoNotaFiscal::VerificaDiferICMS(QHash<QString, qint64> &poLstItens)
{
    // Each row's own ICMS, and which rows take none.
    auto icmsDaLinha = [](const LinhaAcerto &l, Amount *deduzido) {
        *deduzido = Amount();
        // This computes each row's ICMS the way GravaC100 would, and reports in *deduzido the
        // deferral taken off.
        if (l.cst2 == u"00" || l.cst2 == u"10" || l.cst2 == u"20" || l.cst2 == u"70")
            return l.valorIcms;
        if (l.baseIcms <= Amount())
            return Amount();
        if (l.difIcms >= l.valorIcms || ajusteSemDeducao(l.codAjuste))
            return l.valorIcms;
        *deduzido = l.difIcms;
        return l.valorIcms - l.difIcms;
    };
    Amount s, e;
    int excluidas = 0;
    for (const LinhaAcerto &l : m_acerto) {
        const Amount dl = icmsDaLinha(l, &e);
        if (dl.isZero())
            ++excluidas;
        else
            s += dl;
    }
    // Nothing is done when the gap is under a cent, or when no row is left to take it.
    Amount x = m_valorIcm - round2(s);
    if (x.raw() > -100 && x.raw() < 100)   // less than a cent
        return;
    // Rows whose ICMS works out to zero are not counted among those that take a share.
    const int elegiveis = m_nrItens - excluidas;
    if (elegiveis <= 0)
        return;
    // For example a gap of 4 cents over two rows gives 2 cents per row; a share with a fraction of
    // a cent is rounded away from zero to whole cents.
    const Amount g = x / Amount(elegiveis);
    // The step: g away from zero to whole cents.
    const std::int64_t cents = g.raw() / 100;
    const std::int64_t resto = g.raw() % 100;
    const std::int64_t passo = cents + (resto != 0 ? (x.raw() > 0 ? 1 : -1) : 0);
    const Amount m = centavos(passo);
    for (std::size_t i = 0; i < m_acerto.size() && !x.isZero(); ++i) {
        const LinhaAcerto &l = m_acerto[i];
        const Amount o = icmsDaLinha(l, &e);
        if (o.isZero() || l.baseIcms.isZero())
            continue;
        // The rate the row would show after the change: base 100.00 with ICMS 18.00 plus 0.02
        // gives 18.02 against 18, so the row qualifies; rows half a point or more off are skipped.
        const Amount taxa = (o + e + m) / l.baseIcms * Amount(100) - l.aliqIcms;
        if (!(taxa.raw() > -5000 && taxa.raw() < 5000))   // within half a point of the item's rate
            continue;
        poLstItens.insert(QString::number(i + 1), passo);
        l.c170->VL_ICMS += m;
        x -= m;
        // A remaining gap under 0.9 of a cent is taken as closed and ends the loop.
        if (x.raw() > -90 && x.raw() < 90)
            x = Amount();
    }
}

// Accumulates the invoice's C101 values. The destination's share is base times the internal rate
// less the row's ICMS: base 1000.00 at 18 with ICMS 120.00 gives 60.00. The invoice's first
// qualifying row sets the totals, and explicit destination or origin values replace the computed
// ones. Later rows add their rounded share only when the internal rate is nonzero and no
// destination value is given.
void ExtracaoNotaFiscal::GeraC101()
{
    m_c101NaUltima = true;
    const Amount base = v("BASE_ICMS_ITEM"), aliqInt = v("PERC_ALIQ_INT"), icms = v("VALOR_ICMS_ITEM");
    const Amount q = base * aliqInt / Amount(100) - icms;
    const Amount dest = v("VAL_ICMS_DEST"), remet = v("VAL_ICMS_REMET");
    if (!m_temC101) {
        m_temC101 = true;
        TbC101 = TotalC101();
        if (const Amount fcp = v("PERC_FCP"); !fcp.isZero())
            TbC101.VL_FCP_UF_DEST = v("BASE_ICM") * fcp / Amount(100);
        if (!aliqInt.isZero()) {
            TbC101.VL_ICMS_UF_DEST = round2(q);
            TbC101.VL_ICMS_UF_REM = Amount();
        }
        if (!dest.isZero())
            TbC101.VL_ICMS_UF_DEST = dest;
        if (!remet.isZero())
            TbC101.VL_ICMS_UF_REM = remet;
    } else if (!aliqInt.isZero() && dest.isZero()) {
        TbC101.VL_ICMS_UF_DEST += round2(q);
    }
}

// The observation code "01" is the one registered as 0460 before this call.
void ExtracaoNotaFiscal::GravaC195()
{
    TRegistroC195 *r = m_ctx.SPED.Bloco_C.RegistroC195New();
    r->COD_OBS = QStringLiteral("01");
    r->TXT_COMPL = QStringLiteral("Observação Ajuste de ICMS");
}

// Writes one adjustment record from the current row and sends its value to the assessment.
void ExtracaoNotaFiscal::GravaC197()
{
    const QString codigo = s("CODIGO");
    m_ctx.cadastros.Grava0200(codigo, s("BARRA"));
    const Amount aliqDif = v("ALIQ_DIF"), valDif = v("VAL_ICMS_DIF"), baseDif = v("BASE_ICMS_DIF");
    Amount cAj = valDif;
    // Without a stated value the adjustment is the base times the rate: 1000.00 at 12 gives
    // 120.00.
    if (!aliqDif.isZero() && valDif.isZero())
        cAj = baseDif / Amount(100) * aliqDif;
    TRegistroC197 *r = m_ctx.SPED.Bloco_C.RegistroC197New();
    r->COD_AJ = s("COD_AJUS_DIF");
    r->DESCR_COMPL_AJ = BuscaDescComp(r->COD_AJ);
    if (s("TP_EMI") == u"0")
        r->COD_ITEM = codigo;
    // Base and rate are written only for a nonzero adjustment under any code but SC50000999.
    if (!cAj.isZero() && r->COD_AJ != kSC50000999) {
        r->VL_BC_ICMS = baseDif;
        r->ALIQ_ICMS = aliqDif;
    }
    r->VL_ICMS = cAj;
    // E110 takes a document's adjustment by the kind its code states, as the validator sums it: third
    // character 0 to 2 a credit, 3 to 5 a debit (of the own operations: fourth character 0 or 3 to 8). A
    // code of another form goes by the invoice's direction.
    const QString &aj = r->COD_AJ;
    const QChar tipo = aj.size() >= 4 ? aj[2] : QChar();
    const QChar apuracao = aj.size() >= 4 ? aj[3] : QChar();
    const bool propria = apuracao == u'0' || (apuracao >= u'3' && apuracao <= u'8');
    const QString tpNat = s("TP_NAT");
    // For example a code whose third character is "4" and fourth "0" goes as the third argument; a
    // code shorter than four characters falls to the invoice's direction.
    if (propria && tipo >= u'0' && tipo <= u'2')
        m_ctx.ApuracaoICMS_E100(Amount(), Amount(), Amount(), cAj);
    else if (propria && tipo >= u'3' && tipo <= u'5')
        m_ctx.ApuracaoICMS_E100(Amount(), Amount(), cAj, Amount());
    else if (tpNat == u"1")
        m_ctx.ApuracaoICMS_E100(Amount(), Amount(), Amount(), cAj);
    else if (tpNat == u"2")
        m_ctx.ApuracaoICMS_E100(Amount(), Amount(), cAj, Amount());
}

// The SC20000008 adjustment takes the configured TTD text; any other takes the invoice number,
// date as dd/MM/yyyy and CNPJ.
QString ExtracaoNotaFiscal::BuscaDescComp(const QString &Codigo)
{
    if (Codigo == kSC20000008)
        return m_ctx.cfg.EdtTTD.trimmed();
    return QStringLiteral("NF: ") + m_ctx.NotaAtual + QStringLiteral("; DT: ") +
           c("DT_EMISSAO").asDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("; CNPJ:") + s("CNPJ");
}

// Uses the row's CFOP without punctuation, or the nature code when it is blank; the argument is
// not read.
QString ExtracaoNotaFiscal::BuscaCFOP(const QString &)
{
    QString cfop = semPontuacao(s("CFOP")).trimmed();
    if (cfop.isEmpty())
        cfop = semPontuacao(s("NATUREZA")).trimmed();
    return cfop;
}

QString ExtracaoNotaFiscal::BuscaContaContabil(const QString &tpNat, const QString &tipoNat, const QString &natCont,
                                               const QString &nota, const QString &credor)
{
    // Both account tables are read once, from each query's current row onward; the first row of
    // each key is kept and an inactive query leaves its table empty.
    if (!m_contasLidas) {
        m_contasLidas = true;
        auto le = [](TTIQuery &q, auto chave, QHash<QString, std::pair<QString, QString>> &destino) {
            if (!q.Active())
                return;
            const int iC = q.fieldIndex(QStringLiteral("CONTAC")), iD = q.fieldIndex(QStringLiteral("CONTAD"));
            for (; !q.eof(); q.next())
                if (!destino.contains(chave(q)))
                    destino.insert(chave(q), {q.field(iC).asString(), q.field(iD).asString()});
        };
        le(m_ctx.QryCtaNatureza, [](const TTIQuery &q) { return q.fieldByName(QStringLiteral("CODIGO")).asString(); },
           m_contaNatureza);
        le(m_ctx.QryCtaContabil,
           [](const TTIQuery &q) {
               return q.fieldByName(QStringLiteral("NUMERO")).asString() + u'|' + q.fieldByName(QStringLiteral("CODCLI")).asString();
           },
           m_contaContabil);
    }
    auto escolhe = [&](const std::pair<QString, QString> &contas) {
        // Direction "1", or "2" with nature "D", takes CONTAC; any other "2" takes CONTAD; other
        // directions get no account.
        if (tpNat == u"1" || (tpNat == u"2" && tipoNat == u"D"))
            return contas.first;
        if (tpNat == u"2")
            return contas.second;
        return QString();
    };
    QString conta;
    if (auto it = m_contaNatureza.constFind(natCont); it != m_contaNatureza.cend())
        conta = escolhe(*it);
    // An empty choice from the nature table falls through to the invoice-and-creditor table.
    if (conta.isEmpty())
        if (auto it = m_contaContabil.constFind(nota + u'|' + credor); it != m_contaContabil.cend())
            conta = escolhe(*it);
    return conta.isEmpty() ? QStringLiteral("0") : conta;
}

const ExtracaoNotaFiscal::UltimaEntrada *ExtracaoNotaFiscal::ultimaEntrada(const QString &codigo)
{
    // The last-entry table is read once, keeping the first row of each item code.
    if (!m_ultEntradaLida) {
        m_ultEntradaLida = true;
        TTIQuery &q = m_ctx.QryUlt_Entrada;
        if (q.Active()) {
            auto t = [&q](const char *coluna) { return q.fieldByName(QString::fromLatin1(coluna)); };
            for (; !q.eof(); q.next()) {
                const QString codigo = t("CODIGO").asString();
                if (m_ultEntrada.contains(codigo))
                    continue;
                UltimaEntrada e;
                e.codMod = t("COD_MOD_ULT_E").asString();
                e.numDoc = t("NUM_DOC_ULT_E").asString();
                e.serie = t("SER_ULT_E").asString();
                e.data = t("DT_ULT_E").asDate();
                e.codPart = t("COD_PART_ULT_E").asString();
                e.quant = quantidade(t("QUANT_ULT_E"));
                e.vlUnit = quantidade(t("VL_UNIT_ULT_E"));
                e.vlUnitBcSt = quantidade(t("VL_UNIT_BC_ST"));
                e.codCli = t("CODCLI").asString();
                e.nome = t("NOME").asString();
                e.codPais = t("COD_PAIS").asString();
                e.cnpj = t("CNPJ").asString();
                e.inscricao = t("INSCRICAO").asString();
                e.codCid = t("COD_CID").asString();
                e.suframa = t("SUFRAMA").asString();
                e.endereco = t("ENDERECO").asString();
                e.numEnd = t("NUM_END").asString();
                e.complemento = t("COMPLEMENTO").asString();
                e.bairro = t("BAIRRO").asString();
                e.tipo = t("TIPO").asString();
                m_ultEntrada.insert(codigo, e);
            }
        }
    }
    const auto it = m_ultEntrada.constFind(codigo);
    // The returned pointer stays valid because nothing is inserted into the table after the first
    // read.
    return it == m_ultEntrada.cend() ? nullptr : &*it;
}

// Writes nothing for an item without a last entry; the date and invoice arguments are not read.
void ExtracaoNotaFiscal::GravaC176(QDate, const QString &sCodigo, const QString &)
{
    const UltimaEntrada *ultima = ultimaEntrada(sCodigo);
    if (!ultima)
        return;
    const UltimaEntrada &e = *ultima;
    TRegistroC176 *r = m_ctx.SPED.Bloco_C.RegistroC176New();
    r->COD_MOD_ULT_E = e.codMod;
    r->NUM_DOC_ULT_E = e.numDoc;
    r->SER_ULT_E = e.serie;
    r->DT_ULT_E = e.data;
    r->COD_PART_ULT_E = e.codPart;
    r->QUANT_ULT_E = e.quant;
    r->VL_UNIT_ULT_E = e.vlUnit;
    r->VL_UNIT_BC_ST = e.vlUnitBcSt;
    // The participant is checked in Locate2 by the last entry's participant code and written with
    // its CODCLI.
    if (!e.codPart.trimmed().isEmpty() && !m_ctx.cadastros.Locate2(QStringLiteral("0150"), e.codPart)) {
        TRegistro0150 *p = m_ctx.SPED.Bloco_0.Registro0150New();
        p->COD_PART = e.codCli;
        p->NOME = e.nome;
        p->COD_PAIS = e.codPais;
        // As every participant registration: type "2" (a legal entity) has a CNPJ, any other a CPF.
        if (e.tipo == u"2")
            p->CNPJ = RemovePontuacao(e.cnpj);
        else
            p->CPF = RemovePontuacao(e.cnpj);
        p->IE = inscricaoEstadual(e.inscricao);
        bool numero = false;
        const int mun = e.codCid.trimmed().toInt(&numero);
        // A city code that is not a number is written as 0.
        p->COD_MUN = numero ? mun : 0;
        p->SUFRAMA = RemovePontuacao(e.suframa);
        p->ENDERECO = e.endereco;
        p->NUM = e.numEnd;
        p->COMPL = e.complemento;
        p->BAIRRO = e.bairro;
    }
}

namespace {

// One query is created on first use and reused by the title, payment, reference and message
// lookups; each closes it before returning.
TTIQuery &consulta(std::unique_ptr<TTIQuery> &q, TTIDatabase &db)
{
    if (!q)
        q = std::make_unique<TTIQuery>(&db);
    return *q;
}

} // namespace

void ExtracaoNotaFiscal::GravaC140()
{
    const QString tpEmi = s("TP_EMI");
    const bool proprio = tpEmi == u"0";
    // Titles are written for model 01 only, unless CbDupTodos is set.
    if (s("ABREVI") != u"01" && !m_ctx.cfg.CbDupTodos)
        return;
    TTIQuery &q = consulta(m_qry, m_ctx.db);
    // Own invoices are looked up by NOTA and take VALOR2; a third party's by the current invoice
    // number and take VALOR.
    abreDuplicatas(q, m_ctx.local, proprio, proprio ? s("NOTA") : m_ctx.NotaAtual, s("CREDOR"), s("SERIE"));
    q.carregaRestante();
    struct Parcela
    {
        QString numero;
        QDate vencimento;
        Amount valor;
    };
    std::vector<Parcela> parcelas;
    QString fatura;
    Amount total;
    const int iValor = q.fieldIndex(proprio ? QStringLiteral("VALOR2") : QStringLiteral("VALOR"));
    for (; !q.eof(); q.next()) {
        // The title number and total come from the first instalment row.
        if (parcelas.empty()) {
            fatura = q.fieldByName(QStringLiteral("FATURA")).asString();
            total = q.fieldByName(QStringLiteral("VALOR_TOT")).asCurrency();
        }
        parcelas.push_back({q.fieldByName(QStringLiteral("NUMERO")).asString(), q.fieldByName(QStringLiteral("DT_VENCTO")).asDate(),
                            q.field(iValor).asCurrency()});
    }
    q.Close();
    // An invoice without instalment rows gets no C140.
    if (parcelas.empty())
        return;
    TBloco_C &C = m_ctx.SPED.Bloco_C;
    TRegistroC140 *t = C.RegistroC140New();
    t->IND_EMIT = proprio ? edEmissaoPropria : edTerceiros;
    t->IND_TIT = tcDuplicata;
    t->NUM_TIT = fatura;
    t->QTD_PARC = int(parcelas.size());
    t->VL_TIT = total;
    for (const Parcela &p : parcelas) {
        TRegistroC141 *r = C.RegistroC141New();
        r->NUM_PARC = numeroParcela(p.numero);
        r->DT_VCTO = p.vencimento;
        r->VL_PARC = p.valor;
    }
}

void ExtracaoNotaFiscal::GravaC112(const QString &)
{
    TTIQuery &q = consulta(m_qry, m_ctx.db);
    abrePagamentoImposto(q, m_ctx.local, s("NOTA"), s("SERIE"));
    q.carregaRestante();
    const QString uf = s("ESTCEP");
    for (; !q.eof(); q.next()) {
        TRegistroC112 *r = m_ctx.SPED.Bloco_C.RegistroC112New();
        r->COD_DA = daGNRE;
        r->UF = uf;
        r->NUM_DA = q.fieldByName(QStringLiteral("OBS")).asString();
        r->COD_AUT = q.fieldByName(QStringLiteral("BARRA")).asString();
        r->VL_DA = q.fieldByName(QStringLiteral("VALOR")).asCurrency();
        r->DT_VCTO = q.fieldByName(QStringLiteral("DT_VEN")).asDate();
        const QDate lancamento = q.fieldByName(QStringLiteral("DT_LAN")).asDate();
        // Without a posting date the payment date is the due date.
        r->DT_PGTO = lancamento.isValid() ? lancamento : r->DT_VCTO;
    }
    q.Close();
}

void ExtracaoNotaFiscal::GravaC113(const QString &)
{
    TTIQuery &q = consulta(m_qry, m_ctx.db);
    CadastrosBloco0 &cad = m_ctx.cadastros;
    TBloco_C &C = m_ctx.SPED.Bloco_C;
    // Registers the company's own participant from Qry0150's current row; a missing column or an
    // exhausted query gives blank fields.
    auto emitente = [&] {
        TTIQuery &e = m_ctx.Qry0150;
        auto t = [&e](const char *coluna) {
            const int i = e.fieldIndex(QString::fromLatin1(coluna));
            return i < 0 || e.eof() ? QString() : e.field(i).asString();
        };
        cad.Grava0150(m_ctx.sCodEmitente, t("NOME"), t("COD_PAIS"), t("CNPJ"), t("INSCRICAO"), t("SUFRAMA"), t("ENDERECO"),
                      t("NUM_END"), t("COMPLEMENTO"), t("BAIRRO"), t("TIPO_CLI"), t("CODMUN"));
    };
    // For TP_EMI "1" the references are the company's own model 55 freight documents, with the
    // series padded to four characters and the number cut to six.
    if (s("TP_EMI") == u"1") {
        abreFreteReferenciado(q, m_ctx.local, s("NOTA"), s("CREDOR"));
        q.carregaRestante();
        for (; !q.eof(); q.next()) {
            emitente();
            TRegistroC113 *r = C.RegistroC113New();
            r->IND_OPER = tpSaidaPrestacao;
            r->IND_EMIT = edEmissaoPropria;
            r->COD_PART = m_ctx.sCodEmitente;
            r->COD_MOD = QStringLiteral("55");
            r->SER = q.fieldByName(QStringLiteral("SERIE")).asString().rightJustified(4, u'0');
            r->NUM_DOC = q.fieldByName(QStringLiteral("NOTA")).asString().left(6);
            r->DT_DOC = q.fieldByName(QStringLiteral("DT_EMISSAO")).asDate();
            r->CHV_DOCe = q.fieldByName(QStringLiteral("CHAVE_NFE")).asString();
        }
        q.Close();
        return;
    }
    abreNotaReferenciada(q, m_ctx.local, s("NOTA"));
    q.carregaRestante();
    const QString tpNat = s("TP_NAT");
    for (; !q.eof(); q.next()) {
        auto t = [&q](const char *coluna) { return q.fieldByName(QString::fromLatin1(coluna)).asString(); };
        TRegistroC113 *r = nullptr;
        // A reference with IND_OPER "0" is the company's own document, its direction taken from
        // the invoice; any other is a third party's entry with its participant registered.
        if (t("IND_OPER") == u"0") {
            emitente();
            r = C.RegistroC113New();
            r->IND_OPER = tpNat == u"1" ? tpSaidaPrestacao : tpEntradaAquisicao;
            r->IND_EMIT = edEmissaoPropria;
            r->COD_PART = m_ctx.sCodEmitente;
            r->NUM_DOC = t("FATURA").left(6);
        } else {
            cad.Grava0150(t("CODCLI"), t("NOME"), t("COD_PAIS"), t("CNPJ"), t("INSCRICAO"), t("SUFRAMA"), t("ENDERECO"),
                          t("NUM_END"), t("COMPLEMENTO"), t("BAIRRO"), t("TIPO_CLI"), t("CODMUN"));
            r = C.RegistroC113New();
            r->IND_OPER = tpEntradaAquisicao;
            r->IND_EMIT = edTerceiros;
            r->COD_PART = t("CODCLI");
            r->NUM_DOC = t("FATURA");
        }
        r->COD_MOD = QStringLiteral("55");
        r->SER = t("SERIE").rightJustified(4, u'0');
        r->DT_DOC = q.fieldByName(QStringLiteral("DT_EMISSAO")).asDate();
        r->CHV_DOCe = t("CHAVE");
    }
    q.Close();
}

QString ExtracaoNotaFiscal::DadosAdicionaisNF(const QString &sFatura, const QString &sTpEmi, const QString &sCredor)
{
    // Splits the message on any line break; own invoices also append each item message preceded by
    // " / ".
    QStringList partes = s("MENSAGEM").split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")));
    if (sTpEmi == u"0") {
        TTIQuery &q = consulta(m_qry, m_ctx.db);
        abreMensagemItens(q, m_ctx.local, sFatura, sCredor);
        q.carregaRestante();
        for (; !q.eof(); q.next())
            partes << QStringLiteral(" / ") + q.fieldByName(QStringLiteral("DESCRICAO")).asString();
        q.Close();
    }
    QString texto = partes.join(u' ');
    // Pipes are removed because they separate the file's fields; the text is then trimmed and cut
    // to 255 characters.
    texto.remove(u'|');
    return texto.trimmed().left(255);
}
