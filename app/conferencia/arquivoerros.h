// The period's error file: each finding appended as its twelve-line report block, in Windows-1252 with
// CR LF line ends. Blocks are gathered in memory and appended in batches (and when the file is closed).
#pragma once

#include "ocorrencia.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The twelve lines of a finding's report block; the message line ends with "[regra ID]" when the
// finding names a rule of the cross-register check.
QStringList BlocoDoErro(const Ocorrencia &o);

class ArquivoErros
{
public:
    // An empty name writes nothing.
    explicit ArquivoErros(const QString &arqLog);
    ~ArquivoErros();
    ArquivoErros(const ArquivoErros &) = delete;
    ArquivoErros &operator=(const ArquivoErros &) = delete;

    // Appends the report block of `o`.
    void GravaErro(const Ocorrencia &o);
    // Writes what is pending; false when the file could not be written (see erro()).
    bool fecha();
    QString erro() const { return m_erro; }

    // Appends lines to an error file (created when missing), each ended by CR LF; false with *erro
    // when it cannot be written, naming the file by `descricao`. For single reports such as the
    // writers' checks, and for other report files.
    static bool acrescentaLinhas(const QString &arqLog, const QStringList &linhas, QString *erro = nullptr,
                                 const QString &descricao = QStringLiteral("o arquivo de erros"));

private:
    bool descarrega();

    QString m_arqLog;
    QByteArray m_pendente;
    QString m_erro;
};
