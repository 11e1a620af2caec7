// The generation engine: one run from the settings to the written file. It owns the generator `SPED`,
// the queries, the work state of the run and the routines that fill the registers; it reports progress
// through a callback and never touches a widget. The window and the command line drive the same engine.
#pragma once

#include "configuracaogeracao.h"

#include "data/arqlocal.h"
#include "data/tiquery.h"
#include "efd/efdlivrano.h"

#include <QSet>
#include <QStringList>
#include <functional>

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

struct ProgressoGeracao
{
    QString texto;       // the last progress-log line
    int posicao = 0;     // of `maximo`
    int maximo = 0;      // 0 while no document walk runs
};

struct ResultadoGeracao
{
    QString arquivo;                 // the written file
    QString arquivoErros;            // the period's error file (FArqLog)
    QString arquivoLog;              // the progress log (Log_MMYY.txt)
    int linhasDocumentos = 0;        // document rows walked
    int errosPorLinha = 0;           // rows whose extraction failed (in the error file)
    int avisos = 0;                  // writer consistency reports (in the error file)
    QList<std::pair<QString, int>> linhasPorBloco;   // block letter, lines
    int linhasArquivo = 0;
    qint64 ocorrenciasValidacao = 0; // findings of the check of the written file (in the error file)
    QStringList mensagens;           // messages for the user (shown by the window, printed by the CLI)
};

class MotorGeracao
{
public:
    // `db` is the open connection, `local` the table-name map; logs go to `pastaLogs`.
    MotorGeracao(TTIDatabase &db, const ArqLocal &local, QString pastaLogs);
    ~MotorGeracao();

    std::function<void(const ProgressoGeracao &)> onProgresso;
    // The rules loaded at start-up; the written file is checked against them and against the layout.
    const ValidadorSped *validador = nullptr;

    // One generation (the "&Gerar" button). Raises EEntradaInvalida before anything is done for a bad
    // name or folder; database and writing errors propagate (the previous file stays as it was).
    ResultadoGeracao Gera(const ConfiguracaoGeracao &cfg);

    // ---- routines of the run (public for the extraction of each group and for tests) ----

    // De-duplication: true when tag + valor was already recorded (compared without regard to case);
    // otherwise records it when `grava` and answers false.
    bool Locate2(const QString &tag, const QString &valor, bool grava = true);
    // Tax numbers and phones: blank, "(", ")", ",", "-", "." and "/" removed.
    static QString RemovePontuacao(const QString &texto);
    // The IE (or CRC) as written: punctuation removed, empty when it reads "ISENTO".
    static QString inscricaoEstadual(const QString &texto);

    void MontaSQL();
    void Grava0150(const QString &sCodCli, const QString &sNome, const QString &sCod_Pais, const QString &sCNPJ,
                   const QString &sInscricao, const QString &sSuframa, const QString &sEndereco,
                   const QString &sNum_End, const QString &sComplemento, const QString &sBairro,
                   const QString &sTipo_Cli, const QString &sCodMun);
    void Grava0190(const QString &sUnidade, const QString &sDescricao);
    void Grava0200(const QString &sProduto, const QString &sBarra);
    void Grava0220(const QString &sCodigo, const QString &sUnidadeComercial, const QString &sUnidadeM,
                   const QString &sUnidadeP, const QString &sUnidadeS, const QString &sTipo, Quantidade vFator);
    void Grava0400(const QString &sCFOP);
    void Grava0450(const QString &TipoNatureza);
    void Grava0460(const QString &sOBS);
    static TEfdTipoItem TipoItem(const QString &sCodigo, const QString &sTipFat);
    // The production-item registration (kind "E", "T", "M" or "P"); the caller recorded the key.
    void Grava0200Producao(const QString &sCodigo, const QString &sTipo);
    // The stock-item registration, on the current row of `qryEstoque`.
    void Grava0200Estoque(const TTIQuery &qryEstoque);

    // The progress log: 0 empties it, 1 adds a line, 2 adds a line and a separator, 3 saves it.
    void LogSis(int passo, const QString &texto = QString());

    const ConfiguracaoGeracao &cfg() const { return m_cfg; }
    QString GetEmpPat() const { return m_cfg.empPat(); }
    QString DBLocalECF(const QString &tabela) const { return m_local.DBLocalECF(tabela); }
    TTIDatabase &database() { return m_db; }

    TEfdLivrano SPED;
    TTIQuery QryEmpresa;
    TTIQuery QryNota;
    TTIQuery QryUlt_Entrada;
    TTIQuery Qry0150;
    TTIQuery QryCtaNatureza;
    TTIQuery QryCtaContabil;
    TTIQuery qsProduto;

    // Per-run state.
    QString FArqLog;
    QStringList FLstICMSDif;
    bool bBxExpedicao = false;
    QString sCodEmitente;
    QString NotaAtual;                     // the current document number of the walk
    bool operacoesCartao = false;          // a card or payment operation was produced (IND_CART)

protected:
    // Document extraction by model; each group's routine is called once per row of QryNota.
    virtual void GravaNotaFiscal();        // models 01, 1B, 04, 65, 55
    virtual void GravaContaConsumo();      // models 06, 28, 29
    virtual void GravaConhecimento();      // models 07, 08, 57, 67, 10
    virtual void GravaServicoComunicacao();// models 21, 22

private:
    void iniciaExecucao(const ConfiguracaoGeracao &cfg);
    void validaEntrada() const;
    void abreContas();
    void preencheBloco0();
    void preencheContador(TRegistro0100 &r);
    void percorreDocumentos();
    void preencheBloco1();
    void gravaArquivo(ResultadoGeracao &res);
    void registraErroLinha(const QString &mensagem);
    void anexaErros(const QStringList &linhas);
    void progresso(int posicao, int maximo);

    TTIDatabase &m_db;
    std::unique_ptr<TTIDatabase> m_dbConsulta;   // lookups while QryNota streams
    const ArqLocal &m_local;
    QString m_pastaLogs;
    ConfiguracaoGeracao m_cfg;
    QSet<QString> m_locate2;
    QStringList m_logSis;
    QStringList m_avisos;
    QStringList m_mensagens;
    int m_errosPorLinha = 0;
    int m_linhasDocumentos = 0;
    ProgressoGeracao m_progresso;
};
