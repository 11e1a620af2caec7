// One finding of the file checks: where it is (line, register, field), what is wrong, how much it weighs
// and the value found; the report block of the error file and the command line's output are made from it.
#pragma once

#include "efd/base/cp1252.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>

struct Ocorrencia
{
    enum Origem { Regras, Estrutura, Cruzada };
    // The validator's weight of a finding: an error stops the file; a warning ("advertência") lets it be signed.
    enum Gravidade { Erro, Aviso };

    Origem origem = Regras;
    Gravidade gravidade = Erro;
    QString registro;     // register code of the finding
    qint64 linha = 0;     // line number, from 1
    QString textoLinha;   // the line as read (its start when it is long)
    int nrCampo = 0;      // field number (1 = REG); 0 when the finding is about the whole line
    QString idCampo;      // field name; empty with nrCampo 0
    QString mensagem;
    QString conteudo;     // the value found (its start when it is long); empty for a missing value
    QString regra;   // identifier of the validator's rule the finding mirrors; empty when none
};

// The most bytes of a line or a value of the file that a finding keeps.
inline constexpr qsizetype kMaxTextoOcorrencia = 4096;

// Bytes of the file as a finding keeps them: decoded from Windows-1252, cut after kMaxTextoOcorrencia
// bytes with "…" marking the cut. `tamanho` is the text's size in the file when `bytes` is already a cut
// start of it (-1: `bytes` is whole).
inline QString TextoDoArquivo(QByteArrayView bytes, qint64 tamanho = -1)
{
    const bool cortado = bytes.size() > kMaxTextoOcorrencia || tamanho > bytes.size();
    QString texto = efd::fromCp1252(bytes.first(std::min(bytes.size(), kMaxTextoOcorrencia)));
    if (cortado)
        texto += u'…';
    return texto;
}
