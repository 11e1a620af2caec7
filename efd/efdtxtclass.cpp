// Field rendering and chunked line output.
#include "efdtxtclass.h"

#include <QFile>

namespace efd::fill {

namespace {

// C0 controls (line breaks included), DEL and C1 controls.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    // The cast makes `u - 0x80` wrap around for code units below 0x80, so only 0x80 to 0x9F pass
    // the third test: for 0x41 it gives 0xFFC1, and for 0x85 it gives 0x05.
    return u < 0x20 || u == 0x7F || char16_t(u - 0x80) < 0x20;
}

} // namespace

// Returns true when the value has any control character or contains the delimiter, and an empty
// delimiter leaves only the control test. Callers use it to skip building a copy with
// withoutDelimiter when nothing would change.
bool needsDelimiterRemoval(QStringView value, QStringView delimiter)
{
    for (QChar c : value)
        if (isControl(c))
            return true;
    return !delimiter.isEmpty() && value.contains(delimiter);
}

QString withoutDelimiter(QStringView value, QStringView delimiter)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // The delimiter is matched before the control test, so a delimiter made of control
        // characters is dropped rather than turned into blanks. Adding size − 1 here, plus the
        // loop's ++i, skips the whole match: "a|b" with "|" gives "ab".
        if (!delimiter.isEmpty() && value.sliced(i).startsWith(delimiter)) {
            i += delimiter.size() - 1;
            continue;
        }
        const QChar c = value[i];
        if (isControl(c)) {
            // A CR LF pair becomes a single blank, so "a\r\nb" gives "a b", while "\n\r" gives two
            // blanks.
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            out.append(u' ');
            continue;
        }
        out.append(c);
    }
    return out;
}

QByteArray formatDate(QDate value, std::string_view mask)
{
    // An invalid date renders as 30/12/1899, so the mask "ddmmyyyy" gives "30121899".
    if (!value.isValid())
        value = QDate(1899, 12, 30);
    QByteArray out;
    // Writes only the last two digits of `n`: for the year 2024, two(2024 / 100) gives "20" and
    // two(2024) gives "24".
    auto two = [&out](int n) { out.append(char('0' + n / 10 % 10)).append(char('0' + n % 10)); };
    for (std::size_t i = 0; i < mask.size();) {
        const std::string_view rest = mask.substr(i);
        // "yyyy" is tested before "yy" so that four y's are not read as two "yy" pairs, which
        // would give "2424". Matching is case-sensitive and any other character is copied as is,
        // so "dd/mm/yyyy" gives "05/03/2024".
        if (rest.starts_with("yyyy")) {
            two(value.year() / 100);
            two(value.year());
            i += 4;
        } else if (rest.starts_with("yy")) {
            two(value.year());
            i += 2;
        } else if (rest.starts_with("dd")) {
            two(value.day());
            i += 2;
        } else if (rest.starts_with("mm")) {
            two(value.month());
            i += 2;
        } else {
            out.append(mask[i++]);
        }
    }
    return out;
}

} // namespace efd::fill

using namespace efd;

namespace {

std::string maskOf(const QString &mascara, const QString &curMascara)
{
    // An empty per-call mask falls back to CurMascara.
    return (mascara.isEmpty() ? curMascara : mascara).toStdString();
}

} // namespace

bool efdVariantIsEmpty(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return true;
    // Only a QString is tested for emptiness; other types count as empty only when they are null
    // or invalid.
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

QString efdTextoEscrito(QStringView valor, QStringView delimitador)
{
    // Delimiter and control removal runs first and trimming after it, so the blank a trailing line
    // break becomes is trimmed too: "|abc\n" with "|" gives "abc".
    if (fill::needsDelimiterRemoval(valor, delimitador))
        return fill::trimmed(fill::withoutDelimiter(valor, delimitador)).toString();
    return fill::trimmed(valor).toString();
}

std::optional<Amount> efdVariantAmount(const QVariant &value)
{
    // Integer types convert exactly, floating types go through Amount::fromDouble, and text goes
    // through Amount::parse. In the default case only a variant that already holds an Amount gives
    // a number, so a bool or a QDate gives nothing.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return Amount(std::int64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Amount::fromDouble(value.toDouble());
    case QMetaType::QString:
        return Amount::parse(value.toString());
    default:
        if (value.metaType() == QMetaType::fromType<Amount>())
            return value.value<Amount>();
        return std::nullopt;
    }
}

QStringList TEfdTXTClass::Conteudo() const
{
    // With no pending bytes, the split gives one empty string and removeLast leaves an empty list.
    QStringList lines = fromCp1252(m_pending).split(QStringLiteral("\r\n"));
    lines.removeLast();   // the text ends with a line break
    return lines;
}

void TEfdTXTClass::clearConteudo()
{
    m_pending.clear();
    m_pendingLines = 0;
}

int TEfdTXTClass::Add(const QString &AString, bool AddDelimiter)
{
    QStringView line = AString;
    if (TrimString)
        line = fill::trimmed(line);
    // An empty line, after the optional trim, writes nothing and returns -1; otherwise the result
    // is the line's index among the pending lines before it was added. lineAdded can write and
    // reset the chunk, so with LinhasBuffer 100 the hundredth line returns 99 and the next one
    // returns 0.
    if (line.isEmpty())
        return -1;
    appendCp1252(m_pending, line);
    // The delimiter appended after the line closes its last field.
    if (AddDelimiter)
        appendCp1252(m_pending, Delimitador);
    m_pending.append("\r\n", 2);
    const int index = m_pendingLines;
    lineAdded();
    return index;
}

void TEfdTXTClass::WriteBuffer()
{
    appendBytes(m_pending);
    // With LinhasBuffer 0 the bytes stay pending after being written, so Conteudo still returns
    // them.
    if (LinhasBuffer() > 0) {
        // As clearConteudo, but the buffer keeps its capacity for the next chunk.
        m_pending.truncate(0);
        m_pendingLines = 0;
    }
}

void TEfdTXTClass::appendBytes(QByteArrayView bytes)
{
    // A destination is required: either an open Saida or a file name.
    if (NomeArquivo.isEmpty() && !Saida)
        throw EEfdTXTClassErro(QStringLiteral("\"NomeArquivo\" não especificado"));
    // Cancellation is checked once per chunk, before any of its bytes are written, so a cancelled
    // run leaves only whole earlier chunks in the file.
    if (Cancelamento && Cancelamento->load(std::memory_order_relaxed))
        throw EGeracaoCancelada();
    const QString nome = NomeExibido.isEmpty() ? NomeArquivo : NomeExibido;
    QFile porNome;
    QFileDevice *file = Saida;
    if (!file) {
        porNome.setFileName(NomeArquivo);
        // The file opened by name is reopened for each chunk in Append mode and Unbuffered; when a
        // later step throws, the QFile destructor closes it.
        if (!porNome.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw EEfdTXTClassErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(nome, porNome.errorString()));
        file = &porNome;
    }
    // A full disk first takes part of a chunk without an error: what is left is written again, and that
    // write says why it fails.
    for (qsizetype feito = 0; feito < bytes.size();) {
        const qint64 n = file->write(bytes.data() + feito, bytes.size() - feito);
        // A result of 0 is treated as a failure as well as -1, so a write that makes no progress
        // cannot loop forever.
        if (n <= 0)
            throw EEfdTXTClassErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(nome, file->errorString()));
        feito += n;
    }
    // The flush matters for Saida, whose buffering is up to its owner.
    if (!file->flush())
        throw EEfdTXTClassErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(nome, file->errorString()));
    // Only the file opened here is closed; Saida stays open for its owner.
    if (file == &porNome)
        porNome.close();
}

void TEfdTXTClass::LoadFromFile()
{
    if (NomeArquivo.isEmpty())
        throw EEfdTXTClassErro(QStringLiteral("\"Nome do Arquivo\" não especificado"));
    QFile file(NomeArquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw EEfdTXTClassErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(NomeArquivo, file.errorString()));
    // The bytes are kept undecoded, in the Windows-1252 form m_pending holds. Turning CR LF into
    // LF before the split loads files with either ending, and empty lines are dropped.
    QByteArray bytes = file.readAll();
    bytes.replace("\r\n", "\n");
    // Clearing happens only after the file has been read, so a failed open leaves the pending
    // lines untouched.
    clearConteudo();
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        m_pending.append(line.data(), line.size()).append("\r\n", 2);
        // The counter is raised directly rather than through lineAdded, so loading never writes a
        // chunk.
        ++m_pendingLines;
    }
}

void TEfdTXTClass::Reset()
{
    clearConteudo();
    // The file is removed by name even when Saida is set.
    if (!NomeArquivo.isEmpty() && QFile::exists(NomeArquivo))
        QFile::remove(NomeArquivo);
}

void TEfdTXTClass::Check(bool Condicao, const QString &Msg)
{
    // A false condition with no OnError handler is silently ignored; nothing is thrown.
    if (!Condicao && OnError)
        OnError(Msg);
}

void TEfdTXTClass::Check(bool Condicao, const QString &Msg, std::initializer_list<QString> Fmt)
{
    if (Condicao || !OnError)
        return;
    QString out;
    auto arg = Fmt.begin();
    for (qsizetype i = 0; i < Msg.size(); ++i) {
        // Each "%s" takes the next argument. Once the arguments run out, the remaining "%s" stay
        // literal, and extra arguments are ignored: "Campo %s: %s" with {"A"} gives "Campo A: %s".
        if (Msg[i] == u'%' && i + 1 < Msg.size() && Msg[i + 1] == u's' && arg != Fmt.end()) {
            out += *arg++;
            ++i;
        } else {
            out += Msg[i];
        }
    }
    OnError(out);
}

QString TEfdTXTClass::LFill(const QString &Value, int Size, bool Nulo, QChar Caracter) const
{
    QString out;
    fill::StringSink sink{out};
    // The result starts with Delimitador, like every fill below.
    fill::text(sink, fillOptions(), Value, Size, Nulo, Caracter);
    return out;
}

QString TEfdTXTClass::LFill(Amount Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString &Mascara) const
{
    if (!Value.isValid())
        throw EEfdTXTClassErro(QStringLiteral("Valor fora do intervalo dos valores do arquivo (não é um número, ou passa de 922 trilhões)."));
    QString out;
    fill::StringSink sink{out};
    fill::amount(sink, fillOptions(), Value, Size, Decimal, Nulo, Caracter, maskOf(Mascara, CurMascara));
    return out;
}

QString TEfdTXTClass::LFill(double Value, int Size, int Decimal, bool Nulo, QChar Caracter, const QString &Mascara) const
{
    // Going through Amount gives doubles the same range check and implied-decimal rendering.
    return LFill(Amount::fromDouble(Value), Size, Decimal, Nulo, Caracter, Mascara);
}

QString TEfdTXTClass::LFill(qint64 Value, int Size, bool Nulo, QChar Caracter) const
{
    QString out;
    fill::StringSink sink{out};
    // With Nulo, zero gives only the delimiter; digits longer than Size are cut to their first
    // Size characters.
    fill::integer(sink, fillOptions(), Value, Size, Nulo, Caracter);
    return out;
}

QString TEfdTXTClass::LFill(QDate Value, const QString &Mask, bool Nulo) const
{
    QString out;
    fill::StringSink sink{out};
    // Nulo defaults to true here, so an invalid date gives an empty field.
    fill::date(sink, fillOptions(), Value, Mask.toStdString(), Nulo);
    return out;
}

QString TEfdTXTClass::DFill(double Value, int Decimal, bool Nulo) const
{
    QString out;
    fill::StringSink sink{out};
    // There is no width here; a non-finite value throws inside fill::decimal.
    fill::decimal(sink, fillOptions(), Value, Decimal, Nulo);
    return out;
}

QString TEfdTXTClass::DFill(Quantidade Value, int Decimal, bool Nulo) const
{
    QString out;
    fill::StringSink sink{out};
    // 6 is the scale of Value.raw(), and Decimal is the number of places written.
    fill::exactDecimal(sink, fillOptions(), Value.raw(), 6, Decimal, Nulo);
    return out;
}

QString TEfdTXTClass::VDFill(const QVariant &Value, int Decimal) const
{
    // An empty variant gives an empty field: the delimiter alone.
    if (efdVariantIsEmpty(Value))
        return Delimitador;
    if (auto a = efdVariantAmount(Value); a && Value.typeId() != QMetaType::Double)
        return DFill(a->toDouble(), Decimal, false);
    return DFill(Value.toDouble(), Decimal, false);
}

QString TEfdTXTClass::VLFill(const QVariant &Value, int Size, int Decimal, QChar Caracter, const QString &Mascara) const
{
    if (efdVariantIsEmpty(Value))
        return Delimitador;
    const auto a = efdVariantAmount(Value);
    if (!a)
        throw EEfdTXTClassErro(QStringLiteral("Parâmetro \"Value\" não possui um valor numérico."));
    return LFill(*a, Size, Decimal, false, Caracter, Mascara);
}

QString TEfdTXTClass::RFill(const QString &Value, int Size, QChar Caracter) const
{
    QStringView v = Value;
    if (TrimString)
        v = fill::trimmed(v);
    QString out = Size > 0 && v.size() > Size ? v.first(Size).toString() : v.toString();
    if (Size > 0 && out.size() < Size)
        out.append(QString(Size - out.size(), Caracter));
    if (Caracter == u'?')
        out.replace(u' ', u'?');
    return Delimitador + out;
}
