// Block writer base and the register-line renderer.
#include "efdsped.h"

#include "efdbloco_0.h"

#include <cmath>
#include <cstring>

using namespace efd;

// resetRegisters runs before initRegisters, because the fixed initial values that initRegisters
// sets would otherwise be wiped by the reset.
void TEfdSPED::LimpaRegistros()
{
    resetRegisters();
    initRegisters();
    clearConteudo();
    m_counts.fill(0);
    m_extraCounts.clear();
    m_qtdLin = 0;
    // Forces the next renderizaEm to rebuild the context, since the period and the header may have
    // changed by then.
    m_contextoPronto = false;
    // Drops any spool target, so lines rendered after this go to the pending text again.
    m_destino = nullptr;
    Gravado = false;
}

// Goes through m_counts in RegId order and keeps only codes with lines, then appends the
// hook-added codes. A register with zero lines is left out entirely.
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
    // The context is reset to its defaults first, so that with no Block 0 writer no header value
    // from an earlier run lingers.
    m_ctx = RenderContext();
    m_ctx.dtIni = DT_INI;
    m_ctx.dtFin = DT_FIN;
    if (Bloco_0) {
        const TRegistro0000 &r = Bloco_0->Registro0000();
        m_ctx.versao = r.COD_VER;
        m_ctx.uf = r.UF;
        m_ctx.indAtiv = r.IND_ATIV;
        m_ctx.perfil = r.IND_PERFIL;
    }
    m_opts = fillOptions();
    m_mask = CurMascara.toStdString();
    // Marks the context as built, so that renderizaEm does not rebuild it for each spooled list
    // until LimpaRegistros clears the mark.
    m_contextoPronto = true;
}

bool TEfdSPED::prontoParaFluxo() const
{
    // The period, and a layout version in the header: what the lines of a document depend on.
    return DT_INI.isValid() && DT_FIN.isValid() && Bloco_0 && Bloco_0->Registro0000().COD_VER >= vlVersao100;
}

void TEfdSPED::emiteSpool(Spool &spool)
{
    // An empty spool leaves the counters, the buffers and the spool itself untouched.
    if (spool.linhas == 0 && spool.bytes.isEmpty())
        return;
    if (m_destino) {
        // Inside a register rendered ahead: the lines go into its own spool, counts and all.
        Spool &d = *m_destino;
        d.bytes.append(spool.bytes);
        d.linhas += spool.linhas;
        // The destination's per-register array may still be empty, because contaLinha sizes it
        // only on its first line, so it is grown before the element-by-element sum.
        if (d.porRegistro.size() < spool.porRegistro.size())
            d.porRegistro.resize(spool.porRegistro.size());
        for (std::size_t i = 0; i < spool.porRegistro.size(); ++i)
            d.porRegistro[i] += spool.porRegistro[i];
        d.extras += spool.extras;
    } else {
        m_qtdLin += spool.linhas;
        // porRegistro is indexed by RegId like m_counts, so the same index names the same register
        // in both.
        for (std::size_t i = 0; i < spool.porRegistro.size(); ++i)
            m_counts[i] += spool.porRegistro[i];
        for (const auto &[codigo, n] : spool.extras) {
            bool achou = false;
            // Codes are matched by linear search. A code seen for the first time is appended,
            // which keeps the order of first appearance that writtenCounts reports.
            for (auto &[c, m] : m_extraCounts)
                if (c == codigo) {
                    m += n;
                    achou = true;
                }
            if (!achou)
                m_extraCounts.append({codigo, n});
        }
        if (LinhasBuffer() > 0) {
            // The lines before them go out first, then the spool itself, without another copy.
            WriteBuffer();
            appendBytes(spool.bytes);
        } else {
            // With no lines held, the spool's bytes and its line count join the pending text and
            // wait for the next flush like any rendered line.
            m_pending.append(spool.bytes);
            m_pendingLines += spool.linhas;
        }
    }
    // Resetting the spool keeps a later call from emitting the same lines twice.
    spool = Spool();
}

void TEfdSPED::writeBlock()
{
    // The context is rebuilt before the registers are written, so the fields use the current
    // period and header. WriteBuffer then flushes what is still pending before the content is
    // cleared.
    prepareContext();
    writeRegisters();
    WriteBuffer();
    clearConteudo();
    Gravado = true;
}

int TEfdSPED::writeClosing(RegId id, const char *code)
{
    LineScope line(*this, id, code);
    // The closing line counts itself before it is committed. Example: outside a spool and with no
    // hooks, 41 lines counted make it write 42, and its own commit then brings m_qtdLin to 42.
    const int n = m_qtdLin + 1;
    line.writeInteger(n, 0);
    line.commit();
    return n;
}

void TEfdSPED::contaLinha(RegId id)
{
    if (m_destino) {
        Spool &d = *m_destino;
        ++d.linhas;
        // A spool's per-register array is sized to RegId::Count only when its first line is
        // counted.
        if (d.porRegistro.empty())
            d.porRegistro.resize(std::size_t(RegId::Count));
        ++d.porRegistro[std::size_t(id)];
    } else {
        ++m_qtdLin;
        ++m_counts[std::size_t(id)];
    }
}

void TEfdSPED::lineCommitted(RegId id, qsizetype lineStart)
{
    // The line is counted before the hooks run, and extra lines from the hooks add their own
    // counts afterwards.
    contaLinha(id);
    // The hash lookup is skipped when no hooks are registered.
    if (Events && !Events->hooks.isEmpty()) {
        auto it = Events->hooks.constFind(id);
        if (it != Events->hooks.cend())
            runHooks(*it, lineStart);
    }
    // lineAdded runs only for lines in the pending text. Spooled lines reach the block later,
    // through emiteSpool.
    if (!m_destino)
        lineAdded();
}

void TEfdSPED::runHooks(const TEventsBloco::Hooks &hooks, qsizetype lineStart)
{
    QByteArray &buffer = lineBuffer();
    // The line without its CR LF, as text the callbacks may read and change.
    QString line = fromCp1252(QByteArrayView(buffer).sliced(lineStart, buffer.size() - lineStart - 2));
    // The line is removed and rebuilt, so a before-line lands ahead of it and an after-line behind
    // it.
    buffer.truncate(lineStart);
    auto store = [this, &buffer](const QString &extra) {
        // An empty returned string adds no line and no count.
        if (extra.isEmpty())
            return;
        appendCp1252(buffer, extra);
        buffer.append("\r\n", 2);
        // An extra line is a line of the file: the block's count includes it so that 9999 matches, and
        // its register code gets its 9900 entry.
        if (m_destino) {
            ++m_destino->linhas;
        } else {
            ++m_qtdLin;
            ++m_pendingLines;
        }
        countExtraLine(extra);
    };
    if (hooks.before)
        store(hooks.before(line));
    if (hooks.on)
        hooks.on(line);
    // The main line is always written back after on has run, whether it was changed or not.
    appendCp1252(buffer, line);
    buffer.append("\r\n", 2);
    if (hooks.after)
        store(hooks.after(line));
}

void TEfdSPED::countExtraLine(QStringView line)
{
    // The register code is the line's first field.
    const QStringView delimiter = m_opts.delimiter;
    // Example: with delimiter "|", the line "|C100|1|" loses its leading "|" and its code ends at
    // the next "|", giving "C100". With an empty delimiter the whole line is the code.
    if (!delimiter.isEmpty() && line.startsWith(delimiter))
        line = line.sliced(delimiter.size());
    const qsizetype end = delimiter.isEmpty() ? -1 : line.indexOf(delimiter);
    const QString code = (end < 0 ? line : line.first(end)).toString();
    const RegId id = registerId(code);
    // A code the layout knows is counted like a rendered line. An unknown code goes to the extras
    // list of the spool or of the block, keyed by its text.
    if (id != RegId::Count) {
        if (m_destino) {
            if (m_destino->porRegistro.empty())
                m_destino->porRegistro.resize(std::size_t(RegId::Count));
            ++m_destino->porRegistro[std::size_t(id)];
        } else {
            ++m_counts[std::size_t(id)];
        }
        return;
    }
    QList<std::pair<QString, int>> &extras = m_destino ? m_destino->extras : m_extraCounts;
    for (auto &[c, n] : extras) {
        if (c == code) {
            ++n;
            return;
        }
    }
    extras.append({code, 1});
}

bool TEfdSPED::vetoed(RegId id, const TRegistro &r) const
{
    auto it = Checks->vetoes.constFind(id);
    // True only when a veto is registered for id, the function is non-empty, and it returns true
    // for r.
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
    // An uncommitted scope truncates the buffer back to m_start, so no partial line is ever left
    // in the pending text or the spool.
    if (!m_done)
        m_w.lineBuffer().truncate(m_start);
}

void LineScope::commit()
{
    if (m_done)
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::asciiField(sink, m_w.options(), "\r\n", 2, 0, u'0');
    // m_done is set before lineCommitted, so the destructor keeps the committed line in place
    // whatever the hooks then do to the buffer.
    m_done = true;
    m_w.lineCommitted(m_id, m_start);
}

bool LineScope::prepara(const Rule &rule, bool &nulo)
{
    nulo = rule.nulo;
    // Fast path: a rule that always applies and names no line flag renders as it is.
    if (rule.cond.isAlways() && !(rule.vazioSe | rule.nuloSe))
        return true;
    // A field whose condition fails writes nothing, not even its delimiter, so it is absent from
    // the line rather than empty. Example: with m_condicoes 0b010 and vazioSe 0b010, only a
    // delimiter is written.
    if (!rule.cond.holds(context()))
        return false;
    if (rule.vazioSe & m_condicoes) {
        fill::Cp1252Sink sink{m_w.lineBuffer()};
        sink.put(m_w.options().delimiter);
        return false;
    }
    if (rule.nuloSe & m_condicoes)
        nulo = true;
    return true;
}

void LineScope::field(const QString &v, const Rule &rule)
{
    bool nulo;
    if (!prepara(rule, nulo))
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::text(sink, m_w.options(), v, rule.size, nulo, rule.fill);
}

void LineScope::field(qint64 v, const Rule &rule)
{
    bool nulo;
    if (!prepara(rule, nulo))
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    switch (rule.kind) {
    case FillKind::Decimal:
        // The integer is passed as the raw value with scale argument 0, where amountField passes 4
        // for an Amount and the Quantidade fields pass 6.
        return fill::exactDecimal(sink, m_w.options(), v, 0, rule.decimals, nulo);
    case FillKind::Amount:
        return amountField(Amount(std::int64_t(v)), rule, nulo);
    default:
        return fill::integer(sink, m_w.options(), v, rule.size, nulo, rule.fill);
    }
}

void LineScope::field(Amount v, const Rule &rule)
{
    bool nulo;
    if (prepara(rule, nulo))
        amountField(v, rule, nulo);
}

void LineScope::amountField(Amount v, const Rule &rule, bool nulo)
{
    // m_campo names the field only if campo was called before it. Otherwise the message shows an
    // empty field name.
    if (!v.isValid())
        throw EEfdLivranoException(QStringLiteral("Registro %1, campo %2: valor fora do intervalo dos valores do arquivo "
                                                  "(não é um número, ou passa de 922 trilhões).")
                                       .arg(QLatin1StringView(registerInfo(m_id).code), QLatin1StringView(m_campo)));
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    if (rule.kind == FillKind::Decimal)
        return fill::exactDecimal(sink, m_w.options(), v.raw(), 4, rule.decimals, nulo);
    // The rule's own mask wins; without one, the block mask that prepareContext took from
    // CurMascara applies.
    fill::amount(sink, m_w.options(), v, rule.size, rule.decimals, nulo, rule.fill,
                 rule.mask ? std::string_view(rule.mask) : std::string_view(m_w.componentMask()));
}

void LineScope::field(Quantidade v, const Rule &rule)
{
    bool nulo;
    if (!prepara(rule, nulo))
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::exactDecimal(sink, m_w.options(), v.raw(), 6, rule.decimalsIn(context()), nulo);
}

void LineScope::field(const std::optional<Quantidade> &v, const Rule &rule)
{
    bool nulo;
    if (!prepara(rule, nulo))
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    // An absent quantity writes only the delimiter, whatever the rule's zero handling.
    if (!v)
        return sink.put(m_w.options().delimiter);
    fill::exactDecimal(sink, m_w.options(), v->raw(), 6, rule.decimalsIn(context()), nulo);
}

void LineScope::field(QDate v, const Rule &rule)
{
    bool nulo;
    if (!prepara(rule, nulo))
        return;
    fill::Cp1252Sink sink{m_w.lineBuffer()};
    fill::date(sink, m_w.options(), v, "ddmmyyyy", nulo);
}

void LineScope::field(const QVariant &v, const Rule &rule)
{
    bool nulo;
    if (!prepara(rule, nulo))
        return;
    if (efdVariantIsEmpty(v)) {
        fill::Cp1252Sink sink{m_w.lineBuffer()};
        sink.put(m_w.options().delimiter);
        return;
    }
    const auto a = efdVariantAmount(v);
    if (!a)
        throw EEfdTXTClassErro(QStringLiteral("Parâmetro \"Value\" não possui um valor numérico."));
    // A double under a Decimal rule is written from its own value instead of through Amount. NaN
    // and infinity are sent to amountField so that they fail like any out-of-range amount.
    if (v.typeId() == QMetaType::Double && rule.kind == FillKind::Decimal) {
        if (!std::isfinite(v.toDouble()))
            return amountField(Amount::invalido(), rule, false);   // says which register and field
        fill::Cp1252Sink sink{m_w.lineBuffer()};
        return fill::decimal(sink, m_w.options(), v.toDouble(), rule.decimals, false);
    }
    amountField(*a, rule, false);
}

// This helper and the two below skip prepara, so no condition or line flag can drop or blank what
// they write.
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
    // The ancestors below the block's opening register, nearest first, up to the one that is missing.
    std::vector<std::string> chain;
    bool topo = true;
    // The walk stops before the register whose parent is empty, the block's opening register.
    // Example: with P1 → P2 → opening register and missing null, chain is [P1, P2], topo stays
    // true, and P2 is named missing. With missing P1, chain is [P1] and topo is false.
    for (RegId p = registerId(QString::fromLatin1(info.parent)); p != RegId::Count && registerInfo(p).parent[0];
         p = registerId(QString::fromLatin1(registerInfo(p).parent))) {
        chain.push_back(registerInfo(p).code);
        if (missing && chain.back() == missing) {
            const RegId acima = registerId(QString::fromLatin1(registerInfo(p).parent));
            topo = acima == RegId::Count || !registerInfo(acima).parent[0];
            break;
        }
    }
    // When the direct parent is already the opening register or an unknown code, the loop adds
    // nothing, so the raw parent code is used.
    if (chain.empty())
        chain.push_back(info.parent);
    const std::string &missingCode = chain.back();
    // One parent: "do registro C300"; a chain up to the block's first level: "de um registro C320 filho
    // de um registro C300"; a chain that stops below it: "do registro C321 filho de um registro C320".
    std::string msg = std::string("O registro ") + info.code + " deve ser filho ";
    msg += chain.size() > 1 && topo ? "de um registro " : "do registro ";
    msg += chain.front();
    for (std::size_t i = 1; i < chain.size(); ++i)
        msg += " filho de um registro " + chain[i];
    return msg + ", e não existe nenhum " + missingCode + " pai!";
}

} // namespace efd
