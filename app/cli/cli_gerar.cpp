// livrano-cli gerar: generates a company's EFD ICMS/IPI file from the ERP database, without a window.
// It starts from the settings the window would show for the company and the user (the company's saved
// settings, the user's options, the rules between controls) and its options override them.
// Exit status: 0 written and nothing to look at, 1 written with something to look at (the summary's
// counts and messages, as the window's), 2 nothing written.
#include "cli.h"
#include "sinais.h"
#include "textoseguro.h"

#include "app/motor/consultas/empresa.h"
#include "app/motor/consultas/opcoesusuario.h"
#include "app/motor/motorgeracao.h"
#include "app/motor/resumogeracao.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/dberro.h"
#include "data/tidatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// A message that may quote the database, a path or an option's value: written through textoSeguro.
void erro(const QString &texto)
{
    // Every message goes to standard error; the caller decides the exit status.
    escreveLinhas(stderr, texto);
}

QDate data(const QString &texto)
{
    // A strict dd/MM/yyyy format, used for --de, --ate, both inventory dates and, after "01/" is
    // prefixed, --periodo.
    return QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
}

// A one-line progress bar on a terminal; its text may name what was read from the database.
void mostraProgresso(const ProgressoGeracao &p)
{
    // Being static, the terminal test runs once per process. When standard error is redirected,
    // nothing is drawn.
    static const bool terminal = isatty(fileno(stderr));
    if (!terminal)
        return;
    const int largura = 30;
    // The position is multiplied before dividing so precision is kept: 50 of 200 gives 50*30/200 =
    // 7 '#' and 23 spaces. A maximum of 0 gives an empty bar instead of dividing by zero.
    const int cheio = p.maximo > 0 ? p.posicao * largura / p.maximo : 0;
    // '\r' returns to the start of the line so each call overwrites the last. "%-60.60s" pads or
    // cuts the text to 60 characters, so a shorter text also clears the remains of a longer one.
    std::fprintf(stderr, "\r[%s%s] %-60.60s", QByteArray(cheio, '#').constData(), QByteArray(largura - cheio, ' ').constData(),
                 textoSeguro(p.texto).toUtf8().constData());
    std::fflush(stderr);
}

// An option's value that is none of its valid values.
struct ValorInvalido
{
    // The complete text to print, already naming the option and its valid values.
    QString mensagem;
};

// The settings the options change, applied after the saved ones.
using Ajuste = std::function<void(ConfiguracaoGeracao &)>;

// The index of `valor` among `validos` (compared without regard to case); raises ValorInvalido naming the
// option and the valid values.
int escolha(const QString &opcao, const QString &valor, const QStringList &validos)
{
    // The value is trimmed and compared without regard to case: " b " among A, B and C gives 1.
    // Callers map the index onto their own lists.
    for (qsizetype i = 0; i < validos.size(); ++i)
        if (valor.trimmed().compare(validos.at(i), Qt::CaseInsensitive) == 0)
            return int(i);
    throw ValorInvalido{QStringLiteral("Valor inválido para --%1: \"%2\" (valores válidos: %3).")
                            .arg(opcao, valor, validos.join(QStringLiteral(", ")))};
}

QDate dataDaOpcao(const QString &opcao, const QString &valor)
{
    // An impossible day such as "31/02/2024" is invalid too, and is reported under the option's
    // name.
    const QDate d = data(valor);
    if (!d.isValid())
        throw ValorInvalido{QStringLiteral("Data inválida para --%1: \"%2\" (use dd/mm/aaaa).").arg(opcao, valor)};
    return d;
}

} // namespace

// Options are turned into deferred adjustments without reading anything. Then the database is
// connected and the settings are built in order: defaults, the company's saved settings, the
// user's options, the rules, and the adjustments last. After that the engine generates the file.
// Invalid options give 2, and so does any caught failure.
int cliGerar(const QStringList &args)
{
    // The check boxes' names serve both the help text and the message for an unknown name.
    QStringList caixas;
    for (const ConfiguracaoGeracao::Caixa &c : ConfiguracaoGeracao::caixas())
        caixas << QString::fromLatin1(c.nome);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Gera o arquivo EFD ICMS/IPI de uma empresa a partir do banco do ERP, sem janela, com as configurações\n"
                       "da empresa e as opções do usuário que a janela mostraria; as opções abaixo as substituem.\n"
                       "Grupos de registros: --marcar e --desmarcar com os nomes das caixas da janela, separados por vírgula:\n  ")
        + caixas.join(QStringLiteral(", "))
        + QStringLiteral("\nSaída: 0 arquivo gerado sem pendências; 1 arquivo gerado com pendências (erros por linha de "
                         "documento, avisos de consistência, ocorrências na conferência do arquivo ou avisos do resumo); "
                         "2 arquivo não gerado."));
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Arquivo INI da conexão (padrão: TI.ini ou Vormel.ini ao lado do programa); os arquivos "
                                                                   "ECF_<estação>.ini das estações são lidos ao lado dele, senão ao lado do programa."), QStringLiteral("arquivo"));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("Código da empresa (EMP_PAT); padrão: a primeira."), QStringLiteral("código"));
    const QCommandLineOption periodo(QStringLiteral("periodo"), QStringLiteral("Mês (MM/AAAA); padrão: o mês anterior."), QStringLiteral("MM/AAAA"));
    const QCommandLineOption de(QStringLiteral("de"), QStringLiteral("Início do período (dd/mm/aaaa)."), QStringLiteral("data"));
    const QCommandLineOption ate(QStringLiteral("ate"), QStringLiteral("Fim do período (dd/mm/aaaa)."), QStringLiteral("data"));
    const QCommandLineOption arquivo(QStringLiteral("arquivo"), QStringLiteral("Nome do arquivo; padrão: Livrano_MMAA.txt."), QStringLiteral("nome"));
    const QCommandLineOption local(QStringLiteral("local"), QStringLiteral("Pasta do arquivo; padrão: SPED ao lado do programa."), QStringLiteral("pasta"));
    const QCommandLineOption logs(QStringLiteral("logs"), QStringLiteral("Pasta dos logs; padrão: Logs ao lado do programa."), QStringLiteral("pasta"));
    const QCommandLineOption nota(QStringLiteral("nota"), QStringLiteral("Só o documento deste número."), QStringLiteral("número"));
    const QCommandLineOption marcar(QStringLiteral("marcar"), QStringLiteral("Caixas a marcar."), QStringLiteral("nomes"));
    const QCommandLineOption desmarcar(QStringLiteral("desmarcar"), QStringLiteral("Caixas a desmarcar."), QStringLiteral("nomes"));
    const QCommandLineOption contador(QStringLiteral("contador"), QStringLiteral("Código do contador (participante)."), QStringLiteral("código"));
    const QCommandLineOption caixa(QStringLiteral("caixa"), QStringLiteral("Caixa (estação ECF); padrão: Todos."), QStringLiteral("código"));
    const QCommandLineOption atividade(QStringLiteral("atividade"), QStringLiteral("0 industrial ou equiparado, 1 outros."), QStringLiteral("0|1"));
    const QCommandLineOption classe(QStringLiteral("classe-industrial"), QStringLiteral("Classificação do estabelecimento industrial, 00 a 09."), QStringLiteral("NN"));
    const QCommandLineOption perfil(QStringLiteral("perfil"), QStringLiteral("Perfil A, B ou C."), QStringLiteral("A|B|C"));
    const QCommandLineOption ttd(QStringLiteral("ttd"), QStringLiteral("T.T.D."), QStringLiteral("texto"));
    const QCommandLineOption processo(QStringLiteral("processo"), QStringLiteral("Número do processo."), QStringLiteral("texto"));
    const QCommandLineOption indicador(QStringLiteral("origem"), QStringLiteral("Origem do processo: 1, 3 ou 9."), QStringLiteral("1|3|9"));
    const QCommandLineOption dtInv(QStringLiteral("data-inventario"), QStringLiteral("Data do inventário do bloco H (dd/mm/aaaa)."), QStringLiteral("data"));
    const QCommandLineOption dtInvK(QStringLiteral("data-inventario-k"), QStringLiteral("Data do inventário do bloco K (dd/mm/aaaa)."), QStringLiteral("data"));
    const QCommandLineOption saldo(QStringLiteral("saldo-credor-anterior"),
                                   QStringLiteral("Saldo credor do período anterior (E110 VL_SLD_CREDOR_ANT), como 1.234,56; padrão: o "
                                                  "do arquivo do mês anterior da mesma empresa na pasta do arquivo."),
                                   QStringLiteral("valor"));
    const QCommandLineOption saldoIpi(QStringLiteral("saldo-credor-anterior-ipi"),
                                      QStringLiteral("Saldo credor do IPI do período anterior (E520 VL_SD_ANT_IPI), como 1.234,56; "
                                                     "padrão: o do arquivo do mês anterior."),
                                      QStringLiteral("valor"));
    parser.addOptions({ini, empresa, periodo, de, ate, arquivo, local, logs, nota, marcar, desmarcar, contador, caixa, atividade,
                       classe, perfil, ttd, processo, indicador, dtInv, dtInvK, saldo, saldoIpi});
    int saida = 0;
    if (!leArgumentos(parser, args, QStringLiteral("livrano-cli gerar [opções]"), &saida))
        return saida;
    // Positional arguments are not accepted: the first one is named and the status is 2.
    if (!parser.positionalArguments().isEmpty()) {
        erro(QStringLiteral("Argumento inesperado: %1 (veja livrano-cli gerar --help).").arg(parser.positionalArguments().constFirst()));
        return 2;
    }

    // Every option is checked before anything is read; what it sets is applied over the saved settings.
    const QString pastaPrograma = QCoreApplication::applicationDirPath();
    // Taken once, so the default settings and the engine see the same day.
    const QDate hoje = QDate::currentDate();
    // Adjustments run in the order they were pushed, so a later one wins. --de is pushed after
    // --periodo, so it overrides the period's start day.
    std::vector<Ajuste> ajustes;
    bool marcouCaixas = false;
    // Any ValorInvalido below ends the run with status 2 before the database is connected.
    try {
        if (parser.isSet(periodo)) {
            const QDate ini1 = data(QStringLiteral("01/") + parser.value(periodo));
            if (!ini1.isValid())
                throw ValorInvalido{QStringLiteral("Período inválido: %1 (use MM/AAAA).").arg(parser.value(periodo))};
            // The period runs from the first to the last day of the month. The 1st of February
            // plus one month, minus one day, is the last day of February, whether the 28th or the
            // 29th.
            ajustes.push_back([ini1](ConfiguracaoGeracao &c) {
                c.dtEntIni = ini1;
                c.dtEntFim = ini1.addMonths(1).addDays(-1);
            });
        }
        // Each date option is paired with the member it sets. The option's first name labels the
        // error message.
        for (const auto &[opcao, campo] : {std::pair{&de, &ConfiguracaoGeracao::dtEntIni}, std::pair{&ate, &ConfiguracaoGeracao::dtEntFim},
                                           std::pair{&dtInv, &ConfiguracaoGeracao::DtInv},
                                           std::pair{&dtInvK, &ConfiguracaoGeracao::DtInvK}}) {
            if (!parser.isSet(*opcao))
                continue;
            const QDate d = dataDaOpcao(opcao->names().constFirst(), parser.value(*opcao));
            ajustes.push_back([d, campo](ConfiguracaoGeracao &c) { c.*campo = d; });
        }
        // --marcar is applied before --desmarcar, so a box named in both ends up unticked.
        for (const auto &[opcao, valor] : {std::pair{&marcar, true}, std::pair{&desmarcar, false}}) {
            // Repeated options and comma lists are merged: "--marcar a,b --marcar c" gives a, b
            // and c. Empty pieces such as the gap in "a,,b" are skipped.
            for (const QString &nome : parser.values(*opcao).join(u',').split(u',', Qt::SkipEmptyParts)) {
                const ConfiguracaoGeracao::Caixa *g = ConfiguracaoGeracao::caixa(nome.trimmed());
                if (!g)
                    throw ValorInvalido{QStringLiteral("Caixa desconhecida: %1 (caixas: %2).").arg(nome, caixas.join(QStringLiteral(", ")))};
                ajustes.push_back([g, valor](ConfiguracaoGeracao &c) { c.*(g->campo) = valor; });
                // The flag is set for boxes unticked as well as ticked, because either one calls
                // for the rules to run again.
                marcouCaixas = true;
            }
        }
        if (parser.isSet(atividade)) {
            // "0" stores 0 and "1" stores 1.
            const int i = escolha(QStringLiteral("atividade"), parser.value(atividade), {QStringLiteral("0"), QStringLiteral("1")});
            ajustes.push_back([i](ConfiguracaoGeracao &c) { c.CbAtividade = i; });
        }
        if (parser.isSet(classe)) {
            QStringList codigos;
            // Matching uses each class's first two characters, but the stored value is the whole
            // entry at the matched index. For example, "03" selects the entry that begins with
            // "03".
            for (const QString &c : ConfiguracaoGeracao::classesIndustriais())
                codigos << c.left(2);
            const QString escolhida = ConfiguracaoGeracao::classesIndustriais().at(escolha(QStringLiteral("classe-industrial"), parser.value(classe), codigos));
            ajustes.push_back([escolhida](ConfiguracaoGeracao &c) { c.cbCla_Industrial = escolhida; });
        }
        if (parser.isSet(perfil)) {
            const int i = escolha(QStringLiteral("perfil"), parser.value(perfil), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
            ajustes.push_back([i](ConfiguracaoGeracao &c) { c.rgPerfil = i; });
        }
        // The position of the code within 1, 3, 9 picks the entry of indicadores() at the same
        // index: "3" takes index 1.
        if (parser.isSet(indicador)) {
            const QString escolhido = ConfiguracaoGeracao::indicadores().at(
                escolha(QStringLiteral("origem"), parser.value(indicador), {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("9")}));
            ajustes.push_back([escolhido](ConfiguracaoGeracao &c) { c.CbIndicador = escolhido; });
        }
        for (const auto &[opcao, campo] : {std::pair{&nota, &ConfiguracaoGeracao::EdtNota}, std::pair{&contador, &ConfiguracaoGeracao::EdtContador},
                                           std::pair{&caixa, &ConfiguracaoGeracao::CbCaixa}, std::pair{&ttd, &ConfiguracaoGeracao::EdtTTD},
                                           std::pair{&processo, &ConfiguracaoGeracao::EdtProcesso}}) {
            // Text options are stored as given, captured when the options are parsed.
            if (parser.isSet(*opcao))
                ajustes.push_back([v = parser.value(*opcao), campo](ConfiguracaoGeracao &c) { c.*campo = v; });
        }
        for (const auto &[opcao, campo] : {std::pair{&saldo, &ConfiguracaoGeracao::EdtSaldoCredorAnt},
                                           std::pair{&saldoIpi, &ConfiguracaoGeracao::EdtSaldoCredorAntIPI}}) {
            if (!parser.isSet(*opcao))
                continue;
            const QString v = parser.value(*opcao);
            // Only values valorDigitado accepts, in the form 1.234,56, are stored, and they are
            // stored as the text typed.
            if (!ConfiguracaoGeracao::valorDigitado(v))
                throw ValorInvalido{QStringLiteral("Valor inválido para --%1: \"%2\" (use 1.234,56).").arg(opcao->names().constFirst(), v)};
            ajustes.push_back([v, campo](ConfiguracaoGeracao &c) { c.*campo = v; });
        }
    } catch (const ValorInvalido &v) {
        erro(v.mensagem);
        return 2;
    }

    TTIDatabase db;
    QString mensagem;
    // An unset --ini passes an empty path, leaving the choice of file to ConectaBanco.
    if (!ConectaBanco(db, &mensagem, parser.value(ini))) {
        erro(mensagem);
        return 2;
    }
    try {
        ConfiguracaoGeracao cfg = ConfiguracaoGeracao::padrao(hoje);
        // The company of the list, as the window shows it; without one, the first, as the window selects it.
        const QStringList empresas = LeEmpresas(db);
        // value(0) gives an empty string when the database lists no company.
        cfg.CbEmpresa = empresas.value(0);
        if (parser.isSet(empresa)) {
            // The key is the first four characters of the trimmed value, compared with the first
            // four characters of each entry. An empty key is rejected even though an entry could
            // match it.
            const QString chave = parser.value(empresa).trimmed().left(4);
            const auto achada = std::find_if(empresas.begin(), empresas.end(), [&chave](const QString &e) { return e.left(4) == chave; });
            if (chave.isEmpty() || achada == empresas.end())
                throw EEntradaInvalida(QStringLiteral("Empresa \"%1\" não encontrada.").arg(parser.value(empresa).trimmed()),
                                       QStringLiteral("CbEmpresa"));
            cfg.CbEmpresa = *achada;
        }
        // The local file must be loaded and set to the company before DBLocalECF is used to read
        // the user's options.
        ArqLocal local1;
        local1.CarregaArqLocal(db);
        local1.setEmpresa(cfg.CbEmpresa);

        // The settings the window would show: the company's saved ones, the user's options, the rules.
        cfg.aplicaConfigEmpresa(LeConfigEmpresa(db, cfg.empPat()));
        cfg.aplicaOpcoes(CarregaOpcoes(db, local1.DBLocalECF(QStringLiteral("OPCOES_USUARIO")), LeUsuarioTI(db),
                                       QString::fromUtf16(kTelaOpcoes)));
        cfg.aplicaRegras();
        for (const Ajuste &a : ajustes)
            a(cfg);
        // A check box ticked here moves the controls that depend on it, as in the window, unless the
        // activity was given too.
        if (marcouCaixas && !parser.isSet(atividade))
            cfg.aplicaRegras();
        // The default name is taken after the adjustments, so it follows the period given on the
        // command line.
        cfg.EdtArq = parser.isSet(arquivo) ? parser.value(arquivo) : cfg.nomeArquivoPadrao();
        const QString pastaSped = QDir(pastaPrograma).filePath(QStringLiteral("SPED"));
        // The folder is --local if given, else the SPED folder beside the program if it exists,
        // else the program's own folder.
        cfg.EdtLocal = parser.isSet(local) ? parser.value(local) : (QFileInfo(pastaSped).isDir() ? pastaSped : pastaPrograma);

        MotorGeracao motor(db, local1, parser.isSet(logs) ? parser.value(logs) : QDir(pastaPrograma).filePath(QStringLiteral("Logs")));
        // The written file is checked as `verificar` checks it: the rules of its folder, else the program's.
        motor.localizaRegras = true;
        motor.pastaPrograma = pastaPrograma;
        motor.hoje = hoje;
        // The stations' printer files lie beside the INI file in use, as demo-db writes them.
        if (parser.isSet(ini))
            motor.pastaEstacoes = QFileInfo(parser.value(ini)).absolutePath();
        // The progress callback draws only when standard error is a terminal.
        motor.onProgresso = mostraProgresso;
        // An interruption (Ctrl+C, a stop request) cancels the run: the previous file stays, no part is left.
        const CancelamentoPorSinal sinais(motor.pedidoDeCancelamento());
        const ResultadoGeracao res = motor.Gera(cfg);
        // Ends the progress bar's line, on a terminal only, matching mostraProgresso.
        if (isatty(fileno(stderr)))
            std::fprintf(stderr, "\n");

        // The summary names files and folders and repeats messages that may quote the database or a file.
        std::printf("Arquivo Gerado.\n");
        escreveLinhas(stdout, resumoGeracao(res));
        // Status 1 when the summary has something to look at, otherwise 0.
        return geracaoComPendencias(res) ? 1 : 0;
    } catch (const EGeracaoCancelada &e) {
        erro(QString::fromUtf8(e.what()));
    } catch (const EEntradaInvalida &e) {
        erro(e.mensagem());
    } catch (const EDatabaseError &e) {
        erro(e.message());
    } catch (const EfdError &e) {
        erro(e.message());
    }
    return 2;
}
