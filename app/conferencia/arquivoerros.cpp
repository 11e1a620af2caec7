// The period's error file: report blocks encoded to Windows-1252 with CR LF and appended in batches;
// single lines for other reports.
#include "arquivoerros.h"

#include "efd/base/cp1252.h"

#include <QFile>

namespace {

// The batch buffer is written once the pending bytes reach 256 KiB, checked after each block.
constexpr qsizetype kLote = 256 * 1024;

void acrescenta(QByteArray &out, const QStringList &linhas)
{
    for (const QString &l : linhas) {
        efd::appendCp1252(out, l);
        out += "\r\n";
    }
}

// `descricao` names the file in the message ("o arquivo de erros").
bool anexa(const QString &arquivo, const QByteArray &bytes, QString *erro, const QString &descricao)
{
    QFile f(arquivo);
    // Opening in append mode creates a missing file and keeps earlier batches. A short write or a
    // failed flush counts as a failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size() || !f.flush()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar %1 %2: %3").arg(descricao, arquivo, f.errorString());
        return false;
    }
    return true;
}

} // namespace

QStringList BlocoDoErro(const Ocorrencia &o)
{
    // Warnings are labelled "Advertência : " and errors "Erro : ". The " [regra ID]" suffix
    // appears only when the finding names a rule.
    return {
        QStringLiteral("Registro : ") + o.registro + QStringLiteral("  (Linha : ") + QString::number(o.linha) + u')',
        QString(),
        o.textoLinha,
        QString(),
        QStringLiteral("Número do Campo : ") + QString::number(o.nrCampo) + QStringLiteral(" Campo :") + o.idCampo,
        QString(),
        (o.gravidade == Ocorrencia::Aviso ? QStringLiteral("Advertência : ") : QStringLiteral("Erro : ")) + o.mensagem
            + (o.regra.isEmpty() ? QString() : QStringLiteral(" [regra %1]").arg(o.regra)),
        QStringLiteral("Conteúdo Atual :") + o.conteudo,
        QString(),
        QString(),
        QString(77, u'='),
        QString(),
    };
}

ArquivoErros::ArquivoErros(const QString &arqLog) : m_arqLog(arqLog) {}

ArquivoErros::~ArquivoErros()
{
    // The result is discarded here, so a caller that needs to know about a failure calls fecha()
    // and reads erro() first.
    fecha();
}

void ArquivoErros::GravaErro(const Ocorrencia &o)
{
    // With no file name nothing is buffered, so nothing is encoded.
    if (m_arqLog.isEmpty())
        return;
    acrescenta(m_pendente, BlocoDoErro(o));
    if (m_pendente.size() >= kLote)
        descarrega();
}

bool ArquivoErros::fecha()
{
    return descarrega();
}

bool ArquivoErros::descarrega()
{
    if (m_pendente.isEmpty() || m_arqLog.isEmpty())
        return m_erro.isEmpty();
    if (!anexa(m_arqLog, m_pendente, &m_erro, QStringLiteral("o arquivo de erros"))) {
        // The pending blocks are dropped on a failure as well. Since m_erro is never cleared,
        // every later fecha() also returns false.
        m_pendente.clear();
        return false;
    }
    m_pendente.clear();
    return m_erro.isEmpty();
}

bool ArquivoErros::acrescentaLinhas(const QString &arqLog, const QStringList &linhas, QString *erro, const QString &descricao)
{
    // This path is static and skips the batch buffer. It encodes all the lines and appends them
    // with one open and one write.
    QByteArray bytes;
    acrescenta(bytes, linhas);
    return anexa(arqLog, bytes, erro, descricao);
}
