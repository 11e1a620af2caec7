// One section of an INI file read the way the Windows profile routines read it: raw values (no escape
// sequences), section and key names without regard to case, surrounding blanks and quotes removed.
#pragma once

#include <QMap>
#include <QString>

// The largest INI file read: a station's or a connection's file holds a few lines.
inline constexpr qint64 kMaiorArquivoIni = 1024 * 1024;

// The text of a small INI file, or why it could not be read (`erro` says it in the clerk's words; the
// text is then empty). Only a regular file is opened, and never one larger than kMaiorArquivoIni: a
// folder, a FIFO, a device or a link to one is refused without opening it, so that reading never waits
// and never fills the memory. The bytes may be UTF-8 (with or without a byte-order mark), UTF-16 with a
// byte-order mark (little or big endian, Notepad's "Unicode") or Windows-1252.
struct TextoIni
{
    QString texto;
    QString erro;
};
TextoIni leArquivoIni(const QString &arquivo);

class SecaoIni
{
public:
    // The section `secao` of `arquivo` (read by leArquivoIni); empty when the file cannot be read or the
    // section is missing.
    static SecaoIni ler(const QString &arquivo, const QString &secao);
    // Reads the section from text already in memory.
    static SecaoIni lerTexto(const QString &texto, const QString &secao);

    // The value of `chave` (any letter case); `padrao` when the key is missing.
    QString valor(const QString &chave, const QString &padrao = QString()) const;
    bool contem(const QString &chave) const;
    // No key at all (the section is missing or empty).
    bool vazia() const { return m_valores.isEmpty(); }

private:
    QMap<QString, QString> m_valores;   // key in upper case -> value
};
