// One psql process fed a script of "COPY table (columns) FROM STDIN;" blocks, each followed by its
// rows in COPY text form and "\.", run with ON_ERROR_STOP in one transaction.
#include "cargapostgres.h"

#include <QProcessEnvironment>
#include <stdexcept>

namespace demo {

namespace {

// gravaLinha compares this with the buffer's size in bytes. A table's rows are therefore flushed
// as one COPY block once about 4 MiB of its COPY text has built up.
constexpr qsizetype kBlocoCopy = 4 * 1024 * 1024;   // rows of one table sent per COPY block
// envia stops to wait only while more than 16 MiB is still queued for psql's stdin. This limits
// memory while keeping psql fed.
constexpr qint64 kPendenteMaximo = 16 * 1024 * 1024; // bytes waiting in the pipe before we wait

// psql's messages arrive on stderr, because the constructor discards stdout. This text goes into
// the user's error message.
QString saidaDoPsql(QProcess &p)
{
    return QString::fromUtf8(p.readAllStandardError()).trimmed();
}

} // namespace

CargaPostgres::CargaPostgres(const ConexaoPostgres &c)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With an empty senha, any PGPASSWORD already in the inherited environment stays in effect.
    if (!c.senha.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), c.senha);
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    m_psql.setProcessEnvironment(env);
    m_psql.setProcessChannelMode(QProcess::SeparateChannels);
    // Only stderr is ever read. Discarding stdout means a pipe nobody reads cannot fill up and
    // stall psql.
    m_psql.setStandardOutputFile(QProcess::nullDevice());
    QStringList args{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                     QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("--single-transaction"),
                     QStringLiteral("-f"), QStringLiteral("-"), QStringLiteral("-h"), c.host,
                     QStringLiteral("-p"), QString::number(c.porta), QStringLiteral("-d"), c.base};
    if (!c.usuario.isEmpty())
        args << QStringLiteral("-U") << c.usuario;
    m_psql.start(QStringLiteral("psql"), args);
    if (!m_psql.waitForStarted())
        throw std::runtime_error("PostgreSQL: não foi possível iniciar o psql (pacote postgresql-client).");
}

CargaPostgres::~CargaPostgres()
{
    // This runs when conclui never finished. psql is killed before it reaches the end of its
    // script, so --single-transaction commits nothing of the partial load.
    if (!m_concluida && m_psql.state() != QProcess::NotRunning) {
        // Abandoned load: closing stdin mid-COPY makes psql fail and roll the transaction back.
        m_psql.kill();
        m_psql.waitForFinished();
    }
}

// A row becomes its values joined by tabs and ended by a newline. Each value escapes itself
// through acrescentaCopy. Each table has its own buffer, indexed by tab::Id, so rows of different
// tables can arrive in any order.
void CargaPostgres::gravaLinha(const Tabela &, const Linha &linha)
{
    QByteArray &buf = m_buffers[std::size_t(linha.tabela)];
    for (std::size_t i = 0; i < linha.valores.size(); ++i) {
        if (i > 0)
            buf.append('\t');
        linha.valores[i].acrescentaCopy(buf);
    }
    buf.append('\n');
    if (buf.size() >= kBlocoCopy)
        despeja(linha.tabela);
}

// The column list follows Tabela::colunas order, which is the order gravaLinha wrote the values
// in.
void CargaPostgres::despeja(tab::Id id)
{
    QByteArray &buf = m_buffers[std::size_t(id)];
    // conclui calls this for every table, so tables with no rows must send nothing.
    if (buf.isEmpty())
        return;
    const Tabela &t = tabela(id);
    QStringList nomes;
    for (const Coluna &c : t.colunas)
        nomes.append(c.nome);
    envia(QStringLiteral("COPY %1 (%2) FROM STDIN;\n").arg(t.nomeFisico, nomes.join(u',')).toUtf8());
    envia(buf);
    envia(QByteArrayLiteral("\\.\n"));
    // The buffer is cleared only after all three writes. If envia throws, the rows are still in
    // the buffer.
    buf.clear();
}

void CargaPostgres::envia(const QByteArray &dados)
{
    // A psql that has already stopped, for example through ON_ERROR_STOP on a bad row, is reported
    // with its stderr instead of being written to.
    if (m_psql.state() != QProcess::Running)
        throw std::runtime_error(("PostgreSQL: o psql terminou durante a carga: " + saidaDoPsql(m_psql))
                                     .toStdString());
    m_psql.write(dados);
    // If waitForBytesWritten fails, the loop ends. The next envia then sees that psql is no longer
    // running.
    while (m_psql.bytesToWrite() > kPendenteMaximo) {
        if (!m_psql.waitForBytesWritten(-1))
            break;
    }
}

// Flushes the tables in tab::Id order and drains what is queued. Closing stdin then ends the
// script, so psql commits the transaction and exits.
void CargaPostgres::conclui()
{
    for (int t = 0; t < tab::Count; ++t)
        despeja(tab::Id(t));
    while (m_psql.bytesToWrite() > 0 && m_psql.waitForBytesWritten(-1)) {
    }
    m_psql.closeWriteChannel();
    m_psql.waitForFinished(-1);
    // This is set before the exit check, so the destructor leaves alone a psql that has already
    // finished even when the check throws.
    m_concluida = true;
    if (m_psql.exitStatus() != QProcess::NormalExit || m_psql.exitCode() != 0)
        throw std::runtime_error(("PostgreSQL: a carga falhou: " + saidaDoPsql(m_psql)).toStdString());
}

} // namespace demo
