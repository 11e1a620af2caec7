// Block-wise line reading: a buffer refilled from the file, lines returned as views of it, the unfinished
// line moved to the front before each refill. The buffer holds the longest line kept and one block; the
// rest of a longer line is read through and dropped.
#include "leitorlinhas.h"

#include "falhaconferencia.h"

#include <algorithm>
#include <cstring>

namespace {

// The closing line "|9999|N|"; N, or -1 when the line is not one.
qint64 linhasDoEncerramento(QByteArrayView linha)
{
    if (linha.size() < 8 || linha.size() > 7 + 18 || !linha.startsWith("|9999|") || linha.back() != '|')
        return -1;
    qint64 n = 0;
    for (const char c : linha.sliced(6, linha.size() - 7)) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

LeitorLinhas::LeitorLinhas(const QString &arquivo, qsizetype bloco, qsizetype maiorLinha)
    : m_arquivo(arquivo), m_bloco(std::max<qsizetype>(bloco, 1)), m_maiorLinha(std::max<qsizetype>(maiorLinha, 1))
{
}

void LeitorLinhas::abre()
{
    if (!m_arquivo.open(QIODevice::ReadOnly))
        throw FalhaConferencia(QStringLiteral("não foi possível abrir o arquivo %1 (%2)").arg(m_arquivo.fileName(), m_arquivo.errorString()));
    // An unfinished line is cut before it passes m_maiorLinha + 2 bytes, so there is always room for a block.
    m_buffer.resize(m_maiorLinha + 2 + m_bloco);
}

void LeitorLinhas::le()
{
    // Keep the unfinished line at the front.
    if (m_inicio == m_fim) {
        m_inicio = m_fim = 0;   // nothing to keep: the bytes of the line returned last stay as they are
    } else if (m_inicio > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_inicio, std::size_t(m_fim - m_inicio));
        m_fim -= m_inicio;
        m_inicio = 0;
    }
    const qint64 lidos = leAdiante(m_fim);
    if (lidos == 0)
        m_fimDoArquivo = true;
    m_fim += lidos;
}

// Reads into the buffer from `ate` to its end; the bytes read.
qsizetype LeitorLinhas::leAdiante(qsizetype ate)
{
    const qint64 lidos = m_arquivo.read(m_buffer.data() + ate, m_buffer.size() - ate);
    if (lidos < 0)
        throw FalhaConferencia(QStringLiteral("erro de leitura depois da linha %1 (%2)").arg(m_leitura.numero).arg(m_arquivo.errorString()));
    return qsizetype(lidos);
}

QByteArrayView LeitorLinhas::devolve(qsizetype inicio, qsizetype corte, FimDeLinha fim, qint64 tamanho)
{
    const char *base = m_buffer.constData();
    m_leitura.numero += 1;
    m_leitura.fim = fim;
    m_leitura.bom = m_leitura.numero == 1 && corte - inicio >= 3 && std::memcmp(base + inicio, "\xEF\xBB\xBF", 3) == 0;
    if (m_leitura.bom) {
        inicio += 3;
        tamanho -= 3;
    }
    m_leitura.tamanho = tamanho;
    return QByteArrayView(base + inicio, std::min(corte - inicio, m_maiorLinha));
}

void LeitorLinhas::confereEncerramento(QByteArrayView linha)
{
    if (linhasDoEncerramento(linha) != m_leitura.numero)
        return;
    char seguinte = 0;
    if (m_inicio < m_fim)
        seguinte = m_buffer.at(m_inicio);
    else if (m_fimDoArquivo || m_arquivo.peek(&seguinte, 1) != 1)
        return;   // nothing follows
    // More lines, empty or not, are read as lines (and the counts tell of them); anything else is the
    // signature.
    if (seguinte == '|' || seguinte == '\r' || seguinte == '\n')
        return;
    m_encerrado = true;
    m_depoisDoFim = qint64(m_fim - m_inicio) + (m_fimDoArquivo ? 0 : std::max<qint64>(0, m_arquivo.size() - m_arquivo.pos()));
}

bool LeitorLinhas::proxima(QByteArrayView &linha)
{
    if (m_encerrado)
        return false;
    qsizetype procura = m_inicio;
    for (;;) {
        const char *base = m_buffer.constData();
        const void *lf = std::memchr(base + procura, '\n', std::size_t(m_fim - procura));
        if (lf) {
            const qsizetype fim = static_cast<const char *>(lf) - base;
            const bool cr = fim > m_inicio && base[fim - 1] == '\r';
            const qsizetype corte = cr ? fim - 1 : fim;
            linha = devolve(m_inicio, corte, cr ? FimDeLinha::CrLf : FimDeLinha::SoLf, corte - m_inicio);
            m_inicio = fim + 1;
            if (linha.size() >= 8 && linha[1] == '9' && linha[4] == '9')   // quickly past every other line
                confereEncerramento(linha);
            return true;
        }
        if (m_fimDoArquivo) {
            if (m_inicio == m_fim)
                return false;
            const qsizetype corte = base[m_fim - 1] == '\r' ? m_fim - 1 : m_fim;
            linha = devolve(m_inicio, corte, FimDeLinha::Nenhum, corte - m_inicio);
            m_inicio = m_fim;
            return true;
        }
        if (m_fim - m_inicio >= m_maiorLinha + 2) {
            linha = pulaLinhaLonga();
            return true;
        }
        const qsizetype jaProcurado = m_fim - m_inicio;
        le();
        procura = m_inicio + jaProcurado;
    }
}

// The line from m_inicio has more than m_maiorLinha bytes and no LF yet: its start is kept at the front
// of the buffer, the rest is read through up to its LF and dropped.
QByteArrayView LeitorLinhas::pulaLinhaLonga()
{
    char *base = m_buffer.data();
    qint64 tamanho = m_fim - m_inicio;
    char anterior = base[m_fim - 1];
    std::memmove(base, base + m_inicio, std::size_t(m_maiorLinha));
    m_inicio = 0;
    m_fim = m_maiorLinha;
    for (;;) {
        const qsizetype lidos = leAdiante(m_fim);
        if (lidos == 0) {
            m_fimDoArquivo = true;
            const QByteArrayView linha = devolve(0, m_maiorLinha, FimDeLinha::Nenhum, anterior == '\r' ? tamanho - 1 : tamanho);
            m_inicio = m_fim;
            return linha;
        }
        const char *lido = base + m_fim;
        const void *lf = std::memchr(lido, '\n', std::size_t(lidos));
        if (!lf) {
            tamanho += lidos;
            anterior = lido[lidos - 1];
            continue;
        }
        const qsizetype p = static_cast<const char *>(lf) - lido;
        const bool cr = p > 0 ? lido[p - 1] == '\r' : anterior == '\r';
        tamanho += p - (cr ? 1 : 0);
        // The bytes after the LF stay for the next lines.
        m_inicio = m_fim + p + 1;
        m_fim += lidos;
        return devolve(0, m_maiorLinha, cr ? FimDeLinha::CrLf : FimDeLinha::SoLf, tamanho);
    }
}
