// Block D writer: the code tables of its enumerations, its named rules and consistency checks.
#include "efdbloco_d.h"

#include "efdbloco_0.h"

namespace {

template <std::size_t N>
const char *fromTable(const char *const (&table)[N], int v)
{
    return v >= 0 && std::size_t(v) < N ? table[v] : "";
}

} // namespace

const char *efdCode(TEfdTipoFreteRedespacho v)
{
    static const char *const t[] = {"0", "1", "2", "9", ""};
    return fromTable(t, v);
}

const char *efdCode(TEfdTipoTarifa v)
{
    static const char *const t[] = {"0", "1", "2", "9"};
    return fromTable(t, v);
}

const char *efdCode(TEfdTpAssinante v)
{
    static const char *const t[] = {"1", "2", "3", "4", "5", "6", ""};
    return fromTable(t, v);
}

const char *efdCode(TEfdIndReceita v)
{
    static const char *const t[] = {"0", "1", "2", "3", "4", "5", "9"};
    return fromTable(t, v);
}

const char *efdCode(TEfdServicoPrestado v)
{
    static const char *const t[] = {"0", "1", "2", "3", "4", "9"};
    return fromTable(t, v);
}

const char *efdCode(TEfdFinEmissaoFaturaEletronica v)
{
    static const char *const t[] = {"0", "3", "4", ""};
    return fromTable(t, v);
}

const char *efdCode(TEfdTipoFaturamentoDocumentoEletronico v)
{
    static const char *const t[] = {"0", "1", "2", ""};
    return fromTable(t, v);
}

const char *efdCode(TEfdIndicadorFormaPagto v)
{
    static const char *const t[] = {"0", "1"};
    return fromTable(t, v);
}

namespace {

using efd::LineScope;

// Line flags of the documents (rules emptyIf).
constexpr std::uint8_t kAnulado = 1;      // cancelled, late-cancelled, denied or voided number ("02" to "05")
constexpr std::uint8_t kInutilizado = 2;  // a voided number ("05"): not even a CT-e key

std::uint8_t flagsD100(const efd::RenderContext &, const TRegistroD100 &r)
{
    return (documentoAnulado(r.COD_SIT) ? kAnulado : 0) | (r.COD_SIT == sdDoctoNumInutilizada ? kInutilizado : 0);
}

std::uint8_t flagsD500(const efd::RenderContext &, const TRegistroD500 &r)
{
    return documentoAnulado(r.COD_SIT) ? kAnulado : 0;
}

// CFOP without blanks and the punctuation it may be typed with ("5.353", "5-353", "(5353)").
void cfopSemPontuacao(LineScope &line, const TRegistroD190 &r)
{
    QString cfop = r.CFOP;
    cfop.removeIf([](QChar c) { return c == u' ' || QStringView(u"(),-./").contains(c); });
    line.textField(cfop);
}

void checkD700(TEfdSPED &w, const TRegistroD700 &r)
{
    w.Check(r.COD_MOD == u"62", QStringLiteral("Registro D700: O código do modelo \"%s\" não está na lista de valores válidos \"%s\"!"),
            {r.COD_MOD, QStringLiteral("62")});
    w.Check(r.COD_SIT == sdRegular || r.COD_SIT == sdRegimeEspecNEsp,
            QStringLiteral("Registro D700: O código da situação do documento fiscal \"%s\" não está na lista de valores válidos \"%s\"!"),
            {QString::fromLatin1(efdCode(r.COD_SIT)), QStringLiteral("00, 08")});
}

} // namespace

#define EFD_BLOCK_CLASS TBloco_D
#define EFD_BLOCK_DEF "bloco_d.def"
#define EFD_BLOCK_CUSTOM_WRITE
#include "efdblockimpl.h"

// The block in its layout's order, after a look at the D600 group: it is not for a profile A file,
// which stops before a line of the block is written.
void TBloco_D::writeRegisters()
{
    if (m_D001.IND_MOV == imComDados && !m_D001.RegistroD600.isEmpty() && Bloco_0
        && Bloco_0->Registro0000().IND_PERFIL == pfPerfilA)
        throw EEfdLivranoException(QStringLiteral("O RegistroD600, não deve ser gerado em movimentações de entrada nem saída, no PerfilA"));
    efdWrite(*this, m_D001);
    m_D990.QTD_LIN_D = writeClosing(RegId::rD990, "D990");
}
