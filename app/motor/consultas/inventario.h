// The statements of the inventory (Block H) and of the stock of Block K: the ERP's monthly inventory of
// one date, grouped per item and the sector's SPED code, holder and ownership code, with the item master
// data and the holder's participant columns. Every value is bound; both are ordered by all their keys, so
// that each server gives the same rows in the same order.
#pragma once

#include <QStringList>

class ArqLocal;

// The ownership code of an inventory row: its IND_PROP when not blank, else "0" without a holder and "1"
// with one.
QString sqlPosseInventario();
// Block H: the inventory of :DT_INV (date) of the sectors not left out of it (CADFLUXO.INVENTARIO 'N').
QStringList sqlInventario(const ArqLocal &local);
// Block K: the stock of :DT_INVENTARIO (date) of the items whose type (the product's, the material's or
// the sector's SPED code) is one of the stock's types.
QStringList sqlEstoque(const ArqLocal &local);
