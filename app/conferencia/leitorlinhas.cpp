// Block-wise line reading: a large buffer refilled from the file, lines returned as views of it, the
// unfinished line moved to the front before each refill.
#include "leitorlinhas.h"

#include "falhaconferencia.h"

#include <cstring>

LeitorLinhas::LeitorLinhas(const QString &arquivo, qsizetype bloco) : m_arquivo(arquivo), m_bloco(bloco) {}

void LeitorLinhas::abre()
{
    if (!m_arquivo.open(QIODevice::ReadOnly))
        throw FalhaConferencia(QStringLiteral("não foi possível abrir o arquivo %1 (%2)").arg(m_arquivo.fileName(), m_arquivo.errorString()));
    m_buffer.resize(m_bloco);
}

void LeitorLinhas::le()
{
    // Keep the unfinished line at the front; grow when it fills the whole buffer.
    if (m_inicio == m_fim) {
        m_inicio = m_fim = 0;   // nothing to keep: the bytes of the line returned last stay as they are
    } else if (m_inicio > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_inicio, std::size_t(m_fim - m_inicio));
        m_fim -= m_inicio;
        m_inicio = 0;
    }
    if (m_fim == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2);
    const qint64 lidos = m_arquivo.read(m_buffer.data() + m_fim, m_buffer.size() - m_fim);
    if (lidos < 0)
        throw FalhaConferencia(QStringLiteral("erro de leitura depois da linha %1 (%2)").arg(m_numero).arg(m_arquivo.errorString()));
    if (lidos == 0)
        m_fimDoArquivo = true;
    m_fim += lidos;
}

bool LeitorLinhas::proxima(QByteArrayView &linha)
{
    qsizetype procura = m_inicio;
    for (;;) {
        const char *base = m_buffer.constData();
        const void *lf = std::memchr(base + procura, '\n', std::size_t(m_fim - procura));
        if (lf) {
            const qsizetype fim = static_cast<const char *>(lf) - base;
            qsizetype corte = fim;
            if (corte > m_inicio && base[corte - 1] == '\r')
                --corte;
            linha = QByteArrayView(base + m_inicio, corte - m_inicio);
            m_inicio = fim + 1;
            ++m_numero;
            return true;
        }
        if (m_fimDoArquivo) {
            if (m_inicio == m_fim)
                return false;
            qsizetype corte = m_fim;
            if (base[corte - 1] == '\r')
                --corte;
            linha = QByteArrayView(base + m_inicio, corte - m_inicio);
            m_inicio = m_fim;
            ++m_numero;
            return true;
        }
        const qsizetype jaProcurado = m_fim - m_inicio;
        le();
        procura = m_inicio + jaProcurado;
    }
}
