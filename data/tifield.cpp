// Typed, locale-independent reading of one column value.
// Null reads as empty or zero; a value that is not what was asked for raises EDatabaseError.
#include "tifield.h"

#include "dberro.h"

#include <cmath>
#include <limits>

namespace {

// Marks the declared types that count as numeric: asString canonicalises a text value only when
// the column declares one of these, such as a NUMERIC column declared Double that carries text.
bool ehNumerico(QMetaType t)
{
    switch (t.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Accepts an optional sign, then digits with at most one "." and at least one digit: "-12.30",
// "5." and ".5" pass, while "1e+05", "." and "" fail.
bool ehDecimalSimples(QStringView t)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    bool digito = false, ponto = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= u'0' && t[i] <= u'9')
            digito = true;
        else if (t[i] == u'.' && !ponto)
            ponto = true;
        else
            return false;
    }
    return digito;
}

QString textoDouble(double d)
{
    // Gives the fewest digits that read back as the same double, so 0.3 prints "0.3" rather than a
    // long binary expansion; 'g' may still switch to exponent form for very large or tiny
    // magnitudes.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Trace "+007.500": the sign is dropped, then the trailing zeros go because a "." is present,
// giving "007.5", then the leading zeros go, giving "7.5". Trace "-0.00": this becomes "0", and
// the minus is cleared. Text that is not a plain decimal comes back untrimmed.
QString textoDecimalCanonico(const QString &texto)
{
    const QString t = texto.trimmed();
    if (!ehDecimalSimples(t))
        return texto;
    QString r = t;
    if (r.startsWith(u'+'))
        r.remove(0, 1);
    bool negativo = r.startsWith(u'-');
    if (negativo)
        r.remove(0, 1);
    // Trailing zeros are only fraction digits after a ".", so "100" keeps its zeros.
    if (r.contains(u'.')) {
        while (r.endsWith(u'0'))
            r.chop(1);
        if (r.endsWith(u'.'))
            r.chop(1);
    }
    qsizetype zeros = 0;
    // Stops before the last character and before a zero that precedes ".", so "000" keeps "0" and
    // "00.5" becomes "0.5".
    while (zeros + 1 < r.size() && r[zeros] == u'0' && r[zeros + 1] != u'.')
        ++zeros;
    r.remove(0, zeros);
    if (r.isEmpty() || r.startsWith(u'.'))
        r.prepend(u'0');
    if (r == QLatin1StringView("0"))
        negativo = false;
    return negativo ? u'-' + r : r;
}

// Without a declared type, the value's own type stands in, so ehNumerico then judges the carried
// type.
TTIField::TTIField(QString nome, QVariant valor, QMetaType tipo)
    : m_nome(std::move(nome)), m_valor(std::move(valor)), m_tipo(tipo.isValid() ? tipo : m_valor.metaType())
{
}

void TTIField::falhaConversao(const char *tipo) const
{
    // The message quotes the value through asString, so a number appears in its canonical form.
    throw EDatabaseError(QStringLiteral("Valor '%1' do campo %2 não é %3.")
                             .arg(asString(), m_nome, QString::fromLatin1(tipo)));
}

QString TTIField::asString() const
{
    if (m_valor.isNull())
        return QString();
    // Dispatches on the type the value carries; the declared type only decides whether a text is
    // canonicalised.
    switch (m_valor.metaType().id()) {
    case QMetaType::QString:
        return ehNumerico(m_tipo) ? textoDecimalCanonico(m_valor.toString()) : m_valor.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return textoDouble(m_valor.toDouble());
    case QMetaType::QDate:
        return m_valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return m_valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return m_valor.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(m_valor.toByteArray());
    case QMetaType::Bool:
        return m_valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (m_valor.metaType() == QMetaType::fromType<Amount>())
            return textoDecimalCanonico(m_valor.value<Amount>().toString(4, u'.'));
        return m_valor.toString();
    }
}

qint64 TTIField::asLargeInt() const
{
    if (m_valor.isNull())
        return 0;
    switch (m_valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return m_valor.toLongLong();
    case QMetaType::Bool:
        return m_valor.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = m_valor.toDouble();
        // 2.5 fails and 3.0 gives 3; the 9.2e18 bound stays below qint64's limit, so the cast is
        // defined.
        if (d != std::trunc(d) || std::fabs(d) > 9.2e18)
            falhaConversao("um número inteiro");
        return qint64(d);
    }
    default: {
        if (m_valor.metaType() == QMetaType::fromType<Amount>()) {
            const Amount a = m_valor.value<Amount>();
            // raw counts units of 1/Scale, so any remainder is a fraction: 12.0000 passes and 12.5
            // fails.
            if (a.raw() % Amount::Scale != 0)
                falhaConversao("um número inteiro");
            return a.raw() / Amount::Scale;
        }
        // Canonicalising first lets "18.00" read as 18, while "18.5" still fails toLongLong.
        // ULongLong values also land here, so one above qint64's range raises.
        const QString t = textoDecimalCanonico(m_valor.toString().trimmed());
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            falhaConversao("um número inteiro");
        return v;
    }
    }
}

int TTIField::asInteger() const
{
    const qint64 v = asLargeInt();
    // A value such as 3000000000 fits in qint64 but raises here.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        falhaConversao("um inteiro de 32 bits");
    return int(v);
}

double TTIField::asFloat() const
{
    if (m_valor.isNull())
        return 0.0;
    if (m_valor.metaType() == QMetaType::fromType<Amount>())
        return m_valor.value<Amount>().toDouble();
    if (m_valor.metaType().id() == QMetaType::QString || m_valor.metaType().id() == QMetaType::QByteArray) {
        bool ok = false;
        // "1,5" fails even where the process locale uses a decimal comma.
        const double d = m_valor.toString().trimmed().toDouble(&ok);   // C locale: "." as separator
        if (!ok)
            falhaConversao("um número");
        return d;
    }
    if (m_valor.metaType().id() == QMetaType::Bool)
        return m_valor.toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double d = m_valor.toDouble(&ok);
    if (!ok)
        falhaConversao("um número");
    return d;
}

Amount TTIField::asCurrency() const
{
    // valorDecimal returns an invalid Amount for plain decimal text beyond the range, and this
    // turns it into the error with the raw value.
    const Amount a = valorDecimal();
    if (!a.isValid())
        throw EDatabaseError(QStringLiteral("O valor da coluna %1 está fora do intervalo dos valores do arquivo: %2")
                                 .arg(m_nome, m_valor.toString()));
    return a;
}

Amount TTIField::valorDecimal() const
{
    if (m_valor.isNull())
        return Amount();
    if (m_valor.metaType() == QMetaType::fromType<Amount>())
        return m_valor.value<Amount>();
    switch (m_valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Amount::fromDouble(m_valor.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return Amount(std::int64_t(m_valor.toLongLong()));
    default: {
        const QString t = m_valor.toString().trimmed();
        // Plain decimal text takes the exact parse, so "0.30" never goes through a double; other
        // forms such as "1e+05" are read as a double, and unreadable text raises.
        if (!ehDecimalSimples(t)) {
            bool ok = false;
            const double d = t.toDouble(&ok);   // a number in exponent form ("1e+05")
            if (!ok)
                falhaConversao("um valor decimal");
            return Amount::fromDouble(d);
        }
        // Plain decimal text that is no amount lies beyond the range.
        return Amount::parse(t).value_or(Amount::invalido());
    }
    }
}

QDate TTIField::asDate() const
{
    if (m_valor.isNull())
        return QDate();
    switch (m_valor.metaType().id()) {
    case QMetaType::QDate:
        return m_valor.toDate();
    case QMetaType::QDateTime:
        return m_valor.toDateTime().date();
    default: {
        const QString t = m_valor.toString().trimmed();
        // A blank text gives an invalid date rather than an error.
        if (t.isEmpty())
            return QDate();
        // Only the first ten characters are read, so a trailing time part is ignored; dd/MM/yyyy
        // is tried before yyyy-MM-dd.
        QDate d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            falhaConversao("uma data");
        return d;
    }
    }
}

QDateTime TTIField::asDateTime() const
{
    if (m_valor.isNull())
        return QDateTime();
    switch (m_valor.metaType().id()) {
    case QMetaType::QDateTime:
        return m_valor.toDateTime();
    case QMetaType::QDate:
        return m_valor.toDate().startOfDay();
    default: {
        const QString t = m_valor.toString().trimmed();
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(t, Qt::ISODate);
        // A text that matches neither date-time form falls back to asDate at the start of that
        // day, and asDate raises if no date form matches either.
        if (!dt.isValid()) {
            const QDate d = asDate();
            return d.isValid() ? d.startOfDay() : QDateTime();
        }
        return dt;
    }
    }
}

bool TTIField::asBoolean() const
{
    if (m_valor.isNull())
        return false;
    // Only a text value is compared, and only "TRUE", "S" and "1" are true in any case, so "yes"
    // reads false; other types use QVariant::toBool.
    if (m_valor.metaType().id() == QMetaType::QString) {
        const QString t = m_valor.toString().trimmed().toUpper();
        return t == QLatin1StringView("TRUE") || t == QLatin1StringView("S") || t == QLatin1StringView("1");
    }
    return m_valor.toBool();
}
