// A demonstration company filled in code: the Block 0 header and tables of a small retailer of São
// Paulo, for the main job until the demo ERP database supplies the data.
#pragma once

#include "efd/efdlivrano.h"

namespace demo {

// Fills the generator with the demonstration company for the month of `dtIni`.
void preencheRegistros(TEfdLivrano &sped, QDate dtIni);

} // namespace demo
