// The EFD ICMS/IPI layout table as compiled-in data: every register and field with its version range,
// generated at build time from app/layout/*.csv by geraleiaute (the rows live in leiaute_dados.cpp).
#pragma once

#include <cstdint>

namespace leiaute {

// Layout versions covered by the table, as numbers (13 = "013").
constexpr int kPrimeiraVersao = 13;
constexpr int kUltimaVersao = 20;
constexpr int kNumVersoes = kUltimaVersao - kPrimeiraVersao + 1;

struct CampoDados
{
    const char *nome;        // field name, e.g. "COD_PART"
    std::uint16_t numero;    // position in the line, 1 = REG
    char tipo;               // 'C', 'N' or 0 when the table gives none
    std::uint16_t tamanho;   // maximum length (N: digits without the comma); 0 = no limit
    bool exato;              // the length must be exactly `tamanho`
    std::int8_t decimais;    // N: most decimals allowed; -1 = an integer
    bool data;               // a DDMMYYYY date
    std::uint8_t verDe;      // first version with the field; 0 = always
    std::uint8_t verAte;     // last version with the field; 0 = open
    const char *obrigatorio; // the guide's mandatory column ("O", "O/O", "OC", ...)
};

struct RegistroDados
{
    const char *codigo;      // e.g. "C100"
    const char *pai;         // parent register; "" for 0000 and 9999
    char bloco;              // '0', 'B', 'C', ... '9'
    std::uint8_t nivel;
    bool unico;              // at most one under each parent
    std::uint8_t verDe;      // version that brought the register in; 0 = older than the table
    std::uint8_t campos[kNumVersoes];   // field count (REG included) per version; 0 = not in that version
    std::uint16_t primeiroCampo;        // index of its first row in kCampos
    std::uint16_t numCampos;            // its rows in kCampos (all versions)
    const char *titulo;
};

extern const CampoDados kCampos[];
extern const RegistroDados kRegistros[];
extern const int kNumRegistros;

} // namespace leiaute
