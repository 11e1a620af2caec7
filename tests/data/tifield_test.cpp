// Amounts read from a column: a value beyond the amounts' range, NaN or an infinity is an error that names
// the column (a document row that carries one fails alone), never a wrapped number.
#include "data/dberro.h"
#include "data/tifield.h"
#include "tests/qstringprint.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(TIFieldTest, AmountsBeyondTheRangeAreErrorsNamingTheColumn)
{
    const QVariant foraDoIntervalo[] = {QVariant(1e15), QVariant(std::nan("")), QVariant(std::numeric_limits<double>::infinity()),
                                        QVariant(QStringLiteral("1000000000000000.00")), QVariant(QStringLiteral("-1e16"))};
    for (const QVariant &v : foraDoIntervalo) {
        const TTIField campo(QStringLiteral("VALOR_ITEM"), v, QMetaType::fromType<double>());
        try {
            campo.asCurrency();
            ADD_FAILURE() << v.toString().toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("VALOR_ITEM"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(TTIField(QStringLiteral("V"), QVariant(QStringLiteral("922337203685477.58"))).asCurrency(),
              Amount::parse(u"922337203685477.58"));
    EXPECT_EQ(TTIField(QStringLiteral("V"), QVariant(12.5)).asCurrency(), Amount::fromRaw(125000));
}

} // namespace
