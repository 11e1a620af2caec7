// Writes the INI text directly, for a reader that works as the Windows profile routines do: raw values,
// no escape sequences; a value with surrounding blanks or quotes goes between double quotes.
#include "inidemo.h"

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
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1.").arg(arquivo).toStdString());
}

} // namespace demo
