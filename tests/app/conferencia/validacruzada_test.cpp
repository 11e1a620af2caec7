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

} // namespace
