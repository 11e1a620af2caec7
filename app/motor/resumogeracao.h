// The summary of a generation for the user: the file written with its lines per block, the document
// rows read, and, whenever something went wrong, how many problems and where the error file is.
#pragma once

#include <QString>

struct ResultadoGeracao;

// One line per fact, in Portuguese.
QString resumoGeracao(const ResultadoGeracao &r);

// Whether the run left anything for the user to look at (failed rows, reports, findings, messages).
bool geracaoComPendencias(const ResultadoGeracao &r);
