// Fixed utility bills, transport documents and telecom services of every month: electricity (two rates),
// gas and water bills, a cancelled electricity bill issued by the company; CT-e carrying an issued
// invoice and a received one (NF_FRETE), one without a freight record and with several items, a
// complementary one, paper transport documents of series "U" and "1234", a cancelled CT-e issued by the
// company with its key; communication and telecom bills of two items, a cancelled telecom bill issued by
// the company. Own numbers (7MMkk for entries, 9MM5kk for exits), own participants (910xx) and their own
// stream, so that every scale has the same set.
#include "gerador.h"

#include "identificadores.h"

#include "efd/validadores.h"

#include <QHash>
#include <algorithm>

namespace demo {

namespace {

// A nature written to NATUREZA once per call, before any month; documents refer to it by its
// dotted code, and the CFOP is that code without the dots, except for "1.352.9", which shares CFOP
// 1352 with "1.352".
struct NaturezaServico
{
    const char *natureza;
    const char *cfop;
    const char *descricao;
    const char *tipo;
    const char *tpBase;
};

// The received natures (1.xxx) carry TP_BASE "2" and the company's own exits (5.xxx) carry "1";
// every row gets the same ICMS, IPI and PIS/COFINS flags when written.
const NaturezaServico kNaturezasServico[] = {
    {"1.253", "1253", "Compra de energia elétrica por estabelecimento comercial", "V", "2"},
    {"1.653", "1653", "Compra de combustível ou lubrificante por consumidor final", "V", "2"},
    {"1.303", "1303", "Aquisição de serviço de comunicação por estabelecimento comercial", "S", "2"},
    {"1.352", "1352", "Aquisição de serviço de transporte por estabelecimento comercial", "S", "2"},
    {"1.352.9", "1352", "Complemento de valor de serviço de transporte", "I", "2"},
    {"5.253", "5253", "Venda de energia elétrica para estabelecimento comercial", "V", "1"},
    {"5.352", "5352", "Prestação de serviço de transporte a estabelecimento comercial", "S", "1"},
    {"5.303", "5303", "Prestação de serviço de comunicação a estabelecimento comercial", "S", "1"},
};

// A service item: its code (the rows of a document follow the codes' order), the situation, the rate in
// hundredths of a percent and the value in cents; the base is the whole value when taxed.
struct ItemServico
{
    const char *codigo;
    const char *descricao;
    const char *cst;
    int aliquota;
    qint64 valor;
    // A taxed item (rate above zero) has its whole value as base; an untaxed one has base 0, and
    // entrada() adds its value to ISENTA_ICM instead.
    qint64 base() const { return aliquota > 0 ? valor : 0; }
    // Rounds half away from zero through arredonda: 25000 cents at 1200 (12 %) gives 25000 * 1200
    // / 10000 = 3000 cents.
    qint64 icms() const { return arredonda(base() * aliquota, 10000); }
};

// A participant of these documents: utilities, carriers and the telecom company.
struct ParticipanteServico
{
    const char *codigo;
    const char *nome;
    int municipio;
    const char *logradouro;
};

// The order matters: indices 0 to 5 name the roles assigned further down, and entry 0 is also the
// customer of every cancelled exit.
const ParticipanteServico kParticipantes[] = {
    {"91001", "Companhia Paulista de Energia S.A.", 3550308, "Avenida das Nações Unidas"},
    {"91002", "Gás Canalizado Metropolitano S.A.", 3518800, "Rua Olimpíadas"},          // Guarulhos
    {"91003", "Companhia de Saneamento Exemplo", 3550308, "Rua Costa Carvalho"},
    {"91004", "Transportadora Rodovia Ltda", 3509502, "Rodovia Anhanguera"},          // Campinas
    {"91005", "Expresso Litoral Transportes Ltda", 3548500, "Avenida Ana Costa"},     // Santos
    {"91006", "Telefonia e Dados Exemplo S.A.", 3550308, "Avenida Engenheiro Luís Carlos Berrini"},
};

} // namespace

// Needs m_meses filled and m_icmsCredito holding at least one element per month, since it indexes
// the credits without checks. Writes the natures, then the participants, then each month's
// documents, all drawing from one stream in a fixed order.
void GeradorDemo::geraContasServicos(Carga &carga)
{
    // A stream of its own, keyed by the seed and this label, so the other families' draws don't
    // shift it; reordering any draw here changes every later postal code, CNPJ, IE, access key and
    // phone.
    Aleatorio rnd(m_opcoes.semente, u"contas e servicos");
    // The state's numeric code, used at the head of every access key and protocol built below.
    const int ufSp = efd::ufIbgeCode(u"SP");

    for (const NaturezaServico &n : kNaturezasServico) {
        namespace N = col::NATUREZA;
        Linha &l = carga.linha(tab::NATUREZA);
        l[N::NATUREZA] = n.natureza;
        l[N::DESCRICAO] = n.descricao;
        l[N::CFOP] = n.cfop;
        l[N::TIPO] = n.tipo;
        l[N::TP_BASE] = n.tpBase;
        l[N::DUPLI] = "S";
        l[N::ICMS] = "S";
        l[N::IPI] = "N";
        l[N::PIS_COFINS] = "N";
        l[N::ALIQ_PIS] = Decimal{0, 2};
        l[N::ALIQ_COFINS] = Decimal{0, 2};
        l[N::COMP_BASE_PICO] = "NNN";
        l[N::CONS_FINAL] = "N";
        carga.grava(l);
    }

    // The participants, with a postal code each; the carriers are also in TABTRAN.
    QHash<QByteArray, QByteArray> cnpjs;   // code -> digits
    // Each participant consumes draws in this order: postal code, CNPJ, IE tries, street number
    // and phone.
    for (const ParticipanteServico &p : kParticipantes) {
        const QByteArray cep = registraCep(carga, rnd, 1000, 19999, p.municipio, p.logradouro);
        const QByteArray cnpj = geraCnpj(rnd);
        // Kept so chaveNfe can put the issuing participant's CNPJ into the keys of received CT-e.
        cnpjs.insert(p.codigo, cnpj);
        QByteArray ie;
        // Draws a 9-digit and a 3-digit part, giving 12 digits like the company's own IE, until
        // efd::isValidIe accepts it for SP; each rejected try consumes two more draws.
        while (ie.isEmpty()) {
            const QByteArray t = QByteArray::number(rnd.entre(100000000, 999999999)) + QByteArray::number(rnd.entre(100, 999));
            if (efd::isValidIe(QString::fromLatin1(t), QStringLiteral("SP")))
                ie = t;
        }
        namespace E = col::ENTIDADE;
        Linha &l = carga.linha(tab::ENTIDADE);
        l[E::CODCLI] = p.codigo;
        l[E::NOME] = p.nome;
        // Every participant here is written as a legal entity (TIPO "2") with a formatted CNPJ.
        l[E::TIPO] = "2";
        l[E::CNPJ] = formataCnpj(cnpj);
        l[E::INSCRICAO] = ie;
        l[E::COD_PAIS] = "1058";
        l[E::ENDERECO] = p.logradouro;
        l[E::NUM_END] = QByteArray::number(rnd.entre(10, 3000));
        l[E::BAIRRO] = "Centro";
        l[E::CEP] = cep;
        l[E::TELEFONE] = "(11) 4000-" + QByteArray::number(rnd.entre(1000, 9999));
        carga.grava(l);
        // Carriers are recognised by the name's first word, so renaming 91004 or 91005 drops their
        // TABTRAN row.
        if (QByteArray(p.nome).startsWith("Transportadora") || QByteArray(p.nome).startsWith("Expresso")) {
            Linha &t = carga.linha(tab::TABTRAN);
            t[col::TABTRAN::CODIGO] = p.codigo;
            t[col::TABTRAN::CEP] = cep;
            carga.grava(t);
        }
    }

    // indiceMes is also the index into m_icmsCredito, so it must follow m_meses' order.
    for (qsizetype indiceMes = 0; indiceMes < m_meses.size(); ++indiceMes) {
        const Mes &mes = m_meses.at(indiceMes);
        const int mm = mes.inicio.month();
        // Clamps the day to the last generated day: with fim on the 8th, dia(12) gives the 8th,
        // keeping the current month's documents on or before the reference day.
        const auto dia = [&mes](int d) {
            QDate r(mes.inicio.year(), mes.inicio.month(), std::min(d, mes.fim.day()));
            return r;
        };

        // A received document: header, items and nothing else. Returns its number.
        const auto entrada = [&](int k, const char *credor, const char *tipoFiscal, const char *modelo, const char *serie,
                                 const char *natureza, const std::vector<ItemServico> &itens, QDate data, bool comChave) {
            // Numbers follow 7MMkk: month 3, k 12 gives 700312. k stays below 100, and the four
            // generated months are consecutive, so their month numbers differ and numbers don't
            // collide across months.
            const QByteArray numero = QByteArray::number(700000 + mm * 100 + k);
            qint64 total = 0, base = 0, icms = 0, isenta = 0;
            for (const ItemServico &it : itens) {
                total += it.valor;
                base += it.base();
                icms += it.icms();
                if (it.aliquota == 0)
                    isenta += it.valor;
            }
            namespace N = col::NOTA_ENTRA;
            Linha &h = carga.linha(tab::NOTA_ENTRA);
            h[N::NOTAFISCAL] = numero;
            h[N::CREDOR] = credor;
            h[N::SERIE] = serie;
            h[N::TIPO] = tipoFiscal;
            h[N::NATUREZA] = natureza;
            // Emission is two days before entry; when the current month holds only a day or two,
            // the emission date falls in the previous month.
            h[N::DT_EMISSAO] = data.addDays(-2);
            h[N::DT_ENTRADA] = data;
            if (comChave) {
                // A series such as "U" gives toInt() 0 and so key series 0; only the CT-e of
                // series "1" take this branch.
                const bool numerica = QByteArray(serie).toInt() > 0;
                h[N::NSU] = chaveNfe(ufSp, data.addDays(-2), cnpjs.value(credor), modelo, numerica ? QByteArray(serie).toInt() : 0,
                                     numero.toLongLong(), rnd.entre(10000000, 99999999));
            }
            // The header shows the first item's rate, so itens must not be empty; for the two-rate
            // telecom bill it shows 25 % while VALOR_ICM mixes both rates.
            h[N::ALIQUOTA] = Decimal{itens.front().aliquota, 2};
            h[N::BASE_ICM] = centavos(base);
            h[N::VALOR_ICM] = centavos(icms);
            h[N::ISENTA_ICM] = centavos(isenta);
            h[N::OUTRAS_ICM] = centavos(0);
            h[N::BASE_IPI] = centavos(0);
            h[N::VALOR_IPI] = centavos(0);
            h[N::ISENTA_IPI] = centavos(0);
            h[N::OUTRAS_IPI] = centavos(0);
            h[N::BASE_ST] = centavos(0);
            h[N::VALOR_ST] = centavos(0);
            h[N::VAL_PRODUTOS] = centavos(total);
            h[N::FRETENF] = centavos(0);
            h[N::SEGURO] = centavos(0);
            h[N::DESCONTO] = centavos(0);
            h[N::DESPESA] = centavos(0);
            h[N::PIS] = centavos(0);
            h[N::COFINS] = centavos(0);
            h[N::VALOR] = centavos(total);
            h[N::BASE_ICMS_DIF] = centavos(0);
            h[N::VAL_ICMS_DIF] = centavos(0);
            h[N::ALIQ_DIF] = Decimal{0, 2};
            h[N::TP_FRETE] = "2";
            h[N::MENSAGEM] = "Documento modelo " + QByteArray(modelo) + " nº " + numero;
            carga.grava(h);
            // Item order follows the vector, starting at 1.
            int ordem = 0;
            for (const ItemServico &it : itens) {
                namespace I = col::NF_ENTRA_ITEN;
                Linha &l = carga.linha(tab::NF_ENTRA_ITEN);
                l[I::NUMERO] = numero;
                l[I::CODCRE] = credor;
                l[I::SERIE] = serie;
                l[I::ORDEM] = ++ordem;
                l[I::CODIGO] = it.codigo;
                l[I::COR] = "";
                l[I::TAM] = "";
                l[I::DESCRICAO] = it.descricao;
                l[I::TIPO] = "S";
                l[I::ESTOQUE] = "N";
                l[I::NATUREZA] = natureza;
                l[I::UNIDADE] = "UN";
                l[I::CODSPED] = "09";
                l[I::ORIGEM] = "0";
                l[I::CLATRIB] = it.cst;
                l[I::TRIB_IPI] = "03";
                l[I::TRIB_PIS] = "70";
                l[I::TRIB_COFINS] = "70";
                l[I::QTDE] = Decimal{1000, 3};
                l[I::VALOR] = centavos(it.valor);
                l[I::VALOR_TOT] = centavos(it.valor);
                l[I::VAL_DESC] = centavos(0);
                l[I::VAL_FRETE] = centavos(0);
                l[I::BASE_ICMS] = centavos(it.base());
                l[I::ICMS] = Decimal{it.aliquota, 2};
                l[I::VAL_ICMS] = centavos(it.icms());
                l[I::BASE_IPI] = centavos(0);
                l[I::VLR_IPI] = Decimal{0, 2};
                l[I::BASE_ST] = centavos(0);
                l[I::VALOR_ST] = centavos(0);
                l[I::BASE_PIS] = centavos(0);
                l[I::BASE_COFINS] = centavos(0);
                carga.grava(l);
            }
            // Only received documents add to the month's credits; the cancelled exits add nothing.
            m_icmsCredito[std::size_t(indiceMes)] += icms;
            return numero;
        };

        // A cancelled document issued by the company, with its authorisation and one item.
        const auto saidaCancelada = [&](int k, const char *tipoFiscal, const char *modelo, const char *natureza,
                                        const ItemServico &it) {
            // Numbers follow 9MM5kk: month 3, k 2 gives 903502; the 5 keeps them apart from 9MM00k
            // numbers such as the interstate sale's.
            const QByteArray fatura = QByteArray::number(900000 + mm * 1000 + 500 + k);
            // Day 11, 12 or 13 for k = 1, 2 or 3, clamped like every other date.
            const QDate data = dia(10 + k);
            namespace N = col::NOTA;
            Linha &h = carga.linha(tab::NOTA);
            h[N::FATURA] = fatura;
            h[N::SERIE] = "1";
            h[N::DT_EMISSAO] = data;
            h[N::DT_SAIDA] = data;
            // Every cancelled exit uses participant 91001 as its customer.
            h[N::CODCLI] = kParticipantes[0].codigo;
            h[N::NATUREZA] = natureza;
            h[N::TIPO_FISCAL] = tipoFiscal;
            h[N::TIPFAT] = "P";
            h[N::IMPRESSO] = "C";
            // Only model 57 gets an access key, with series 1 and the invoice number; models 06
            // and 22 carry just the protocol.
            if (QByteArray(modelo) == "57")
                h[N::CHAVE_NFE] = chaveNfe(ufSp, data, cnpjEmpresa(), modelo, 1, fatura.toLongLong(), rnd.entre(10000000, 99999999));
            // The state code, the year's last two digits and 950000 + mm * 10 + k padded to 11
            // digits: month 3, k 1 gives "00000950031" at the end.
            h[N::PROTOCOLO_NFE] = QByteArray::number(ufSp) + QByteArray::number(data.year() % 100).rightJustified(2, '0')
                + QByteArray::number(950000 + mm * 10 + k).rightJustified(11, '0');
            h[N::ALIQUOTA] = Decimal{it.aliquota, 2};
            h[N::BASE_CALC] = centavos(it.base());
            h[N::VAL_ICMS] = centavos(it.icms());
            // All other value columns of the header are written as zero.
            for (auto c : {N::BASE_IPI, N::VAL_IPI, N::BASE_SUBST, N::VAL_SUBST, N::VAL_FRETE, N::VAL_SEGURO, N::DESCONTO,
                           N::DESPESAS, N::VAL_PIS, N::VAL_COFINS, N::VAL_IMPORT, N::VAL_ICMS_REMET, N::VAL_ICMS_DEST,
                           N::VAL_DESONERA})
                h[c] = centavos(0);
            h[N::VAL_PRODUTOS] = centavos(it.valor);
            h[N::VALOR] = centavos(it.valor);
            h[N::CIF] = "9";
            h[N::VOLUMES] = 1;
            h[N::PESOB] = Decimal{0, 3};
            h[N::PESOL] = Decimal{0, 3};
            h[N::BAI_EST] = "N";
            h[N::MENSAGEM] = "Documento cancelado";
            carga.grava(h);
            namespace I = col::NOTAITEN;
            Linha &l = carga.linha(tab::NOTAITEN);
            l[I::FATURA] = fatura;
            l[I::ORDEM] = 1;
            l[I::CODIGO] = it.codigo;
            l[I::COR] = "";
            l[I::TAMANHO] = "";
            l[I::DESCRICAO] = it.descricao;
            l[I::TIPO_IT] = "S";
            l[I::TIPO] = "S";
            l[I::EMPENHO] = "N";
            l[I::NATUREZA] = natureza;
            l[I::UNIDADE] = "UN";
            l[I::CODSPED] = "09";
            l[I::ORIGEM] = "0";
            l[I::CLA_TRIB] = it.cst;
            l[I::TRIB_IPI] = "53";
            l[I::TRIB_PIS] = "08";
            l[I::TRIB_COFINS] = "08";
            l[I::QTDE] = Decimal{1000, 3};
            l[I::PRECO] = centavos(it.valor);
            l[I::VALOR] = centavos(it.valor);
            l[I::DESCONTO] = centavos(0);
            l[I::BASE_ICMS] = centavos(it.base());
            l[I::PERC_ICMS] = Decimal{it.aliquota, 2};
            l[I::BASE_IPI] = centavos(0);
            l[I::PERC_IPI] = Decimal{0, 2};
            l[I::BASE_ST] = centavos(0);
            l[I::PERC_ST] = Decimal{0, 2};
            l[I::VALOR_ST] = centavos(0);
            l[I::BASE_PIS] = centavos(0);
            l[I::PERC_PIS] = Decimal{0, 2};
            l[I::BASE_COFINS] = centavos(0);
            l[I::PERC_COFINS] = Decimal{0, 2};
            l[I::PERC_DIF] = Decimal{0, 2};
            l[I::VALOR_DIF] = centavos(0);
            l[I::CUSTO] = Decimal{0, 4};
            carga.grava(l);
        };

        // Links a CT-e to the document it carries: an issued invoice (tipo "S", no customer) or a
        // received one (tipo "E", with its issuer in CODCLI).
        const auto frete = [&](const QByteArray &nrFrete, const char *carrier, const QByteArray &nota, const QByteArray &codcli,
                               const char *serie, const char *tipo) {
            Linha &nf = carga.linha(tab::NF_FRETE);
            nf[col::NF_FRETE::NR_FRETE] = nrFrete;
            nf[col::NF_FRETE::CODCRE] = carrier;
            nf[col::NF_FRETE::NOTA] = nota;
            nf[col::NF_FRETE::CODCLI] = codcli;
            nf[col::NF_FRETE::SERIE] = serie;
            nf[col::NF_FRETE::TIPO] = tipo;
            carga.grava(nf);
        };

        // The roles by position in kParticipantes; reordering that table reassigns every document
        // below.
        const char *energia = kParticipantes[0].codigo, *gas = kParticipantes[1].codigo, *agua = kParticipantes[2].codigo;
        const char *rodovia = kParticipantes[3].codigo, *litoral = kParticipantes[4].codigo, *telefonia = kParticipantes[5].codigo;

        // ---- Utility bills: electricity at two rates, gas, water ----
        entrada(1, energia, "4", "06", "1", "1.253",
                {{"EE01", "Consumo de energia elétrica", "00", 1800, 60000 + mm * 100},
                 {"EE02", "Demanda contratada", "00", 1200, 25000}}, dia(5), false);
        // Kept as the received document that the second CT-e's freight record points to.
        const QByteArray contaGas = entrada(2, gas, "5", "28", "1", "1.653",
                                            {{"GN01", "Fornecimento de gás canalizado", "00", 1200, 30000}}, dia(6), false);
        // Both items are untaxed: base and ICMS 0, ISENTA_ICM 13500 cents.
        entrada(3, agua, "6", "29", "1", "1.556",
                {{"AG01", "Fornecimento de água", "40", 0, 9000}, {"AG02", "Coleta de esgoto", "40", 0, 4500}}, dia(6), false);
        // A cancelled electricity bill issued by the company.
        saidaCancelada(1, "4", "06", "5.253", {"EE01", "Energia elétrica", "00", 1800, 10000});

        // ---- Transport ----
        // CT-e carrying the month's interstate sale (freight of an issued invoice).
        const QByteArray cteSaida = entrada(11, rodovia, "7", "57", "1", "1.352",
                                            {{"FR01", "Frete peso", "00", 1200, 50000}}, dia(8), true);
        // Built with the same scheme as the exits' numbers (month 3 gives 903005); only the
        // NF_FRETE reference to it is written here, with no customer.
        const QByteArray vendaInterestadual = QByteArray::number(900000 + mm * 1000 + 5);
        frete(cteSaida, rodovia, vendaInterestadual, {}, "1", "S");
        // CT-e carrying the month's gas bill (freight of a received document).
        const QByteArray cteEntrada = entrada(12, litoral, "7", "57", "1", "1.352",
                                              {{"FR01", "Frete peso", "00", 1200, 18000}}, dia(9), true);
        // The freight record of a received document names the gas company as CODCLI.
        frete(cteEntrada, litoral, contaGas, gas, "1", "E");
        // CT-e without a freight record, of several items: the taxed freight and untaxed tolls and fees.
        entrada(13, rodovia, "7", "57", "1", "1.352",
                {{"FR01", "Frete peso", "00", 1200, 40000}, {"FR02", "Pedágio", "40", 0, 3500},
                 {"FR03", "Taxa de coleta", "40", 0, 1500}}, dia(10), true);
        // A complementary CT-e.
        entrada(14, rodovia, "7", "57", "1", "1.352.9", {{"FR01", "Complemento de frete", "00", 1200, 5000}}, dia(12), true);
        // Paper transport documents: series "U" and "1234".
        entrada(15, litoral, "10", "08", "U", "1.352", {{"FR01", "Frete rodoviário", "00", 1200, 20000}}, dia(13), false);
        // A numeric series longer than the others; it also carries no key.
        entrada(16, rodovia, "9", "07", "1234", "1.352", {{"FR01", "Serviço de transporte", "00", 1200, 18000}}, dia(14), false);
        // A cancelled CT-e issued by the company.
        saidaCancelada(2, "7", "57", "5.352", {"FR01", "Frete", "00", 1200, 15000});

        // ---- Communication and telecom: two items at different rates; two at the same rate ----
        entrada(21, telefonia, "13", "22", "1", "1.303",
                {{"TEL01", "Serviço de telefonia fixa", "00", 2500, 20000}, {"TEL02", "Acesso à internet", "00", 1800, 12000}},
                dia(15), false);
        // Both items at 25 %: ICMS 2000 + 1000 = 3000 cents on a base of 12000.
        entrada(22, telefonia, "12", "21", "1", "1.303",
                {{"COM01", "Serviço de comunicação de dados", "00", 2500, 8000},
                 {"COM02", "Locação de circuito", "00", 2500, 4000}}, dia(16), false);
        // A cancelled telecom bill issued by the company.
        saidaCancelada(3, "13", "22", "5.303", {"TEL01", "Serviço de telefonia fixa", "00", 2500, 12000});
    }
}

} // namespace demo
