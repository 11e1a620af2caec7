// Reads a text file line by line in large blocks, without decoding: each line is a view of its bytes
// without the line end (CR LF or LF alone), and the reader tells how each line ended. Lines are numbered
// from 1; the last line needs no line end. A line longer than the reader's limit is cut: only its start is
// kept, so memory stays bounded by the limit and the block size whatever the file holds.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// How a line ended in the file.
enum class FimDeLinha : quint8
{
    CrLf,     // CR LF
    SoLf,     // LF without CR
    Nenhum,   // the file ended (a CR alone at the very end is left out of the line too)
};

// What the reader knows of the line it returned last, besides its text.
struct LeituraDaLinha
{
    qint64 numero = 0;
    FimDeLinha fim = FimDeLinha::CrLf;
    qint64 tamanho = 0;   // bytes of the line in the file, line end excluded; above the text's size when it was cut
    bool bom = false;     // line 1 began with the UTF-8 byte order mark, left out of its text

    bool cortada(QByteArrayView texto) const { return tamanho > texto.size(); }
};

class LeitorLinhas
{
public:
    // The longest line kept whole; longer lines are cut to this many bytes. No sound EFD line comes near it.
    static constexpr qsizetype kMaiorLinha = 1 << 20;

    explicit LeitorLinhas(const QString &arquivo, qsizetype bloco = 1 << 20, qsizetype maiorLinha = kMaiorLinha);

    // Opens the file; throws FalhaConferencia when it cannot be opened.
    void abre();
    // The next line, valid until the next call (the last line stays valid when the call after it
    // returns false); false at the end of the file. Throws FalhaConferencia when reading fails.
    //
    // The file's closing line "|9999|N|", when it is the file's N-th line, ends the reading: what
    // follows it is no EFD line but the file's digital signature, which the validator appends there, and
    // bytesDepoisDoFim() gives its size. Only what goes on with lines ("|", or an empty line) is read on.
    bool proxima(QByteArrayView &linha);
    qint64 numero() const { return m_leitura.numero; }
    const LeituraDaLinha &leitura() const { return m_leitura; }
    // Bytes left after the closing line (see proxima()); 0 when nothing follows it.
    qint64 bytesDepoisDoFim() const { return m_depoisDoFim; }

private:
    void le();
    qsizetype leAdiante(qsizetype ate);
    QByteArrayView pulaLinhaLonga();
    QByteArrayView devolve(qsizetype inicio, qsizetype corte, FimDeLinha fim, qint64 tamanho);
    void confereEncerramento(QByteArrayView linha);

    QFile m_arquivo;
    QByteArray m_buffer;
    qsizetype m_bloco;
    qsizetype m_maiorLinha;
    qsizetype m_inicio = 0;   // first byte not yet returned
    qsizetype m_fim = 0;      // end of the bytes read
    bool m_fimDoArquivo = false;
    bool m_encerrado = false;   // the closing line was read and something follows it
    qint64 m_depoisDoFim = 0;
    LeituraDaLinha m_leitura;
};
