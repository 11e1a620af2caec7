// The values a generated row carries: their COPY text and the check against the column that refuses
// any cut or rounding.
#include "demo/banco/carga.h"

#include <gtest/gtest.h>

using namespace demo;

namespace {

QByteArray copy(const Valor &v)
{
    QByteArray s;
    v.acrescentaCopy(s);
    return s;
}

} // namespace

TEST(CargaTest, CopyText)
{
    Valor v;
    EXPECT_EQ(copy(v), "\\N");
    v = Decimal{12345, 2};
    EXPECT_EQ(copy(v), "123.45");
    v = Decimal{-5, 2};
    EXPECT_EQ(copy(v), "-0.05");
    v = Decimal{7, 0};
    EXPECT_EQ(copy(v), "7");
    v = Decimal{1000, 3};
    EXPECT_EQ(copy(v), "1.000");
    v = qint64(-42);
    EXPECT_EQ(copy(v), "-42");
    v = QDate(2026, 3, 5);
    EXPECT_EQ(copy(v), "2026-03-05");
    v = "a\tb\\c\nd";
    EXPECT_EQ(copy(v), "a\\tb\\\\c\\nd");
    v = QStringLiteral("Açúcar");
    EXPECT_EQ(copy(v), "A\xc3\xa7\xc3\xba" "car");
}

TEST(CargaTest, ValuesMustFitTheirColumn)
{
    const Tabela &itens = tabela(tab::NOTAITEN);
    const Coluna &valor = itens.colunas.at(col::NOTAITEN::VALOR);        // NUMERIC(15,2)
    const Coluna &fatura = itens.colunas.at(col::NOTAITEN::FATURA);      // VARCHAR(10), key
    const Coluna &descricao = itens.colunas.at(col::NOTAITEN::DESCRICAO); // VARCHAR(120)
    Valor v;
    EXPECT_TRUE(confereValor(valor, v).isEmpty());
    EXPECT_FALSE(confereValor(fatura, v).isEmpty());   // NULL in a key
    v = Decimal{12345, 2};
    EXPECT_TRUE(confereValor(valor, v).isEmpty());
    v = Decimal{12345, 3};
    EXPECT_FALSE(confereValor(valor, v).isEmpty());    // would be rounded
    v = Decimal{999999999999999, 2};
    EXPECT_TRUE(confereValor(valor, v).isEmpty());
    v = Decimal{1000000000000000, 2};
    EXPECT_FALSE(confereValor(valor, v).isEmpty());    // 14 integer digits
    v = QByteArray(10, 'x');
    EXPECT_TRUE(confereValor(fatura, v).isEmpty());
    v = QByteArray(11, 'x');
    EXPECT_FALSE(confereValor(fatura, v).isEmpty());   // would be cut
    v = QString(120, QChar(u'ç'));                       // 240 bytes, 120 characters
    EXPECT_TRUE(confereValor(descricao, v).isEmpty());
    v = QDate(2026, 1, 1);
    EXPECT_FALSE(confereValor(valor, v).isEmpty());
}
