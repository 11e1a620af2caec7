// One finding of the file checks: where it is (line, register, field), what is wrong and the value
// found; the report block of the error file and the command line's output are made from it.
#pragma once

#include <QString>

struct Ocorrencia
{
    enum Origem { Regras, Estrutura };

    Origem origem = Regras;
    QString registro;     // register code of the finding
    qint64 linha = 0;     // line number, from 1
    QString textoLinha;   // the line as read
    int nrCampo = 0;      // field number (1 = REG); 0 when the finding is about the whole line
    QString idCampo;      // field name; empty with nrCampo 0
    QString mensagem;
    QString conteudo;     // the value found; empty for a missing value
};
