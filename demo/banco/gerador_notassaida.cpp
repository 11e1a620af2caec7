// Exit invoices (NOTA, NOTAITEN): model 55 NF-e issued by the company, numbered in date order across
// the months, with item amounts that add up to the header and ICMS = base × rate rounded to cents.
#include "gerador.h"

#include "identificadores.h"

#include "efd/validadores.h"

namespace demo {

namespace {

// One invoice line as it is built: first the random quantity, gross value and discount, then its
// share of the freight, then nature, situation and taxes. The header totals are sums over these
// fields.
struct ItemSaida
{
    int produto = 0;
    qint64 quantidade = 0;     // thousandths
    qint64 bruto = 0;          // cents
    qint64 desconto = 0;
    qint64 frete = 0;
    qint64 baseIcms = 0;
    int aliquota = 0;          // hundredths of a percent
    qint64 icms = 0;
    qint64 basePis = 0;
    int aliquotaPis = 0;
    int aliquotaCofins = 0;
    qint64 pis = 0;
    qint64 cofins = 0;
    // Set only for nature 6.108 when the partner state's internal rate is above the item rate;
    // otherwise it stays 0.
    qint64 difal = 0;
    // Both text fields are filled in the second loop of geraNotasSaida. They are then copied as-is
    // to the item row.
    QByteArray natureza;
    QByteArray cst;
};

// Spreads `total` over the items in proportion to their gross value; the last item takes the rest.
void rateia(std::vector<ItemSaida> &itens, qint64 total, qint64 ItemSaida::*campo)
{
    qint64 soma = 0;
    qint64 bruto = 0;
    for (const ItemSaida &i : itens)
        bruto += i.bruto;
    for (std::size_t k = 0; k < itens.size(); ++k) {
        // Each item but the last gets arredonda(total × item gross, sum of gross), and the last
        // takes whatever is left, so the parts always add up to exactly `total`. For example, 1000
        // cents of freight over items grossing 300 and 700 gives arredonda(300000, 1000) = 300 to
        // the first and 1000 − 300 = 700 to the last. When every gross is zero, the earlier items
        // get 0 and the last gets it all.
        const qint64 parte = k + 1 == itens.size() ? total - soma : (bruto ? arredonda(total * itens[k].bruto, bruto) : 0);
        itens[k].*campo = parte;
        soma += parte;
    }
}

} // namespace

// Reads m_meses, m_clientes, m_fornecedores and m_produtos and indexes the last three at random,
// so they must already be filled when this runs. Each month's invoices go to NOTA and NOTAITEN,
// and the ICMS of each month lands in m_icmsDebito.
void GeradorDemo::geraNotasSaida(Carga &carga)
{
    // Seeded with the run's seed plus its own label, so this stream depends only on the seed and
    // the label.
    Aleatorio rnd(m_opcoes.semente, u"notas de saída");
    const int ufCodigo = efd::ufIbgeCode(u"SP");
    // Incremented before each use, so the first invoice is 1001 and the counter keeps running from
    // one month into the next.
    qint64 numero = 1000;
    qint64 protocolo = 0;
    // One slot per month, zeroed here and only added to below.
    m_icmsDebito.assign(std::size_t(m_meses.size()), 0);

    for (qsizetype indiceMes = 0; indiceMes < m_meses.size(); ++indiceMes) {
        const Mes &mes = m_meses.at(indiceMes);
        // Each returned date gets one invoice. The number grows with each date in turn.
        const QList<QDate> datas = diasUteis(mes, mes.notasSaida, rnd);
        for (const QDate &data : datas) {
            ++numero;
            // What the invoice is: a sale, a return to a supplier, a bonus or another shipment.
            const int sorteio = int(rnd.entre(0, 999));
            const bool devolucao = sorteio < 20;
            const bool bonificacao = sorteio >= 20 && sorteio < 30;
            const bool remessa = sorteio >= 30 && sorteio < 35;
            // Only returns go to a supplier. Every other kind goes to a customer.
            const Participante &part = devolucao ? m_fornecedores[std::size_t(rnd.entre(0, qint64(m_fornecedores.size()) - 1))]
                                                 : m_clientes[std::size_t(rnd.entre(0, qint64(m_clientes.size()) - 1))];
            const bool interna = part.uf == ufEmpresa();
            // 10 in 1000 draws give "C", 2 give "D" and the rest "S". Only "S" invoices count
            // toward the month's ICMS debit.
            const int situacao = int(rnd.entre(0, 999));
            const char *impresso = situacao < 10 ? "C" : situacao < 12 ? "D" : "S";
            // The same discount percentage, when drawn, applies to every item of the invoice.
            const int descontoPercentual = rnd.chance(20) ? int(rnd.entre(1, 10)) : 0;
            // Whole reais from 15 to 150, kept in cents. Returns never carry freight.
            const qint64 frete = !devolucao && rnd.chance(8) ? rnd.entre(15, 150) * 100 : 0;

            std::vector<ItemSaida> itens(std::size_t(rnd.entre(1, 19)));
            for (ItemSaida &it : itens) {
                it.produto = int(rnd.entre(0, qint64(m_produtos.size()) - 1));
                const Produto &p = m_produtos[std::size_t(it.produto)];
                // Companies buy by the dozen, people a few; appliances one or a few at a time.
                const bool caro = p.preco > 50000;
                // Weighed products get 0.250 to 25.000 in thousandths. The others get whole units,
                // times 1000 to stay in thousandths.
                it.quantidade = p.pesavel ? rnd.entre(250, 25000)
                                          : rnd.entre(1, part.juridica ? (caro ? 4 : 24) : (caro ? 1 : 3)) * 1000;
                // Thousandths times cents, divided by 1000. For example, 2.500 at 1990 cents gives
                // arredonda(2500 × 1990, 1000) = 4975 cents.
                it.bruto = arredonda(it.quantidade * p.preco, 1000);
                // For example, 4975 cents at 5% gives arredonda(24875, 100), which is 248.75 cents
                // before rounding.
                it.desconto = arredonda(it.bruto * descontoPercentual, 100);
            }
            // Must run before the tax loop, because the ICMS base below includes each item's
            // freight share.
            rateia(itens, frete, &ItemSaida::frete);

            qint64 totProdutos = 0, totDesconto = 0, totBase = 0, totIcms = 0, totPis = 0, totCofins = 0, totDifal = 0;
            qint64 peso = 0;
            for (ItemSaida &it : itens) {
                const Produto &p = m_produtos[std::size_t(it.produto)];
                // Nature and ICMS situation by the operation, the destination and the item's taxation.
                if (devolucao)
                    it.natureza = "5.202";
                else if (bonificacao)
                    it.natureza = "5.910";
                else if (remessa)
                    it.natureza = "5.949";
                else if (!interna)
                    it.natureza = part.contribuinte ? "6.102" : "6.108";
                else
                    it.natureza = p.cst == "60" ? "5.405" : "5.102";
                // Other shipments use 41. In-state sales keep the product's own code. Interstate
                // sales keep 40 and turn everything else into 00.
                if (remessa)
                    it.cst = "41";
                else if (interna)
                    it.cst = p.cst;
                else
                    it.cst = p.cst == "40" ? "40" : "00";
                // Only CST 00 items carry a rate. In-state items use the product's rate and
                // interstate items use the rate for the destination state.
                if (it.cst == "00")
                    it.aliquota = interna ? p.aliquota : aliquotaInterestadual(part.uf);
                // The ICMS base includes freight, but the PIS/COFINS base set below does not. For
                // example, gross 10000, discount 500 and freight 300 give 9800. At a rate of 1800
                // that is arredonda(9800 × 1800, 10000) = 1764 cents.
                const qint64 valor = it.bruto - it.desconto + it.frete;
                if (it.cst == "00") {
                    it.baseIcms = valor;
                    it.icms = arredonda(it.baseIcms * it.aliquota, 10000);
                }
                // This is the base times the gap between the rates. For example, base 9800 with
                // internal 1800 and interstate 700 gives arredonda(9800 × 1100, 10000) = 1078.
                if (it.natureza == "6.108" && part.aliquotaInterna > it.aliquota)
                    it.difal = arredonda(it.baseIcms * (part.aliquotaInterna - it.aliquota), 10000);
                // Rates 165 and 760 are 1.65% and 7.60% in hundredths of a percent. Shipments and
                // bonuses keep zero bases even for products with code 01.
                if (p.pisCofins == "01" && !remessa && !bonificacao) {
                    it.basePis = it.bruto - it.desconto;
                    it.aliquotaPis = 165;
                    it.aliquotaCofins = 760;
                    it.pis = arredonda(it.basePis * 165, 10000);
                    it.cofins = arredonda(it.basePis * 760, 10000);
                }
                totProdutos += it.bruto;
                totDesconto += it.desconto;
                totBase += it.baseIcms;
                totIcms += it.icms;
                totPis += it.pis;
                totCofins += it.cofins;
                totDifal += it.difal;
                // Integer half of the quantity in thousandths. It feeds the weights, which are
                // printed with three decimals.
                peso += it.quantidade / 2;
            }

            // Cancelled ("C") and "D" invoices still get written, but they stay out of the monthly
            // debit.
            if (QByteArray(impresso) == "S")
                m_icmsDebito[std::size_t(indiceMes)] += totIcms;
            namespace N = col::NOTA;
            // Six digits with leading zeros. This same value links every NOTAITEN row to its
            // header.
            const QByteArray fatura = QByteArray::number(numero).rightJustified(6, '0');
            Linha &h = carga.linha(tab::NOTA);
            h[N::FATURA] = fatura;
            h[N::SERIE] = "1";
            h[N::DT_EMISSAO] = data;
            h[N::DT_SAIDA] = data;
            h[N::CODCLI] = part.codigo;
            // The header's nature and rate come from the first item only.
            h[N::NATUREZA] = itens.front().natureza;
            h[N::TIPO_FISCAL] = "1";
            h[N::TIPFAT] = "P";
            h[N::IMPRESSO] = impresso;
            // Model "55" and series 1 go into the key, with a random eight-digit code.
            h[N::CHAVE_NFE] = chaveNfe(ufCodigo, data, cnpjEmpresa(), "55", 1, numero, rnd.entre(10000000, 99999999));
            // The protocol is the state code, then a two-digit year, then an 11-digit sequence
            // that counts across all invoices of the run.
            h[N::PROTOCOLO_NFE] = QByteArray::number(ufCodigo) + QByteArray::number(data.year() % 100).rightJustified(2, '0')
                + QByteArray::number(++protocolo).rightJustified(11, '0');
            h[N::ALIQUOTA] = Decimal{itens.front().aliquota, 2};
            h[N::BASE_CALC] = centavos(totBase);
            h[N::VAL_ICMS] = centavos(totIcms);
            h[N::BASE_IPI] = centavos(0);
            h[N::VAL_IPI] = centavos(0);
            h[N::BASE_SUBST] = centavos(0);
            h[N::VAL_SUBST] = centavos(0);
            h[N::VAL_PRODUTOS] = centavos(totProdutos);
            h[N::VAL_FRETE] = centavos(frete);
            h[N::VAL_SEGURO] = centavos(0);
            h[N::DESCONTO] = centavos(totDesconto);
            h[N::DESPESAS] = centavos(0);
            h[N::VAL_PIS] = centavos(totPis);
            h[N::VAL_COFINS] = centavos(totCofins);
            h[N::VAL_IMPORT] = centavos(0);
            h[N::VAL_ICMS_REMET] = centavos(0);
            h[N::VAL_ICMS_DEST] = centavos(totDifal);
            h[N::VAL_DESONERA] = centavos(0);
            // This matches the sum over items of gross − discount + freight share, since rateia
            // hands out exactly `frete`.
            h[N::VALOR] = centavos(totProdutos - totDesconto + frete);
            // Any charged freight gives "1". Otherwise the value is "4" or "2" at random.
            h[N::CIF] = frete > 0 ? "1" : rnd.chance(70) ? "4" : "2";
            h[N::VOLUMES] = int(itens.size());
            // The gross weight is the net weight plus 0.500.
            h[N::PESOB] = Decimal{peso + 500, 3};
            h[N::PESOL] = Decimal{peso, 3};
            h[N::BAI_EST] = "S";
            h[N::MENSAGEM] = "Pedido de venda nº " + QByteArray::number(numero * 7 % 100000);
            carga.grava(h);

            int ordem = 0;
            for (const ItemSaida &it : itens) {
                const Produto &p = m_produtos[std::size_t(it.produto)];
                namespace I = col::NOTAITEN;
                Linha &l = carga.linha(tab::NOTAITEN);
                l[I::FATURA] = fatura;
                l[I::ORDEM] = ++ordem;
                l[I::CODIGO] = p.codigo;
                l[I::COR] = "";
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
                l[I::TRIB_IPI] = "53";
                // Items that got a PIS base report 01. Products coded 01 that were left untaxed
                // (shipments, bonuses) report 49. All others keep the product's own code.
                const QByteArray pisCofins = it.basePis ? QByteArray("01") : p.pisCofins == "01" ? QByteArray("49") : p.pisCofins;
                l[I::TRIB_PIS] = pisCofins;
                l[I::TRIB_COFINS] = pisCofins;
                l[I::QTDE] = Decimal{it.quantidade, 3};
                l[I::PRECO] = centavos(p.preco);
                l[I::VALOR] = centavos(it.bruto);
                l[I::DESCONTO] = centavos(it.desconto);
                l[I::BASE_ICMS] = centavos(it.baseIcms);
                l[I::PERC_ICMS] = Decimal{it.aliquota, 2};
                l[I::BASE_IPI] = centavos(0);
                l[I::PERC_IPI] = Decimal{0, 2};
                l[I::BASE_ST] = centavos(0);
                l[I::PERC_ST] = Decimal{0, 2};
                l[I::VALOR_ST] = centavos(0);
                l[I::BASE_PIS] = centavos(it.basePis);
                l[I::PERC_PIS] = Decimal{it.aliquotaPis, 2};
                l[I::BASE_COFINS] = centavos(it.basePis);
                l[I::PERC_COFINS] = Decimal{it.aliquotaCofins, 2};
                l[I::PERC_DIF] = Decimal{0, 2};
                l[I::VALOR_DIF] = centavos(0);
                // A price in cents times 60 read with four decimals is 60% of the price. For
                // example, 1000 cents (10.00) gives 60000, read as 6.0000.
                l[I::CUSTO] = Decimal{p.preco * 60, 4};
                carga.grava(l);
            }
        }
    }
}

} // namespace demo
