// The table of layout versions by period.
#include "versaoleiaute.h"

namespace {

// The last layout known; the years after it keep it until a new one is added here.
constexpr int kUltimoLeiaute = 20;

} // namespace

QDate inicioDaEfd()
{
    return QDate(kPrimeiroAnoEfd, 1, 1);
}

int numeroVersaoLeiaute(QDate data)
{
    if (!data.isValid() || data < inicioDaEfd())
        return 0;
    const int ano = data.year();
    // 002 for 2009, 003 for 2010, 004 for 2011; 2012 had two: 005 to June, 006 from July; from 2013 one a
    // year, 007 for 2013 ... 013 for 2019 ... 020 for 2026.
    if (ano <= 2011)
        return ano - 2007;
    if (ano == 2012)
        return data.month() <= 6 ? 5 : 6;
    const int v = ano - 2006;
    return v > kUltimoLeiaute ? kUltimoLeiaute : v;
}
