// The structural check of an EFD ICMS/IPI file against the layout of its version (COD_VER of 0000):
// line format, known registers, field counts, registers under their parents and in the layout's order,
// the X990, 9900 and 9999 counts, dates (DDMMYYYY), numbers (decimal comma, the layout's decimals, no
// thousands separator) and sizes.
#pragma once

#include "leiautedados.h"
#include "validaregras.h"

#include <QString>

// Checks every line of `arquivo`; nothing is done when it does not exist. A failure (the file cannot
// be opened or read) ends the check with a finding that says so.
ResultadoConferencia ValidaEstrutura(const QString &arquivo, const AoAchar &aoAchar);

// The message of one field value against its layout row; empty when the value is sound (an empty
// value always is).
QString ConfereCampoLeiaute(const leiaute::CampoDados &campo, QByteArrayView valor);
