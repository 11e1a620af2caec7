// Documents with items and summary lines, one at a time: the summary lines' keys once, their amounts
// against the items of that key, the document's totals against its summary lines, and the void
// documents' short form. Each family is one row of kFamilias; what only one family has is a small named
// function of its row.
#include "conferentes.h"

#include "efd/validadores.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <QStringList>

namespace conferencia {

namespace {

// The keys of the documents read so far, for a document given twice. Each key is kept once, packed (a
// digit in half a byte, a field's end in half a byte, any other byte in one and a half), after its line's
// number, in blocks of 1 MiB; a table of 8-byte slots (24 bits of the key's hash and the key's place)
// finds it again, no fuller than three quarters. A document of ordinary fields costs its packed key (an
// NF-e's about 35 bytes), 4 to 6 bytes of line number and length, and 11 to 21 bytes of table.
class ChavesVistas
{
public:
    void inicia()
    {
        m_chave.clear();
        m_meio = false;
    }
    // The next field of the key being made.
    void junta(QByteArrayView campo)
    {
        for (const char c : campo) {
            if (c >= '0' && c <= '9') {
                meioByte(quint8(c - '0'));
            } else {
                meioByte(0xB);
                meioByte(quint8(quint8(c) >> 4));
                meioByte(quint8(c & 0xF));
            }
        }
        meioByte(0xA);
    }
    // The line of the document read before with the key made; 0 when none was (the key is then kept with
    // `linha`).
    qint64 confere(qint64 linha)
    {
        if ((m_n + 1) * 4 > m_tabela.size() * 3)
            cresce();
        const quint64 h = espalha(m_chave.data(), m_chave.size());
        const quint64 marca = h >> 40, mascara = m_tabela.size() - 1;
        std::size_t i = std::size_t(h & mascara);
        for (; m_tabela[i]; i = (i + 1) & mascara) {
            if ((m_tabela[i] >> 40) != marca)
                continue;
            const Lida r = le((m_tabela[i] & kLugar) - 1);
            if (r.tamanho == m_chave.size() && std::memcmp(r.bytes, m_chave.data(), r.tamanho) == 0)
                return r.linha;
        }
        m_tabela[i] = (marca << 40) | (guarda(linha) + 1);
        ++m_n;
        return 0;
    }

private:
    static constexpr std::size_t kBloco = std::size_t(1) << 20;
    static constexpr quint64 kLugar = (quint64(1) << 40) - 1;

    struct Lida
    {
        qint64 linha;
        std::size_t tamanho;
        const quint8 *bytes;
    };

    void meioByte(quint8 n)
    {
        if (m_meio)
            m_chave.back() = quint8((m_chave.back() & 0xF0) | n);
        else
            m_chave.push_back(quint8(n << 4 | 0xF));
        m_meio = !m_meio;
    }

    static quint64 espalha(const quint8 *b, std::size_t n)
    {
        quint64 h = 0xcbf29ce484222325ull;
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 0x100000001b3ull;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }

    static std::size_t leNumero(const quint8 *&p)
    {
        std::size_t v = 0;
        for (int s = 0;; s += 7) {
            const quint8 b = *p++;
            v |= std::size_t(b & 0x7F) << s;
            if (!(b & 0x80))
                return v;
        }
    }
    static void poeNumero(quint8 *&p, std::size_t v)
    {
        for (; v >= 0x80; v >>= 7)
            *p++ = quint8(v | 0x80);
        *p++ = quint8(v);
    }

    Lida le(quint64 lugar) const
    {
        const quint8 *p = m_blocos[std::size_t(lugar / kBloco)].get() + lugar % kBloco;
        Lida r;
        r.linha = qint64(leNumero(p));
        r.tamanho = leNumero(p);
        r.bytes = p;
        return r;
    }

    // Keeps the key made; its place.
    quint64 guarda(qint64 linha)
    {
        const std::size_t precisa = 20 + m_chave.size();
        if (m_blocos.empty() || m_usado + precisa > kBloco) {
            m_blocos.push_back(std::make_unique_for_overwrite<quint8[]>(std::max(kBloco, precisa)));
            m_usado = 0;
        }
        const quint64 lugar = quint64(m_blocos.size() - 1) * kBloco + m_usado;
        quint8 *p = m_blocos.back().get() + m_usado;
        quint8 *const inicio = p;
        poeNumero(p, std::size_t(linha));
        poeNumero(p, m_chave.size());
        std::memcpy(p, m_chave.data(), m_chave.size());
        m_usado += std::size_t(p - inicio) + m_chave.size();
        return lugar;
    }

    void cresce()
    {
        std::vector<quint64> velha(std::max<std::size_t>(1024, m_tabela.size() * 2));
        velha.swap(m_tabela);
        const quint64 mascara = m_tabela.size() - 1;
        for (const quint64 s : velha) {
            if (!s)
                continue;
            const Lida r = le((s & kLugar) - 1);
            std::size_t i = std::size_t(espalha(r.bytes, r.tamanho) & mascara);
            while (m_tabela[i])
                i = (i + 1) & mascara;
            m_tabela[i] = s;
        }
    }

    std::vector<quint8> m_chave;   // the key being made
    bool m_meio = false;
    std::vector<std::unique_ptr<quint8[]>> m_blocos;
    std::size_t m_usado = 0;   // of the last block
    std::vector<quint64> m_tabela;
    std::size_t m_n = 0;
};

struct Familia;

// The open document.
struct Documento
{
    const Familia *familia = nullptr;
    Guardada cab;
    QByteArray codSit, codMod, indEmit, indOper;
    quint64 cfopPrimeiroItem = 0;   // chaveDoCodigo() of the first item's CFOP; 0 before it
    std::vector<Combinacao> itens;     // by combination
    std::vector<Combinacao> resumos;
    std::array<qint64, 6> soma{};      // of the summary lines, by Familia::totais
    qint64 somaVlItem = 0;
    int nItens = 0;
    std::vector<quint64> numItens;   // few per document: searched in order

    bool anulado() const { return codSit == "02" || codSit == "03" || codSit == "04" || codSit == "05"; }
};

// A field of a document's key: always, or only in a third party's document (IND_EMIT 1).
struct CampoChave
{
    const char *nome = nullptr;
    bool soTerceiro = false;
};

// A key that a document must not repeat, the rule it breaks, and which documents have it (nullptr: all).
struct Repeticao
{
    std::array<CampoChave, 8> campos;
    Regra regra;
    bool (*aplica)(const Documento &);
};

// What a family checks of the CFOP and the CST_ICMS of its items and summary lines.
enum Codigos : quint8 {
    ItemSentido = 1,          // the item's CFOP goes the document's way (IND_OPER)
    ItensMesmoGrupo = 2,      // every item's CFOP starts with the same digit
    ResumoSentido = 4,        // the summary line's CFOP goes the document's way
    ResumoSemTitulo = 8,      // the summary line's CFOP is no group title (x.x00, x.x50)
    ResumoCstNacional = 16,   // the summary line's CST_ICMS starts with 0
    ResumoNfce = 32,          // an NFC-e's summary line: an outgoing CFOP within the state (5)
    ItensSoNaSaida = 64,      // items only in an output (IND_OPER 1) and never in an electronic bill (66)
};

// A total of the document against the sum of a field of its summary lines.
struct Total
{
    const char *campoDocumento;
    const char *campoResumo;
    Regra regra;
};

struct Familia
{
    const char *documento, *item, *resumo;
    // The amounts an item adds to its combination, and the summary line's fields compared with them (the
    // first `comparados`).
    std::array<const char *, 4> camposItem, camposResumo;
    int comparados;
    std::array<Total, 6> totais;   // up to six; campoDocumento nullptr ends the list
    bool numItemUnico;
    quint8 codigos;   // Codigos
    bool terceiroEntrada;   // a third party's document (IND_EMIT 1) is an entry (IND_OPER 0)
    // The access key's field (nullptr: none) and the documents whose key is required or checked.
    const char *campoChave;
    bool (*temChave)(const Documento &);
    // The documents whose SER has three positions (nullptr: none).
    bool (*serieTres)(const Documento &);
    // The keys a document must not repeat, in order: a document that repeats one is not checked for the
    // next. An empty list of fields ends them.
    std::array<Repeticao, 2> repeticoes;
    // Whether the summary lines are compared with the items: nullptr, whenever there are items.
    bool (*resumoConfereItens)(const Documento &);
    // The void form of the document (COD_SIT 02 to 05): its identification alone. nullptr: not checked here.
    void (*soIdentificacao)(const Documento &, const LinhaConferida &, Relator &);
    // Rules of the family alone, when the document closes (after its summary lines are summed).
    void (*aoFechar)(const Documento &, LinhaGuardada &, Relator &, int versao);
    // Rules of the family alone on the document's own line, when it opens.
    void (*aoAbrir)(const Documento &, const LinhaConferida &, Relator &, const Abertura &);
};

// ---- what only some families have

// The keys required and checked among the invoices: an NF-e's, and an own NFC-e's (not a third party's).
bool notaTemChave(const Documento &d)
{
    return d.codMod == "55" || (d.codMod == "65" && d.indEmit == "0");
}

// An electronic bill (model 66) has a key.
bool contaTemChave(const Documento &d)
{
    return d.codMod == "66";
}

// A CT-e (57), a BP-e (63) and a CT-e OS (67) have a key; the series of a CT-e and a CT-e OS has three
// positions.
bool transporteTemChave(const Documento &d)
{
    return d.codMod == "57" || d.codMod == "63" || d.codMod == "67";
}

bool transporteSerieTres(const Documento &d)
{
    return d.codMod == "57" || d.codMod == "67";
}

// An invoice other than an NF-e and an NFC-e.
bool notaDePapel(const Documento &d)
{
    return d.codMod != "55" && d.codMod != "65";
}

// An own NF-e or NFC-e lists only some items; complementary documents and those of a special regime
// (COD_SIT 06, 07, 08) need no items: the summary lines are not compared with them.
bool notaConfereItens(const Documento &d)
{
    return !((d.indEmit == "0" && (d.codMod == "55" || d.codMod == "65")) || d.codSit == "06" || d.codSit == "07" || d.codSit == "08");
}

void confereTotal(const Documento &d, LinhaGuardada &cab, Relator &r, Regra regra, const char *campo, qint64 esperado, const QString &deOnde)
{
    if (const auto x = cab.valor(campo); x && *x != esperado)
        r.confere(regra, d.cab, campo, *x, esperado, deOnde);
}

void notaAoFechar(const Documento &d, LinhaGuardada &cab, Relator &r, int)
{
    if (d.nItens > 0 && d.codMod != "55" && d.indEmit == "1" && (d.codSit == "00" || d.codSit == "01"))
        confereTotal(d, cab, r, Regra::C100_VL_MERC, "VL_MERC", d.somaVlItem, QStringLiteral("da soma de VL_ITEM dos registros C170 do documento"));
    // A regular paper document (any model but the NF-e and the NFC-e), own or a third party's, lists its
    // items; complementary documents and those of a special regime need their summary lines only.
    if (d.nItens == 0 && (d.codSit == "00" || d.codSit == "01") && d.codMod != "55" && d.codMod != "65")
        r.achado(Regra::C100_SEM_C170, d.cab, nullptr, QStringLiteral("Documento sem registro C170"), {});
}

// The invoice's dates against the period and each other: issued and entered (or left) by the period's end,
// not entered before it was issued; a document of a special regime (COD_SIT 08) may be, with a warning.
// Dates that are not dates are the field check's.
void notaDatas(const Documento &d, const LinhaConferida &l, Relator &r, const Abertura &a)
{
    const qint64 dtDoc = dia(l.campo("DT_DOC")), dtES = dia(l.campo("DT_E_S"));
    if (a.dtFin && dtDoc > a.dtFin)
        r.aqui(Regra::C100_DT_DOC, l, "DT_DOC", QStringLiteral("DT_DOC posterior ao fim do período (DT_FIN %1)").arg(textoDia(a.dtFin)), l.campo("DT_DOC"));
    if (!dtES)
        return;
    if (a.dtFin && dtES > a.dtFin)
        r.aqui(Regra::C100_DT_E_S, l, "DT_E_S", QStringLiteral("DT_E_S posterior ao fim do período (DT_FIN %1)").arg(textoDia(a.dtFin)), l.campo("DT_E_S"));
    else if (dtDoc && dtES < dtDoc)
        r.aqui(d.codSit == "08" ? Regra::C100_DT_E_S_REGIME : Regra::C100_DT_E_S, l, "DT_E_S",
               QStringLiteral("DT_E_S anterior a DT_DOC (%1)").arg(textoDia(dtDoc)), l.campo("DT_E_S"));
}

// A denied invoice (COD_SIT 04) or a voided number (05) is an electronic one's alone.
void notaSituacao(const Documento &d, const LinhaConferida &l, Relator &r)
{
    if ((d.codSit == "04" || d.codSit == "05") && d.codMod != "55" && d.codMod != "65")
        r.aqui(Regra::C100_COD_SIT_MODELO, l, "COD_SIT",
               QStringLiteral("COD_SIT %1 só se aplica a NF-e (modelo 55) e NFC-e (modelo 65)").arg(txt(d.codSit)), d.codSit);
}

// An NFC-e (65) is an output to a consumer: no participant, and no tax the consumer sale does not have.
// A void one's fields are its short form's (notaAnulada).
void notaNfce(const Documento &d, const LinhaConferida &l, Relator &r)
{
    if (d.codMod != "65")
        return;
    if (d.indOper == "0")
        r.aqui(Regra::C100_NFCE, l, "IND_OPER", QStringLiteral("NFC-e (modelo 65) não pode ser de entrada (IND_OPER 0)"), d.indOper);
    if (d.anulado())
        return;
    for (const char *nome : {"COD_PART", "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI", "VL_PIS", "VL_COFINS", "VL_PIS_ST", "VL_COFINS_ST"})
        if (const QByteArrayView v = l.campo(nome); !v.isEmpty())
            r.aqui(Regra::C100_NFCE, l, nome, QStringLiteral("Campo %1 deve ficar vazio em NFC-e (modelo 65)").arg(QLatin1String(nome)), v);
}

void notaAoAbrir(const Documento &d, const LinhaConferida &l, Relator &r, const Abertura &a)
{
    notaDatas(d, l, r, a);
    notaSituacao(d, l, r);
    notaNfce(d, l, r);
    // A void document's key is its short form's (notaAnulada).
    if (!d.anulado() && notaTemChave(d) && l.campo("CHV_NFE").isEmpty())
        r.aqui(Regra::C100_CHV_NFE, l, "CHV_NFE",
               QStringLiteral("Campo CHV_NFE é obrigatório em documento de modelo %1%2").arg(txt(d.codMod), d.codMod == "65" ? QStringLiteral(" próprio") : QString()),
               {});
}

void contaAoFechar(const Documento &d, LinhaGuardada &cab, Relator &r, int versao)
{
    if (versao < 16 || !cab.valor("VL_DOC"))
        return;
    const qint64 esperado = cab.valor0("VL_FORN") + cab.valor0("VL_DA") + cab.valor0("VL_SERV_NT") + cab.valor0("VL_TERC") - cab.valor0("VL_DESC")
                            - cab.valor0("ENER_INJET") - cab.valor0("OUTRAS_DED");
    confereTotal(d, cab, r, Regra::C500_VL_DOC, "VL_DOC", esperado,
                 QStringLiteral("de VL_FORN + VL_DA + VL_SERV_NT + VL_TERC - VL_DESC - ENER_INJET - OUTRAS_DED"));
}

bool soDigitos(QByteArrayView t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two numbers written with or without leading zeros are the same; an empty text is 0. Texts that are not
// numbers are never the same.
bool mesmoNumero(QByteArrayView a, QByteArrayView b)
{
    if (!soDigitos(a) || !soDigitos(b))
        return false;
    auto semZeros = [](QByteArrayView t) {
        while (!t.isEmpty() && t.front() == '0')
            t = t.sliced(1);
        return t;
    };
    return semZeros(a) == semZeros(b);
}

// The access key's check digit: modulus 11 of its first 43 digits weighted 2 to 9 from the right, 0 when
// the remainder is 0 or 1.
char digitoDaChave(QByteArrayView chave)
{
    int soma = 0, peso = 2;
    for (qsizetype i = 42; i >= 0; --i) {
        soma += (chave[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return char('0' + (resto < 2 ? 0 : 11 - resto));
}

// A cancelled, denied or voided invoice, bill, transport or telecom document carries its identification
// alone: an invoice with its key (an NF-e's and an own NFC-e's, but for a voided number), a bill and a
// telecom document with their date (an electronic bill, model 66, with its key), a transport document
// with its CT-e key (models 57, 63 and 67, but for a voided number). Every other filled field is an
// error, and so is a missing date or key.
void soIdentificacao(const Documento &d, const LinhaConferida &l, Relator &r, std::array<const char *, 2> proprios, const char *exigido)
{
    static const char *const kIdentificacao[] = {"REG", "IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC"};
    const auto mantido = [&](const char *nome) {
        for (const char *c : kIdentificacao)
            if (std::strcmp(c, nome) == 0)
                return true;
        for (const char *c : proprios)
            if (c && std::strcmp(c, nome) == 0)
                return true;
        return false;
    };
    const auto &campos = l.registro().camposDaVersao(l.versao());
    for (int j = 0; j < campos.size(); ++j) {
        const char *nome = campos[j]->nome;
        if (mantido(nome))
            continue;
        if (const QByteArrayView v = apara(l.linha().campo(j + 1)); !v.isEmpty())
            r.aqui(Regra::DOC_ANULADO_CAMPOS, l, nome,
                   QStringLiteral("Campo %1 deve ficar vazio em documento com COD_SIT %2").arg(QLatin1String(nome), txt(d.codSit)), v);
    }
    if (exigido && l.campo(exigido).isEmpty())
        r.aqui(Regra::DOC_ANULADO_CAMPOS, l, exigido,
               QStringLiteral("Campo %1 é obrigatório em documento com COD_SIT %2").arg(QLatin1String(exigido), txt(d.codSit)), {});
}

// The key of an NF-e and an own NFC-e is required but for a voided number; a voided number may carry it.
void notaAnulada(const Documento &d, const LinhaConferida &l, Relator &r)
{
    const bool chave = d.codSit != "05" && (d.codMod == "55" || (d.codMod == "65" && d.indEmit == "0"));
    soIdentificacao(d, l, r, {"CHV_NFE", nullptr}, chave ? "CHV_NFE" : nullptr);
}

void contaAnulada(const Documento &d, const LinhaConferida &l, Relator &r)
{
    soIdentificacao(d, l, r, {"DT_DOC", d.codMod == "66" ? "CHV_DOCe" : nullptr}, "DT_DOC");
}

void transporteAnulado(const Documento &d, const LinhaConferida &l, Relator &r)
{
    const bool cte = d.codSit != "05" && (d.codMod == "57" || d.codMod == "63" || d.codMod == "67");
    soIdentificacao(d, l, r, {"SUB", "CHV_CTE"}, cte ? "CHV_CTE" : nullptr);
}

void telecomAnulado(const Documento &d, const LinhaConferida &l, Relator &r)
{
    soIdentificacao(d, l, r, {"DT_DOC", nullptr}, "DT_DOC");
}

#define ICMS_ST "VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_ST", "VL_ICMS_ST"
#define ICMS_UF "VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_UF", "VL_ICMS_UF"
#define FIM {nullptr, nullptr, Regra::RESUMO_UNICO}

#define T(nome) CampoChave{nome, true}
#define SEM_REPETICAO {{}, Regra::DOC_REPETIDO, nullptr}

// The families of documents. A new family: one row here, its registers in interessesDocumentos() come
// from this table, its rules in regrascruzadas.def, its cases in tests/app/conferencia/casos/.
const Familia kFamilias[] = {
    {"C100", "C170", "C190", {ICMS_ST}, {ICMS_ST}, 4,
     {{{"VL_DOC", "VL_OPR", Regra::C100_VL_DOC}, {"VL_BC_ICMS", "VL_BC_ICMS", Regra::C100_SOMA_C190}, {"VL_ICMS", "VL_ICMS", Regra::C100_SOMA_C190},
       {"VL_BC_ICMS_ST", "VL_BC_ICMS_ST", Regra::C100_SOMA_C190}, {"VL_ICMS_ST", "VL_ICMS_ST", Regra::C100_SOMA_C190},
       {"VL_IPI", "VL_IPI", Regra::C100_SOMA_C190}}},
     true, ItemSentido | ItensMesmoGrupo | ResumoSentido | ResumoNfce, true, "CHV_NFE", notaTemChave, notaTemChave,
     {{{{{{"IND_OPER"}, {"IND_EMIT"}, T("COD_PART"), {"COD_MOD"}, {"COD_SIT"}, {"SER"}, {"NUM_DOC"}, {"CHV_NFE"}}}, Regra::DOC_REPETIDO, nullptr},
       {{{{"IND_EMIT"}, {"COD_SIT"}, {"COD_PART"}, {"SER"}, {"NUM_DOC"}}}, Regra::C100_REPETIDO, notaDePapel}}},
     notaConfereItens, notaAnulada, notaAoFechar, notaAoAbrir},
    {"C500", "C510", "C590", {ICMS_ST}, {ICMS_ST}, 4,
     {{{"VL_ICMS", "VL_ICMS", Regra::C500_SOMA_C590}, {"VL_ICMS_ST", "VL_ICMS_ST", Regra::C500_SOMA_C590}, FIM}},
     false, ResumoSentido | ResumoSemTitulo | ItensSoNaSaida, false, "CHV_DOCe", contaTemChave, nullptr,
     {{{{{{"IND_OPER"}, {"IND_EMIT"}, {"COD_PART"}, {"SER"}, {"SUB"}, {"NUM_DOC"}, {"DT_DOC"}, {"CHV_DOCe"}}}, Regra::DOC_REPETIDO, nullptr}, SEM_REPETICAO}},
     nullptr, contaAnulada, contaAoFechar, nullptr},
    {"D100", nullptr, "D190", {ICMS_ST}, {ICMS_ST}, 0,
     {{{"VL_BC_ICMS", "VL_BC_ICMS", Regra::D100_SOMA_D190}, {"VL_ICMS", "VL_ICMS", Regra::D100_SOMA_D190}, FIM}},
     false, ResumoSentido | ResumoSemTitulo | ResumoCstNacional, true, "CHV_CTE", transporteTemChave, transporteSerieTres,
     {{{{{{"IND_EMIT"}, {"NUM_DOC"}, {"COD_MOD"}, {"SER"}, {"SUB"}, T("COD_PART"), {"CHV_CTE"}}}, Regra::DOC_REPETIDO, nullptr}, SEM_REPETICAO}},
     nullptr, transporteAnulado, nullptr, nullptr},
    {"D500", "D510", "D590", {ICMS_UF}, {ICMS_UF}, 2, {{FIM}}, false, ItensMesmoGrupo | ResumoCstNacional | ItensSoNaSaida, false, nullptr, nullptr, nullptr,
     {{{{{{"IND_OPER"}, {"IND_EMIT"}, {"COD_PART"}, {"SER"}, {"SUB"}, {"NUM_DOC"}, {"DT_DOC"}}}, Regra::DOC_REPETIDO, nullptr}, SEM_REPETICAO}},
     nullptr, telecomAnulado, nullptr, nullptr},
};

#undef SEM_REPETICAO
#undef T
#undef FIM
#undef ICMS_UF
#undef ICMS_ST

class ConfereDocumentos : public Conferente
{
public:
    ConfereDocumentos(Relator &relator, const Abertura &abertura) : m_relator(relator), m_abertura(abertura)
    {
        const Leiaute &leiaute = relator.campos().leiaute();
        m_papel.assign(std::size_t(leiaute.numRegistros()), {nullptr, Nenhum});
        for (const Familia &f : kFamilias) {
            m_papel[std::size_t(leiaute.indice(f.documento))] = {&f, Abre};
            if (f.item)
                m_papel[std::size_t(leiaute.indice(f.item))] = {&f, Item};
            m_papel[std::size_t(leiaute.indice(f.resumo))] = {&f, Resumo};
        }
    }

    void linha(const LinhaConferida &l) override
    {
        const auto [f, papel] = m_papel[std::size_t(l.indice())];
        switch (papel) {
        case Abre:
            abre(*f, l);
            break;
        case Item:
            if (m_doc.familia == f)
                item(l);
            break;
        case Resumo:
            if (m_doc.familia == f)
                resumo(l);
            break;
        case Nenhum:
            break;
        }
    }

    void fecha() override { fechaDocumento(); }

private:
    enum Papel : quint8 { Nenhum, Abre, Item, Resumo };

    void abre(const Familia &f, const LinhaConferida &l)
    {
        fechaDocumento();
        m_doc.familia = &f;
        l.guarda(m_doc.cab);
        auto copia = [](QByteArray &destino, QByteArrayView v) {
            destino.resize(v.size());
            if (!v.isEmpty())
                std::memcpy(destino.data(), v.data(), std::size_t(v.size()));
        };
        copia(m_doc.codSit, l.campo("COD_SIT"));
        copia(m_doc.codMod, l.campo("COD_MOD"));
        copia(m_doc.indEmit, l.campo("IND_EMIT"));
        copia(m_doc.indOper, l.campo("IND_OPER"));
        if (f.soIdentificacao && m_doc.anulado())
            f.soIdentificacao(m_doc, l, m_relator);
        if (f.terceiroEntrada && m_doc.indEmit == "1" && !m_doc.indOper.isEmpty() && m_doc.indOper != "0")
            m_relator.aqui(Regra::DOC_TERCEIRO_ENTRADA, l, "IND_OPER", QStringLiteral("Documento emitido por terceiro (IND_EMIT 1) deve ser de entrada: IND_OPER 0"),
                           m_doc.indOper);
        if (f.serieTres && f.serieTres(m_doc))
            if (const QByteArrayView ser = l.campo("SER"); ser.size() != 3)
                m_relator.aqui(Regra::SERIE_TRES_POSICOES, l, "SER",
                               QStringLiteral("SER deve ter três posições (000 quando sem série) em documento de modelo %1").arg(txt(m_doc.codMod)), ser);
        if (f.campoChave && f.temChave(m_doc))
            confereChave(l, f.campoChave);
        if (f.aoAbrir)
            f.aoAbrir(m_doc, l, m_relator, m_abertura);
        confereRepeticao(f, l);
    }

    void item(const LinhaConferida &l)
    {
        Documento &d = m_doc;
        if (d.familia->numItemUnico) {
            const QByteArrayView num = l.campo("NUM_ITEM");
            if (!num.isEmpty()) {
                const quint64 k = chaveDoCodigo(num);
                if (k != kCodigoLongo && std::find(d.numItens.cbegin(), d.numItens.cend(), k) != d.numItens.cend())
                    m_relator.aqui(Regra::NUM_ITEM_UNICO, l, "NUM_ITEM", QStringLiteral("Número de item repetido no documento"), num);
                else
                    d.numItens.push_back(k);
            }
        }
        // Items listed only by a paper bill the company issued: once per document.
        if ((d.familia->codigos & ItensSoNaSaida) && d.nItens == 0 && (d.indOper != "1" || d.codMod == "66"))
            m_relator.aqui(Regra::ITENS_SO_SAIDA, l, nullptr,
                           d.indOper != "1" ? QStringLiteral("Registro %1 só é informado em documento de saída (IND_OPER 1)").arg(txt(l.codigo()))
                                            : QStringLiteral("Registro %1 não é informado em documento eletrônico (modelo 66)").arg(txt(l.codigo())),
                           {});
        if (d.familia->codigos & (ItemSentido | ItensMesmoGrupo)) {
            const QByteArrayView cfop = l.campo("CFOP");
            if (d.familia->codigos & ItemSentido)
                confereSentido(l, cfop);
            if ((d.familia->codigos & ItensMesmoGrupo) && !cfop.isEmpty() && cfop.size() <= 7) {
                if (!d.cfopPrimeiroItem)
                    d.cfopPrimeiroItem = chaveDoCodigo(cfop);
                else if (cfop.front() != char(d.cfopPrimeiroItem & 0xFF))
                    m_relator.aqui(Regra::CFOP_MESMO_GRUPO, l, "CFOP",
                                   QStringLiteral("CFOP de primeiro dígito diferente do CFOP do primeiro item do documento (%1)")
                                       .arg(textoDaChave(d.cfopPrimeiroItem)),
                                   cfop);
            }
        }
        ++d.nItens;
        d.somaVlItem += l.valor0("VL_ITEM");
        Combinacao c = combinacao(l);
        auto it = std::find_if(d.itens.begin(), d.itens.end(), [&](const Combinacao &o) { return o.mesma(c); });
        if (it == d.itens.end())
            it = d.itens.insert(d.itens.end(), c);
        for (std::size_t i = 0; i < 4; ++i)
            it->v[i] += l.valor0(d.familia->camposItem[i]);
    }

    // A summary line of the open document: its key once, its amounts against the items of that key.
    void resumo(const LinhaConferida &l)
    {
        Documento &d = m_doc;
        const Familia &f = *d.familia;
        Combinacao c = combinacao(l);
        for (const Combinacao &o : d.resumos)
            if (o.mesma(c)) {
                m_relator.aqui(Regra::RESUMO_UNICO, l, "CFOP",
                               QStringLiteral("Combinação CST_ICMS/CFOP/ALIQ_ICMS %1 repetida no documento (linha %2)").arg(textoCombinacao(c)).arg(o.numero),
                               l.campo("CFOP"));
                break;
            }
        d.resumos.push_back(c);
        confereCodigos(l);
        for (std::size_t i = 0; i < f.totais.size() && f.totais[i].campoDocumento; ++i)
            d.soma[i] += l.valor0(f.totais[i].campoResumo);
        if (d.nItens == 0 || f.comparados == 0 || (f.resumoConfereItens && !f.resumoConfereItens(d)))
            return;
        auto it = std::find_if(d.itens.begin(), d.itens.end(), [&](const Combinacao &o) { return o.mesma(c); });
        if (it == d.itens.end()) {
            m_relator.aqui(Regra::RESUMO_COM_ITENS, l, "CFOP",
                           QStringLiteral("Combinação CST_ICMS/CFOP/ALIQ_ICMS %1 sem item %2 correspondente no documento")
                               .arg(textoCombinacao(c), QLatin1String(f.item)),
                           l.campo("CFOP"));
            return;
        }
        for (int i = 0; i < f.comparados; ++i) {
            const char *nome = f.camposResumo[std::size_t(i)];
            if (const auto v = l.valor(nome); v && *v != it->v[std::size_t(i)])
                m_relator.confere(Regra::RESUMO_SOMA_ITENS, l.guarda(), nome, *v, it->v[std::size_t(i)],
                                  QStringLiteral("da soma dos registros %1 da combinação %2").arg(QLatin1String(f.item), textoCombinacao(c)));
        }
    }

    // The document just opened against those read before, by the keys of its family.
    void confereRepeticao(const Familia &f, const LinhaConferida &l)
    {
        const std::size_t n = std::size_t(&f - kFamilias);
        for (std::size_t r = 0; r < f.repeticoes.size(); ++r) {
            const Repeticao &rep = f.repeticoes[r];
            if (!rep.campos[0].nome)
                return;
            if (rep.aplica && !rep.aplica(m_doc))
                continue;
            ChavesVistas &vistas = m_vistas[n][r];
            vistas.inicia();
            for (const CampoChave &c : rep.campos)
                if (c.nome)
                    vistas.junta(c.soTerceiro && m_doc.indEmit != "1" ? QByteArrayView() : l.campo(c.nome));
            if (const qint64 antes = vistas.confere(l.numero())) {
                QStringList nomes;
                for (const CampoChave &c : rep.campos)
                    if (c.nome && !(c.soTerceiro && m_doc.indEmit != "1"))
                        nomes << QLatin1String(c.nome);
                m_relator.aqui(rep.regra, l, "NUM_DOC",
                               QStringLiteral("Documento repetido: mesmos %1 do documento da linha %2").arg(nomes.join(QStringLiteral(", "))).arg(antes),
                               l.campo("NUM_DOC"));
                return;
            }
        }
    }

    // The access key of the document just opened: its check digit, then what it says against the line:
    // an own document's state and company (the base of 0000's CNPJ), the model, the series and the number.
    // An empty key is the rules' on required fields; a key that is not 44 digits, the layout check's.
    void confereChave(const LinhaConferida &l, const char *campo)
    {
        const QByteArrayView k = l.campo(campo);
        if (k.size() != 44 || !soDigitos(k))
            return;
        if (const char dv = digitoDaChave(k); dv != k[43]) {
            m_relator.aqui(Regra::CHAVE_DIGITO, l, campo, QStringLiteral("Dígito verificador da chave de acesso inválido: o calculado é %1").arg(QLatin1Char(dv)), k);
            return;
        }
        const auto difere = [&](const QString &mensagem) { m_relator.aqui(Regra::CHAVE_DOCUMENTO, l, campo, mensagem, k); };
        if (m_doc.indEmit == "0") {
            if (m_ufIbge < 0)
                m_ufIbge = efd::ufIbgeCode(QString::fromLatin1(m_abertura.uf));
            if (m_ufIbge > 0 && (k[0] - '0') * 10 + (k[1] - '0') != m_ufIbge)
                difere(QStringLiteral("Código da UF na chave de acesso (%1) difere do da UF %2 do registro 0000 (%3)")
                           .arg(txt(k.first(2)), txt(m_abertura.uf))
                           .arg(m_ufIbge));
            if (const QByteArrayView cnpj = m_abertura.cnpj; cnpj.size() == 14 && k.sliced(6, 8) != cnpj.first(8))
                difere(QStringLiteral("Raiz do CNPJ na chave de acesso (%1) difere da do CNPJ do registro 0000 (%2)").arg(txt(k.sliced(6, 8)), txt(cnpj.first(8))));
        }
        if (k.sliced(20, 2) != m_doc.codMod)
            difere(QStringLiteral("Modelo na chave de acesso (%1) difere de COD_MOD (%2)").arg(txt(k.sliced(20, 2)), txt(m_doc.codMod)));
        if (const QByteArrayView ser = l.campo("SER"); !mesmoNumero(k.sliced(22, 3), ser))
            difere(QStringLiteral("Série na chave de acesso (%1) difere de SER (%2)").arg(txt(k.sliced(22, 3)), txt(ser)));
        if (const QByteArrayView num = l.campo("NUM_DOC"); !mesmoNumero(k.sliced(25, 9), num))
            difere(QStringLiteral("Número na chave de acesso (%1) difere de NUM_DOC (%2)").arg(txt(k.sliced(25, 9)), txt(num)));
    }

    // The CFOP's first digit against the document's IND_OPER: 1, 2 or 3 on entries, 5, 6 or 7 on outputs.
    void confereSentido(const LinhaConferida &l, QByteArrayView cfop)
    {
        const QByteArrayView op = m_doc.indOper;
        if (cfop.isEmpty() || op.size() != 1 || (op[0] != '0' && op[0] != '1'))
            return;
        const char c = cfop.front();
        const bool entrada = c >= '1' && c <= '3', saida = c >= '5' && c <= '7';
        if (op[0] == '0' ? !entrada : !saida)
            m_relator.aqui(Regra::CFOP_IND_OPER, l, "CFOP",
                           op[0] == '0' ? QStringLiteral("CFOP de documento de entrada (IND_OPER 0) deve começar com 1, 2 ou 3")
                                        : QStringLiteral("CFOP de documento de saída (IND_OPER 1) deve começar com 5, 6 ou 7"),
                           cfop);
    }

    // A summary line's CFOP and CST_ICMS, as its family wants them.
    void confereCodigos(const LinhaConferida &l)
    {
        const quint8 codigos = m_doc.familia->codigos;
        const QByteArrayView cfop = l.campo("CFOP");
        if ((codigos & ResumoNfce) && m_doc.codMod == "65") {
            if (!cfop.isEmpty() && cfop.front() != '5')
                m_relator.aqui(Regra::C190_NFCE_CFOP, l, "CFOP", QStringLiteral("CFOP de NFC-e (modelo 65) deve começar com 5"), cfop);
        } else if (codigos & ResumoSentido) {
            confereSentido(l, cfop);
        }
        if ((codigos & ResumoSemTitulo) && cfop.size() == 4 && (cfop.sliced(2) == "00" || cfop.sliced(2) == "50"))
            m_relator.aqui(Regra::CFOP_TITULO, l, "CFOP", QStringLiteral("CFOP %1 é título de grupo, não código de operação").arg(txt(cfop)), cfop);
        if (codigos & ResumoCstNacional) {
            const QByteArrayView cst = l.campo("CST_ICMS");
            if (!cst.isEmpty() && cst.front() != '0')
                m_relator.aqui(Regra::CST_ICMS_ORIGEM, l, "CST_ICMS", QStringLiteral("CST_ICMS deve começar com 0"), cst);
        }
    }

    void fechaDocumento()
    {
        if (!m_doc.familia)
            return;
        // The document is closed in place; its buffers serve the next one.
        Documento &d = m_doc;
        struct Limpa
        {
            Documento &d;
            ~Limpa()
            {
                d.familia = nullptr;
                d.itens.clear();
                d.resumos.clear();
                d.numItens.clear();
                d.cfopPrimeiroItem = 0;
                d.soma = {};
                d.somaVlItem = 0;
                d.nItens = 0;
            }
        } limpa{d};
        const Familia &f = *d.familia;
        if (d.anulado()) {
            if (!d.resumos.empty() || d.nItens > 0)
                m_relator.achado(Regra::DOC_ANULADO_SEM_FILHOS, d.cab, "COD_SIT",
                                 QStringLiteral("Documento com COD_SIT %1 não tem registros filhos").arg(txt(d.codSit)), d.codSit);
            return;
        }
        if (d.resumos.empty()) {
            m_relator.achado(Regra::DOC_SEM_RESUMO, d.cab, nullptr, QStringLiteral("Documento sem registro %1").arg(QLatin1String(f.resumo)), {});
            return;
        }
        LinhaGuardada cab(d.cab, m_relator.campos());
        for (std::size_t i = 0; i < f.totais.size() && f.totais[i].campoDocumento; ++i) {
            const Total &t = f.totais[i];
            if (const auto x = cab.valor(t.campoDocumento); x && *x != d.soma[i]) {
                const QString deOnde = std::strcmp(t.campoDocumento, t.campoResumo) == 0
                                           ? QStringLiteral("da soma dos registros %1 do documento").arg(QLatin1String(f.resumo))
                                           : QStringLiteral("da soma de %1 dos registros %2 do documento").arg(QLatin1String(t.campoResumo), QLatin1String(f.resumo));
                m_relator.confere(t.regra, d.cab, t.campoDocumento, *x, d.soma[i], deOnde);
            }
        }
        if (f.aoFechar)
            f.aoFechar(d, cab, m_relator, m_relator.campos().versao());
    }

    Relator &m_relator;
    const Abertura &m_abertura;   // filled by the opening register's checker before any document
    int m_ufIbge = -1;            // IBGE code of 0000's UF (0: none); -1 before the first key
    std::array<std::array<ChavesVistas, 2>, std::size(kFamilias)> m_vistas;   // by family and key
    std::vector<std::pair<const Familia *, Papel>> m_papel;   // per layout index
    Documento m_doc;
};

} // namespace

std::unique_ptr<Conferente> conferenteDocumentos(Relator &relator, const Abertura &abertura)
{
    return std::make_unique<ConfereDocumentos>(relator, abertura);
}

std::vector<Interesse> interessesDocumentos()
{
    std::vector<Interesse> r;
    for (const Familia &f : kFamilias) {
        r.push_back({f.documento, true});
        if (f.item)
            r.push_back({f.item, false});
        r.push_back({f.resumo, false});
    }
    return r;
}

} // namespace conferencia
