// Block writer base and the register-line renderer.
#include "efdsped.h"

#include "efdbloco_0.h"

#include <cmath>
#include <cstring>

using namespace efd;

void TEfdSPED::LimpaRegistros()
{
    resetRegisters();
    initRegisters();
    clearConteudo();
    m_counts.fill(0);
    m_extraCounts.clear();
    m_qtdLin = 0;
    Gravado = false;
}

QList<std::pair<QString, int>> TEfdSPED::writtenCounts() const
{
    QList<std::pair<QString, int>> out;
    for (std::size_t i = 0; i < m_counts.size(); ++i)
        if (m_counts[i] > 0)
            out.append({QString::fromLatin1(registerInfo(RegId(i)).code), m_counts[i]});
    return out + m_extraCounts;
}

void TEfdSPED::prepareContext()
{
    m_ctx = RenderContext();
    m_ctx.dtIni = DT_INI;
    m_ctx.dtFin = DT_FIN;
    if (Bloco_0) {
        const TRegistro0000 &r = Bloco_0->Registro0000();
        m_ctx.versao = r.COD_VER;
        m_ctx.uf = r.UF;
        m_ctx.indAtiv = r.IND_ATIV;
    }
    m_opts = fillOptions();
    m_mask = CurMascara.toStdString();
}

void TEfdSPED::writeBlock()
{
    prepareContext();
    writeRegisters();
    WriteBuffer();
    clearConteudo();
    Gravado = true;
}

int TEfdSPED::writeClosing(RegId id, const char *code)
{
    LineScope line(*this, id, code);
    const int n = m_qtdLin + 1;
    line.writeInteger(n, 0);
    line.commit();
    return n;
}

void TEfdSPED::lineCommitted(RegId id, qsizetype lineStart)
{
    ++m_qtdLin;
    ++m_counts[std::size_t(id)];
    if (Events && !Events->hooks.isEmpty()) {
        auto it = Events->hooks.constFind(id);
        if (it != Events->hooks.cend())
            runHooks(*it, lineStart);
    }
    lineAdded();
}

void TEfdSPED::runHooks(const TEventsBloco::Hooks &hooks, qsizetype lineStart)
{
    // The line without its CR LF, as text the callbacks may read and change.
    QString line = fromCp1252(QByteArrayView(m_pending).sliced(lineStart, m_pending.size() - lineStart - 2));
    m_pending.truncate(lineStart);
    auto store = [this](const QString &extra) {
        if (extra.isEmpty())
            return;
        appendCp1252(m_pending, extra);
        m_pending.append("\r\n", 2);
        // An extra line is a line of the file: the block's count includes it so that 9999 matches, and
        // its register code gets its 9900 entry.
        ++m_qtdLin;
        ++m_pendingLines;
        countExtraLine(extra);
    };
    if (hooks.before)
        store(hooks.before(line));
    if (hooks.on)
        hooks.on(line);
    appendCp1252(m_pending, line);
    m_pending.append("\r\n", 2);
    if (hooks.after)
        store(hooks.after(line));
}

void TEfdSPED::countExtraLine(QStringView line)
{
    // The register code is the line's first field.
    const QStringView delimiter = m_opts.delimiter;
    if (!delimiter.isEmpty() && line.startsWith(delimiter))
        line = line.sliced(delimiter.size());
    const qsizetype end = delimiter.isEmpty() ? -1 : line.indexOf(delimiter);
    const QString code = (end < 0 ? line : line.first(end)).toString();
    const RegId id = registerId(code);
    if (id != RegId::Count) {
        ++m_counts[std::size_t(id)];
        return;
    }
    for (auto &[c, n] : m_extraCounts) {
        if (c == code) {
            ++n;
            return;
        }
    }
    m_extraCounts.append({code, 1});
}

bool TEfdSPED::vetoed(RegId id, const TRegistro &r) const
{
    auto it = Checks->vetoes.constFind(id);
    return it != Checks->vetoes.cend() && *it && (*it)(r);
}

namespace efd {

LineScope::LineScope(TEfdSPED &w, RegId id, const char *code)
    : m_w(w), m_id(id), m_start(w.lineBuffer().size())
{
    fill::Cp1252Sink sink{w.lineBuffer()};
    fill::asciiField(sink, w.options(), code, qsizetype(std::strlen(code)), 0, u'0');
}

LineScope::~LineScope()
{
    if (!m_done)
        m_w.lineBuffer().truncate(m_start);
}

void LineScope::commit()
{
    if (m_done)
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::asciiField(sink, m_w.options(), "\r\n", 2, 0, u'0');
    m_done = true;
    m_w.lineCommitted(m_id, m_start);
}

void LineScope::field(const QString &v, const Rule &rule)
{
    if (!rule.cond.holds(context()))
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::text(sink, m_w.options(), v, rule.size, rule.nulo, rule.fill);
}

void LineScope::field(qint64 v, const Rule &rule)
{
    if (!rule.cond.holds(context()))
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    switch (rule.kind) {
    case FillKind::Decimal:
        return fill::exactDecimal(sink, m_w.options(), v, 0, rule.decimals, rule.nulo);
    case FillKind::Amount:
        return field(Amount::fromRaw(v * Amount::Scale), rule);
    default:
        return fill::integer(sink, m_w.options(), v, rule.size, rule.nulo, rule.fill);
    }
}

void LineScope::field(Amount v, const Rule &rule)
{
    if (!rule.cond.holds(context()))
        return;
    if (!v.isValid())
        throw EEfdLivranoException(QStringLiteral("Registro %1, campo %2: valor fora do intervalo dos valores do arquivo "
                                                  "(não é um número, ou passa de 922 trilhões).")
                                       .arg(QLatin1StringView(registerInfo(m_id).code), QLatin1StringView(m_campo)));
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    if (rule.kind == FillKind::Decimal)
        return fill::exactDecimal(sink, m_w.options(), v.raw(), 4, rule.decimals, rule.nulo);
    fill::amount(sink, m_w.options(), v, rule.size, rule.decimals, rule.nulo, rule.fill,
                 rule.mask ? std::string_view(rule.mask) : std::string_view(m_w.componentMask()));
}

void LineScope::field(Quantidade v, const Rule &rule)
{
    if (!rule.cond.holds(context()))
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::exactDecimal(sink, m_w.options(), v.raw(), 6, rule.decimals, rule.nulo);
}

void LineScope::field(QDate v, const Rule &rule)
{
    if (!rule.cond.holds(context()))
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::date(sink, m_w.options(), v, "ddmmyyyy", rule.nulo);
}

void LineScope::field(const QVariant &v, const Rule &rule)
{
    if (!rule.cond.holds(context()))
        return;
    if (efdVariantIsEmpty(v)) {
        fill::Cp1252Sink sink{m_w.lineBuffer()};
        sink.put(m_w.options().delimiter);
        return;
    }
    const auto a = efdVariantAmount(v);
    if (!a)
        throw EEfdTXTClassErro(QStringLiteral("Parâmetro \"Value\" não possui um valor numérico."));
    Rule r = rule;
    r.nulo = false;
    if (v.typeId() == QMetaType::Double && r.kind == FillKind::Decimal) {
        if (!std::isfinite(v.toDouble()))
            return field(Amount::invalido(), r);   // says which register and field
        fill::Cp1252Sink sink{m_w.lineBuffer()};
        return fill::decimal(sink, m_w.options(), v.toDouble(), r.decimals, false);
    }
    field(*a, r);
}

void LineScope::textField(QStringView text, int size)
{
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::text(sink, m_w.options(), text, size, false, u'0');
}

void LineScope::codeField(const char *ascii)
{
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::asciiField(sink, m_w.options(), ascii, qsizetype(std::strlen(ascii)), 0, u'0');
}

void LineScope::writeInteger(qint64 v, int size)
{
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::integer(sink, m_w.options(), v, size, false, u'0');
}

std::string efdParentMessage(RegId child, const char *missing)
{
    const RegisterInfo &info = registerInfo(child);
    // The ancestors below the block's opening register, nearest first.
    std::vector<std::string> chain;
    for (RegId p = registerId(QString::fromLatin1(info.parent)); p != RegId::Count && registerInfo(p).parent[0];
         p = registerId(QString::fromLatin1(registerInfo(p).parent)))
        chain.push_back(registerInfo(p).code);
    const std::string missingCode = missing ? missing : (chain.empty() ? info.parent : chain.back());
    std::string msg = std::string("O registro ") + info.code;
    if (chain.size() <= 1) {
        msg += " deve ser filho do registro " + (chain.empty() ? std::string(info.parent) : chain.front());
    } else {
        msg += " deve ser filho de um registro " + chain.front();
        for (std::size_t i = 1; i < chain.size(); ++i)
            msg += " filho de um registro " + chain[i];
    }
    return msg + ", e não existe nenhum " + missingCode + " pai!";
}

} // namespace efd
