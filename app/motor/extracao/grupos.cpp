// The groups of a run, from the settings' check boxes.
#include "apuracao.h"
#include "cartoes.h"
#include "contasservicos.h"
#include "cupomfiscal.h"
#include "grupo.h"
#include "inventario.h"
#include "notafiscal.h"
#include "producao.h"

#include "app/motor/contexto.h"

GruposExtracao gruposDasCaixas(ContextoGeracao &ctx)
{
    GruposExtracao g;
    if (ctx.cfg.CbC100)
        g.percurso.push_back(std::make_unique<ExtracaoNotaFiscal>(ctx));
    if (ctx.cfg.CbC500)
        g.percurso.push_back(std::make_unique<ExtracaoContasConsumo>(ctx));
    if (ctx.cfg.CbD100)
        g.percurso.push_back(std::make_unique<ExtracaoTransporte>(ctx));
    if (ctx.cfg.CbD500)
        g.percurso.push_back(std::make_unique<ExtracaoTelecom>(ctx));
    // Coupon printers first after the walk: their days' ICMS (C490) is among E110's debits, as the
    // validator sums them, so the assessments follow them.
    if (ctx.cfg.CbC400)
        g.aposPercurso.push_back(std::make_unique<ExtracaoCupomFiscal>(ctx));
    if (ctx.cfg.CbE100)
        g.aposPercurso.push_back(std::make_unique<ExtracaoApuracaoICMS>(ctx));
    if (ctx.cfg.CbE500)
        g.aposPercurso.push_back(std::make_unique<ExtracaoApuracaoIPI>(ctx));
    // Production and stock, then the inventory.
    if (ctx.cfg.CbK100E || ctx.cfg.cbK100C)
        g.aposPercurso.push_back(std::make_unique<ExtracaoProducao>(ctx));
    if (ctx.cfg.CbInv)
        g.aposPercurso.push_back(std::make_unique<ExtracaoInventario>(ctx));
    // Card and electronic payment operations, before Block 1's 1010 takes their flag.
    if (ctx.cfg.Cb1600 || ctx.cfg.Cb1601)
        g.aposPercurso.push_back(std::make_unique<ExtracaoOperacoesCartao>(ctx));
    return g;
}
