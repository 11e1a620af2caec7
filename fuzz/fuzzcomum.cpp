/*
 * Creates one scratch folder per process and writes fuzz inputs and the sound month into it,
 * stopping the process on any write or read failure. The sound month is read once from UTF-8 and
 * turned into Latin-1 text with CR LF line ends. ValidadorComRegras gives a checker with the
 * shipped rules, and the process ends if they are missing or empty.
 */
#include "fuzzcomum.h"

#include "app/conferencia/validadorsped.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QString pastaRascunho()
{
    static const QString pasta = [] {
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        // Static, so the folder lasts until the process exits and the lambda creates it only once.
        static QTemporaryDir dir(base + QStringLiteral("/livrano-fuzz-XXXXXX"));
        if (!dir.isValid()) {
            std::fprintf(stderr, "no scratch folder in %s\n", qPrintable(base));
            std::abort();
        }
        return dir.path();
    }();
    return pasta;
}

void grava(const QString &nome, const char *dados, qint64 tamanho)
{
    QFile f(nome);
    // Truncate matters because the same name is rewritten for every input: a shorter input must
    // leave no tail of a longer one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados, tamanho) != tamanho) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(nome));
        std::abort();
    }
}

} // namespace

QString GravaRascunho(const uint8_t *dados, std::size_t tamanho, const char *sufixo)
{
    // Every call uses the same name for a given suffix, so each input overwrites the last.
    const QString nome = pastaRascunho() + QStringLiteral("/entrada") + QString::fromLatin1(sufixo);
    grava(nome, reinterpret_cast<const char *>(dados), qint64(tamanho));
    return nome;
}

const QByteArray &MesSadio()
{
    static const QByteArray mes = [] {
        QFile f(QStringLiteral(LIVRANO_MES_SADIO));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", LIVRANO_MES_SADIO);
            std::abort();
        }
        // Its accented letters are all in Latin-1, where Windows-1252 agrees with it.
        QByteArray texto = QString::fromUtf8(f.readAll()).toLatin1();
        // Collapsing CR LF first keeps the next replace from doubling CRs: "a\r\nb\n" becomes
        // "a\nb\n", then "a\r\nb\r\n".
        texto.replace("\r\n", "\n");
        texto.replace("\n", "\r\n");
        return texto;
    }();
    return mes;
}

const QString &ArquivoMesSadio()
{
    static const QString nome = [] {
        const QString n = pastaRascunho() + QStringLiteral("/mes-sadio.txt");
        grava(n, MesSadio().constData(), MesSadio().size());
        return n;
    }();
    return nome;
}

ValidadorSped *ValidadorComRegras()
{
    auto *validador = new ValidadorSped;
    QString erro;
    // A load that reports success but yields an empty rule table also counts as failure.
    if (!validador->CarregaRegrasDoArquivo(QStringLiteral(LIVRANO_REGRAS_SPED), &erro) || validador->CDSTabErros().isEmpty()) {
        std::fprintf(stderr, "cannot load %s: %s\n", LIVRANO_REGRAS_SPED, qPrintable(erro));
        std::abort();
    }
    return validador;
}
