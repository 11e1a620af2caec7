// Reading one section of an INI file as the Windows profile routines do.
// Values are taken raw, as GetPrivateProfileString gives them.
#include "inifile.h"

#include "efd/base/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString decodifica(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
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

QString grande(qint64 tamanho)
{
    return QStringLiteral("tem %1 bytes, mais que o limite de 1 MiB de um arquivo de configuração").arg(tamanho);
}

} // namespace

TextoIni leArquivoIni(const QString &arquivo)
{
    // What the path names, looked at before anything is opened (a link is followed to its target).
    const QFileInfo info(arquivo);
    if (!info.exists()) {
        if (info.isSymLink())
            return {QString(), QStringLiteral("é um atalho para \"%1\", que não existe").arg(info.symLinkTarget())};
        return {QString(), QStringLiteral("não existe")};
    }
    if (info.isDir())
        return {QString(), QStringLiteral("é uma pasta, não um arquivo")};
    if (!info.isFile())
        return {QString(), QStringLiteral("não é um arquivo comum (é um FIFO, um dispositivo ou um soquete)")};
    if (info.size() > kMaiorArquivoIni)
        return {QString(), grande(info.size())};

    QFile f;
#ifdef Q_OS_UNIX
    // Opened without waiting, in case the path was replaced by a FIFO since it was looked at, and looked
    // at again through the open handle.
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {QString(), QStringLiteral("não pode ser lido: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {QString(), QStringLiteral("não é um arquivo comum (é um FIFO, um dispositivo ou um soquete)")};
    }
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {QString(), QStringLiteral("não pode ser lido: %1").arg(f.errorString())};
    }
#else
    f.setFileName(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {QString(), QStringLiteral("não pode ser lido: %1").arg(f.errorString())};
#endif
    // At most one byte past the limit: a file that grew since it was looked at is refused as well.
    const QByteArray bytes = f.read(kMaiorArquivoIni + 1);
    if (bytes.size() > kMaiorArquivoIni)
        return {QString(), grande(f.size())};
    if (f.error() != QFileDevice::NoError)
        return {QString(), QStringLiteral("não pode ser lido: %1").arg(f.errorString())};
    return {decodifica(bytes), QString()};
}

SecaoIni SecaoIni::ler(const QString &arquivo, const QString &secao)
{
    const TextoIni lido = leArquivoIni(arquivo);
    if (!lido.erro.isEmpty())
        return SecaoIni();
    return lerTexto(lido.texto, secao);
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
