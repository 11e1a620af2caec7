// The validation of a written file.
#include "validadorsped.h"

#include "arquivoerros.h"
#include "carregaregras.h"
#include "validaestrutura.h"

#include <QDir>
#include <QFileInfo>

bool ValidadorSped::CarregaRegras(const QString &pastaSped, QString *erro)
{
    // The rules file is looked up by its fixed name inside the given folder, and loading then goes
    // through CarregaRegrasDoArquivo, which fills m_tabErros.
    return CarregaRegrasDoArquivo(QDir(pastaSped).filePath(QString::fromUtf16(kArquivoRegras)), erro);
}

bool ValidadorSped::CarregaRegrasDoArquivo(const QString &arquivo, QString *erro)
{
    return ::CarregaRegras(arquivo, m_tabErros, erro);
}

ValidadorSped::Resultado ValidadorSped::ValidaArquivo(const QString &arquivoEfd, const QString &arqLog,
                                                       const AoAchar &aoAchar) const
{
    Resultado r;
    // A missing file returns a default Resultado with arquivoEncontrado still false, so callers
    // can tell it apart from a file that has no findings.
    if (!QFileInfo::exists(arquivoEfd))
        return r;
    r.arquivoEncontrado = true;
    ArquivoErros log(arqLog);
    // Every finding of both checks is written to the log first and then passed to the caller's
    // callback, when one is given.
    const AoAchar grava = [&](const Ocorrencia &o) {
        log.GravaErro(o);
        if (aoAchar)
            aoAchar(o);
    };
    // The rules check reads the whole file before the structural check starts, so the log holds
    // all rule findings ahead of the structural ones.
    const ResultadoConferencia regras = ValidaRegras(m_tabErros, arquivoEfd, grava);
    const ResultadoConferencia estrutura = ValidaEstrutura(arquivoEfd, grava);
    r.linhas = estrutura.linhas;
    r.ocorrenciasRegras = regras.ocorrencias;
    r.ocorrenciasEstrutura = estrutura.ocorrencias;
    r.concluida = regras.concluida && estrutura.concluida;
    // The log is closed only after both checks have run; if closing fails, the findings are kept
    // and the failure's text goes to erroArqLog.
    if (!log.fecha())
        r.erroArqLog = log.erro();
    return r;
}
