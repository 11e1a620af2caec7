// Checks on the identifiers that go into the file: CNPJ, CPF, state registrations, postal codes, municipalities.
// All checks are pure functions on ASCII text; nothing here trims, reformats or depends on the locale.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace efd {

// 14 characters with both check digits right: twelve digits or capital letters (the alphanumeric CNPJ
// of 07/2026 on, each weighing its character code minus 48) and two digits; all-equal ones are rejected.
bool isValidCnpj(QStringView cnpj);
// Exactly 11 ASCII digits with both check digits right; all-equal digits are rejected.
bool isValidCpf(QStringView cpf);

// One of the 26 states or the Federal District, in upper case ("SP", "DF"). "EX" is not a state.
bool isValidUf(QStringView uf);
// Two-digit IBGE code of the state (SP 35, RJ 33, DF 53); 0 when `uf` is not a state.
int ufIbgeCode(QStringView uf);

// State registration of `uf`, digits only, checked with that state's own rule.
// "ISENTO" is accepted for any valid state; an empty registration or an unknown state is not.
// The São Paulo rural producer form is "P" followed by 12 digits.
bool isValidIe(QStringView ie, QStringView uf);

// Exactly 8 ASCII digits inside the postal code ranges of `uf`.
bool isValidCep(QStringView cep, QStringView uf);

// Present in the municipality table.
bool isValidCodMun(int code);
// Same, on decimal text of exactly 7 ASCII digits.
bool isValidCodMun(QStringView code);

// Product genre code: exactly two ASCII digits, "00" to "99".
bool isValidCodGen(QStringView codGen);

struct Municipio
{
    int codigo = 0;
    QString nome;
    QString uf;
};

std::optional<Municipio> municipio(int code);
// The whole table, ordered by code.
const std::vector<Municipio> &municipios();

} // namespace efd
