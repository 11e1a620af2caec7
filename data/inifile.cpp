// Reading one section of an INI file as the Windows profile routines do.
// Values are taken raw, as GetPrivateProfileString gives them.
#include "inifile.h"

#include "efd/base/cp1252.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString decodifica(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    return efd::fromCp1252(bytes);
}

QString semAspas(QString valor)
{
    if (valor.size() >= 2) {
        const QChar a = valor.front();
        if ((a == u'"' || a == u'\'') && valor.back() == a)
            return valor.mid(1, valor.size() - 2);
    }
    return valor;
}

} // namespace

SecaoIni SecaoIni::ler(const QString &arquivo, const QString &secao)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return SecaoIni();
    return lerTexto(decodifica(f.readAll()), secao);
}

SecaoIni SecaoIni::lerTexto(const QString &texto, const QString &secao)
{
    SecaoIni s;
    bool dentro = false;
    bool achou = false;
    const QString alvo = secao.trimmed().toUpper();
    for (QStringView linha : QStringView(texto).split(u'\n')) {
        linha = linha.trimmed();   // also drops the CR of CR LF line ends
        if (linha.isEmpty() || linha.front() == u';')
            continue;
        if (linha.front() == u'[') {
            if (achou)
                break;   // only the first section of that name counts
            const qsizetype fim = linha.indexOf(u']');
            const QStringView nome = linha.mid(1, fim < 0 ? -1 : fim - 1).trimmed();
            dentro = nome.toString().toUpper() == alvo;
            achou = dentro;
            continue;
        }
        if (!dentro)
            continue;
        const qsizetype igual = linha.indexOf(u'=');
        if (igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed().toString().toUpper();
        if (!s.m_valores.contains(chave))   // the first occurrence of a key wins
            s.m_valores.insert(chave, semAspas(linha.mid(igual + 1).trimmed().toString()));
    }
    return s;
}

QString SecaoIni::valor(const QString &chave, const QString &padrao) const
{
    return m_valores.value(chave.toUpper(), padrao);
}

bool SecaoIni::contem(const QString &chave) const
{
    return m_valores.contains(chave.toUpper());
}
