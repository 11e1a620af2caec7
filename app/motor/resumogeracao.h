// The summary of a generation, the same for the window and the command line: the file written with its
// lines per block, the document rows read, every count of problems, where the error file and the
// progress log are, and the messages of the run.
#pragma once

#include <QString>

struct ResultadoGeracao;

// One line per fact, in Portuguese.
QString resumoGeracao(const ResultadoGeracao &r);

// Whether the run left anything for the user to look at: document rows that failed, the writer's
// consistency reports, errors found by the check of the written file, messages, or a report file that
// could not be written. The command line's exit status is 1 then (0 without any, 2 when nothing was
// written). The check's warnings are listed in the error file and counted, and leave a run clean.
bool geracaoComPendencias(const ResultadoGeracao &r);
