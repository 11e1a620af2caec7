// A demonstration company filled in code: the Block 0 header and tables of a small retailer of São
// Paulo, and the same retailer at any size for the benchmarks.
#pragma once

#include "efd/efdlivrano.h"

namespace demo {

// The header of the demonstration company for the month of `dtIni`: the period, 0000, 0001 (with
// data), 0005 and 0100.
void preencheCabecalho(TEfdLivrano &sped, QDate dtIni);
// Block 1's opening with data and a 1010 answering "N" to every question.
void preencheBloco1(TEfdLivrano &sped);

// Fills the generator with the demonstration company for the month of `dtIni`: the header, Block 0's
// tables and Block 1's opening.
void preencheRegistros(TEfdLivrano &sped, QDate dtIni);

// The demonstration company's month as `livrano-cli demo` writes it, a file that the check of the file
// accepts: preencheRegistros with every Block 0 entry used by a document (a purchase of 10 boxes with its
// item, the ICMS credited; a sale of 60 bottles by the company's own NF-e) and the ICMS assessment
// (E100, E110 and the E116 of the 430,92 to pay on the 20th of the next month).
void preencheMesDemo(TEfdLivrano &sped, QDate dtIni);

// The demonstration company as a retailer with `n` participants (0150) and `n` items (0200 with one 0220
// each), names and addresses with accents, people, companies and foreigners mixed: about 3n + 60 lines.
// Strings are built fresh per register, as a database row gives them (the benchmarks' workload).
void preencheVarejo(TEfdLivrano &sped, QDate dtIni, qint64 n);

// The retailer's month of documents after its Block 0 (`cadastros` participants and items, as
// preencheVarejo creates them): `unidades` times 100 purchase invoices (C100 with 10 C170 and a C190,
// 1,200 lines) and one coupon printer day (C405 with C410, C420, 200 coupons of 5 items each and a
// C490, 1,204 lines), the days in turn on printers of 31 days each (C400). Values vary with the
// document so that the lines differ; every register is created and filled in the order an extraction
// does it, so that each document is complete when the next one starts.
void preencheDocumentosVarejo(TEfdLivrano &sped, QDate dtIni, qint64 unidades, qint64 cadastros);

} // namespace demo
