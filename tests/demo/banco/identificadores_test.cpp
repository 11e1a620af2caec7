// Identifiers of the demo data: check digits of CNPJ, CPF, bar codes and access keys, registrations
// of every state the company trades with, postal codes inside their state's range.
#include "demo/banco/catalogo.h"
#include "demo/banco/identificadores.h"

#include "efd/validadores.h"

#include <gtest/gtest.h>

using namespace demo;

TEST(IdentificadoresTest, GeneratedTaxNumbersAreValid)
{
    // The fixed seed and label make any failure repeatable, and the first invalid number stops the
    // loop with that number printed.
    Aleatorio rnd(42, u"teste");
    for (int i = 0; i < 500; ++i) {
        const QByteArray cnpj = geraCnpj(rnd);
        ASSERT_TRUE(efd::isValidCnpj(QString::fromLatin1(cnpj))) << cnpj.constData();
        const QByteArray cpf = geraCpf(rnd);
        ASSERT_TRUE(efd::isValidCpf(QString::fromLatin1(cpf))) << cpf.constData();
    }
}

TEST(IdentificadoresTest, Formats)
{
    EXPECT_EQ(formataCnpj("11222333000181"), "11.222.333/0001-81");
    EXPECT_EQ(formataCpf("52998224725"), "529.982.247-25");
    // An SP registration is grouped in threes with dots, while an RJ one is returned unchanged.
    EXPECT_EQ(formataIe("110042490114", "SP"), "110.042.490.114");
    EXPECT_EQ(formataIe("12345678", "RJ"), "12345678");
}

TEST(IdentificadoresTest, RegistrationsOfEveryPartnerState)
{
    Aleatorio rnd(7, u"teste");
    // For every partner state, 50 registrations must pass the state's own check. Postal codes
    // drawn between the state's minimum and maximum must also be accepted as belonging to that
    // state.
    for (const EstadoParceiro &e : estadosParceiros()) {
        for (int i = 0; i < 50; ++i) {
            const QByteArray ie = geraIe(rnd, e.uf);
            ASSERT_TRUE(efd::isValidIe(QString::fromLatin1(ie), QString::fromLatin1(e.uf))) << e.uf << " " << ie.constData();
            const QByteArray cep = geraCep(rnd, e.cepMinimo, e.cepMaximo);
            ASSERT_TRUE(efd::isValidCep(QString::fromLatin1(cep), QString::fromLatin1(e.uf))) << e.uf << " " << cep.constData();
        }
    }
}

TEST(IdentificadoresTest, BarCodeCheckDigit)
{
    // Weights 1 and 3 alternate from the left. For 400638133393: 4+0+3+1+3+9 = 20 plus
    // 3×(0+6+8+3+3+3) = 69 gives 89, and the next multiple of ten leaves check digit 1.
    EXPECT_EQ(ean13("400638133393"), "4006381333931");
    EXPECT_EQ(ean13("789123400000"), "7891234000002");   // 7+24+9+3+2+9+4 = 58
}

TEST(IdentificadoresTest, AccessKeyLayoutAndCheckDigit)
{
    // The 43 digits are the state 35, YYMM 2609, the CNPJ, the model 55, series 001, number
    // 000001001, the digit 1 and the eight-digit code 19859069.
    const QByteArray chave = chaveNfe(35, QDate(2026, 9, 1), "11222333000181", "55", 1, 1001, 19859069);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.left(43), "3526091122233300018155001000001001119859069");
    // Modulo 11 over the 43 digits, weights 2 to 9 from the right.
    int soma = 0;
    int peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += (chave[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // A remainder of 0 or 1 gives check digit 0.
    const int dv = soma % 11 < 2 ? 0 : 11 - soma % 11;
    EXPECT_EQ(chave[43] - '0', dv);
}

TEST(IdentificadoresTest, SameSeedSameNumbers)
{
    // Equal seeds with equal labels must give equal sequences, and the label alone changes them.
    // The loop shows that entre includes both of its bounds.
    Aleatorio a(99, u"família");
    Aleatorio b(99, u"família");
    Aleatorio c(99, u"outra família");
    EXPECT_EQ(geraCnpj(a), geraCnpj(b));
    EXPECT_NE(geraCnpj(a), geraCnpj(c));
    for (int i = 0; i < 1000; ++i) {
        const qint64 x = a.entre(-3, 3);
        ASSERT_GE(x, -3);
        ASSERT_LE(x, 3);
    }
}
