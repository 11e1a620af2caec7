// Numbers of the file read without the process's locale: an optional sign, digits with a decimal comma
// and an optional exponent; a text that is not such a number counts as 0.
#pragma once

#include <QByteArrayView>

struct NumeroLido
{
    bool valido = false;    // the text is a number
    bool negativo = false;  // below 0
    bool zero = true;       // equal to 0 (also for a text that is not a number)
};

NumeroLido LeNumero(QByteArrayView texto);
