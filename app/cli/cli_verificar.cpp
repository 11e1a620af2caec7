// livrano-cli verificar: checks an EFD ICMS/IPI file against the rules file, the layout of its version and
// across its registers, prints the findings (errors, and warnings marked as such) and, with --erros,
// appends their report blocks to an error file. Warnings alone leave the exit status 0.
#include "cli.h"
#include "textoseguro.h"

#include "app/conferencia/regrascruzadas.h"
#include "app/conferencia/validadorsped.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// One finding, on one line. The register, the message and the value quote the file: the whole line is
// written through textoSeguro (the program's own words have no control character).
void imprime(const Ocorrencia &o)
{
    QString texto = QStringLiteral("Linha %1").arg(o.linha);
    if (!o.registro.isEmpty())
        texto += QStringLiteral(" [%1]").arg(o.registro);
    if (o.nrCampo > 0)
        texto += QStringLiteral(" campo %1 %2").arg(o.nrCampo).arg(o.idCampo);
    texto += QStringLiteral(": ") + (o.gravidade == Ocorrencia::Aviso ? QStringLiteral("Advertência: ") : QString()) + o.mensagem;
    if (!o.conteudo.isEmpty())
        texto += QStringLiteral(" (conteúdo: \"%1\")").arg(o.conteudo);
    if (!o.regra.isEmpty())
        texto += QStringLiteral(" [regra %1]").arg(o.regra);
    escreveLinha(stdout, texto);
}

// The rules of the cross-register check, one a line: identifier, weight, registers, the guide's rule.
int listaRegras()
{
    const auto regras = regrasCruzadas();
    qsizetype largura = 0;
    for (const DescricaoRegra &r : regras)
        largura = std::max<qsizetype>(largura, qsizetype(std::strlen(r.id)));
    std::printf("Além do leiaute da versão do arquivo (registros, campos, hierarquia, totais) e das regras do arquivo de regras,\n"
                "o cruzamento dos registros aplica estas %lld regras (E: erro; A: advertência):\n",
                static_cast<long long>(regras.size()));
    for (const DescricaoRegra &r : regras)
        escreveLinha(stdout, QStringLiteral("%1  %2  %3 — %4")
                                 .arg(QString::fromLatin1(r.id), -int(largura))
                                 .arg(r.gravidade == Ocorrencia::Aviso ? QStringLiteral("A") : QStringLiteral("E"))
                                 .arg(QString::fromUtf8(r.registros), QString::fromUtf8(r.texto)));
    return 0;
}

} // namespace

int cliVerificar(const QStringList &args)
{
    // "verificar --regras" with no file and no rules file named: the list of the rules.
    if (args.size() == 2 && args.at(1) == QLatin1String("--regras"))
        return listaRegras();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Confere um arquivo EFD ICMS/IPI com o arquivo de regras, com o leiaute da sua versão e o cruzamento\n"
        "dos seus registros.\n"
        "\"livrano-cli verificar --regras\", sem arquivo, lista as regras do cruzamento dos registros.\n"
        "Saída: 0 sem erros (advertências só listadas), 1 com erros ou sem as regras (arquivo de regras ausente ou inválido),\n"
        "2 quando o arquivo ou as regras indicadas não podem ser lidos."));
    parser.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("O arquivo EFD a conferir."));
    const QCommandLineOption regras(QStringLiteral("regras"),
                                    QStringLiteral("Arquivo de regras (padrão: regras_sped.xml da pasta do arquivo conferido, senão o do programa)."),
                                    QStringLiteral("arquivo"));
    const QCommandLineOption erros(QStringLiteral("erros"),
                                   QStringLiteral("Arquivo de erros ao qual acrescentar os blocos das ocorrências (outro que não o conferido)."),
                                   QStringLiteral("arquivo"));
    parser.addOptions({regras, erros});
    int saida = 0;
    if (!leArgumentos(parser, args, QStringLiteral("livrano-cli verificar ARQUIVO [opções]"), &saida))
        return saida;
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "Uso: livrano-cli verificar ARQUIVO [--regras ARQUIVO] [--erros ARQUIVO]\n");
        return 2;
    }
    const QString arquivo = parser.positionalArguments().constFirst();
    const QFileInfo info(arquivo);
    if (!info.isFile() || !info.isReadable()) {
        escreveLinha(stderr, QStringLiteral("O arquivo %1 não pode ser lido.").arg(QDir::toNativeSeparators(arquivo)));
        return 2;
    }

    // The report is appended to the error file: never to the file being checked, whatever path names it.
    const QString arqErros = parser.value(erros);
    if (!arqErros.isEmpty()) {
        const QString canonico = QFileInfo(arqErros).canonicalFilePath();
        if (!canonico.isEmpty() && canonico == info.canonicalFilePath()) {
            escreveLinha(stderr, QStringLiteral("O arquivo de erros %1 é o próprio arquivo conferido; nada foi gravado.")
                                     .arg(QDir::toNativeSeparators(arqErros)));
            return 2;
        }
    }

    ValidadorSped validador;
    // Rules named here must be sound; without a name they are found as the generation finds them (the
    // checked file's folder, else the program's), and a missing or broken file is a warning (status 1).
    QString avisoRegras;
    if (parser.isSet(regras)) {
        const QString arqRegras = parser.value(regras);
        if (!QFileInfo::exists(arqRegras)) {
            escreveLinha(stderr, QStringLiteral("O arquivo de regras %1 não existe.").arg(QDir::toNativeSeparators(arqRegras)));
            return 2;
        }
        QString erro;
        if (!validador.CarregaRegrasDoArquivo(arqRegras, &erro)) {
            escreveLinhas(stderr, erro);
            return 2;
        }
        if (validador.CDSTabErros().isEmpty())
            avisoRegras = QStringLiteral("O arquivo de regras %1 não tem nenhuma regra: o arquivo foi conferido só pelo leiaute e pelo "
                                         "cruzamento dos registros.")
                              .arg(QDir::toNativeSeparators(arqRegras));
    } else {
        avisoRegras = validador.CarregaRegrasDaPasta(info.absolutePath(), QCoreApplication::applicationDirPath());
    }
    if (!avisoRegras.isEmpty())
        escreveLinhas(stderr, QStringLiteral("Aviso: ") + avisoRegras);

    const ValidadorSped::Resultado r = validador.ValidaArquivo(arquivo, arqErros, imprime);
    if (!r.erroArqLog.isEmpty())
        escreveLinhas(stderr, r.erroArqLog);
    if (r.assinatura > 0)
        std::printf("Arquivo assinado: os %lld bytes depois do registro 9999 (a assinatura digital) não foram conferidos.\n",
                    static_cast<long long>(r.assinatura));
    if (r.ocorrencias() == 0)
        std::printf("Nenhuma ocorrência em %lld linhas.\n", static_cast<long long>(r.linhas));
    else if (r.erros() == 0)
        std::printf("Nenhum erro em %lld linhas; %lld advertência(s).\n", static_cast<long long>(r.linhas),
                    static_cast<long long>(r.avisos));
    else
        std::printf("%lld ocorrência(s) em %lld linhas: %lld das regras, %lld do leiaute, %lld do cruzamento dos registros; "
                    "%lld advertência(s).\n",
                    static_cast<long long>(r.erros()), static_cast<long long>(r.linhas), static_cast<long long>(r.ocorrenciasRegras),
                    static_cast<long long>(r.ocorrenciasEstrutura), static_cast<long long>(r.ocorrenciasCruzadas),
                    static_cast<long long>(r.avisos));
    if (!r.arquivoEncontrado || !r.concluida)
        return 2;
    return r.erros() == 0 && avisoRegras.isEmpty() ? 0 : 1;
}
