// One row of the rules table CDSTabErros: the rule of one field of one register, as loaded from
// "regras_sped.xml" (column names as in the rules table).
#pragma once

#include <QString>
#include <optional>

struct RegraCampo
{
    QString NRREGISTRO;                   // "id" of the enclosing "registro"
    int NRCAMPO = 0;                      // "n": position in the line, 1 = REG
    QString NMCAMPO;                      // "descricao", its first 254 characters
    QString IDCAMPO;                      // "id" of the "campo"
    int NRTAMANHO = 0;                    // "tamanho": the most characters; 0 = no limit
    QString DSROTULO;                     // "rotulo", its first 30 characters
    QString DSTIPO;                       // "tipo": "N", "C" or anything else (no check)
    std::optional<QString> DSVALIDACAO;   // the list's keys, or "REGRA_MAIOR_ZERO"; none without either
    QString IDOBRIGATORIO = QStringLiteral("N");   // "S" when mandatory
};
