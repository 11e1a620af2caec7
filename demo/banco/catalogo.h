// Fixed lists the demo generator draws from: goods a retailer sells with their NCM and taxation,
// names, streets, the states the company trades with, the states' rates and the natures of operation.
#pragma once

#include <span>

namespace demo {

// A kind of goods; the generator makes items of it under several brands and sizes.
struct TipoMercadoria
{
    const char *descricao;
    const char *ncm;            // as the ERP stores it, with dots
    const char *unidade;        // UNIDADE code
    const char *cst;            // ICMS situation in the company's state: "00", "40" or "60" (ST)
    int aliquota;               // ICMS rate in the company's state, hundredths of a percent
    const char *pisCofins;      // "01" taxed, "04" single-stage (monofásico), "06" zero rate
    int precoMinimo;            // retail price range, cents
    int precoMaximo;
    int ipiEntrada;             // IPI charged by the manufacturer, hundredths of a percent
    bool pesavel;               // sold by weight (quantities with decimals)
};

struct Material
{
    const char *descricao;
    const char *ncm;
    const char *unidade;
    const char *grupo;
    int preco;                  // cents
};

struct EstadoParceiro
{
    const char *uf;
    int peso;                   // share of the participants of another state
    const char *ddd;            // phone area code
    int cepMinimo;              // first five digits of the state's postal codes
    int cepMaximo;
};

struct AliquotaEstado
{
    const char *uf;
    int aliquota;               // internal ICMS rate, hundredths of a percent
    int fcp;                    // poverty fund surcharge, hundredths of a percent
};

struct NaturezaOperacao
{
    const char *natureza;       // the ERP's code, with a dot
    const char *descricao;
    const char *tipo;           // V sale/purchase, D return, B bonus, R shipment
    const char *tpBase;         // "1" exit, "2" entry
    const char *dupli;          // "S" on credit, "N" no payment
    const char *consFinal;      // "S" sale to a final consumer of another state
    const char *natCont;        // NAT_CONTA code
};

std::span<const TipoMercadoria> tiposMercadoria();
std::span<const Material> materiais();
std::span<const char *const> marcas();
std::span<const char *const> prenomes();
std::span<const char *const> sobrenomes();
std::span<const char *const> ramos();
std::span<const char *const> logradouros();
std::span<const char *const> bairros();
std::span<const EstadoParceiro> estadosParceiros();   // the company's own state first
std::span<const AliquotaEstado> aliquotasEstados();    // all 27
std::span<const NaturezaOperacao> naturezas();

} // namespace demo
