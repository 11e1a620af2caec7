// Test helpers of the file checks: files written into a temporary folder, rules loaded from XML text,
// a valid EFD file of the demonstration company, and the findings of a check gathered as short texts.
#pragma once

#include "app/conferencia/carregaregras.h"
#include "app/conferencia/validadorsped.h"
#include "demo/demoregistros.h"
#include "efd/base/cp1252.h"
#include "efd/efdlivrano.h"
#include "tests/qstringprint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace valtest {

inline QByteArray le(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void grava(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Lines joined with CR LF, the last one ended too; the texts go to Windows-1252.
inline QByteArray arquivoEfd(const QStringList &linhas)
{
    QByteArray out;
    for (const QString &l : linhas) {
        efd::appendCp1252(out, l);
        out += "\r\n";
    }
    return out;
}

inline QStringList linhasDe(const QByteArray &bytes)
{
    QStringList linhas = efd::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// A finding as "line|register|field|name|message|value", easy to compare in a list.
inline QString resumo(const Ocorrencia &o)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6").arg(o.linha).arg(o.registro).arg(o.nrCampo).arg(o.idCampo, o.mensagem, o.conteudo);
}

class PastaTemporaria : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(pasta.isValid()); }

    QString caminho(const QString &nome) const { return pasta.filePath(nome); }

    // Rules loaded from an XML text; the load must succeed.
    TabelaErros regras(const QByteArray &xml)
    {
        TabelaErros tabela;
        grava(caminho(QStringLiteral("regras_sped.xml")), xml);
        QString erro;
        EXPECT_TRUE(CarregaRegras(caminho(QStringLiteral("regras_sped.xml")), tabela, &erro)) << erro.toStdString();
        return tabela;
    }

    // The demonstration company's file for the month of `inicio`, as lines.
    QStringList arquivoDemo(QDate inicio)
    {
        const QString arquivo = caminho(QStringLiteral("demo.txt"));
        TEfdLivrano sped;
        demo::preencheRegistros(sped, inicio);
        sped.setArquivo(arquivo);
        sped.SaveFileTXT();
        return linhasDe(le(arquivo));
    }

    QTemporaryDir pasta;
};

} // namespace valtest
