// livrano-cli gerar: generates a company's EFD ICMS/IPI file from the ERP database, without a window.
// Exit status: 0 written and nothing to look at, 1 written with something to look at (the summary's
// counts and messages, as the window's), 2 nothing written.
#include "cli.h"

#include "app/conferencia/validadorsped.h"
#include "app/motor/consultas/empresa.h"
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
#include <cstdio>
#include <unistd.h>

namespace {

// Check boxes by their control names, with the option that sets them.
struct Grupo
{
    const char *nome;
    bool ConfiguracaoGeracao::*campo;
};

const Grupo kGrupos[] = {
    {"CbC100", &ConfiguracaoGeracao::CbC100},       {"cbC170ep", &ConfiguracaoGeracao::cbC170ep},
    {"CbModelo65", &ConfiguracaoGeracao::CbModelo65}, {"CbC400", &ConfiguracaoGeracao::CbC400},
    {"CbC500", &ConfiguracaoGeracao::CbC500},       {"CbD100", &ConfiguracaoGeracao::CbD100},
    {"CbD500", &ConfiguracaoGeracao::CbD500},       {"CbK100E", &ConfiguracaoGeracao::CbK100E},
    {"cbK100C", &ConfiguracaoGeracao::cbK100C},     {"CbInv", &ConfiguracaoGeracao::CbInv},
    {"CbDup", &ConfiguracaoGeracao::CbDup},         {"CbDupTodos", &ConfiguracaoGeracao::CbDupTodos},
    {"CbC113", &ConfiguracaoGeracao::CbC113},       {"CbE100", &ConfiguracaoGeracao::CbE100},
    {"CbE500", &ConfiguracaoGeracao::CbE500},       {"Cb1600", &ConfiguracaoGeracao::Cb1600},
    {"Cb1601", &ConfiguracaoGeracao::Cb1601},       {"CbAcerto", &ConfiguracaoGeracao::CbAcerto},
    {"CbNumItem", &ConfiguracaoGeracao::CbNumItem}, {"cbValidaCNPJ1601", &ConfiguracaoGeracao::cbValidaCNPJ1601},
};

void erro(const QString &texto)
{
    std::fprintf(stderr, "%s\n", qPrintable(texto));
}

QDate data(const QString &texto)
{
    return QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
}

// A one-line progress bar on a terminal.
void mostraProgresso(const ProgressoGeracao &p)
{
    static const bool terminal = isatty(fileno(stderr));
    if (!terminal)
        return;
    const int largura = 30;
    const int cheio = p.maximo > 0 ? p.posicao * largura / p.maximo : 0;
    std::fprintf(stderr, "\r[%s%s] %-60.60s", QByteArray(cheio, '#').constData(), QByteArray(largura - cheio, ' ').constData(),
                 p.texto.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

int cliGerar(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Gera o arquivo EFD ICMS/IPI de uma empresa a partir do banco do ERP, sem janela.\n"
        "Grupos de registros: --marcar e --desmarcar com os nomes das caixas da janela, separados por vírgula:\n  ")
        + [] {
              QStringList nomes;
              for (const Grupo &g : kGrupos)
                  nomes << QString::fromLatin1(g.nome);
              return nomes.join(QStringLiteral(", "));
          }());
    parser.addHelpOption();
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Arquivo INI da conexão (padrão: TI.ini ou Vormel.ini ao lado do programa)."), QStringLiteral("arquivo"));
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
    const QCommandLineOption atividade(QStringLiteral("atividade"), QStringLiteral("0 industrial ou equiparado, 1 outros (padrão)."), QStringLiteral("0|1"));
    const QCommandLineOption classe(QStringLiteral("classe-industrial"), QStringLiteral("Classificação do estabelecimento industrial, 00 a 09 (padrão 09)."), QStringLiteral("NN"));
    const QCommandLineOption perfil(QStringLiteral("perfil"), QStringLiteral("Perfil A (padrão), B ou C."), QStringLiteral("A|B|C"));
    const QCommandLineOption ttd(QStringLiteral("ttd"), QStringLiteral("T.T.D."), QStringLiteral("texto"));
    const QCommandLineOption processo(QStringLiteral("processo"), QStringLiteral("Número do processo."), QStringLiteral("texto"));
    const QCommandLineOption indicador(QStringLiteral("origem"), QStringLiteral("Origem do processo: 1, 3 ou 9 (padrão)."), QStringLiteral("1|3|9"));
    const QCommandLineOption dtInv(QStringLiteral("data-inventario"), QStringLiteral("Data do inventário do bloco H (dd/mm/aaaa)."), QStringLiteral("data"));
    const QCommandLineOption dtInvK(QStringLiteral("data-inventario-k"), QStringLiteral("Data do inventário do bloco K (dd/mm/aaaa)."), QStringLiteral("data"));
    parser.addOptions({ini, empresa, periodo, de, ate, arquivo, local, logs, nota, marcar, desmarcar, contador, caixa, atividade,
                       classe, perfil, ttd, processo, indicador, dtInv, dtInvK});
    parser.process(args);

    const QString pastaPrograma = QCoreApplication::applicationDirPath();
    ConfiguracaoGeracao cfg = ConfiguracaoGeracao::padrao(QDate::currentDate());
    if (parser.isSet(periodo)) {
        const QDate ini1 = data(QStringLiteral("01/") + parser.value(periodo));
        if (!ini1.isValid()) {
            erro(QStringLiteral("Período inválido: %1 (use MM/AAAA).").arg(parser.value(periodo)));
            return 2;
        }
        cfg.dtEntIni = ini1;
        cfg.dtEntFim = ini1.addMonths(1).addDays(-1);
    }
    if (parser.isSet(de))
        cfg.dtEntIni = data(parser.value(de));
    if (parser.isSet(ate))
        cfg.dtEntFim = data(parser.value(ate));
    if (parser.isSet(dtInv))
        cfg.DtInv = data(parser.value(dtInv));
    if (parser.isSet(dtInvK))
        cfg.DtInvK = data(parser.value(dtInvK));
    for (const auto &[opcao, valor] : {std::pair{&marcar, true}, std::pair{&desmarcar, false}}) {
        for (const QString &nome : parser.values(*opcao).join(u',').split(u',', Qt::SkipEmptyParts)) {
            const Grupo *g = std::find_if(std::begin(kGrupos), std::end(kGrupos),
                                          [&nome](const Grupo &x) { return nome.trimmed() == QLatin1StringView(x.nome); });
            if (g == std::end(kGrupos)) {
                erro(QStringLiteral("Caixa desconhecida: %1 (veja --help).").arg(nome));
                return 2;
            }
            cfg.*(g->campo) = valor;
        }
    }
    cfg.EdtArq = parser.isSet(arquivo) ? parser.value(arquivo) : cfg.nomeArquivoPadrao();
    const QString pastaSped = QDir(pastaPrograma).filePath(QStringLiteral("SPED"));
    cfg.EdtLocal = parser.isSet(local) ? parser.value(local) : (QFileInfo(pastaSped).isDir() ? pastaSped : pastaPrograma);
    cfg.EdtNota = parser.value(nota);
    cfg.EdtContador = parser.value(contador);
    if (parser.isSet(caixa))
        cfg.CbCaixa = parser.value(caixa);
    cfg.CbAtividade = parser.value(atividade) == u"0" ? 0 : 1;
    if (parser.isSet(classe))
        cfg.cbCla_Industrial = parser.value(classe).left(2);
    const QString p = parser.value(perfil).toUpper();
    cfg.rgPerfil = p == u"B" ? 1 : p == u"C" ? 2 : 0;
    cfg.EdtTTD = parser.value(ttd);
    cfg.EdtProcesso = parser.value(processo);
    const QString ind = parser.value(indicador);
    cfg.CbIndicador = ind == u"1" ? QStringLiteral("1 -Justiça Federal")
                      : ind == u"3" ? QStringLiteral("3 -Secretaria da Receita Federal do Brasil")
                                    : QStringLiteral("9 -Outros");

    TTIDatabase db;
    QString mensagem;
    if (!ConectaBanco(db, &mensagem, parser.value(ini))) {
        erro(mensagem);
        return 2;
    }
    try {
        // Without a company, the first of the list, as the window selects it.
        cfg.CbEmpresa = parser.isSet(empresa) ? parser.value(empresa) : LeEmpresas(db).value(0);
        ArqLocal local1;
        local1.CarregaArqLocal(db);
        local1.setEmpresa(cfg.CbEmpresa);

        ValidadorSped validador;
        QString erroRegras;
        if (!validador.CarregaRegras(cfg.EdtLocal, &erroRegras))
            erro(QStringLiteral("Aviso: ") + erroRegras);

        MotorGeracao motor(db, local1, parser.isSet(logs) ? parser.value(logs) : QDir(pastaPrograma).filePath(QStringLiteral("Logs")));
        motor.validador = &validador;
        motor.onProgresso = mostraProgresso;
        const ResultadoGeracao res = motor.Gera(cfg);
        if (isatty(fileno(stderr)))
            std::fprintf(stderr, "\n");

        std::printf("Arquivo Gerado.\n%s\n", qPrintable(resumoGeracao(res)));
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
