// Block C writer: the code tables, line conditions, named rules and consistency checks of its registers.
#include "efdbloco_c.h"

#include "efdbloco_0.h"
#include "validadores.h"

#include <iterator>

namespace {

template <std::size_t N>
const char *daTabela(const char *const (&tabela)[N], int v)
{
    // Any value outside the table gives an empty code.
    return v >= 0 && std::size_t(v) < N ? tabela[v] : "";
}

} // namespace

const char *efdCode(TEfdIndOperST v)
{
    // The code is the ordinal in one digit.
    static const char *const t[] = {"0", "1"};
    return daTabela(t, v);
}

const char *efdCode(TEfdTipoTitulo v)
{
    // tcOutros, ordinal 4, gives "99"; the codes between "03" and "99" are not in the table.
    static const char *const t[] = {"00", "01", "02", "03", "99"};
    return daTabela(t, v);
}

const char *efdCode(TEfdIndVeicOper v)
{
    // tovVendaOutros, ordinal 4, gives "9".
    static const char *const t[] = {"0", "1", "2", "3", "9"};
    return daTabela(t, v);
}

const char *indPgtoC100(int v, QDate dtIni)
{
    //                                      vista prazo outros semPagamento nenhum
    static const char *const ate2012[] = {"0", "1", "9", "9", ""};
    static const char *const desde2012[] = {"0", "1", "2", "2", ""};
    // The index is the TEfdIndPgto ordinal in the table chosen by dtIni: tpSemPagamento, 3, gives
    // "9" before the cutoff and "2" from it on; tpNenhum and any value past the table give an
    // empty code.
    return daTabela(dtIni < QDate(2012, 7, 1) ? ate2012 : desde2012, v);
}

bool TBloco_C::temItem0200(const QString &codigo)
{
    // Without Block 0 every code counts as missing.
    if (!Bloco_0)
        return false;
    const auto &itens = Bloco_0->Registro0001().Registro0200;
    // A list shorter than what was read is taken as a new one, so the cache is dropped and read
    // from the start; otherwise only entries past m_itens0200Lidos are added, e.g. 5 read and 7
    // listed adds items 5 and 6.
    if (itens.Count() < m_itens0200Lidos) {
        m_itens0200.clear();
        m_itens0200Lidos = 0;
    }
    for (; m_itens0200Lidos < itens.Count(); ++m_itens0200Lidos)
        m_itens0200.insert(itens.Items(int(m_itens0200Lidos))->COD_ITEM);
    // The code is matched exactly, case and blanks included.
    return m_itens0200.contains(codigo);
}

namespace {

using efd::RenderContext;

// Line flags of the documents (rules blankWhenZeroIf / emptyIf).
constexpr std::uint8_t kAnulado = 1;      // cancelled, denied or voided number: its identification alone (C100, C800: amounts when not zero)
constexpr std::uint8_t kModelo65 = 2;     // consumer electronic invoice: no ST or IPI amounts when zero
constexpr std::uint8_t kOutroModelo = 4;  // a bill of a model other than 66: no purpose of issue
constexpr std::uint8_t kEntrada = 8;      // an entry: no recipient indicator
constexpr std::uint8_t kAnuladoSemChave = 16;  // a cancelled, denied or voided bill of a model without a key

std::uint8_t flagsC100(const RenderContext &, const TRegistroC100 &r)
{
    // The flags are distinct bits that OR together: a cancelled model 65 C100 gives 1 | 2 = 3.
    return (documentoAnulado(r.COD_SIT) ? kAnulado : 0) | (r.COD_MOD == u"65" ? kModelo65 : 0);
}

std::uint8_t flagsC500(const RenderContext &, const TRegistroC500 &r)
{
    const bool modelo66 = r.COD_MOD == u"66";
    const bool semValores = documentoAnulado(r.COD_SIT);
    // A cancelled model 28 entry gives 1 | 4 | 8 | 16 = 29; a regular model 66 output gives 0.
    return (semValores ? kAnulado : 0) | (!modelo66 ? kOutroModelo : 0) | (r.IND_OPER != tpSaidaPrestacao ? kEntrada : 0) |
           (semValores && !modelo66 ? kAnuladoSemChave : 0);
}

std::uint8_t flagsC800(const RenderContext &, const TRegistroC800 &r)
{
    return documentoAnulado(r.COD_SIT) ? kAnulado : 0;
}

const char *finDoceC500(int v, QDate)
{
    // Unlike the efdCode tables, a value outside the table throws; fedcNaoDefinida, ordinal 0,
    // gives an empty code. The date is not read.
    static const char *const t[] = {"", "1", "2", "3"};
    if (v < 0 || std::size_t(v) >= std::size(t))
        throw EEfdLivranoException(QStringLiteral("TEfdFinalidadeEmissaoDocumentoEletronico com valor inválido."));
    return t[v];
}

const char *indDestC500(int v, QDate)
{
    // This also throws outside the table; the three recipient kinds give "1", "2" and "9".
    static const char *const t[] = {"1", "2", "9"};
    if (v < 0 || std::size_t(v) >= std::size(t))
        throw EEfdLivranoException(QStringLiteral("TEfdIndicadorDestinatarioAcessante com valor inválido."));
    return t[v];
}

// These profile names fill the %s of the profile messages.
const QString kPerfilA = QStringLiteral("PerfilA");
const QString kPerfilB = QStringLiteral("PerfilB");
const QString kPerfilC = QStringLiteral("PerfilC");

TEfdIndPerfil perfil(const TEfdSPED &w)
{
    return w.context().perfil;
}

// "O RegistroC300, não deve ser gerado em movimentações de saída, no PerfilA, ..." for a list that holds
// registers in a profile that has none.
template <class L>
void relataPerfil(TEfdSPED &w, const L &lista, TEfdIndPerfil proibido, const QString &texto, const QString &nomePerfil)
{
    // Reports only when the list has items and the file's profile is exactly the forbidden one;
    // nomePerfil fills texto's %s.
    if (lista.temItens() && perfil(w) == proibido)
        w.Check(false, texto, {nomePerfil});
}

QString saidaNoPerfil(const char *codigo)
{
    // The register code goes in through %1 while %s is left for Check: "C300" gives "O
    // RegistroC300, não deve ser gerado ... no %s, ...".
    return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08")
        .arg(QLatin1StringView(codigo));
}

QString entradaSaidaNoPerfil(const char *codigo)
{
    return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no %s , conforme ATO COTEPE 09/08")
        .arg(QLatin1StringView(codigo));
}

void checkC001(TEfdSPED &w, const TRegistroC001 &r)
{
    relataPerfil(w, r.RegistroC300, pfPerfilA, saidaNoPerfil("C300"), kPerfilA);
    relataPerfil(w, r.RegistroC350, pfPerfilB, saidaNoPerfil("C350"), kPerfilB);
    relataPerfil(w, r.RegistroC600, pfPerfilA, entradaSaidaNoPerfil("C600"), kPerfilA);
    const RenderContext &c = w.context();
    // Reported only when C495 has items, the period starts on or after the cutoff and the file's
    // UF is "BA"; if any one of these is false, the check passes.
    w.Check(!(r.RegistroC495.temItens() && c.dtIni >= QDate(2014, 1, 1) && c.uf == u"BA"),
            QStringLiteral("A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a este registro devem apresentar o registro C425."));
}

void checkC100(TEfdSPED &w, const TRegistroC100 &r)
{
    // A line break plus an indent that sets each field of the message on its own line.
    const QString quebra = QStringLiteral("\r\n         ");
    // Only model 55 needs a non-blank key, and not when its number was voided.
    w.Check(r.COD_MOD != u"55" || r.COD_SIT == sdDoctoNumInutilizada || !r.CHV_NFE.trimmed().isEmpty(),
            QStringLiteral("(C-C100) Nota: %s") + quebra + QStringLiteral("Série: %s") + quebra + QStringLiteral("Emitida no dia: %s") + quebra +
                QStringLiteral("Modelo: %s") + quebra + QStringLiteral("ChaveNF: %s\r\n"),
            {r.NUM_DOC, r.SER, r.DT_DOC.toString(QStringLiteral("dd/MM/yyyy")), r.COD_MOD, r.CHV_NFE});

    const QString naoNaSaida = QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída, no %s e no %s, conforme ATO COTEPE 09/08");
    const QString naoNaEntrada = QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada, no %s e no %s, conforme ATO COTEPE 09/08");
    // Any IND_OPER other than tpSaidaPrestacao counts as an entry.
    const bool saida = r.IND_OPER == tpSaidaPrestacao;
    // These four checks look at the direction alone, not at the file's profile; both profile names
    // fill the message.
    w.Check(!(saida && r.RegistroC120.temItens()), naoNaSaida.arg(u"C120"), {kPerfilA, kPerfilB});
    w.Check(!(!saida && r.RegistroC130.temItens()), naoNaEntrada.arg(u"C130"), {kPerfilA, kPerfilB});
    w.Check(!(!saida && r.RegistroC160.temItens()), naoNaEntrada.arg(u"C160"), {kPerfilA, kPerfilB});
    w.Check(!(!saida && r.RegistroC165.temItens()), naoNaEntrada.arg(u"C165"), {kPerfilA, kPerfilB});

    // The conversion details of an entry's item belong to entries outside profile C.
    if (saida || perfil(w) == pfPerfilC) {
        const QString texto = QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída ou %s, conforme ATO COTEPE 09/08");
        // Each C170 is checked, so a document can report once per item that carries C180 or C181.
        for (const auto &item : r.RegistroC170) {
            w.Check(!item->RegistroC180.temItens(), texto.arg(u"C180"), {kPerfilC});
            w.Check(!item->RegistroC181.temItens(), texto.arg(u"C181"), {kPerfilC});
        }
    }
}

void checkC105(TEfdSPED &w, const TRegistroC105 &r)
{
    w.Check(efd::isValidUf(r.UF), QStringLiteral("(C-C105) UF DESTINO: A UF \"%s\" informada é inválida!"), {r.UF});
}

void checkC300(TEfdSPED &w, const TRegistroC300 &r)
{
    relataPerfil(w, r.RegistroC310, pfPerfilA, saidaNoPerfil("C310"), kPerfilA);
    relataPerfil(w, r.RegistroC320, pfPerfilA, saidaNoPerfil("C320"), kPerfilA);
}

void checkC320(TEfdSPED &w, const TRegistroC320 &r)
{
    relataPerfil(w, r.RegistroC321, pfPerfilA, saidaNoPerfil("C321"), kPerfilA);
}

void checkC350(TEfdSPED &w, const TRegistroC350 &r)
{
    relataPerfil(w, r.RegistroC370, pfPerfilB, saidaNoPerfil("C370"), kPerfilB);
    relataPerfil(w, r.RegistroC390, pfPerfilB, saidaNoPerfil("C390"), kPerfilB);
}

void checkC405(TEfdSPED &w, const TRegistroC405 &r)
{
    relataPerfil(w, r.RegistroC460, pfPerfilB, saidaNoPerfil("C460"), kPerfilB);
}

void checkC420(TEfdSPED &w, const TRegistroC420 &r)
{
    // Same profile test as the others, but the message says C425 is not mandatory rather than
    // forbidden.
    relataPerfil(w, r.RegistroC425, pfPerfilA, QStringLiteral("O RegistroC425, não é obrigatório no %s."), kPerfilA);
}

void checkC425(TEfdSPED &w, const TRegistroC425 &r)
{
    // The cast needs w to be the TBloco_C; the item is looked up in its cached set of Block 0
    // codes.
    w.Check(static_cast<TBloco_C &>(w).temItem0200(r.COD_ITEM),
            QStringLiteral("(C-C425) ITENS: O código do item \"%s\" não existe no registro 0200!"), {r.COD_ITEM});
}

void checkC460(TEfdSPED &w, const TRegistroC460 &r)
{
    relataPerfil(w, r.RegistroC465, pfPerfilB, saidaNoPerfil("C465"), kPerfilB);
    relataPerfil(w, r.RegistroC470, pfPerfilB, saidaNoPerfil("C470"), kPerfilB);
}

// Consumption classes of water bills (model 29): table 4.4.2 of the layout.
bool classeAgua(const QString &c)
{
    // Built once, on the first call, by a lambda run at once; later calls only look up, with an
    // exact match.
    static const QSet<QString> classes = [] {
        QSet<QString> s;
        for (const char *x : {"00", "01", "02", "03", "04", "05", "06", "07", "20", "21", "22", "23", "24", "25", "26",
                              "27", "80", "90", "91", "92", "93", "94", "95", "96", "97", "99"})
            s.insert(QString::fromLatin1(x));
        return s;
    }();
    return classes.contains(c);
}

void checkC500(TEfdSPED &w, const TRegistroC500 &r)
{
    const bool energiaOuGas = r.COD_MOD == u"06" || r.COD_MOD == u"28";
    // A model outside 06, 28 and 29 is reported here and, unless the bill is cancelled, fails the
    // class check below as well.
    w.Check(energiaOuGas || r.COD_MOD == u"29", QStringLiteral("Registro C500 : O código do modelo \"%s\" não está na lista de valores válidos \"%s\" !"),
            {r.COD_MOD, QStringLiteral("[06, 28, 29]")});
    static const QStringList classesEnergia = QStringLiteral("01,02,03,04,05,06,07,08").split(u',');
    // A cancelled, denied or void bill carries its identification alone: it has no consumption class.
    const bool classeValida = documentoAnulado(r.COD_SIT) ||
                              (energiaOuGas ? classesEnergia.contains(r.COD_CONS) : r.COD_MOD == u"29" && classeAgua(r.COD_CONS));
    // Model 06 with class "08" passes, model 29 with "08" fails because table 4.4.2 lacks it, and
    // a cancelled bill passes with any class.
    w.Check(classeValida,
            QStringLiteral("Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os valores válidos são \"%s\". "
                           "Se o modelo for 29 (água canalizada), o valor deve constar da Tabela 4.4.2 do Ato COTEPE/ICMS nº 09, de 18 de abril de 2008. !"),
            {QStringLiteral("[01, 02, 03, 04, 05, 06, 07, 08]")});
    // C510 is reported in profile B only.
    relataPerfil(w, r.RegistroC510, pfPerfilB, entradaSaidaNoPerfil("C510"), kPerfilB);
}

void checkC600(TEfdSPED &w, const TRegistroC600 &r)
{
    // Each C600 child list is reported on its own in profile A.
    relataPerfil(w, r.RegistroC601, pfPerfilA, entradaSaidaNoPerfil("C601"), kPerfilA);
    relataPerfil(w, r.RegistroC610, pfPerfilA, entradaSaidaNoPerfil("C610"), kPerfilA);
    relataPerfil(w, r.RegistroC690, pfPerfilA, entradaSaidaNoPerfil("C690"), kPerfilA);
}

} // namespace

// Both macros are set right before efdblockimpl.h, which reads them for TBloco_C and bloco_c.def.
#define EFD_BLOCK_CLASS TBloco_C
#define EFD_BLOCK_DEF "bloco_c.def"
#include "efdblockimpl.h"
