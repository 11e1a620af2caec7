// Locale-free reading of the file's numbers: sign, digits, decimal comma and exponent, with a quick
// path for digits only.
#include "numeroefd.h"

NumeroLido LeNumero(QByteArrayView t)
{
    NumeroLido n;
    // The common case: digits only.
    bool soDigitos = !t.isEmpty();
    bool algum = false;
    for (const char c : t) {
        if (c < '0' || c > '9') {
            soDigitos = false;
            break;
        }
        algum = algum || c != '0';
    }
    if (soDigitos) {
        n.valido = true;
        n.zero = !algum;
        return n;
    }
    qsizetype i = 0;
    bool menos = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        menos = t[i++] == '-';
    int digitos = 0;
    bool algumNaoZero = false;
    auto leDigitos = [&] {
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            algumNaoZero = algumNaoZero || t[i] != '0';
            ++digitos;
            ++i;
        }
    };
    leDigitos();
    // Digits may stand on either side of the comma: "5," and ",5" are numbers, while "," alone
    // reads no digit and is rejected below.
    if (i < t.size() && t[i] == ',') {
        ++i;
        leDigitos();
    }
    if (digitos == 0)
        return n;
    // The exponent needs at least one digit, but its value is never used, so it cannot turn a zero
    // into a non-zero.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+'))
            ++i;
        const qsizetype inicioExpoente = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        if (i == inicioExpoente)
            return n;
    }
    // Any byte left over, such as the dot in "1.5", makes the text not a number.
    if (i != t.size())
        return n;
    n.valido = true;
    n.zero = !algumNaoZero;
    // A minus on zero, as in "-0,00", is not negative.
    n.negativo = menos && algumNaoZero;
    return n;
}
