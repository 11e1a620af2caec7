// The credit balances a company carries into a period (E110 VL_SLD_CREDOR_ANT, E520 VL_SD_ANT_IPI): typed
// by the user, or read from the file this program wrote for the previous period in the same folder.
#pragma once

#include "efd/base/amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

struct ConfiguracaoGeracao;

// An EFD file of the previous period and the balances it carried out: the last E110's
// VL_SLD_CREDOR_TRANSPORTAR and the last E520's VL_SC_IPI (none when it has no such register or the field
// is not an amount).
struct ArquivoAnterior
{
    QString nome;   // file name, without the folder
    std::optional<Amount> icms;
    std::optional<Amount> ipi;
};

// The EFD files in `pasta` of the company of `documento` (its CNPJ or CPF, digits only) whose period ends
// on the day before `inicio`, within that day's month: the one named `nomePadrao` first, then the other
// .txt files by name. Only the first line (0000) of a file is read to tell; Block E only of those that
// match, line by line.
QList<ArquivoAnterior> arquivosDoPeriodoAnterior(const QString &pasta, const QString &nomePadrao, const QString &documento,
                                                 QDate inicio);

enum class Imposto { ICMS, IPI };

// The balance a run carries into its period for one tax, and what the summary says of it.
struct SaldoAnterior
{
    Amount valor;          // 0,00 when unknown
    QString aviso;         // unknown: why, and how to give it (the run then has something to look at)
    QString informacao;    // known: where it came from
    bool digitado = false; // typed by the user (then said in the progress log only)
};

// The balance of `imposto` for the run of `cfg`: the typed one (which must be valid, see
// `validaSaldosDigitados`), else the one the files of the previous period agree on.
SaldoAnterior saldoAnterior(Imposto imposto, const ConfiguracaoGeracao &cfg, const QList<ArquivoAnterior> &arquivos);

// Refuses (EEntradaInvalida, naming the field) a typed balance that is not an amount, for an assessment
// the run produces.
void validaSaldosDigitados(const ConfiguracaoGeracao &cfg);

// An amount as the user reads it: "199.589,38".
QString textoComMilhar(Amount valor);
