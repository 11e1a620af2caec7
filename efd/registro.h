// Register records and their owned child lists: `New`, `Items`, `Count` and, for the lists the
// extraction searches, `LocalizaRegistro`. A register is deleted through the `efdDelete` of its block,
// defined out of line with the block's writer, so that holding registers never expands a register
// tree's destructor in the code that holds them.
#pragma once

#include "efdtipos.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Base of every register record (no behaviour: records are plain fields and child lists).
struct TRegistro
{
};

// Base of every block-opening register (X001).
struct TOpenBlocos : TRegistro
{
    TEfdIndMov IND_MOV = imSemDados;
};

// Key comparison of `LocalizaRegistro(key)`; specialised for the lists that offer it.
template <class T>
struct LocateKey;
// Code or text comparison of `LocalizaRegistro(value, porTexto)` (lists 0450 and 0460).
template <class T>
struct LocateCodeOrText;

// The owner of one single child register (null until it is created); deletes it through its block's
// `efdDelete` (declared with the register, found by argument).
template <class T>
class RegisterOne
{
public:
    // User-provided (not defaulted), so a register may specialise it (efdbloco_e.h); clang refuses to
    // specialise a defaulted one.
    RegisterOne() noexcept {}
    RegisterOne(const RegisterOne &) = delete;
    RegisterOne &operator=(const RegisterOne &) = delete;
    RegisterOne(RegisterOne &&o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    RegisterOne &operator=(RegisterOne &&o) noexcept
    {
        if (this != &o) {
            reset(o.m_p);
            o.m_p = nullptr;
        }
        return *this;
    }
    ~RegisterOne() { reset(); }

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    T &operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void reset(T *p = nullptr)
    {
        if (m_p)
            efdDelete(m_p);
        m_p = p;
    }

private:
    T *m_p = nullptr;
};

namespace efd {

// The lines of the registers of a list already rendered (their documents were complete), waiting for
// their place in the file: bytes, and the counts of the lines by register code.
struct Spool
{
    QByteArray bytes;
    int linhas = 0;
    std::vector<int> porRegistro;                  // indexed by RegId, sized on first use
    QList<std::pair<QString, int>> extras;         // hook lines of codes the layout does not know
    bool parado = false;                           // a register failed to render: the rest waits as objects
};

} // namespace efd

// An owned list of child registers. The registers are held through their common base, so that a list
// of any register costs its includers one shared vector type; the list deletes them through their
// block's `efdDelete`.
template <class T>
class RegisterList
{
public:
    // Iterates over the registers as `T *`.
    class const_iterator
    {
    public:
        explicit const_iterator(TRegistro *const *p) : m_p(p) {}
        T *operator*() const { return static_cast<T *>(*m_p); }
        const_iterator &operator++()
        {
            ++m_p;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_p == o.m_p; }

    private:
        TRegistro *const *m_p;
    };

    RegisterList() = default;
    RegisterList(const RegisterList &) = delete;
    RegisterList &operator=(const RegisterList &) = delete;
    RegisterList(RegisterList &&o) noexcept : m_items(std::move(o.m_items)), m_spool(std::move(o.m_spool)) {}
    RegisterList &operator=(RegisterList &&o) noexcept
    {
        if (this != &o) {
            clear();
            m_items.swap(o.m_items);
            m_spool = std::move(o.m_spool);
        }
        return *this;
    }
    ~RegisterList() { clear(); }

    // Appends a new zero-initialised register and returns it; the list owns it.
    T *New()
    {
        m_items.push_back(nullptr);
        T *p = new T();
        m_items.back() = p;
        return p;
    }
    T *Items(int i) const { return static_cast<T *>(m_items.at(std::size_t(i))); }
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    T *last() const { return m_items.empty() ? nullptr : static_cast<T *>(m_items.back()); }
    void clear()
    {
        for (TRegistro *p : m_items)
            if (p)
                efdDelete(static_cast<T *>(p));
        m_items.clear();
        m_spool.reset();
    }
    // Deletes the last register (its lines are in the spool).
    void removeLast()
    {
        if (m_items.empty())
            return;
        if (TRegistro *p = m_items.back())
            efdDelete(static_cast<T *>(p));
        m_items.pop_back();
    }

    // The lines of the list's registers rendered already, in list order before those still held; null
    // while there is none.
    efd::Spool *spool() const { return m_spool.get(); }
    efd::Spool &spoolCriado()
    {
        if (!m_spool)
            m_spool = std::make_unique<efd::Spool>();
        return *m_spool;
    }
    // Registers held or rendered.
    bool temItens() const { return !m_items.empty() || (m_spool && m_spool->linhas > 0); }

    const_iterator begin() const { return const_iterator(m_items.data()); }
    const_iterator end() const { return const_iterator(m_items.data() + m_items.size()); }

    bool LocalizaRegistro(const QString &key) const
    {
        for (const T *r : *this)
            if (LocateKey<T>::matches(*r, key))
                return true;
        return false;
    }

    // One-based position of the first register whose code (or, with `porTexto`, text) equals
    // `value`, as decimal text; empty when there is none.
    QString LocalizaRegistro(const QString &value, bool porTexto) const
        requires requires(const T &r) { LocateCodeOrText<T>::code(r); }
    {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const T &r = *static_cast<const T *>(m_items[i]);
            if ((porTexto ? LocateCodeOrText<T>::text(r) : LocateCodeOrText<T>::code(r)) == value)
                return QString::number(i + 1);
        }
        return QString();
    }

private:
    std::vector<TRegistro *> m_items;
    std::unique_ptr<efd::Spool> m_spool;
};

namespace efd {
// Whether a register's list is streamed (EFD_LIST_STREAM in its parent's table).
template <class R>
struct Fluxo : std::false_type
{
};
} // namespace efd

// The register a child register is created under (`void` for the block-owned registers).
template <class R>
struct ParentOf;
