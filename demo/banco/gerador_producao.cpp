// Inventory, stock and production: the stock sectors (product, material and service sectors, one whose
// SPED code splits its items, one left out of the inventory), the produced items and their inputs (item
// types 01 to 04), two holders of goods, and for every whole month its inventory on the last day and the
// production of the month in the company's module ("C", EMP_PARAM PRO/200): orders with their consumption
// and finished quantities (OF1, MAT_MOV, PA_MOV), formulas of both kinds (PCPFT, PCPFT2), a substitution
// of an input and a transfer between items (OUT_MOV), and production by a third-party knitter (TECEL with
// its entries and exits, COMP_MATERIAL); and the other modules' orders, each giving its statement rows:
// dyeing by colour and with a print (FAL), the fabric's dyeing and its write-off (TINTUR, TINTURB), the
// company's own knitting (TECEL of the FAC code) and a knitting order (OF_MALHA). Nothing depends on the
// scale or draws at random but the holders' documents, so every scale gives the same rows.
#include "gerador.h"

#include "identificadores.h"

namespace demo {

namespace {

constexpr const char *kProdutoAcabado = "60001";    // type 04
constexpr const char *kProdutoProcesso = "60002";   // type 03
constexpr const char *kMateriaPrima = "61001";      // type 01
constexpr const char *kEmbalagem = "61002";         // type 02
constexpr const char *kSubstituto = "61003";        // type 01: the input another one replaces
constexpr const char *kInsumoTerceiro = "61004";    // type 01, a third party's goods in the company's hands
constexpr const char *kMalha = "61005";             // type 04: knitted by a third party
constexpr const char *kDepositario = "90020";       // holds the company's goods
constexpr const char *kProprietario = "90021";      // owns goods the company holds
constexpr const char *kFaccao = "M01";              // EMP_PARAM FAC/80: the company's own knitting
constexpr const char *kMalhariaTerceiro = "T01";    // a third-party knitter
constexpr const char *kCor = "AZ";                  // a colour of the dyeing orders (CADCORTIN)
constexpr const char *kEstampa = "E01";             // a print

} // namespace

void GeradorDemo::geraProducao(Carga &carga)
{
    Aleatorio rnd(m_opcoes.semente, u"producao");
    {
        Linha &l = carga.linha(tab::EMP_PARAM);
        l[col::EMP_PARAM::EMPRESA] = empresaDemo().mid(1, 3);
        l[col::EMP_PARAM::TIPO] = "FAC";
        l[col::EMP_PARAM::CODIGO] = 80;
        l[col::EMP_PARAM::VALOR] = kFaccao;
        carga.grava(l);
    }
    {
        // Sectors: kind, SPED code (empty: the item keeps its code; "03" is in TABSPED with the other item
        // types), in the inventory.
        const struct { const char *codigo; const char *tipo; const char *codsped; const char *inventario; } setores[] = {
            {"ALM", "M", nullptr, "S"}, {"AUX", "M", nullptr, nullptr}, {"PRD", "P", nullptr, "S"},
            {"EPP", "P", "03", "S"},    {"SRV", "S", nullptr, "S"},     {"EXC", "M", nullptr, "N"},
        };
        for (const auto &s : setores) {
            namespace F = col::CADFLUXO;
            Linha &l = carga.linha(tab::CADFLUXO);
            l[F::CODIGO] = s.codigo;
            l[F::TIPO] = s.tipo;
            if (s.codsped)
                l[F::CODSPED] = s.codsped;
            if (s.inventario)
                l[F::INVENTARIO] = s.inventario;
            carga.grava(l);
        }
    }
    {
        const struct { const char *codigo; const char *ncm; } classes[] = {{"0960", "6006.22.00"}, {"0961", "5205.11.00"}};
        for (const auto &c : classes) {
            Linha &l = carga.linha(tab::TABFIS);
            l[col::TABFIS::CODIGO] = c.codigo;
            l[col::TABFIS::DESCRICAO] = c.ncm;
            carga.grava(l);
        }
        const struct { const char *codigo; const char *descricao; const char *codsped; } produtos[] = {
            {kProdutoAcabado, "Camiseta de malha", "04"}, {kProdutoProcesso, "Camiseta cortada para costura", "03"},
        };
        for (const auto &p : produtos) {
            namespace P = col::PRODUTO;
            Linha &l = carga.linha(tab::PRODUTO);
            l[P::CODIGO] = p.codigo;
            l[P::DESCRICAO] = p.descricao;
            l[P::UNIDADE] = "PC";
            l[P::CODSPED] = p.codsped;
            l[P::CODFIS] = "0960";
            l[P::CODTRIB] = "00";
            l[P::ICMS] = Decimal{18, 0};
            carga.grava(l);
        }
        const struct { const char *codigo; const char *descricao; const char *unidade; const char *codsped; } materiais[] = {
            {kMateriaPrima, "Fio de algodão", "KG", "01"},   {kEmbalagem, "Saco plástico", "UN", "02"},
            {kSubstituto, "Fio de algodão penteado", "KG", "01"}, {kInsumoTerceiro, "Fio tinto de terceiro", "RL", "01"},
            {kMalha, "Malha de algodão", "KG", "04"},
        };
        for (const auto &m : materiais) {
            namespace M = col::MATERIAL;
            Linha &l = carga.linha(tab::MATERIAL);
            l[M::CODIGO] = m.codigo;
            l[M::DESCRICAO] = m.descricao;
            l[M::UNIDADE] = m.unidade;
            l[M::CODSPED] = m.codsped;
            l[M::CODFIS] = "0961";
            l[M::GRUPO] = "01";
            l[M::SUB_GRUPO] = "01";
            l[M::DIVISOR] = Decimal{1, 0};
            l[M::PRE_MEDIO] = Decimal{0, 2};
            carga.grava(l);
        }
        // Formulas: the finished product of the raw material and the packaging (both kinds of formula);
        // the product in process of the input the raw material replaces.
        const char *const formulas2[][3] = {{kProdutoAcabado, kMateriaPrima, "M"}, {kProdutoAcabado, kEmbalagem, "M"},
                                            {kProdutoProcesso, kSubstituto, "M"}};
        for (const auto &f : formulas2) {
            Linha &l = carga.linha(tab::PCPFT2);
            l[col::PCPFT2::CODIGO] = f[0];
            l[col::PCPFT2::INSUMO] = f[1];
            l[col::PCPFT2::TIPO] = f[2];
            carga.grava(l);
            Linha &m = carga.linha(tab::PCPFT);
            m[col::PCPFT::CODIGO] = f[0];
            m[col::PCPFT::CODIGO2] = f[1];
            m[col::PCPFT::TIPO] = f[2];
            carga.grava(m);
        }
        // The other modules' masters: a recipe of the colour "AZ" (module T), the print "E01" variant 1 on
        // the knitted fabric (E, a colour and print code of its own) and the dyed input of the fabric (D).
        {
            Linha &r = carga.linha(tab::RECEITA);
            r[col::RECEITA::CODIGO] = "RC01";
            r[col::RECEITA::VARIANTE] = "1";
            r[col::RECEITA::COR] = kCor;
            carga.grava(r);
            Linha &t = carga.linha(tab::MAT_TIN);
            t[col::MAT_TIN::RECEITA] = "RC01";
            t[col::MAT_TIN::VARIANTE] = "1";
            t[col::MAT_TIN::CODIGO] = kMateriaPrima;
            t[col::MAT_TIN::QTDE] = Decimal{1, 0};
            carga.grava(t);
            Linha &e = carga.linha(tab::EST_QUADRO);
            e[col::EST_QUADRO::ESTAMPA] = kEstampa;
            e[col::EST_QUADRO::VARIANTE] = "1";
            e[col::EST_QUADRO::PRODUTO] = kMalha;
            e[col::EST_QUADRO::CONSUMO] = Decimal{1, 0};
            carga.grava(e);
            Linha &ct = carga.linha(tab::CADCORTIN);
            ct[col::CADCORTIN::CODIGO] = "E01 - V1";
            ct[col::CADCORTIN::DESCRICAO] = "Estampa floral, variante 1";
            carga.grava(ct);
            Linha &mt = carga.linha(tab::CADMATTI);
            mt[col::CADMATTI::CODIGO] = kMateriaPrima;
            mt[col::CADMATTI::CODIGO2] = kMalha;
            carga.grava(mt);
        }
        Linha &c = carga.linha(tab::COMP_MATERIAL);
        c[col::COMP_MATERIAL::MATERIAL] = kMalha;
        c[col::COMP_MATERIAL::CODIGO] = kMateriaPrima;
        c[col::COMP_MATERIAL::PERC] = Decimal{100, 0};
        carga.grava(c);
    }
    {
        const struct { const char *codigo; const char *nome; const char *logradouro; const char *numero; } entidades[] = {
            {kDepositario, "Armazém Geral Exemplo Ltda", "Rua dos Armazéns", "77"},
            {kProprietario, "Tinturaria Modelo Ltda", "Rua das Cores", "150"},
        };
        for (const auto &e : entidades) {
            const QByteArray cep = registraCep(carga, rnd, 6000, 6999, Empresa::municipio, e.logradouro);
            namespace E = col::ENTIDADE;
            Linha &l = carga.linha(tab::ENTIDADE);
            l[E::CODCLI] = e.codigo;
            l[E::NOME] = e.nome;
            l[E::TIPO] = "2";
            l[E::CNPJ] = formataCnpj(geraCnpj(rnd));
            l[E::INSCRICAO] = formataIe(geraIe(rnd, "SP"), "SP");
            l[E::COD_PAIS] = "1058";
            l[E::ENDERECO] = e.logradouro;
            l[E::NUM_END] = e.numero;
            l[E::BAIRRO] = "Centro";
            l[E::CEP] = cep;
            carga.grava(l);
        }
    }

    for (int m = 0; m < m_meses.size(); ++m) {
        const Mes &mes = m_meses.at(m);
        const QDate ultimo = mes.inicio.addMonths(1).addDays(-1);
        if (mes.fim != ultimo)
            continue;   // the month still running has no inventory nor production yet
        const QByteArray aaaamm = mes.inicio.toString(QStringLiteral("yyyyMM")).toLatin1();

        // ---- The inventory of the month's last day ----
        struct Inv { const char *codigo; const char *setor; const char *descricao; const char *unidade; qint64 qtde; qint64 valor;
                     const char *conta; const char *codcli; const char *indProp; };
        const Inv inventario[] = {
            // One item in two sectors without SPED code: one line.
            {kMateriaPrima, "ALM", "Fio de algodão", "KG", 2505000 + m * 10000, 125377 + m * 101, "1.1.4.01", "", ""},
            {kMateriaPrima, "AUX", "Fio de algodão", "KG", 100000, 5003, "1.1.4.01", "", ""},
            // Held by a third party: ownership "1" from the holder.
            {kMateriaPrima, "ALM", "Fio de algodão em armazém geral", "KG", 300000, 15001, "1.1.4.01", kDepositario, ""},
            // A quantity 0 with a value; a blank account.
            {kEmbalagem, "ALM", "Saco plástico", "UN", 0, 1250, "", "", ""},
            // A third party's goods in the company's hands, in a unit missing from the units.
            {kInsumoTerceiro, "ALM", "Fio tinto de terceiro", "RL", 70000, 10000, "1.1.4.02", kProprietario, "2"},
            // A sector whose SPED code splits the item; the same item finished.
            {kProdutoAcabado, "EPP", "Camiseta de malha", "PC", 30000, 10000, "1.1.4.03", "", ""},
            {kProdutoAcabado, "PRD", "Camiseta de malha", "PC", 1200000 + m * 30000, 359999 + m * 7, "1.1.4.03", "", ""},
            {kMalha, "ALM", "Malha de algodão", "KG", 450000, 67501, "1.1.4.01", "", ""},
            // A sector missing from the sectors: joins the item's line of its sector without SPED code in
            // Block H, and gives no K200.
            {kMalha, "ZZZ", "Malha de algodão", "KG", 30000, 900, "1.1.4.01", "", ""},
            {"90001", "SRV", "Montagem de móveis", "UN", 10000, 8000, "1.1.4.09", "", ""},
            // A sector left out of the inventory.
            {kSubstituto, "EXC", "Fio de algodão penteado", "KG", 50000, 1000, "1.1.4.01", "", ""},
        };
        for (const Inv &i : inventario) {
            namespace I = col::INVENTARIO;
            Linha &l = carga.linha(tab::INVENTARIO);
            l[I::DT_MES] = ultimo;
            l[I::CODIGO] = i.codigo;
            l[I::SETOR] = i.setor;
            l[I::DESCRICAO] = i.descricao;
            l[I::UNIDADE] = i.unidade;
            l[I::QTDE] = Decimal{i.qtde, 4};
            l[I::VALOR] = centavos(i.valor);
            l[I::CONTA] = i.conta;
            l[I::CODCLI] = i.codcli;
            l[I::IND_PROP] = i.indProp;
            carga.grava(l);
        }

        // ---- Production orders (module "C"): the finished one and one still running ----
        const QDate inicio = mes.inicio.addDays(1);
        const QByteArray op1 = "OP" + aaaamm + "1", op2 = "OP" + aaaamm + "2", tecel = "TC" + aaaamm;
        // The other modules' orders: dyeing by colour (T) and with a print (E), a dyeing of the fabric (R,
        // with its write-off of D), the company's own knitting (K) and a knitting order (L).
        const QByteArray fal = "FL" + aaaamm, falEstampa = "FE" + aaaamm, tintur = "TT" + aaaamm, tecelFac = "TK" + aaaamm,
                         ofMalha = "OM" + aaaamm;
        const struct { const QByteArray &numero; const char *produto; int ativos; } ordens[] = {
            {op1, kProdutoAcabado, 100}, {op2, kProdutoProcesso, 80}};
        for (const auto &o : ordens) {
            namespace O = col::OF1;
            Linha &l = carga.linha(tab::OF1);
            l[O::NUMERO] = o.numero;
            l[O::CODIGO] = o.produto;
            l[O::DT_INICIO] = inicio;
            l[O::ATIVOS] = Decimal{o.ativos, 0};
            l[O::QTDE_B] = Decimal{o.ativos, 0};
            carga.grava(l);
        }
        // Consumption (exits "BC" and "MN"), the third party's knitting ("BT") and its product.
        struct Mov { const QByteArray &doc; const char *codigo; int dia; const char *tipo; const char *operacao; qint64 qtde;
                     const char *codcre; };
        const Mov movimentos[] = {
            {op1, kMateriaPrima, 3, "BC", "S", 125000, nullptr}, {op1, kMateriaPrima, 10, "BC", "S", 37500, nullptr},
            {op1, kEmbalagem, 5, "MN", "S", 1000000, nullptr},   {op2, kMateriaPrima, 6, "BC", "S", 33333, nullptr},
            {tecel, kMalha, 15, "BT", "E", 400000, nullptr},     {tecel, kMateriaPrima, 15, "BT", "S", 420000, kMalhariaTerceiro},
            {fal, kMateriaPrima, 22, "TI", "S", 50000, nullptr}, {falEstampa, kMateriaPrima, 23, "TI", "S", 20000, nullptr},
            {tintur, kMateriaPrima, 24, "BT", "S", 360000, nullptr}, {tecelFac, kMateriaPrima, 17, "BC", "S", 260000, nullptr},
            {tecelFac, kMalha, 19, "PR", "E", 250000, nullptr},
        };
        for (const Mov &v : movimentos) {
            namespace M = col::MAT_MOV;
            Linha &l = carga.linha(tab::MAT_MOV);
            l[M::NUM_DOCTO] = v.doc;
            l[M::CODIGO] = v.codigo;
            l[M::DT_MOVTO] = mes.inicio.addDays(v.dia - 1);
            l[M::TP_MOV] = v.tipo;
            l[M::OPERACAO] = v.operacao;
            l[M::QTDE] = Decimal{v.qtde, 4};
            if (v.codcre)
                l[M::CODCRE] = v.codcre;
            carga.grava(l);
        }
        const struct { const QByteArray &doc; const char *codigo; int dia; const char *operacao; int qtde; } producao[] = {
            {op1, kProdutoAcabado, 18, "E", 60}, {op1, kProdutoAcabado, 20, "E", 42}, {op1, kProdutoAcabado, 20, "S", 2},
            {op2, kProdutoProcesso, 12, "E", 30}};
        for (const auto &p : producao) {
            namespace P = col::PA_MOV;
            Linha &l = carga.linha(tab::PA_MOV);
            l[P::NUM_DOCTO] = p.doc;
            l[P::CODIGO] = p.codigo;
            l[P::DT_MVTO] = mes.inicio.addDays(p.dia - 1);
            l[P::TP_MOV] = "FC";
            l[P::OPERACAO] = p.operacao;
            l[P::QTDE] = Decimal{p.qtde, 0};
            carga.grava(l);
        }
        {
            namespace T = col::TECEL;
            Linha &l = carga.linha(tab::TECEL);
            l[T::NUMERO] = tecel;
            l[T::DT_INICIO] = inicio;
            l[T::MALHARIA] = kMalhariaTerceiro;
            carga.grava(l);
            Linha &i = carga.linha(tab::TECEL_ITEN);
            i[col::TECEL_ITEN::NUMERO] = tecel;
            i[col::TECEL_ITEN::CODIGO] = kMalha;
            i[col::TECEL_ITEN::BAIXADA] = "S";
            carga.grava(i);
        }
        {
            const struct { const QByteArray &numero; const char *cor; const char *estampa; qint64 pesoDev; } ordensFal[] = {
                {fal, kCor, nullptr, 380000}, {falEstampa, "CZ", kEstampa, 150000}};
            for (const auto &o : ordensFal) {
                namespace F = col::FAL;
                Linha &l = carga.linha(tab::FAL);
                l[F::NUMERO] = o.numero;
                l[F::COR] = o.cor;
                l[F::DATA_INI] = inicio;
                l[F::DATA_FIN] = mes.inicio.addDays(24);
                if (o.estampa) {
                    l[F::ESTAMPA] = o.estampa;
                    l[F::VAR_EST] = "1";
                }
                carga.grava(l);
                Linha &i = carga.linha(tab::FAL_ITEN);
                i[col::FAL_ITEN::FAL] = o.numero;
                i[col::FAL_ITEN::PESO_DEV] = Decimal{o.pesoDev, 4};
                carga.grava(i);
            }
            // The fabric dyed: 36 kg returned of 40 kg of yarn (the write-off's gross quantity is 40).
            Linha &t = carga.linha(tab::TINTUR);
            t[col::TINTUR::NUMERO] = tintur;
            t[col::TINTUR::DATS] = inicio;
            t[col::TINTUR::DATA_BAIXA] = mes.inicio.addDays(23);
            carga.grava(t);
            Linha &ti = carga.linha(tab::TINTUR_ITEN);
            ti[col::TINTUR_ITEN::NUMERO] = tintur;
            ti[col::TINTUR_ITEN::CODIGO2] = kMalha;
            ti[col::TINTUR_ITEN::CODIGO] = kMateriaPrima;
            ti[col::TINTUR_ITEN::PESO_RETORNO] = Decimal{36, 0};
            ti[col::TINTUR_ITEN::PESO_LIQUIDO] = Decimal{40, 0};
            carga.grava(ti);
            Linha &tb = carga.linha(tab::TINTURB);
            tb[col::TINTURB::NUMERO] = tintur;
            tb[col::TINTURB::CODIGO2] = kMalha;
            tb[col::TINTURB::CODIGO] = kMateriaPrima;
            tb[col::TINTURB::DT_LAN] = mes.inicio.addDays(23);
            tb[col::TINTURB::QUANT] = Decimal{36, 0};
            carga.grava(tb);
            // The company's own knitting (MALHARIA the FAC code) and a knitting order with 40 of 100 kg written off.
            Linha &k = carga.linha(tab::TECEL);
            k[col::TECEL::NUMERO] = tecelFac;
            k[col::TECEL::DT_INICIO] = inicio;
            k[col::TECEL::MALHARIA] = kFaccao;
            carga.grava(k);
            Linha &ki = carga.linha(tab::TECEL_ITEN);
            ki[col::TECEL_ITEN::NUMERO] = tecelFac;
            ki[col::TECEL_ITEN::CODIGO] = kMalha;
            ki[col::TECEL_ITEN::BAIXADA] = "S";
            carga.grava(ki);
            Linha &om = carga.linha(tab::OF_MALHA);
            om[col::OF_MALHA::NUM_OF] = ofMalha;
            om[col::OF_MALHA::MATERIAL] = kMalha;
            om[col::OF_MALHA::DATA] = inicio;
            om[col::OF_MALHA::KG_TOTAL] = Decimal{100, 0};
            carga.grava(om);
            Linha &ob = carga.linha(tab::OF_MALHA_BAIXAS);
            ob[col::OF_MALHA_BAIXAS::NUM_OF] = ofMalha;
            ob[col::OF_MALHA_BAIXAS::DATA] = mes.inicio.addDays(15);
            ob[col::OF_MALHA_BAIXAS::QTDE] = Decimal{40, 0};
            carga.grava(ob);
        }
        // The raw material replaced the combed one in the running order; a transfer between the two.
        const struct { QByteArray doc; const char *tipo; int dia; const char *orig; const char *dest; qint64 qtde; } outros[] = {
            {op2, "SB", 6, kSubstituto, kMateriaPrima, 33333}, {QByteArray(), "TR", 12, kMateriaPrima, kSubstituto, 50000}};
        for (const auto &o : outros) {
            namespace O = col::OUT_MOV;
            Linha &l = carga.linha(tab::OUT_MOV);
            l[O::NUM_DOCTO] = o.doc.isEmpty() ? QByteArray("TR" + aaaamm) : o.doc;
            l[O::DATA_MOV] = mes.inicio.addDays(o.dia - 1);
            l[O::TP_MOV] = o.tipo;
            l[O::TP_ITEN] = "M";
            l[O::CODIGO_ORIG] = o.orig;
            l[O::CODIGO_DEST] = o.dest;
            l[O::QTDE] = Decimal{o.qtde, 4};
            carga.grava(l);
        }
    }
}

} // namespace demo
