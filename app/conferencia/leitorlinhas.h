// Reads a text file line by line in large blocks, without decoding: each line is a view of its bytes
// without the line end (LF or CR LF). Lines are numbered from 1; the last line needs no line end.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

class LeitorLinhas
{
public:
    explicit LeitorLinhas(const QString &arquivo, qsizetype bloco = 1 << 20);

    // Opens the file; throws FalhaConferencia when it cannot be opened.
    void abre();
    // The next line, valid until the next call (the last line stays valid when the call after it
    // returns false); false at the end of the file. Throws FalhaConferencia when reading fails.
    bool proxima(QByteArrayView &linha);
    qint64 numero() const { return m_numero; }

private:
    void le();

    QFile m_arquivo;
    QByteArray m_buffer;
    qsizetype m_bloco;
    qsizetype m_inicio = 0;   // first byte not yet returned
    qsizetype m_fim = 0;      // end of the bytes read
    bool m_fimDoArquivo = false;
    qint64 m_numero = 0;
};
