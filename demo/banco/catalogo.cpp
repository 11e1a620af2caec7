// The demo generator's fixed lists. NCM codes are real classifications of the goods named; names,
// brands and addresses are made up.
#include "catalogo.h"

namespace demo {

namespace {

const TipoMercadoria kMercadorias[] = {
    {"Café torrado e moído 500 g", "0901.21.00", "UN", "00", 700, "01", 1290, 2490, 0, false},
    {"Arroz branco tipo 1 5 kg", "1006.30.21", "UN", "00", 700, "06", 2190, 3490, 0, false},
    {"Feijão carioca tipo 1 1 kg", "0713.33.99", "UN", "00", 700, "06", 690, 1190, 0, false},
    {"Açúcar refinado 1 kg", "1701.99.00", "UN", "00", 700, "06", 399, 699, 0, false},
    {"Óleo de soja refinado 900 ml", "1507.90.11", "UN", "00", 700, "06", 599, 999, 0, false},
    {"Leite UHT integral 1 L", "0401.20.10", "UN", "00", 700, "06", 449, 699, 0, false},
    {"Biscoito recheado 140 g", "1905.31.00", "UN", "00", 1800, "01", 249, 499, 0, false},
    {"Macarrão espaguete 500 g", "1902.19.00", "UN", "00", 700, "06", 399, 799, 0, false},
    {"Queijo muçarela fatiado", "0406.10.10", "KG", "00", 700, "06", 3990, 5990, 0, true},
    {"Banana prata", "0803.90.00", "KG", "40", 0, "06", 499, 899, 0, true},
    {"Refrigerante de cola 2 L", "2202.10.00", "UN", "60", 1800, "04", 799, 1199, 400, false},
    {"Água mineral sem gás 1,5 L", "2201.10.00", "UN", "60", 1800, "04", 199, 399, 0, false},
    {"Cerveja pilsen lata 350 ml", "2203.00.00", "UN", "60", 1800, "04", 349, 599, 600, false},
    {"Xampu 400 ml", "3305.10.00", "UN", "60", 1800, "04", 1490, 2990, 0, false},
    {"Creme dental 90 g", "3306.10.00", "UN", "60", 1800, "04", 399, 899, 0, false},
    {"Sabonete em barra 85 g", "3401.11.90", "UN", "00", 1800, "01", 199, 449, 0, false},
    {"Papel higiênico folha dupla 12 rolos", "4818.10.00", "PCT", "00", 1800, "01", 1690, 2990, 0, false},
    {"Caderno universitário 10 matérias", "4820.20.00", "UN", "00", 1800, "01", 1990, 3990, 0, false},
    {"Caneta esferográfica azul", "9608.10.00", "CX", "00", 1800, "01", 2490, 4490, 0, false},
    {"Camiseta de algodão", "6109.10.00", "PC", "00", 1800, "01", 3990, 8990, 0, false},
    {"Toalha de banho de algodão", "6302.60.00", "PC", "00", 1800, "01", 3490, 7990, 0, false},
    {"Panela de aço inoxidável 20 cm", "7323.93.00", "UN", "00", 1800, "01", 8990, 19990, 0, false},
    {"Jogo de pratos de plástico", "3924.10.00", "CX", "00", 1800, "01", 2990, 5990, 0, false},
    {"Lâmpada LED 9 W", "8539.52.00", "UN", "00", 1800, "01", 990, 1990, 0, false},
    {"Liquidificador 600 W", "8509.40.10", "UN", "00", 1800, "01", 12990, 24990, 1000, false},
    {"Forno de micro-ondas 20 L", "8516.50.00", "UN", "00", 1800, "01", 49990, 79990, 1000, false},
    {"Refrigerador duas portas 400 L", "8418.10.00", "UN", "00", 1800, "01", 299990, 459990, 1000, false},
    {"Máquina de lavar roupa 12 kg", "8450.11.00", "UN", "00", 1800, "01", 199990, 329990, 1000, false},
    {"Televisor LED 43 pol", "8528.72.00", "UN", "00", 1800, "01", 179990, 289990, 1000, false},
    {"Computador portátil 15,6 pol", "8471.30.19", "UN", "00", 1200, "01", 299990, 549990, 0, false},
    {"Cadeira de escritório", "9401.31.00", "UN", "00", 1800, "01", 49990, 99990, 500, false},
    {"Estante de madeira", "9403.60.00", "UN", "00", 1800, "01", 29990, 69990, 500, false},
};

const Material kMateriais[] = {
    {"Papel sulfite A4 75 g 500 folhas", "4802.56.10", "PCT", "01", 2890},
    {"Bobina de papel térmico 80 mm", "4811.90.90", "UN", "01", 590},
    {"Fita adesiva transparente 45 mm", "3919.10.00", "UN", "03", 790},
    {"Sacola plástica reciclada", "3923.21.90", "PCT", "03", 3490},
    {"Luva de látex descartável", "4015.19.00", "CX", "02", 3990},
    {"Detergente neutro 5 L", "3402.50.00", "UN", "02", 2490},
};

// There are sixteen brand names, returned as they are by marcas().
const char *const kMarcas[] = {
    "Serra Azul", "Boa Safra", "Vale Verde", "Aurora", "Tropical", "Bela Vista", "Primor", "Solar",
    "Ipê", "Jequitibá", "Mantiqueira", "Rio Claro", "Brisa", "Estrela", "Campestre", "Litoral",
};

// Twenty first names here and twenty surnames below give 20 × 20 = 400 possible pairings.
const char *const kPrenomes[] = {
    "Ana", "Bruno", "Carla", "Daniel", "Eduarda", "Fernando", "Gabriela", "Henrique", "Isabela", "João",
    "Juliana", "Lucas", "Mariana", "Natália", "Otávio", "Paula", "Rafael", "Sérgio", "Tatiane", "Vinícius",
};

const char *const kSobrenomes[] = {
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira", "Lima", "Gomes",
    "Costa", "Ribeiro", "Martins", "Carvalho", "Araújo", "Melo", "Barbosa", "Rocha", "Dias", "Moreira",
};

// There are ten lines of business.
const char *const kRamos[] = {
    "Comércio de Alimentos", "Distribuidora de Bebidas", "Utilidades Domésticas", "Materiais de Escritório",
    "Eletrodomésticos", "Confecções", "Mercearia", "Supermercados", "Papelaria", "Móveis",
};

// There are fifteen street names.
const char *const kLogradouros[] = {
    "Rua das Flores", "Avenida Brasil", "Rua Sete de Setembro", "Rua XV de Novembro", "Avenida Getúlio Vargas",
    "Rua Tiradentes", "Rua Dom Pedro II", "Avenida Santos Dumont", "Rua São José", "Rua Barão do Rio Branco",
    "Avenida Presidente Vargas", "Rua Marechal Deodoro", "Rua da Paz", "Avenida das Nações", "Rua do Comércio",
};

// There are twelve neighbourhood names.
const char *const kBairros[] = {
    "Centro", "Jardim América", "Vila Nova", "Santa Cecília", "Boa Vista", "São José", "Jardim Paulista",
    "Vila Maria", "Industrial", "Santo Antônio", "Bela Vista", "Jardim das Palmeiras",
};

// São Paulo first: the company's own state.
const EstadoParceiro kEstados[] = {
    {"SP", 0, "11", 1000, 19999},  {"RJ", 20, "21", 20000, 28999}, {"MG", 20, "31", 30000, 39999},
    {"PR", 15, "41", 80000, 87999}, {"SC", 10, "48", 88000, 89999}, {"RS", 10, "51", 90000, 99999},
    {"BA", 8, "71", 40000, 48999},  {"GO", 7, "62", 74000, 76799}, {"ES", 5, "27", 29000, 29999},
    {"PE", 5, "81", 50000, 56999},
};

// There are 27 rows in alphabetical order of UF, and both rates are in hundredths of a percent.
// For example, {"RJ", 2000, 200} means 20.00 % plus a 2.00 % surcharge. Only AL, RJ and SE have a
// nonzero fcp. SP's 1800 matches the rate most kMercadorias rows carry.
const AliquotaEstado kAliquotas[] = {
    {"AC", 1900, 0}, {"AL", 1900, 100}, {"AM", 2000, 0},   {"AP", 1800, 0}, {"BA", 2050, 0},
    {"CE", 2000, 0}, {"DF", 2000, 0},   {"ES", 1700, 0},   {"GO", 1900, 0}, {"MA", 2200, 0},
    {"MG", 1800, 0}, {"MS", 1700, 0},   {"MT", 1700, 0},   {"PA", 1900, 0}, {"PB", 2000, 0},
    {"PE", 2050, 0}, {"PI", 2100, 0},   {"PR", 1950, 0},   {"RJ", 2000, 200}, {"RN", 1800, 0},
    {"RO", 1950, 0}, {"RR", 2000, 0},   {"RS", 1700, 0},   {"SC", 1700, 0}, {"SE", 1900, 100},
    {"SP", 1800, 0}, {"TO", 2000, 0},
};

// Codes starting "5." or "6." have tpBase "1" (exit), and those starting "1." or "2." have "2"
// (entry). dupli is "S" exactly on the tipo "V" rows. Only 6.108 has consFinal "S". The last two
// fields of each row pair each nature with its NAT_CONTA code.
const NaturezaOperacao kNaturezas[] = {
    {"5.102", "Venda de mercadoria adquirida de terceiros", "V", "1", "S", "N", "VEN"},
    {"5.405", "Venda de mercadoria com ICMS retido por substituição", "V", "1", "S", "N", "VEN"},
    {"6.102", "Venda interestadual de mercadoria adquirida de terceiros", "V", "1", "S", "N", "VEN"},
    {"6.108", "Venda interestadual a não contribuinte", "V", "1", "S", "S", "VEN"},
    {"5.202", "Devolução de compra para comercialização", "D", "1", "N", "N", "DVC"},
    {"5.910", "Remessa em bonificação", "B", "1", "N", "N", "BON"},
    {"5.949", "Outra saída de mercadoria não especificada", "R", "1", "N", "N", "REM"},
    {"1.102", "Compra para comercialização", "V", "2", "S", "N", "COM"},
    {"1.403", "Compra para comercialização com ICMS retido", "V", "2", "S", "N", "COM"},
    {"2.102", "Compra interestadual para comercialização", "V", "2", "S", "N", "COM"},
    {"2.403", "Compra interestadual com ICMS retido", "V", "2", "S", "N", "COM"},
    {"1.202", "Devolução de venda de mercadoria", "D", "2", "N", "N", "DVV"},
    {"2.202", "Devolução interestadual de venda de mercadoria", "D", "2", "N", "N", "DVV"},
    {"1.556", "Compra de material para uso e consumo", "V", "2", "S", "N", "USO"},
    {"2.556", "Compra interestadual de material para uso e consumo", "V", "2", "S", "N", "USO"},
};

} // namespace

// Each accessor returns a span over a static array. The span stays valid for the whole run and
// takes its length from the array, so adding a row needs no other change.
std::span<const TipoMercadoria> tiposMercadoria() { return kMercadorias; }
std::span<const Material> materiais() { return kMateriais; }
std::span<const char *const> marcas() { return kMarcas; }
std::span<const char *const> prenomes() { return kPrenomes; }
std::span<const char *const> sobrenomes() { return kSobrenomes; }
std::span<const char *const> ramos() { return kRamos; }
std::span<const char *const> logradouros() { return kLogradouros; }
std::span<const char *const> bairros() { return kBairros; }
// SP comes first with peso 0. The other nine weights sum to 20 + 20 + 15 + 10 + 10 + 8 + 7 + 5 + 5
// = 100, so each reads as a percentage: RJ's 20 is a fifth.
std::span<const EstadoParceiro> estadosParceiros() { return kEstados; }
// Rates are looked up by UF. For example, SE gives 1900 plus an fcp of 100, for 20.00 % in all.
std::span<const AliquotaEstado> aliquotasEstados() { return kAliquotas; }
std::span<const NaturezaOperacao> naturezas() { return kNaturezas; }

} // namespace demo
