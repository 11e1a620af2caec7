// The daily failure log of the data components.
// Windows-1252 text, CR LF line ends; a write failure is reported, never raised.
#include "registralog.h"

#include "efd/base/cp1252.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

namespace {

// A function-local static holds the provider; RegistraLog reads it on each line, and while it is
// empty the form field stays blank.
std::function<QString()> &provedorFormAtivo()
{
    static std::function<QString()> f;
    return f;
}

} // namespace

QString pastaLogPadrao()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Logs"));
}

QString nomeMaquina()
{
    return QSysInfo::machineHostName().left(15);
}

QString enderecoRede()
{
    // Only the first non-loopback address that is not IPv4 is kept, so the first IPv4 address in
    // the list wins over it wherever it appears.
    QString outro;
    const auto enderecos = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : enderecos) {
        if (a.isLoopback())
            continue;
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
        if (outro.isEmpty())
            outro = a.toString();
    }
    return outro;
}

void definirNomeFormAtivo(std::function<QString()> nomeFormAtivo)
{
    provedorFormAtivo() = std::move(nomeFormAtivo);
}

QString linhaLog(const QString &ip, const QString &formAtivo, const QString &usuario, const QString &texto)
{
    QString t = texto;
    // The CR LF pairs are replaced first, so each pair becomes one blank rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Server messages also break lines with a lone LF or CR: they would split the line too.
    t.replace(u'\n', u' ').replace(u'\r', u' ');
    // "|" separates the fields, so one inside the text would shift every field after it; it is
    // written as "ß" instead.
    t.replace(u'|', QChar(0x00DF));
    t = t.trimmed();
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
    return u'|' + ip + u'|' + formAtivo + u'|' + usuario + u'|' + agora + u'|' + t + u'|';
}

bool RegistraLog(const QString &pastaLog, const QString &maquina, const QString &ip, const QString &usuario,
                 const QString &texto)
{
    QString pasta = pastaLog;
    // When the folder cannot be created, the line goes to the folder above it: "C:/App/Logs" gives
    // "C:/App".
    if (!QDir().mkpath(pasta))
        pasta = QFileInfo(pastaLog).absolutePath();
    const QString dia = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString nome = (maquina.isEmpty() ? QStringLiteral("MaqDesconhecida") : maquina) + u'-' + dia
                         + QStringLiteral(".log");
    // The provider is called only when it has been set.
    const QString form = provedorFormAtivo() ? provedorFormAtivo()() : QString();
    QByteArray bytes = efd::toCp1252(linhaLog(ip, form, usuario, texto));
    bytes += "\r\n";
    QFile f(QDir(pasta).filePath(nome));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Close flushes the file, so the error is checked after closing as well as after the
    // short-write check.
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}
