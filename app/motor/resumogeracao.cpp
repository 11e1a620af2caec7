// The summary of a generation.
#include "resumogeracao.h"

#include "motorgeracao.h"

#include <QDir>
#include <QStringList>

bool geracaoComPendencias(const ResultadoGeracao &r)
{
    return r.errosPorLinha > 0 || r.avisos > 0 || r.ocorrenciasValidacao > 0 || !r.mensagens.isEmpty()
        || !r.falhasDeGravacao.isEmpty();
}

QString resumoGeracao(const ResultadoGeracao &r)
{
    QStringList linhas;
    // Paths pass through QDir::toNativeSeparators, so on Windows "C:/saida/a.txt" shows as
    // "C:\saida\a.txt".
    linhas << QStringLiteral("Arquivo: %1 (%2 linhas)").arg(QDir::toNativeSeparators(r.arquivo)).arg(r.linhasArquivo);
    QStringList blocos;
    // Blocks keep the order of linhasPorBloco, so {("0",12),("C",340)} gives "0: 12, C: 340"; an
    // empty list leaves the line ending after the colon.
    for (const auto &[bloco, quantidade] : r.linhasPorBloco)
        blocos << QStringLiteral("%1: %2").arg(bloco).arg(quantidade);
    linhas << QStringLiteral("Linhas por bloco: ") + blocos.join(QStringLiteral(", "));
    linhas << QStringLiteral("Linhas de documentos lidas: %1").arg(r.linhasDocumentos);
    linhas << QStringLiteral("Erros por linha de documento: %1").arg(r.errosPorLinha);
    linhas << QStringLiteral("Avisos de consistência: %1").arg(r.avisos);
    linhas << QStringLiteral("Ocorrências na conferência do arquivo: %1").arg(r.ocorrenciasValidacao);
    linhas << QStringLiteral("Advertências na conferência do arquivo: %1").arg(r.avisosValidacao);
    // Unlike geracaoComPendencias, this test also counts the check's warnings, so the error file
    // is pointed to whenever it holds anything, even on a clean run.
    if (r.errosPorLinha > 0 || r.avisos > 0 || r.ocorrenciasValidacao > 0 || r.avisosValidacao > 0)
        linhas << QStringLiteral("Arquivo de erros: %1").arg(QDir::toNativeSeparators(r.arquivoErros));
    if (!r.arquivoLog.isEmpty())
        linhas << QStringLiteral("Log do processamento: %1").arg(QDir::toNativeSeparators(r.arquivoLog));
    // Messages come first, then write failures, both under the same "Aviso: " prefix.
    for (const QString &m : r.mensagens + r.falhasDeGravacao)
        linhas << QStringLiteral("Aviso: ") + m;
    for (const QString &m : r.informacoes)
        linhas << QStringLiteral("Observação: ") + m;
    // The verdict is the last line.
    linhas << (geracaoComPendencias(r) ? QStringLiteral("Resultado: arquivo gerado com pendências (veja acima).")
                                       : QStringLiteral("Resultado: arquivo gerado sem pendências."));
    // Lines are joined with a bare '\n' and no trailing newline.
    return linhas.join(u'\n');
}
