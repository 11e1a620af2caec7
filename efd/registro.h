// Register records and their owned child lists: `New`, `Items`, `Count` and, for the lists the
// extraction searches, `LocalizaRegistro`.
#pragma once

#include "efdtipos.h"

#include <QString>
#include <memory>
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

template <class T>
class RegisterList
{
public:
    using Items_t = std::vector<std::unique_ptr<T>>;

    // Appends a new zero-initialised register and returns it; the list owns it.
    T *New()
    {
        m_items.push_back(std::make_unique<T>());
        return m_items.back().get();
    }
    T *Items(int i) const { return m_items.at(std::size_t(i)).get(); }
    void setItems(int i, std::unique_ptr<T> item) { m_items.at(std::size_t(i)) = std::move(item); }
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    T *last() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    void clear() { m_items.clear(); }

    typename Items_t::const_iterator begin() const { return m_items.begin(); }
    typename Items_t::const_iterator end() const { return m_items.end(); }

    bool LocalizaRegistro(const QString &key) const
        requires requires(const T &r) { LocateKey<T>::matches(r, key); }
    {
        for (const auto &r : m_items)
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
            const T &r = *m_items[i];
            if ((porTexto ? LocateCodeOrText<T>::text(r) : LocateCodeOrText<T>::code(r)) == value)
                return QString::number(i + 1);
        }
        return QString();
    }

private:
    Items_t m_items;
};

// The register a child register is created under (`void` for the block-owned registers).
template <class R>
struct ParentOf;
