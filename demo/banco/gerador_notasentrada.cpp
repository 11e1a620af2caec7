// Entry invoices (NOTA_ENTRA, NF_ENTRA_ITEN): NF-e of suppliers (purchases for resale, with IPI and ICMS
// withheld by substitution where the goods carry them), materials for own use and customers' returns.
#include "gerador.h"

#include "catalogo.h"
#include "identificadores.h"

#include "efd/validadores.h"

namespace demo {

namespace {

// Builds each month's entry invoices from a stream seeded by the options' seed, one invoice per
// date that diasUteis returns for the month. For each invoice it draws the kind (return, use and
// consumption, or purchase), the participant and the items. It splits the freight over the items,
// then computes ICMS, IPI, ST and PIS/COFINS per item while summing the header totals. It writes
// the NOTA_ENTRA header before its NF_ENTRA_ITEN rows. Each month's ICMS total goes into
// m_icmsCredito, which geraNotasEspeciais reads for the second month, so this method must run
// first.
constexpr int kMargemSt = 4000;    // value added margin of the ST base, hundredths of a percent

// One invoice line under construction: the first loop fills the catalogue fields, rateiaFrete sets
// frete, and the tax loop fills the bases and values. Money is in cents and rates are in
// hundredths of a percent, so 1800 is 18 %.
struct ItemEntrada
{
    QByteArray codigo;
    QByteArray descricao;
    QByteArray unidade;
    QByteArray codFis;
    QByteArray codSped;
    QByteArray tipo;           // P product, M material
    qint64 quantidade = 0;     // thousandths
    qint64 preco = 0;          // unit cost, cents
    qint64 bruto = 0;
    qint64 desconto = 0;
    qint64 frete = 0;
    QByteArray natureza;
    QByteArray cst;
    int aliquota = 0;
    qint64 baseIcms = 0;
    qint64 icms = 0;
    int aliquotaIpi = 0;
    qint64 baseIpi = 0;
    qint64 ipi = 0;
    qint64 baseSt = 0;
    qint64 st = 0;
    qint64 basePis = 0;
    QByteArray pisCofins;
};

// Splits total over the items in proportion to bruto, and the last item takes what is left, so the
// shares always add up to total. For example, a total of 900 over bruto 100 and 200 gives 900 *
// 100 / 300 = 300 to the first item and 900 - 300 = 600 to the last. When every bruto is zero, the
// earlier items get 0 and the last item takes the whole total.
void rateiaFrete(std::vector<ItemEntrada> &itens, qint64 total)
{
    qint64 bruto = 0;
    for (const ItemEntrada &i : itens)
        bruto += i.bruto;
    qint64 soma = 0;
    for (std::size_t k = 0; k < itens.size(); ++k) {
        // The test compares k + 1 with the size, which reads the size fresh each time, so the last
        // index is found even for a one-item vector.
        itens[k].frete = k + 1 == itens.size() ? total - soma : (bruto ? arredonda(total * itens[k].bruto, bruto) : 0);
        soma += itens[k].frete;
    }
}

} // namespace

void GeradorDemo::geraNotasEntrada(Carga &carga)
{
    Aleatorio rnd(m_opcoes.semente, u"notas de entrada");
    const int aliquotaSp = 1800;
    // Resized to one zeroed slot per month on each call, so the sums below start again from zero.
    m_icmsCredito.assign(std::size_t(m_meses.size()), 0);

    for (qsizetype indiceMes = 0; indiceMes < m_meses.size(); ++indiceMes) {
        const Mes &mes = m_meses.at(indiceMes);
        const QList<QDate> datas = diasUteis(mes, mes.notasEntrada, rnd);
        for (const QDate &entrada : datas) {
            // Of the 100 values from 0 to 99, three give a return, two give use and consumption,
            // and the other 95 give a purchase.
            const int sorteio = int(rnd.entre(0, 99));
            const bool devolucao = sorteio < 3;
            const bool usoConsumo = sorteio >= 3 && sorteio < 5;
            Participante *part = nullptr;
            if (devolucao) {
                // A customer that is a taxpayer returns goods with its own invoice.
                for (int tentativa = 0; tentativa < 20 && (!part || !part->contribuinte); ++tentativa)
                    part = &m_clientes[std::size_t(rnd.entre(0, qint64(m_clientes.size()) - 1))];
                // After 20 draws without a taxpayer customer, a supplier issues the return
                // instead. The loop runs at least once because part starts null.
                if (!part->contribuinte)
                    part = &m_fornecedores[std::size_t(rnd.entre(0, qint64(m_fornecedores.size()) - 1))];
            } else {
                part = &m_fornecedores[std::size_t(rnd.entre(0, qint64(m_fornecedores.size()) - 1))];
            }
            const bool interna = part->uf == ufEmpresa();
            const QDate emissao = entrada.addDays(-rnd.entre(0, 4));
            // Numbering is per participant: the counter on the shared Participante goes up, so
            // later invoices from the same party continue the sequence.
            const qint64 numero = ++part->numeroNota;
            const int descontoPercentual = rnd.chance(10) ? int(rnd.entre(1, 5)) : 0;
            const qint64 frete = rnd.chance(10) ? rnd.entre(50, 500) * 100 : 0;

            // Use-and-consumption invoices get 1 to 4 materials, and the other kinds get 1 to 19
            // products.
            std::vector<ItemEntrada> itens(std::size_t(rnd.entre(1, usoConsumo ? 4 : 19)));
            for (ItemEntrada &it : itens) {
                if (usoConsumo) {
                    const MaterialUso &m = m_materiais[std::size_t(rnd.entre(0, qint64(m_materiais.size()) - 1))];
                    it.codigo = m.codigo;
                    it.descricao = m.descricao;
                    it.unidade = m.unidade;
                    it.codFis = m.codFis;
                    it.codSped = "07";
                    it.tipo = "M";
                    // Quantities are in thousandths, so this is 1 to 20 whole units.
                    it.quantidade = rnd.entre(1, 20) * 1000;
                    it.preco = m.preco;
                    it.natureza = interna ? "1.556" : "2.556";
                    it.cst = "90";
                    it.pisCofins = "98";
                } else {
                    const Produto &p = m_produtos[std::size_t(rnd.entre(0, qint64(m_produtos.size()) - 1))];
                    it.codigo = p.codigo;
                    it.descricao = p.descricao;
                    it.unidade = p.unidade;
                    it.codFis = p.codFis;
                    it.codSped = "00";
                    it.tipo = "P";
                    it.quantidade = devolucao ? rnd.entre(1, 5) * 1000
                                              : (p.pesavel ? rnd.entre(5000, 200000) : rnd.entre(6, 120) * 1000);
                    // A purchase costs 60 % of the product's sale price (a price of 1000 gives
                    // 600), while a return comes back at the sale price.
                    it.preco = devolucao ? p.preco : arredonda(p.preco * 60, 100);
                    const bool st = p.cst == "60";
                    if (devolucao)
                        it.natureza = interna ? "1.202" : "2.202";
                    else
                        it.natureza = interna ? (st ? "1.403" : "1.102") : (st ? "2.403" : "2.102");
                    // A product under ST (CST 60) arrives with CST 10, where the supplier
                    // withholds the ST, except on returns, which get 00. A CST 40 product keeps
                    // 40.
                    it.cst = p.cst == "40" ? "40" : (st && !devolucao ? "10" : "00");
                    if (it.cst == "00" || it.cst == "10")
                        it.aliquota = interna ? p.aliquota : 1200;   // any state to São Paulo: 12 %
                    if (!devolucao && p.ipiEntrada > 0)
                        it.aliquotaIpi = p.ipiEntrada;
                    // Only products with PIS/COFINS code "01" get the credit code "50". Every
                    // other product gets "70" and no PIS/COFINS base.
                    it.pisCofins = p.pisCofins == "01" ? "50" : "70";
                }
                // Quantity is in thousandths, so 12 units (12000) at 500 cents gives 12000 * 500 /
                // 1000 = 6000 cents.
                it.bruto = arredonda(it.quantidade * it.preco, 1000);
                it.desconto = arredonda(it.bruto * descontoPercentual, 100);
            }
            rateiaFrete(itens, frete);

            qint64 tProdutos = 0, tDesconto = 0, tBase = 0, tIcms = 0, tBaseIpi = 0, tIpi = 0, tBaseSt = 0, tSt = 0;
            qint64 tIsenta = 0, tOutras = 0, tPis = 0, tCofins = 0;
            for (ItemEntrada &it : itens) {
                // The ICMS base includes the shared freight and excludes the discount. The IPI
                // base below is the gross value alone.
                const qint64 valor = it.bruto - it.desconto + it.frete;
                if (it.aliquotaIpi > 0) {
                    it.baseIpi = it.bruto;
                    it.ipi = arredonda(it.baseIpi * it.aliquotaIpi, 10000);
                }
                if (it.cst == "00" || it.cst == "10") {
                    it.baseIcms = valor;
                    it.icms = arredonda(it.baseIcms * it.aliquota, 10000);
                }
                if (it.cst == "10") {
                    // The ST base adds the 40 % margin to value plus IPI. For example, a value of
                    // 10000 with no IPI gives a base of 14000; 18 % of that is 2520, less an ICMS
                    // of 1800, leaves an ST of 720. The max call keeps the ST from going negative
                    // when the own ICMS is higher.
                    it.baseSt = arredonda((valor + it.ipi) * (10000 + kMargemSt), 10000);
                    it.st = std::max<qint64>(0, arredonda(it.baseSt * aliquotaSp, 10000) - it.icms);
                }
                // Exempt (CST 40) and other (CST 90) values feed the header's ISENTA_ICM and
                // OUTRAS_ICM. Items with CST 00 and 10 feed the base instead.
                if (it.cst == "40")
                    tIsenta += valor;
                else if (it.cst == "90")
                    tOutras += valor;
                if (it.pisCofins == "50") {
                    it.basePis = it.bruto - it.desconto;
                    // PIS is 1.65 % and COFINS 7.60 % of the value after the discount, rounded per
                    // item before summing.
                    tPis += arredonda(it.basePis * 165, 10000);
                    tCofins += arredonda(it.basePis * 760, 10000);
                }
                tProdutos += it.bruto;
                tDesconto += it.desconto;
                tBase += it.baseIcms;
                tIcms += it.icms;
                tBaseIpi += it.baseIpi;
                tIpi += it.ipi;
                tBaseSt += it.baseSt;
                tSt += it.st;
            }

            // Only the ICMS of these invoices is credited. ST and IPI stay out of the month's
            // credit.
            m_icmsCredito[std::size_t(indiceMes)] += tIcms;
            const QByteArray nota = QByteArray::number(numero);
            namespace N = col::NOTA_ENTRA;
            Linha &h = carga.linha(tab::NOTA_ENTRA);
            h[N::NOTAFISCAL] = nota;
            h[N::CREDOR] = part->codigo;
            h[N::SERIE] = "1";
            h[N::TIPO] = "1";
            // The header's nature and rate come from the first item, even when later items carry a
            // different CFOP or rate.
            h[N::NATUREZA] = itens.front().natureza;
            h[N::DT_EMISSAO] = emissao;
            h[N::DT_ENTRADA] = entrada;
            // The 14-digit field of the key gets the participant's cnpj as it is for a legal
            // entity; otherwise the document is padded with leading zeros to 14 digits.
            h[N::NSU] = chaveNfe(efd::ufIbgeCode(QString::fromLatin1(part->uf)), emissao,
                                 part->juridica ? part->cnpj : QByteArray(part->cnpj).rightJustified(14, '0'), "55",
                                 1, numero, rnd.entre(10000000, 99999999));
            h[N::ALIQUOTA] = Decimal{itens.front().aliquota, 2};
            h[N::BASE_ICM] = centavos(tBase);
            h[N::VALOR_ICM] = centavos(tIcms);
            h[N::ISENTA_ICM] = centavos(tIsenta);
            h[N::OUTRAS_ICM] = centavos(tOutras);
            h[N::BASE_IPI] = centavos(tBaseIpi);
            h[N::VALOR_IPI] = centavos(tIpi);
            h[N::ISENTA_IPI] = centavos(0);
            // The gross value that has no IPI base is reported as "other" for IPI.
            h[N::OUTRAS_IPI] = centavos(tProdutos - tBaseIpi);
            h[N::BASE_ST] = centavos(tBaseSt);
            h[N::VALOR_ST] = centavos(tSt);
            h[N::VAL_PRODUTOS] = centavos(tProdutos);
            h[N::FRETENF] = centavos(frete);
            h[N::SEGURO] = centavos(0);
            h[N::DESCONTO] = centavos(tDesconto);
            h[N::DESPESA] = centavos(0);
            h[N::PIS] = centavos(tPis);
            h[N::COFINS] = centavos(tCofins);
            // The invoice total adds the freight, IPI and ST to the products less the discount;
            // insurance and expenses are always zero here.
            h[N::VALOR] = centavos(tProdutos - tDesconto + frete + tIpi + tSt);
            h[N::BASE_ICMS_DIF] = centavos(0);
            h[N::VAL_ICMS_DIF] = centavos(0);
            h[N::ALIQ_DIF] = Decimal{0, 2};
            h[N::TP_FRETE] = frete > 0 ? "2" : "4";
            if (!usoConsumo)
                h[N::MENSAGEM] = "Pedido de compra nº " + QByteArray::number(numero % 10000 + 1);
            carga.grava(h);

            int ordem = 0;
            for (const ItemEntrada &it : itens) {
                namespace I = col::NF_ENTRA_ITEN;
                Linha &l = carga.linha(tab::NF_ENTRA_ITEN);
                l[I::NUMERO] = nota;
                l[I::CODCRE] = part->codigo;
                l[I::SERIE] = "1";
                l[I::ORDEM] = ++ordem;
                l[I::CODIGO] = it.codigo;
                l[I::COR] = "";
                l[I::TAM] = "";
                l[I::DESCRICAO] = it.descricao;
                l[I::TIPO] = it.tipo;
                // Only products (type P) move stock; materials do not.
                l[I::ESTOQUE] = it.tipo == "P" ? "S" : "N";
                l[I::NATUREZA] = it.natureza;
                l[I::UNIDADE] = it.unidade;
                l[I::CLAFIS] = it.codFis;
                l[I::CODSPED] = it.codSped;
                l[I::ORIGEM] = "0";
                l[I::CLATRIB] = it.cst;
                // The IPI charged is credited (E520): an entry with credit ("00"), else not taxed ("03").
                l[I::TRIB_IPI] = it.aliquotaIpi > 0 ? "00" : "03";
                l[I::TRIB_PIS] = it.pisCofins;
                l[I::TRIB_COFINS] = it.pisCofins;
                // Written with three decimals, so 12000 thousandths appear as 12.000.
                l[I::QTDE] = Decimal{it.quantidade, 3};
                l[I::VALOR] = centavos(it.preco);
                l[I::VALOR_TOT] = centavos(it.bruto);
                l[I::VAL_DESC] = centavos(it.desconto);
                l[I::VAL_FRETE] = centavos(it.frete);
                l[I::BASE_ICMS] = centavos(it.baseIcms);
                l[I::ICMS] = Decimal{it.aliquota, 2};
                l[I::VAL_ICMS] = centavos(it.icms);
                l[I::BASE_IPI] = centavos(it.baseIpi);
                l[I::VLR_IPI] = Decimal{it.aliquotaIpi, 2};
                l[I::BASE_ST] = centavos(it.baseSt);
                l[I::VALOR_ST] = centavos(it.st);
                l[I::BASE_PIS] = centavos(it.basePis);
                l[I::BASE_COFINS] = centavos(it.basePis);
                carga.grava(l);
            }
        }
    }
}

} // namespace demo
