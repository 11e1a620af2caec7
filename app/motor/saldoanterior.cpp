// The credit balances carried into a period: the previous period's files in the output folder, the typed
// values, and what the run's summary says of them.
#include "saldoanterior.h"

#include "configuracaogeracao.h"
#include "motorgeracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <cstring>

namespace {

// The longest first line read to tell an EFD file: a 0000 line is a few hundred bytes.
constexpr qint64 kMaiorLinha0000 = 4096;

QByteArray semFimDeLinha(QByteArray linha)
{
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    return linha;
}

// Field `n` of a line "|REG|f2|f3|...|" (REG is field 1), as an amount.
std::optional<Amount> campoValor(const QByteArray &linha, int n)
{
    const QList<QByteArray> campos = linha.split('|');
    if (campos.size() <= n + 1)
        return std::nullopt;
    return Amount::parse(QString::fromLatin1(campos.at(n)));
}

// Whether the first line of `arquivo` is the 0000 of `documento` for a period ending on `fim` (and
// starting in its month). `f` is left after that line.
bool eDoPeriodo(QFile &f, const QByteArray &documento, QDate fim)
{
    const QByteArray linha = semFimDeLinha(f.readLine(kMaiorLinha0000));
    if (!linha.startsWith("|0000|") || !linha.endsWith('|'))
        return false;
    // |0000|COD_VER|COD_FIN|DT_INI|DT_FIN|NOME|CNPJ|CPF|...
    const QList<QByteArray> c = linha.split('|');
    if (c.size() < 10)
        return false;
    const QDate ini = QDate::fromString(QString::fromLatin1(c.at(4)), QStringLiteral("ddMMyyyy"));
    const QDate dtFin = QDate::fromString(QString::fromLatin1(c.at(5)), QStringLiteral("ddMMyyyy"));
    if (dtFin != fim || !ini.isValid() || ini > dtFin || ini.year() != fim.year() || ini.month() != fim.month())
        return false;
    return c.at(7) == documento || c.at(8) == documento;
}

// The last E110's VL_SLD_CREDOR_TRANSPORTAR (field 14) and the last E520's VL_SC_IPI (field 7) of the
// rest of `f`, read line by line up to E990.
void leBlocoE(QFile &f, ArquivoAnterior &a)
{
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const qint64 n = f.readLine(buffer.data(), qint64(buffer.size()));
        if (n <= 0)
            return;
        if (n < 6 || buffer[0] != '|' || buffer[1] != 'E')
            continue;
        if (std::memcmp(buffer.data(), "|E110|", 6) == 0)
            a.icms = campoValor(semFimDeLinha(QByteArray(buffer.data(), n)), 14);
        else if (std::memcmp(buffer.data(), "|E520|", 6) == 0)
            a.ipi = campoValor(semFimDeLinha(QByteArray(buffer.data(), n)), 7);
        else if (std::memcmp(buffer.data(), "|E990|", 6) == 0)
            return;
    }
}

struct Textos
{
    const char *doImposto;      // in the headline: "" or " do IPI"
    const char *registro;       // the register written
    const char *campo;          // its field that takes the balance
    const char *campoOrigem;    // the field of the previous file it comes from
    const char *apuracao;       // the window's assessment check box
    const char *opcao;          // the command line's option
};

const Textos &textos(Imposto imposto)
{
    static const Textos icms{"", "E110", "VL_SLD_CREDOR_ANT", "VL_SLD_CREDOR_TRANSPORTAR", "de ICMS", "--saldo-credor-anterior"};
    static const Textos ipi{" do IPI", "E520", "VL_SD_ANT_IPI", "VL_SC_IPI", "de IPI", "--saldo-credor-anterior-ipi"};
    return imposto == Imposto::ICMS ? icms : ipi;
}

QString nomeDe(const char *texto)
{
    return QString::fromLatin1(texto);
}

} // namespace

QString textoComMilhar(Amount valor)
{
    QString t = valor.rounded(2).toString(2, u',');
    const qsizetype inicio = t.startsWith(u'-') ? 1 : 0;
    for (qsizetype i = t.indexOf(u',') - 3; i > inicio; i -= 3)
        t.insert(i, u'.');
    return t;
}

QList<ArquivoAnterior> arquivosDoPeriodoAnterior(const QString &pasta, const QString &nomePadrao, const QString &documento,
                                                 QDate inicio)
{
    QList<ArquivoAnterior> achados;
    const QByteArray doc = documento.toLatin1();
    if (doc.isEmpty() || !inicio.isValid())
        return achados;
    const QDate fim = inicio.addDays(-1);
    QStringList nomes = QDir(pasta).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable, QDir::Name);
    if (nomes.removeOne(nomePadrao))
        nomes.prepend(nomePadrao);
    for (const QString &nome : nomes) {
        QFile f(QDir(pasta).filePath(nome));
        if (!f.open(QIODevice::ReadOnly) || !eDoPeriodo(f, doc, fim))
            continue;
        ArquivoAnterior a{nome, {}, {}};
        leBlocoE(f, a);
        achados.append(a);
    }
    return achados;
}

SaldoAnterior saldoAnterior(Imposto imposto, const ConfiguracaoGeracao &cfg, const QList<ArquivoAnterior> &arquivos)
{
    const Textos &t = textos(imposto);
    const QString destino = nomeDe(t.registro) + u' ' + nomeDe(t.campo);
    const QString digitado = imposto == Imposto::ICMS ? cfg.EdtSaldoCredorAnt : cfg.EdtSaldoCredorAntIPI;
    SaldoAnterior s;
    if (!digitado.trimmed().isEmpty()) {
        s.digitado = true;
        s.valor = ConfiguracaoGeracao::valorDigitado(digitado).value_or(Amount());
        s.informacao = QStringLiteral("Saldo credor anterior%1 de %2 informado (%3).").arg(nomeDe(t.doImposto), textoComMilhar(s.valor), destino);
        return s;
    }

    QStringList com, sem;   // the files that carry the balance (name: value), and those that do not
    std::optional<Amount> valor;
    bool divergem = false;
    QStringList nomesCom;
    for (const ArquivoAnterior &a : arquivos) {
        const std::optional<Amount> v = imposto == Imposto::ICMS ? a.icms : a.ipi;
        if (!v) {
            sem << a.nome;
            continue;
        }
        divergem = divergem || (valor && *valor != *v);
        valor = valor.value_or(*v);
        com << a.nome + QStringLiteral(": ") + textoComMilhar(*v);
        nomesCom << a.nome;
    }
    if (valor && !divergem) {
        s.valor = *valor;
        s.informacao = QStringLiteral("Saldo credor anterior%1 de %2 lido de %3 (%4).")
                           .arg(nomeDe(t.doImposto), textoComMilhar(s.valor), nomesCom.join(QStringLiteral(" e de ")), destino);
        return s;
    }

    const QString mes = cfg.dtEntIni.addDays(-1).toString(QStringLiteral("MM/yyyy"));
    QString motivo, saida;
    if (divergem) {
        motivo = QStringLiteral("Saldo credor%1 do período anterior não lido: os arquivos de %2 desta empresa divergem (%3)")
                     .arg(nomeDe(t.doImposto), mes, com.join(QStringLiteral("; ")));
        saida = QStringLiteral("deixe na pasta só o arquivo certo de %1").arg(mes);
    } else {
        if (sem.isEmpty())
            motivo = QStringLiteral("nenhum arquivo EFD de %1 desta empresa em \"%2\"").arg(mes, QDir::toNativeSeparators(cfg.EdtLocal.trimmed()));
        else
            motivo = QStringLiteral("%1, de %2, não %3 %4 %5")
                         .arg(sem.join(QStringLiteral(", ")), mes, sem.size() == 1 ? QStringLiteral("traz") : QStringLiteral("trazem"),
                              nomeDe(t.registro), nomeDe(t.campoOrigem));
        motivo = QStringLiteral("Saldo credor%1 do período anterior não encontrado: %2").arg(nomeDe(t.doImposto), motivo);
        saida = QStringLiteral("gere antes o arquivo de %1 na mesma pasta").arg(mes);
    }
    s.aviso = QStringLiteral("%1. %2 gerado com 0,00. Informe-o em \"Saldo credor anterior\" da apuração %3 (%4 na linha de "
                             "comando) ou %5.")
                  .arg(motivo, destino, nomeDe(t.apuracao), nomeDe(t.opcao), saida);
    return s;
}

void validaSaldosDigitados(const ConfiguracaoGeracao &cfg)
{
    const struct
    {
        bool gera;
        const QString &texto;
        const char *doImposto, *controle;
    } campos[] = {
        {cfg.CbE100, cfg.EdtSaldoCredorAnt, "", "EdtSaldoCredorAnt"},
        {cfg.CbE500, cfg.EdtSaldoCredorAntIPI, " do IPI", "EdtSaldoCredorAntIPI"},
    };
    for (const auto &c : campos) {
        if (c.gera && !c.texto.trimmed().isEmpty() && !ConfiguracaoGeracao::valorDigitado(c.texto))
            throw EEntradaInvalida(QStringLiteral("Saldo credor anterior%1 inválido: \"%2\". Informe um valor como 1.234,56.")
                                       .arg(nomeDe(c.doImposto), c.texto.trimmed()),
                                   nomeDe(c.controle));
    }
}
