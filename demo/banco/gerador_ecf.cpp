// Coupon printers: the store's own customer, the card operators and the payment means (MOEDA), the
// ICMS operation letters (TABTRI), a nature without PIS rate, and for every month the reductions Z of
// both stations with their partial totals and payment means, and the coupons with their items.
//
// The totals of a reduction are the sums of its coupons: a rate total (RALTIPO 'T') holds the values of
// the valid items of that rate less their share of the coupon's discount; F1, I1 and N1 likewise for the
// goods under tax substitution, exempt and not taxed; surcharges fall only on coupons whose goods are
// all F, I or N, so that the rate totals stay the sums of their items. The gross sale is the sum of
// the rate totals, F1, I1, N1, the discounts and the cancellations (cancelled coupons and items).
#include "gerador.h"

#include "identificadores.h"

#include <algorithm>
#include <array>

namespace demo {

namespace {

constexpr int kEmpresaCupom = 1;
constexpr int kCuponsPorReducao = 6;             // per station and day; the big month multiplies it
constexpr const char *kClienteLoja = "90010";     // EMP_PARAM LOJ/100: the store's anonymous buyer
constexpr const char *kOperadora1 = "90011";      // card operators
constexpr const char *kOperadora2 = "90012";
constexpr const char *kClienteAusente = "99999";  // a buyer that is not in ENTIDADE
constexpr const char *kProdutoNaoTributado = "80001";

// The printers: station, serial number, CRO, first CRZ and COO, grand total at the start (cents).
struct Impressora
{
    const char *estacao;
    const char *serie;
    int cro;
    qint64 crz;
    qint64 coo;
    qint64 grandeTotal;
    bool indiceComT;    // this printer writes the item's partial total as "T01" instead of "01"
};

// The rate totals of the printers: index and rate (hundredths).
struct Totalizador
{
    int indice;
    int aliquota;
};
constexpr Totalizador kTotalizadores[] = {{1, 700}, {2, 1800}, {3, 1200}};

int indiceDaAliquota(int aliquota)
{
    for (const Totalizador &t : kTotalizadores)
        if (t.aliquota == aliquota)
            return t.indice;
    return 2;
}

// Kind of a coupon item by its ICMS situation.
enum class Tipo { Tributado, Substituicao, Isento, NaoTributado };

struct ItemCupom
{
    QByteArray produto;
    Tipo tipo = Tipo::Tributado;
    int aliquota = 0;           // hundredths; 0 for F, I, N
    qint64 quantidade = 1000;   // thousandths
    qint64 unitario = 0;        // cents
    int cfop = 5102;            // 0: NULL
    bool cancelado = false;
    qint64 valor() const { return quantidade * unitario / 1000; }   // truncated to cents
};

struct Cupom
{
    QByteArray cliente;
    bool cancelado = false;
    qint64 acrescimo = 0;
    qint64 descontoPercentual = 0;  // whole percent of the goods value
    std::vector<ItemCupom> itens;
};

struct TotaisReducao
{
    std::array<qint64, 4> porIndice{};  // index 1..3
    qint64 f = 0, i = 0, n = 0;
    qint64 acrescimos = 0, descontos = 0, cancelamentos = 0;
    qint64 liquido = 0;                 // the valid coupons' totals
};

} // namespace

void GeradorDemo::geraEcf(Carga &carga)
{
    Aleatorio rnd(m_opcoes.semente, u"ecf");

    // ---- Reference rows ----
    {
        const QString empresaParam = empresaDemo().mid(1, 3);
        Linha &l = carga.linha(tab::EMP_PARAM);
        l[col::EMP_PARAM::EMPRESA] = empresaParam;
        l[col::EMP_PARAM::TIPO] = "LOJ";
        l[col::EMP_PARAM::CODIGO] = 100;
        l[col::EMP_PARAM::VALOR] = kClienteLoja;
        carga.grava(l);
    }
    {
        struct Entidade { const char *codigo; const char *nome; const char *tipo; const char *logradouro; const char *numero; };
        const Entidade entidades[] = {
            {kClienteLoja, "Consumidor Final", "1", Empresa::logradouro, Empresa::numero},
            {kOperadora1, "Rede Exemplo de Cartões S.A.", "2", "Avenida das Nações Unidas", "12901"},
            {kOperadora2, "Adquirente Modelo de Pagamentos Ltda", "2", "Rua Funchal", "418"},
        };
        for (const Entidade &e : entidades) {
            const bool juridica = QByteArray(e.tipo) == "2";
            const QByteArray cep = registraCep(carga, rnd, 4000, 5999, Empresa::municipio, e.logradouro);
            namespace E = col::ENTIDADE;
            Linha &l = carga.linha(tab::ENTIDADE);
            l[E::CODCLI] = e.codigo;
            l[E::NOME] = e.nome;
            l[E::TIPO] = e.tipo;
            l[E::CNPJ] = juridica ? formataCnpj(geraCnpj(rnd)) : formataCpf(geraCpf(rnd));
            l[E::INSCRICAO] = juridica ? formataIe(geraIe(rnd, "SP"), "SP") : QByteArray("ISENTO");
            l[E::COD_PAIS] = "1058";
            l[E::ENDERECO] = e.logradouro;
            l[E::NUM_END] = e.numero;
            l[E::BAIRRO] = juridica ? "Brooklin" : Empresa::bairro;
            l[E::CEP] = cep;
            carga.grava(l);
        }
    }
    {
        // Payment means: each receivable situation is one mean; the card ones name their operator.
        struct Meio { int codigo; const char *descricao; const char *tipo; const char *situacao; const char *operadora; };
        const Meio meios[] = {
            {1, "Dinheiro", "1", "CAR", ""},
            {2, "Cheque", "2", "CHQ", ""},
            {3, "Cartão de crédito Rede Exemplo", "3", "CCR", kOperadora1},
            {4, "Cartão de débito Rede Exemplo", "5", "CDB", kOperadora1},
            {5, "Cartão de crédito Adquirente Modelo", "3", "CC2", kOperadora2},
            {6, "Cartão de débito Adquirente Modelo", "5", "CD2", kOperadora2},
        };
        for (const Meio &m : meios) {
            namespace M = col::MOEDA;
            Linha &l = carga.linha(tab::MOEDA);
            l[M::CODMOE] = m.codigo;
            l[M::DESCRICAO] = m.descricao;
            l[M::TIPO] = m.tipo;
            l[M::SITUACAO] = m.situacao;
            l[M::OPERADORA] = m.operadora;
            carga.grava(l);
        }
    }
    {
        // ICMS operation letters of the situations; the IPI row of "60" is left out by the type.
        const char *const tributos[][3] = {
            {"00", "IC", "T"}, {"40", "IC", "I"}, {"41", "IC", "N"}, {"60", "IC", "F"}, {"60", "IP", "N"},
        };
        for (const auto &t : tributos) {
            Linha &l = carga.linha(tab::TABTRI);
            l[col::TABTRI::CODIGO] = t[0];
            l[col::TABTRI::TIPO] = t[1];
            l[col::TABTRI::OPERACAO] = t[2];
            carga.grava(l);
        }
    }
    {
        // Own production sold on the coupon: PIS and COFINS without their rates (the defaults apply) and
        // the ICMS taken out of their base.
        namespace N = col::NATUREZA;
        Linha &l = carga.linha(tab::NATUREZA);
        l[N::NATUREZA] = "5.101";
        l[N::DESCRICAO] = "Venda de produção do estabelecimento";
        l[N::CFOP] = "5101";
        l[N::TIPO] = "V";
        l[N::TP_BASE] = "1";
        l[N::DUPLI] = "S";
        l[N::ICMS] = "S";
        l[N::IPI] = "N";
        l[N::PIS_COFINS] = "S";
        l[N::ALIQ_PIS] = Decimal{0, 2};
        l[N::ALIQ_COFINS] = Decimal{0, 2};
        l[N::COMP_BASE_PICO] = "NNS";
        l[N::CONS_FINAL] = "S";
        l[N::NAT_CONT] = "VEN";
        carga.grava(l);
    }
    {
        // A newspaper: not taxed (situation 41).
        Linha &f = carga.linha(tab::TABFIS);
        f[col::TABFIS::CODIGO] = "0900";
        f[col::TABFIS::DESCRICAO] = "4902.10.00";
        carga.grava(f);
        namespace P = col::PRODUTO;
        Linha &l = carga.linha(tab::PRODUTO);
        l[P::CODIGO] = kProdutoNaoTributado;
        l[P::DESCRICAO] = "Jornal diário";
        l[P::UNIDADE] = "UN";
        l[P::CODSPED] = "00";
        l[P::CODFIS] = "0900";
        l[P::CODTRIB] = "41";
        l[P::ICMS] = Decimal{0, 2};
        carga.grava(l);
    }

    // ---- Products by kind, for the drawn coupons ----
    std::vector<int> vendaveis;
    std::vector<int> substituicao;
    for (std::size_t i = 0; i < m_produtos.size(); ++i) {
        const Produto &p = m_produtos[i];
        if (p.preco > 100000)
            continue;   // appliances are not sold at the cash register
        vendaveis.push_back(int(i));
        if (p.cst == "60" && !p.pesavel)
            substituicao.push_back(int(i));
    }
    const auto itemDe = [&](int indice, qint64 quantidade) {
        const Produto &p = m_produtos[std::size_t(indice)];
        ItemCupom it;
        it.produto = p.codigo;
        it.quantidade = quantidade;
        it.unitario = p.preco;
        if (p.cst == "60") {
            it.tipo = Tipo::Substituicao;
            it.cfop = 5405;
        } else if (p.cst == "40") {
            it.tipo = Tipo::Isento;
        } else {
            it.aliquota = p.aliquota;
        }
        return it;
    };
    const auto primeiro = [&](const char *cst, bool pesavel, int salto = 0) {
        for (std::size_t i = 0; i < m_produtos.size(); ++i)
            if (m_produtos[i].cst == cst && m_produtos[i].pesavel == pesavel && salto-- == 0)
                return int(i);
        return 0;
    };
    std::vector<const Participante *> compradores;
    for (const Participante &c : m_clientes)
        compradores.push_back(&c);

    // ---- The fixed coupons of the first day of every month, at the first station ----
    const auto cuponsFixos = [&]() {
        std::vector<Cupom> r;
        const int pTributado = primeiro("00", false), pPesavel = primeiro("00", true);
        const int pIsento = primeiro("40", true);
        // A cancelled coupon.
        {
            Cupom c;
            c.cliente = kClienteLoja;
            c.cancelado = true;
            c.itens = {itemDe(pTributado, 2000), itemDe(substituicao.front(), 1000)};
            r.push_back(c);
        }
        // An identified buyer with every kind of item, a NULL CFOP, own production and a cancelled item.
        {
            Cupom c;
            c.cliente = compradores.empty() ? QByteArray(kClienteLoja) : compradores.front()->codigo;
            ItemCupom t = itemDe(pTributado, 1000);
            ItemCupom semCfop = itemDe(primeiro("00", false, 1), 1000);
            semCfop.cfop = 0;
            ItemCupom producao = itemDe(pPesavel, 750);
            producao.cfop = 5101;
            ItemCupom f = itemDe(substituicao.front(), 3000);
            ItemCupom i = itemDe(pIsento, 1250);
            ItemCupom n;
            n.produto = kProdutoNaoTributado;
            n.tipo = Tipo::NaoTributado;
            n.unitario = 450;
            ItemCupom cancelado = itemDe(substituicao.back(), 1000);
            cancelado.cancelado = true;
            c.itens = {t, semCfop, producao, f, i, n, cancelado};
            r.push_back(c);
        }
        // A buyer missing from the participants.
        {
            Cupom c;
            c.cliente = kClienteAusente;
            c.itens = {itemDe(pTributado, 1000)};
            r.push_back(c);
        }
        // Surcharge 1,00 over three items of 5,00: each share truncates to 0,33.
        {
            Cupom c;
            c.cliente = kClienteLoja;
            c.acrescimo = 100;
            for (std::size_t k = 0; k < 3; ++k) {
                ItemCupom it = itemDe(substituicao[k % substituicao.size()], 1000);
                it.unitario = 500;
                c.itens.push_back(it);
            }
            r.push_back(c);
        }
        // A 10 % discount to an identified buyer.
        {
            Cupom c;
            c.cliente = compradores.size() > 1 ? compradores[1]->codigo : QByteArray(kClienteLoja);
            c.descontoPercentual = 10;
            c.itens = {itemDe(pTributado, 3000), itemDe(substituicao.front(), 2000)};
            r.push_back(c);
        }
        return r;
    };

    const auto cupomSorteado = [&]() {
        Cupom c;
        c.cliente = kClienteLoja;
        if (rnd.chance(8) && !compradores.empty())
            c.cliente = rnd.escolhe(compradores)->codigo;
        c.cancelado = rnd.chance(1.5);
        const int quantos = int(rnd.entre(1, 5));
        bool pesavel = false;
        for (int k = 0; k < quantos; ++k) {
            const int indice = rnd.escolhe(vendaveis);
            const Produto &p = m_produtos[std::size_t(indice)];
            const qint64 quantidade = p.pesavel ? rnd.entre(150, 2500) : rnd.entre(1, 3) * 1000;
            pesavel = pesavel || p.pesavel;
            ItemCupom it = itemDe(indice, quantidade);
            it.cancelado = !c.cancelado && k > 0 && rnd.chance(1);
            c.itens.push_back(it);
        }
        if (!c.cancelado && !pesavel && rnd.chance(4))
            c.descontoPercentual = 10;   // the shares stay whole cents: the prices end in 0
        return c;
    };

    // ---- Reductions and coupons ----
    Impressora impressoras[] = {
        {"001", "BE091110100011204567", 2, 1480, 152300, 384512377, false},
        {"002", "DR0713BR000000412345", 1, 917, 98750, 251093410, true},
    };
    qint64 proximoCupom = 1;
    for (int m = 0; m < m_meses.size(); ++m) {
        const Mes &mes = m_meses.at(m);
        const int fator = m == m_meses.size() - 2 ? std::max(1, m_opcoes.escala) : 1;
        const int porReducao = kCuponsPorReducao + 2 * (fator - 1);
        bool primeiroDia = true;
        for (QDate dia = mes.inicio; dia <= mes.fim; dia = dia.addDays(1)) {
            if (dia.dayOfWeek() == Qt::Sunday)
                continue;
            for (Impressora &imp : impressoras) {
                const bool primeiraEstacao = &imp == &impressoras[0];
                // The second station's first day of the month: a reduction without sales.
                const bool semVendas = primeiroDia && !primeiraEstacao;
                std::vector<Cupom> cupons;
                if (!semVendas) {
                    if (primeiroDia)
                        cupons = cuponsFixos();
                    for (int k = 0; k < porReducao; ++k)
                        cupons.push_back(cupomSorteado());
                }

                TotaisReducao tot;
                for (const Cupom &c : cupons) {
                    qint64 produtos = 0;
                    for (const ItemCupom &it : c.itens)
                        if (!it.cancelado)
                            produtos += it.valor();
                    const qint64 desconto = produtos * c.descontoPercentual / 100;
                    const qint64 total = produtos + c.acrescimo - desconto;
                    ++imp.coo;

                    namespace C = col::CUPOMFISCAL;
                    Linha &l = carga.linha(tab::CUPOMFISCAL);
                    l[C::EMPCODIGO] = kEmpresaCupom;
                    l[C::CUPCODIGO] = proximoCupom;
                    l[C::CUPCUPCOD] = imp.coo;
                    l[C::CUPSITUACAO] = c.cancelado ? 2 : 1;
                    l[C::CUPDTEMIS] = dia;
                    l[C::PESCODIGO] = c.cliente;
                    l[C::CUPVLRPRODUTO] = centavos(produtos);
                    l[C::CUPVLRACRES] = centavos(c.acrescimo);
                    l[C::CUPVLRDESC] = centavos(desconto);
                    l[C::CUPVLRTOTAL] = centavos(total);
                    carga.grava(l);

                    // Surcharge shares: truncated, the remainder on the last valid item.
                    std::vector<qint64> partes(c.itens.size(), 0);
                    if (c.acrescimo != 0 && produtos > 0) {
                        qint64 soma = 0;
                        std::size_t ultimo = 0;
                        for (std::size_t k = 0; k < c.itens.size(); ++k) {
                            if (c.itens[k].cancelado)
                                continue;
                            partes[k] = c.acrescimo * c.itens[k].valor() / produtos;
                            soma += partes[k];
                            ultimo = k;
                        }
                        partes[ultimo] += c.acrescimo - soma;
                    }
                    for (std::size_t k = 0; k < c.itens.size(); ++k) {
                        const ItemCupom &it = c.itens[k];
                        namespace P = col::CUPPRODUTO;
                        Linha &p = carga.linha(tab::CUPPRODUTO);
                        p[P::EMPCODIGO] = kEmpresaCupom;
                        p[P::CUPCODIGO] = proximoCupom;
                        p[P::ECFCODIGO] = imp.estacao;
                        p[P::PROCODIGO] = it.produto;
                        if (it.cfop != 0)
                            p[P::CFOCODIGO] = it.cfop;
                        p[P::CPRTXICMS] = Decimal{it.aliquota, 2};
                        p[P::CPRQTDE] = Decimal{it.quantidade * 10, 4};
                        p[P::CPRVLRUNITARIO] = Decimal{it.unitario * 100, 4};
                        switch (it.tipo) {
                        case Tipo::Tributado: {
                            const QByteArray indice = QByteArray::number(indiceDaAliquota(it.aliquota)).rightJustified(2, '0');
                            p[P::CPRINDTOTAL] = imp.indiceComT ? "T" + indice : indice;
                            break;
                        }
                        case Tipo::Substituicao: p[P::CPRINDTOTAL] = "F"; break;
                        case Tipo::Isento: p[P::CPRINDTOTAL] = "I"; break;
                        case Tipo::NaoTributado: p[P::CPRINDTOTAL] = "N"; break;
                        }
                        p[P::CPRSITUACAO] = it.cancelado ? 2 : 1;
                        carga.grava(p);

                        if (c.cancelado || it.cancelado) {
                            tot.cancelamentos += it.valor();
                            continue;
                        }
                        const qint64 valor = it.valor() - it.valor() * c.descontoPercentual / 100 + partes[k];
                        switch (it.tipo) {
                        case Tipo::Tributado: tot.porIndice[std::size_t(indiceDaAliquota(it.aliquota))] += valor; break;
                        case Tipo::Substituicao: tot.f += valor; break;
                        case Tipo::Isento: tot.i += valor; break;
                        case Tipo::NaoTributado: tot.n += valor; break;
                        }
                    }
                    if (!c.cancelado) {
                        tot.acrescimos += c.acrescimo;
                        tot.descontos += desconto;
                        tot.liquido += total;
                    }
                    ++proximoCupom;
                }

                qint64 bruta = tot.f + tot.i + tot.n + tot.descontos + tot.cancelamentos;
                for (qint64 v : tot.porIndice)
                    bruta += v;
                ++imp.crz;
                ++imp.coo;  // the reduction's own counter
                imp.grandeTotal += bruta;

                namespace Z = col::ECFREDUCAOZ;
                Linha &z = carga.linha(tab::ECFREDUCAOZ);
                z[Z::ECFCODIGO] = imp.estacao;
                z[Z::REDNUMSERIE] = imp.serie;
                z[Z::REDDATAMOVIMENTO] = dia;
                z[Z::REDCRO] = imp.cro;
                z[Z::REDCRZ] = imp.crz;
                z[Z::REDCOO] = imp.coo;
                z[Z::REDVLRGRANDETOTAL] = centavos(imp.grandeTotal);
                z[Z::REDVLRVENDABRUTA] = centavos(bruta);
                z[Z::REDVLRACRESCIMOS] = centavos(tot.acrescimos);
                z[Z::REDVLRDESCONTOS] = centavos(tot.descontos);
                z[Z::REDVLRCANCELAMENTOS] = centavos(tot.cancelamentos);
                z[Z::REDVLRSUBSTTRIBUTARIA] = centavos(tot.f);
                z[Z::REDVLRISENTOS] = centavos(tot.i);
                z[Z::REDVLRNAOTRIBUTADO] = centavos(tot.n);
                carga.grava(z);

                const auto aliquota = [&](int indice, const char *tipo, int taxa, qint64 valor) {
                    namespace A = col::ECFREDUCAOZALIQUOTA;
                    Linha &a = carga.linha(tab::ECFREDUCAOZALIQUOTA);
                    a[A::ECFCODIGO] = imp.estacao;
                    a[A::REDDATAMOVIMENTO] = dia;
                    a[A::RALINDICE] = indice;
                    a[A::RALTIPO] = tipo;
                    a[A::RALALIQUOTA] = taxa;
                    a[A::RALVLRTOTAL] = centavos(valor);
                    carga.grava(a);
                };
                if (!semVendas) {
                    // Every rate of the printer, the unused ones with 0.
                    for (const Totalizador &t : kTotalizadores)
                        aliquota(t.indice, "T", t.aliquota, tot.porIndice[std::size_t(t.indice)]);
                    // The printer's own discount and cancellation totals and a non-fiscal one: no C420.
                    if (tot.descontos > 0)
                        aliquota(4, "D", 0, tot.descontos);
                    if (tot.cancelamentos > 0)
                        aliquota(5, "C", 0, tot.cancelamentos);
                    if (primeiroDia)
                        aliquota(91, "T", 1800, 1500);
                }

                // Payment means of the day: cash, cheque and the four cards.
                const int percentuais[] = {40, 5, 25, 12, 10};
                qint64 resto = tot.liquido;
                for (int k = 0; k < 6; ++k) {
                    const qint64 valor = k < 5 ? tot.liquido * percentuais[k] / 100 : resto;
                    resto -= valor;
                    if (valor <= 0)
                        continue;
                    namespace MP = col::ECFREDUCAOZMEIOSPAGAMENTO;
                    Linha &p = carga.linha(tab::ECFREDUCAOZMEIOSPAGAMENTO);
                    p[MP::ECFCODIGO] = imp.estacao;
                    p[MP::REDDATAMOVIMENTO] = dia;
                    p[MP::RMPINDICE] = k + 1;
                    p[MP::RMPVLRTOTAL] = centavos(valor);
                    carga.grava(p);
                }
            }
            primeiroDia = false;
        }
    }
}

// Card and electronic payments: receivables paid by card (and by other means), the payment
// institution with its history codes, bank accounts under the company's tax number and another one,
// representatives that are intermediaries and one that is not, and each month's current-account entries
// of every history type, with the interest of the receivables they settle.
void GeradorDemo::geraPagamentosEletronicos(Carga &carga)
{
    Aleatorio rnd(m_opcoes.semente, u"pagamentos eletronicos");
    constexpr const char *instituicao = "90013";
    {
        const QByteArray cep = registraCep(carga, rnd, 4000, 5999, Empresa::municipio, "Avenida Brigadeiro Faria Lima");
        namespace E = col::ENTIDADE;
        Linha &l = carga.linha(tab::ENTIDADE);
        l[E::CODCLI] = instituicao;
        l[E::NOME] = "Instituição de Pagamento Exemplo S.A.";
        l[E::TIPO] = "2";
        l[E::CNPJ] = formataCnpj(geraCnpj(rnd));
        l[E::INSCRICAO] = "ISENTO";
        l[E::COD_PAIS] = "1058";
        l[E::ENDERECO] = "Avenida Brigadeiro Faria Lima";
        l[E::NUM_END] = "3477";
        l[E::BAIRRO] = "Itaim Bibi";
        l[E::CEP] = cep;
        carga.grava(l);
    }
    {
        // Intermediaries (type 1): a company and a person; type 2 is a sales representative only.
        struct Rep { const char *codigo; const char *nome; const char *tipo; const char *tipoRep; };
        const Rep reps[] = {
            {"R001", "Marketplace Exemplo Comércio Digital Ltda", "2", "1"},
            {"R002", "Carlos Eduardo Pereira", "1", "1"},
            {"R003", "Representações Modelo Ltda", "2", "2"},
        };
        for (const Rep &r : reps) {
            const bool juridica = QByteArray(r.tipo) == "2";
            namespace R = col::REPRESEN;
            Linha &l = carga.linha(tab::REPRESEN);
            l[R::CODREP] = r.codigo;
            l[R::NOME] = r.nome;
            l[R::CNPJ] = juridica ? formataCnpj(geraCnpj(rnd)) : formataCpf(geraCpf(rnd));
            l[R::INSCRICAO] = juridica ? formataIe(geraIe(rnd, "SP"), "SP") : QByteArray();
            l[R::ENDERECO] = "Rua Augusta";
            l[R::BAIRRO] = "Consolação";
            l[R::TIPO] = r.tipo;
            l[R::TIPO_REP] = r.tipoRep;
            l[R::CEP] = registraCep(carga, rnd, 1000, 1999, Empresa::municipio, "Rua Augusta");
            carga.grava(l);
        }
    }
    // History codes: the types read (01, 04, 08, 09), one that is not (02) and one without institution.
    const char *const historicos[][3] = {
        {"H01", "01", instituicao}, {"H04", "04", instituicao}, {"H08", "08", instituicao},
        {"H09", "09", "90011"}, {"H02", "02", instituicao}, {"H99", "01", ""},
    };
    for (const auto &h : historicos) {
        Linha &l = carga.linha(tab::HISTCP);
        l[col::HISTCP::HISTORICO] = h[0];
        l[col::HISTCP::TIPO] = h[1];
        l[col::HISTCP::OPERADORA] = h[2];
        carga.grava(l);
    }
    // Accounts: checking (0) and investment (1) under the company's tax number, a checking account under
    // another one, and a cash account (2) that is left out.
    const QByteArray outroCnpj = formataCnpj(geraCnpj(rnd));
    const struct { const char *conta; const char *tipo; QByteArray cnpj; } contas[] = {
        {"0001", "0", formataCnpj(cnpjEmpresa())}, {"0002", "1", formataCnpj(cnpjEmpresa())},
        {"0003", "0", outroCnpj}, {"0004", "2", formataCnpj(cnpjEmpresa())},
    };
    for (const auto &c : contas) {
        Linha &l = carga.linha(tab::CADCONTA);
        l[col::CADCONTA::CONTA] = c.conta;
        l[col::CADCONTA::TIPO] = c.tipo;
        l[col::CADCONTA::CNPJ] = c.cnpj;
        carga.grava(l);
    }

    qint64 lancamento = 1;
    for (const Mes &mes : m_meses) {
        const QByteArray prefixo = "CT" + mes.inicio.toString(u"yyyyMM").toLatin1() + '-';
        int numero = 0;
        const QDate dia5 = mes.inicio.addDays(std::min(4, int(mes.inicio.daysTo(mes.fim))));
        const QDate dia10 = mes.inicio.addDays(std::min(9, int(mes.inicio.daysTo(mes.fim))));
        // Receivables: by card (the four means) and by cheque, some through a representative.
        const struct { const char *situacao; const char *rep; } recebiveis[] = {
            {"CCR", "R001"}, {"CCR", ""}, {"CDB", "R002"}, {"CC2", "R003"}, {"CD2", ""}, {"CHQ", "R001"},
        };
        std::vector<QByteArray> numeros;
        for (const auto &r : recebiveis) {
            namespace R = col::RECEBER;
            const QByteArray n = prefixo + QByteArray::number(++numero);
            Linha &l = carga.linha(tab::RECEBER);
            l[R::NUMERO] = n;
            l[R::FATURA] = prefixo.left(8) + QByteArray::number(numero);
            l[R::DT_EMISSAO] = dia5;
            l[R::DT_VENCTO] = dia5.addDays(30);
            l[R::VALOR2] = centavos(rnd.entre(5000, 90000));
            l[R::STATUS] = "N";
            l[R::SITUACAO] = r.situacao;
            l[R::CODREP] = r.rep;
            carga.grava(l);
            numeros.push_back(n);
        }
        // Current-account entries: history, account, operation, posting and clearing dates, the
        // receivable it settles (index, -1 none) and its interest.
        const struct { const char *historico; const char *conta; const char *operacao; QDate lan; QDate cont; int recebivel; qint64 juros; } entradas[] = {
            {"H08", "0001", "+", dia5, dia10, 0, 150},          // by posting date, intermediary R001
            {"H01", "0001", "+", dia5, dia10, 2, 0},            // by clearing date, intermediary R002
            {"H01", "0003", "+", dia5, dia10, 1, 0},            // another tax number's account
            {"H04", "0002", "+", dia5, dia10, -1, 0},           // no receivable: no intermediary
            {"H09", "0001", "+", dia5, dia10, 3, 90},           // representative of type 2 only
            {"H02", "0001", "+", dia5, dia10, -1, 0},           // a type that is not read
            {"H99", "0001", "+", dia5, dia10, -1, 0},           // no institution
            {"H01", "0001", "-", dia5, dia10, -1, 0},           // a debit
            {"H01", "0004", "+", dia5, dia10, -1, 0},           // a cash account
            {"H01", "0001", "+", dia5, mes.fim.addDays(3), -1, 0}, // cleared after the month
            {"H08", "0001", "+", mes.fim, mes.fim.addDays(2), 5, 0}, // posted on the last day
        };
        for (const auto &e : entradas) {
            namespace C = col::CONTACOR;
            Linha &l = carga.linha(tab::CONTACOR);
            l[C::LANCAMENTO] = lancamento;
            l[C::CONTA] = e.conta;
            l[C::HISTORICO] = e.historico;
            l[C::OPERACAO] = e.operacao;
            l[C::DT_LAN] = e.lan;
            l[C::DT_CONT] = e.cont;
            l[C::VALOR] = centavos(rnd.entre(10000, 250000));
            carga.grava(l);
            if (e.recebivel >= 0) {
                Linha &b = carga.linha(tab::RECEBERB);
                b[col::RECEBERB::NUMERO] = numeros[std::size_t(e.recebivel)];
                b[col::RECEBERB::LANCAMENTO] = lancamento;
                b[col::RECEBERB::JUROS] = centavos(e.juros);
                carga.grava(b);
            }
            ++lancamento;
        }
    }
}

} // namespace demo
