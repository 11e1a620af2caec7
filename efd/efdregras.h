// Field and register rules of the layout tables: how a field is filled and when a field or a register
// exists (layout version, period, state). Named builders keep the tables readable: text(8), decimal(6),
// amount().blankWhenZero(), text().since(vlVersao115).
#pragma once

#include "efd/base/amount.h"
#include "efd/base/quantidade.h"
#include "efdregid.h"
#include "efdtipos.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

namespace efd {

// What a writer knows while it renders a line: the period and the header of register 0000.
struct RenderContext
{
    QDate dtIni;
    QDate dtFin;
    TEfdVersaoLeiauteLivrano versao = vlVersao116;
    QString uf;
    TEfdIndAtiv indAtiv = atIndustrial;
    TEfdIndPerfil perfil = pfPerfilA;
};

constexpr int ymd(int y, int m, int d) { return y * 10000 + m * 100 + d; }
inline int ymd(QDate d) { return d.isValid() ? ymd(d.year(), d.month(), d.day()) : 0; }

// A conjunction of layout-version, period and state conditions; the empty condition always holds.
struct Cond
{
    int versionFrom = -1;   // inclusive version ordinals
    int versionTo = -1;
    int dateFrom = 0;       // DT_INI on or after (yyyymmdd)
    int dateBefore = 0;     // DT_INI before (yyyymmdd)
    const char *uf = nullptr;

    constexpr bool isAlways() const { return versionFrom < 0 && versionTo < 0 && !dateFrom && !dateBefore && !uf; }
    bool holds(const RenderContext &c) const
    {
        if (isAlways())
            return true;
        if (versionFrom >= 0 && c.versao < versionFrom)
            return false;
        if (versionTo >= 0 && c.versao > versionTo)
            return false;
        if (dateFrom || dateBefore) {
            const int d = ymd(c.dtIni);
            if (dateFrom && d < dateFrom)
                return false;
            if (dateBefore && d >= dateBefore)
                return false;
        }
        return !uf || c.uf == QLatin1StringView(uf);
    }
    friend constexpr Cond operator&&(Cond a, const Cond &b)
    {
        if (b.versionFrom > a.versionFrom) a.versionFrom = b.versionFrom;
        if (b.versionTo >= 0 && (a.versionTo < 0 || b.versionTo < a.versionTo)) a.versionTo = b.versionTo;
        if (b.dateFrom > a.dateFrom) a.dateFrom = b.dateFrom;
        if (b.dateBefore && (!a.dateBefore || b.dateBefore < a.dateBefore)) a.dateBefore = b.dateBefore;
        if (b.uf) a.uf = b.uf;
        return a;
    }
};

constexpr Cond since(TEfdVersaoLeiauteLivrano v) { Cond c; c.versionFrom = v; return c; }
constexpr Cond until(TEfdVersaoLeiauteLivrano v) { Cond c; c.versionTo = v; return c; }
constexpr Cond fromDate(int y, int m, int d) { Cond c; c.dateFrom = ymd(y, m, d); return c; }
constexpr Cond beforeDate(int y, int m, int d) { Cond c; c.dateBefore = ymd(y, m, d); return c; }
constexpr Cond ufIs(const char *uf) { Cond c; c.uf = uf; return c; }

enum class FillKind : std::uint8_t { Text, Integer, Amount, Decimal, Date, Code, Ordinal };

struct Rule
{
    FillKind kind = FillKind::Text;
    int size = 0;
    int decimals = 2;
    bool nulo = false;
    char16_t fill = u'0';
    const char *mask = nullptr;     // amount mask; null = the writer's component mask
    EfdCodeFn codeFn = nullptr;     // code table that depends on the register or period
    Cond cond;
    const char *nomePadrao = nullptr; // the standard's name of the field, where the property's differs
    std::uint8_t nuloSe = 0;          // line flags (EFD_LINE_FLAGS) under which a zero is an empty field
    std::uint8_t vazioSe = 0;         // line flags under which the field is empty whatever it holds

    constexpr Rule blankWhenZero() const { Rule r = *this; r.nulo = true; return r; }
    constexpr Rule zeroDateWritten() const { Rule r = *this; r.nulo = false; return r; }
    constexpr Rule since(TEfdVersaoLeiauteLivrano v) const { Rule r = *this; r.cond = r.cond && efd::since(v); return r; }
    constexpr Rule until(TEfdVersaoLeiauteLivrano v) const { Rule r = *this; r.cond = r.cond && efd::until(v); return r; }
    constexpr Rule fromDate(int y, int m, int d) const { Rule r = *this; r.cond = r.cond && efd::fromDate(y, m, d); return r; }
    constexpr Rule beforeDate(int y, int m, int d) const { Rule r = *this; r.cond = r.cond && efd::beforeDate(y, m, d); return r; }
    constexpr Rule when(Cond c) const { Rule r = *this; r.cond = r.cond && c; return r; }
    // Empty when zero, or whatever it holds, while the register's line has any of `flags`.
    constexpr Rule blankWhenZeroIf(std::uint8_t flags) const { Rule r = *this; r.nuloSe |= flags; return r; }
    constexpr Rule emptyIf(std::uint8_t flags) const { Rule r = *this; r.vazioSe |= flags; return r; }
    // The field's name in the layout, where the property carries another (`ENDERECO` is the layout's END).
    constexpr Rule as(const char *nome) const { Rule r = *this; r.nomePadrao = nome; return r; }
    // Other decimals in the layout versions up to `v` (Block K's quantities had three before layout 013).
    int decimaisAntigos = -1;       // -1: the same decimals in every version
    int versaoAntiga = 0;
    constexpr Rule decimalsUntil(TEfdVersaoLeiauteLivrano v, int places) const
    {
        Rule r = *this;
        r.versaoAntiga = v;
        r.decimaisAntigos = places;
        return r;
    }
    constexpr int decimalsIn(const RenderContext &c) const
    {
        return decimaisAntigos >= 0 && c.versao <= versaoAntiga ? decimaisAntigos : decimals;
    }
};

// Whether a fill rule suits a field's C++ type: texts take the text fill, dates the date fill, amounts
// and quantities a decimal fill within their own decimals, enumerations their code or ordinal, integers
// the integer, amount or decimal fill. A binary float is no field type: quantities and amounts are exact.
template <class T>
consteval bool ruleFits(const Rule &r)
{
    // Decimals by layout version are a quantity's.
    if (r.decimaisAntigos >= 0 && (!std::is_same_v<T, Quantidade> || r.decimaisAntigos > 6))
        return false;
    if constexpr (std::is_same_v<T, QString>)
        return r.kind == FillKind::Text;
    else if constexpr (std::is_same_v<T, QDate>)
        return r.kind == FillKind::Date;
    else if constexpr (std::is_same_v<T, Amount> || std::is_same_v<T, QVariant>)
        return (r.kind == FillKind::Amount || r.kind == FillKind::Decimal) && r.decimals <= 4;
    else if constexpr (std::is_same_v<T, Quantidade> || std::is_same_v<T, std::optional<Quantidade>>)
        return r.kind == FillKind::Decimal && r.decimals <= 6;
    else if constexpr (std::is_enum_v<T>)
        return r.kind == FillKind::Code || r.kind == FillKind::Ordinal;
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
        return r.kind == FillKind::Integer || r.kind == FillKind::Decimal || r.kind == FillKind::Amount;
    else
        return false;
}

// A field as the layout table declares it: its name and the conditions under which the line has it.
struct LayoutCampo
{
    const char *nome;
    Cond cond;
};

// What decides whether a register is written: its layout-version and period conditions, and whether
// another condition depends on the register's values or the company (an activity, a state, a field).
struct LayoutGate
{
    Cond periodo;
    bool dados = false;

    friend constexpr LayoutGate operator+(LayoutGate a, const LayoutGate &b)
    {
        a.periodo = a.periodo && b.periodo;
        a.dados = a.dados || b.dados;
        return a;
    }
};
constexpr LayoutGate gateOf(Cond c)
{
    LayoutGate g;
    g.dados = c.uf != nullptr;
    c.uf = nullptr;
    g.periodo = c;
    return g;
}
template <class F>
    requires(!std::is_convertible_v<F, Cond>)
constexpr LayoutGate gateOf(F)
{
    LayoutGate g;
    g.dados = true;
    return g;
}

// The name of an opening register's field: IND_MOV, except B001's, which the layout calls IND_DAD.
constexpr const char *nomeIndMov(RegId id)
{
    return id == RegId::rB001 ? "IND_DAD" : "IND_MOV";
}

// A register of a block's layout table: REG and its fields in line order.
struct LayoutRegistro
{
    RegId id;
    LayoutGate gate;
    std::span<const LayoutCampo> campos;
};

namespace rules {
// Text fill, cut to `size` or padded in front with '0' up to it (0 = unchanged).
constexpr Rule text(int size = 0) { Rule r; r.kind = FillKind::Text; r.size = size; return r; }
// Integer fill: decimal digits padded in front with '0' to `size`.
constexpr Rule integer(int size = 0) { Rule r; r.kind = FillKind::Integer; r.size = size; return r; }
// Amount fill with a mask ("#0.000"); without one, the component mask (two decimals).
constexpr Rule amount(const char *mask = nullptr) { Rule r; r.kind = FillKind::Amount; r.mask = mask; return r; }
// Decimal fill with exactly `places` decimals.
constexpr Rule decimal(int places) { Rule r; r.kind = FillKind::Decimal; r.decimals = places; return r; }
// DDMMYYYY; the zero date is an empty field.
constexpr Rule date() { Rule r; r.kind = FillKind::Date; r.nulo = true; return r; }
// The value's code from its type's table, or from `fn` when the code depends on the register or period.
constexpr Rule code(EfdCodeFn fn = nullptr) { Rule r; r.kind = FillKind::Code; r.codeFn = fn; return r; }
// An enumerated value written as its ordinal.
constexpr Rule ordinal(int size = 0) { Rule r; r.kind = FillKind::Ordinal; r.size = size; return r; }
} // namespace rules

} // namespace efd
