// The EFD ICMS/IPI generator.
#include "efdlivrano.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The temporary file of a run: the final name, a dot, six random letters or digits and ".tmp".
constexpr int kLetrasAleatorias = 6;
const QString kExtensaoTemporaria = QStringLiteral(".tmp");
constexpr QStringView kLetras = u"abcdefghijklmnopqrstuvwxyz0123456789";

QString sufixoTemporario(QStringView letras)
{
    return u'.' + letras.toString() + kExtensaoTemporaria;
}

QString comBarra(QString path)
{
    path = path.trimmed();
    if (!path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += u'/';
    return path;
}

} // namespace

TEfdLivrano::TEfdLivrano()
    : m_blocos{&Bloco_0, &Bloco_B, &Bloco_C, &Bloco_D, &Bloco_E, &Bloco_G, &Bloco_H, &Bloco_K, &Bloco_1, &Bloco_9}
{
    for (TEfdSPED *b : m_blocos)
        if (b != &Bloco_9)
            b->Bloco_0 = &Bloco_0;
    Bloco_9.Bloco_0 = nullptr;
    Bloco_0.Events = &EventsBloco_0;
    Bloco_B.Events = &EventsBloco_B;
    Bloco_C.Events = &EventsBloco_C;
    Bloco_D.Events = &EventsBloco_D;
    Bloco_E.Events = &EventsBloco_E;
    Bloco_C.Checks = &ChecksBloco_C;

    setPath(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
    setDelimitador(QStringLiteral("|"));
    // Text values lose the delimiter and their line breaks, which would corrupt the line.
    setReplaceDelimitador(true);
    setCurMascara(QStringLiteral("#0.00"));
    setTrimString(true);
    EfdTXT.setLinhasBuffer(1000);
    for (TEfdSPED *b : m_blocos)
        b->LimpaRegistros();
}

TEfdLivrano::~TEfdLivrano()
{
    liberaArquivo();
}

void TEfdLivrano::setArquivo(const QString &value)
{
    if (value == m_arquivo)
        return;
    const QFileInfo info(value);
    m_arquivo = info.fileName();
    if (value.contains(u'/') || value.contains(u'\\'))
        setPath(info.path());
}

void TEfdLivrano::setPath(const QString &value)
{
    if (value.trimmed().isEmpty())
        throw EEfdLivranoException(QStringLiteral("Campo não pode ser vazio!"));
    m_path = comBarra(value);
}

void TEfdLivrano::setOnError(TErrorEvent value)
{
    m_onError = std::move(value);
    EfdTXT.OnError = m_onError;
    for (TEfdSPED *b : m_blocos)
        b->OnError = m_onError;
}

void TEfdLivrano::setDT_INI(QDate value)
{
    m_dtIni = value;
    for (TEfdSPED *b : m_blocos)
        b->DT_INI = value;
    Bloco_0.Registro0000().DT_INI = value;
}

void TEfdLivrano::setDT_FIN(QDate value)
{
    m_dtFin = value;
    for (TEfdSPED *b : m_blocos)
        b->DT_FIN = value;
    Bloco_0.Registro0000().DT_FIN = value;
}

void TEfdLivrano::setDelimitador(const QString &value)
{
    if (value.isEmpty())
        throw EEfdLivranoException(QStringLiteral("Campo não pode ser vazio!"));
    m_delimitador = value;
    EfdTXT.Delimitador = value;
    for (TEfdSPED *b : m_blocos)
        b->Delimitador = value;
}

void TEfdLivrano::setReplaceDelimitador(bool value)
{
    m_replaceDelimitador = value;
    EfdTXT.ReplaceDelimitador = value;
    for (TEfdSPED *b : m_blocos)
        b->ReplaceDelimitador = value;
}

void TEfdLivrano::setTrimString(bool value)
{
    m_trimString = value;
    EfdTXT.TrimString = value;
    for (TEfdSPED *b : m_blocos)
        b->TrimString = value;
}

void TEfdLivrano::setCurMascara(const QString &value)
{
    if (value.isEmpty())
        throw EEfdLivranoException(QStringLiteral("Campo não pode ser vazio! Para deixar sem mascara digite #"));
    m_curMascara = value;
    EfdTXT.CurMascara = value;
    for (TEfdSPED *b : m_blocos)
        b->CurMascara = value;
}

QString TEfdLivrano::nomeVizinho(const QString &sufixo) const
{
    // Shortened before the suffix where the name would pass the longest name a folder takes (255
    // characters, or 255 bytes as the system writes them), so that it fits whenever the final name does.
    QString nome = m_arquivo;
    const auto cabe = [](const QString &n) { return n.size() <= 255 && QFile::encodeName(n).size() <= 255; };
    while (!nome.isEmpty() && !cabe(nome + sufixo))
        nome.chop(1);
    return m_path + nome + sufixo;
}

void TEfdLivrano::reservaArquivo()
{
    if (m_arquivo.trimmed().isEmpty() || m_path.trimmed().isEmpty())
        throw EEfdLivranoException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    if (m_trava) {
        if (m_arquivoTravado == nomeArquivoFinal())
            return;
        liberaArquivo();   // the run now writes another file
    }
    auto trava = std::make_unique<QLockFile>(nomeVizinho(QStringLiteral(".lock")));
    // A lock is stale only when the run that holds it is no longer running, however old it is.
    trava->setStaleLockTime(0);
    if (!trava->tryLock(0)) {
        if (trava->error() == QLockFile::LockFailedError)
            throw EArquivoEmUso(QStringLiteral("O arquivo \"%1\" está sendo gerado por outra execução; aguarde o fim dela ou escolha outro nome.")
                                    .arg(nomeArquivoFinal()));
        throw EEfdTXTClassErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                                   .arg(nomeArquivoFinal(), QFileInfo(m_path).isDir()
                                                                ? QStringLiteral("a trava \"%1\" não pôde ser criada.").arg(trava->fileName())
                                                                : QStringLiteral("a pasta não existe.")));
    }
    m_trava = std::move(trava);
    m_arquivoTravado = nomeArquivoFinal();

    // With the lock held, a temporary file of this name is one that a run stopped before its end left.
    const QString modelo = QFileInfo(nomeVizinho(sufixoTemporario(QString(kLetrasAleatorias, u'x')))).fileName();
    const QString inicio = modelo.left(modelo.size() - kLetrasAleatorias - kExtensaoTemporaria.size());
    const QDir pasta(m_path);
    for (const QString &nome : pasta.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (nome.size() != modelo.size() || !nome.startsWith(inicio) || !nome.endsWith(kExtensaoTemporaria))
            continue;
        const QStringView letras = QStringView(nome).mid(inicio.size(), kLetrasAleatorias);
        if (std::all_of(letras.begin(), letras.end(), [](QChar c) { return kLetras.contains(c); }))
            QFile::remove(pasta.filePath(nome));
    }
}

void TEfdLivrano::abreTemporario()
{
    // A name no other file has, created by this run alone (never an existing file opened), and held
    // open until the file is complete: nothing else writes into it or takes it away by name.
    auto saida = std::make_unique<QFile>();
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        QString letras(kLetrasAleatorias, Qt::Uninitialized);
        for (QChar &c : letras)
            c = kLetras[QRandomGenerator::global()->bounded(int(kLetras.size()))];
        saida->setFileName(nomeVizinho(sufixoTemporario(letras)));
        if (saida->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        if (saida->error() != QFileDevice::OpenError || !saida->exists())
            break;   // not a name already taken: trying another will not help
    }
    if (!saida->isOpen())
        throw EEfdTXTClassErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(nomeArquivoFinal(), saida->errorString()));
    m_saida = std::move(saida);
}

void TEfdLivrano::liberaArquivo()
{
    EfdTXT.Saida = nullptr;
    for (TEfdSPED *b : m_blocos)
        b->Saida = nullptr;
    if (m_saida) {
        m_saida->close();
        m_saida->remove();
        m_saida.reset();
    }
    m_trava.reset();   // unlocks and removes the lock file
    m_arquivoTravado.clear();
}

void TEfdLivrano::IniciaGeracao()
{
    if (m_inicializado)
        return;
    if (!m_dtIni.isValid())
        throw EEfdLivranoException(QStringLiteral("Informe a data inicial das informações contidas no arquivo!"));
    if (!m_dtFin.isValid())
        throw EEfdLivranoException(QStringLiteral("Informe a data final das informações contidas no arquivo!"));
    if (m_arquivo.trimmed().isEmpty() || m_path.trimmed().isEmpty())
        throw EEfdLivranoException(QStringLiteral("Caminho ou nome do arquivo não informado!"));

    // The period reaches every block and the header, also when the registers were emptied after a run.
    setDT_INI(m_dtIni);
    setDT_FIN(m_dtFin);

    // The file is written into a temporary file of its own, under the lock of the final name; an older
    // file of the final name stays until the new one is complete.
    reservaArquivo();
    if (m_saida) {   // one left by a run of this object that did not end
        m_saida->close();
        m_saida->remove();
        m_saida.reset();
    }
    abreTemporario();
    EfdTXT.NomeArquivo = m_saida->fileName();
    EfdTXT.NomeExibido = nomeArquivoFinal();
    EfdTXT.Saida = m_saida.get();
    EfdTXT.clearConteudo();
    for (TEfdSPED *b : m_blocos) {
        b->NomeArquivo = EfdTXT.NomeArquivo;
        b->NomeExibido = EfdTXT.NomeExibido;
        b->Saida = EfdTXT.Saida;
        b->Cancelamento = Cancelamento;
        b->setLinhasBuffer(EfdTXT.LinhasBuffer());
        b->Gravado = false;
        b->clearConteudo();
    }

    EfdTXT.Check(m_dtIni.day() == 1, QStringLiteral("CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"));
    EfdTXT.Check(m_dtFin >= m_dtIni, QStringLiteral("CHECAGEM INICIAL: A data final deve se maior que a data inicial!"));
    EfdTXT.Check(m_dtFin.day() == m_dtFin.daysInMonth(),
                 QStringLiteral("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"));

    Bloco_9.Registro9001().Registro9900.clear();
    Bloco_9.Registro9990().QTD_LIN_9 = 0;
    Bloco_9.Registro9999().QTD_LIN = 0;
    m_inicializado = true;
}

void TEfdLivrano::writeBloco(int index)
{
    TEfdSPED &bloco = *m_blocos[std::size_t(index)];
    if (bloco.Gravado)
        return;
    if (index == B0) {
        if (!m_inicializado)
            throw EEfdLivranoException(QStringLiteral("Métodos \"IniciaGeracao\" não foi executado"));
    } else if (!m_blocos[std::size_t(index - 1)]->Gravado) {
        writeBloco(index - 1);
    }

    // Blocks B, G and K belong in the file from a date on (their tables say when).
    if (!bloco.noPeriodo()) {
        bloco.Gravado = true;
        return;
    }

    auto addEntry = [this](const QString &reg, int qtd) {
        TRegistro9900 *r = Bloco_9.Registro9900New();
        r->REG_BLC = reg;
        r->QTD_REG_BLC = qtd;
    };

    if (index == B9) {
        int outros = 0;
        for (TEfdSPED *b : m_blocos)
            if (b != &Bloco_9)
                outros += b->qtdLin();
        addEntry(QStringLiteral("9001"), 1);
        // The 9900 entry counts the 9900 lines: the ones so far, itself, 9990 and 9999.
        addEntry(QStringLiteral("9900"), Bloco_9.Registro9001().Registro9900.Count() + 3);
        addEntry(QStringLiteral("9990"), 1);
        addEntry(QStringLiteral("9999"), 1);
        Bloco_9.linhasOutrosBlocos = outros;
        Bloco_9.writeBlock();
        concluiArquivo();
        return;
    }

    bloco.writeBlock();
    for (const auto &[reg, qtd] : bloco.writtenCounts())
        addEntry(reg, qtd);
}

void TEfdLivrano::concluiArquivo()
{
    // The file reaches the disk before it takes its name, so that the name never holds a part of it.
    QFile &saida = *m_saida;
    const auto falha = [this](const QString &motivo) {
        return EEfdLivranoException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(nomeArquivoFinal(), motivo));
    };
    if (!saida.flush())
        throw falha(saida.errorString());
#ifdef Q_OS_WIN
    if (::_commit(saida.handle()) != 0)
#else
    if (::fsync(saida.handle()) != 0)
#endif
        throw falha(QString::fromLocal8Bit(std::strerror(errno)));
    const QString temporario = saida.fileName();
    saida.close();
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temporario.toStdU16String()),
                            std::filesystem::path(nomeArquivoFinal().toStdU16String()), ec);
    if (ec)
        throw falha(QString::fromStdString(ec.message()));
    m_saida.reset();
    liberaArquivo();
}

void TEfdLivrano::WriteBloco_0() { writeBloco(B0); }
void TEfdLivrano::WriteBloco_B() { writeBloco(BB); }
void TEfdLivrano::WriteBloco_C(bool) { writeBloco(BC); }
void TEfdLivrano::WriteBloco_D() { writeBloco(BD); }
void TEfdLivrano::WriteBloco_E() { writeBloco(BE); }
void TEfdLivrano::WriteBloco_G() { writeBloco(BG); }
void TEfdLivrano::WriteBloco_H() { writeBloco(BH); }
void TEfdLivrano::WriteBloco_K() { writeBloco(BK); }
void TEfdLivrano::WriteBloco_1() { writeBloco(B1); }
void TEfdLivrano::WriteBloco_9() { writeBloco(B9); }

void TEfdLivrano::SaveFileTXT()
{
    try {
        IniciaGeracao();
        WriteBloco_0();
        WriteBloco_B();
        WriteBloco_C(true);
        WriteBloco_D();
        WriteBloco_E();
        WriteBloco_G();
        WriteBloco_H();
        WriteBloco_K();
        WriteBloco_1();
        WriteBloco_9();
    } catch (...) {
        CancelaGeracao();
        throw;
    }
    limpa();
}

void TEfdLivrano::CancelaGeracao()
{
    limpa();
    liberaArquivo();
}

void TEfdLivrano::limpa()
{
    for (TEfdSPED *b : m_blocos)
        b->LimpaRegistros();
    EfdTXT.clearConteudo();
    m_inicializado = false;
}
