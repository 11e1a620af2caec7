// What every extraction group of a run works with: the settings, the main connection and the walk's, the
// company's table names, the generator `SPED`, the run's statements, the Block 0 registrations, the error
// file, the progress log, progress and cancellation, and the running totals of the assessment. The
// engine makes one for each run; the groups get it by reference. Nothing here outlives the run.
#pragma once

#include "cadastros.h"
#include "configuracaogeracao.h"
#include "saldoanterior.h"

#include "data/arqlocal.h"
#include "data/tiquery.h"
#include "efd/base/amount.h"
#include "efd/efdlivrano.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <atomic>
#include <memory>
#include <utility>
#include <functional>

class TTIDatabase;

struct ProgressoGeracao
{
    QString texto;       // the last progress-log line
    int posicao = 0;     // of `maximo`
    int maximo = 0;      // 0 while no document walk runs
};

// The six running totals of the assessment, fed by the document extractions.
struct TotaisApuracao
{
    Amount VL_TOT_DEBITOS, VL_TOT_CREDITOS, VL_AJ_DEBITOS, VL_AJ_CREDITOS;   // ICMS
    Amount VL_DEB_IPI, VL_CRED_IPI;                                          // IPI
};

// One row of the IPI grouping: the amounts of one CFOP and IPI situation, which becomes one E510.
struct LinhaE510
{
    QString CFOP;
    QString CST_IPI;
    Amount VL_CONT_IPI, VL_BC_IPI, VL_IPI;
};

class ContextoGeracao
{
public:
    // `db` runs every statement but the walk's, which streams on `dbPercurso`; `pastaLogs` holds the
    // error file and the progress log; `cancelado` is polled between rows and steps.
    ContextoGeracao(const ConfiguracaoGeracao &cfg, TTIDatabase &db, TTIDatabase &dbPercurso, const ArqLocal &local,
                    TEfdLivrano &sped, const QString &pastaLogs, std::function<void(const ProgressoGeracao &)> onProgresso,
                    const std::atomic<bool> &cancelado);
    ContextoGeracao(const ContextoGeracao &) = delete;
    ContextoGeracao &operator=(const ContextoGeracao &) = delete;

    const ConfiguracaoGeracao cfg;
    TTIDatabase &db;
    TTIDatabase &dbPercurso;
    const ArqLocal local;           // the table names of the run's company
    TEfdLivrano &SPED;

    // The run's statements (consultas/): the company row, the documents walked, the last entries, the
    // company's own participant and the account lookups.
    TTIQuery QryEmpresa;
    TTIQuery QryNota;
    TTIQuery QryUlt_Entrada;
    TTIQuery Qry0150;
    TTIQuery QryCtaNatureza;
    TTIQuery QryCtaContabil;

    CadastrosBloco0 cadastros;
    TotaisApuracao totais;

    // Values of the run.
    QString NotaAtual;             // the document number of the walk's row
    QStringList FLstICMSDif;
    bool bBxExpedicao = false;     // company parameter 60 of "FAT" is "N"
    QString sCodEmitente;          // the company's own participant code
    QString pastaEstacoes;         // the folder of the coupon-printer stations' files (then the program's)
    bool operacoesCartao = false;  // a card or payment operation was produced (1010 IND_CART)

    QString GetEmpPat() const { return cfg.empPat(); }
    QString DBLocalECF(const QString &tabela) const { return local.DBLocalECF(tabela); }

    // The assessment totals: each argument is added to the total of the same name.
    void ApuracaoICMS_E100(Amount VL_TOT_DEBITOS, Amount VL_TOT_CREDITOS, Amount VL_AJ_DEBITOS, Amount VL_AJ_CREDITOS);
    void ApuracaoIPI_E500(Amount VL_DEB_IPI, Amount VL_CRED_IPI);
    // Adds the three amounts to the row of (sCFOP, sCST), appended when it is new; nothing when either
    // key is empty.
    void BuscaTotalNotaE500(const QString &sCFOP, const QString &sCST, Amount vVl_Cont_IPI, Amount vVl_Bc_IPI,
                            Amount vVl_IPI);
    // The IPI grouping's rows in the order they were first added.
    const QList<LinhaE510> &TbE510() const { return m_tbE510; }

    // The files of a period in the logs folder: the error file ("SPED_" + MMYY + "_Erros.txt") and the
    // progress log ("Log_" + MMYY + ".txt"), MMYY of the period's last day.
    struct ArquivosDoPeriodo
    {
        QString erros;
        QString log;
    };
    static ArquivosDoPeriodo arquivosDoPeriodo(const QString &pastaLogs, QDate dtFin);

    const QString &arquivoErros() const { return m_arquivos.erros; }
    // Appends lines to the error file; a failed write is kept for the run's summary.
    bool registraErros(const QStringList &linhas);
    // A report file that could not be written, and why (each file once).
    void falhaDeGravacao(const QString &mensagem);
    const QStringList &falhasDeGravacao() const { return m_falhas; }

    // The progress log: 0 empties it, 1 adds a line, 2 adds a line and a separator, 3 saves it. From
    // iniciaLog on, each line reaches the file when it is added, so that a run that is killed or hangs
    // leaves a log that says how far it got; before, the lines wait in memory.
    void LogSis(int passo, const QString &texto = QString());
    // The run goes on (its company was found): the period's previous log is replaced by the lines so far.
    void iniciaLog();
    const QString &arquivoLog() const { return m_arquivos.log; }
    // The position of a long step (the document walk), with `texto` when given.
    void progresso(int posicao, int maximo, const QString &texto = QString());
    // Raises EGeracaoCancelada when the run was cancelled.
    void verificaCancelamento() const;

    // Messages for the user, shown with the run's summary.
    QStringList mensagens;
    // Facts the user should know that leave nothing to fix (the summary shows them; the run stays clean).
    QStringList informacoes;
    // Says such a fact once, in the progress log and with the summary.
    void informaUmaVez(const QString &texto);

    // The files of the previous period in the output folder with the balances they carried out, looked
    // for once, by the first assessment that needs them.
    const QList<ArquivoAnterior> &arquivosAnteriores();

private:
    QList<LinhaE510> m_tbE510;
    std::optional<QList<ArquivoAnterior>> m_arquivosAnteriores;
    QHash<std::pair<QString, QString>, qsizetype> m_indiceE510;   // (CFOP, CST_IPI), both exact -> row
    ArquivosDoPeriodo m_arquivos;
    QStringList m_falhas;
    bool m_falhouErros = false;
    QStringList m_logSis;          // the lines waiting for iniciaLog
    std::unique_ptr<QFile> m_log;  // the period's log, from iniciaLog until it is saved
    void gravaLog(const QStringList &linhas);
    ProgressoGeracao m_progresso;
    std::function<void(const ProgressoGeracao &)> m_onProgresso;
    const std::atomic<bool> &m_cancelado;
};
