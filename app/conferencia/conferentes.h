// The checkers of the cross-register check, one per family of registers, and the registers each reads.
// Block 0's tables have their own header (conferenciacadastro.h): the other checkers ask them.
#pragma once

#include "conferenciacadastro.h"
#include "conferente.h"

namespace conferencia {

// The opening register 0000: its period, and the facts the other checkers read (`abertura`, filled here).
std::unique_ptr<Conferente> conferenteAbertura(Relator &relator, Abertura &abertura);
std::vector<Interesse> interessesAbertura();

// Documents with items and summary lines (C100, C500, D100, D500, by the table of families).
std::unique_ptr<Conferente> conferenteDocumentos(Relator &relator, const Abertura &abertura);
std::vector<Interesse> interessesDocumentos();

// The coupon printers' reduction Z (C405 and its children).
std::unique_ptr<Conferente> conferenteReducaoZ(Relator &relator, const Abertura &abertura);
std::vector<Interesse> interessesReducaoZ();

// The inventory (H005, H010).
std::unique_ptr<Conferente> conferenteInventario(Relator &relator, const Abertura &abertura, const ConfereCadastro &cadastro);
std::vector<Interesse> interessesInventario();

// Block K, production and stock (K100 and its registers).
std::unique_ptr<Conferente> conferenteProducao(Relator &relator, const Abertura &abertura);
std::vector<Interesse> interessesProducao();

// The ICMS assessment (E001, E100, E110, E111, E116) against the documents' ICMS of its periods.
std::unique_ptr<Conferente> conferenteIcms(Relator &relator, const Abertura &abertura);
std::vector<Interesse> interessesIcms();

// The ICMS assessment of tax substitution (E200, E210, E220, E250), by state, and the states 0015 requires.
std::unique_ptr<Conferente> conferenteIcmsSt(Relator &relator, const Abertura &abertura);
std::vector<Interesse> interessesIcmsSt();

// The IPI assessment (E500, E510, E520, E530) and whether the establishment must have one.
std::unique_ptr<Conferente> conferenteIpi(Relator &relator, const Abertura &abertura);
std::vector<Interesse> interessesIpi();

// Block 1: the indicators of 1010 against the registers the block holds.
std::unique_ptr<Conferente> conferenteBloco1(Relator &relator);
std::vector<Interesse> interessesBloco1();

} // namespace conferencia
