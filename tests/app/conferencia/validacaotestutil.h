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
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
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

// The counts of a file given without them: every "X990" line gets its block's lines, and Block 9 (9001,
// one 9900 per register, 9990, 9999) is appended.
inline QStringList comTotais(QStringList linhas)
{
    QMap<QString, int> porBloco, porRegistro;
    for (const QString &l : linhas) {
        const QString reg = l.section(u'|', 1, 1);
        ++porBloco[reg.left(1)];
        ++porRegistro[reg];
    }
    for (QString &l : linhas)
        if (l.mid(2, 3) == u"990")
            l = u'|' + l.mid(1, 1) + QStringLiteral("990|") + QString::number(porBloco[l.mid(1, 1)]) + u'|';
    QStringList nove{QStringLiteral("|9001|0|")};
    porRegistro[QStringLiteral("9001")] = 1;
    porRegistro[QStringLiteral("9990")] = 1;
    porRegistro[QStringLiteral("9999")] = 1;
    porRegistro[QStringLiteral("9900")] = int(porRegistro.size()) + (porRegistro.contains(QStringLiteral("9900")) ? 0 : 1);
    QStringList ordem = porRegistro.keys();
    std::stable_sort(ordem.begin(), ordem.end(), [](const QString &a, const QString &b) {
        // the blocks' order: 0, B, C, D, E, G, H, K, 1, 9
        static const QString kOrdem = QStringLiteral("0BCDEGHK19");
        return std::pair(kOrdem.indexOf(a.at(0)), a) < std::pair(kOrdem.indexOf(b.at(0)), b);
    });
    for (const QString &r : ordem)
        nove << QStringLiteral("|9900|%1|%2|").arg(r).arg(porRegistro[r]);
    nove << QStringLiteral("|9990|%1|").arg(nove.size() + 2);
    linhas += nove;
    linhas << QStringLiteral("|9999|%1|").arg(linhas.size() + 1);
    return linhas;
}

// A month of an industrial company (layout 018, February 2024) that every check of the file accepts: the
// demonstration company's Block 0 with each entry used, goods invoices (a purchase with its item, a sale,
// a cancelled one), a coupon printer's day, an electricity bill, a freight and a telecom bill, both
// assessments and an inventory. ICMS: debits 36,00 + 9,00, credits 18,00 + 25,00 + 6,00 + 20,00, an
// adjustment of 50,00: 26,00 to pay. IPI: a credit of 10,00 and a debit adjustment of 5,00.
// Its lines live in casos/mes-sadio.txt (UTF-8, one a line, the counts of the X990 lines left empty and
// no Block 9), which the rule cases of casos/*.casos edit.
inline QStringList mesSadio()
{
    QStringList linhas;
    const QByteArray texto = le(QStringLiteral(LIVRANO_CASOS "/mes-sadio.txt"));
    for (QString l : QString::fromUtf8(texto).split(u'\n')) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (!l.isEmpty())
            linhas << l;
    }
    EXPECT_FALSE(linhas.isEmpty()) << "the sound month in " LIVRANO_CASOS "/mes-sadio.txt";
    return linhas;
}

// The sound month with its counts.
inline QStringList arquivoCompleto()
{
    return comTotais(mesSadio());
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
