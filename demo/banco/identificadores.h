// Identifiers with their check digits for the demo data: CNPJ, CPF, state registrations (made until the
// registration check of efd/validadores accepts them), postal codes, bar codes and NF-e access keys.
#pragma once

#include "aleatorio.h"

#include <QByteArray>
#include <QDate>

namespace demo {

// 14 digits: an 8-digit base, branch 0001 and the two check digits.
QByteArray geraCnpj(Aleatorio &rnd);
// 11 digits with both check digits.
QByteArray geraCpf(Aleatorio &rnd);
// "11.222.333/0001-81" and "529.982.247-25".
QByteArray formataCnpj(const QByteArray &digitos);
QByteArray formataCpf(const QByteArray &digitos);

// A registration that efd::isValidIe accepts for `uf`; the states of estadosParceiros() are known.
// Digits only; São Paulo's is written "110.042.490.114" by formataIe.
QByteArray geraIe(Aleatorio &rnd, const char *uf);
QByteArray formataIe(const QByteArray &digitos, const char *uf);

// Eight digits inside the five-digit prefix range.
QByteArray geraCep(Aleatorio &rnd, int prefixoMinimo, int prefixoMaximo);

// EAN-13 with its check digit after the 12 given digits.
QByteArray ean13(const QByteArray &dozeDigitos);

// The 44-digit access key of an electronic invoice, with its modulo 11 check digit.
QByteArray chaveNfe(int codigoUf, QDate emissao, const QByteArray &cnpj, const char *modelo, int serie,
                    qint64 numero, qint64 codigoNumerico);

} // namespace demo
