// The validation of a written EFD ICMS/IPI file as the generation engine uses it: rules loaded once
// from "regras_sped.xml", then the rules, structural and cross-register checks of each file written.
#pragma once

#include "tabelaerros.h"
#include "validaregras.h"

#include <QString>

class ValidadorSped
{
public:
    // What ValidaArquivo did.
    struct Resultado
    {
        bool arquivoEncontrado = false;   // false: the file does not exist and nothing was checked
        qint64 linhas = 0;
        qint64 ocorrenciasRegras = 0;
        qint64 ocorrenciasEstrutura = 0;
        qint64 ocorrenciasCruzadas = 0;   // errors of the cross-register check
        qint64 avisos = 0;                // its warnings: listed, and no reason to hold the file back
        bool concluida = true;            // false: a failure ended a check early (it is among the findings)
        QString erroArqLog;               // why the error file could not be written; empty when it could
        qint64 assinatura = 0;            // bytes after the closing 9999 line (the digital signature), left
                                          // out of the checks; 0 when nothing follows it

        // Findings that stop the file: the rules', the layout's and the cross-register errors.
        qint64 erros() const { return ocorrenciasRegras + ocorrenciasEstrutura + ocorrenciasCruzadas; }
        // Every finding, warnings included.
        qint64 ocorrencias() const { return erros() + avisos; }
    };

    // Loads pastaSped + "regras_sped.xml" into CDSTabErros (emptied first). A missing file leaves the
    // table empty and is no failure. On a failure the result is false and *erro holds the text to show
    // to the user; the rules read before the failure stay loaded.
    bool CarregaRegras(const QString &pastaSped, QString *erro = nullptr);
    // The same for a rules file given by its full name.
    bool CarregaRegrasDoArquivo(const QString &arquivo, QString *erro = nullptr);

    // Where the check of a file in `pastaArquivo` finds its rules, for the generation and for a file
    // checked alone: "regras_sped.xml" of that folder (the user's own rules), else the one shipped in
    // `pastaPrograma`; empty when neither folder has one.
    static QString localizaRegras(const QString &pastaArquivo, const QString &pastaPrograma);
    // Loads the rules found so. The result is the warning for the user when none could be loaded
    // (missing, unreadable, invalid or empty: the file is then checked by its layout and across its
    // registers alone, and no rule of a broken file is kept); empty when they were loaded.
    QString CarregaRegrasDaPasta(const QString &pastaArquivo, const QString &pastaPrograma);
    // The rules file loaded last; empty when none was.
    const QString &arquivoRegras() const { return m_arquivoRegras; }

    // Checks the written file `arquivoEfd` against the rules (skipped when none are loaded), against
    // the layout of its version and, unless switched off, across its registers, in one reading (what
    // follows the closing 9999 line, the digital signature, is left out and only measured). Every finding
    // is appended to `arqLog` (FArqLog; nothing is written when it is empty) and passed to `aoAchar` when
    // given: the rules and cross-register findings as they come, the layout's after them. A
    // failure ends the checks with a finding that says so. The file is never changed; the call only
    // reads the loaded rules, so several threads may check files with one validator.
    Resultado ValidaArquivo(const QString &arquivoEfd, const QString &arqLog, const AoAchar &aoAchar = {}) const;

    const TabelaErros &CDSTabErros() const { return m_tabErros; }

    // Whether ValidaArquivo checks the registers against each other (on by default).
    void setConferenciaCruzada(bool sim) { m_cruzada = sim; }
    bool conferenciaCruzada() const { return m_cruzada; }

    // Structural findings kept in memory while the rules findings are written; beyond this many, or
    // beyond this many bytes of their texts, the structure is checked in a second reading of the file.
    static constexpr std::size_t kMaxAdiadas = 20000;
    static constexpr qint64 kMaxBytesAdiados = 8 << 20;

private:
    TabelaErros m_tabErros;
    QString m_arquivoRegras;
    bool m_cruzada = true;
};
