// Block 0 writer: the file header 0000, the entity, and the participant, unit, item, nature and
// observation tables.
#pragma once

#include "efdsped.h"

// The block's register records.
#define EFD_BLOCK_DEF "bloco_0.def"
#include "efdregdecl.h"

// Keys of `LocalizaRegistro` on the Block 0 lists.
template <>
struct LocateKey<TRegistro0150>
{
    // 14 characters: CNPJ; 11: CPF; any other length: COD_PART.
    static bool matches(const TRegistro0150 &r, const QString &key)
    {
        // Chosen by the key's length alone: a 14-character key is compared only with CNPJ and an
        // 11-character one only with CPF, even when meant as a COD_PART; any other length goes to
        // COD_PART.
        return key.size() == 14 ? r.CNPJ == key : key.size() == 11 ? r.CPF == key : r.COD_PART == key;
    }
};
template <>
struct LocateKey<TRegistro0190>
{
    // The remaining lists each match one code field, exactly and without trimming.
    static bool matches(const TRegistro0190 &r, const QString &key) { return r.UNID == key; }
};
template <>
struct LocateKey<TRegistro0200>
{
    static bool matches(const TRegistro0200 &r, const QString &key) { return r.COD_ITEM == key; }
};
template <>
struct LocateKey<TRegistro0206>
{
    static bool matches(const TRegistro0206 &r, const QString &key) { return r.COD_COMB == key; }
};
template <>
struct LocateKey<TRegistro0300>
{
    static bool matches(const TRegistro0300 &r, const QString &key) { return r.COD_IND_BEM == key; }
};
template <>
struct LocateKey<TRegistro0400>
{
    static bool matches(const TRegistro0400 &r, const QString &key) { return r.COD_NAT == key; }
};
template <>
struct LocateKey<TRegistro0450>
{
    static bool matches(const TRegistro0450 &r, const QString &key) { return r.COD_INF == key; }
};
template <>
struct LocateKey<TRegistro0460>
{
    static bool matches(const TRegistro0460 &r, const QString &key) { return r.COD_OBS == key; }
};
template <>
struct LocateCodeOrText<TRegistro0450>
{
    // For 0450 and 0460 the locator gets references to each record's code and free text.
    static const QString &code(const TRegistro0450 &r) { return r.COD_INF; }
    static const QString &text(const TRegistro0450 &r) { return r.TXT; }
};
template <>
struct LocateCodeOrText<TRegistro0460>
{
    static const QString &code(const TRegistro0460 &r) { return r.COD_OBS; }
    static const QString &text(const TRegistro0460 &r) { return r.TXT; }
};

class TBloco_0 : public TEfdSPED
{
public:
    // Construction points the shared Bloco_0 at this object; Block C's item lookup and Block D's
    // profile check reach Block 0 through it, and a later TBloco_0 takes its place.
    TBloco_0() { Bloco_0 = this; }

    ~TBloco_0() override;

#define EFD_BLOCK_DEF "bloco_0.def"
#include "efdblockclass.h"
};
