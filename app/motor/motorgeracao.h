// The generation engine: one run from the settings to the written file. It owns the generator `SPED` and
// the walk's connection, makes the run's context and extraction groups, walks the period's documents
// handing each row to its group, runs the groups that come after the walk, writes the file and checks
// it. It reports progress through a callback, returns the outcome as data and never touches a widget:
// the window and the command line drive the same engine.
#pragma once

#include "configuracaogeracao.h"
#include "contexto.h"
#include "extracao/grupo.h"

#include "efd/efdlivrano.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class ArqLocal;
class TTIDatabase;
class ValidadorSped;

// A setting that stops the run before anything happens ("Arquivo Inválido.", "Local Inválido.", ...);
// `campo` names the control to focus.
class EEntradaInvalida : public std::exception
{
public:
    EEntradaInvalida(QString mensagem, QString campo)
        : m_mensagem(std::move(mensagem)), m_campo(std::move(campo)), m_utf8(m_mensagem.toUtf8()) {}
    const QString &mensagem() const { return m_mensagem; }
    const QString &campo() const { return m_campo; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem, m_campo;
    QByteArray m_utf8;
};

struct ResultadoGeracao
{
    QString arquivo;                 // the written file
    QString arquivoErros;            // the period's error file
    QString arquivoLog;              // the progress log (Log_MMYY.txt)
    int linhasDocumentos = 0;        // document rows walked
    int errosPorLinha = 0;           // rows whose extraction failed (in the error file)
    int avisos = 0;                  // writer consistency reports (in the error file)
    QList<std::pair<QString, int>> linhasPorBloco;   // block letter, lines
    int linhasArquivo = 0;
    int documentos = 0;              // document registers written (C100, C405, C500, D100, D500)
    qint64 ocorrenciasValidacao = 0; // errors found by the check of the written file (in the error file)
    qint64 avisosValidacao = 0;      // its warnings (in the error file too), which leave the run clean
    QStringList mensagens;           // messages for the user (shown by the window, printed by the CLI)
    QStringList informacoes;         // facts shown with the summary that leave nothing to fix
    QStringList falhasDeGravacao;    // the error file or the progress log that could not be written, and why
};

class MotorGeracao
{
public:
    // `db` is the open connection, `local` the table-name map; logs go to `pastaLogs`.
    MotorGeracao(TTIDatabase &db, const ArqLocal &local, QString pastaLogs);
    ~MotorGeracao();
    MotorGeracao(const MotorGeracao &) = delete;
    MotorGeracao &operator=(const MotorGeracao &) = delete;

    std::function<void(const ProgressoGeracao &)> onProgresso;
    // How the written file is checked: with `validador` when one is given (the rules it holds); else,
    // when `localizaRegras` is set (the window and the command line), with "regras_sped.xml" of the output
    // folder or, without one there, the one shipped in `pastaPrograma` (empty: the program's folder), as
    // a file checked alone finds them; a missing or broken rules file is a warning of the summary; else
    // not at all.
    const ValidadorSped *validador = nullptr;
    bool localizaRegras = false;
    QString pastaPrograma;
    // The extraction groups of a run, built from the settings' check boxes (another list can be handed
    // in, as a test hands the walk a group of its own).
    std::function<GruposExtracao(ContextoGeracao &)> fabricaGrupos = gruposDasCaixas;
    // The folder of the coupon-printer stations' files ("ECF_" + station + ".ini"), the INI file's; a
    // station's file missing there is looked for beside the program. Empty: the program's folder alone.
    QString pastaEstacoes;
    // The day the run takes as today (a period not yet ended is said in the summary); empty: the system's.
    QDate hoje;

    // One generation (the "&Gerar" button). Raises EEntradaInvalida before anything is done for a bad
    // name or folder; database and writing errors propagate, as EGeracaoCancelada does after cancela()
    // (the previous file stays as it was).
    ResultadoGeracao Gera(const ConfiguracaoGeracao &cfg);
    // Stops a run going on in another thread at its next row, step or chunk of the file written; a
    // request made before Gera cancels the next run. The flag itself, for a signal handler to set.
    void cancela() { m_cancelado = true; }
    std::atomic<bool> &pedidoDeCancelamento() { return m_cancelado; }

private:
    void validaEntrada(const ConfiguracaoGeracao &cfg) const;
    void abreEmpresaDaExecucao();
    void MontaSQL();
    void abreContas();
    void preencheBloco0();
    void preencheContador(TRegistro0100 &r);
    // Whether the run walks the period's documents (a group of the walk is checked).
    static bool comPercurso(const ConfiguracaoGeracao &cfg);
    void percorreDocumentos(GruposExtracao &grupos);
    void preencheBloco1();
    void gravaArquivo(ResultadoGeracao &res);
    // The summary's warnings on the period: not ended yet, or without any document in the ticked groups.
    void avisaPeriodo(const ResultadoGeracao &res);
    void confereArquivo(ResultadoGeracao &res);
    void registraErroLinha(const QString &nota, const QString &produto, const QString &mensagem);

    // Declared first, destroyed last: the connections outlive the run's statements.
    TTIDatabase &m_db;
    std::unique_ptr<TTIDatabase> m_dbPercurso;   // the walk streams here, so that lookups never end it
    const ArqLocal &m_local;
    QString m_pastaLogs;
    std::atomic<bool> m_cancelado = false;
    TEfdLivrano SPED;
    std::unique_ptr<ContextoGeracao> m_ctx;      // the run going on
    QStringList m_avisos;
    int m_errosPorLinha = 0;
    int m_linhasDocumentos = 0;
};
