// The EFD ICMS/IPI generator.
#include "efdlivrano.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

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

TEfdLivrano::~TEfdLivrano() = default;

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

QString TEfdLivrano::nomeTemporario() const
{
    // The final name with ".tmp", shortened before the ".tmp" where that would pass the longest name a
    // folder takes (255 characters, or 255 bytes as the system writes them), so that it fits whenever the
    // final name does.
    QString nome = m_arquivo;
    const auto cabe = [](const QString &n) { return n.size() <= 255 && QFile::encodeName(n).size() <= 255; };
    while (!nome.isEmpty() && !cabe(nome + QStringLiteral(".tmp")))
        nome.chop(1);
    return m_path + nome + QStringLiteral(".tmp");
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

    // The file is written under a temporary name; an older file of the final name stays until the
    // new one is complete.
    EfdTXT.NomeArquivo = nomeTemporario();
    EfdTXT.NomeExibido = nomeArquivoFinal();
    EfdTXT.Reset();
    for (TEfdSPED *b : m_blocos) {
        b->NomeArquivo = EfdTXT.NomeArquivo;
        b->NomeExibido = EfdTXT.NomeExibido;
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
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(nomeTemporario().toStdU16String()),
                            std::filesystem::path(nomeArquivoFinal().toStdU16String()), ec);
    if (ec)
        throw EEfdLivranoException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                       .arg(nomeArquivoFinal(), QString::fromStdString(ec.message())));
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
    const bool parcial = m_inicializado;
    limpa();
    if (parcial && !m_arquivo.isEmpty())
        QFile::remove(nomeTemporario());
}

void TEfdLivrano::limpa()
{
    for (TEfdSPED *b : m_blocos)
        b->LimpaRegistros();
    EfdTXT.clearConteudo();
    m_inicializado = false;
}
