// The statements of the coupon-printer extraction: the card totals of the reductions' payment means, the
// stations, their printers and reductions Z, the reduction's partial totals by rate, the day's coupons and
// each coupon's items, the PIS/COFINS nature of a CFOP and the day's summary by tax situation, CFOP and
// rate. Every value is bound; every statement that reads coupons, items or reductions is ordered, so that
// each server gives the same rows in the same order.
#pragma once

#include <QStringList>

class ArqLocal;
class TTIQuery;

// Credit (TIPO "3") and debit (TIPO "5") card totals of the period per card operator, with the operator's
// participant columns (CODMUN: its municipality code). Binds :DT_INI, :DT_FIM (dates).
QStringList sqlCartoesEcf(const ArqLocal &local);
// The stations; with `umaEstacao`, the one bound as :ESTCODIGO.
QStringList sqlEstacoes(const ArqLocal &local, bool umaEstacao);
// The printers (serial numbers) of a station with reductions in the period. Binds :ECFCODIGO, :DATAI, :DATAF.
QStringList sqlImpressoras(const ArqLocal &local);
// A printer's reductions Z in the period, by day. Binds :ECFCODIGO, :DATAI, :DATAF, :REDNUMSERIE.
QStringList sqlReducoes(const ArqLocal &local);
// A reduction's partial totals by rate (index below 90, neither type "D" nor "C", value above 0), by
// index. Binds :ECFCODIGO, :DATA.
QStringList sqlTotaisParciais(const ArqLocal &local);
// A station's coupons of a day with their buyer's columns (empty when the buyer is not a participant),
// by coupon. Binds :ECFCODIGO, :DATA.
QStringList sqlCupons(const ArqLocal &local);
// The valid items of the day's coupons that have an item at a station, summed per coupon, product, CFOP
// (5102 when empty), rate and situation, with their value truncated to cents and their share of the
// coupon's surcharge less discount (0 when the coupon has no goods value); profile B also groups by
// partial-total indicator and ICMS operation; with the product's description, SPED type, ICMS rate and
// NCM. By coupon (CUPCODIGO, EMPCODIGO, as the day's coupons), then
// product. Binds :ECFCODIGO, :DATA.
QStringList sqlItensDia(const ArqLocal &local, bool perfilB);
// The first PIS/COFINS nature whose code without dots starts with a CFOP. Binds :CFOP (the CFOP + "%").
QStringList sqlNaturezaPisCofins(const ArqLocal &local);
// A station's valid items of a day summed per tax situation, CFOP and rate, less their share of the
// coupon's discount. Binds :ECFCODIGO, :DATA.
QStringList sqlResumoDiaEcf(const ArqLocal &local);
