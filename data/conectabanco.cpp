// Connection set-up from the INI file.
// Reads the section "Banco", sets the connection's properties by driver and opens it.
#include "conectabanco.h"

#include "dberro.h"
#include "inifile.h"
#include "tidatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The port text as a port number; `padrao` when it is empty or not a port number.
int porta(const QString &texto, int padrao)
{
    bool ok = false;
    const int p = texto.trimmed().toInt(&ok);
    // Zero, negative and too-large values fall back as well, so "0" or "70000" give `padrao`, just
    // as "abc" does.
    return ok && p > 0 && p <= 65535 ? p : padrao;
}

} // namespace

QString TipoBanco(const QString &banco, const QString &versao)
{
    Q_UNUSED(versao);   // read, and does not change the driver choice
    const QString b = banco.toUpper();
    if (b == QLatin1StringView("ORACLE"))
        return QStringLiteral("Ora");
    if (b == QLatin1StringView("POSTGRES"))
        return QStringLiteral("PG");
    // Any other text, empty or misspelled included, selects Firebird. The version never takes part
    // in the choice.
    return QStringLiteral("FB");
}

QString ArquivoIniBanco(const QString &pasta)
{
    const QDir dir(pasta);
    // The order is the priority: when both files exist in the folder, TI.ini is used.
    for (const char *nome : {"TI.ini", "Vormel.ini"}) {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        if (QFileInfo(caminho).isFile())
            return caminho;
    }
    return QString();
}

void ConfiguraConexao(TTIDatabase &db, const SecaoIni &banco)
{
    const QString versao = banco.valor(QStringLiteral("versao"));
    const QString driver = TipoBanco(banco.valor(QStringLiteral("Banco")), versao);

    const QString servidor = banco.valor(QStringLiteral("Servidor"));
    QString host = servidor;
    QString textoPorta;
    // Only the first colon splits. "srv:5432" gives host "srv" and port text "5432", while "srv"
    // alone leaves the port text empty, so the driver's default port is used.
    const qsizetype doisPontos = servidor.indexOf(u':');
    if (doisPontos >= 0) {
        host = servidor.left(doisPontos);
        textoPorta = servidor.mid(doisPontos + 1);
    }

    const QString base = banco.valor(QStringLiteral("Base"));
    db.setDriverName(driver);
    db.Database = base;
    // This "host:base" form is what Firebird keeps. The Oracle and PostgreSQL branches below
    // overwrite it with the bare base name.
    db.SetDatabaseName(host + u':' + base);
    db.User = banco.valor(QStringLiteral("usuario"));
    db.Password = banco.valor(QStringLiteral("senha"));
    if (driver == QLatin1StringView("Ora")) {
        db.SetDatabaseName(base);
        db.Port = porta(textoPorta, 1521);
    } else if (driver == QLatin1StringView("PG")) {
        db.SetDatabaseName(base);
        db.Database = base;
        db.Port = porta(textoPorta, 5432);
    }
    // Firebird ignores the port text: the port stays as it was.
    db.HostName = host;
}

bool ConectaBanco(TTIDatabase &db, QString *erro, const QString &arquivoIni)
{
    QString pasta = QCoreApplication::applicationDirPath();
    QString arquivo;
    // An empty argument searches the executable's folder and a folder argument searches that
    // folder. A file argument is used as it stands, whatever its name.
    if (arquivoIni.isEmpty()) {
        arquivo = ArquivoIniBanco(pasta);
    } else if (QFileInfo(arquivoIni).isDir()) {
        pasta = arquivoIni;
        arquivo = ArquivoIniBanco(pasta);
    } else if (QFileInfo(arquivoIni).isFile()) {
        arquivo = arquivoIni;
    } else {
        // For a path that is neither a file nor a folder, the message names that path rather than
        // a folder.
        if (erro)
            *erro = QStringLiteral("Arquivo de configuração não encontrado: %1").arg(QDir::toNativeSeparators(arquivoIni));
        return false;
    }
    if (arquivo.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Arquivo de configuração não encontrado: nem \"TI.ini\" nem \"Vormel.ini\" "
                                   "existem na pasta %1.")
                        .arg(QDir::toNativeSeparators(QDir(pasta).absolutePath()));
        return false;
    }

    // A file without what a connection needs is named with what it lacks.
    const SecaoIni banco = SecaoIni::ler(arquivo, QStringLiteral("Banco"));
    const QString nome = QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath());
    // A base made only of blanks counts as missing. Returning here, before ConfiguraConexao,
    // leaves `db` untouched when the file is incomplete.
    if (banco.vazia() || banco.valor(QStringLiteral("Base")).trimmed().isEmpty()) {
        if (erro)
            *erro = banco.vazia() ? QStringLiteral("O arquivo de configuração %1 não tem a seção [Banco] com a conexão "
                                                   "(Banco, Servidor, Base, usuario, senha).")
                                        .arg(nome)
                                  : QStringLiteral("O arquivo de configuração %1 não informa a base de dados (Base=) na "
                                                   "seção [Banco].")
                                        .arg(nome);
        return false;
    }
    ConfiguraConexao(db, banco);
    try {
        db.SetConnected(true);
        // The result is Connected() rather than a fixed true, so a connection that raises nothing
        // yet stays closed still yields false. In that case `erro` is left unchanged.
        return db.Connected();
    } catch (const EDatabaseError &e) {
        if (erro) {
            *erro = QStringLiteral("Erro ao Conectar a Base de Dados\r\n") + mascaraSenha(e.message());
        }
        return false;
    }
}
