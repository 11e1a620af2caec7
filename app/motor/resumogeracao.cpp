// The summary of a generation.
#include "resumogeracao.h"

#include "motorgeracao.h"

#include <QDir>
#include <QStringList>

bool geracaoComPendencias(const ResultadoGeracao &r)
{
    return r.errosPorLinha > 0 || r.avisos > 0 || r.ocorrenciasValidacao > 0 || !r.mensagens.isEmpty();
}

QString resumoGeracao(const ResultadoGeracao &r)
{
    QStringList linhas;
    linhas << QStringLiteral("Arquivo: %1 (%2 linhas)").arg(QDir::toNativeSeparators(r.arquivo)).arg(r.linhasArquivo);
    QStringList blocos;
    for (const auto &[bloco, quantidade] : r.linhasPorBloco)
        blocos << QStringLiteral("%1: %2").arg(bloco).arg(quantidade);
    if (!blocos.isEmpty())
        linhas << QStringLiteral("Linhas por bloco: ") + blocos.join(QStringLiteral(", "));
    linhas << QStringLiteral("Linhas de documentos lidas: %1").arg(r.linhasDocumentos);
    if (r.errosPorLinha > 0)
        linhas << QStringLiteral("Linhas de documentos com erro: %1").arg(r.errosPorLinha);
    if (r.avisos > 0)
        linhas << QStringLiteral("Avisos de consistência: %1").arg(r.avisos);
    if (r.ocorrenciasValidacao > 0)
        linhas << QStringLiteral("Ocorrências na conferência do arquivo: %1").arg(r.ocorrenciasValidacao);
    if (r.errosPorLinha > 0 || r.avisos > 0 || r.ocorrenciasValidacao > 0)
        linhas << QStringLiteral("Veja o arquivo de erros: %1").arg(QDir::toNativeSeparators(r.arquivoErros));
    for (const QString &m : r.mensagens)
        linhas << m;
    return linhas.join(u'\n');
}
