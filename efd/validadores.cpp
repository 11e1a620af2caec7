// Check-digit rules of CNPJ, CPF and each state's registration, postal ranges and the municipality table.
// Every rule works on the digits as written; nothing is padded, trimmed or read through the locale.
#include "validadores.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

namespace efd {

// Generated from municipios.csv by municipios.cmake: parallel arrays ordered by code.
namespace municipiosdata {
extern const std::size_t count;
extern const int codigos[];
extern const char *const nomes[];
extern const char ufs[][3];
} // namespace municipiosdata

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool allDigits(QStringView s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isDigit);
}

int digit(QStringView s, qsizetype i)
{
    return s[i].unicode() - u'0';
}

// The first `count` digits read as a number (count <= 9).
int number(QStringView s, qsizetype count)
{
    int n = 0;
    for (qsizetype i = 0; i < count; ++i)
        n = n * 10 + digit(s, i);
    return n;
}

// Sum of the leading digits of `s`, each times its weight.
int weighted(QStringView s, std::initializer_list<int> weights)
{
    int sum = 0;
    qsizetype i = 0;
    for (int w : weights)
        sum += digit(s, i++) * w;
    return sum;
}

// Sum of the first `count` digits with weights count + 1 down to 2.
int weightedDown(QStringView s, qsizetype count)
{
    int sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += digit(s, i) * int(count + 1 - i);
    return sum;
}

// The usual modulo 11 check digit: 11 minus the remainder, 0 when that gives 10 or 11.
int mod11(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// Modulo 11 where 10 and 11 wrap to 0 and 1.
int mod11Wrapped(int sum)
{
    const int d = 11 - sum % 11;
    return d > 9 ? d - 10 : d;
}

bool allEqual(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [&](QChar c) { return c == s.front(); });
}

// Nine digits, the last one the usual modulo 11 check digit with weights 9 to 2.
bool nineMod11(QStringView s)
{
    return s.size() == 9 && digit(s, 8) == mod11(weightedDown(s, 8));
}

// State registrations. Each function gets a non-empty string of ASCII digits.

// Acre and the Federal District: 2-digit prefix + 9 digits + two modulo 11 check digits.
bool thirteenTwoChecks(QStringView s, QStringView prefix)
{
    return s.size() == 13 && s.startsWith(prefix)
        && digit(s, 11) == mod11(weighted(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))
        && digit(s, 12) == mod11(weighted(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ieAc(QStringView s)
{
    return thirteenTwoChecks(s, u"01");
}

bool ieAl(QStringView s)
{
    // 24 + company type + 5 digits + check digit, the sum times 10 modulo 11 with 10 read as 0.
    // The type digit is not checked: the check digit alone decides.
    return s.size() == 9 && s.startsWith(u"24")
        && digit(s, 8) == weightedDown(s, 8) * 10 % 11 % 10;
}

bool ieAp(QStringView s)
{
    if (s.size() != 9 || !s.startsWith(u"03"))
        return false;
    // The constant added to the sum and the digit used when 11 minus the remainder
    // is 11 depend on the range of the number.
    const int n = number(s, 8);
    int p = 0;
    int d = 0;
    if (n <= 3017000) {
        p = 5;
    } else if (n <= 3019022) {
        p = 9;
        d = 1;
    }
    int check = 11 - (p + weightedDown(s, 8)) % 11;
    if (check == 10)
        check = 0;
    else if (check == 11)
        check = d;
    return digit(s, 8) == check;
}

bool ieAm(QStringView s)
{
    if (s.size() != 9)
        return false;
    const int sum = weightedDown(s, 8);
    // Below 11 the digit is 11 minus the sum itself; a sum of 0 or 1 gives no valid digit.
    const int check = sum < 11 ? 11 - sum : mod11(sum);
    return digit(s, 8) == check;
}

bool ieBa(QStringView s)
{
    const qsizetype n = s.size();
    if (n != 8 && n != 9)
        return false;
    // The first digit (8-digit numbers) or the second (9-digit numbers) picks the modulus.
    const int selector = digit(s, n == 8 ? 0 : 1);
    const bool modulo10 = selector <= 5 || selector == 8;
    const auto check = [modulo10](int sum) {
        if (modulo10) {
            const int r = sum % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return mod11(sum);
    };
    const qsizetype base = n - 2;
    // The last check digit comes first, from the base digits alone;
    // the other one then weighs the base digits followed by it.
    const int last = digit(s, n - 1);
    if (check(weightedDown(s, base)) != last)
        return false;
    int sum = last * 2;
    for (qsizetype i = 0; i < base; ++i)
        sum += digit(s, i) * int(base + 2 - i);
    return digit(s, n - 2) == check(sum);
}

bool ieDf(QStringView s)
{
    return thirteenTwoChecks(s, u"07");
}

bool ieGo(QStringView s)
{
    if (s.size() != 9)
        return false;
    const int prefix = number(s, 2);
    if (prefix != 10 && prefix != 11 && prefix != 15 && (prefix < 20 || prefix > 29))
        return false;
    const int n = number(s, 8);
    const int d = digit(s, 8);
    // This one registration was issued with either check digit.
    if (n == 11094402)
        return d == 0 || d == 1;
    const int r = weightedDown(s, 8) % 11;
    int check = 11 - r;
    if (r == 0)
        check = 0;
    else if (r == 1)
        check = n >= 10103105 && n <= 10119997 ? 1 : 0;
    return d == check;
}

bool ieMa(QStringView s)
{
    return s.startsWith(u"12") && nineMod11(s);
}

bool ieMt(QStringView s)
{
    // 10 digits + check digit; shorter forms are not padded.
    return s.size() == 11 && digit(s, 10) == mod11(weighted(s, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ieMs(QStringView s)
{
    return (s.startsWith(u"28") || s.startsWith(u"50")) && nineMod11(s);
}

bool ieMg(QStringView s)
{
    if (s.size() != 13)
        return false;
    // First check digit: a 0 goes after the 3-digit municipality code, the 12 digits
    // get weights 1, 2, 1, 2...; the digits of the products are added up, and the
    // check digit takes the total to the next multiple of 10.
    int sum = 0;
    for (qsizetype i = 0, position = 0; i < 11; ++i, ++position) {
        if (i == 3)
            ++position; // the inserted 0 adds nothing but shifts the weights
        const int product = digit(s, i) * (position % 2 == 0 ? 1 : 2);
        sum += product / 10 + product % 10;
    }
    if (digit(s, 11) != (10 - sum % 10) % 10)
        return false;
    return digit(s, 12) == mod11(weighted(s, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool iePa(QStringView s)
{
    return s.startsWith(u"15") && nineMod11(s);
}

bool iePr(QStringView s)
{
    // 8 digits + two check digits.
    return s.size() == 10
        && digit(s, 8) == mod11(weighted(s, {3, 2, 7, 6, 5, 4, 3, 2}))
        && digit(s, 9) == mod11(weighted(s, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

bool iePe(QStringView s)
{
    // Current form: 7 digits + two check digits.
    if (s.size() == 9)
        return digit(s, 7) == mod11(weightedDown(s, 7)) && digit(s, 8) == mod11(weightedDown(s, 8));
    // Older 14-digit form: 13 digits + one check digit where 10 and 11 wrap to 0 and 1.
    if (s.size() == 14)
        return digit(s, 13) == mod11Wrapped(weighted(s, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}));
    return false;
}

bool ieRj(QStringView s)
{
    return s.size() == 8 && digit(s, 7) == mod11(weighted(s, {2, 7, 6, 5, 4, 3, 2}));
}

bool ieRn(QStringView s)
{
    // 9 or 10 digits starting with 20; the sum times 10, modulo 11, 10 read as 0.
    if ((s.size() != 9 && s.size() != 10) || !s.startsWith(u"20"))
        return false;
    const qsizetype base = s.size() - 1;
    return digit(s, base) == weightedDown(s, base) * 10 % 11 % 10;
}

bool ieRs(QStringView s)
{
    // 3-digit municipality + 6 digits + check digit.
    return s.size() == 10 && digit(s, 9) == mod11(weighted(s, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ieRo(QStringView s)
{
    if (s.size() == 14)
        return digit(s, 13) == mod11Wrapped(weighted(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    // Older 9-digit form: 3-digit municipality, 5 digits and the check digit, which
    // is computed on those 5 digits only.
    if (s.size() == 9)
        return digit(s, 8) == mod11Wrapped(weighted(s.sliced(3), {6, 5, 4, 3, 2}));
    return false;
}

bool ieRr(QStringView s)
{
    // 24 + 6 digits + check digit: weights 1 to 8, modulo 9.
    return s.size() == 9 && s.startsWith(u"24")
        && digit(s, 8) == weighted(s, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

// São Paulo's first check digit, the ninth digit of both forms.
bool spFirstCheck(QStringView digits)
{
    return digit(digits, 8) == weighted(digits, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
}

bool ieSp(QStringView s)
{
    // Industry and commerce: 8 digits + check digit + 2 digits + check digit.
    return s.size() == 12 && spFirstCheck(s)
        && digit(s, 11) == weighted(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}

// São Paulo rural producer, the digits after the "P": 8 digits + check digit + 3 digits.
bool ieSpRural(QStringView digits)
{
    return digits.size() == 12 && allDigits(digits) && spFirstCheck(digits);
}

bool ieTo(QStringView s)
{
    if (s.size() == 9)
        return nineMod11(s);
    if (s.size() != 11)
        return false;
    // Third and fourth digits are the category and stay out of the computation.
    const int category = digit(s, 2) * 10 + digit(s, 3);
    if (category != 1 && category != 2 && category != 3 && category != 99)
        return false;
    const int sum = digit(s, 0) * 9 + digit(s, 1) * 8 + weightedDown(s.sliced(4), 6);
    return digit(s, 10) == mod11(sum);
}

// CEP ranges are kept as their first five digits.
struct CepRange
{
    int first = 0;
    int last = -1;
};

struct State
{
    char16_t uf[2];
    int ibge;
    bool (*ie)(QStringView);
    CepRange ceps[2];
};

// Alphabetical by abbreviation. CE, ES, PB, PI, SC and SE use the plain nine-digit rule.
constexpr std::array<State, 27> kStates = {{
    {{u'A', u'C'}, 12, ieAc, {{69900, 69999}}},
    {{u'A', u'L'}, 27, ieAl, {{57000, 57999}}},
    {{u'A', u'M'}, 13, ieAm, {{69000, 69299}, {69400, 69899}}},
    {{u'A', u'P'}, 16, ieAp, {{68900, 68999}}},
    {{u'B', u'A'}, 29, ieBa, {{40000, 48999}}},
    {{u'C', u'E'}, 23, nineMod11, {{60000, 63999}}},
    {{u'D', u'F'}, 53, ieDf, {{70000, 72799}, {73000, 73699}}},
    {{u'E', u'S'}, 32, nineMod11, {{29000, 29999}}},
    {{u'G', u'O'}, 52, ieGo, {{72800, 72999}, {73700, 76799}}},
    {{u'M', u'A'}, 21, ieMa, {{65000, 65999}}},
    {{u'M', u'G'}, 31, ieMg, {{30000, 39999}}},
    {{u'M', u'S'}, 50, ieMs, {{79000, 79999}}},
    {{u'M', u'T'}, 51, ieMt, {{78000, 78899}}},
    {{u'P', u'A'}, 15, iePa, {{66000, 68899}}},
    {{u'P', u'B'}, 25, nineMod11, {{58000, 58999}}},
    {{u'P', u'E'}, 26, iePe, {{50000, 56999}}},
    {{u'P', u'I'}, 22, nineMod11, {{64000, 64999}}},
    {{u'P', u'R'}, 41, iePr, {{80000, 87999}}},
    {{u'R', u'J'}, 33, ieRj, {{20000, 28999}}},
    {{u'R', u'N'}, 24, ieRn, {{59000, 59999}}},
    {{u'R', u'O'}, 11, ieRo, {{76800, 76999}}},
    {{u'R', u'R'}, 14, ieRr, {{69300, 69399}}},
    {{u'R', u'S'}, 43, ieRs, {{90000, 99999}}},
    {{u'S', u'C'}, 42, nineMod11, {{88000, 89999}}},
    {{u'S', u'E'}, 28, nineMod11, {{49000, 49999}}},
    {{u'S', u'P'}, 35, ieSp, {{1000, 19999}}}, // from 01000
    {{u'T', u'O'}, 17, ieTo, {{77000, 77999}}},
}};

const State *findState(QStringView uf)
{
    if (uf.size() != 2)
        return nullptr;
    for (const State &state : kStates) {
        if (uf[0] == state.uf[0] && uf[1] == state.uf[1])
            return &state;
    }
    return nullptr;
}

const int *findCodigo(int code)
{
    const int *begin = municipiosdata::codigos;
    const int *end = begin + municipiosdata::count;
    const int *it = std::lower_bound(begin, end, code);
    return it != end && *it == code ? it : nullptr;
}

Municipio municipioAt(std::size_t i)
{
    return {municipiosdata::codigos[i], QString::fromUtf8(municipiosdata::nomes[i]),
            QString::fromLatin1(municipiosdata::ufs[i], 2)};
}

} // namespace

// CNPJs issued from July 2026 on may carry capital letters in their first twelve positions; each
// character weighs its code minus 48 ('0' is 0, 'A' is 17), the two check digits stay numeric.
bool isCnpjBaseChar(QChar c)
{
    return isDigit(c) || (c >= u'A' && c <= u'Z');
}

bool isValidCnpj(QStringView cnpj)
{
    if (cnpj.size() != 14 || !std::all_of(cnpj.begin(), cnpj.begin() + 12, isCnpjBaseChar)
        || !allDigits(cnpj.sliced(12)) || allEqual(cnpj))
        return false;
    return digit(cnpj, 12) == mod11(weighted(cnpj, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))
        && digit(cnpj, 13) == mod11(weighted(cnpj, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool isValidCpf(QStringView cpf)
{
    if (cpf.size() != 11 || !allDigits(cpf) || allEqual(cpf))
        return false;
    return digit(cpf, 9) == mod11(weightedDown(cpf, 9)) && digit(cpf, 10) == mod11(weightedDown(cpf, 10));
}

bool isValidUf(QStringView uf)
{
    return findState(uf) != nullptr;
}

int ufIbgeCode(QStringView uf)
{
    const State *state = findState(uf);
    return state ? state->ibge : 0;
}

bool isValidIe(QStringView ie, QStringView uf)
{
    const State *state = findState(uf);
    if (!state)
        return false;
    if (ie == u"ISENTO")
        return true;
    // The São Paulo rural producer form is the only one with a letter.
    if (uf == u"SP" && ie.startsWith(u'P'))
        return ieSpRural(ie.sliced(1));
    return allDigits(ie) && state->ie(ie);
}

bool isValidCep(QStringView cep, QStringView uf)
{
    const State *state = findState(uf);
    if (!state || cep.size() != 8 || !allDigits(cep))
        return false;
    const int prefix = number(cep, 5);
    return std::any_of(std::begin(state->ceps), std::end(state->ceps),
                       [prefix](CepRange r) { return prefix >= r.first && prefix <= r.last; });
}

bool isValidCodMun(int code)
{
    return findCodigo(code) != nullptr;
}

bool isValidCodMun(QStringView code)
{
    return code.size() == 7 && allDigits(code) && isValidCodMun(number(code, 7));
}

bool isValidCodGen(QStringView codGen)
{
    return codGen.size() == 2 && allDigits(codGen);
}

std::optional<Municipio> municipio(int code)
{
    const int *it = findCodigo(code);
    if (!it)
        return std::nullopt;
    return municipioAt(std::size_t(it - municipiosdata::codigos));
}

const std::vector<Municipio> &municipios()
{
    static const std::vector<Municipio> table = [] {
        std::vector<Municipio> all;
        all.reserve(municipiosdata::count);
        for (std::size_t i = 0; i < municipiosdata::count; ++i)
            all.push_back(municipioAt(i));
        return all;
    }();
    return table;
}

} // namespace efd
