// The statements of production (Block K): the movements between items (K220), the production orders with
// their consumption (K230/K235) and the production by third parties with its consumption (K250/K255), one
// statement per production module of the ERP. Every value is bound (:DTINICIAL, :DTFINAL and, for the
// knitting statements, :FAC); every statement is ordered by all the keys its rows are grouped by, so that
// the K230s and K250s come out the same on every server.
#pragma once

#include <QChar>
#include <QStringList>

class ArqLocal;

// The item types of an input ("00" to "05" and "10") and of a product ("03" and "04").
QString sqlTiposInsumo();
QString sqlTiposProduto();

// OUT_MOV transfers ("TR") of the period between items that both have an input type, summed per day, items
// and kind (DT_MOV, COD_ITEM_ORI, COD_ITEM_DEST, TP_ITEN, QTD), with each item's unit as its 0200 gives it
// and the QTDE of that unit's row (UNID_ORI, FATOR_ORI, UNID_DEST, FATOR_DEST; the factor null when the
// unit is not among the units).
QStringList sqlMovimentosK220(const ArqLocal &local);

// The K230/K235 statements ('C', 'E', 'L', 'M', 'Q', 'R', 'T', 'K') and the K250/K255 statements ('W',
// 'D'), by their letter. Columns: COD_DOC_OP, COD_ITEM, DT_INI_OP, DT_FIN_OP, QTD_ENC, DT_SAIDA,
// COD_ITEM_K235, QTD, TIPO, TP_INSUMO, COD_INS_SUBST (K230) and DT_PROD, COD_ITEM, QTD, DT_CONS,
// COD_ITEM_K255, QTD_K255, TIPO, TP_INSUMO, COD_INS_SUBST (K250); COD_INS_SUBST is empty without a
// replaced input. An unknown letter gives an empty list.
QStringList sqlProducaoK230(const ArqLocal &local, QChar instrucao);
QStringList sqlProducaoK250(const ArqLocal &local, QChar instrucao);
// Whether the statement binds :FAC.
bool producaoUsaFac(QChar instrucao);
