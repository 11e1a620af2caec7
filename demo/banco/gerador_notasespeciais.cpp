// Fixed invoices of every month, for the paths the random families leave out: exits of models 01 and 65,
// one without its authorisation protocol, a cancelled one, series 890, reduced bases, deferral with its
// adjustment codes, ST and IPI, a complementary invoice, consignment, fixed-asset and service natures,
// colour billing, item text lines, a long message, exemption relief, exports and a SUFRAMA customer;
// entries of models 1B and 04, a purchase with the rate difference, one with ST that is resold to another
// state and a freight link; their titles, a GNRE payment, referenced documents and accounts. Own numbers
// (9MMkkk for exits, 5MMkk for entries) and the same set at every scale, so that nothing depends on the
// draw.
#include "gerador.h"

#include "identificadores.h"

#include "efd/validadores.h"

#include <algorithm>

namespace demo {

namespace {

// Writes a fixed set of documents for each month, so every scale gets the same set. It first
// writes reference rows (natures, a colour, subgroups) and two participants of its own, then picks
// products and participants from the generated catalogue with small search lambdas. Inside the
// month loop, the entrada and saida lambdas price and tax their items, write a header, item rows
// and titles, and return the numbers and keys that later documents reference. For this reason
// entries come before exits: exit 5 links the freight entry, and exit 13 references the first
// purchase's key. Each month's ICMS credits and debits are summed in locals, and the second
// month's wholesale sale uses them with m_icmsCredito and m_icmsDebito to size itself. The chaves
// pointer picks the stream that draws the key digits.
constexpr int kAliquotaSp = 1800;
// The ST margin of 40 % is applied as the factor (10000 + 4000) / 10000 = 1.4.
constexpr int kMargemSt = 4000;
// Adjustment codes of São Paulo (the company's state) of the deferral natures: a credit (third and fourth
// characters "10"), a debit ("50") and another credit ("20").
constexpr const char *kAjusteComum = "SP10090718";
constexpr const char *kAjusteSemDeducao = "SP50000999";
constexpr const char *kAjusteTtd = "SP20000008";

// One NATUREZA row for each table entry. An empty codAj leaves COD_AJ_SPED unwritten.
struct NaturezaEspecial
{
    const char *natureza;
    const char *cfop;
    const char *descricao;
    const char *tipo;
    const char *tpBase;
    const char *dupli;
    const char *natCont;
    const char *codAj;
};

// Only the natures whose tipo is "V" get PIS/COFINS with rates of 1.65 % and 7.60 %; the others
// get zero rates.
const NaturezaEspecial kNaturezasEspeciais[] = {
    {"5.102.1", "5102", "Venda com diferimento parcial do ICMS", "V", "1", "S", "VEN", kAjusteComum},
    {"5.102.2", "5102", "Venda com diferimento total do ICMS", "V", "1", "S", "VEN", kAjusteSemDeducao},
    {"5.102.3", "5102", "Venda com diferimento por regime especial", "V", "1", "S", "VEN", kAjusteTtd},
    {"5.102.9", "5102", "Complemento de preço e ICMS", "I", "1", "N", "", ""},
    {"5.917", "5917", "Remessa de mercadoria em consignação", "C", "1", "N", "", ""},
    {"5.551", "5551", "Venda de bem do ativo imobilizado", "A", "1", "S", "", ""},
    {"5.933", "5933", "Prestação de serviço tributado pelo ISSQN", "S", "1", "S", "", ""},
    {"6.109", "6109", "Venda para a Zona Franca de Manaus", "V", "1", "S", "VEN", ""},
    {"7.102", "7102", "Venda de mercadoria para o exterior", "V", "1", "S", "", ""},
};

// Callers set the inputs and pass items by value into entrada or saida, which fill the computed
// fields. The defaults give one unit with the full value as ICMS base and no deferral, ST or IPI.
struct ItemEspecial
{
    int produto = 0;
    qint64 quantidade = 1000;   // thousandths
    QByteArray natureza = "5.102";
    QByteArray cst = "00";
    int aliquota = 0;           // hundredths of a percent
    int base = 10000;           // share of the value that is the ICMS base (reduced bases), hundredths
    int percDif = 0;            // deferred share of the ICMS, hundredths of a percent
    bool st = false;
    int aliquotaSt = kAliquotaSp;
    int aliquotaIpi = 0;
    QByteArray cor;
    qint64 preco = -1;          // cents; the product's price when negative
    // computed
    qint64 bruto = 0, desconto = 0, acessorias = 0, baseIcms = 0, icms = 0, dif = 0, baseIpi = 0, ipi = 0,
           baseSt = 0, valorSt = 0;
};

// Splits total over the items in proportion to bruto and writes each share into the member that
// campo points to; the last item takes the remainder, so the shares add up to total. For example,
// 5000 over bruto 1000 and 4000 gives 1000 and 4000. When every bruto is zero, the last item takes
// it all.
void rateia(std::vector<ItemEspecial> &itens, qint64 total, qint64 ItemEspecial::*campo)
{
    qint64 bruto = 0, soma = 0;
    for (const ItemEspecial &i : itens)
        bruto += i.bruto;
    for (std::size_t k = 0; k < itens.size(); ++k) {
        itens[k].*campo = k + 1 == itens.size() ? total - soma : (bruto ? arredonda(total * itens[k].bruto, bruto) : 0);
        soma += itens[k].*campo;
    }
}

// A day of the month that is not a Sunday, not after the month's last generated day.
QDate diaDoMes(const GeradorDemo::Mes &mes, int dia)
{
    // The day is clamped to the month's last generated day. A Sunday moves back one day, unless it
    // is the month's first day, in which case it moves forward.
    QDate d(mes.inicio.year(), mes.inicio.month(), std::clamp(dia, 1, mes.fim.day()));
    if (d.dayOfWeek() == Qt::Sunday)
        d = d > mes.inicio ? d.addDays(-1) : d.addDays(1);
    return d;
}

} // namespace

void GeradorDemo::geraNotasEspeciais(Carga &carga)
{
    // The stream is seeded by the seed and a label, so a given seed always gives the same
    // documents.
    Aleatorio rnd(m_opcoes.semente, u"notas especiais");
    // The resale with ST at each month's end draws its keys from a stream of its own, so that the invoices
    // made before it keep theirs.
    Aleatorio rndRevenda(m_opcoes.semente, u"revenda com ST");
    // Every access key's random digits come from whichever stream this points to; block 17 points
    // it at rndRevenda for a while.
    Aleatorio *chaves = &rnd;
    // The state code of SP, used in the company's own keys and protocol numbers.
    const int ufCodigo = efd::ufIbgeCode(u"SP");

    // ---- Reference rows of these paths ----
    for (const NaturezaEspecial &n : kNaturezasEspeciais) {
        namespace N = col::NATUREZA;
        const bool pisCofins = QByteArray(n.tipo) == "V";
        Linha &l = carga.linha(tab::NATUREZA);
        l[N::NATUREZA] = n.natureza;
        l[N::DESCRICAO] = n.descricao;
        l[N::CFOP] = n.cfop;
        l[N::TIPO] = n.tipo;
        l[N::TP_BASE] = n.tpBase;
        l[N::DUPLI] = n.dupli;
        l[N::ICMS] = "S";
        l[N::IPI] = "N";
        l[N::PIS_COFINS] = pisCofins ? "S" : "N";
        l[N::ALIQ_PIS] = Decimal{pisCofins ? 165 : 0, 2};
        l[N::ALIQ_COFINS] = Decimal{pisCofins ? 760 : 0, 2};
        l[N::COMP_BASE_PICO] = "NNN";
        l[N::CONS_FINAL] = "N";
        l[N::NAT_CONT] = n.natCont;
        // Writes the adjustment code only when the C string is not empty.
        if (*n.codAj)
            l[N::COD_AJ_SPED] = n.codAj;
        carga.grava(l);
    }
    {
        Linha &l = carga.linha(tab::CADCORTIN);
        l[col::CADCORTIN::CODIGO] = "AZ";
        l[col::CADCORTIN::DESCRICAO] = "Azul";
        carga.grava(l);
    }
    for (const auto &g : {std::pair{"IMP", "Impostos"}, std::pair{"DES", "Despesas"}}) {
        Linha &l = carga.linha(tab::SUBGRUPO);
        l[col::SUBGRUPO::CODIGO] = g.first;
        l[col::SUBGRUPO::TIPO] = g.second;
        carga.grava(l);
    }

    // ---- Two participants of their own: a foreign customer and one of the Manaus free zone ----
    const QByteArray estrangeiro = "90001", suframa = "90002";
    {
        namespace E = col::ENTIDADE;
        Linha &l = carga.linha(tab::ENTIDADE);
        l[E::CODCLI] = estrangeiro;
        l[E::NOME] = "Global Home Goods Inc.";
        l[E::TIPO] = "3";
        l[E::CNPJ] = "";
        l[E::INSCRICAO] = "";
        l[E::COD_PAIS] = "2496";
        l[E::ENDERECO] = "Fifth Avenue";
        l[E::NUM_END] = "500";
        l[E::BAIRRO] = "Manhattan";
        l[E::TELEFONE] = "+1 212 555 0100";
        carga.grava(l);
    }
    {
        // A registration of Amazonas: nine digits whose last one is the check digit.
        QByteArray ie;
        // Tries each base from 4123456 upward and each check digit from 0 to 9 until
        // efd::isValidIe accepts "0" + base + digit for AM. The loop has no other exit.
        for (qint64 base = 4123456; ie.isEmpty(); ++base) {
            for (int dv = 0; dv < 10 && ie.isEmpty(); ++dv) {
                const QByteArray t = "0" + QByteArray::number(base) + QByteArray::number(dv);
                if (efd::isValidIe(QString::fromLatin1(t), QStringLiteral("AM")))
                    ie = t;
            }
        }
        const QByteArray cep = "69005000";
        // m_ceps holds the CEPs already written, so a second CADCEP row for the same code is never
        // written.
        if (!m_ceps.contains(cep)) {
            m_ceps.insert(cep);
            Linha &c = carga.linha(tab::CADCEP);
            c[col::CADCEP::CEP] = cep;
            c[col::CADCEP::COD_CID] = "1302603";   // Manaus
            c[col::CADCEP::LOGR_CEP] = "Avenida Eduardo Ribeiro";
            carga.grava(c);
        }
        namespace E = col::ENTIDADE;
        Linha &l = carga.linha(tab::ENTIDADE);
        l[E::CODCLI] = suframa;
        l[E::NOME] = "Amazônia Utilidades Ltda";
        l[E::TIPO] = "2";
        // The CNPJ draws from rnd, so it shifts every later draw of rnd, including the key digits.
        l[E::CNPJ] = formataCnpj(geraCnpj(rnd));
        l[E::INSCRICAO] = ie;
        l[E::SUFRAMA] = "200106023";
        l[E::COD_PAIS] = "1058";
        l[E::ENDERECO] = "Avenida Eduardo Ribeiro";
        l[E::NUM_END] = "620";
        l[E::BAIRRO] = "Centro";
        l[E::CEP] = cep;
        l[E::TELEFONE] = "(92) 3233-4455";
        carga.grava(l);
    }

    // In-memory participants for saida, which reads only their codigo.
    Participante pEstrangeiro, pSuframa;
    pEstrangeiro.codigo = estrangeiro;
    pEstrangeiro.uf = "EX";
    pSuframa.codigo = suframa;
    pSuframa.uf = "AM";

    // Products by their taxation, the first of each kind sold by the unit.
    const auto produto = [&](const char *cst, int salto = 0) {
        for (std::size_t i = 0; i < m_produtos.size(); ++i)
            if (m_produtos[i].cst == cst && !m_produtos[i].pesavel && salto-- == 0)
                return int(i);
        return 0;
    };
    const int p00 = produto("00"), p00b = produto("00", 1), p60 = produto("60"), p40 = produto("40");
    // Participants: the first customer of the company's state that is a taxpayer, one of another state,
    // the first person; suppliers of the state and of another.
    const auto cliente = [&](auto criterio) -> const Participante & {
        for (const Participante &p : m_clientes)
            if (criterio(p))
                return p;
        return m_clientes.front();
    };
    const Participante &cliSp = cliente([](const Participante &p) { return p.uf == "SP" && p.contribuinte; });
    const Participante &cliFora = cliente([](const Participante &p) { return p.uf != "SP" && p.contribuinte; });
    const Participante &pessoa = cliente([](const Participante &p) { return !p.juridica && p.uf == "SP"; });
    // Returns the first supplier in or out of SP as asked, or the first supplier when none
    // matches.
    const auto fornecedor = [&](bool doEstado) -> Participante & {
        for (Participante &p : m_fornecedores)
            if ((p.uf == "SP") == doEstado)
                return p;
        return m_fornecedores.front();
    };
    Participante &fornSp = fornecedor(true);
    Participante &fornFora = fornecedor(false);

    // The protocol counter runs across all months and goes up once per exit with a protocol, so
    // protocols never repeat within a run.
    qint64 protocolo = 800000;
    for (qsizetype indiceMes = 0; indiceMes < m_meses.size(); ++indiceMes) {
        const Mes &mes = m_meses.at(indiceMes);
        const int mm = mes.inicio.month();
        // These sums cover only this file's invoices; the second month's balance in block 16 adds
        // them to the ones stored in the members.
        qint64 debito = 0, credito = 0;   // ICMS of these invoices

        // ---- Entries ----
        struct Entrada
        {
            QByteArray numero, credor, chave;
            QDate emissao;
        };
        // Writes one entry invoice with number 5MMkk (500000 + month * 100 + k; for example, month
        // 3 and k 6 give 500306), entered on day 1 + k and issued the day before. It adds two
        // payable instalments. Only model 55 gets an access key. Items with no price are bought at
        // 60 % of the sale price.
        const auto entrada = [&](int k, Participante &part, const char *tipoFiscal, const char *modelo, const QByteArray &natureza,
                                 std::vector<ItemEspecial> itens, qint64 frete, bool difal) {
            const QByteArray numero = QByteArray::number(500000 + mm * 100 + k);
            const QDate dia = diaDoMes(mes, 1 + k);
            const QDate emissao = dia.addDays(-1);
            const bool comChave = QByteArray(modelo) == "55";
            const QByteArray chave = comChave ? chaveNfe(efd::ufIbgeCode(QString::fromLatin1(part.uf)), emissao, part.cnpj, modelo, 1,
                                                         numero.toLongLong(), chaves->entre(10000000, 99999999))
                                              : QByteArray();
            for (ItemEspecial &it : itens) {
                const Produto &p = m_produtos[std::size_t(it.produto)];
                if (it.preco < 0)
                    it.preco = arredonda(p.preco * 60, 100);
                it.natureza = natureza;
                it.bruto = arredonda(it.quantidade * it.preco, 1000);
            }
            // The freight is split into acessorias, which raises each item's ICMS base.
            rateia(itens, frete, &ItemEspecial::acessorias);
            qint64 tProd = 0, tBase = 0, tIcms = 0, tIsenta = 0, tOutras = 0, tBaseIpi = 0, tIpi = 0, tBaseSt = 0, tSt = 0;
            for (ItemEspecial &it : itens) {
                const qint64 valor = it.bruto + it.acessorias;
                if (it.aliquotaIpi) {
                    it.baseIpi = it.bruto;
                    it.ipi = arredonda(it.baseIpi * it.aliquotaIpi, 10000);
                }
                // Only CST 00 and 10 carry ICMS, and ST is computed only on that path. CST 40
                // counts as exempt, and any other CST counts as "other".
                if (it.cst == "00" || it.cst == "10") {
                    it.baseIcms = valor;
                    it.icms = arredonda(valor * it.aliquota, 10000);
                    // The supplier's ST (CST 10): São Paulo's rate on the base with its margin, less the ICMS.
                    if (it.st) {
                        it.baseSt = arredonda((valor + it.ipi) * (10000 + kMargemSt), 10000);
                        it.valorSt = std::max<qint64>(0, arredonda(it.baseSt * kAliquotaSp, 10000) - it.icms);
                    }
                } else if (it.cst == "40") {
                    tIsenta += valor;
                } else {
                    tOutras += valor;
                }
                tProd += it.bruto;
                tBase += it.baseIcms;
                tIcms += it.icms;
                tBaseIpi += it.baseIpi;
                tIpi += it.ipi;
                tBaseSt += it.baseSt;
                tSt += it.valorSt;
            }
            // The month's credit takes the ICMS of every entry, whatever its model.
            credito += tIcms;
            const qint64 total = tProd + frete + tIpi + tSt;
            namespace N = col::NOTA_ENTRA;
            Linha &h = carga.linha(tab::NOTA_ENTRA);
            h[N::NOTAFISCAL] = numero;
            h[N::CREDOR] = part.codigo;
            h[N::SERIE] = "1";
            h[N::TIPO] = tipoFiscal;
            h[N::NATUREZA] = natureza;
            h[N::DT_EMISSAO] = emissao;
            h[N::DT_ENTRADA] = dia;
            if (comChave)
                h[N::NSU] = chave;
            h[N::ALIQUOTA] = Decimal{itens.front().aliquota, 2};
            h[N::BASE_ICM] = centavos(tBase);
            h[N::VALOR_ICM] = centavos(tIcms);
            h[N::ISENTA_ICM] = centavos(tIsenta);
            h[N::OUTRAS_ICM] = centavos(tOutras);
            h[N::BASE_IPI] = centavos(tBaseIpi);
            h[N::VALOR_IPI] = centavos(tIpi);
            h[N::ISENTA_IPI] = centavos(0);
            h[N::OUTRAS_IPI] = centavos(tProd - tBaseIpi);
            h[N::BASE_ST] = centavos(tBaseSt);
            h[N::VALOR_ST] = centavos(tSt);
            h[N::VAL_PRODUTOS] = centavos(tProd);
            h[N::FRETENF] = centavos(frete);
            h[N::SEGURO] = centavos(0);
            h[N::DESCONTO] = centavos(0);
            h[N::DESPESA] = centavos(0);
            h[N::PIS] = centavos(0);
            h[N::COFINS] = centavos(0);
            h[N::VALOR] = centavos(total);
            // The rate difference of a use-and-consumption purchase from another state: São Paulo's rate
            // less the interstate one, on the operation's value.
            const qint64 baseDif = difal ? tProd + frete : 0;
            h[N::BASE_ICMS_DIF] = centavos(baseDif);
            h[N::VAL_ICMS_DIF] = centavos(arredonda(baseDif * (kAliquotaSp - 1200), 10000));
            h[N::ALIQ_DIF] = Decimal{difal ? kAliquotaSp - 1200 : 0, 2};
            if (difal)
                h[N::COD_AJUS_DIF] = kAjusteComum;
            h[N::TP_FRETE] = frete > 0 ? "1" : "9";
            h[N::MENSAGEM] = "Entrada " + QByteArray(modelo) + " nº " + numero;
            carga.grava(h);
            int ordem = 0;
            for (const ItemEspecial &it : itens) {
                const Produto &p = m_produtos[std::size_t(it.produto)];
                namespace I = col::NF_ENTRA_ITEN;
                Linha &l = carga.linha(tab::NF_ENTRA_ITEN);
                l[I::NUMERO] = numero;
                l[I::CODCRE] = part.codigo;
                l[I::SERIE] = "1";
                l[I::ORDEM] = ++ordem;
                l[I::CODIGO] = p.codigo;
                l[I::COR] = "";
                l[I::TAM] = "";
                l[I::DESCRICAO] = p.descricao;
                l[I::TIPO] = "P";
                // The rate-difference purchase is for use and consumption: no stock and SPED code
                // "07".
                l[I::ESTOQUE] = difal ? "N" : "S";
                l[I::NATUREZA] = it.natureza;
                l[I::UNIDADE] = p.unidade;
                l[I::CLAFIS] = p.codFis;
                l[I::CODSPED] = difal ? "07" : "00";
                l[I::ORIGEM] = "0";
                l[I::CLATRIB] = it.cst;
                // The IPI charged is credited (E520): an entry with credit ("00"), else not taxed ("03").
                l[I::TRIB_IPI] = it.aliquotaIpi ? "00" : "03";
                l[I::TRIB_PIS] = "70";
                l[I::TRIB_COFINS] = "70";
                l[I::QTDE] = Decimal{it.quantidade, 3};
                l[I::VALOR] = centavos(it.preco);
                l[I::VALOR_TOT] = centavos(it.bruto);
                l[I::VAL_DESC] = centavos(0);
                l[I::VAL_FRETE] = centavos(it.acessorias);
                l[I::BASE_ICMS] = centavos(it.baseIcms);
                l[I::ICMS] = Decimal{it.aliquota, 2};
                l[I::VAL_ICMS] = centavos(it.icms);
                l[I::BASE_IPI] = centavos(it.baseIpi);
                l[I::VLR_IPI] = Decimal{it.aliquotaIpi, 2};
                l[I::BASE_ST] = centavos(it.baseSt);
                l[I::VALOR_ST] = centavos(it.valorSt);
                l[I::BASE_PIS] = centavos(0);
                l[I::BASE_COFINS] = centavos(0);
                carga.grava(l);
            }
            // Payables: two instalments, "number-1" and "number-2".
            for (int parcela = 1; parcela <= 2; ++parcela) {
                namespace P = col::PAGTO;
                Linha &l = carga.linha(tab::PAGTO);
                l[P::DOCTO] = numero;
                l[P::CODCRE] = part.codigo;
                l[P::SERIE] = "1";
                l[P::DUPLI] = numero + '-' + QByteArray::number(parcela);
                l[P::DT_VEN] = emissao.addDays(30 * parcela);
                // The first instalment takes the floor of half, and the second takes the rest: a
                // total of 1001 gives 500 and 501.
                l[P::VALOR] = centavos(parcela == 1 ? total / 2 : total - total / 2);
                l[P::STATUS] = "N";
                carga.grava(l);
            }
            // The number, creditor, key and issue date are returned so that later exits can
            // reference this entry.
            return Entrada{numero, part.codigo, chave, emissao};
        };

        // The base purchase item: 12 units of p00 at São Paulo's rate. The copies below change
        // only what each path needs.
        ItemEspecial compra;
        compra.produto = p00;
        compra.quantidade = 12000;
        compra.aliquota = kAliquotaSp;
        ItemEspecial compra2 = compra;
        compra2.produto = p00b;
        compra2.quantidade = 6000;
        // Kept for exit 13, which references this key.
        const Entrada e55 = entrada(1, fornSp, "1", "55", "1.102", {compra, compra2}, 0, false);
        entrada(2, fornSp, "14", "1B", "1.102", {compra}, 0, false);
        ItemEspecial produtor = compra2;
        produtor.cst = "90";
        produtor.aliquota = 0;
        // Model 04 with CST 90 and no rate, so its value goes to "other" ICMS and adds no credit.
        entrada(3, fornSp, "15", "04", "1.102", {produtor}, 0, false);
        ItemEspecial uso = compra;
        uso.cst = "90";
        uso.aliquota = 0;
        uso.quantidade = 3000;
        // The only entry with the rate difference: an out-of-state supplier, natures 2.556, and
        // CST 90 with no own ICMS.
        entrada(4, fornFora, "1", "55", "2.556", {uso}, 0, true);
        // The only entry with freight, 4500 cents split over its item. Exit 5 links to it through
        // NF_FRETE.
        const Entrada frete = entrada(5, fornSp, "1", "55", "1.102", {compra2}, 4500, false);

        // ---- Exits ----
        QByteArray chaveReferida;   // the month's interstate sale, referenced by the complementary one
        QByteArray faturaReferida;
        // Writes one exit invoice numbered 9MMkkk (900000 + month * 1000 + k; for example, month 3
        // and k 5 give 903005), dated day 7 + k. Items with no price sell at the product's price.
        // The discount percentage applies to each item's gross value. Insurance and expenses are
        // split into acessorias.
        const auto saida = [&](int k, const Participante &part, const char *tipoFiscal, const char *modelo, int serie,
                               std::vector<ItemEspecial> itens, const char *impresso, bool comProtocolo, int descontoPerc,
                               qint64 seguro, qint64 despesas, qint64 desonera, const QByteArray &tipfat,
                               const QByteArray &mensagem) {
            const QByteArray fatura = QByteArray::number(900000 + mm * 1000 + k);
            const QDate data = diaDoMes(mes, 7 + k);
            for (ItemEspecial &it : itens) {
                const Produto &p = m_produtos[std::size_t(it.produto)];
                if (it.preco < 0)
                    it.preco = p.preco;
                it.bruto = arredonda(it.quantidade * it.preco, 1000);
                it.desconto = arredonda(it.bruto * descontoPerc, 100);
            }
            rateia(itens, seguro + despesas, &ItemEspecial::acessorias);
            qint64 tProd = 0, tDesc = 0, tBase = 0, tIcms = 0, tBaseIpi = 0, tIpi = 0, tBaseSt = 0, tSt = 0, tPis = 0, tCofins = 0;
            for (ItemEspecial &it : itens) {
                const qint64 valor = it.bruto - it.desconto + it.acessorias;
                if (it.aliquotaIpi) {
                    it.baseIpi = it.bruto;
                    it.ipi = arredonda(it.baseIpi * it.aliquotaIpi, 10000);
                }
                // These CSTs carry ICMS on a base reduced by base/10000; percDif then defers part
                // of the ICMS. For example, a value of 10000 with base 7000 gives a base of 7000,
                // and at 12 % that is 840. An ICMS of 1800 with percDif 5000 defers 900.
                if (it.cst == "00" || it.cst == "10" || it.cst == "20" || it.cst == "51" || it.cst == "70" || it.cst == "90") {
                    it.baseIcms = arredonda(valor * it.base, 10000);
                    it.icms = arredonda(it.baseIcms * it.aliquota, 10000);
                    it.dif = arredonda(it.icms * it.percDif, 10000);
                }
                // Here ST depends only on the st flag, not on the CST, and it uses the item's own
                // ST rate.
                if (it.st) {
                    it.baseSt = arredonda((valor + it.ipi) * (10000 + kMargemSt), 10000);
                    it.valorSt = std::max<qint64>(0, arredonda(it.baseSt * it.aliquotaSt, 10000) - it.icms);
                }
                tProd += it.bruto;
                tDesc += it.desconto;
                tBase += it.baseIcms;
                // The header ICMS is net of the deferred part, so a wholly deferred item adds
                // nothing.
                tIcms += it.icms - it.dif;
                tBaseIpi += it.baseIpi;
                tIpi += it.ipi;
                tBaseSt += it.baseSt;
                tSt += it.valorSt;
                // PIS/COFINS is computed on every item, whatever its nature or CST.
                tPis += arredonda((it.bruto - it.desconto) * 165, 10000);
                tCofins += arredonda((it.bruto - it.desconto) * 760, 10000);
            }
            // Cancelled ("C") and unauthorised invoices write their rows but leave the month's
            // debit alone.
            if (QByteArray(impresso) == "S" && comProtocolo)
                debito += tIcms;
            const qint64 total = tProd - tDesc + seguro + despesas + tIpi + tSt;
            // Model 01 gets no access key. The other models are keyed with the company's CNPJ and
            // the invoice's own series.
            const QByteArray chave = QByteArray(modelo) == "01"
                ? QByteArray()
                : chaveNfe(ufCodigo, data, cnpjEmpresa(), modelo, serie, fatura.toLongLong(), chaves->entre(10000000, 99999999));
            namespace N = col::NOTA;
            Linha &h = carga.linha(tab::NOTA);
            h[N::FATURA] = fatura;
            h[N::SERIE] = QByteArray::number(serie);
            h[N::DT_EMISSAO] = data;
            h[N::DT_SAIDA] = data;
            h[N::CODCLI] = part.codigo;
            h[N::NATUREZA] = itens.front().natureza;
            h[N::TIPO_FISCAL] = tipoFiscal;
            h[N::TIPFAT] = tipfat;
            h[N::IMPRESSO] = impresso;
            if (!chave.isEmpty())
                h[N::CHAVE_NFE] = chave;
            // The protocol is the state code, then the year mod 100 padded to two digits, then the
            // counter padded to eleven digits.
            if (comProtocolo)
                h[N::PROTOCOLO_NFE] = QByteArray::number(ufCodigo) + QByteArray::number(data.year() % 100).rightJustified(2, '0')
                    + QByteArray::number(++protocolo).rightJustified(11, '0');
            h[N::ALIQUOTA] = Decimal{itens.front().aliquota, 2};
            h[N::BASE_CALC] = centavos(tBase);
            h[N::VAL_ICMS] = centavos(tIcms);
            h[N::BASE_IPI] = centavos(tBaseIpi);
            h[N::VAL_IPI] = centavos(tIpi);
            h[N::BASE_SUBST] = centavos(tBaseSt);
            h[N::VAL_SUBST] = centavos(tSt);
            h[N::VAL_PRODUTOS] = centavos(tProd);
            h[N::VAL_FRETE] = centavos(0);
            h[N::VAL_SEGURO] = centavos(seguro);
            h[N::DESCONTO] = centavos(tDesc);
            h[N::DESPESAS] = centavos(despesas);
            h[N::VAL_PIS] = centavos(tPis);
            h[N::VAL_COFINS] = centavos(tCofins);
            h[N::VAL_IMPORT] = centavos(0);
            h[N::VAL_ICMS_REMET] = centavos(0);
            h[N::VAL_ICMS_DEST] = centavos(0);
            h[N::VAL_DESONERA] = centavos(desonera);
            h[N::VALOR] = centavos(total);
            h[N::CIF] = "9";
            h[N::VOLUMES] = int(itens.size());
            h[N::PESOB] = Decimal{1000, 3};
            h[N::PESOL] = Decimal{900, 3};
            h[N::BAI_EST] = "S";
            // An empty message is replaced by "Pedido nº" and the invoice number.
            h[N::MENSAGEM] = mensagem.isEmpty() ? "Pedido nº " + fatura : mensagem;
            carga.grava(h);
            int ordem = 0;
            for (const ItemEspecial &it : itens) {
                const Produto &p = m_produtos[std::size_t(it.produto)];
                namespace I = col::NOTAITEN;
                Linha &l = carga.linha(tab::NOTAITEN);
                l[I::FATURA] = fatura;
                l[I::ORDEM] = ++ordem;
                l[I::CODIGO] = p.codigo;
                l[I::COR] = it.cor;
                l[I::TAMANHO] = "";
                l[I::DESCRICAO] = p.descricao;
                l[I::TIPO_IT] = "P";
                l[I::TIPO] = "P";
                l[I::EMPENHO] = "N";
                l[I::NATUREZA] = it.natureza;
                l[I::UNIDADE] = p.unidade;
                l[I::CLA_FIS] = p.codFis;
                l[I::CODSPED] = "00";
                l[I::ORIGEM] = "0";
                l[I::CLA_TRIB] = it.cst;
                l[I::TRIB_IPI] = it.aliquotaIpi ? "50" : "53";
                l[I::TRIB_PIS] = "01";
                l[I::TRIB_COFINS] = "01";
                l[I::QTDE] = Decimal{it.quantidade, 3};
                l[I::PRECO] = centavos(it.preco);
                l[I::VALOR] = centavos(it.bruto);
                l[I::DESCONTO] = centavos(it.desconto);
                l[I::BASE_ICMS] = centavos(it.baseIcms);
                l[I::PERC_ICMS] = Decimal{it.aliquota, 2};
                l[I::BASE_IPI] = centavos(it.baseIpi);
                l[I::PERC_IPI] = Decimal{it.aliquotaIpi, 2};
                l[I::BASE_ST] = centavos(it.baseSt);
                l[I::PERC_ST] = Decimal{it.st ? it.aliquotaSt : 0, 2};
                l[I::VALOR_ST] = centavos(it.valorSt);
                l[I::BASE_PIS] = centavos(it.bruto - it.desconto);
                l[I::PERC_PIS] = Decimal{165, 2};
                l[I::BASE_COFINS] = centavos(it.bruto - it.desconto);
                l[I::PERC_COFINS] = Decimal{760, 2};
                l[I::PERC_DIF] = Decimal{it.percDif, 2};
                l[I::VALOR_DIF] = centavos(it.dif);
                // The cost has four decimals, so preco * 60 is 60 % of the price in currency
                // units: a price of 1000 cents gives 6.0000.
                l[I::CUSTO] = Decimal{p.preco * 60, 4};
                carga.grava(l);
            }
            // The returned itens is the count of item rows written, so text lines can continue the
            // numbering.
            struct Feita
            {
                QByteArray fatura, chave;
                QDate data;
                qint64 total, st;
                int itens;
            };
            return Feita{fatura, chave, data, total, tSt, ordem};
        };
        // Writes receivables numbered fatura + separator + i, padded to two digits after '/'. The
        // last instalment absorbs the remainder: 1000 in three parts gives 333, 333 and 334.
        const auto receber = [&](const QByteArray &fatura, QDate data, qint64 total, int parcelas, char separador) {
            for (int i = 1; i <= parcelas; ++i) {
                namespace R = col::RECEBER;
                Linha &l = carga.linha(tab::RECEBER);
                l[R::NUMERO] = fatura + separador
                    + (separador == '/' ? QByteArray::number(i).rightJustified(2, '0') : QByteArray::number(i));
                l[R::FATURA] = fatura;
                l[R::DT_EMISSAO] = data;
                l[R::DT_VENCTO] = data.addDays(30 * i);
                l[R::VALOR2] = centavos(i < parcelas ? total / parcelas : total - (parcelas - 1) * (total / parcelas));
                l[R::STATUS] = "N";
                l[R::SITUACAO] = "CAR";
                carga.grava(l);
            }
        };
        const auto contabil = [&](const QByteArray &numero, const QByteArray &codcli, const char *credito, const char *debito) {
            Linha &l = carga.linha(tab::CONTABIL);
            l[col::CONTABIL::NUMERO] = numero;
            l[col::CONTABIL::CODCLI] = codcli;
            l[col::CONTABIL::CONTA_C] = credito;
            l[col::CONTABIL::CONTA_D] = debito;
            carga.grava(l);
        };

        // The base sale item: 2 units of p00 at the product's own rate.
        ItemEspecial venda;
        venda.produto = p00;
        venda.quantidade = 2000;
        venda.aliquota = m_produtos[std::size_t(p00)].aliquota;
        ItemEspecial venda2 = venda;
        venda2.produto = p00b;
        venda2.aliquota = m_produtos[std::size_t(p00b)].aliquota;

        // 1. Model 01 with discount, insurance and other expenses, on two instalments "n/01", "n/02".
        {
            const auto f = saida(1, cliSp, "2", "01", 1, {venda, venda2}, "S", true, 5, 3000, 2000, 0, "P", {});
            receber(f.fatura, f.data, f.total, 2, '/');
        }
        // 2. Model 65 to a person.
        saida(2, pessoa, "3", "65", 1, {venda}, "S", true, 0, 0, 0, 0, "P", {});
        // 3. Not authorised: no protocol, left out of the file.
        saida(3, cliSp, "1", "55", 1, {venda}, "S", false, 0, 0, 0, 0, "P", {});
        // 4. Cancelled.
        saida(4, cliSp, "1", "55", 1, {venda, venda2}, "C", true, 0, 0, 0, 0, "P", {});
        // 5. Interstate with ST and IPI, a reduced base and colour billing; three instalments "n-1".."n-3";
        //    the ST paid by GNRE.
        {
            // Both items use the destination state's interstate rate. Only item a carries ST, at
            // the customer's internal rate, on a 70 % base.
            const int inter = aliquotaInterestadual(cliFora.uf);
            ItemEspecial a = venda;
            a.natureza = "6.102";
            a.cst = "70";
            a.aliquota = inter;
            a.base = 7000;
            a.st = true;
            a.aliquotaSt = cliFora.aliquotaInterna;
            a.aliquotaIpi = 500;
            a.cor = "AZ";
            ItemEspecial b = venda2;
            b.natureza = "6.102";
            b.cst = "20";
            b.aliquota = inter;
            b.base = 8000;
            b.aliquotaIpi = 500;
            // The only exit with TIPFAT "T".
            const auto f = saida(5, cliFora, "1", "55", 1, {a, b}, "S", true, 0, 0, 0, 0, "T", {});
            receber(f.fatura, f.data, f.total, 3, '-');
            // Saved before block 9, which references this key.
            chaveReferida = f.chave;
            faturaReferida = f.fatura;
            namespace P = col::PAGTO;
            // A payable for this invoice's ST, due on its date, with an entry in PAGTO1 linked by
            // the same NUM_AP.
            Linha &l = carga.linha(tab::PAGTO);
            l[P::DOCTO] = f.fatura;
            l[P::CODCRE] = "00002";
            l[P::SERIE] = "1";
            l[P::DUPLI] = "GNRE" + f.fatura;
            l[P::DT_VEN] = f.data;
            l[P::VALOR] = centavos(f.st);
            l[P::STATUS] = "N";
            l[P::OBS] = "2026" + f.fatura;
            l[P::BARRA] = "8581000" + f.fatura + "0000";
            l[P::NUM_AP] = "AP" + f.fatura;
            l[P::NUM_OS] = "IMP";
            carga.grava(l);
            Linha &a1 = carga.linha(tab::PAGTO1);
            a1[col::PAGTO1::NUM_AP] = "AP" + f.fatura;
            a1[col::PAGTO1::DT_LAN] = f.data;
            carga.grava(a1);
            // The freight entry of the month carried this invoice.
            Linha &nf = carga.linha(tab::NF_FRETE);
            nf[col::NF_FRETE::NR_FRETE] = frete.numero;
            nf[col::NF_FRETE::CODCRE] = frete.credor;
            nf[col::NF_FRETE::NOTA] = f.fatura;
            nf[col::NF_FRETE::CODCLI] = cliFora.codigo;
            nf[col::NF_FRETE::SERIE] = "1";
            nf[col::NF_FRETE::TIPO] = "S";
            carga.grava(nf);
        }
        // 6-8. Deferral, the deferred ICMS deducted from the item's: 51 with part deferred (ordinary code), 51
        //      wholly deferred, 90 under a special regime.
        {
            ItemEspecial d = venda;
            d.natureza = "5.102.1";
            d.cst = "51";
            // Defers a third of the ICMS. The 5.102.x natures written above give each case its
            // adjustment code.
            d.percDif = 3333;
            saida(6, cliSp, "1", "55", 1, {d}, "S", true, 0, 0, 0, 0, "P", {});
            d.natureza = "5.102.2";
            d.percDif = 10000;
            saida(7, cliSp, "1", "55", 1, {d}, "S", true, 0, 0, 0, 0, "P", {});
            d.natureza = "5.102.3";
            d.cst = "90";
            d.percDif = 5000;
            saida(8, cliSp, "1", "55", 1, {d}, "S", true, 0, 0, 0, 0, "P", {});
        }
        // 9. Complementary price and ICMS of the interstate sale, which it references.
        {
            ItemEspecial c = venda;
            c.natureza = "5.102.9";
            c.quantidade = 1000;
            // One unit at 100.00, with no stock or tax changes other than ICMS at the product's
            // rate.
            c.preco = 10000;
            const auto f = saida(9, cliSp, "1", "55", 1, {c}, "S", true, 0, 0, 0, 0, "P", {});
            Linha &r = carga.linha(tab::NOTA_REF);
            r[col::NOTA_REF::FATURA] = f.fatura;
            r[col::NOTA_REF::CHAVE] = chaveReferida;
            r[col::NOTA_REF::MODELO] = "55";
            carga.grava(r);
            contabil(f.fatura, cliSp.codigo, "3.1.1.01", "1.1.2.01");
        }
        // 10. Consignment, a fixed asset and a service on one invoice; accounts by invoice and participant.
        {
            ItemEspecial c = venda;
            c.natureza = "5.917";
            c.cst = "41";
            c.aliquota = 0;
            ItemEspecial a = venda2;
            a.natureza = "5.551";
            ItemEspecial s = venda;
            s.natureza = "5.933";
            s.cst = "41";
            s.aliquota = 0;
            const auto f = saida(10, cliSp, "1", "55", 1, {c, a, s}, "S", true, 0, 0, 0, 0, "P", {});
            contabil(f.fatura, cliSp.codigo, "3.1.1.01", "1.1.2.01");
        }
        // 11. Series 890, a long message with a pipe and two text lines of the invoice.
        {
            // The message grows one phrase at a time until it exceeds 300 characters.
            QByteArray mensagem = "Documento emitido em regime especial | Autorização nº 0890/" + QByteArray::number(mes.inicio.year());
            while (mensagem.size() <= 300)
                mensagem += " | Mercadoria entregue no endereço do destinatário, conferida na presença do transportador";
            const auto f = saida(11, cliSp, "1", "55", 890, {venda}, "S", true, 0, 0, 0, 0, "P", mensagem);
            const char *textos[][2] = {{"O", "Observação: entrega agendada"}, {"E", "Embalagem: caixas de papelão"}};
            // Text lines continue the item numbering after the invoice's items.
            int ordem = f.itens;
            for (const auto &t : textos) {
                namespace I = col::NOTAITEN;
                Linha &l = carga.linha(tab::NOTAITEN);
                l[I::FATURA] = f.fatura;
                l[I::ORDEM] = ++ordem;
                l[I::CODIGO] = "";
                l[I::COR] = t[0];
                l[I::DESCRICAO] = t[1];
                l[I::TIPO_IT] = "P";
                // Text lines have type "S", no code and zero quantity, and put their kind letter
                // in COR.
                l[I::TIPO] = "S";
                l[I::EMPENHO] = "S";
                l[I::QTDE] = Decimal{0, 3};
                l[I::VALOR] = centavos(0);
                carga.grava(l);
            }
        }
        // 12. Exemption relief over three items of 10.00.
        {
            ItemEspecial i = venda;
            i.produto = p40;
            i.cst = "40";
            i.aliquota = 0;
            i.preco = 1000;
            i.quantidade = 1000;
            // Three identical exempt items of 10.00 each, with 500 cents of relief on the header.
            saida(12, cliSp, "1", "55", 1, {i, i, i}, "S", true, 0, 0, 0, 500, "P", {});
        }
        // 13. A return to the supplier of the month's purchase, referencing its invoice and a coupon.
        {
            ItemEspecial d = venda;
            d.natureza = "5.202";
            d.quantidade = 2000;
            // The return to the supplier is priced at the purchase cost of 60 % of the sale price,
            // at São Paulo's rate.
            d.preco = arredonda(m_produtos[std::size_t(p00)].preco * 60, 100);
            d.aliquota = kAliquotaSp;
            const auto f = saida(13, fornSp, "1", "55", 1, {d}, "S", true, 0, 0, 0, 0, "P", {});
            Linha &r = carga.linha(tab::NOTA_REF);
            r[col::NOTA_REF::FATURA] = f.fatura;
            r[col::NOTA_REF::CHAVE] = e55.chave;
            r[col::NOTA_REF::MODELO] = "55";
            carga.grava(r);
            Linha &c = carga.linha(tab::NOTA_REF);
            c[col::NOTA_REF::FATURA] = f.fatura;
            // The coupon reference is built from the month and the block: month 3 gives "CF3013".
            c[col::NOTA_REF::CHAVE] = "CF" + QByteArray::number(mm * 1000 + 13);
            c[col::NOTA_REF::MODELO] = "2D";
            carga.grava(c);
        }
        // 14. An export; 15. a sale to the free zone.
        {
            ItemEspecial x = venda;
            x.natureza = "7.102";
            // The export writes a CST 41 item with no ICMS to the foreign participant, which has
            // no key or CNPJ of its own.
            x.cst = "41";
            x.aliquota = 0;
            saida(14, pEstrangeiro, "1", "55", 1, {x}, "S", true, 0, 0, 0, 0, "P", {});
            x.natureza = "6.109";
            // The same item is reused for the free-zone sale with CST 40, after the export has
            // been written.
            x.cst = "40";
            const auto f = saida(15, pSuframa, "1", "55", 1, {x}, "S", true, 0, 0, 0, 0, "P", {});
            receber(f.fatura, f.data, f.total, 1, '/');
        }
        // 16. In the second month, a large wholesale sale: the month's ICMS debits exceed its credits.
        if (indiceMes == 1) {
            const std::size_t i = std::size_t(indiceMes);
            // The gap is credits less debits plus 100000 cents, so the sale's ICMS must exceed it.
            // For example, a gap of 250000 with 180 of ICMS per unit gives 250000 / 180 + 1 = 1389
            // units.
            const qint64 falta = m_icmsCredito[i] + credito - m_icmsDebito[i] - debito + 100000;
            ItemEspecial g = venda;
            // The max keeps the ICMS per unit at 1 or more, so the division above never divides by
            // zero.
            const qint64 icmsUnidade = std::max<qint64>(1, arredonda(m_produtos[std::size_t(p00)].preco * g.aliquota, 10000));
            g.quantidade = (falta > 0 ? falta / icmsUnidade + 1 : 1) * 1000;
            const auto f = saida(16, cliSp, "1", "55", 1, {g}, "S", true, 0, 0, 0, 0, "P", {});
            receber(f.fatura, f.data, f.total, 3, '/');
        }
        // 17. At the month's end, keyed from a stream of its own: a purchase with ST of a product taxed by
        //     substitution, and its interstate resale with ST beside a product that was never bought with
        //     ST: the first item has a last entry with ST (its C176), the second none.
        {
            // From here the key digits come from rndRevenda. Pointing back to rnd at the end
            // leaves the next month's keys unchanged.
            chaves = &rndRevenda;
            ItemEspecial compraSt = compra;
            compraSt.produto = p60;
            compraSt.quantidade = 6000;
            compraSt.cst = "10";
            compraSt.st = true;
            // Entry 6 (day 7) receives the ST product with CST 10 and the supplier's ST, so the
            // resale below has an earlier entry with ST.
            entrada(6, fornSp, "1", "55", "1.403", {compraSt}, 0, false);
            ItemEspecial revenda = venda;
            revenda.produto = p60;
            revenda.natureza = "6.102";
            revenda.cst = "10";
            revenda.aliquota = aliquotaInterestadual(cliFora.uf);
            revenda.st = true;
            revenda.aliquotaSt = cliFora.aliquotaInterna;
            // The second item keeps the copied ST flag and rate but uses CST 70 with a 70 % base.
            ItemEspecial outra = revenda;
            outra.produto = p00b;
            outra.cst = "70";
            outra.base = 7000;
            saida(17, cliFora, "1", "55", 1, {revenda, outra}, "S", true, 0, 0, 0, 0, "P", {});
            chaves = &rnd;
        }
        Q_UNUSED(faturaReferida);
    }
}

} // namespace demo
