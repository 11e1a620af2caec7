// Writes the INI text directly, for a reader that works as the Windows profile routines do: raw values,
// no escape sequences; a value with surrounding blanks or quotes goes between double quotes.
#include "inidemo.h"

#include <QDir>
#include <QSaveFile>
#include <stdexcept>

namespace demo {

namespace {

QByteArray valorIni(const QString &valor)
{
    if (valor.contains(u'\n') || valor.contains(u'\r'))
        throw std::runtime_error("Valor com quebra de linha não cabe no arquivo INI.");
    const bool aspas = valor != valor.trimmed() || valor.startsWith(u'"') || valor.startsWith(u'\'');
    return aspas ? '"' + valor.toUtf8() + '"' : valor.toUtf8();
}

void grava(const QString &arquivo, const QByteArray &texto)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1.").arg(arquivo).toStdString());
}

} // namespace

void gravaIniBanco(const QString &arquivo, const IniBanco &ini)
{
    QByteArray texto = "[Banco]\n";
    texto += "Banco=" + valorIni(ini.banco) + '\n';
    texto += "versao=" + valorIni(ini.versao) + '\n';
    texto += "Servidor=" + valorIni(ini.servidor) + '\n';
    texto += "Base=" + valorIni(ini.base) + '\n';
    texto += "usuario=" + valorIni(ini.usuario) + '\n';
    if (!ini.senha.isEmpty())
        texto += "senha=" + valorIni(ini.senha) + '\n';
    grava(arquivo, texto);
}

void gravaIniEstacoes(const QString &pasta)
{
    // The printers of the demo stations: model and the printer's user number.
    const struct { const char *estacao, *modelo, *usuario; } estacoes[] = {
        {"001", "IF TERMICA 4000 FI", "1"},
        {"002", "IF TERMICA 2100 FI", "2"},
    };
    for (const auto &e : estacoes) {
        const QByteArray estacao(e.estacao);
        grava(QDir(pasta).filePath(QStringLiteral("ECF_%1.ini").arg(QLatin1StringView(estacao))),
              '[' + estacao + "]\nECFMODELO=" + valorIni(QString::fromLatin1(e.modelo)) + "\nECFNUMEROUSUARIO="
                  + valorIni(QString::fromLatin1(e.usuario)) + '\n');
    }
}

} // namespace demo
