// One section of an INI file read the way the Windows profile routines read it: raw values (no escape
// sequences), section and key names without regard to case, surrounding blanks and quotes removed.
#pragma once

#include <QMap>
#include <QString>

class SecaoIni
{
public:
    // The section `secao` of `arquivo`; empty when the file or the section is missing. The file may be
    // UTF-8 (with or without a byte-order mark) or Windows-1252.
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
