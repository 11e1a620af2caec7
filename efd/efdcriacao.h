// The creation operation of the layout tables: a child register always attaches to the last parent
// created, and a missing parent raises the message that names the chain. Used by the blocks' source
// files only (the creation operations are defined out of line there).
#pragma once

#include "efdsped.h"

namespace efd {

template <class P, class Block>
P *lastRegister(Block &b, const char *&missing)
{
    using Up = typename ParentOf<P>::type;
    if constexpr (std::is_void_v<Up>) {
        return &b.single(std::type_identity<P>{});
    } else {
        Up *up = lastRegister<Up>(b, missing);
        if (!up)
            return nullptr;
        auto &slot = ParentOf<P>::slot(*up);
        P *p;
        if constexpr (requires { slot.last(); })
            p = slot.last();
        else
            p = slot.get();
        if (!p)
            missing = P::Code;
        return p;
    }
}

// `Registro` + code + `New`: the block's single register, or a new child of the last parent.
template <class R, class Block>
R *newRegister(Block &b)
{
    using P = typename ParentOf<R>::type;
    if constexpr (std::is_void_v<P>) {
        return &b.single(std::type_identity<R>{});
    } else {
        const char *missing = nullptr;
        P *parent = lastRegister<P>(b, missing);
        if (!parent)
            throw EEfdLivranoException(QString::fromStdString(efdParentMessage(R::Id, missing)));
        auto &slot = ParentOf<R>::slot(*parent);
        if constexpr (requires { slot.New(); }) {
            return slot.New();
        } else {
            if (!slot)
                slot.reset(new R());
            return slot.get();
        }
    }
}

} // namespace efd

namespace efd {

// Before a register of a streamed list is created: the list's last register is complete, so it is
// rendered into the list's spool now and freed. Nothing happens before the period and the header are
// set (the lines would not be final) or when the list is empty. A register that cannot be rendered (a
// value beyond the range, a code outside its table) stays as it is, and so do the ones created after
// it, so that the file keeps its order: the write of the block then fails on it with the same error as
// without rendering ahead.
template <class R, class Block, class W>
void renderizaConcluido(Block &b, W &&escreve)
{
    using P = typename ParentOf<R>::type;
    if (!b.prontoParaFluxo())
        return;
    const char *missing = nullptr;
    P *pai = lastRegister<P>(b, missing);
    if (!pai)
        return;
    auto &lista = ParentOf<R>::slot(*pai);
    if (lista.isEmpty() || (lista.spool() && lista.spool()->parado))
        return;
    Spool &spool = lista.spoolCriado();
    const Spool antes{QByteArray(), spool.linhas, spool.porRegistro, spool.extras};
    const qsizetype bytesAntes = spool.bytes.size();
    try {
        b.renderizaEm(spool, [&] { escreve(*lista.last()); });
    } catch (...) {
        spool.bytes.truncate(bytesAntes);
        spool.linhas = antes.linhas;
        spool.porRegistro = antes.porRegistro;
        spool.extras = antes.extras;
        spool.parado = true;
        return;
    }
    lista.removeLast();
}

} // namespace efd
