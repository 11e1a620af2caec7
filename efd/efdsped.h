// Block writer base: the register-line renderer shared by every block, the line counters that the
// X990 registers and Block 9 report, the rule by which a child register finds its parent, and the
// optional line hooks.
#pragma once

#include "efdregid.h"
#include "efdregras.h"
#include "efdtxtclass.h"
#include "registro.h"

#include <QHash>
#include <QMap>
#include <array>
#include <span>
#include <type_traits>

class TBloco_0;

// Optional callbacks around the line of a register (none is assigned by the program itself):
// `before` and `after` may return an extra line to store, `on` may change the line.
struct TEventsBloco
{
    struct Hooks
    {
        std::function<QString(const QString &line)> before;
        std::function<void(QString &line)> on;
        std::function<QString(const QString &line)> after;
    };
    QHash<RegId, Hooks> hooks;
};

// Optional veto of a register before it is written (returns true to leave it out).
struct TChecksBloco
{
    QHash<RegId, std::function<bool(const TRegistro &)>> vetoes;
};

class TEfdSPED : public TEfdTXTClass
{
public:
    TEfdSPED() = default;

    QDate DT_INI;
    QDate DT_FIN;
    bool Gravado = false;
    // The Block 0 writer, whose 0000 carries the layout version, state and activity.
    TBloco_0 *Bloco_0 = nullptr;
    TEventsBloco *Events = nullptr;
    TChecksBloco *Checks = nullptr;

    // Releases every register, clears the pending lines and every counter.
    void LimpaRegistros();

    // Number of lines of the block written in this run (X001 and X990 included).
    int qtdLin() const { return m_qtdLin; }
    // Number of lines written of one register code.
    int count(RegId id) const { return m_counts[std::size_t(id)]; }
    // The register codes of this block with a line count above zero, in the layout's order; codes of
    // lines that a line hook added and the layout does not know follow, in the order of their first line.
    QList<std::pair<QString, int>> writtenCounts() const;

    // Writes the block's registers (the generator decides whether the block is due).
    void writeBlock();

    // The block's registers as its layout table declares them: fields, version and period conditions.
    virtual std::span<const efd::LayoutRegistro> layout() const = 0;
    // Whether the block belongs in a file of the period (and layout version) set: Blocks B, G and K
    // exist only from a date on.
    virtual bool noPeriodo() = 0;

    // Renderer interface of the layout tables.
    const efd::RenderContext &context() const { return m_ctx; }
    const efd::fill::Options &options() const { return m_opts; }
    const std::string &componentMask() const { return m_mask; }
    // Where the line being rendered goes: the pending lines, or the spool of a list rendered ahead.
    QByteArray &lineBuffer() { return m_destino ? m_destino->bytes : m_pending; }
    void lineCommitted(RegId id, qsizetype lineStart);
    bool vetoed(RegId id, const TRegistro &r) const;

    // Rendering ahead (EFD_LIST_STREAM): whether the period and the header are set, so that a complete
    // document can be rendered now as it will be at the end; and its rendering into a list's spool.
    bool prontoParaFluxo() const;
    template <class F>
    void renderizaEm(efd::Spool &spool, F &&escreve)
    {
        if (!m_contextoPronto)
            prepareContext();
        efd::Spool *anterior = m_destino;
        m_destino = &spool;
        try {
            escreve();
        } catch (...) {
            m_destino = anterior;
            throw;
        }
        m_destino = anterior;
    }
    // Puts a list's spooled lines in their place (while the list is written) and empties the spool.
    void emiteSpool(efd::Spool &spool);

protected:
    virtual void writeRegisters() = 0;
    virtual void resetRegisters() = 0;
    // Sets the fixed registers' initial values after a reset.
    virtual void initRegisters() {}
    // Writes the closing line (code and the block's line count, itself included); returns the count.
    int writeClosing(RegId id, const char *code);
    void prepareContext();

    efd::RenderContext m_ctx;
    bool m_contextoPronto = false;
    efd::Spool *m_destino = nullptr;
    efd::fill::Options m_opts;
    std::string m_mask;
    int m_qtdLin = 0;
    std::array<int, std::size_t(RegId::Count)> m_counts{};
    // Lines added by a line hook under a code the layout does not know, by code in order of appearance.
    QList<std::pair<QString, int>> m_extraCounts;

private:
    void runHooks(const TEventsBloco::Hooks &hooks, qsizetype lineStart);
    void countExtraLine(QStringView line);
    void contaLinha(RegId id);
};

namespace efd {

// One register line being rendered into the block's pending text; a line not committed (a
// condition failed, an exception) is taken back when the scope ends.
class LineScope
{
public:
    template <class R>
    LineScope(TEfdSPED &w, const R &) : LineScope(w, R::Id, R::Code) {}
    LineScope(TEfdSPED &w, RegId id, const char *code);
    ~LineScope();
    LineScope(const LineScope &) = delete;
    LineScope &operator=(const LineScope &) = delete;

    const RenderContext &context() const { return m_w.context(); }
    // The name of the field rendered next, for the messages of a value that cannot be written.
    void campo(const char *nome) { m_campo = nome; }
    // The line's flags (EFD_LINE_FLAGS) that the rules' blankWhenZeroIf and emptyIf name.
    void condicoes(std::uint8_t flags) { m_condicoes = flags; }

    void field(const QString &v, const Rule &rule);
    void field(int v, const Rule &rule) { field(qint64(v), rule); }
    void field(qint64 v, const Rule &rule);
    void field(Amount v, const Rule &rule);
    void field(Quantidade v, const Rule &rule);
    void field(QDate v, const Rule &rule);
    void field(const QVariant &v, const Rule &rule);
    void field(const std::optional<Quantidade> &v, const Rule &rule);
    template <class E>
        requires std::is_enum_v<E>
    void field(E v, const Rule &rule)
    {
        bool nulo;
        if (!prepara(rule, nulo))
            return;
        if (rule.kind == FillKind::Ordinal) {
            if (nulo && qint64(v) == 0)
                return codeField("");
            return writeInteger(qint64(v), rule.size);
        }
        if constexpr (requires { efdCode(v); })
            codeField(rule.codeFn ? rule.codeFn(int(v), context().dtIni) : efdCode(v));
        else
            codeField(rule.codeFn(int(v), context().dtIni));
    }
    // A field whose text a named rule has computed.
    void textField(QStringView text, int size = 0);
    void codeField(const char *ascii);
    void writeInteger(qint64 v, int size);

    template <class C, class R>
    bool holds(const C &cond, const R &r) const;

    void commit();

private:
    // Whether the field is to be rendered by `rule`: false when its condition keeps it out of the line,
    // or when a line flag makes it empty (then written empty here); `nulo`: whether a zero is empty.
    bool prepara(const Rule &rule, bool &nulo);
    void amountField(Amount v, const Rule &rule, bool nulo);

    TEfdSPED &m_w;
    RegId m_id;
    const char *m_campo = "";
    std::uint8_t m_condicoes = 0;
    qsizetype m_start;
    bool m_done = false;
};

// Whether a register condition holds: a Cond, or a named rule of the context and the register.
inline bool holdsIn(const RenderContext &c, const Cond &cond, const TRegistro &) { return cond.holds(c); }
template <class F, class R>
    requires std::is_invocable_r_v<bool, F, const RenderContext &, const R &>
bool holdsIn(const RenderContext &c, F f, const R &r)
{
    return f(c, r);
}

std::string efdParentMessage(RegId child, const char *missing);

// A condition may also be a function of the writer and the register, for what the block holds besides the
// register (Block K's layout kind).
template <class C, class R>
bool LineScope::holds(const C &cond, const R &r) const
{
    if constexpr (std::is_invocable_r_v<bool, const C &, TEfdSPED &, const R &>)
        return cond(m_w, r);
    else
        return holdsIn(context(), cond, r);
}

} // namespace efd
