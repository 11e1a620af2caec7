// Block 0's tables: each entry kept with its line (for the entries nothing uses), the codes of the other
// registers looked up as they come, Block 0's own references resolved at its end. A participant's
// identification and place are checked on its line; an item keeps its inventory unit and its 0220 units,
// against which the units of C170 and C425 are checked.
#include "conferenciacadastro.h"

#include "efd/validadores.h"

#include <QDate>
#include <algorithm>
#include <cstring>

namespace conferencia {

namespace {

using Alvo = ConfereCadastro::Alvo;

// Indexed by Alvo, so the order of these register codes follows the enumeration. semCadastro and
// naoReferenciados name the register of a table through it, and naoReferenciados also uses it to
// find the layout index for a finding.
const char *const kRegistroDoAlvo[ConfereCadastro::kNumAlvos] = {"0150", "0190", "0200", "0400", "0450", "0460", "0500", "0600"};
const Regra kRegraReferencia[ConfereCadastro::kNumAlvos] = {Regra::REF_0150, Regra::REF_0190, Regra::REF_0200, Regra::REF_0400,
                                                           Regra::REF_0450, Regra::REF_0460, Regra::REF_0500, Regra::REF_0600};
// Only six entries, for Participante up to Observacao. These are the only tables that
// registraEntrada fills and naoReferenciados scans, so the last two Alvo values never index this
// array or kRegraDuplicada.
const Regra kRegraUso[] = {Regra::USO_0150, Regra::USO_0190, Regra::USO_0200, Regra::USO_0400, Regra::USO_0450, Regra::USO_0460};
const Regra kRegraDuplicada[] = {Regra::DUP_0150, Regra::DUP_0190, Regra::DUP_0200, Regra::DUP_0400, Regra::DUP_0450, Regra::DUP_0460};

// One field whose value must be a code of table `alvo`. defineReferencias turns each of these into
// a (field number, table) pair under the register's layout index.
struct Referencia
{
    const char *registro;
    const char *campo;
    Alvo alvo;
};

// The fields that hold a Block 0 code (the K registers' item fields are added by name).
const Referencia kReferencias[] = {
    // participants
    {"B020", "COD_PART", Alvo::Participante}, {"B440", "COD_PART", Alvo::Participante}, {"C100", "COD_PART", Alvo::Participante},
    {"C113", "COD_PART", Alvo::Participante}, {"C160", "COD_PART", Alvo::Participante}, {"C165", "COD_PART", Alvo::Participante},
    {"C500", "COD_PART", Alvo::Participante}, {"C510", "COD_PART", Alvo::Participante}, {"D100", "COD_PART", Alvo::Participante},
    {"D400", "COD_PART", Alvo::Participante}, {"D500", "COD_PART", Alvo::Participante}, {"D510", "COD_PART", Alvo::Participante},
    {"D700", "COD_PART", Alvo::Participante}, {"E113", "COD_PART", Alvo::Participante}, {"E240", "COD_PART", Alvo::Participante},
    {"E313", "COD_PART", Alvo::Participante}, {"E531", "COD_PART", Alvo::Participante}, {"G130", "COD_PART", Alvo::Participante},
    {"H010", "COD_PART", Alvo::Participante}, {"K200", "COD_PART", Alvo::Participante}, {"K280", "COD_PART", Alvo::Participante},
    {"1110", "COD_PART", Alvo::Participante}, {"1500", "COD_PART", Alvo::Participante}, {"1510", "COD_PART", Alvo::Participante},
    {"1600", "COD_PART", Alvo::Participante}, {"1923", "COD_PART", Alvo::Participante}, {"C176", "COD_PART_ULT_E", Alvo::Participante},
    {"C176", "COD_PART_NFE_RET", Alvo::Participante}, {"D130", "COD_PART_CONSG", Alvo::Participante}, {"D140", "COD_PART_CONSG", Alvo::Participante},
    {"D170", "COD_PART_CONSG", Alvo::Participante}, {"D130", "COD_PART_RED", Alvo::Participante}, {"D170", "COD_PART_RED", Alvo::Participante},
    {"1601", "COD_PART_IP", Alvo::Participante}, {"1601", "COD_PART_IT", Alvo::Participante},
    // units
    {"C170", "UNID", Alvo::Unidade}, {"C180", "UNID", Alvo::Unidade}, {"C181", "UNID", Alvo::Unidade}, {"C185", "UNID", Alvo::Unidade},
    {"C186", "UNID", Alvo::Unidade}, {"C321", "UNID", Alvo::Unidade}, {"C330", "UNID", Alvo::Unidade}, {"C370", "UNID", Alvo::Unidade},
    {"C380", "UNID", Alvo::Unidade}, {"C425", "UNID", Alvo::Unidade}, {"C430", "UNID", Alvo::Unidade}, {"C470", "UNID", Alvo::Unidade},
    {"C480", "UNID", Alvo::Unidade}, {"C495", "UNID", Alvo::Unidade}, {"C510", "UNID", Alvo::Unidade}, {"C610", "UNID", Alvo::Unidade},
    {"C810", "UNID", Alvo::Unidade}, {"C815", "UNID", Alvo::Unidade}, {"C870", "UNID", Alvo::Unidade}, {"C880", "UNID", Alvo::Unidade},
    {"D510", "UNID", Alvo::Unidade}, {"D610", "UNID", Alvo::Unidade}, {"G140", "UNID", Alvo::Unidade}, {"1110", "UNID", Alvo::Unidade},
    {"1510", "UNID", Alvo::Unidade}, {"0200", "UNID_INV", Alvo::Unidade}, {"0220", "UNID_CONV", Alvo::Unidade},
    // items
    {"C170", "COD_ITEM", Alvo::Item}, {"C185", "COD_ITEM", Alvo::Item}, {"C186", "COD_ITEM", Alvo::Item}, {"C197", "COD_ITEM", Alvo::Item},
    {"C321", "COD_ITEM", Alvo::Item}, {"C370", "COD_ITEM", Alvo::Item}, {"C425", "COD_ITEM", Alvo::Item}, {"C470", "COD_ITEM", Alvo::Item},
    {"C495", "COD_ITEM", Alvo::Item}, {"C510", "COD_ITEM", Alvo::Item}, {"C597", "COD_ITEM", Alvo::Item}, {"C610", "COD_ITEM", Alvo::Item},
    {"C810", "COD_ITEM", Alvo::Item}, {"C857", "COD_ITEM", Alvo::Item}, {"C870", "COD_ITEM", Alvo::Item}, {"C897", "COD_ITEM", Alvo::Item},
    {"D110", "COD_ITEM", Alvo::Item}, {"D197", "COD_ITEM", Alvo::Item}, {"D510", "COD_ITEM", Alvo::Item}, {"D610", "COD_ITEM", Alvo::Item},
    {"D737", "COD_ITEM", Alvo::Item}, {"E113", "COD_ITEM", Alvo::Item}, {"E240", "COD_ITEM", Alvo::Item}, {"E313", "COD_ITEM", Alvo::Item},
    {"E531", "COD_ITEM", Alvo::Item}, {"G140", "COD_ITEM", Alvo::Item}, {"H010", "COD_ITEM", Alvo::Item}, {"1105", "COD_ITEM", Alvo::Item},
    {"1300", "COD_ITEM", Alvo::Item}, {"1370", "COD_ITEM", Alvo::Item}, {"1391", "COD_ITEM", Alvo::Item}, {"1510", "COD_ITEM", Alvo::Item},
    {"1923", "COD_ITEM", Alvo::Item}, {"0210", "COD_ITEM_COMP", Alvo::Item}, {"0221", "COD_ITEM_ATOMICO", Alvo::Item},
    // natures, complementary information, observations
    {"C170", "COD_NAT", Alvo::Natureza},
    {"C110", "COD_INF", Alvo::InfCompl}, {"C500", "COD_INF", Alvo::InfCompl}, {"D100", "COD_INF", Alvo::InfCompl}, {"D500", "COD_INF", Alvo::InfCompl},
    {"D700", "COD_INF", Alvo::InfCompl}, {"1500", "COD_INF", Alvo::InfCompl},
    {"C190", "COD_OBS", Alvo::Observacao}, {"C195", "COD_OBS", Alvo::Observacao}, {"C320", "COD_OBS", Alvo::Observacao}, {"C390", "COD_OBS", Alvo::Observacao},
    {"C490", "COD_OBS", Alvo::Observacao}, {"C590", "COD_OBS", Alvo::Observacao}, {"C595", "COD_OBS", Alvo::Observacao}, {"C690", "COD_OBS", Alvo::Observacao},
    {"C790", "COD_OBS", Alvo::Observacao}, {"C850", "COD_OBS", Alvo::Observacao}, {"C855", "COD_OBS", Alvo::Observacao}, {"C890", "COD_OBS", Alvo::Observacao},
    {"C895", "COD_OBS", Alvo::Observacao}, {"D190", "COD_OBS", Alvo::Observacao}, {"D195", "COD_OBS", Alvo::Observacao}, {"D300", "COD_OBS", Alvo::Observacao},
    {"D390", "COD_OBS", Alvo::Observacao}, {"D590", "COD_OBS", Alvo::Observacao}, {"D690", "COD_OBS", Alvo::Observacao}, {"D696", "COD_OBS", Alvo::Observacao},
    {"D730", "COD_OBS", Alvo::Observacao}, {"D735", "COD_OBS", Alvo::Observacao}, {"D760", "COD_OBS", Alvo::Observacao},
    {"B020", "COD_INF_OBS", Alvo::Observacao}, {"B030", "COD_INF_OBS", Alvo::Observacao}, {"B350", "COD_INF_OBS", Alvo::Observacao},
    {"B460", "COD_INF_OBS", Alvo::Observacao},
    // accounts and cost centres: only the goods of the fixed-assets control
    {"0300", "COD_CTA", Alvo::Conta}, {"0305", "COD_CCUS", Alvo::CentroCusto},
};

// The Block 0 registers that linhaBloco0 reads. interesses asks for them first and marks 0001
// alone with true.
const char *const kRegistrosBloco0[] = {"0001", "0150", "0190", "0200", "0205", "0210", "0220", "0221", "0300", "0400", "0450", "0460", "0500", "0600"};

} // namespace

// One code of a Block 0 table. It keeps its line number and a copy of its line, capped at
// kMaxTextoOcorrencia bytes, so a finding can still be made after the line is gone. For items it
// also keeps the unit data that `unidade` answers from.
struct ConfereCadastro::Entrada
{
    // The line number of the first register that gave the code; duplicates report it.
    qint64 numero = 0;
    const char *texto = nullptr;     // its line, in `textos`
    const char *unidInv = nullptr;   // an item's UNID_INV in upper case, in `textos`
    // The length of `texto`, already capped at kMaxTextoOcorrencia.
    qint32 tamanho = 0;
    qint32 conversoes = -1;   // an item's 0220 units: its index in `conversoes`; -1 when it has none
    // The length of `unidInv`, capped at 0xFFFF so it fits.
    quint16 tamUnidInv = 0;
    // Set by `existe` when a reference counts as a use. Entries still false at `fim` are reported
    // as unused.
    bool usada = false;
    bool mantida = false;      // a 0200 kept by its children
    bool usoConsumo = false;   // an item of TIPO_ITEM 07
};

// Everything the checker keeps between lines: the reference map of the current layout version, the
// Block 0 tables and their arena, the item whose children are being read, and the Block 0
// references put off until the block ends.
struct ConfereCadastro::Estado
{
    // `campos` is taken from the relator once and shared, so a layout version change is seen
    // through it.
    Estado(Relator &r, const Abertura &a) : relator(r), abertura(a), campos(r.campos()) {}

    Relator &relator;
    const Abertura &abertura;
    CamposDoLeiaute &campos;
    // Compared with campos.versao() on each line; a mismatch rebuilds `referencias`.
    int versao = 0;   // of `referencias`
    std::vector<std::vector<std::pair<int, Alvo>>> referencias;   // per layout index: (field, table)

    // The lines of the entries that must be used, and the keys of the tables, side by side in blocks that
    // never move: the tables' keys are views of them, so that a code costs its bytes once.
    struct Arena
    {
        // 1 MiB. A value larger than this gets a block of its own size.
        static constexpr qsizetype kBloco = 1 << 20;
        std::vector<std::unique_ptr<char[]>> blocos;
        char *proximo = nullptr;
        qsizetype livre = 0;   // bytes left in the last block

        // Copies `b` and returns where it now lives. When the last block lacks room, a new block
        // is started and the old block's remainder is left unused, so earlier pointers stay valid
        // for the life of the Estado. For example, a 3 MiB line gets a 3 MiB block, and the next
        // small key starts another 1 MiB block.
        const char *guarda(QByteArrayView b)
        {
            if (b.size() > livre) {
                const qsizetype tamanho = std::max(kBloco, b.size());
                blocos.push_back(std::unique_ptr<char[]>(new char[std::size_t(tamanho)]));   // not zeroed
                proximo = blocos.back().get();
                livre = tamanho;
            }
            char *p = proximo;
            if (!b.isEmpty())
                std::memcpy(p, b.data(), std::size_t(b.size()));
            proximo += b.size();
            livre -= b.size();
            return p;
        }
    } textos;
    // One hash per Alvo. Entries are reached by pointer (item0200, memos, sobras), which holds
    // only while no insert happens into that hash.
    std::array<QHash<QByteArray, Entrada>, kNumAlvos> tabelas;   // keys: views of `textos`
    // The last 0500 read for an account wins, so a later DT_ALT replaces an earlier nature.
    QHash<QByteArray, QByteArray> naturezaDaConta;   // 0500 COD_CTA -> COD_NAT_CC
    // chaves0600 holds both the DT_ALT|COD_CCUS keys of chaveUnica and the bare COD_CCUS codes
    // that `existe` looks up.
    QSet<QByteArray> chaves0300, chaves0500, chaves0600;
    // Reset by each 0200 and set by registraEntrada. It stays null when the 0200 has no COD_ITEM,
    // and then mantem and guardaConversao do nothing.
    Entrada *item0200 = nullptr;   // the 0200 whose children are being read
    // The 0220 units of the items that have them, in upper case, each after its length byte.
    std::vector<QByteArray> conversoes;
    // Cleared by each 0200, so repeats are caught only among the children of one item.
    QSet<QByteArray> filhos0200;   // keys of its 0210, 0220, 0221
    // A 0205 period of the current item. `codigo` is true when DESCR_ANT_ITEM is empty, and only
    // periods of the same kind are compared.
    struct Periodo0205
    {
        bool codigo;
        qint64 ini, fim, numero;
    };
    // Cleared by each 0200, like `filhos0200`.
    std::vector<Periodo0205> periodos0205;
    struct Adiada
    {
        // The kept line. fechaBloco0 rebuilds a LinhaGuardada from it to read the field again.
        Guardada onde;
        const char *campo;
        Alvo alvo;
    };
    std::vector<Adiada> adiadas;   // Block 0 codes that may be given further down in Block 0
    bool bloco0Fechado = false;

    // The entry of a code, through a memo of the codes seen last once Block 0 is closed (nothing is added
    // to the tables then, so their entries and keys stay where they are).
    struct Memo
    {
        const char *chave = nullptr;
        qsizetype tamanho = 0;
        Entrada *entrada = nullptr;
    };
    // Slots per table, direct-mapped: a code hashing to a busy slot replaces the code there.
    static constexpr std::size_t kMemo = 4096;
    std::array<std::vector<Memo>, kNumAlvos> memos;

    // Maps each layout index to the fields holding Block 0 codes. A register or field missing from
    // this layout version gets index or number 0 from the layout and is left out. Field numbers
    // are 1-based, as campo(k) expects.
    void defineReferencias()
    {
        versao = campos.versao();
        const Leiaute &leiaute = campos.leiaute();
        const std::size_t n = std::size_t(leiaute.numRegistros());
        referencias.assign(n, {});
        for (const Referencia &r : kReferencias) {
            const int i = leiaute.indice(r.registro);
            if (const int k = campos.nr(i, r.campo); k > 0)
                referencias[std::size_t(i)].emplace_back(k, r.alvo);
        }
        // The K registers that carry an item, by their fields' names.
        for (int i = 0; i < int(n); ++i) {
            const Leiaute::Registro &reg = leiaute.registro(i);
            // K registers are matched by name because any field starting with COD_ITEM, such as a
            // component's or an origin item's, names a 0200.
            if (reg.dados->bloco != 'K')
                continue;
            const auto &cs = reg.camposDaVersao(versao);
            for (int k = 0; k < cs.size(); ++k)
                if (std::strncmp(cs[k]->nome, "COD_ITEM", 8) == 0)
                    referencias[std::size_t(i)].emplace_back(k + 1, Alvo::Item);
        }
    }

    // The same key for a lookup: the value's own bytes when it needs no change (no copy is made).
    static QByteArray chaveDeBusca(Alvo a, QByteArrayView v, QByteArray &copia)
    {
        if (a == Unidade)
            for (const char ch : v)
                if ((ch >= 'a' && ch <= 'z') || static_cast<unsigned char>(ch) >= 0x80) {
                    copia = maiusculas(v);
                    return copia;
                }
        return QByteArray::fromRawData(v.data(), v.size());
    }

    // Adds the code in `campoChave` to table `a`, keeping the line in the arena. An empty code is
    // ignored. A repeated code is reported with the first line's number, and for an item
    // `item0200` then points at the first entry, so the repeat's children are added to that item.
    void registraEntrada(const LinhaConferida &l, Alvo a, const char *campoChave)
    {
        const QByteArrayView v = l.campo(campoChave);
        if (v.isEmpty())
            return;
        auto &t = tabelas[a];
        QByteArray copia;
        auto it = t.find(chaveDeBusca(a, v, copia));
        if (it != t.end()) {
            relator.aqui(kRegraDuplicada[a], l, campoChave,
                         QStringLiteral("Código já informado em outro registro %1 (linha %2)").arg(txt(l.codigo())).arg(it->numero), v);
            if (a == Item)
                item0200 = &*it;
            return;
        }
        Entrada e;
        e.numero = l.numero();
        // Only the first kMaxTextoOcorrencia bytes of the line are kept; the unused-entry finding
        // later rebuilds the line from them.
        e.tamanho = qint32(std::min<qsizetype>(l.linha().texto().size(), kMaxTextoOcorrencia));
        e.texto = textos.guarda(l.linha().texto().first(e.tamanho));
        // A unit keeps the upper-case copy as its key, so later lookups through chaveDeBusca match
        // it in any case.
        const QByteArrayView k = copia.isNull() ? v : QByteArrayView(copia);
        // The key is a raw view over the arena copy, so the hash never owns its key bytes.
        it = t.insert(QByteArray::fromRawData(textos.guarda(k), k.size()), e);
        if (a == Item)
            item0200 = &*it;
    }

    // Whether the code of table `a` exists; marks it used when `usa`.
    bool existe(Alvo a, QByteArrayView v, bool usa)
    {
        // Accounts and cost centres have no Entrada, so they are never marked used and never take
        // part in the unused report.
        if (a == Conta)
            return naturezaDaConta.contains(v.toByteArray());
        if (a == CentroCusto)
            return chaves0600.contains(v.toByteArray());
        Entrada *e = procura(a, v);
        if (!e)
            return false;
        if (usa)
            e->usada = true;
        return true;
    }

    // Codes are short: compared here rather than through a call.
    static bool iguais(const char *a, const char *b, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    // Before Block 0 closes, this is a plain hash lookup. After it closes, a per-table memo slot
    // is checked first. This is sound only because nothing is inserted after the close, so the
    // stored key and entry pointers keep pointing into the hash. A hit needs the same length and
    // the same bytes; a miss that finds the code overwrites the slot.
    Entrada *procura(Alvo a, QByteArrayView v)
    {
        Memo *m = nullptr;
        if (bloco0Fechado) {
            // Seeding with the length separates codes that share a prefix, and the shifts and
            // multiply spread the bits before the modulo.
            quint64 h = quint64(v.size());
            for (const char ch : v)
                h = h * 131 + static_cast<unsigned char>(ch);
            h ^= h >> 29;
            h *= 0xbf58476d1ce4e5b9ull;
            h ^= h >> 32;
            auto &tabela = memos[a];
            // Slots are allocated on the first lookup of a table after the close, so tables never
            // searched cost nothing.
            if (tabela.empty())
                tabela.resize(kMemo);
            m = &tabela[h % kMemo];
            if (m->entrada && m->tamanho == v.size() && iguais(m->chave, v.data(), v.size()))
                return m->entrada;
        }
        auto &t = tabelas[a];
        QByteArray copia;
        auto it = t.find(chaveDeBusca(a, v, copia));
        if (it == t.end())
            return nullptr;
        if (m)
            *m = {it.key().constData(), it.key().size(), &*it};
        return &*it;
    }

    static QString semCadastro(Alvo a)
    {
        return QStringLiteral("Código sem registro %1 correspondente no bloco 0").arg(QLatin1String(kRegistroDoAlvo[a]));
    }

    // Checks every code field of the line against its Block 0 table.
    void referencias0(const LinhaConferida &l)
    {
        if (versao != campos.versao())
            defineReferencias();
        const auto &refs = referencias[std::size_t(l.indice())];
        if (refs.empty())
            return;
        const bool bloco0 = l.bloco() == '0';
        const auto &nomes = l.registro().camposDaVersao(versao);
        for (const auto &[k, a] : refs) {
            // Codes are trimmed before the lookup.
            const QByteArrayView v = apara(l.linha().campo(k));
            if (v.isEmpty())
                continue;
            // Inside Block 0 a code may be defined on a later line, for example a 0300 account
            // given by a later 0500. So every table except units is only recorded here and checked
            // in fechaBloco0. Units are looked up at once.
            if (bloco0 && a != Unidade && !bloco0Fechado) {
                adiadas.push_back({l.guarda(), nomes[k - 1]->nome, a});
                continue;
            }
            // Units count as used from anywhere; the other tables only from another block.
            if (!existe(a, v, a == Unidade || !bloco0))
                relator.aqui(kRegraReferencia[a], l, nomes[k - 1]->nome, semCadastro(a), v);
        }
    }

    // Runs once, on the first line outside Block 0 or at fecha/fim. It resolves the deferred
    // references, none of which marks an entry used. An account must also be of nature 01; a 0500
    // with any other COD_NAT_CC for it yields CONTA_ATIVO_0300.
    void fechaBloco0()
    {
        if (bloco0Fechado)
            return;
        bloco0Fechado = true;
        for (const Adiada &d : adiadas) {
            LinhaGuardada linha(d.onde, campos);
            const QByteArrayView v = linha.campo(d.campo);
            if (!existe(d.alvo, v, false)) {
                relator.achado(kRegraReferencia[d.alvo], d.onde, d.campo, semCadastro(d.alvo), v);
                continue;
            }
            if (d.alvo == Conta && naturezaDaConta.value(v.toByteArray()) != "01")
                relator.achado(Regra::CONTA_ATIVO_0300, d.onde, d.campo,
                               QStringLiteral("A conta do bem (0500) deve ser do ativo (COD_NAT_CC 01), e é %1").arg(txt(naturezaDaConta.value(v.toByteArray()))),
                               v);
        }
        // The swap releases the vector's memory, not only its contents.
        std::vector<Adiada>().swap(adiadas);
    }

    // Marks the current 0200 as kept when the file's dtIni, a Julian day, falls on or after the
    // first day of ano/mes. `||` makes a mark from an earlier child stick.
    void mantem(int ano, int mes)
    {
        if (item0200)
            item0200->mantida = item0200->mantida || abertura.dtIni >= QDate(ano, mes, 1).toJulianDay();
    }

    // Dispatches a Block 0 line by register code. Registers without a case are ignored here,
    // though referencias0 has already checked their codes.
    void linhaBloco0(const LinhaConferida &l)
    {
        switch (l.cod4()) {
        case cod("0150"):
            registraEntrada(l, Participante, "COD_PART");
            participante(l);
            return;
        case cod("0190"):
            registraEntrada(l, Unidade, "UNID");
            return;
        case cod("0200"):
            item0200 = nullptr;
            registraEntrada(l, Item, "COD_ITEM");
            // The number test is true only when this line created the entry; a repeated 0200 does
            // not overwrite the first item's unit data.
            if (item0200 && item0200->numero == l.numero()) {
                const QByteArray unid = maiusculas(l.campo("UNID_INV"));
                item0200->tamUnidInv = quint16(std::min<qsizetype>(unid.size(), 0xFFFF));
                item0200->unidInv = textos.guarda(QByteArrayView(unid).first(item0200->tamUnidInv));
                item0200->usoConsumo = l.campo("TIPO_ITEM") == "07";
            }
            filhos0200.clear();
            periodos0205.clear();
            return;
        case cod("0205"): {
            mantem(2021, 1);
            // An empty DESCR_ANT_ITEM means the period records a change of code rather than of
            // description.
            const bool porCodigo = l.campo("DESCR_ANT_ITEM").isEmpty();
            const qint64 ini = dia(l.campo("DT_INI")), fim = dia(l.campo("DT_FIM"));
            // A date that dia cannot read gives 0, and such a period is neither checked nor
            // stored.
            if (!ini || !fim)
                return;
            for (const Periodo0205 &p : periodos0205)
                if (p.codigo == porCodigo && ini <= p.fim && p.ini <= fim) {
                    relator.aqui(Regra::DUP_0205, l, "DT_INI",
                                 QStringLiteral("Período sobreposto ao de outro registro 0205 do mesmo item e campo (linha %1)").arg(p.numero), l.campo("DT_INI"));
                    break;
                }
            periodos0205.push_back({porCodigo, ini, fim, l.numero()});
            return;
        }
        case cod("0210"):
            duplicadoNoItem(l, Regra::DUP_0210, "COD_ITEM_COMP");
            return;
        case cod("0220"): {
            mantem(2012, 7);
            duplicadoNoItem(l, Regra::DUP_0220, "UNID_CONV");
            const QByteArrayView fator = l.campo("FAT_CONV");
            // Only a value ValorDoCampo accepts is checked for its sign, so an empty or unreadable
            // FAT_CONV gives no CONV finding here.
            if (ValorDoCampo(fator) && !positivo(fator))
                relator.aqui(Regra::FAT_CONV_0220, l, "FAT_CONV", QStringLiteral("Fator de conversão deve ser maior que zero"), fator);
            guardaConversao(l.campo("UNID_CONV"));
            return;
        }
        case cod("0221"):
            mantem(2023, 1);
            duplicadoNoItem(l, Regra::DUP_0221, "COD_ITEM_ATOMICO");
            return;
        case cod("0300"):
            chaveUnica(l, Regra::DUP_0300, chaves0300, l.campo("COD_IND_BEM").toByteArray(), "COD_IND_BEM");
            return;
        case cod("0400"):
            registraEntrada(l, Natureza, "COD_NAT");
            return;
        case cod("0450"):
            registraEntrada(l, InfCompl, "COD_INF");
            return;
        case cod("0460"):
            registraEntrada(l, Observacao, "COD_OBS");
            return;
        case cod("0500"): {
            const QByteArray conta = l.campo("COD_CTA").toByteArray();
            // Keyed by DT_ALT and COD_CTA, so the same account at two dates of change is no
            // repeat. An empty COD_CTA leaves a key ending in '|', which chaveUnica skips.
            chaveUnica(l, Regra::DUP_0500, chaves0500, l.campo("DT_ALT").toByteArray() + '|' + conta, "COD_CTA");
            naturezaDaConta.insert(conta, l.campo("COD_NAT_CC").toByteArray());
            return;
        }
        case cod("0600"): {
            const QByteArray centro = l.campo("COD_CCUS").toByteArray();
            chaveUnica(l, Regra::DUP_0600, chaves0600, l.campo("DT_ALT").toByteArray() + '|' + centro, "COD_CCUS");
            // The bare code is what `existe` looks up for a 0305 COD_CCUS.
            chaves0600.insert(centro);
            return;
        }
        default:
            return;
        }
    }

    // A number of the file above zero, however many decimals it has.
    static bool positivo(QByteArrayView v)
    {
        return !v.startsWith('-') && std::any_of(v.begin(), v.end(), [](char ch) { return ch >= '1' && ch <= '9'; });
    }

    // Appends `unid` to the current item's list as a length byte followed by its upper-case bytes.
    // For units UN and CX the list holds \x02UN\x02CX. A unit over 255 bytes would not fit its
    // length byte and is not kept.
    void guardaConversao(QByteArrayView unid)
    {
        if (!item0200 || unid.isEmpty() || unid.size() > 255)
            return;
        // The list is created on the item's first 0220 and its index is kept in the Entrada.
        if (item0200->conversoes < 0) {
            item0200->conversoes = qint32(conversoes.size());
            conversoes.emplace_back();
        }
        QByteArray &c = conversoes[std::size_t(item0200->conversoes)];
        c.append(char(unid.size()));
        for (const char ch : unid)
            c.append(maiuscula(ch));
    }

    // Whether `unid` is the unit `emMaiusculas` (upper case) ignoring case, without copying it.
    static bool mesmaUnidade(QByteArrayView unid, QByteArrayView emMaiusculas)
    {
        if (unid.size() != emMaiusculas.size())
            return false;
        for (qsizetype i = 0; i < unid.size(); ++i)
            if (maiuscula(unid[i]) != emMaiusculas[i])
                return false;
        return true;
    }

    // Answers from the 0200 entry: the inventory unit, and whether `unid` is that unit or one of
    // its 0220 units, ignoring case. An unknown item gives nullopt. Goes through procura, so after
    // the close it uses the memo.
    std::optional<UnidadeDoItem> unidade(QByteArrayView codItem, QByteArrayView unid)
    {
        const Entrada *e = procura(Item, codItem);
        if (!e)
            return std::nullopt;
        UnidadeDoItem u;
        u.unidInv = QByteArrayView(e->unidInv, e->tamUnidInv);
        u.numero = e->numero;
        u.usoConsumo = e->usoConsumo;
        u.inventario = mesmaUnidade(unid, u.unidInv);
        if (!u.inventario && e->conversoes >= 0) {
            const QByteArray &c = conversoes[std::size_t(e->conversoes)];
            // Walks the length-prefixed list. For \x02UN\x02CX, i=0 compares UN, i=3 compares CX,
            // and i=6 ends the loop. The loop stops at the first match.
            for (qsizetype i = 0; i < c.size() && !u.conversao; i += 1 + static_cast<unsigned char>(c[i]))
                u.conversao = mesmaUnidade(unid, QByteArrayView(c).sliced(i + 1, static_cast<unsigned char>(c[i])));
        }
        return u;
    }

    // A movement of an item in a unit other than its inventory unit needs the item's 0220 for that unit;
    // C170 of an item for use and consumption (TIPO_ITEM 07) is exempt. The guide states it as a fill
    // rule only for the other registers with a unit (C180 ... C880, C470 among them): they are left out.
    void confereConversao(const LinhaConferida &l)
    {
        const QByteArrayView unid = l.campo("UNID");
        if (unid.isEmpty())
            return;
        const auto u = unidade(l.campo("COD_ITEM"), unid);
        // No finding for an unknown item, since referencias0 reports it as REF_0200, nor for an
        // item without UNID_INV.
        if (!u || u->inventario || u->conversao || u->unidInv.isEmpty() || (u->usoConsumo && l.cod4() == cod("C170")))
            return;
        relator.aqui(Regra::CONV_0220, l, "UNID",
                     QStringLiteral("Unidade diferente da UNID_INV (%1) do item, sem registro 0220 do item (0200 na linha %2) que a converta")
                         .arg(txt(u->unidInv))
                         .arg(u->numero),
                     unid);
    }

    // A participant's identification and place: CNPJ or CPF and a municipality in Brazil, none of them
    // abroad; the check digits, the municipality in the IBGE table and the registration valid in its state.
    void participante(const LinhaConferida &l)
    {
        // COD_PAIS may come as 1058 or 01058 for Brazil.
        const QByteArrayView pais = l.campo("COD_PAIS"), cnpj = l.campo("CNPJ"), cpf = l.campo("CPF"), mun = l.campo("COD_MUN");
        const bool brasil = pais == "1058" || pais == "01058";
        // Outside Brazil the identification must be empty and the municipality empty or 9999999;
        // the digit, municipality and IE checks are then skipped.
        if (!pais.isEmpty() && !brasil) {
            const QString exterior = QStringLiteral("Participante do exterior (COD_PAIS %1): ").arg(txt(pais));
            if (!cnpj.isEmpty())
                relator.aqui(Regra::PAIS_0150, l, "CNPJ", exterior + QStringLiteral("CNPJ deve ficar vazio"), cnpj);
            if (!cpf.isEmpty())
                relator.aqui(Regra::PAIS_0150, l, "CPF", exterior + QStringLiteral("CPF deve ficar vazio"), cpf);
            if (!mun.isEmpty() && mun != "9999999")
                relator.aqui(Regra::PAIS_0150, l, "COD_MUN", exterior + QStringLiteral("COD_MUN deve ficar vazio ou ser 9999999"), mun);
            return;
        }
        // An empty COD_PAIS is neither abroad nor Brazil: presence is not required, but whatever
        // was filled in is still checked below.
        if (brasil) {
            const QString doBrasil = QStringLiteral("Participante do Brasil (COD_PAIS %1): ").arg(txt(pais));
            if (cnpj.isEmpty() && cpf.isEmpty())
                relator.aqui(Regra::PAIS_0150, l, "CNPJ", doBrasil + QStringLiteral("informe o CNPJ ou o CPF"), {});
            else if (!cnpj.isEmpty() && !cpf.isEmpty())
                relator.aqui(Regra::PAIS_0150, l, "CPF", doBrasil + QStringLiteral("CNPJ e CPF preenchidos, informe só um deles"), cpf);
            if (mun.isEmpty())
                relator.aqui(Regra::PAIS_0150, l, "COD_MUN", doBrasil + QStringLiteral("informe COD_MUN"), {});
        }
        if (!cnpj.isEmpty() && !cnpjValido(cnpj))
            relator.aqui(Regra::DV_0150, l, "CNPJ", QStringLiteral("CNPJ com dígitos verificadores inválidos"), cnpj);
        if (!cpf.isEmpty() && !cpfValido(cpf))
            relator.aqui(Regra::DV_0150, l, "CPF", QStringLiteral("CPF com dígitos verificadores inválidos"), cpf);
        // An empty COD_MUN ends the checks, so IE is checked only against a municipality found in
        // the table.
        if (mun.isEmpty())
            return;
        const QString codMun = QString::fromLatin1(mun);
        // The code must first pass isValidCodMun; only then is it converted to a number and looked
        // up.
        const auto municipio = efd::isValidCodMun(codMun) ? efd::municipio(codMun.toInt()) : std::nullopt;
        if (!municipio) {
            relator.aqui(Regra::MUN_0150, l, "COD_MUN", QStringLiteral("Município inexistente na tabela do IBGE"), mun);
            return;
        }
        // A participant without a state registration leaves IE empty: "ISENTO" is no registration.
        const QByteArrayView ie = l.campo("IE");
        if (ie.isEmpty())
            return;
        if (std::any_of(ie.begin(), ie.end(), [](char ch) { return ch == '.' || ch == '-' || ch == '/' || ch == ' '; }))
            relator.aqui(Regra::IE_0150, l, "IE", QStringLiteral("IE com pontuação: informe só os dígitos"), ie);
        else if (ie == "ISENTO")
            relator.aqui(Regra::IE_0150, l, "IE", QStringLiteral("IE ISENTO: participante sem inscrição estadual deixa IE vazio"), ie);
        else if (!efd::isValidIe(QString::fromLatin1(ie), municipio->uf))
            relator.aqui(Regra::IE_0150, l, "IE", QStringLiteral("IE inválida para a UF %1 do município %2").arg(municipio->uf, txt(mun)), ie);
    }

    // Keeps `k` on its first sighting and reports each repeat. An empty key, or a composite key
    // whose part after '|' is empty, is skipped.
    void chaveUnica(const LinhaConferida &l, Regra regra, QSet<QByteArray> &chaves, const QByteArray &k, const char *nomeCampo)
    {
        if (k.isEmpty() || k.endsWith('|'))
            return;
        if (chaves.contains(k))
            relator.aqui(regra, l, nomeCampo, QStringLiteral("Chave já informada em outro registro %1").arg(txt(l.codigo())), l.campo(nomeCampo));
        else
            chaves.insert(k);
    }

    // Repeats within the children of the current 0200. The register code is part of the key, so a
    // 0210 and a 0221 naming the same item do not clash. For 0220 the unit is upper-cased, so "kg"
    // after "KG" gives the key 0220|KG twice.
    void duplicadoNoItem(const LinhaConferida &l, Regra regra, const char *nomeCampo)
    {
        const QByteArrayView v = l.campo(nomeCampo);
        if (v.isEmpty())
            return;
        const QByteArray k = l.codigo().toByteArray() + '|' + (l.cod4() == cod("0220") ? maiusculas(v) : v.toByteArray());
        if (filhos0200.contains(k))
            relator.aqui(regra, l, nomeCampo, QStringLiteral("Código já informado em outro registro %1 do mesmo item").arg(txt(l.codigo())), v);
        else
            filhos0200.insert(k);
    }

    // The Block 0 entries that nothing used, in line order.
    void naoReferenciados()
    {
        struct Sobra
        {
            const Entrada *e;
            Alvo a;
        };
        std::vector<Sobra> sobras;
        // Accounts and cost centres have no Entrada and are not scanned. Items kept by a 0205,
        // 0220 or 0221 for the file's period are skipped.
        for (Alvo a : {Participante, Unidade, Item, Natureza, InfCompl, Observacao})
            for (auto it = tabelas[a].cbegin(); it != tabelas[a].cend(); ++it)
                if (!it->usada && !(a == Item && it->mantida))
                    sobras.push_back({&*it, a});
        // The tables are unordered hashes, so sorting by line number gives the report its file
        // order.
        std::sort(sobras.begin(), sobras.end(), [](const Sobra &x, const Sobra &y) { return x.e->numero < y.e->numero; });
        // Each finding made straight from the kept line: the key is the line's second field.
        static const char *const kCampoChave[] = {"COD_PART", "UNID", "COD_ITEM", "COD_NAT", "COD_INF", "COD_OBS"};
        const QString kUnidade = QStringLiteral("Unidade não utilizada por nenhum outro registro do arquivo");
        const QString kCodigo = QStringLiteral("Código não utilizado por nenhum registro dos outros blocos");
        const Leiaute &leiaute = campos.leiaute();
        for (const Sobra &s : sobras) {
            const QByteArrayView texto(s.e->texto, s.e->tamanho);
            // A Guardada is rebuilt from the kept text, so relator.achado gets a line like one
            // kept during reading.
            Guardada g{s.e->numero, leiaute.indice(kRegistroDoAlvo[s.a]), texto.toByteArray(), QByteArray(kRegistroDoAlvo[s.a])};
            relator.achado(kRegraUso[s.a], g, kCampoChave[s.a], s.a == Unidade ? kUnidade : kCodigo, apara(CampoDaLinha(texto, 2)));
        }
    }
};

// All state lives in the Estado behind `m`.
ConfereCadastro::ConfereCadastro(Relator &relator, const Abertura &abertura) : m(std::make_unique<Estado>(relator, abertura)) {}

ConfereCadastro::~ConfereCadastro() = default;

// The registers the checker asks to see. It gets Block 0's own registers first, with the flag true
// only for 0001, then each register from kReferencias once, then every K register of the layout
// instance.
std::vector<Interesse> ConfereCadastro::interesses()
{
    std::vector<Interesse> r;
    for (const char *c : kRegistrosBloco0)
        r.push_back({c, std::strcmp(c, "0001") == 0});
    for (const Referencia &ref : kReferencias)
        if (std::none_of(r.cbegin(), r.cend(), [&](const Interesse &i) { return std::strcmp(i.registro, ref.registro) == 0; }))
            r.push_back({ref.registro, false});
    const Leiaute &leiaute = Leiaute::instancia();
    for (int i = 0; i < leiaute.numRegistros(); ++i)
        if (leiaute.registro(i).dados->bloco == 'K')
            r.push_back({leiaute.registro(i).dados->codigo, false});
    return r;
}

// A line outside Block 0 closes it before its own references are checked, so deferred references
// are settled before any memo lookup. In Block 0, references are checked before the line's own
// code is added.
void ConfereCadastro::linha(const LinhaConferida &l)
{
    if (l.bloco() != '0')
        m->fechaBloco0();
    m->referencias0(l);
    if (l.bloco() == '0')
        m->linhaBloco0(l);
    else if (l.cod4() == cod("C170") || l.cod4() == cod("C425"))
        m->confereConversao(l);
}

// Closes Block 0 without the unused report, which only `fim` makes.
void ConfereCadastro::fecha()
{
    m->fechaBloco0();
}

void ConfereCadastro::fim()
{
    m->fechaBloco0();
    m->naoReferenciados();
}

// A direct hash lookup: no memo, no use mark and no upper-casing, which item codes do not need.
std::optional<ConfereCadastro::Linha0200> ConfereCadastro::item(QByteArrayView codItem) const
{
    auto it = m->tabelas[Item].constFind(QByteArray::fromRawData(codItem.data(), codItem.size()));
    if (it == m->tabelas[Item].cend())
        return std::nullopt;
    return Linha0200{QByteArrayView(it->texto, it->tamanho), it->numero};
}

std::optional<ConfereCadastro::UnidadeDoItem> ConfereCadastro::unidade(QByteArrayView codItem, QByteArrayView unid) const
{
    return m->unidade(codItem, unid);
}

// The same lookup for a participant's kept 0150 line, returned in the Linha0200 shape.
std::optional<ConfereCadastro::Linha0200> ConfereCadastro::participante(QByteArrayView codPart) const
{
    auto it = m->tabelas[Participante].constFind(QByteArray::fromRawData(codPart.data(), codPart.size()));
    if (it == m->tabelas[Participante].cend())
        return std::nullopt;
    return Linha0200{QByteArrayView(it->texto, it->tamanho), it->numero};
}

// The bytes are read as Latin-1 before the efd validator sees them.
bool cnpjValido(QByteArrayView cnpj)
{
    return efd::isValidCnpj(QString::fromLatin1(cnpj));
}

bool cpfValido(QByteArrayView cpf)
{
    return efd::isValidCpf(QString::fromLatin1(cpf));
}

} // namespace conferencia
