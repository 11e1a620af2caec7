// The cross-register check: a month that breaks nothing gives no finding, and each rule (and each
// exception of a rule) of the validator's cross-register checks gives exactly its finding on a copy of
// that month changed for it.
#include "validacaotestutil.h"

#include "app/conferencia/validacruzada.h"

namespace {

using valtest::resumo;

// The cross-register findings of `linhas`, as "line|register|field|name|message|value", warnings marked.
QStringList cruzadas(const QStringList &linhas, qint64 *erros = nullptr, qint64 *avisos = nullptr)
{
    QStringList out;
    ConferenciaCruzada c([&](const Ocorrencia &o) {
        out << (o.gravidade == Ocorrencia::Aviso ? QStringLiteral("AVISO ") : QString()) + resumo(o);
    });
    const QByteArray bytes = valtest::arquivoEfd(linhas);
    QList<QByteArray> partes = bytes.split('\n');
    LinhaEfd linha;
    qint64 n = 0;
    for (QByteArray p : partes) {
        if (p.isEmpty())
            continue;
        p.chop(1);
        linha.define(p);
        c.linha(linha, ++n, p.size());
    }
    c.fim();
    if (erros)
        *erros = c.erros();
    if (avisos)
        *avisos = c.avisos();
    return out;
}

class ValidaCruzadaTest : public valtest::PastaTemporaria
{
};

// Amounts of the file in fixed point (four decimals), never through a binary float.
TEST(ValorDoCampoTest, ReadsTheFilesNumbersExactly)
{
    const struct
    {
        const char *texto;
        std::optional<qint64> valor;
        const char *escrito;
    } casos[] = {
        {"1234,56", 12345600, "1234,56"},  {"0,1", 1000, "0,10"},           {"-0,01", -100, "-0,01"},
        {"18", 180000, "18,00"},           {"0,00005", 1, "0,0001"},         {"1,23456", 12346, "1,2346"},
        {"0,1000", 1000, "0,10"},          {"99999999999999,99", 999999999999999900, "99999999999999,99"},
        {"100000000000000", std::nullopt, nullptr},                         {"12.5", std::nullopt, nullptr},
        {"", std::nullopt, nullptr},       {"-", std::nullopt, nullptr},     {",", std::nullopt, nullptr},
        {"1,2,3", std::nullopt, nullptr},  {"abc", std::nullopt, nullptr},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ValorDoCampo(c.texto), c.valor) << c.texto;
        if (c.escrito) {
            EXPECT_EQ(TextoDoValor(*c.valor), QString::fromLatin1(c.escrito)) << c.texto;
        }
    }
    // 0,1 + 0,2 is 0,3, as a binary float would not say.
    EXPECT_EQ(*ValorDoCampo("0,1") + *ValorDoCampo("0,2"), *ValorDoCampo("0,3"));
}

TEST_F(ValidaCruzadaTest, ASoundMonthPassesEveryCheck)
{
    const QStringList linhas = valtest::arquivoCompleto();
    EXPECT_EQ(cruzadas(linhas), QStringList());
    const QString efd = caminho(QStringLiteral("efd.txt"));
    valtest::grava(efd, valtest::arquivoEfd(linhas));
    ValidadorSped validador;
    QString erro;
    ASSERT_TRUE(validador.CarregaRegrasDoArquivo(QStringLiteral(LIVRANO_REGRAS_SPED), &erro)) << erro.toStdString();
    QStringList todas;
    const ValidadorSped::Resultado r = validador.ValidaArquivo(efd, QString(), [&](const Ocorrencia &o) { todas << resumo(o); });
    EXPECT_EQ(todas, QStringList());
    EXPECT_EQ(r.ocorrencias(), 0);
    EXPECT_EQ(r.linhas, linhas.size());
}

// One change of the sound month: field `campo` of line `linha` set to `texto`; with `campo` 0, `texto`
// inserted before line `linha`; with -1, line `linha` removed. Lines are those of the sound month.
struct Edicao
{
    int linha;
    int campo;
    QString texto;
};

// Changes are made from the last line up; on one line, fields first, then the removal, then the
// insertions in the order given.
QStringList edita(QStringList l, const QList<Edicao> &edicoes)
{
    QList<std::pair<int, Edicao>> ordem;
    for (int i = 0; i < edicoes.size(); ++i)
        ordem.append({i, edicoes[i]});
    auto peso = [](int campo) { return campo > 0 ? 2 : campo < 0 ? 1 : 0; };
    std::sort(ordem.begin(), ordem.end(), [&](const auto &a, const auto &b) {
        if (a.second.linha != b.second.linha)
            return a.second.linha > b.second.linha;
        if (peso(a.second.campo) != peso(b.second.campo))
            return peso(a.second.campo) > peso(b.second.campo);
        return a.first > b.first;
    });
    for (const auto &[i, e] : ordem) {
        if (e.campo > 0) {
            QStringList f = l[e.linha - 1].split(u'|');
            f[e.campo] = e.texto;
            l[e.linha - 1] = f.join(u'|');
        } else if (e.campo == 0) {
            l.insert(e.linha - 1, e.texto);
        } else {
            l.removeAt(e.linha - 1);
        }
    }
    return l;
}

// A line of register `reg` with `n` fields after REG, all empty but those given (by position after REG).
QString linhaDe(const char *reg, int n, const QList<std::pair<int, QString>> &valores)
{
    QStringList f(n + 3);
    f[1] = QString::fromLatin1(reg);
    for (const auto &[i, v] : valores)
        f[i + 1] = v;
    return f.join(u'|');
}

QString zeros(int n)
{
    QStringList z;
    for (int i = 0; i < n; ++i)
        z << QStringLiteral("0,00");
    return z.join(u'|');
}

// Lines of the sound month: 6/7 0150 F0001/C0001, 8/9 0190 UN/CX, 10 0200, 11 0220, 12 0400, 13 0450,
// 14 0460, 19-21 the purchase (C100, C170, C190), 22-23 the sale, 24 the cancelled invoice, 26 C405,
// 27 C420, 28 C460, 29 C470, 30 C490, 31-32 C500/C590, 35-36 D100/D190, 37-38 D500/D590, 40 E001,
// 41 E100, 42 E110, 43 E111, 44 E116, 45 E500, 46-47 E510, 48 E520, 49 E530, 54 H005, 55 H010.
TEST_F(ValidaCruzadaTest, EachRuleGivesExactlyItsFinding)
{
    const QString chave = QStringLiteral("35240211444777000161550010000001231000001230");
    // A goods invoice of `sit` with one summary line of `cfop` and ICMS 1,00.
    auto nota = [&](const QString &oper, const QString &sit, const QString &data, const QString &cfop) {
        return QList<Edicao>{
            {24, 0, QStringLiteral("|C100|%1|1|F0001|55|%2|001|999|%3|%4|%4|5,00|0|0,00|0,00|5,00|9|0,00|0,00|0,00|5,00|1,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|")
                        .arg(oper, sit, chave, data)},
            {24, 0, QStringLiteral("|C190|000|%1|20,00|5,00|5,00|1,00|0,00|0,00|0,00|0,00||").arg(cfop)},
        };
    };
    // A cancelled bill, CT-e and telecom bill issued by the company, with their identification (and date
    // or key) alone; `mais` changes fields (by position after REG).
    auto cancelada = [](QList<std::pair<int, QString>> mais) {
        mais.prepend({10, QStringLiteral("01022024")});
        return linhaDe("C500", 39, QList<std::pair<int, QString>>{{1, QStringLiteral("1")}, {2, QStringLiteral("0")}, {4, QStringLiteral("06")},
                                                                    {5, QStringLiteral("02")}, {6, QStringLiteral("1")}, {9, QStringLiteral("790")}}
                                       + mais);
    };
    auto cte = [](const QString &sit, const QString &chaveCte, const QList<std::pair<int, QString>> &mais) {
        return linhaDe("D100", 24, QList<std::pair<int, QString>>{{1, QStringLiteral("1")}, {2, QStringLiteral("0")}, {4, QStringLiteral("57")},
                                                                    {5, sit}, {6, QStringLiteral("001")}, {8, QStringLiteral("902")}, {9, chaveCte}}
                                       + mais);
    };
    auto telecom = [](QList<std::pair<int, QString>> mais) {
        mais.prepend({9, QStringLiteral("08022024")});
        return linhaDe("D500", 23, QList<std::pair<int, QString>>{{1, QStringLiteral("1")}, {2, QStringLiteral("0")}, {4, QStringLiteral("22")},
                                                                    {5, QStringLiteral("02")}, {6, QStringLiteral("1")}, {8, QStringLiteral("656")}}
                                       + mais);
    };
    const QString c170Zero = QStringLiteral("|C170|2|1001||1|UN|0,00|0,00|0|000|1102|5102|0,00|18,00|0,00|0,00|0,00|0,00|0|00|999|0,00|0,00|0,00|70|0,00|0,0000|||0,00|70|0,00|0,0000|||0,00||0,00|");
    const struct
    {
        const char *nome;
        QList<Edicao> edicoes;
        QStringList achados;
    } casos[] = {
        // references to Block 0
        {"a participant missing from 0150", {{35, 4, QStringLiteral("X1")}},
         {QStringLiteral("35|D100|4|COD_PART|Código sem registro 0150 correspondente no bloco 0|X1")}},
        {"a unit missing from 0190", {{29, 5, QStringLiteral("KG")}},
         {QStringLiteral("29|C470|5|UNID|Código sem registro 0190 correspondente no bloco 0|KG")}},
        {"a unit of other case is the same unit", {{29, 5, QStringLiteral("un")}}, {}},
        {"an item missing from 0200", {{55, 2, QStringLiteral("9999")}},
         {QStringLiteral("55|H010|2|COD_ITEM|Código sem registro 0200 correspondente no bloco 0|9999")}},
        {"a nature missing from 0400", {{21, 0, QString(c170Zero).replace(QStringLiteral("|5102|"), QStringLiteral("|5999|"))}},
         {QStringLiteral("21|C170|12|COD_NAT|Código sem registro 0400 correspondente no bloco 0|5999")}},
        {"complementary information missing from 0450", {{35, 22, QStringLiteral("INF9")}},
         {QStringLiteral("35|D100|22|COD_INF|Código sem registro 0450 correspondente no bloco 0|INF9")}},
        {"an observation missing from 0460", {{23, 12, QStringLiteral("009")}},
         {QStringLiteral("23|C190|12|COD_OBS|Código sem registro 0460 correspondente no bloco 0|009")}},
        {"a good's account missing from 0500", {{12, 0, QStringLiteral("|0300|BEM1|1|Máquina||CTA1|1|")}},
         {QStringLiteral("12|0300|6|COD_CTA|Código sem registro 0500 correspondente no bloco 0|CTA1")}},
        {"a good's account that is no asset",
         {{12, 0, QStringLiteral("|0300|BEM1|1|Máquina||CTA1|1|")}, {15, 0, QStringLiteral("|0500|01012024|02|A|1|CTA1|Fornecedores|")}},
         {QStringLiteral("12|0300|6|COD_CTA|A conta do bem (0500) deve ser do ativo (COD_NAT_CC 01), e é 02|CTA1")}},
        {"an inventory unit other than the item's", {{55, 3, QStringLiteral("CX")}},
         {QStringLiteral("55|H010|3|UNID|Unidade diferente da UNID_INV (UN) do item no registro 0200 (linha 10)|CX")}},
        // Block 0 entries nothing uses
        {"a participant nothing uses", {{8, 0, QStringLiteral("|0150|F0002|Outro fornecedor|01058|11444777000161||110042490114|3509502||Rua A|||Centro|")}},
         {QStringLiteral("8|0150|2|COD_PART|Código não utilizado por nenhum registro dos outros blocos|F0002")}},
        {"a unit nothing uses", {{10, 0, QStringLiteral("|0190|KG|Quilograma|")}},
         {QStringLiteral("10|0190|2|UNID|Unidade não utilizada por nenhum outro registro do arquivo|KG")}},
        {"an item nothing uses", {{12, 0, QStringLiteral("|0200|2002|Outro item|||UN|00|96170010||||18,00||")}},
         {QStringLiteral("12|0200|2|COD_ITEM|Código não utilizado por nenhum registro dos outros blocos|2002")}},
        {"an item kept by its conversion factor",
         {{12, 0, QStringLiteral("|0200|2002|Outro item|||UN|00|96170010||||18,00||")}, {12, 0, QStringLiteral("|0220|CX|6,000000||")}}, {}},
        {"a nature nothing uses", {{13, 0, QStringLiteral("|0400|1102|Compra para comercialização|")}},
         {QStringLiteral("13|0400|2|COD_NAT|Código não utilizado por nenhum registro dos outros blocos|1102")}},
        {"complementary information nothing uses", {{14, 0, QStringLiteral("|0450|INF2|Outra informação|")}},
         {QStringLiteral("14|0450|2|COD_INF|Código não utilizado por nenhum registro dos outros blocos|INF2")}},
        {"an observation nothing uses", {{15, 0, QStringLiteral("|0460|002|Outra observação|")}},
         {QStringLiteral("15|0460|2|COD_OBS|Código não utilizado por nenhum registro dos outros blocos|002")}},
        // duplicate keys
        {"a participant twice", {{8, 0, QStringLiteral("|0150|F0001|Outro endereço|01058|11444777000161||110042490114|3509502||Rua B|||Centro|")}},
         {QStringLiteral("8|0150|2|COD_PART|Código já informado em outro registro 0150 (linha 6)|F0001")}},
        {"a unit twice, in other case", {{10, 0, QStringLiteral("|0190|un|Unidade|")}},
         {QStringLiteral("10|0190|2|UNID|Código já informado em outro registro 0190 (linha 8)|un")}},
        {"an item twice", {{12, 0, QStringLiteral("|0200|1001|Garrafa|||UN|00|96170010||||18,00||")}},
         {QStringLiteral("12|0200|2|COD_ITEM|Código já informado em outro registro 0200 (linha 10)|1001")}},
        {"a conversion unit twice for one item", {{12, 0, QStringLiteral("|0220|cx|12,000000||")}},
         {QStringLiteral("12|0220|2|UNID_CONV|Código já informado em outro registro 0220 do mesmo item|cx")}},
        {"a nature twice", {{13, 0, QStringLiteral("|0400|5102|Venda|")}},
         {QStringLiteral("13|0400|2|COD_NAT|Código já informado em outro registro 0400 (linha 12)|5102")}},
        {"a summary key twice in one invoice", {{24, 0, QStringLiteral("|C190|000|5102|18,00|%1||").arg(zeros(7))}},
         {QStringLiteral("24|C190|3|CFOP|Combinação CST_ICMS/CFOP/ALIQ_ICMS 000/5102/18,00 repetida no documento (linha 23)|5102")}},
        {"an item number twice in one invoice", {{21, 0, QString(c170Zero).replace(QStringLiteral("|C170|2|"), QStringLiteral("|C170|1|"))}},
         {QStringLiteral("21|C170|2|NUM_ITEM|Número de item repetido no documento|1")}},
        {"overlapping periods of one item's former descriptions",
         {{11, 0, QStringLiteral("|0205|Garrafa antiga|01012023|30062023||")}, {11, 0, QStringLiteral("|0205|Garrafa velha|01062023|31122023||")}},
         {QStringLiteral("12|0205|3|DT_INI|Período sobreposto ao de outro registro 0205 do mesmo item e campo (linha 11)|01062023")}},
        {"a former code and a former description may share a period",
         {{11, 0, QStringLiteral("|0205|Garrafa antiga|01012023|30062023||")}, {11, 0, QStringLiteral("|0205||01012023|30062023|999|")}}, {}},
        {"an atomic item missing from 0200", {{12, 0, QStringLiteral("|0221|9999|1,000000|")}},
         {QStringLiteral("12|0221|2|COD_ITEM_ATOMICO|Código sem registro 0200 correspondente no bloco 0|9999")}},
        {"an atomic item twice for one item", {{12, 0, QStringLiteral("|0221|1001|1,000000|")}, {12, 0, QStringLiteral("|0221|1001|2,000000|")}},
         {QStringLiteral("13|0221|2|COD_ITEM_ATOMICO|Código já informado em outro registro 0221 do mesmo item|1001")}},
        {"a good of the fixed assets twice",
         {{12, 0, QStringLiteral("|0300|BEM1|1|Máquina||CTA1|1|")}, {12, 0, QStringLiteral("|0300|BEM1|1|Outra||CTA1|1|")},
          {15, 0, QStringLiteral("|0500|01012024|01|A|1|CTA1|Máquinas|")}},
         {QStringLiteral("13|0300|2|COD_IND_BEM|Chave já informada em outro registro 0300|BEM1")}},
        {"a cost centre missing from 0600",
         {{12, 0, QStringLiteral("|0300|BEM1|1|Máquina||CTA1|1|")}, {12, 0, QStringLiteral("|0305|CC1|Produção|10|")},
          {15, 0, QStringLiteral("|0500|01012024|01|A|1|CTA1|Máquinas|")}},
         {QStringLiteral("13|0305|2|COD_CCUS|Código sem registro 0600 correspondente no bloco 0|CC1")}},
        {"an account twice on one date",
         {{15, 0, QStringLiteral("|0500|01012024|01|A|1|CTA1|Máquinas|")}, {15, 0, QStringLiteral("|0500|01012024|01|A|1|CTA1|Equipamentos|")}},
         {QStringLiteral("16|0500|6|COD_CTA|Chave já informada em outro registro 0500|CTA1")}},
        {"complementary information twice", {{14, 0, QStringLiteral("|0450|INF1|De novo|")}},
         {QStringLiteral("14|0450|2|COD_INF|Código já informado em outro registro 0450 (linha 13)|INF1")}},
        {"an observation twice", {{15, 0, QStringLiteral("|0460|001|De novo|")}},
         {QStringLiteral("15|0460|2|COD_OBS|Código já informado em outro registro 0460 (linha 14)|001")}},
        // goods invoices against their summary lines and items
        {"VL_DOC against the summary lines (a warning)", {{22, 12, QStringLiteral("210,00")}},
         {QStringLiteral("AVISO 22|C100|12|VL_DOC|VL_DOC informado (210,00) difere da soma de VL_OPR dos registros C190 do documento (200,00)|210,00")}},
        {"the invoice's ICMS against its summary lines", {{19, 22, QStringLiteral("17,00")}},
         {QStringLiteral("19|C100|22|VL_ICMS|VL_ICMS informado (17,00) difere da soma dos registros C190 do documento (18,00)|17,00")}},
        {"a summary line against its items", {{20, 15, QStringLiteral("17,00")}},
         {QStringLiteral("21|C190|7|VL_ICMS|VL_ICMS informado (18,00) difere da soma dos registros C170 da combinação 000/1102/18,00 (17,00)|18,00")}},
        {"a summary line without items of its key", {{20, 11, QStringLiteral("1403")}},
         {QStringLiteral("21|C190|3|CFOP|Combinação CST_ICMS/CFOP/ALIQ_ICMS 000/1102/18,00 sem item C170 correspondente no documento|1102")}},
        {"the items of an own NF-e are not required", {{23, 0, QString(c170Zero).replace(QStringLiteral("|1102|"), QStringLiteral("|5405|"))}}, {}},
        {"VL_MERC against the items of a third party's paper invoice", {{19, 5, QStringLiteral("01")}, {19, 16, QStringLiteral("90,00")}},
         {QStringLiteral("19|C100|16|VL_MERC|VL_MERC informado (90,00) difere da soma de VL_ITEM dos registros C170 do documento (100,00)|90,00")}},
        {"VL_MERC of an NF-e is not summed", {{19, 16, QStringLiteral("90,00")}}, {}},
        {"an own paper invoice without items", {{22, 5, QStringLiteral("01")}},
         {QStringLiteral("22|C100|0||Documento sem registro C170|")}},
        {"a third party's paper invoice without items", {{19, 5, QStringLiteral("1B")}, {20, -1, QString()}},
         {QStringLiteral("19|C100|0||Documento sem registro C170|"),
          QStringLiteral("12|0400|2|COD_NAT|Código não utilizado por nenhum registro dos outros blocos|5102")}},
        {"a paper invoice of a special regime needs no items", {{22, 5, QStringLiteral("01")}, {22, 6, QStringLiteral("08")}}, {}},
        {"a complementary paper invoice needs no items", {{22, 5, QStringLiteral("01")}, {22, 6, QStringLiteral("06")}}, {}},
        {"a cancelled invoice with a summary line", {{25, 0, QStringLiteral("|C190|000|5102|18,00|%1||").arg(zeros(7))}},
         {QStringLiteral("24|C100|6|COD_SIT|Documento com COD_SIT 02 não tem registros filhos|02")}},
        {"a complementary invoice without VL_DOC", {{22, 6, QStringLiteral("06")}, {22, 12, QString()}}, {}},
        {"an invoice without summary lines",
         {{24, 0, QStringLiteral("|C100|1|0|C0001|55|00|001|458|%1|10022024|10022024|%2|").arg(chave, QStringList(18, QStringLiteral("0,00")).join(u'|'))}},
         {QStringLiteral("24|C100|0||Documento sem registro C190|")}},
        // electricity, freight and telecom
        {"the bill's ICMS against its summary lines", {{31, 20, QStringLiteral("24,00")}},
         {QStringLiteral("31|C500|20|VL_ICMS|VL_ICMS informado (24,00) difere da soma dos registros C590 do documento (25,00)|24,00")}},
        {"the bill's VL_DOC against its parts", {{31, 13, QStringLiteral("90,00")}},
         {QStringLiteral("31|C500|13|VL_DOC|VL_DOC informado (90,00) difere de VL_FORN + VL_DA + VL_SERV_NT + VL_TERC - VL_DESC - ENER_INJET - OUTRAS_DED (100,00)|90,00")}},
        {"a bill's summary line against its items",
         {{32, 0, QStringLiteral("|C510|1|1001|0601|1|UN|100,00|0,00|090|1252|100,00|25,00|20,00|0,00|0,00|0,00|0||0,00|0,00||")}},
         {QStringLiteral("33|C590|7|VL_ICMS|VL_ICMS informado (25,00) difere da soma dos registros C510 da combinação 090/1252/25,00 (20,00)|25,00")}},
        {"a bill without summary lines", {{32, -1, QString()}, {31, 20, QStringLiteral("0,00")}},
         {QStringLiteral("31|C500|0||Documento sem registro C590|"),
          QStringLiteral("41|E110|6|VL_TOT_CREDITOS|VL_TOT_CREDITOS informado (69,00) difere da soma de VL_ICMS dos registros analíticos dos documentos do período (entradas) (44,00)|69,00")}},
        {"a bill's summary key twice", {{33, 0, QStringLiteral("|C590|090|1252|25,00|%1||").arg(zeros(6))}},
         {QStringLiteral("33|C590|3|CFOP|Combinação CST_ICMS/CFOP/ALIQ_ICMS 090/1252/25,00 repetida no documento (linha 32)|1252")}},
        {"a cancelled bill with a summary line",
         {{33, 0, cancelada({})}, {33, 0, QStringLiteral("|C590|090|1252|25,00|%1||").arg(zeros(6))}},
         {QStringLiteral("33|C500|6|COD_SIT|Documento com COD_SIT 02 não tem registros filhos|02")}},
        // a cancelled, denied or voided bill, freight or telecom bill: its identification alone
        {"a cancelled bill with its identification and date", {{33, 0, cancelada({})}}, {}},
        {"a cancelled bill with amounts and a recipient, without its date",
         {{33, 0, cancelada({{10, QString()}, {12, QStringLiteral("0,00")}, {30, QStringLiteral("1")}})}},
         {QStringLiteral("33|C500|13|VL_DOC|Campo VL_DOC deve ficar vazio em documento com COD_SIT 02|0,00"),
          QStringLiteral("33|C500|31|IND_DEST|Campo IND_DEST deve ficar vazio em documento com COD_SIT 02|1"),
          QStringLiteral("33|C500|11|DT_DOC|Campo DT_DOC é obrigatório em documento com COD_SIT 02|")}},
        {"a cancelled electronic bill keeps its key", {{33, 0, cancelada({{4, QStringLiteral("66")}, {27, chave}})}}, {}},
        {"a cancelled paper bill has no key", {{33, 0, cancelada({{27, chave}})}},
         {QStringLiteral("33|C500|28|CHV_DOCe|Campo CHV_DOCe deve ficar vazio em documento com COD_SIT 02|") + chave}},
        {"a cancelled CT-e with its identification and key", {{37, 0, cte(QStringLiteral("02"), chave, {})}}, {}},
        {"a cancelled CT-e with a freight payer and an account, without its key",
         {{37, 0, cte(QStringLiteral("02"), QString(), {{16, QStringLiteral("9")}, {22, QStringLiteral("0")}})}},
         {QStringLiteral("37|D100|17|IND_FRT|Campo IND_FRT deve ficar vazio em documento com COD_SIT 02|9"),
          QStringLiteral("37|D100|23|COD_CTA|Campo COD_CTA deve ficar vazio em documento com COD_SIT 02|0"),
          QStringLiteral("37|D100|10|CHV_CTE|Campo CHV_CTE é obrigatório em documento com COD_SIT 02|")}},
        {"a denied CT-e with its dates", {{37, 0, cte(QStringLiteral("04"), chave, {{10, QStringLiteral("07022024")}, {11, QStringLiteral("07022024")}})}},
         {QStringLiteral("37|D100|11|DT_DOC|Campo DT_DOC deve ficar vazio em documento com COD_SIT 04|07022024"),
          QStringLiteral("37|D100|12|DT_A_P|Campo DT_A_P deve ficar vazio em documento com COD_SIT 04|07022024")}},
        {"a voided CT-e number needs no key", {{37, 0, cte(QStringLiteral("05"), QString(), {})}}, {}},
        {"a cancelled paper transport document needs no key", {{37, 0, cte(QStringLiteral("02"), QString(), {{4, QStringLiteral("08")}})}}, {}},
        {"a cancelled telecom bill with its identification and date", {{39, 0, telecom({})}}, {}},
        {"a cancelled telecom bill with its participant and amounts, without its date",
         {{39, 0, telecom({{3, QStringLiteral("F0001")}, {9, QString()}, {11, QStringLiteral("0,00")}, {23, QStringLiteral("1")}})}},
         {QStringLiteral("39|D500|4|COD_PART|Campo COD_PART deve ficar vazio em documento com COD_SIT 02|F0001"),
          QStringLiteral("39|D500|12|VL_DOC|Campo VL_DOC deve ficar vazio em documento com COD_SIT 02|0,00"),
          QStringLiteral("39|D500|24|TP_ASSINANTE|Campo TP_ASSINANTE deve ficar vazio em documento com COD_SIT 02|1"),
          QStringLiteral("39|D500|10|DT_DOC|Campo DT_DOC é obrigatório em documento com COD_SIT 02|")}},
        {"a freight without summary lines",
         {{37, 0, QStringLiteral("|D100|0|1|F0001|57|00|001||322||07022024|07022024|0||0,00|0,00|1|0,00|0,00|0,00|0,00|||3509502|3550308|")}},
         {QStringLiteral("37|D100|0||Documento sem registro D190|")}},
        {"a freight's summary key twice", {{37, 0, QStringLiteral("|D190|000|1352|12,00|%1||").arg(zeros(4))}},
         {QStringLiteral("37|D190|3|CFOP|Combinação CST_ICMS/CFOP/ALIQ_ICMS 000/1352/12,00 repetida no documento (linha 36)|1352")}},
        {"a telecom bill without summary lines",
         {{39, 0, QStringLiteral("|D500|0|1|F0001|22|00|1||655|08022024|08022024|%1||0,00|0,00||1|").arg(zeros(8))}},
         {QStringLiteral("39|D500|0||Documento sem registro D590|")}},
        {"the freight's ICMS against its summary lines", {{35, 20, QStringLiteral("5,00")}},
         {QStringLiteral("35|D100|20|VL_ICMS|VL_ICMS informado (5,00) difere da soma dos registros D190 do documento (6,00)|5,00")}},
        {"a telecom summary line against its items",
         {{38, 0, QStringLiteral("|D510|1|1001|0101|1|UN|80,00|0,00|090|1303|80,00|25,00|19,00|0,00|0,00|0||0,00|0,00||")}},
         {QStringLiteral("39|D590|7|VL_ICMS|VL_ICMS informado (20,00) difere da soma dos registros D510 da combinação 090/1303/25,00 (19,00)|20,00")}},
        {"a telecom summary key twice", {{39, 0, QStringLiteral("|D590|090|1303|25,00|%1||").arg(zeros(6))}},
         {QStringLiteral("39|D590|3|CFOP|Combinação CST_ICMS/CFOP/ALIQ_ICMS 090/1303/25,00 repetida no documento (linha 38)|1303")}},
        // coupon printers
        {"VL_BRT against the partial totals", {{26, 7, QStringLiteral("60,00")}},
         {QStringLiteral("26|C405|7|VL_BRT|VL_BRT informado (60,00) difere da soma de VLR_ACUM_TOT dos registros C420 (fora AT, AS, OPNF, DO, AO, Can-O e IOF) (50,00)|60,00")}},
        {"a cancelled total counts in VL_BRT", {{28, 0, QStringLiteral("|C420|Can-T|10,00|||")}},
         {QStringLiteral("26|C405|7|VL_BRT|VL_BRT informado (50,00) difere da soma de VLR_ACUM_TOT dos registros C420 (fora AT, AS, OPNF, DO, AO, Can-O e IOF) (60,00)|50,00")}},
        {"a non-fiscal total does not", {{28, 0, QStringLiteral("|C420|OPNF|10,00|||")}}, {}},
        {"a reduction of no sales with children", {{26, 7, QStringLiteral("0,00")}},
         {QStringLiteral("26|C405|7|VL_BRT|Redução Z com VL_BRT zero não tem registros filhos|0,00")}},
        {"a partial total twice", {{28, 0, QStringLiteral("|C420|01T1800|0,00|01||")}},
         {QStringLiteral("28|C420|2|COD_TOT_PAR|Totalizador repetido na redução Z|01T1800")}},
        {"a coupon against its items", {{28, 6, QStringLiteral("55,00")}},
         {QStringLiteral("28|C460|6|VL_DOC|VL_DOC informado (55,00) difere da soma de VL_ITEM dos registros C470 do documento (50,00)|55,00")}},
        {"a cancelled coupon with items", {{28, 3, QStringLiteral("02")}},
         {QStringLiteral("28|C460|3|COD_SIT|Documento cancelado não tem registros C470|02")}},
        {"a day's summary line without coupon items of its key", {{29, 8, QStringLiteral("5405")}},
         {QStringLiteral("30|C490|3|CFOP|Combinação CST_ICMS/CFOP/ALIQ_ICMS 000/5102/18,00 sem item C470 correspondente na redução Z|5102")}},
        {"a day's tax base against the coupon items (profile A)", {{28, 6, QStringLiteral("40,00")}, {29, 6, QStringLiteral("40,00")}},
         {QStringLiteral("30|C490|6|VL_BC_ICMS|VL_BC_ICMS informado (50,00) difere da soma de VL_ITEM dos registros C470 da combinação 000/5102/18,00 (40,00)|50,00")}},
        {"a day's ICMS against rate times base", {{28, -1, QString()}, {29, -1, QString()}, {30, 6, QStringLiteral("49,00")}},
         {QStringLiteral("28|C490|7|VL_ICMS|VL_ICMS informado (9,00) difere de ALIQ_ICMS × VL_BC_ICMS (8,82)|9,00")}},
        {"a partial total against its item summaries (profile B)",
         {{1, 14, QStringLiteral("B")}, {28, -1, QString()}, {29, -1, QString()}, {28, 0, QStringLiteral("|C425|1001|5|UN|45,00|0,00|0,00|")}},
         {QStringLiteral("27|C420|3|VLR_ACUM_TOT|VLR_ACUM_TOT informado (50,00) difere da soma de VL_ITEM dos registros C425 do totalizador (45,00)|50,00")}},
        {"a discount total has no item summaries (profile B)",
         {{1, 14, QStringLiteral("B")}, {26, 7, QStringLiteral("55,00")}, {28, -1, QString()}, {29, -1, QString()},
          {28, 0, QStringLiteral("|C425|1001|5|UN|50,00|0,00|0,00|")}, {28, 0, QStringLiteral("|C420|DT|5,00|||")}},
         {}},
        // inventory
        {"VL_INV against the items", {{54, 3, QStringLiteral("900,00")}},
         {QStringLiteral("54|H005|3|VL_INV|VL_INV informado (900,00) difere da soma de VL_ITEM dos registros H010 (1000,00)|900,00")}},
        {"an inventory of no value with items", {{54, 3, QStringLiteral("0,00")}},
         {QStringLiteral("54|H005|3|VL_INV|Inventário com VL_INV zero não tem registros H010|0,00")}},
        {"an inventory after the period", {{54, 2, QStringLiteral("01032024")}},
         {QStringLiteral("54|H005|2|DT_INV|Data do inventário posterior ao fim do período (29/02/2024)|01032024")}},
        // the period of 0000 and of Block E
        {"a period that does not end on the month's last day (a warning)", {{1, 5, QStringLiteral("28022024")}, {41, 3, QStringLiteral("28022024")}},
         {QStringLiteral("AVISO 1|0000|5|DT_FIN|DT_FIN não é o último dia do mês: só admitido no encerramento das atividades|28022024")}},
        {"a period over two months",
         {{1, 4, QStringLiteral("31012024")}, {41, 2, QStringLiteral("31012024")}, {44, 10, QStringLiteral("012024")}},
         {QStringLiteral("1|0000|5|DT_FIN|DT_INI (31/01/2024) e DT_FIN devem estar no mesmo mês e ano|29022024")}},
        {"ICMS periods that leave days out", {{41, 3, QStringLiteral("28022024")}},
         {QStringLiteral("40|E001|0||Períodos de apuração do ICMS não cobrem o período do arquivo: falta de 29/02/2024 a 29/02/2024|")}},
        {"an ICMS period outside the file's", {{41, 3, QStringLiteral("01032024")}},
         {QStringLiteral("41|E100|2|DT_INI|Período de apuração (01/02/2024 a 01/03/2024) fora do período do arquivo (01/02/2024 a 29/02/2024)|01022024")}},
        // the registers Block E requires
        {"Block E without data", {{40, 2, QStringLiteral("1")}},
         {QStringLiteral("40|E001|2|IND_MOV|O bloco E é obrigatório: IND_MOV deve ser 0|1")}},
        {"Block E without E100", {{41, -1, QString()}, {42, -1, QString()}, {43, -1, QString()}, {44, -1, QString()}},
         {QStringLiteral("40|E001|0||O bloco E deve ter ao menos um registro E100 (com seu E110)|")}},
        {"E100 without E110", {{42, -1, QString()}, {43, -1, QString()}, {44, -1, QString()}},
         {QStringLiteral("41|E100|0||Período de apuração do ICMS sem registro E110|")}},
        {"an industrial company without the IPI assessment",
         {{45, -1, QString()}, {46, -1, QString()}, {47, -1, QString()}, {48, -1, QString()}, {49, -1, QString()}},
         {QStringLiteral("1|0000|15|IND_ATIV|Estabelecimento industrial (IND_ATIV 0) sem apuração do IPI (registro E500)|0")}},
        {"the IPI assessment of a company that is not industrial", {{1, 15, QStringLiteral("1")}, {3, -1, QString()}},
         {QStringLiteral("44|E500|0||Apuração do IPI informada para estabelecimento não industrial (IND_ATIV 1 no registro 0000)|")}},
        {"an IPI period without E520", {{48, -1, QString()}, {49, -1, QString()}},
         {QStringLiteral("45|E500|0||Período de apuração do IPI sem registro E520|")}},
        // E110 against the documents
        {"an output's ICMS missing from the debits", nota(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("12022024"), QStringLiteral("5102")),
         {QStringLiteral("44|E110|2|VL_TOT_DEBITOS|VL_TOT_DEBITOS informado (45,00) difere da soma de VL_ICMS dos registros analíticos dos documentos do período (saídas) (46,00)|45,00")}},
        {"an entry's ICMS missing from the credits", nota(QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("12022024"), QStringLiteral("2102")),
         {QStringLiteral("44|E110|6|VL_TOT_CREDITOS|VL_TOT_CREDITOS informado (69,00) difere da soma de VL_ICMS dos registros analíticos dos documentos do período (entradas) (70,00)|69,00")}},
        {"CFOP 1605 counts as a debit", nota(QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("12022024"), QStringLiteral("1605")),
         {QStringLiteral("44|E110|2|VL_TOT_DEBITOS|VL_TOT_DEBITOS informado (45,00) difere da soma de VL_ICMS dos registros analíticos dos documentos do período (saídas) (46,00)|45,00")}},
        {"CFOP 5605 counts as a credit", nota(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("12022024"), QStringLiteral("5605")),
         {QStringLiteral("44|E110|6|VL_TOT_CREDITOS|VL_TOT_CREDITOS informado (69,00) difere da soma de VL_ICMS dos registros analíticos dos documentos do período (entradas) (70,00)|69,00")}},
        {"an output written late stays out of the debits", nota(QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("12012024"), QStringLiteral("5102")), {}},
        {"an entry written late counts in the first period", nota(QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("12012024"), QStringLiteral("1102")),
         {QStringLiteral("44|E110|6|VL_TOT_CREDITOS|VL_TOT_CREDITOS informado (69,00) difere da soma de VL_ICMS dos registros analíticos dos documentos do período (entradas) (70,00)|69,00")}},
        {"a document's debit adjustment", {{24, 0, QStringLiteral("|C197|SP40090001|Débito|1001|0,00|0,00|1,00|0,00|")}},
         {QStringLiteral("43|E110|3|VL_AJ_DEBITOS|VL_AJ_DEBITOS informado (0,00) difere da soma de VL_ICMS dos ajustes dos documentos (C197, C597, C857, C897, D197, D737) (1,00)|0,00")}},
        {"a document's deduction", {{24, 0, QStringLiteral("|C197|SP60000001|Dedução|1001|0,00|0,00|1,00|0,00|")}},
         {QStringLiteral("43|E110|12|VL_TOT_DED|VL_TOT_DED informado (0,00) difere dos ajustes de dedução dos documentos e dos registros E111 de código xx04 (1,00)|0,00")}},
        {"a credit reversal of E111 against VL_ESTORNOS_CRED", {{44, 0, QStringLiteral("|E111|SP010001|Estorno de crédito|1,00|")}},
         {QStringLiteral("42|E110|5|VL_ESTORNOS_CRED|VL_ESTORNOS_CRED informado (0,00) difere da soma de VL_AJ_APUR dos registros E111 de código xx01 (1,00)|0,00")}},
        {"other credits of E111 against VL_TOT_AJ_CREDITOS", {{44, 0, QStringLiteral("|E111|SP020001|Outros créditos|1,00|")}},
         {QStringLiteral("42|E110|8|VL_TOT_AJ_CREDITOS|VL_TOT_AJ_CREDITOS informado (0,00) difere da soma de VL_AJ_APUR dos registros E111 de código xx02 (1,00)|0,00")}},
        {"a debit reversal of E111 against VL_ESTORNOS_DEB", {{44, 0, QStringLiteral("|E111|SP030001|Estorno de débito|1,00|")}},
         {QStringLiteral("42|E110|9|VL_ESTORNOS_DEB|VL_ESTORNOS_DEB informado (0,00) difere da soma de VL_AJ_APUR dos registros E111 de código xx03 (1,00)|0,00")}},
        {"a document's credit adjustment", {{24, 0, QStringLiteral("|C197|SP10090001|Crédito|1001|0,00|0,00|1,00|0,00|")}},
         {QStringLiteral("43|E110|7|VL_AJ_CREDITOS|VL_AJ_CREDITOS informado (0,00) difere da soma de VL_ICMS dos ajustes dos documentos (C197, C597, C857, C897, D197, D737) (1,00)|0,00")}},
        {"a late document's debit adjustment stays out",
         nota(QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("12012024"), QStringLiteral("5102"))
             << Edicao{24, 0, QStringLiteral("|C197|SP40090001|Débito|1001|0,00|0,00|1,00|0,00|")},
         {}},
        {"the other debits against E111", {{43, 4, QStringLiteral("51,00")}},
         {QStringLiteral("42|E110|4|VL_TOT_AJ_DEBITOS|VL_TOT_AJ_DEBITOS informado (50,00) difere da soma de VL_AJ_APUR dos registros E111 de código xx00 (51,00)|50,00")}},
        {"an E111 code of another kind", {{44, 0, QStringLiteral("|E111|SP100001|Outro|1,00|")}},
         {QStringLiteral("44|E111|2|COD_AJ_APUR|O terceiro caractere do código de ajuste da apuração deve ser 0|SP100001")}},
        // E110's arithmetic and E116
        {"the balance", {{42, 11, QStringLiteral("25,00")}, {42, 13, QStringLiteral("25,00")}, {44, 3, QStringLiteral("25,00")}},
         {QStringLiteral("42|E110|11|VL_SLD_APURADO|VL_SLD_APURADO informado (25,00) difere do saldo dos débitos menos os créditos (zero quando negativo) (26,00)|25,00")}},
        {"the amount to pay", {{42, 13, QStringLiteral("25,00")}, {44, 3, QStringLiteral("25,00")}},
         {QStringLiteral("42|E110|13|VL_ICMS_RECOLHER|VL_ICMS_RECOLHER informado (25,00) difere de VL_SLD_APURADO - VL_TOT_DED (zero quando negativo) (26,00)|25,00")}},
        {"a credit balance with a debit balance", {{42, 14, QStringLiteral("1,00")}},
         {QStringLiteral("42|E110|14|VL_SLD_CREDOR_TRANSPORTAR|VL_SLD_CREDOR_TRANSPORTAR informado (1,00) difere do saldo credor (VL_TOT_DED menos o saldo dos débitos e créditos) (0,00)|1,00")}},
        {"deductions beyond the balance carried as credit",
         {{42, 12, QStringLiteral("30,00")}, {42, 13, QStringLiteral("0,00")}, {42, 14, QStringLiteral("4,00")}, {44, 0, QStringLiteral("|E111|SP040001|Dedução|30,00|")}, {44, -1, QString()}},
         {}},
        {"deductions beyond the balance, nothing carried", {{42, 12, QStringLiteral("30,00")}, {42, 13, QStringLiteral("0,00")}, {44, 0, QStringLiteral("|E111|SP040001|Dedução|30,00|")}, {44, -1, QString()}},
         {}},
        {"deductions beyond the balance, a wrong credit carried",
         {{42, 12, QStringLiteral("30,00")}, {42, 13, QStringLiteral("0,00")}, {42, 14, QStringLiteral("3,00")}, {44, 0, QStringLiteral("|E111|SP040001|Dedução|30,00|")}, {44, -1, QString()}},
         {QStringLiteral("42|E110|14|VL_SLD_CREDOR_TRANSPORTAR|VL_SLD_CREDOR_TRANSPORTAR informado (3,00) difere do saldo credor (VL_TOT_DED menos o saldo dos débitos e créditos) (4,00)|3,00")}},
        {"E116 against the amount to pay", {{44, 3, QStringLiteral("20,00")}},
         {QStringLiteral("42|E110|13|VL_ICMS_RECOLHER|Soma de VL_OR dos registros E116 (20,00) difere de VL_ICMS_RECOLHER + DEB_ESP (26,00)|26,00")}},
        {"E116 with the special debits", {{42, 15, QStringLiteral("5,00")}, {44, 3, QStringLiteral("31,00")}}, {}},
        {"E116 of a later month", {{44, 10, QStringLiteral("032024")}},
         {QStringLiteral("44|E116|10|MES_REF|Mês de referência posterior ao do período (02/2024)|032024")}},
        // E520
        {"IPI credits against E510", {{46, 6, QStringLiteral("11,00")}},
         {QStringLiteral("48|E520|4|VL_CRED_IPI|VL_CRED_IPI informado (10,00) difere da soma de VL_IPI dos registros E510 de CFOP de entrada (11,00)|10,00")}},
        {"IPI debit adjustments against E530", {{49, 3, QStringLiteral("6,00")}},
         {QStringLiteral("48|E520|5|VL_OD_IPI|VL_OD_IPI informado (5,00) difere da soma de VL_AJ dos registros E530 de IND_AJ 0 (6,00)|5,00")}},
        {"the IPI credit balance", {{48, 7, QStringLiteral("4,00")}},
         {QStringLiteral("48|E520|7|VL_SC_IPI|VL_SC_IPI informado (4,00) difere do saldo credor calculado (5,00)|4,00")}},
        {"the IPI debit balance", {{48, 8, QStringLiteral("1,00")}},
         {QStringLiteral("48|E520|8|VL_SD_IPI|VL_SD_IPI informado (1,00) difere do saldo devedor calculado (0,00)|1,00")}},
        {"an E510 key twice", {{48, 0, QStringLiteral("|E510|5102|53|0,00|0,00|0,00|")}},
         {QStringLiteral("48|E510|2|CFOP|Combinação CFOP/CST_IPI repetida no período de apuração do IPI|5102")}},
    };
    const QStringList sound = valtest::arquivoCompleto();
    for (const auto &c : casos) {
        qint64 erros = 0, avisos = 0;
        const QStringList achados = cruzadas(edita(sound, c.edicoes), &erros, &avisos);
        EXPECT_EQ(achados, c.achados) << c.nome;
        const qint64 esperadosAvisos = std::count_if(c.achados.cbegin(), c.achados.cend(), [](const QString &a) { return a.startsWith(u"AVISO"); });
        EXPECT_EQ(avisos, esperadosAvisos) << c.nome;
        EXPECT_EQ(erros, c.achados.size() - esperadosAvisos) << c.nome;
    }
}

} // namespace
