// The cross-register check: its fixed-point amounts, and a month that breaks nothing gives no finding.
// Each rule (and each exception of a rule) giving exactly its finding on a copy of that month changed for
// it is in the case files of casos/ (casosregras_test).
#include "validacaotestutil.h"

#include "app/conferencia/validacruzada.h"

namespace {

using valtest::resumo;

// The cross-register findings of `linhas`, as "line|register|field|name|message|value", warnings marked.
QStringList cruzadas(const QStringList &linhas)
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
    EXPECT_EQ(c.erros() + c.avisos(), out.size());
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

// The documents read are kept by their keys, however many: each repeat is found once, naming the first.
TEST(DocumentosRepetidosTest, ManyDocumentsAreKeptAndEachRepeatFound)
{
    QStringList linhas = valtest::mesSadio();
    const qsizetype d990 = linhas.indexOf(QStringLiteral("|D990||"));
    ASSERT_GT(d990, 0);
    const auto telecom = [](int numero) { return QStringLiteral("|D500|1|0||22|02|1||%1|08022024|||||||||||||||").arg(numero); };
    QStringList novas;
    for (int n = 1; n <= 20000; ++n)
        novas << telecom(n);
    novas << telecom(1) << telecom(15000);
    for (qsizetype i = novas.size() - 1; i >= 0; --i)
        linhas.insert(d990, novas[i]);
    const QStringList achados = cruzadas(valtest::comTotais(linhas));
    const qint64 primeira = d990 + 1;   // line number of the first inserted document
    const QString mensagem = QStringLiteral("Documento repetido: mesmos IND_OPER, IND_EMIT, COD_PART, SER, SUB, NUM_DOC, DT_DOC do documento da linha %1");
    EXPECT_EQ(achados, QStringList({QStringLiteral("%1|D500|9|NUM_DOC|%2|1").arg(primeira + 20000).arg(mensagem.arg(primeira)),
                                    QStringLiteral("%1|D500|9|NUM_DOC|%2|15000").arg(primeira + 20001).arg(mensagem.arg(primeira + 14999))}));
}

} // namespace
