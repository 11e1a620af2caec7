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
inline QStringList arquivoCompleto()
{
    const QString chave = QStringLiteral("35240211444777000161550010000001231000001230");
    return comTotais({
        QStringLiteral("|0000|018|0|01022024|29022024|Comércio de Utilidades Exemplo Ltda|11222333000181||SP|110042490114|3550308|||A|0|"),
        QStringLiteral("|0001|0|"),
        QStringLiteral("|0002|00|"),
        QStringLiteral("|0005|Utilidades Exemplo|01310100|Avenida Paulista|1000||Bela Vista|1133334444||fiscal@exemplo.com.br|"),
        QStringLiteral("|0100|Maria da Silva Contabilidade|52998224725|1SP123456O5||01310100|Rua Augusta|200||Consolação|||contato@contabilidade.com.br|3550308|"),
        QStringLiteral("|0150|F0001|Distribuidora Atacadista Modelo S.A.|01058|11444777000161||110042490114|3509502||Rodovia Anhanguera, km 100|||Distrito Industrial|"),
        QStringLiteral("|0150|C0001|José Pereira|01058||52998224725||3304557||Rua das Laranjeiras|15||Laranjeiras|"),
        QStringLiteral("|0190|UN|Unidade|"),
        QStringLiteral("|0190|CX|Caixa|"),
        QStringLiteral("|0200|1001|Garrafa térmica 1 litro|7891234567895||UN|00|96170010||||18,00||"),
        QStringLiteral("|0220|CX|12,000000||"),
        QStringLiteral("|0400|5102|Venda de mercadoria adquirida de terceiros|"),
        QStringLiteral("|0450|INF1|Informação complementar de exemplo|"),
        QStringLiteral("|0460|001|Operação com observação de exemplo|"),
        QStringLiteral("|0990||"),
        QStringLiteral("|B001|1|"),
        QStringLiteral("|B990||"),
        QStringLiteral("|C001|0|"),
        QStringLiteral("|C100|0|1|F0001|55|00|001|123|%1|05022024|06022024|110,00|0|0,00|0,00|100,00|0|0,00|0,00|0,00|100,00|18,00|0,00|0,00|10,00|0,00|0,00|0,00|0,00|").arg(chave),
        QStringLiteral("|C170|1|1001||10,00000|UN|100,00|0,00|0|000|1102|5102|100,00|18,00|18,00|0,00|0,00|0,00|0|00|999|100,00|10,00|10,00|70|0,00|0,0000|||0,00|70|0,00|0,0000|||0,00||0,00|"),
        QStringLiteral("|C190|000|1102|18,00|110,00|100,00|18,00|0,00|0,00|0,00|10,00|001|"),
        QStringLiteral("|C100|1|0|C0001|55|00|001|456|%1|10022024|10022024|200,00|0|0,00|0,00|200,00|9|0,00|0,00|0,00|200,00|36,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|").arg(chave),
        QStringLiteral("|C190|000|5102|18,00|200,00|200,00|36,00|0,00|0,00|0,00|0,00||"),
        QStringLiteral("|C100|1|0||55|02|001|457|%1|||||||||||||||||||||").arg(chave),
        QStringLiteral("|C400|2D|MODELO X|BE0000000000000001|1|"),
        QStringLiteral("|C405|15022024|1|10|100|1000,00|50,00|"),
        QStringLiteral("|C420|01T1800|50,00|01||"),
        QStringLiteral("|C460|2D|00|100|15022024|50,00|0,00|0,00|||"),
        QStringLiteral("|C470|1001|5|0|UN|50,00|000|5102|18,00|0,00|0,00|"),
        QStringLiteral("|C490|000|5102|18,00|50,00|50,00|9,00||"),
        QStringLiteral("|C500|0|1|F0001|06|00|1||01|789|01022024|03022024|100,00|0,00|100,00|0,00|0,00|0,00|100,00|25,00|0,00|0,00|INF1|0,00|0,00||01||||||||||||0,00|0,00|"),
        QStringLiteral("|C590|090|1252|25,00|100,00|100,00|25,00|0,00|0,00|0,00||"),
        QStringLiteral("|C990||"),
        QStringLiteral("|D001|0|"),
        QStringLiteral("|D100|0|1|F0001|57|00|001||321|%1|07022024|07022024|0||50,00|0,00|1|50,00|50,00|6,00|0,00|||3509502|3550308|").arg(chave),
        QStringLiteral("|D190|000|1352|12,00|50,00|50,00|6,00|0,00||"),
        QStringLiteral("|D500|0|1|F0001|22|00|1||654|08022024|08022024|80,00|0,00|80,00|0,00|0,00|0,00|80,00|20,00||0,00|0,00||1|"),
        QStringLiteral("|D590|090|1303|25,00|80,00|80,00|20,00|0,00|0,00|0,00||"),
        QStringLiteral("|D990||"),
        QStringLiteral("|E001|0|"),
        QStringLiteral("|E100|01022024|29022024|"),
        QStringLiteral("|E110|45,00|0,00|50,00|0,00|69,00|0,00|0,00|0,00|0,00|26,00|0,00|26,00|0,00|0,00|"),
        QStringLiteral("|E111|SP000099|Outros débitos|50,00|"),
        QStringLiteral("|E116|000|26,00|10032024|0462|||||022024|"),
        QStringLiteral("|E500|0|01022024|29022024|"),
        QStringLiteral("|E510|1102|00|110,00|100,00|10,00|"),
        QStringLiteral("|E510|5102|53|200,00|0,00|0,00|"),
        QStringLiteral("|E520|0,00|0,00|10,00|5,00|0,00|5,00|0,00|"),
        QStringLiteral("|E530|0|5,00|101|0|1|Estorno de crédito|"),
        QStringLiteral("|E990||"),
        QStringLiteral("|G001|1|"),
        QStringLiteral("|G990||"),
        QStringLiteral("|H001|0|"),
        QStringLiteral("|H005|31012024|1000,00|01|"),
        QStringLiteral("|H010|1001|UN|100,000|10,000000|1000,00|0|||1.1.01|0,00|"),
        QStringLiteral("|H990||"),
        QStringLiteral("|K001|1|"),
        QStringLiteral("|K990||"),
        QStringLiteral("|1001|0|"),
        QStringLiteral("|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"),
        QStringLiteral("|1990||"),
    });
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
