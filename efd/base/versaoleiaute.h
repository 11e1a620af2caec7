// The layout version in force for a period of the EFD ICMS/IPI (COD_VER of 0000), from the first file of
// January 2009; shared by the writer and the file checker.
#pragma once

#include <QDate>

// The first day a file may cover: the EFD ICMS/IPI began in January 2009.
inline constexpr int kPrimeiroAnoEfd = 2009;
QDate inicioDaEfd();

// The layout number (2 = "002" ... 20 = "020") in force on `data`; 0 before January 2009 or for an
// invalid date. Later years than the last version known keep the last one.
int numeroVersaoLeiaute(QDate data);
