// A demonstration company filled in code, and a retailer of any size for the benchmarks.
#include "demoregistros.h"

#include "efd/validadores.h"

#include <algorithm>
#include <array>

namespace demo {

namespace {

// These tables are indexed by the record number modulo their size in preencheVarejo. Each field
// cycles with a different period, which gives varied but repeatable rows.
const std::array<QString, 8> kRazao = {
    QStringLiteral("Comércio de Peças São José"), QStringLiteral("Distribuidora Paraná de Alimentos"),
    QStringLiteral("Indústria Metalúrgica Três Irmãos"), QStringLiteral("Açougue e Mercearia Conceição"),
    QStringLiteral("Farmácia Popular Nossa Senhora Aparecida"), QStringLiteral("Construtora Ribeirão Preto"),
    QStringLiteral("Transportes Rodoviários Goiânia"), QStringLiteral("Papelaria e Informática Itaú"),
};
const std::array<QString, 4> kNatureza = {
    QStringLiteral(" Ltda"), QStringLiteral(" S.A."), QStringLiteral(" ME"), QStringLiteral(" EIRELI"),
};
const std::array<QString, 8> kPessoa = {
    QStringLiteral("José Antônio Gonçalves"), QStringLiteral("Maria Conceição Araújo"),
    QStringLiteral("João Sebastião Magalhães"), QStringLiteral("Ana Lúcia Simões"),
    QStringLiteral("Luís Fernando Brandão"), QStringLiteral("Márcia Helena Guimarães"),
    QStringLiteral("Sérgio Inácio Lobão"), QStringLiteral("Cláudia Regina Damião"),
};
const std::array<QString, 8> kLogradouro = {
    QStringLiteral("Rua Padre Anchieta"), QStringLiteral("Avenida João Pessoa"),
    QStringLiteral("Travessa São Benedito"), QStringLiteral("Rodovia Régis Bittencourt, km "),
    QStringLiteral("Rua Conselheiro Antônio Prado"), QStringLiteral("Praça Tiradentes"),
    QStringLiteral("Alameda dos Ipês"), QStringLiteral("Estrada Municipal do Taboão"),
};
const std::array<QString, 6> kBairro = {
    QStringLiteral("Centro"), QStringLiteral("Jardim América"), QStringLiteral("Vila Mariana"),
    QStringLiteral("São Cristóvão"), QStringLiteral("Boa Viagem"), QStringLiteral("Distrito Industrial"),
};
const std::array<QString, 4> kComplemento = {
    QStringLiteral("Sala "), QStringLiteral("Bloco B – Apto "), QStringLiteral("Galpão "), QStringLiteral("Loja "),
};
const std::array<int, 6> kMunicipio = {3550308, 3304557, 3106200, 4106902, 5300108, 2304400};
const std::array<QString, 10> kProduto = {
    QStringLiteral("Garrafa térmica inox 1 litro"), QStringLiteral("Café torrado e moído 500 g"),
    QStringLiteral("Açúcar cristal 5 kg"), QStringLiteral("Pão de queijo congelado 1 kg"),
    QStringLiteral("Óleo de soja 900 ml"), QStringLiteral("Feijão carioca tipo 1 1 kg"),
    QStringLiteral("Sabão em pó 1,6 kg"), QStringLiteral("Parafuso sextavado ½\" zincado"),
    QStringLiteral("Lâmpada LED 9 W bivolt"), QStringLiteral("Fio elétrico 2,5 mm² – 100 m"),
};
const std::array<QString, 5> kMarca = {
    QStringLiteral(" – Marca Três Corações"), QStringLiteral(" – Marca União"), QStringLiteral(" – Marca Tramontina"),
    QStringLiteral(" – Marca Ypê"), QStringLiteral(" – Marca Pirelli"),
};
const std::array<QString, 6> kNcm = {
    QStringLiteral("96170010"), QStringLiteral("09012100"), QStringLiteral("17019900"),
    QStringLiteral("19012000"), QStringLiteral("15079011"), QStringLiteral("85395000"),
};
const std::array<QString, 4> kUnidade = {
    QStringLiteral("UN"), QStringLiteral("CX"), QStringLiteral("KG"), QStringLiteral("PC"),
};
const std::array<QString, 4> kUnidadeDescr = {
    QStringLiteral("Unidade"), QStringLiteral("Caixa"), QStringLiteral("Quilograma"), QStringLiteral("Peça"),
};

// Amount keeps Amount::Scale raw units per whole unit, so c cents become c × Scale/100 raw units.
// For example, centavos(300000) is 3000.00.
Amount centavos(qint64 c)
{
    return Amount::fromRaw(c * (Amount::Scale / 100));
}

// The access key of a model 55 NF-e of São Paulo (state code 35), issued normally, with its check digit.
QString chaveNfe(QDate emissao, const QString &cnpj, int serie, qint64 numero, qint64 codigoNumerico)
{
    // The key is 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 = 43 digits, and the check digit makes it 44. The
    // CNPJ is expected to hold exactly 14 digits.
    const QString c = QStringLiteral("35") + emissao.toString(QStringLiteral("yyMM")) + cnpj + QStringLiteral("55") +
                      QString::number(serie).rightJustified(3, u'0') + QString::number(numero).rightJustified(9, u'0') +
                      u'1' + QString::number(codigoNumerico).rightJustified(8, u'0');
    // Weights run 2, 3, …, 9 from the rightmost digit and then start again at 2. A remainder of 0
    // or 1 gives check digit 0; for example, remainder 5 gives 6.
    int soma = 0, peso = 2;
    for (qsizetype i = c.size() - 1; i >= 0; --i) {
        soma += c[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return c + QString::number(r < 2 ? 0 : 11 - r);
}

// `width` decimal digits of `value`, zero-padded: a fresh string per call, as a database row gives.
QString digits(qint64 value, int width)
{
    // Only the `width` lowest digits are kept, and higher ones are dropped. width must not exceed
    // 24. For example, digits(42, 8) is "00000042".
    char buf[24];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = char('0' + value % 10);
        value /= 10;
    }
    return QString::fromLatin1(buf, width);
}

// `base` followed by its two check digits (modulo 11, weights from 2 up to `maiorPeso` and round again
// from the right): the CNPJ with 9, the CPF with no limit (10, 11).
QString comDigitos(QString base, int maiorPeso)
{
    // The second pass also weighs the first check digit just appended. So a CNPJ base goes from 12
    // to 13 to 14 digits, and a CPF base from 9 to 11. The base is expected to hold ASCII digits
    // only.
    for (int k = 0; k < 2; ++k) {
        int soma = 0, peso = 2;
        for (qsizetype j = base.size() - 1; j >= 0; --j) {
            soma += (base.at(j).unicode() - u'0') * peso;
            peso = peso == maiorPeso ? 2 : peso + 1;
        }
        const int resto = soma % 11;
        base += QChar(u'0' + (resto < 2 ? 0 : 11 - resto));
    }
    return base;
}

QString cnpj(qint64 base)
{
    return comDigitos(digits(base, 12), 9);
}

QString cpf(qint64 base)
{
    return comDigitos(digits(base, 9), 11);
}

// A São Paulo state registration near `base` (12 digits): its two check digits (the 9th and the 12th)
// are searched for, as the state's rule gives them.
QString ieSaoPaulo(qint64 base)
{
    // Positions 9 and 12 (indices 8 and 11) are overwritten with each of the 100 pairs in turn,
    // and the first pair efd::isValidIe accepts for "SP" is kept. If no pair is accepted, an empty
    // string is returned.
    QString ie = digits(base, 12);
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) {
            ie[8] = QChar(u'0' + a);
            ie[11] = QChar(u'0' + b);
            if (efd::isValidIe(ie, u"SP"))
                return ie;
        }
    return QString();
}

} // namespace

void preencheCabecalho(TEfdLivrano &sped, QDate dtIni)
{
    // When dtIni is the first of a month, dtFin is that month's last day. For any other day it is
    // the day before the same day of the next month.
    const QDate dtFin = dtIni.addMonths(1).addDays(-1);
    sped.setDT_INI(dtIni);
    sped.setDT_FIN(dtFin);

    TRegistro0000 &r0000 = sped.Bloco_0.Registro0000();
    // The layout version is chosen from the period's end date.
    r0000.COD_VER = versaoLeiauteDoPeriodo(dtFin);
    r0000.COD_FIN = raOriginal;
    r0000.NOME = QStringLiteral("Comércio de Utilidades Exemplo Ltda");
    r0000.CNPJ = QStringLiteral("11222333000181");
    r0000.UF = QStringLiteral("SP");
    r0000.IE = QStringLiteral("110042490114");
    r0000.COD_MUN = 3550308;
    r0000.IND_PERFIL = pfPerfilA;
    r0000.IND_ATIV = atOutros;

    sped.Bloco_0.Registro0001().IND_MOV = imComDados;
    TRegistro0005 *r0005 = sped.Bloco_0.Registro0005New();
    r0005->FANTASIA = QStringLiteral("Utilidades Exemplo");
    r0005->CEP = QStringLiteral("01310100");
    r0005->ENDERECO = QStringLiteral("Avenida Paulista");
    r0005->NUM = QStringLiteral("1000");
    r0005->BAIRRO = QStringLiteral("Bela Vista");
    r0005->FONE = QStringLiteral("1133334444");
    r0005->EMAIL = QStringLiteral("fiscal@exemplo.com.br");

    TRegistro0100 *r0100 = sped.Bloco_0.Registro0100New();
    r0100->NOME = QStringLiteral("Maria da Silva Contabilidade");
    r0100->CPF = QStringLiteral("52998224725");
    r0100->CRC = QStringLiteral("1SP123456O5");
    r0100->CEP = QStringLiteral("01310100");
    r0100->ENDERECO = QStringLiteral("Rua Augusta");
    r0100->NUM = QStringLiteral("200");
    r0100->BAIRRO = QStringLiteral("Consolação");
    r0100->EMAIL = QStringLiteral("contato@contabilidade.com.br");
    r0100->COD_MUN = 3550308;
}

// Every indicator of the 1010 record is answered "N".
void preencheBloco1(TEfdLivrano &sped)
{
    sped.Bloco_1.Registro1001().IND_MOV = imComDados;
    TRegistro1010 *r1010 = sped.Bloco_1.Registro1010New();
    for (QString *ind : {&r1010->IND_EXP, &r1010->IND_CCRF, &r1010->IND_COMB, &r1010->IND_USINA, &r1010->IND_VA,
                         &r1010->IND_EE, &r1010->IND_CART, &r1010->IND_FORM, &r1010->IND_AER, &r1010->IND_GIAF1,
                         &r1010->IND_GIAF3, &r1010->IND_GIAF4, &r1010->IND_REST_RESSARC_COMPL_ICMS})
        *ind = QStringLiteral("N");
}

// These are the records the documents of preencheMesDemo refer to: participants F0001 and C0001,
// unit CX with factor 12 for item 1001, nature 1102, and observation 001. Renaming any of these
// codes here means renaming them there too.
void preencheRegistros(TEfdLivrano &sped, QDate dtIni)
{
    preencheCabecalho(sped, dtIni);

    TRegistro0150 *p = sped.Bloco_0.Registro0150New();
    p->COD_PART = QStringLiteral("F0001");
    p->NOME = QStringLiteral("Distribuidora Atacadista Modelo S.A.");
    p->COD_PAIS = QStringLiteral("01058");
    p->CNPJ = QStringLiteral("11444777000161");
    p->IE = QStringLiteral("244621572110");
    p->COD_MUN = 3509502;
    p->ENDERECO = QStringLiteral("Rodovia Anhanguera, km 100");
    p->BAIRRO = QStringLiteral("Distrito Industrial");

    p = sped.Bloco_0.Registro0150New();
    p->COD_PART = QStringLiteral("C0001");
    p->NOME = QStringLiteral("José Pereira");
    p->COD_PAIS = QStringLiteral("01058");
    p->CPF = QStringLiteral("52998224725");
    p->COD_MUN = 3550308;
    p->ENDERECO = QStringLiteral("Rua Domingos de Morais");
    p->NUM = QStringLiteral("15");
    p->BAIRRO = QStringLiteral("Vila Mariana");

    for (auto [unid, descr] : {std::pair{"UN", "Unidade"}, std::pair{"CX", "Caixa"}}) {
        TRegistro0190 *u = sped.Bloco_0.Registro0190New();
        u->UNID = QString::fromLatin1(unid);
        u->DESCR = QString::fromLatin1(descr);
    }

    TRegistro0200 *item = sped.Bloco_0.Registro0200New();
    item->COD_ITEM = QStringLiteral("1001");
    item->DESCR_ITEM = QStringLiteral("Garrafa térmica 1 litro");
    item->COD_BARRA = QStringLiteral("7891234567895");
    item->UNID_INV = QStringLiteral("UN");
    item->TIPO_ITEM = tiMercadoriaRevenda;
    item->COD_NCM = QStringLiteral("96170010");
    // Unlike the C170 and C190 rates, this record's ALIQ_ICMS is held in a QVariant.
    item->ALIQ_ICMS = QVariant::fromValue(Amount(18));
    TRegistro0220 *conv = sped.Bloco_0.Registro0220New();
    conv->UNID_CONV = QStringLiteral("CX");
    conv->FAT_CONV = 12;

    TRegistro0400 *nat = sped.Bloco_0.Registro0400New();
    nat->COD_NAT = QStringLiteral("1102");
    nat->DESCR_NAT = QStringLiteral("Compra para comercialização");

    TRegistro0460 *obs = sped.Bloco_0.Registro0460New();
    obs->COD_OBS = QStringLiteral("001");
    obs->TXT = QStringLiteral("Operação com observação de exemplo");

    preencheBloco1(sped);
}

// The amounts are in cents. The purchase is 3000.00 at 18%, giving 540.00 ICMS. The sale is
// 5394.00 (60 × 89.90) at 18%, giving 970.92. The balance due is 970.92 − 540.00 = 430.92.
void preencheMesDemo(TEfdLivrano &sped, QDate dtIni)
{
    preencheRegistros(sped, dtIni);
    const Amount aliquota(18);

    // The purchase: 10 boxes of 12 bottles from the distributor, on credit, the ICMS credited.
    TBloco_C &c = sped.Bloco_C;
    c.RegistroC001().IND_MOV = imComDados;
    const Amount compra = centavos(300000), icmsCompra = centavos(54000);
    TRegistroC100 *entrada = c.RegistroC100New();
    entrada->IND_OPER = tpEntradaAquisicao;
    entrada->IND_EMIT = edTerceiros;
    entrada->COD_PART = QStringLiteral("F0001");
    entrada->COD_MOD = QStringLiteral("55");
    entrada->COD_SIT = sdRegular;
    entrada->SER = QStringLiteral("001");
    entrada->NUM_DOC = QStringLiteral("48213");
    entrada->DT_DOC = dtIni.addDays(4);
    entrada->DT_E_S = dtIni.addDays(5);
    // The key is built with the distributor's CNPJ, the same one given to participant F0001,
    // because the distributor issued this note.
    entrada->CHV_NFE = chaveNfe(entrada->DT_DOC, QStringLiteral("11444777000161"), 1, 48213, 40718253);
    entrada->VL_DOC = compra;
    entrada->IND_PGTO = tpPrazo;
    entrada->VL_MERC = compra;
    entrada->IND_FRT = tfPorContaEmitente;
    entrada->VL_BC_ICMS = compra;
    entrada->VL_ICMS = icmsCompra;
    TRegistroC170 *item = c.RegistroC170New();
    item->NUM_ITEM = QStringLiteral("1");
    item->COD_ITEM = QStringLiteral("1001");
    item->QTD = Quantidade(10);
    item->UNID = QStringLiteral("CX");
    item->VL_ITEM = compra;
    item->IND_MOV = mfSim;
    item->CST_ICMS = QStringLiteral("000");
    item->CFOP = QStringLiteral("1102");
    item->COD_NAT = QStringLiteral("1102");
    item->VL_BC_ICMS = compra;
    item->ALIQ_ICMS = aliquota;
    item->VL_ICMS = icmsCompra;
    item->IND_APUR = iaNenhum;   // a retailer: no IPI
    item->CST_PIS = QStringLiteral("70");
    item->CST_COFINS = QStringLiteral("70");
    item->COD_CTA = QStringLiteral("1.1.4.01");
    TRegistroC190 *resumo = c.RegistroC190New();
    resumo->CST_ICMS = QStringLiteral("000");
    resumo->CFOP = QStringLiteral("1102");
    resumo->ALIQ_ICMS = aliquota;
    resumo->VL_OPR = compra;
    resumo->VL_BC_ICMS = compra;
    resumo->VL_ICMS = icmsCompra;
    resumo->COD_OBS = QStringLiteral("001");

    // The sale: 60 bottles to a consumer of the city, the company's own NF-e (its summary alone).
    const Amount venda = centavos(539400), icmsVenda = centavos(97092);
    TRegistroC100 *saida = c.RegistroC100New();
    saida->IND_OPER = tpSaidaPrestacao;
    saida->IND_EMIT = edEmissaoPropria;
    saida->COD_PART = QStringLiteral("C0001");
    saida->COD_MOD = QStringLiteral("55");
    saida->COD_SIT = sdRegular;
    saida->SER = QStringLiteral("001");
    saida->NUM_DOC = QStringLiteral("1501");
    saida->DT_DOC = dtIni.addDays(19);
    saida->DT_E_S = dtIni.addDays(19);
    // The company's own CNPJ is taken from the 0000 record, so the key of this self-issued note
    // matches the header.
    saida->CHV_NFE = chaveNfe(saida->DT_DOC, sped.Bloco_0.Registro0000().CNPJ, 1, 1501, 27350914);
    saida->VL_DOC = venda;
    saida->IND_PGTO = tpVista;
    saida->VL_MERC = venda;
    saida->IND_FRT = tfSemCobrancaFrete;
    saida->VL_BC_ICMS = venda;
    saida->VL_ICMS = icmsVenda;
    resumo = c.RegistroC190New();
    resumo->CST_ICMS = QStringLiteral("000");
    resumo->CFOP = QStringLiteral("5102");
    resumo->ALIQ_ICMS = aliquota;
    resumo->VL_OPR = venda;
    resumo->VL_BC_ICMS = venda;
    resumo->VL_ICMS = icmsVenda;

    // The ICMS of the month: the sale's debit less the purchase's credit, due on the 20th of the next month.
    TBloco_E &e = sped.Bloco_E;
    e.RegistroE001New()->IND_MOV = imComDados;
    TRegistroE100 *e100 = e.RegistroE100New();
    e100->DT_INI = dtIni;
    // This is the same last day of the period that preencheCabecalho gives the header.
    e100->DT_FIN = dtIni.addMonths(1).addDays(-1);
    TRegistroE110 &e110 = *e.RegistroE110New();
    e110.VL_TOT_DEBITOS = icmsVenda;
    e110.VL_TOT_CREDITOS = icmsCompra;
    e110.VL_SLD_APURADO = icmsVenda - icmsCompra;
    e110.VL_ICMS_RECOLHER = icmsVenda - icmsCompra;
    TRegistroE116 *e116 = e.RegistroE116New();
    e116->COD_OR = QStringLiteral("000");
    e116->VL_OR = e110.VL_ICMS_RECOLHER;
    // Counting from dtIni as the first of the month, adding one month and then 19 days lands on
    // the 20th of the next month.
    e116->DT_VCTO = dtIni.addMonths(1).addDays(19);
    e116->COD_REC = QStringLiteral("0462");
    e116->IND_PROC = opNenhum;
    e116->MES_REF = dtIni.toString(QStringLiteral("MMyyyy"));
}

// There are n participants and n items, coded "P" and "I" plus eight digits of their index.
// preencheDocumentosVarejo rebuilds these codes from an index, so both must be given the same
// count.
void preencheVarejo(TEfdLivrano &sped, QDate dtIni, qint64 n)
{
    preencheCabecalho(sped, dtIni);

    for (qint64 i = 0; i < n; ++i) {
        TRegistro0150 *p = sped.Bloco_0.Registro0150New();
        p->COD_PART = QLatin1Char('P') + digits(i, 8);
        // Indices 499, 999, 1499 and so on are foreign: they get no CNPJ, CPF or state
        // registration, and a different country code. Among the rest, i % 3 == 2 are individuals
        // with a CPF. For example, i = 2 is an individual and i = 0 is a company.
        const bool estrangeiro = i % 500 == 499;
        const bool pessoaFisica = !estrangeiro && i % 3 == 2;
        if (pessoaFisica) {
            // The first name comes from entry i % 8, and the surname is the last word of entry (i
            // / 7) % 8, so combinations vary beyond the eight names.
            p->NOME = kPessoa[i % kPessoa.size()] + QLatin1Char(' ') + kPessoa[(i / 7) % kPessoa.size()].section(u' ', -1);
            // The base grows by 97 per index. digits keeps its nine lowest digits before the check
            // digits are added.
            p->CPF = cpf(529982247 + i * 97);
        } else {
            p->NOME = kRazao[i % kRazao.size()] + kNatureza[(i / 3) % kNatureza.size()];
            if (!estrangeiro) {
                // The 12-digit base grows by 1013 per index, and comDigitos adds the two check
                // digits.
                p->CNPJ = cnpj(114447770001 + i * 1013);
                // The registration of a company of São Paulo; elsewhere none (a registration is checked
                // by its state's own rule).
                if (kMunicipio[i % kMunicipio.size()] / 100000 == 35)
                    p->IE = ieSaoPaulo(110042490114 + i * 31);
            }
        }
        p->COD_PAIS = estrangeiro ? QStringLiteral("05860") : QStringLiteral("01058");
        p->COD_MUN = kMunicipio[i % kMunicipio.size()];
        // i % 8 == 3 always selects kLogradouro[3], the highway entry ending in "km ". So only
        // that address gets a three-digit kilometre appended.
        p->ENDERECO = kLogradouro[i % kLogradouro.size()] + (i % 8 == 3 ? digits(i % 400, 3) : QString());
        // NUM runs from 1 to 3000.
        p->NUM = QString::number(i % 3000 + 1);
        // Every third participant (i % 3 == 1) gets a complement numbered 1 to 90.
        if (i % 3 == 1)
            p->COMPL = kComplemento[(i / 3) % kComplemento.size()] + QString::number(i % 90 + 1);
        p->BAIRRO = kBairro[(i / 5) % kBairro.size()];
    }

    // All four units are registered, so every UNID_INV and UNID_CONV below refers to an existing
    // 0190.
    for (std::size_t u = 0; u < kUnidade.size(); ++u) {
        TRegistro0190 *r = sped.Bloco_0.Registro0190New();
        r->UNID = kUnidade[u];
        r->DESCR = kUnidadeDescr[u];
    }

    for (qint64 i = 0; i < n; ++i) {
        TRegistro0200 *item = sped.Bloco_0.Registro0200New();
        item->COD_ITEM = QLatin1Char('I') + digits(i, 8);
        item->DESCR_ITEM = kProduto[i % kProduto.size()] + kMarca[(i / 10) % kMarca.size()];
        // The 13-digit barcode grows by 7 per item.
        item->COD_BARRA = digits(7891234000000 + i * 7, 13);
        if (i % 4 == 0)
            item->COD_ANT_ITEM = QLatin1Char('A') + digits(i, 6);
        item->UNID_INV = kUnidade[i % kUnidade.size()];
        // Every seventh item, starting at index 0, is a raw material.
        item->TIPO_ITEM = i % 7 == 0 ? tiMateriaPrima : tiMercadoriaRevenda;
        item->COD_NCM = kNcm[i % kNcm.size()];
        // COD_GEN is the first two digits of the NCM.
        item->COD_GEN = item->COD_NCM.left(2);
        static const std::array<Amount, 4> aliquotas = {Amount(18), Amount(12), Amount(7), Amount::fromRaw(45000)};
        // The four rates are used in turn, by item index modulo 4.
        item->ALIQ_ICMS = QVariant::fromValue(aliquotas[i % aliquotas.size()]);
        if (i % 5 == 0)
            item->CEST = QStringLiteral("0300700");
        TRegistro0220 *conv = sped.Bloco_0.Registro0220New();
        // The conversion unit is the unit after the item's inventory unit, so it never equals it.
        // For example, item 3 has inventory unit PC and conversion unit UN.
        conv->UNID_CONV = kUnidade[(i + 1) % kUnidade.size()];
        static const std::array<Quantidade, 5> fatores = {Quantidade(12), Quantidade(6), Quantidade(0.5), Quantidade(24),
                                                          Quantidade(0.001)};
        // Factors cycle every 5 items and units every 4, so unit–factor pairs repeat only every 20
        // items.
        conv->FAT_CONV = fatores[i % fatores.size()];
        // Even items get a 14-digit barcode on their conversion.
        if (i % 2 == 0)
            conv->COD_BARRA = digits(17891234000000 + i * 7, 14);
    }

    preencheBloco1(sped);
}

} // namespace demo

namespace demo {

// Each unit adds 100 purchase NF-e and one ECF day of 200 coupons. `cadastros` must be the count
// given to preencheVarejo, so every participant and item code used here exists. It is raised to 1
// so the modulo operations never divide by zero.
void preencheDocumentosVarejo(TEfdLivrano &sped, QDate dtIni, qint64 unidades, qint64 cadastros)
{
    TBloco_C &c = sped.Bloco_C;
    c.RegistroC001().IND_MOV = imComDados;
    const qint64 n = std::max<qint64>(1, cadastros);
    for (qint64 u = 0; u < unidades; ++u) {
        for (int k = 0; k < 100; ++k) {
            // d numbers the notes across all units: unit 2, note 5 is d = 205, with NUM_DOC "206".
            const qint64 d = u * 100 + k;
            TRegistroC100 *nf = c.RegistroC100New();
            nf->IND_OPER = tpEntradaAquisicao;
            nf->IND_EMIT = edTerceiros;
            nf->COD_PART = QLatin1Char('P') + digits(d % n, 8);
            nf->COD_MOD = QStringLiteral("55");
            nf->COD_SIT = sdRegular;
            // Series cycle through 001, 002 and 003, matching the series passed to chaveNfe.
            nf->SER = digits(d % 3 + 1, 3);
            nf->NUM_DOC = QString::number(d + 1);
            // Issue dates stay within the first 28 days, and entry is one day later. With dtIni as
            // the first of a month, both dates fall inside even a 28-day month.
            nf->DT_DOC = dtIni.addDays(int(d % 28));
            // d × 7919 is reduced modulo 10^8 so the numeric code fits its eight digits.
            nf->CHV_NFE = chaveNfe(nf->DT_DOC, QStringLiteral("11444777000161"), int(d % 3 + 1), d + 1, d * 7919 % 100000000);
            nf->DT_E_S = dtIni.addDays(int(d % 28) + 1);
            nf->IND_PGTO = (d % 2) ? tpPrazo : tpVista;
            nf->IND_FRT = (d % 5) ? tfPorContaEmitente : tfSemCobrancaFrete;
            qint64 total = 0, base = 0, icms = 0;
            for (int i = 0; i < 10; ++i) {
                // Values range from 1000 to 250999 cents (10.00 to 2509.99). For example, d = 0, i
                // = 1 gives 1113.
                const qint64 valor = 1000 + (d * 37 + i * 113) % 250000;   // cents
                // Items 3 and 7 of each note have no ICMS base, so they get CST 060 and a zero
                // rate. Every other item is taxed at 18%.
                const qint64 bc = (i % 4 == 3) ? 0 : valor;
                // Integer division truncates: 1113 × 18 / 100 = 200 cents, where the exact value
                // is 200.34.
                const qint64 imposto = bc * 18 / 100;
                TRegistroC170 *item = c.RegistroC170New();
                item->NUM_ITEM = QString::number(i + 1);
                // Consecutive notes walk through the item register ten codes at a time, wrapping
                // at n.
                const qint64 k = (d * 10 + i) % n;   // the item, in its inventory unit
                item->COD_ITEM = QLatin1Char('I') + digits(k, 8);
                // The whole part runs from 1 to 40, plus 0, 1 or 2 times 250000 raw units
                // depending on i % 3.
                item->QTD = Quantidade::fromRaw((1 + (d + i) % 40) * Quantidade::Scale + (i % 3) * 250000);
                // k % 4 selects the same unit preencheVarejo gave item k as UNID_INV.
                item->UNID = kUnidade[std::size_t(k) % kUnidade.size()];
                item->VL_ITEM = centavos(valor);
                item->IND_MOV = mfSim;
                item->CST_ICMS = bc ? QStringLiteral("000") : QStringLiteral("060");
                item->CFOP = (d % 4) ? QStringLiteral("1102") : QStringLiteral("2102");
                item->VL_BC_ICMS = centavos(bc);
                item->ALIQ_ICMS = bc ? Amount(18) : Amount();
                item->VL_ICMS = centavos(imposto);
                item->CST_PIS = QStringLiteral("50");
                item->VL_BC_PIS = centavos(valor);
                // PIS is 1.65% and COFINS 7.60% of the item value, truncated to the cent. For
                // example, 1113 cents gives 18 and 84 cents.
                item->ALIQ_PIS_PERC = centavos(165);
                item->VL_PIS = centavos(valor * 165 / 10000);
                item->CST_COFINS = QStringLiteral("50");
                item->VL_BC_COFINS = centavos(valor);
                item->ALIQ_COFINS_PERC = centavos(760);
                item->VL_COFINS = centavos(valor * 760 / 10000);
                item->COD_CTA = QStringLiteral("1.1.3.01");
                total += valor;
                base += bc;
                icms += imposto;
            }
            // The note totals are the sums over its ten items, so the C100 agrees with its C170s.
            nf->VL_DOC = centavos(total);
            nf->VL_MERC = centavos(total);
            nf->VL_BC_ICMS = centavos(base);
            nf->VL_ICMS = centavos(icms);
            // One summary per note carries the totals of all ten items.
            TRegistroC190 *resumo = c.RegistroC190New();
            resumo->CST_ICMS = QStringLiteral("000");
            resumo->CFOP = (d % 4) ? QStringLiteral("1102") : QStringLiteral("2102");
            resumo->ALIQ_ICMS = Amount(18);
            resumo->VL_OPR = centavos(total);
            resumo->VL_BC_ICMS = centavos(base);
            resumo->VL_ICMS = centavos(icms);
        }

        // A new ECF starts every 31 units (u = 0, 31, 62, …), with serial and cash-register number
        // taken from u / 31. Each day's C405 follows the most recent C400.
        if (u % 31 == 0) {
            TRegistroC400 *ecf = c.RegistroC400New();
            ecf->COD_MOD = QStringLiteral("2D");
            ecf->ECF_MOD = QStringLiteral("MP-4200 TH FI");
            ecf->ECF_FAB = QStringLiteral("BE0912") + digits(u / 31, 14);
            ecf->ECF_CX = QString::number(u / 31 + 1);
        }
        TRegistroC405 *dia = c.RegistroC405New();
        // The day is u % 31 days after dtIni. CRZ runs from 1 to 31, and NUM_COO_FIN = CRZ × 200
        // equals the last coupon number of that day.
        dia->DT_DOC = dtIni.addDays(int(u % 31));
        dia->CRO = 1;
        dia->CRZ = int(u % 31 + 1);
        dia->NUM_COO_FIN = int((u % 31 + 1) * 200);
        TRegistroC410 *contrib = c.RegistroC410New();
        // The C410 and C420 records are created before the coupons so they precede them, but their
        // totals are filled after the loop, once the day's sum is known.
        TRegistroC420 *totalizador = c.RegistroC420New();
        totalizador->COD_TOT_PAR = QStringLiteral("T1800");
        totalizador->NR_TOT = 1;
        qint64 doDia = 0;
        for (int cupom = 0; cupom < 200; ++cupom) {
            TRegistroC460 *cf = c.RegistroC460New();
            cf->COD_MOD = QStringLiteral("2D");
            cf->COD_SIT = sdRegular;
            // Coupon numbers for day u % 31 run from (u % 31) × 200 + 1 to (u % 31) × 200 + 200,
            // ending at NUM_COO_FIN.
            cf->NUM_DOC = QString::number((u % 31) * 200 + cupom + 1);
            cf->DT_DOC = dia->DT_DOC;
            // One coupon in ten (0, 10, 20, …) identifies the buyer by a generated CPF.
            if (cupom % 10 == 0) {
                cf->CPF_CNPJ = cpf(529982247 + u * 97 + cupom);
                cf->NOM_ADQ = QStringLiteral("Consumidor identificado");
            }
            qint64 doCupom = 0;
            for (int i = 0; i < 5; ++i) {
                // Item values range from 199 to 9198 cents.
                const qint64 valor = 199 + (u * 31 + cupom * 7 + i * 13) % 9000;
                TRegistroC470 *it = c.RegistroC470New();
                const qint64 k = (u * 1000 + cupom * 5 + i) % n;
                it->COD_ITEM = QLatin1Char('I') + digits(k, 8);
                // The quantity is a whole 1, 2 or 3.
                it->QTD = Quantidade::fromRaw((1 + i % 3) * Quantidade::Scale);
                it->UNID = kUnidade[std::size_t(k) % kUnidade.size()];
                it->VL_ITEM = centavos(valor);
                it->CST_ICMS = QStringLiteral("000");
                it->CFOP = QStringLiteral("5102");
                it->ALIQ_ICMS = Amount(18);
                it->VL_PIS = centavos(valor * 165 / 10000);
                it->VL_COFINS = centavos(valor * 760 / 10000);
                doCupom += valor;
            }
            cf->VL_DOC = centavos(doCupom);
            cf->VL_PIS = centavos(doCupom * 165 / 10000);
            cf->VL_COFINS = centavos(doCupom * 760 / 10000);
            doDia += doCupom;
        }
        // The summary carries the day's total as both operation value and base, with 18% ICMS
        // truncated to the cent.
        TRegistroC490 *resumo = c.RegistroC490New();
        resumo->CST_ICMS = QStringLiteral("000");
        resumo->CFOP = QStringLiteral("5102");
        resumo->ALIQ_ICMS = Amount(18);
        resumo->VL_OPR = centavos(doDia);
        resumo->VL_BC_ICMS = centavos(doDia);
        resumo->VL_ICMS = centavos(doDia * 18 / 100);
        contrib->VL_PIS = centavos(doDia * 165 / 10000);
        contrib->VL_COFINS = centavos(doDia * 760 / 10000);
        totalizador->VLR_ACUM_TOT = centavos(doDia);
        dia->VL_BRT = centavos(doDia);
        // GT_FIN is the day's total times CRZ, as if each earlier day of this ECF had sold the
        // same amount.
        dia->GT_FIN = centavos(doDia * (u % 31 + 1));
    }
}

} // namespace demo
