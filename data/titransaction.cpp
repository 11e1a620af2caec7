// The connection's transaction over the Qt connection's transaction calls.
// The retaining forms end the transaction and start the next one at once.
#include "titransaction.h"

#include "dberro.h"
#include "tidatabase.h"

#include <QSqlDatabase>

namespace {

void falha(TTIDatabase *db, const QString &acao)
{
    throw EDatabaseError(acao + QStringLiteral(": ") + mensagemDoErro(db->qsql().lastError()));
}

} // namespace

bool TTITransaction::Active() const
{
    return m_db && m_db->emTransacao();
}

void TTITransaction::StartTransaction()
{
    if (!m_db || !m_db->Connected())
        throw EDatabaseError(QStringLiteral("Transação sem conexão aberta."));
    if (m_db->emTransacao())
        return;
    m_db->reservaConexao(nullptr);
    QSqlDatabase qdb = m_db->qsql();
    if (!qdb.transaction())
        falha(m_db, QStringLiteral("Erro ao iniciar a transação"));
    m_db->setEmTransacao(true);
}

void TTITransaction::Commit()
{
    if (!Active())
        return;
    m_db->reservaConexao(nullptr);
    QSqlDatabase qdb = m_db->qsql();
    if (!qdb.commit())
        falha(m_db, QStringLiteral("Erro ao gravar a transação"));
    m_db->setEmTransacao(false);
}

void TTITransaction::Rollback()
{
    if (!Active())
        return;
    m_db->reservaConexao(nullptr);
    QSqlDatabase qdb = m_db->qsql();
    // A rollback undoes settings made inside the transaction, such as the session's statement limit.
    m_db->setLimiteSessaoMs(-1);
    const bool ok = qdb.rollback();
    m_db->setEmTransacao(false);
    if (!ok)
        falha(m_db, QStringLiteral("Erro ao desfazer a transação"));
}

void TTITransaction::CommitRetaining()
{
    Commit();
    StartTransaction();
}

void TTITransaction::RollbackRetaining()
{
    Rollback();
    StartTransaction();
}

void TTITransaction::EmUmaTransacao(const std::function<void()> &trabalho)
{
    try {
        trabalho();
        CommitRetaining();
    } catch (const EDatabaseError &) {
        try {
            Rollback();
        } catch (const EDatabaseError &) {
        }
        throw;
    }
}
