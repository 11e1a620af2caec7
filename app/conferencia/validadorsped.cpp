// The validation of a written file: the rules loaded from the output folder, and both checks done in
// one reading with their findings appended to the error file.
#include "validadorsped.h"

#include "arquivoerros.h"
#include "carregaregras.h"
#include "falhaconferencia.h"
#include "leitorlinhas.h"
#include "validacruzada.h"
#include "validaestrutura.h"

#include <QDir>
#include <QFileInfo>
#include <new>
#include <optional>
#include <vector>

// Joins the folder with the rules file's name and hands it to CarregaRegrasDoArquivo, so the table
// and the remembered file name are set in one place.
bool ValidadorSped::CarregaRegras(const QString &pastaSped, QString *erro)
{
    return CarregaRegrasDoArquivo(QDir(pastaSped).filePath(QString::fromUtf16(kArquivoRegras)), erro);
}

bool ValidadorSped::CarregaRegrasDoArquivo(const QString &arquivo, QString *erro)
{
    // The name is remembered only when the file exists, so arquivoRegras() stays empty for a
    // missing file even though the load is still attempted.
    m_arquivoRegras = QFileInfo::exists(arquivo) ? arquivo : QString();
    return ::CarregaRegras(arquivo, m_tabErros, erro);
}

QString ValidadorSped::localizaRegras(const QString &pastaArquivo, const QString &pastaPrograma)
{
    const QString nome = QString::fromUtf16(kArquivoRegras);
    // The file's own folder is tried before the program's, so rules placed beside the file win; an
    // empty folder name is skipped rather than resolved by QDir to the current directory.
    for (const QString &pasta : {pastaArquivo, pastaPrograma}) {
        if (pasta.isEmpty())
            continue;
        const QString arquivo = QDir(pasta).filePath(nome);
        if (QFileInfo::exists(arquivo))
            return arquivo;
    }
    return QString();
}

QString ValidadorSped::CarregaRegrasDaPasta(const QString &pastaArquivo, const QString &pastaPrograma)
{
    const QString semRegras = QStringLiteral("o arquivo foi conferido só pelo leiaute e pelo cruzamento dos registros.");
    const QString arquivo = localizaRegras(pastaArquivo, pastaPrograma);
    if (arquivo.isEmpty()) {
        // Both the table and the name are cleared, so no rules from an earlier load survive and a
        // later ValidaArquivo skips the rules check.
        m_tabErros = TabelaErros();
        m_arquivoRegras.clear();
        return QStringLiteral("Arquivo de regras \"%1\" não encontrado na pasta do arquivo (%2) nem na do programa (%3): ")
                   .arg(QString::fromUtf16(kArquivoRegras), QDir::toNativeSeparators(pastaArquivo), QDir::toNativeSeparators(pastaPrograma))
               + semRegras;
    }
    QString erro;
    if (!CarregaRegrasDoArquivo(arquivo, &erro)) {
        // A load that failed part way may have kept the rules read before the failure; they are
        // dropped here, so a broken file contributes none.
        m_tabErros = TabelaErros();
        m_arquivoRegras.clear();
        return erro + QStringLiteral(" (%1): ").arg(QDir::toNativeSeparators(arquivo)) + semRegras;
    }
    // A valid file without rules stays loaded, with its name kept, but is still reported, because
    // the rules check will be skipped.
    if (m_tabErros.isEmpty())
        return QStringLiteral("O arquivo de regras %1 não tem nenhuma regra: ").arg(QDir::toNativeSeparators(arquivo)) + semRegras;
    return QString();
}

ValidadorSped::Resultado ValidadorSped::ValidaArquivo(const QString &arquivoEfd, const QString &arqLog,
                                                       const AoAchar &aoAchar) const
{
    Resultado r;
    if (!QFileInfo::exists(arquivoEfd))
        return r;
    r.arquivoEncontrado = true;
    ArquivoErros log(arqLog);
    // Every finding that is written passes through this sink. Warnings are counted apart and
    // errors by their origin, then the finding is appended to the error file and forwarded to the
    // caller.
    const AoAchar grava = [&](const Ocorrencia &o) {
        if (o.gravidade == Ocorrencia::Aviso)
            ++r.avisos;
        else
            ++(o.origem == Ocorrencia::Regras ? r.ocorrenciasRegras
               : o.origem == Ocorrencia::Cruzada ? r.ocorrenciasCruzadas
                                                 : r.ocorrenciasEstrutura);
        log.GravaErro(o);
        if (aoAchar)
            aoAchar(o);
    };

    // One reading serves both checks. The structural findings wait until the rules findings are
    // written; when they grow too many, they are dropped and the structure is checked again afterwards.
    std::vector<Ocorrencia> adiadas;
    qint64 bytesAdiados = 0;
    bool excesso = false;
    const AoAchar adia = [&](const Ocorrencia &o) {
        if (excesso)
            return;
        // Estimates the memory held: the struct plus two bytes per character of each text. For
        // example, texts of 100 characters in all add sizeof(Ocorrencia) + 200.
        bytesAdiados += qint64(sizeof(Ocorrencia))
                        + 2 * (o.registro.size() + o.textoLinha.size() + o.idCampo.size() + o.mensagem.size() + o.conteudo.size());
        // Once either limit is crossed, the list is freed and every later structural finding is
        // ignored, because the structure will be checked again as a whole.
        if (adiadas.size() >= kMaxAdiadas || bytesAdiados > kMaxBytesAdiados) {
            excesso = true;
            // Swapping with an empty vector releases the capacity, which clear() would keep.
            std::vector<Ocorrencia>().swap(adiadas);
            return;
        }
        adiadas.push_back(o);
    };
    // An empty table means no rules were loaded; each line then skips the rules check.
    const bool comRegras = !m_tabErros.isEmpty();
    ConferenciaRegras regras(m_tabErros, grava);
    ConferenciaEstrutura estrutura(adia);
    // Kept in an optional, so the cross check's state is built only when it is switched on.
    std::optional<ConferenciaCruzada> cruzada;
    if (m_cruzada)
        cruzada.emplace(grava);
    LeitorLinhas leitor(arquivoEfd);
    QString falha;
    try {
        leitor.abre();
        LinhaEfd linha;
        QByteArrayView texto, ultima;
        while (leitor.proxima(texto)) {
            linha.define(texto);
            // A line longer than any sound line is only reported by the structural check.
            if (comRegras && !leitor.leitura().cortada(texto))
                regras.linha(linha, leitor.numero());
            estrutura.linha(linha, leitor.leitura());
            if (cruzada)
                cruzada->linha(linha, leitor.numero(), leitor.leitura().tamanho);
            ultima = texto;
        }
        estrutura.fim(ultima);
        if (cruzada)
            cruzada->fim();
    } catch (const FalhaConferencia &f) {
        falha = f.motivo();
    } catch (const std::bad_alloc &) {
        falha = QStringLiteral("memória insuficiente na linha %1").arg(leitor.numero());
    } catch (const std::exception &e) {
        falha = QString::fromUtf8(e.what());
    }
    // The count is wherever the reading stopped, so after a failure it is the number of the
    // failing line.
    r.linhas = leitor.numero();
    r.assinatura = leitor.bytesDepoisDoFim();
    r.concluida = falha.isEmpty();
    // The failure is recorded among the rules findings only when that check ran. Its structural
    // counterpart is written below, after the deferred findings.
    if (!r.concluida && comRegras)
        grava(FalhaDaConferencia(Ocorrencia::Regras, leitor.numero(), falha));
    if (excesso) {
        // The second reading replaces the dropped findings and reports its own failure, if any.
        // The run is complete only when both readings were complete.
        const ResultadoConferencia segunda = ValidaEstrutura(arquivoEfd, grava);
        r.concluida = r.concluida && segunda.concluida;
    } else {
        // The deferred structural findings come after all rules and cross findings, followed by
        // the failure, because the structural check also stopped early.
        for (const Ocorrencia &o : adiadas)
            grava(o);
        if (!r.concluida)
            grava(FalhaDaConferencia(Ocorrencia::Estrutura, leitor.numero(), falha));
    }
    // A failure to write the error file is returned in the result, not thrown.
    if (!log.fecha())
        r.erroArqLog = log.erro();
    return r;
}
