// The run context: the run's statements and registrations, the error file, the progress log and the
// assessment totals.
#include "contexto.h"

#include "app/conferencia/arquivoerros.h"
#include "efd/base/cp1252.h"

#include <QDateTime>
#include <QFile>

namespace {

// Takes the `ArqLocal` by value, so only the copy gets the company and the caller's map stays
// untouched.
ArqLocal daEmpresa(ArqLocal local, const QString &empresa)
{
    local.setEmpresa(empresa);
    return local;
}

} // namespace

// Members are built in their declaration order. `local` already carries the company and `QryNota`
// already exists when `cadastros` receives them, and reordering the class members would hand it
// unbuilt ones. `QryNota` alone runs on the walk's connection.
ContextoGeracao::ContextoGeracao(const ConfiguracaoGeracao &cfg_, TTIDatabase &db_, TTIDatabase &dbPercurso_,
                                 const ArqLocal &local_, TEfdLivrano &sped, const QString &pastaLogs,
                                 std::function<void(const ProgressoGeracao &)> onProgresso, const std::atomic<bool> &cancelado)
    : cfg(cfg_), db(db_), dbPercurso(dbPercurso_), local(daEmpresa(local_, cfg_.CbEmpresa)), SPED(sped), QryEmpresa(&db_),
      QryNota(&dbPercurso_), QryUlt_Entrada(&db_), Qry0150(&db_), QryCtaNatureza(&db_), QryCtaContabil(&db_),
      cadastros(db_, local, sped.Bloco_0, QryNota), m_arquivos(arquivosDoPeriodo(pastaLogs, cfg_.dtEntFim)),
      m_onProgresso(std::move(onProgresso)), m_cancelado(cancelado)
{
}

void ContextoGeracao::ApuracaoICMS_E100(Amount VL_TOT_DEBITOS, Amount VL_TOT_CREDITOS, Amount VL_AJ_DEBITOS,
                                        Amount VL_AJ_CREDITOS)
{
    totais.VL_TOT_DEBITOS += VL_TOT_DEBITOS;
    totais.VL_TOT_CREDITOS += VL_TOT_CREDITOS;
    totais.VL_AJ_DEBITOS += VL_AJ_DEBITOS;
    totais.VL_AJ_CREDITOS += VL_AJ_CREDITOS;
}

void ContextoGeracao::ApuracaoIPI_E500(Amount VL_DEB_IPI, Amount VL_CRED_IPI)
{
    totais.VL_DEB_IPI += VL_DEB_IPI;
    totais.VL_CRED_IPI += VL_CRED_IPI;
}

// A hash from (CFOP, CST) to a position in `m_tbE510` keeps lookups fast and the rows in
// first-seen order. For example, ("5101","50",100,…), then ("6101","50",…), then
// ("5101","50",20,…) give two rows, the first with VL_CONT_IPI 120.
void ContextoGeracao::BuscaTotalNotaE500(const QString &sCFOP, const QString &sCST, Amount vVl_Cont_IPI, Amount vVl_Bc_IPI,
                                         Amount vVl_IPI)
{
    if (sCFOP.isEmpty() || sCST.isEmpty())
        return;
    const std::pair<QString, QString> chave{sCFOP, sCST};
    auto it = m_indiceE510.constFind(chave);
    if (it == m_indiceE510.cend()) {
        // The position is recorded before the append, so the current size is the new row's index.
        m_indiceE510.insert(chave, m_tbE510.size());
        m_tbE510.append({sCFOP, sCST, vVl_Cont_IPI, vVl_Bc_IPI, vVl_IPI});
        return;
    }
    LinhaE510 &l = m_tbE510[*it];
    l.VL_CONT_IPI += vVl_Cont_IPI;
    l.VL_BC_IPI += vVl_Bc_IPI;
    l.VL_IPI += vVl_IPI;
}

ContextoGeracao::ArquivosDoPeriodo ContextoGeracao::arquivosDoPeriodo(const QString &pastaLogs, QDate dtFin)
{
    const QString mmaa = dtFin.toString(QStringLiteral("MMyy"));
    return {pastaLogs + QStringLiteral("/SPED_") + mmaa + QStringLiteral("_Erros.txt"),
            pastaLogs + QStringLiteral("/Log_") + mmaa + QStringLiteral(".txt")};
}

// Returns whether the lines were written. Only the first failure of the run is reported; later
// failures just return false.
bool ContextoGeracao::registraErros(const QStringList &linhas)
{
    QString erro;
    if (ArquivoErros::acrescentaLinhas(m_arquivos.erros, linhas, &erro))
        return true;
    if (!m_falhouErros) {
        m_falhouErros = true;
        falhaDeGravacao(erro);
    }
    return false;
}

// Duplicates are found by exact text, so the same file failing with a different error string is
// kept twice.
void ContextoGeracao::falhaDeGravacao(const QString &mensagem)
{
    if (!m_falhas.contains(mensagem))
        m_falhas << mensagem;
}

// Matches by exact text. Each new fact is logged with step 1, which also feeds the progress
// callback.
void ContextoGeracao::informaUmaVez(const QString &texto)
{
    if (informacoes.contains(texto))
        return;
    informacoes << texto;
    LogSis(1, texto);
}

// Looked up once and cached, even when the list comes back empty. The previous period is taken to
// end the day before this one starts, and its default file name comes from a default configuration
// with only that end date set. `QryEmpresa` must already be on the company row.
const QList<ArquivoAnterior> &ContextoGeracao::arquivosAnteriores()
{
    if (!m_arquivosAnteriores) {
        ConfiguracaoGeracao anterior;
        anterior.dtEntFim = cfg.dtEntIni.addDays(-1);
        m_arquivosAnteriores = arquivosDoPeriodoAnterior(cfg.EdtLocal.trimmed(), anterior.nomeArquivoPadrao(),
                                                         RemovePontuacao(QryEmpresa.fieldByName(QStringLiteral("CNPJ_EMP")).asString()),
                                                         cfg.dtEntIni);
    }
    return *m_arquivosAnteriores;
}

// Steps 1 and 2 write straight to the file once `iniciaLog` has run, and otherwise hold the lines
// in memory. Both also update the progress text and notify. Step 3 starts the log when it never
// was, so the held lines reach the file, then closes it. Lines after that wait in memory again.
void ContextoGeracao::LogSis(int passo, const QString &texto)
{
    switch (passo) {
    case 0:
        m_logSis.clear();
        m_log.reset();
        return;
    case 1:
    case 2: {
        QStringList linhas{QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u' ' + texto};
        if (passo == 2)
            linhas << QStringLiteral("----------------------");
        if (m_log)
            gravaLog(linhas);
        else
            m_logSis << linhas;
        m_progresso.texto = texto;
        if (m_onProgresso)
            m_onProgresso(m_progresso);
        return;
    }
    case 3:
        if (!m_log)
            iniciaLog();
        // Destroying the `QFile` closes it.
        m_log.reset();
        return;
    default:
        return;
    }
}

// Truncate replaces the period's earlier log. The pointer is kept even when the open fails, so
// later lines go through `gravaLog`, which drops them while the file is closed.
void ContextoGeracao::iniciaLog()
{
    // A report: a failure to write it does not stop the run, and is said (once).
    m_log = std::make_unique<QFile>(m_arquivos.log);
    if (!m_log->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        falhaDeGravacao(QStringLiteral("Não foi possível gravar o log do processamento %1: %2").arg(m_arquivos.log, m_log->errorString()));
        m_log->close();
    }
    // The held lines are cleared even when they could not be written.
    gravaLog(m_logSis);
    m_logSis.clear();
}

// Each line is encoded in CP1252 and ends with CRLF, written in one chunk. A short write or failed
// flush closes the file, so every later call returns at the open check.
void ContextoGeracao::gravaLog(const QStringList &linhas)
{
    if (!m_log->isOpen() || linhas.isEmpty())
        return;
    QByteArray bytes;
    for (const QString &l : linhas) {
        efd::appendCp1252(bytes, l);
        bytes += "\r\n";
    }
    // Handed to the system at once: the line is in the file even if the process dies right after.
    if (m_log->write(bytes) != bytes.size() || !m_log->flush()) {
        falhaDeGravacao(QStringLiteral("Não foi possível gravar o log do processamento %1: %2").arg(m_arquivos.log, m_log->errorString()));
        m_log->close();
    }
}

// An empty `texto` keeps the previous text in the reported progress.
void ContextoGeracao::progresso(int posicao, int maximo, const QString &texto)
{
    m_progresso.posicao = posicao;
    m_progresso.maximo = maximo;
    if (!texto.isEmpty())
        m_progresso.texto = texto;
    if (m_onProgresso)
        m_onProgresso(m_progresso);
}

// A relaxed load is enough: only the flag itself is read, and no other data depends on its
// ordering.
void ContextoGeracao::verificaCancelamento() const
{
    if (m_cancelado.load(std::memory_order_relaxed))
        throw EGeracaoCancelada();
}
