// The rules check: every line of the written file against the rules of its register (length, sign,
// value list, above zero, mandatory), with the guide's exceptions to "mandatory" in C100, C460, C500 and
// D100.
#pragma once

#include "linhaefd.h"
#include "ocorrencia.h"
#include "tabelaerros.h"

#include <functional>
#include <limits>

using AoAchar = std::function<void(const Ocorrencia &)>;

// What one check of a file did.
struct ResultadoConferencia
{
    qint64 linhas = 0;        // lines read
    qint64 ocorrencias = 0;   // findings reported (the failure's included)
    bool concluida = true;    // false when a failure ended the check early
    QString falha;            // why it ended early
    qint64 assinatura = 0;    // bytes after the closing 9999 line (the digital signature), not checked; 0 without any
};

// Whether an empty mandatory field of `regra` is reported on `linha`. The guide's exceptions, kept in one
// table, take a field of the register's layout off the mandatory ones:
// - C100: a cancelled, denied or void-numbered document (COD_SIT, field 6, "02" to "04") keeps only REG,
//   IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC and CHV_NFE; "05" the same without CHV_NFE; an
//   NFC-e (COD_MOD, field 5, "65") has no COD_PART, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI, VL_PIS, VL_COFINS,
//   VL_PIS_ST and VL_COFINS_ST;
// - C460: a cancelled coupon (field 3 "02") keeps only REG, COD_MOD, COD_SIT and NUM_DOC;
// - C500: only an outgoing (field 2 "1") electricity bill (field 5 "06") has mandatory fields, never
//   COD_GRUPO_TENSAO; a void bill (field 6 "02" to "05") keeps only REG, IND_OPER, IND_EMIT, COD_MOD,
//   COD_SIT, SER, NUM_DOC and DT_DOC;
// - D100: a cancelled, denied or void-numbered document (field 6 "02" to "04") keeps only REG, IND_OPER,
//   IND_EMIT, COD_MOD, COD_SIT, SER, SUB, NUM_DOC and CHV_CTE; "05" the same without CHV_CTE;
// - every other register, and a field name the layout does not give the register: always.
// Field names are compared upper-cased.
bool ExigeObrigatorio(const TabelaErros::Regra &regra, const LinhaEfd &linha);

// The findings of one line under the rules `regras` (indexes into `tabela`); returns their number. A
// field after `ultimoCampo` is not required (a line of a layout older than the rules' ends before the
// fields added since).
int ConfereLinha(const TabelaErros &tabela, const QList<qsizetype> &regras, const LinhaEfd &linha, qint64 numero,
                 const AoAchar &aoAchar, int ultimoCampo = std::numeric_limits<int>::max());

// The rules check line by line, for a caller that reads the file itself. A register's rules are selected
// again only when the code changes from one line to the next; a line without a code keeps them.
class ConferenciaRegras
{
public:
    ConferenciaRegras(const TabelaErros &tabela, const AoAchar &aoAchar);

    // Checks one line (already split). A file whose 0000 declares a layout older than the layout table's
    // (before 2019) is not required the fields its lines end before.
    void linha(const LinhaEfd &linha, qint64 numero);
    // The rules of a line whose code is `codigo` (the selection moves only when the code is not empty).
    const QList<qsizetype> &seleciona(QByteArrayView codigo);
    qint64 ocorrencias() const { return m_ocorrencias; }

private:
    const TabelaErros &m_tabela;
    AoAchar m_aoAchar;
    quint64 m_selecionado = chaveDoCodigo({});   // the code whose rules are selected
    const QList<qsizetype> *m_regras;
    qint64 m_ocorrencias = 0;
    bool m_leiauteAntigo = false;
};

// Checks every line of `arquivo`. Nothing is done when the table is empty or the file does not exist.
// A failure (the file cannot be opened or read) ends the check with a finding that says so.
ResultadoConferencia ValidaRegras(const TabelaErros &tabela, const QString &arquivo, const AoAchar &aoAchar);

// The finding that says a check ended early, at line `linha`, and why.
Ocorrencia FalhaDaConferencia(Ocorrencia::Origem origem, qint64 linha, const QString &motivo);

// Runs `percorre` (a check's reading of the file) and makes its result: lines read, the findings the
// check counts (`ocorrencias`, asked at the end), and a failure that ended it early (a FalhaConferencia,
// memory, any other exception) as one more finding reported through `aoAchar`.
ResultadoConferencia ConduzConferencia(Ocorrencia::Origem origem, const AoAchar &aoAchar, const std::function<qint64()> &linhaAtual,
                                       const std::function<void()> &percorre, const std::function<qint64()> &ocorrencias);
