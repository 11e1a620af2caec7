// Check digits computed here for CNPJ, CPF, EAN-13 and access keys; state registrations found by trying
// the check positions of each state's layout against efd::isValidIe.
#include "identificadores.h"

#include "efd/validadores.h"

#include <cstring>
#include <stdexcept>

namespace demo {

namespace {

// Sums each of the first n digits times its weight and maps the remainder r to 0 when r is 0 or 1,
// else to 11 - r; a sum of 100 gives r 1 and digit 0, a sum of 101 gives r 2 and digit 9.
int modulo11(const QByteArray &digitos, const int *pesos, int n)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += (digitos[i] - '0') * pesos[i];
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

QByteArray digitosAleatorios(Aleatorio &rnd, int n)
{
    QByteArray s(n, '0');
    for (int i = 0; i < n; ++i)
        s[i] = char('0' + rnd.entre(0, 9));
    return s;
}

// Layout of a state's registration: its length, fixed leading digits and check digit positions.
struct LeiauteIe
{
    const char *uf;
    int tamanho;
    const char *prefixo;
    // Zero-based indexes into the whole registration, prefix included.
    int verificadores[2];   // -1: none
};

// Each state's prefix is copied as is, and random digits fill the rest up to its length.
const LeiauteIe kLeiautes[] = {
    {"SP", 12, "", {8, 11}},  {"RJ", 8, "", {7, -1}},   {"MG", 13, "", {11, 12}}, {"PR", 10, "", {8, 9}},
    {"SC", 9, "25", {8, -1}}, {"RS", 10, "0", {9, -1}}, {"BA", 9, "", {7, 8}},    {"GO", 9, "10", {8, -1}},
    {"ES", 9, "08", {8, -1}}, {"PE", 9, "0", {7, 8}},
};

} // namespace

// The second check digit is computed over the 12 digits plus the first check digit, so the two
// appends must stay in this order; a fresh base is drawn until efd::isValidCnpj accepts it.
QByteArray geraCnpj(Aleatorio &rnd)
{
    static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    for (;;) {
        QByteArray s = digitosAleatorios(rnd, 8) + "0001";
        s.append(char('0' + modulo11(s, p1, 12)));
        s.append(char('0' + modulo11(s, p2, 13)));
        if (efd::isValidCnpj(QString::fromLatin1(s)))
            return s;
    }
}

// As for the CNPJ: the first check digit enters the second one's sum.
QByteArray geraCpf(Aleatorio &rnd)
{
    static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    for (;;) {
        QByteArray s = digitosAleatorios(rnd, 9);
        s.append(char('0' + modulo11(s, p1, 9)));
        s.append(char('0' + modulo11(s, p2, 10)));
        if (efd::isValidCpf(QString::fromLatin1(s)))
            return s;
    }
}

// Expects the 14 digits of geraCnpj; a shorter input just yields shorter groups.
QByteArray formataCnpj(const QByteArray &d)
{
    return d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12, 2);
}

QByteArray formataCpf(const QByteArray &d)
{
    return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
}

// Throws for a state missing from kLeiautes.
QByteArray geraIe(Aleatorio &rnd, const char *uf)
{
    const LeiauteIe *leiaute = nullptr;
    for (const LeiauteIe &l : kLeiautes) {
        if (std::strcmp(l.uf, uf) == 0)
            leiaute = &l;
    }
    if (!leiaute)
        throw std::runtime_error(std::string("Sem leiaute de inscrição estadual para ") + uf);
    const QString ufTexto = QString::fromLatin1(uf);
    const int prefixo = int(std::strlen(leiaute->prefixo));
    for (;;) {
        QByteArray s = QByteArray(leiaute->prefixo) + digitosAleatorios(rnd, leiaute->tamanho - prefixo);
        const int a = leiaute->verificadores[0];
        const int b = leiaute->verificadores[1];
        // Tries the 10 (one position) or 100 (two positions) values of the check digits and draws
        // new digits when efd::isValidIe accepts none.
        for (int x = 0; x < 10; ++x) {
            s[a] = char('0' + x);
            // With no second position the inner loop runs once and leaves the string unchanged.
            for (int y = 0; y < (b < 0 ? 1 : 10); ++y) {
                if (b >= 0)
                    s[b] = char('0' + y);
                if (efd::isValidIe(QString::fromLatin1(s), ufTexto))
                    return s;
            }
        }
    }
}

QByteArray formataIe(const QByteArray &d, const char *uf)
{
    // Only a 12-digit São Paulo registration is grouped; any other is returned as given.
    if (std::strcmp(uf, "SP") == 0 && d.size() == 12)
        return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '.' + d.mid(9, 3);
    return d;
}

QByteArray geraCep(Aleatorio &rnd, int prefixoMinimo, int prefixoMaximo)
{
    // The prefix is zero-padded to five digits: 6000 becomes "06000", followed by three random
    // digits.
    const QByteArray prefixo = QByteArray::number(rnd.entre(prefixoMinimo, prefixoMaximo)).rightJustified(5, '0');
    return prefixo + QByteArray::number(rnd.entre(0, 999)).rightJustified(3, '0');
}

// Weights alternate 1, 3 from the first digit; the outer % 10 turns a sum of 90 into digit 0, not
// 10.
QByteArray ean13(const QByteArray &doze)
{
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += (doze[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return doze + char('0' + (10 - soma % 10) % 10);
}

// The key reaches 43 digits before its check digit only when cnpj has 14 digits and modelo has 2.
QByteArray chaveNfe(int codigoUf, QDate emissao, const QByteArray &cnpj, const char *modelo, int serie,
                    qint64 numero, qint64 codigoNumerico)
{
    QByteArray c = QByteArray::number(codigoUf).rightJustified(2, '0')
        + QByteArray::number(emissao.year() % 100).rightJustified(2, '0')
        + QByteArray::number(emissao.month()).rightJustified(2, '0') + cnpj + modelo
        + QByteArray::number(serie).rightJustified(3, '0') + QByteArray::number(numero).rightJustified(9, '0')
        + '1' + QByteArray::number(codigoNumerico).rightJustified(8, '0');
    int soma = 0;
    int peso = 2;
    // Weights run 2 to 9 from the rightmost digit and start again at 2.
    for (qsizetype i = c.size() - 1; i >= 0; --i) {
        soma += (c[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return c + char('0' + (r < 2 ? 0 : 11 - r));
}

} // namespace demo
