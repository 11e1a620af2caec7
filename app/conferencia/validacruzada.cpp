// The cross-register check: one reading, Block 0's codes kept with their lines, one document at a time,
// the period's ICMS per day for E110, and the few periods of Block E.
#include "validacruzada.h"

#include "leiaute.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kEscala = 10000;

constexpr quint32 cod(const char (&c)[5])
{
    return quint32(quint8(c[0])) | quint32(quint8(c[1])) << 8 | quint32(quint8(c[2])) << 16 | quint32(quint8(c[3])) << 24;
}

quint32 codigo4(QByteArrayView c)
{
    if (c.size() != 4)
        return 0;
    return quint32(quint8(c[0])) | quint32(quint8(c[1])) << 8 | quint32(quint8(c[2])) << 16 | quint32(quint8(c[3])) << 24;
}

// Upper case of Windows-1252 text: units are matched as the validator matches them, ignoring case.
QByteArray maiusculas(QByteArrayView t)
{
    QByteArray r(t.data(), t.size());
    for (char &ch : r) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            ch = char(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            ch = char(c - 0x10);
        else if (c == 0xFF)
            ch = char(0x9F);
    }
    return r;
}

// A DDMMYYYY date as a day number; 0 when it is none.
qint64 dia(QByteArrayView t)
{
    if (t.size() != 8)
        return 0;
    for (const char c : t)
        if (c < '0' || c > '9')
            return 0;
    auto n = [&](int de, int ate) {
        int v = 0;
        for (int i = de; i < ate; ++i)
            v = v * 10 + (t[i] - '0');
        return v;
    };
    const QDate d(n(4, 8), n(2, 4), n(0, 2));
    return d.isValid() ? d.toJulianDay() : 0;
}

QString textoDia(qint64 jd)
{
    return QDate::fromJulianDay(jd).toString(QStringLiteral("dd/MM/yyyy"));
}

QString txt(QByteArrayView b)
{
    return TextoDoArquivo(b);
}

// The first character of a CFOP.
char direcao(QByteArrayView cfop)
{
    return cfop.isEmpty() ? 0 : cfop.front();
}

// Which table of Block 0 a field refers to.
enum Alvo : quint8 { Participante, Unidade, Item, Natureza, InfCompl, Observacao, Conta, CentroCusto, kNumAlvos };

const char *const kRegistroDoAlvo[kNumAlvos] = {"0150", "0190", "0200", "0400", "0450", "0460", "0500", "0600"};

struct Referencia
{
    const char *registro;
    const char *campo;
    Alvo alvo;
};

// The fields that hold a Block 0 code (the K registers' item fields are added by name).
const Referencia kReferencias[] = {
    // participants
    {"B020", "COD_PART", Participante}, {"B440", "COD_PART", Participante}, {"C100", "COD_PART", Participante},
    {"C113", "COD_PART", Participante}, {"C160", "COD_PART", Participante}, {"C165", "COD_PART", Participante},
    {"C500", "COD_PART", Participante}, {"C510", "COD_PART", Participante}, {"D100", "COD_PART", Participante},
    {"D400", "COD_PART", Participante}, {"D500", "COD_PART", Participante}, {"D510", "COD_PART", Participante},
    {"D700", "COD_PART", Participante}, {"E113", "COD_PART", Participante}, {"E240", "COD_PART", Participante},
    {"E313", "COD_PART", Participante}, {"E531", "COD_PART", Participante}, {"G130", "COD_PART", Participante},
    {"H010", "COD_PART", Participante}, {"K200", "COD_PART", Participante}, {"K280", "COD_PART", Participante},
    {"1110", "COD_PART", Participante}, {"1500", "COD_PART", Participante}, {"1510", "COD_PART", Participante},
    {"1600", "COD_PART", Participante}, {"1923", "COD_PART", Participante}, {"C176", "COD_PART_ULT_E", Participante},
    {"C176", "COD_PART_NFE_RET", Participante}, {"D130", "COD_PART_CONSG", Participante}, {"D140", "COD_PART_CONSG", Participante},
    {"D170", "COD_PART_CONSG", Participante}, {"D130", "COD_PART_RED", Participante}, {"D170", "COD_PART_RED", Participante},
    {"1601", "COD_PART_IP", Participante}, {"1601", "COD_PART_IT", Participante},
    // units
    {"C170", "UNID", Unidade}, {"C180", "UNID", Unidade}, {"C181", "UNID", Unidade}, {"C185", "UNID", Unidade},
    {"C186", "UNID", Unidade}, {"C321", "UNID", Unidade}, {"C330", "UNID", Unidade}, {"C370", "UNID", Unidade},
    {"C380", "UNID", Unidade}, {"C425", "UNID", Unidade}, {"C430", "UNID", Unidade}, {"C470", "UNID", Unidade},
    {"C480", "UNID", Unidade}, {"C495", "UNID", Unidade}, {"C510", "UNID", Unidade}, {"C610", "UNID", Unidade},
    {"C810", "UNID", Unidade}, {"C815", "UNID", Unidade}, {"C870", "UNID", Unidade}, {"C880", "UNID", Unidade},
    {"D510", "UNID", Unidade}, {"D610", "UNID", Unidade}, {"G140", "UNID", Unidade}, {"1110", "UNID", Unidade},
    {"1510", "UNID", Unidade}, {"0200", "UNID_INV", Unidade}, {"0220", "UNID_CONV", Unidade},
    // items
    {"C170", "COD_ITEM", Item}, {"C185", "COD_ITEM", Item}, {"C186", "COD_ITEM", Item}, {"C197", "COD_ITEM", Item},
    {"C321", "COD_ITEM", Item}, {"C370", "COD_ITEM", Item}, {"C425", "COD_ITEM", Item}, {"C470", "COD_ITEM", Item},
    {"C495", "COD_ITEM", Item}, {"C510", "COD_ITEM", Item}, {"C597", "COD_ITEM", Item}, {"C610", "COD_ITEM", Item},
    {"C810", "COD_ITEM", Item}, {"C857", "COD_ITEM", Item}, {"C870", "COD_ITEM", Item}, {"C897", "COD_ITEM", Item},
    {"D110", "COD_ITEM", Item}, {"D197", "COD_ITEM", Item}, {"D510", "COD_ITEM", Item}, {"D610", "COD_ITEM", Item},
    {"D737", "COD_ITEM", Item}, {"E113", "COD_ITEM", Item}, {"E240", "COD_ITEM", Item}, {"E313", "COD_ITEM", Item},
    {"E531", "COD_ITEM", Item}, {"G140", "COD_ITEM", Item}, {"H010", "COD_ITEM", Item}, {"1105", "COD_ITEM", Item},
    {"1300", "COD_ITEM", Item}, {"1370", "COD_ITEM", Item}, {"1391", "COD_ITEM", Item}, {"1510", "COD_ITEM", Item},
    {"1923", "COD_ITEM", Item}, {"0210", "COD_ITEM_COMP", Item}, {"0221", "COD_ITEM_ATOMICO", Item},
    // natures, complementary information, observations
    {"C170", "COD_NAT", Natureza},
    {"C110", "COD_INF", InfCompl}, {"C500", "COD_INF", InfCompl}, {"D100", "COD_INF", InfCompl}, {"D500", "COD_INF", InfCompl},
    {"D700", "COD_INF", InfCompl}, {"1500", "COD_INF", InfCompl},
    {"C190", "COD_OBS", Observacao}, {"C195", "COD_OBS", Observacao}, {"C320", "COD_OBS", Observacao}, {"C390", "COD_OBS", Observacao},
    {"C490", "COD_OBS", Observacao}, {"C590", "COD_OBS", Observacao}, {"C595", "COD_OBS", Observacao}, {"C690", "COD_OBS", Observacao},
    {"C790", "COD_OBS", Observacao}, {"C850", "COD_OBS", Observacao}, {"C855", "COD_OBS", Observacao}, {"C890", "COD_OBS", Observacao},
    {"C895", "COD_OBS", Observacao}, {"D190", "COD_OBS", Observacao}, {"D195", "COD_OBS", Observacao}, {"D300", "COD_OBS", Observacao},
    {"D390", "COD_OBS", Observacao}, {"D590", "COD_OBS", Observacao}, {"D690", "COD_OBS", Observacao}, {"D696", "COD_OBS", Observacao},
    {"D730", "COD_OBS", Observacao}, {"D735", "COD_OBS", Observacao}, {"D760", "COD_OBS", Observacao},
    {"B020", "COD_INF_OBS", Observacao}, {"B030", "COD_INF_OBS", Observacao}, {"B350", "COD_INF_OBS", Observacao},
    {"B460", "COD_INF_OBS", Observacao},
    // accounts and cost centres: only the goods of the fixed-assets control
    {"0300", "COD_CTA", Conta}, {"0305", "COD_CCUS", CentroCusto},
};

// The analytic registers whose ICMS makes up E110's debits and credits, and the adjustments by document.
const char *const kAnaliticosDebito[] = {"C190", "C320", "C390", "C490", "C590", "C690", "C790", "C850", "C890",
                                         "D190", "D300", "D390", "D410", "D590", "D690", "D696", "D730", "D760"};
const char *const kAnaliticosCredito[] = {"C190", "C590", "D190", "D590", "D730"};
const char *const kAjustesDocumento[] = {"C197", "C597", "C857", "C897", "D197", "D737"};

// Registers that open a document for E110: the fields that date it (the first one filled counts).
struct DataDoDocumento
{
    const char *registro;
    const char *campo1;
    const char *campo2;
};
const DataDoDocumento kDatas[] = {
    {"C100", "DT_E_S", "DT_DOC"}, {"C500", "DT_E_S", "DT_DOC"}, {"D700", "DT_E_S", "DT_DOC"}, {"D100", "DT_A_P", "DT_DOC"},
    {"D500", "DT_A_P", "DT_DOC"}, {"C300", "DT_DOC", nullptr}, {"C350", "DT_DOC", nullptr}, {"C405", "DT_DOC", nullptr},
    {"C600", "DT_DOC", nullptr},  {"C800", "DT_DOC", nullptr}, {"C860", "DT_DOC", nullptr}, {"D300", "DT_DOC", nullptr},
    {"D355", "DT_DOC", nullptr},  {"D400", "DT_DOC", nullptr}, {"D600", "DT_DOC", nullptr}, {"D750", "DT_DOC", nullptr},
    {"C700", "DT_DOC_FIN", nullptr}, {"D695", "DT_DOC_FIN", nullptr},
};

// The totalizers of a reduction Z that stay out of VL_BRT.
bool foraDoValorBruto(QByteArrayView t)
{
    return t == "AT" || t == "AS" || t == "OPNF" || t == "DO" || t == "AO" || t == "Can-O" || t == "IOF";
}

} // namespace

std::optional<qint64> ValorDoCampo(QByteArrayView t)
{
    const char *p = t.data();
    const char *const e = p + t.size();
    if (p == e)
        return std::nullopt;
    bool menos = false;
    if (*p == '-' || *p == '+')
        menos = *p++ == '-';
    const char *const inicio = p;
    quint64 inteiro = 0;
    while (p < e && unsigned(*p - '0') < 10u)
        inteiro = inteiro * 10 + unsigned(*p++ - '0');
    const qsizetype digitosInteiros = p - inicio;
    if (digitosInteiros > 14)   // beyond what four decimals in 64 bits hold
        return std::nullopt;
    qint64 fracao = 0;
    qsizetype decimais = 0;
    if (p < e && *p == ',') {
        const char *const d = ++p;
        while (p < e && unsigned(*p - '0') < 10u)
            ++p;
        decimais = p - d;
        switch (decimais) {
        case 0:
            break;
        case 1:
            fracao = (d[0] - '0') * 1000;
            break;
        case 2:   // the amounts' usual form
            fracao = (d[0] - '0') * 1000 + (d[1] - '0') * 100;
            break;
        case 3:
            fracao = (d[0] - '0') * 1000 + (d[1] - '0') * 100 + (d[2] - '0') * 10;
            break;
        default:
            fracao = (d[0] - '0') * 1000 + (d[1] - '0') * 100 + (d[2] - '0') * 10 + (d[3] - '0');
            if (decimais > 4 && d[4] >= '5')   // halves away from zero
                ++fracao;
        }
    }
    if (digitosInteiros + decimais == 0 || p != e)
        return std::nullopt;
    const qint64 v = qint64(inteiro) * kEscala + fracao;
    return menos ? -v : v;
}

QString TextoDoValor(qint64 valor)
{
    const bool negativo = valor < 0;
    const quint64 a = negativo ? quint64(-(valor + 1)) + 1 : quint64(valor);
    QString s = QString::number(a / kEscala) + u',';
    quint64 f = a % kEscala;
    QString dec = QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
    while (dec.size() > 2 && dec.endsWith(u'0'))
        dec.chop(1);
    return (negativo ? QStringLiteral("-") : QString()) + s + dec;
}

// ------------------------------------------------------------------------------------------------------

// A line kept for a finding reported later.
struct Guardada
{
    qint64 numero = 0;
    QByteArray texto;
    QByteArray codigo;
};

struct ConferenciaCruzada::Estado
{
    explicit Estado(ConferenciaCruzada &c) : dono(c), leiaute(Leiaute::instancia()) { defineVersao(leiaute::kUltimaVersao); }

    ConferenciaCruzada &dono;
    const Leiaute &leiaute;
    int versao = leiaute::kUltimaVersao;

    // ---- the line being checked
    const LinhaEfd *l = nullptr;
    qint64 numero = 0;
    QByteArrayView codigo;
    int indice = -1;
    int nivel = 0;
    std::array<std::pair<quint32, int>, 256> indicesPorCodigo{};   // layout index by code, a direct cache

    // ---- field positions by layout index, resolved for the file's version
    // Per layout index, field positions by the name's address (the names are this file's literals and
    // the layout's own) in a small open table; a name not yet seen is looked up in the layout.
    static constexpr std::size_t kCacheCampos = 64;
    struct CacheCampos
    {
        std::array<const char *, kCacheCampos> nomes{};
        std::array<qint16, kCacheCampos> posicoes{};
    };
    std::vector<std::unique_ptr<CacheCampos>> cache;
    std::vector<std::vector<std::pair<int, Alvo>>> referencias;   // per layout index: (field, table)
    std::vector<quint8> papel;   // per layout index: bits below
    enum : quint8 { kDebito = 1, kCredito = 2, kAjuste = 4, kData = 8 };

    int nr(int ind, const char *nome)
    {
        if (ind < 0)
            return 0;
        auto &c = cache[std::size_t(ind)];
        if (!c)
            c = std::make_unique<CacheCampos>();
        std::size_t i = std::size_t((quint64(reinterpret_cast<quintptr>(nome)) * 0x9E3779B97F4A7C15ull) >> 58);
        for (std::size_t n = 0; n < kCacheCampos; ++n, i = (i + 1) % kCacheCampos) {
            if (c->nomes[i] == nome)
                return c->posicoes[i];
            if (!c->nomes[i])
                break;
        }
        const auto &campos = leiaute.registro(ind).camposDaVersao(versao);
        int k = 0;
        for (int j = 0; j < campos.size(); ++j)
            if (std::strcmp(campos[j]->nome, nome) == 0) {
                k = j + 1;
                break;
            }
        if (!c->nomes[i]) {
            c->nomes[i] = nome;
            c->posicoes[i] = qint16(k);
        }
        return k;
    }
    int nr(const char *nome) { return nr(indice, nome); }
    QByteArrayView campo(const char *nome) { return campoDe(*l, indice, nome); }
    QByteArrayView campoDe(const LinhaEfd &linha, int ind, const char *nome)
    {
        const int k = nr(ind, nome);
        return k > 0 ? apara(linha.campo(k)) : QByteArrayView();
    }
    std::optional<qint64> valor(const char *nome) { return ValorDoCampo(campo(nome)); }
    qint64 valor0(const char *nome) { return valor(nome).value_or(0); }

    void defineVersao(int v)
    {
        versao = std::clamp(v, leiaute::kPrimeiraVersao, leiaute::kUltimaVersao);
        const std::size_t n = std::size_t(leiaute.numRegistros());
        cache.clear();
        cache.resize(n);
        referencias.assign(n, {});
        papel.assign(n, 0);
        for (const Referencia &r : kReferencias) {
            const int i = leiaute.indice(r.registro);
            if (const int k = nr(i, r.campo); k > 0)
                referencias[std::size_t(i)].emplace_back(k, r.alvo);
        }
        // The K registers that carry an item, by their fields' names.
        for (int i = 0; i < int(n); ++i) {
            const Leiaute::Registro &reg = leiaute.registro(i);
            if (reg.dados->bloco != 'K')
                continue;
            const auto &campos = reg.camposDaVersao(versao);
            for (int k = 0; k < campos.size(); ++k)
                if (std::strncmp(campos[k]->nome, "COD_ITEM", 8) == 0)
                    referencias[std::size_t(i)].emplace_back(k + 1, Item);
        }
        auto marca = [&](const char *r, quint8 bit) {
            if (const int i = leiaute.indice(r); i >= 0)
                papel[std::size_t(i)] |= bit;
        };
        for (const char *r : kAnaliticosDebito)
            marca(r, kDebito);
        for (const char *r : kAnaliticosCredito)
            marca(r, kCredito);
        for (const char *r : kAjustesDocumento)
            marca(r, kAjuste);
        for (const DataDoDocumento &d : kDatas)
            marca(d.registro, kData);
    }

    // ---- findings
    Guardada atual() const { return {numero, l->texto().toByteArray(), codigo.toByteArray()}; }
    // The line being checked kept in `g`, reusing its buffers (a document's header, line after line).
    void guarda(Guardada &g) const
    {
        g.numero = numero;
        copia(g.texto, l->texto());
        copia(g.codigo, codigo);
    }
    static void copia(QByteArray &destino, QByteArrayView origem)
    {
        destino.resize(origem.size());
        if (!origem.isEmpty())
            std::memcpy(destino.data(), origem.data(), std::size_t(origem.size()));
    }

    void achado(const Guardada &onde, int ind, const char *nomeCampo, const QString &mensagem, QByteArrayView valor,
                Ocorrencia::Gravidade g = Ocorrencia::Erro)
    {
        Ocorrencia o;
        o.origem = Ocorrencia::Cruzada;
        o.gravidade = g;
        o.registro = txt(onde.codigo);
        o.linha = onde.numero;
        o.textoLinha = txt(onde.texto);
        if (nomeCampo) {
            o.nrCampo = nr(ind, nomeCampo);
            o.idCampo = QString::fromLatin1(nomeCampo);
        }
        o.mensagem = mensagem;
        o.conteudo = txt(valor);
        dono.achado(std::move(o));
    }
    // A finding on the line being checked.
    void aqui(const char *nomeCampo, const QString &mensagem, QByteArrayView valor, Ocorrencia::Gravidade g = Ocorrencia::Erro)
    {
        Ocorrencia o;
        o.origem = Ocorrencia::Cruzada;
        o.gravidade = g;
        o.registro = txt(codigo);
        o.linha = numero;
        o.textoLinha = txt(l->texto());
        if (nomeCampo) {
            o.nrCampo = nr(nomeCampo);
            o.idCampo = QString::fromLatin1(nomeCampo);
        }
        o.mensagem = mensagem;
        o.conteudo = txt(valor);
        dono.achado(std::move(o));
    }
    // A field of a kept line against the value it should have; a finding when they differ.
    void confere(const Guardada &onde, int ind, const char *nomeCampo, qint64 informado, qint64 esperado, const QString &deOnde,
                 Ocorrencia::Gravidade g = Ocorrencia::Erro)
    {
        if (informado == esperado)
            return;
        LinhaEfd linha;
        linha.define(onde.texto);
        const int k = nr(ind, nomeCampo);
        achado(onde, ind, nomeCampo,
               QStringLiteral("%1 informado (%2) difere %3 (%4)").arg(QString::fromLatin1(nomeCampo), TextoDoValor(informado), deOnde, TextoDoValor(esperado)),
               k > 0 ? apara(linha.campo(k)) : QByteArrayView(), g);
    }

    // ---- 0000
    qint64 dtIni = 0, dtFin = 0;
    Guardada linha0000;
    int indice0000 = -1;
    QByteArray indAtiv, perfil;

    // ---- Block 0 tables
    struct Entrada
    {
        qint64 numero = 0;
        const char *texto = nullptr;   // its line, in `textos`
        qint32 tamanho = 0;
        bool usada = false;
        bool mantida = false;   // a 0200 kept by its children
    };
    // The lines of the entries that must be used, and the keys of the tables, side by side in blocks that
    // never move: the tables' keys are views of them, so that a code costs its bytes once.
    struct Arena
    {
        static constexpr qsizetype kBloco = 1 << 20;
        std::vector<std::unique_ptr<char[]>> blocos;
        char *proximo = nullptr;
        qsizetype livre = 0;   // bytes left in the last block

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
    std::array<QHash<QByteArray, Entrada>, kNumAlvos> tabelas;   // keys: views of `textos`
    QHash<QByteArray, QByteArray> naturezaDaConta;   // 0500 COD_CTA -> COD_NAT_CC
    QSet<QByteArray> chaves0300, chaves0500, chaves0600;
    Entrada *item0200 = nullptr;       // the 0200 whose children are being read
    QSet<QByteArray> filhos0200;       // keys of its 0210, 0220, 0221
    struct Periodo0205
    {
        bool codigo;
        qint64 ini, fim, numero;
    };
    std::vector<Periodo0205> periodos0205;
    struct Adiada
    {
        Guardada onde;
        int indice;
        const char *campo;
        Alvo alvo;
    };
    std::vector<Adiada> adiadas;       // Block 0 codes that may be given further down in Block 0
    bool bloco0Fechado = false;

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

    void registraEntrada(Alvo a, const char *campoChave)
    {
        const QByteArrayView v = campo(campoChave);
        if (v.isEmpty())
            return;
        auto &t = tabelas[a];
        QByteArray copia;
        auto it = t.find(chaveDeBusca(a, v, copia));
        if (it != t.end()) {
            aqui(campoChave, QStringLiteral("Código já informado em outro registro %1 (linha %2)").arg(txt(codigo)).arg(it->numero), v);
            if (a == Item)
                item0200 = &*it;
            return;
        }
        Entrada e;
        e.numero = numero;
        e.tamanho = qint32(std::min<qsizetype>(l->texto().size(), kMaxTextoOcorrencia));
        e.texto = textos.guarda(l->texto().first(e.tamanho));
        const QByteArrayView k = copia.isNull() ? v : QByteArrayView(copia);
        it = t.insert(QByteArray::fromRawData(textos.guarda(k), k.size()), e);
        if (a == Item)
            item0200 = &*it;
    }


    // Whether the code of table `a` exists; marks it used when `usa`.
    bool existe(Alvo a, QByteArrayView v, bool usa)
    {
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

    // The entry of a code, through a memo of the codes seen last once Block 0 is closed (nothing is added
    // to the tables then, so their entries and keys stay where they are).
    struct Memo
    {
        const char *chave = nullptr;
        qsizetype tamanho = 0;
        Entrada *entrada = nullptr;
    };
    static constexpr std::size_t kMemo = 4096;
    std::array<std::vector<Memo>, kNumAlvos> memos;

    Entrada *procura(Alvo a, QByteArrayView v)
    {
        Memo *m = nullptr;
        if (bloco0Fechado) {
            quint64 h = quint64(v.size());
            for (const char ch : v)
                h = h * 131 + static_cast<unsigned char>(ch);
            h ^= h >> 29;
            h *= 0xbf58476d1ce4e5b9ull;
            h ^= h >> 32;
            auto &tabela = memos[a];
            if (tabela.empty())
                tabela.resize(kMemo);
            m = &tabela[h % kMemo];
            if (m->entrada && m->tamanho == v.size() && std::memcmp(m->chave, v.data(), std::size_t(v.size())) == 0)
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

    QString semCadastro(Alvo a) { return QStringLiteral("Código sem registro %1 correspondente no bloco 0").arg(QLatin1String(kRegistroDoAlvo[a])); }

    void referencias0()
    {
        const auto &refs = referencias[std::size_t(indice)];
        if (refs.empty())
            return;
        const bool bloco0 = codigo.front() == '0';
        for (const auto &[k, a] : refs) {
            const QByteArrayView v = apara(l->campo(k));
            if (v.isEmpty())
                continue;
            if (bloco0 && a != Unidade && !bloco0Fechado) {
                adiadas.push_back({atual(), indice, leiaute.registro(indice).camposDaVersao(versao)[k - 1]->nome, a});
                continue;
            }
            // Units count as used from anywhere; the other tables only from another block.
            if (!existe(a, v, a == Unidade || !bloco0))
                aqui(leiaute.registro(indice).camposDaVersao(versao)[k - 1]->nome, semCadastro(a), v);
        }
    }

    void fechaBloco0()
    {
        if (bloco0Fechado)
            return;
        bloco0Fechado = true;
        for (const Adiada &d : adiadas) {
            LinhaEfd linha;
            linha.define(d.onde.texto);
            const QByteArrayView v = campoDe(linha, d.indice, d.campo);
            if (!existe(d.alvo, v, false)) {
                achado(d.onde, d.indice, d.campo, semCadastro(d.alvo), v);
                continue;
            }
            if (d.alvo == Conta && naturezaDaConta.value(v.toByteArray()) != "01")
                achado(d.onde, d.indice, d.campo,
                       QStringLiteral("A conta do bem (0500) deve ser do ativo (COD_NAT_CC 01), e é %1").arg(txt(naturezaDaConta.value(v.toByteArray()))), v);
        }
        std::vector<Adiada>().swap(adiadas);
    }

    void linhaBloco0()
    {
        switch (codigo4(codigo)) {
        case cod("0000"): {
            const qint64 v = ValorDoCampo(campo("COD_VER")).value_or(0) / kEscala;
            // A version older than the table's is read by the table's first (the layout of 2019).
            if (v > 0 && v <= leiaute::kUltimaVersao && std::max<int>(int(v), leiaute::kPrimeiraVersao) != versao) {
                defineVersao(int(v));
                indice = leiaute.indice(codigo);
            }
            linha0000 = atual();
            indice0000 = indice;
            dtIni = dia(campo("DT_INI"));
            dtFin = dia(campo("DT_FIN"));
            indAtiv = campo("IND_ATIV").toByteArray();
            perfil = campo("IND_PERFIL").toByteArray();
            if (dtIni && dtFin) {
                const QDate i = QDate::fromJulianDay(dtIni), f = QDate::fromJulianDay(dtFin);
                if (dtIni > dtFin)
                    aqui("DT_FIN", QStringLiteral("DT_FIN anterior a DT_INI (%1)").arg(textoDia(dtIni)), campo("DT_FIN"));
                else if (i.year() != f.year() || i.month() != f.month())
                    aqui("DT_FIN", QStringLiteral("DT_INI (%1) e DT_FIN devem estar no mesmo mês e ano").arg(textoDia(dtIni)), campo("DT_FIN"));
                else if (f.day() != f.daysInMonth())
                    aqui("DT_FIN", QStringLiteral("DT_FIN não é o último dia do mês: só admitido no encerramento das atividades"),
                         campo("DT_FIN"), Ocorrencia::Aviso);
            }
            return;
        }
        case cod("0150"):
            registraEntrada(Participante, "COD_PART");
            return;
        case cod("0190"):
            registraEntrada(Unidade, "UNID");
            return;
        case cod("0200"):
            registraEntrada(Item, "COD_ITEM");
            filhos0200.clear();
            periodos0205.clear();
            return;
        case cod("0205"): {
            if (item0200)
                item0200->mantida = item0200->mantida || dtIni >= QDate(2021, 1, 1).toJulianDay();
            const bool porCodigo = campo("DESCR_ANT_ITEM").isEmpty();
            const qint64 ini = dia(campo("DT_INI")), fim = dia(campo("DT_FIM"));
            if (!ini || !fim)
                return;
            for (const Periodo0205 &p : periodos0205)
                if (p.codigo == porCodigo && ini <= p.fim && p.ini <= fim) {
                    aqui("DT_INI", QStringLiteral("Período sobreposto ao de outro registro 0205 do mesmo item e campo (linha %1)").arg(p.numero), campo("DT_INI"));
                    break;
                }
            periodos0205.push_back({porCodigo, ini, fim, numero});
            return;
        }
        case cod("0210"):
            duplicadoNoItem("COD_ITEM_COMP");
            return;
        case cod("0220"):
            if (item0200)
                item0200->mantida = item0200->mantida || dtIni >= QDate(2012, 7, 1).toJulianDay();
            duplicadoNoItem("UNID_CONV");
            return;
        case cod("0221"):
            if (item0200)
                item0200->mantida = item0200->mantida || dtIni >= QDate(2023, 1, 1).toJulianDay();
            duplicadoNoItem("COD_ITEM_ATOMICO");
            return;
        case cod("0300"):
            chaveUnica(chaves0300, campo("COD_IND_BEM").toByteArray(), "COD_IND_BEM");
            return;
        case cod("0400"):
            registraEntrada(Natureza, "COD_NAT");
            return;
        case cod("0450"):
            registraEntrada(InfCompl, "COD_INF");
            return;
        case cod("0460"):
            registraEntrada(Observacao, "COD_OBS");
            return;
        case cod("0500"): {
            const QByteArray conta = campo("COD_CTA").toByteArray();
            chaveUnica(chaves0500, campo("DT_ALT").toByteArray() + '|' + conta, "COD_CTA");
            naturezaDaConta.insert(conta, campo("COD_NAT_CC").toByteArray());
            return;
        }
        case cod("0600"): {
            const QByteArray centro = campo("COD_CCUS").toByteArray();
            chaveUnica(chaves0600, campo("DT_ALT").toByteArray() + '|' + centro, "COD_CCUS");
            chaves0600.insert(centro);
            return;
        }
        default:
            return;
        }
    }

    void chaveUnica(QSet<QByteArray> &chaves, const QByteArray &k, const char *nomeCampo)
    {
        if (k.isEmpty() || k.endsWith('|'))
            return;
        if (chaves.contains(k))
            aqui(nomeCampo, QStringLiteral("Chave já informada em outro registro %1").arg(txt(codigo)), campo(nomeCampo));
        else
            chaves.insert(k);
    }

    void duplicadoNoItem(const char *nomeCampo)
    {
        const QByteArrayView v = campo(nomeCampo);
        if (v.isEmpty())
            return;
        const QByteArray k = codigo.toByteArray() + '|' + (codigo == "0220" ? maiusculas(v) : v.toByteArray());
        if (filhos0200.contains(k))
            aqui(nomeCampo, QStringLiteral("Código já informado em outro registro %1 do mesmo item").arg(txt(codigo)), v);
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
        for (Alvo a : {Participante, Unidade, Item, Natureza, InfCompl, Observacao})
            for (auto it = tabelas[a].cbegin(); it != tabelas[a].cend(); ++it)
                if (!it->usada && !(a == Item && it->mantida))
                    sobras.push_back({&*it, a});
        std::sort(sobras.begin(), sobras.end(), [](const Sobra &x, const Sobra &y) { return x.e->numero < y.e->numero; });
        // Each finding made straight from the kept line: the key is the line's second field.
        static const char *const kCampoChave[] = {"COD_PART", "UNID", "COD_ITEM", "COD_NAT", "COD_INF", "COD_OBS"};
        const QString kUnidade = QStringLiteral("Unidade não utilizada por nenhum outro registro do arquivo");
        const QString kCodigo = QStringLiteral("Código não utilizado por nenhum registro dos outros blocos");
        for (const Sobra &s : sobras) {
            const QByteArrayView texto(s.e->texto, s.e->tamanho);
            Ocorrencia o;
            o.origem = Ocorrencia::Cruzada;
            o.registro = QString::fromLatin1(kRegistroDoAlvo[s.a]);
            o.linha = s.e->numero;
            o.textoLinha = txt(texto);
            o.nrCampo = 2;
            o.idCampo = QString::fromLatin1(kCampoChave[s.a]);
            o.mensagem = s.a == Unidade ? kUnidade : kCodigo;
            o.conteudo = txt(apara(CampoDaLinha(texto, 2)));
            dono.achado(std::move(o));
        }
    }

    // ---- documents and their summary groups
    struct Combinacao
    {
        quint64 cst = 0, cfop = 0;   // chaveDoCodigo() of the texts
        qint64 aliq = 0;
        std::array<qint64, 4> v{};   // VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST (or _UF), VL_ICMS_ST (or _UF)
        qint64 numero = 0;
        bool mesma(const Combinacao &o) const { return aliq == o.aliq && cst == o.cst && cfop == o.cfop; }
    };
    enum TipoDoc { SemDoc, DocC100, DocC500, DocD100, DocD500 };
    struct Documento
    {
        TipoDoc tipo = SemDoc;
        Guardada cab;
        int indice = -1;
        int nivel = 0;
        QByteArray codSit, codMod, indEmit;
        std::vector<Combinacao> itens;     // C170, C510, D510 by combination
        std::vector<Combinacao> resumos;   // C190, C590, D190, D590
        std::array<qint64, 6> soma{};      // of the summary registers: VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI
        qint64 somaVlItem = 0;
        int nItens = 0;
        std::vector<quint64> numItens;   // few per document: searched in order
    } doc;

    static bool semFilhos(QByteArrayView sit) { return sit == "02" || sit == "03" || sit == "04" || sit == "05"; }

    Combinacao combinacao(const char *cstNome)
    {
        Combinacao c;
        c.cst = chaveDoCodigo(campo(cstNome));
        c.cfop = chaveDoCodigo(campo("CFOP"));
        c.aliq = valor0("ALIQ_ICMS");
        c.numero = numero;
        return c;
    }

    // The text of a short code from its chaveDoCodigo().
    static QString textoDaChave(quint64 k)
    {
        if (k == kCodigoLongo)
            return QStringLiteral("…");
        QByteArray b;
        for (int i = 0; i < int(k >> 56); ++i)
            b += char((k >> (8 * i)) & 0xFF);
        return txt(b);
    }

    static QString textoCombinacao(const Combinacao &c)
    {
        return QStringLiteral("%1/%2/%3").arg(textoDaChave(c.cst), textoDaChave(c.cfop), TextoDoValor(c.aliq));
    }

    void abreDocumento(TipoDoc t)
    {
        fechaDocumento();
        doc.tipo = t;
        guarda(doc.cab);
        doc.indice = indice;
        doc.nivel = nivel;
        copia(doc.codSit, campo("COD_SIT"));
        copia(doc.codMod, campo("COD_MOD"));
        copia(doc.indEmit, campo("IND_EMIT"));
        if (t != DocC100 && semFilhos(doc.codSit))
            soIdentificacao(t);
    }

    // A cancelled, denied or voided bill, transport or telecom document carries its identification alone:
    // a bill and a telecom document with their date (an electronic bill, model 66, with its key), a
    // transport document with its CT-e key (models 57, 63 and 67, but for a voided number). Every other
    // filled field is an error, and so is a missing date or key.
    void soIdentificacao(TipoDoc t)
    {
        static const char *const kIdentificacao[] = {"REG", "IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC"};
        const char *proprios[2] = {};
        const char *exigido = nullptr;
        if (t == DocD100) {
            proprios[0] = "SUB";
            proprios[1] = "CHV_CTE";
            if (doc.codSit != "05" && (doc.codMod == "57" || doc.codMod == "63" || doc.codMod == "67"))
                exigido = "CHV_CTE";
        } else {
            proprios[0] = exigido = "DT_DOC";
            if (t == DocC500 && doc.codMod == "66")
                proprios[1] = "CHV_DOCe";
        }
        const auto mantido = [&](const char *nome) {
            for (const char *c : kIdentificacao)
                if (std::strcmp(c, nome) == 0)
                    return true;
            for (const char *c : proprios)
                if (c && std::strcmp(c, nome) == 0)
                    return true;
            return false;
        };
        const auto &campos = leiaute.registro(indice).camposDaVersao(versao);
        for (int j = 0; j < campos.size(); ++j) {
            const char *nome = campos[j]->nome;
            if (mantido(nome))
                continue;
            if (const QByteArrayView v = apara(l->campo(j + 1)); !v.isEmpty())
                aqui(nome, QStringLiteral("Campo %1 deve ficar vazio em documento com COD_SIT %2").arg(QLatin1String(nome), txt(doc.codSit)), v);
        }
        if (exigido && campo(exigido).isEmpty())
            aqui(exigido, QStringLiteral("Campo %1 é obrigatório em documento com COD_SIT %2").arg(QLatin1String(exigido), txt(doc.codSit)), {});
    }

    void itemDoDocumento(bool st)
    {
        const QByteArrayView num = campo("NUM_ITEM");
        if (doc.tipo == DocC100 && !num.isEmpty()) {
            const quint64 k = chaveDoCodigo(num);
            if (k != kCodigoLongo && std::find(doc.numItens.cbegin(), doc.numItens.cend(), k) != doc.numItens.cend())
                aqui("NUM_ITEM", QStringLiteral("Número de item repetido no documento"), num);
            else
                doc.numItens.push_back(k);
        }
        ++doc.nItens;
        doc.somaVlItem += valor0("VL_ITEM");
        Combinacao c = combinacao("CST_ICMS");
        auto it = std::find_if(doc.itens.begin(), doc.itens.end(), [&](const Combinacao &o) { return o.mesma(c); });
        if (it == doc.itens.end())
            it = doc.itens.insert(doc.itens.end(), c);
        it->v[0] += valor0("VL_BC_ICMS");
        it->v[1] += valor0("VL_ICMS");
        it->v[2] += valor0(st ? "VL_BC_ICMS_ST" : "VL_BC_ICMS_UF");
        it->v[3] += valor0(st ? "VL_ICMS_ST" : "VL_ICMS_UF");
    }

    // A summary line of the open document: its key once, its amounts against the items of that key.
    void resumoDoDocumento(const char *nomeItem, int comparados)
    {
        Combinacao c = combinacao("CST_ICMS");
        for (const Combinacao &o : doc.resumos)
            if (o.mesma(c)) {
                aqui("CFOP", QStringLiteral("Combinação CST_ICMS/CFOP/ALIQ_ICMS %1 repetida no documento (linha %2)").arg(textoCombinacao(c)).arg(o.numero),
                     campo("CFOP"));
                break;
            }
        doc.resumos.push_back(c);
        doc.soma[0] += valor0("VL_OPR");
        doc.soma[1] += valor0("VL_BC_ICMS");
        doc.soma[2] += valor0("VL_ICMS");
        doc.soma[3] += valor0("VL_BC_ICMS_ST");
        doc.soma[4] += valor0("VL_ICMS_ST");
        doc.soma[5] += valor0("VL_IPI");
        // Against the items only where the items are required: never for the company's own NF-e and NFC-e
        // (their C170 are admitted for some items only) nor for complementary documents and those of a
        // special regime (COD_SIT 06, 07, 08).
        if (doc.nItens == 0)
            return;
        if (doc.tipo == DocC100
            && ((doc.indEmit == "0" && (doc.codMod == "55" || doc.codMod == "65")) || doc.codSit == "06" || doc.codSit == "07"
                || doc.codSit == "08"))
            return;
        auto it = std::find_if(doc.itens.begin(), doc.itens.end(), [&](const Combinacao &o) { return o.mesma(c); });
        if (it == doc.itens.end()) {
            aqui("CFOP", QStringLiteral("Combinação CST_ICMS/CFOP/ALIQ_ICMS %1 sem item %2 correspondente no documento").arg(textoCombinacao(c), QLatin1String(nomeItem)),
                 campo("CFOP"));
            return;
        }
        static const char *const kCampos[] = {"VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_ST", "VL_ICMS_ST"};
        static const char *const kCamposUf[] = {"VL_BC_ICMS", "VL_ICMS", "VL_BC_ICMS_UF", "VL_ICMS_UF"};
        for (int i = 0; i < comparados; ++i) {
            const char *nome = codigo4(codigo) == cod("D590") ? kCamposUf[i] : kCampos[i];
            if (const auto v = valor(nome); v && *v != it->v[std::size_t(i)])
                confere(atual(), indice, nome, *v, it->v[std::size_t(i)],
                        QStringLiteral("da soma dos registros %1 da combinação %2").arg(QLatin1String(nomeItem), textoCombinacao(c)));
        }
    }

    void fechaDocumento()
    {
        if (doc.tipo == SemDoc)
            return;
        // The document is closed in place; its buffers serve the next one.
        Documento &d = doc;
        struct Limpa
        {
            Documento &d;
            ~Limpa()
            {
                d.tipo = SemDoc;
                d.itens.clear();
                d.resumos.clear();
                d.numItens.clear();
                d.soma = {};
                d.somaVlItem = 0;
                d.nItens = 0;
            }
        } limpa{d};
        LinhaEfd cab;
        cab.define(d.cab.texto);
        auto v = [&](const char *nome) { return ValorDoCampo(campoDe(cab, d.indice, nome)); };
        // The texts of the messages are made only for a finding.
        auto compara = [&](const char *nome, qint64 soma, const auto &deOnde, Ocorrencia::Gravidade g = Ocorrencia::Erro) {
            if (const auto x = v(nome); x && *x != soma)
                confere(d.cab, d.indice, nome, *x, soma, QString(deOnde), g);
        };
        const bool vazio = semFilhos(d.codSit);
        const char *resumo = d.tipo == DocC100 ? "C190" : d.tipo == DocC500 ? "C590" : d.tipo == DocD100 ? "D190" : "D590";
        if (vazio) {
            if (!d.resumos.empty() || d.nItens > 0)
                achado(d.cab, d.indice, "COD_SIT", QStringLiteral("Documento com COD_SIT %1 não tem registros filhos").arg(txt(d.codSit)), d.codSit);
            return;
        }
        if (d.resumos.empty()) {
            achado(d.cab, d.indice, nullptr, QStringLiteral("Documento sem registro %1").arg(QLatin1String(resumo)), {});
            return;
        }
        const QLatin1String doResumo(d.tipo == DocC100   ? "da soma dos registros C190 do documento"
                                     : d.tipo == DocC500 ? "da soma dos registros C590 do documento"
                                     : d.tipo == DocD100 ? "da soma dos registros D190 do documento"
                                                         : "da soma dos registros D590 do documento");
        switch (d.tipo) {
        case DocC100:
            compara("VL_DOC", d.soma[0], QStringLiteral("da soma de VL_OPR dos registros C190 do documento"), Ocorrencia::Aviso);
            compara("VL_BC_ICMS", d.soma[1], doResumo);
            compara("VL_ICMS", d.soma[2], doResumo);
            compara("VL_BC_ICMS_ST", d.soma[3], doResumo);
            compara("VL_ICMS_ST", d.soma[4], doResumo);
            compara("VL_IPI", d.soma[5], doResumo);
            if (d.nItens > 0 && d.codMod != "55" && d.indEmit == "1" && (d.codSit == "00" || d.codSit == "01"))
                compara("VL_MERC", d.somaVlItem, QStringLiteral("da soma de VL_ITEM dos registros C170 do documento"));
            // A regular paper document (any model but the NF-e and the NFC-e), own or a third party's,
            // lists its items; complementary documents and those of a special regime need their summary
            // lines only.
            if (d.nItens == 0 && (d.codSit == "00" || d.codSit == "01") && d.codMod != "55" && d.codMod != "65")
                achado(d.cab, d.indice, nullptr, QStringLiteral("Documento sem registro C170"), {});
            break;
        case DocC500:
            compara("VL_ICMS", d.soma[2], doResumo);
            compara("VL_ICMS_ST", d.soma[4], doResumo);
            if (versao >= 16 && v("VL_DOC")) {
                const qint64 esperado = v("VL_FORN").value_or(0) + v("VL_DA").value_or(0) + v("VL_SERV_NT").value_or(0)
                                        + v("VL_TERC").value_or(0) - v("VL_DESC").value_or(0) - v("ENER_INJET").value_or(0)
                                        - v("OUTRAS_DED").value_or(0);
                compara("VL_DOC", esperado, QStringLiteral("de VL_FORN + VL_DA + VL_SERV_NT + VL_TERC - VL_DESC - ENER_INJET - OUTRAS_DED"));
            }
            break;
        case DocD100:
            compara("VL_BC_ICMS", d.soma[1], doResumo);
            compara("VL_ICMS", d.soma[2], doResumo);
            break;
        default:
            break;
        }
    }

    // ---- the coupon printers' reduction Z
    struct Totalizador
    {
        Guardada linha;
        int indice = -1;
        qint64 valor = 0;
        qint64 somaC425 = 0;
        bool aberto = false;
        bool comItens = false;   // a totalizer whose sales profile B details in C425 (Tnnnn, xxTnnnn, Fn, In, Nn)
    };
    struct Reducao
    {
        bool aberta = false;
        Guardada cab;
        int indice = -1;
        std::optional<qint64> vlBrt;
        qint64 somaBruta = 0;
        int filhos = 0;
        QSet<QByteArray> totalizadores;
        Totalizador c420;
        std::vector<Combinacao> c470;      // by combination: v[0] = Σ VL_ITEM
        std::vector<Combinacao> c490;
        bool temC470 = false;
        // the open coupon
        Guardada c460;
        int indiceC460 = -1;
        std::optional<qint64> vlDocC460;
        qint64 somaC470 = 0;
        int nC470 = 0;
        bool c460Aberto = false;
        bool c460Cancelado = false;
    } red;

    // Tnnnn, xxTnnnn, Fn, In, Nn: the totalizers whose sales profile B details in C425 (the others, such as
    // AT, DT, Can-T or OPNF, have none).
    static bool totalizadorComItens(QByteArrayView t)
    {
        const auto digitos = [](QByteArrayView v) {
            return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (t.size() == 5 && t[0] == 'T')
            return digitos(t.sliced(1));
        if (t.size() == 7 && t[2] == 'T')
            return digitos(t.first(2)) && digitos(t.sliced(3));
        return t.size() >= 2 && (t[0] == 'F' || t[0] == 'I' || t[0] == 'N') && digitos(t.sliced(1));
    }

    void fechaC420()
    {
        Totalizador &t = red.c420;
        if (!t.aberto)
            return;
        t.aberto = false;
        if (perfil == "B" && t.comItens)
            confere(t.linha, t.indice, "VLR_ACUM_TOT", t.valor, t.somaC425, QStringLiteral("da soma de VL_ITEM dos registros C425 do totalizador"));
    }

    void fechaC460()
    {
        if (!red.c460Aberto)
            return;
        red.c460Aberto = false;
        if (red.c460Cancelado) {
            if (red.nC470 > 0)
                achado(red.c460, red.indiceC460, "COD_SIT", QStringLiteral("Documento cancelado não tem registros C470"), "02");
            return;
        }
        if (red.vlDocC460)
            confere(red.c460, red.indiceC460, "VL_DOC", *red.vlDocC460, red.somaC470, QStringLiteral("da soma de VL_ITEM dos registros C470 do documento"));
    }

    void fechaReducao()
    {
        fechaC420();
        fechaC460();
        if (!red.aberta)
            return;
        Reducao r = std::move(red);
        red = Reducao{};
        if (!r.vlBrt)
            return;
        if (*r.vlBrt == 0) {
            if (r.filhos > 0)
                achado(r.cab, r.indice, "VL_BRT", QStringLiteral("Redução Z com VL_BRT zero não tem registros filhos"), "0,00");
            return;
        }
        confere(r.cab, r.indice, "VL_BRT", *r.vlBrt, r.somaBruta,
                QStringLiteral("da soma de VLR_ACUM_TOT dos registros C420 (fora AT, AS, OPNF, DO, AO, Can-O e IOF)"));
    }

    void linhaReducao()
    {
        switch (codigo4(codigo)) {
        case cod("C405"):
            fechaReducao();
            red.aberta = true;
            red.cab = atual();
            red.indice = indice;
            red.vlBrt = valor("VL_BRT");
            return;
        case cod("C410"):
            ++red.filhos;
            return;
        case cod("C420"): {
            fechaC420();
            fechaC460();
            ++red.filhos;
            const QByteArrayView tot = campo("COD_TOT_PAR");
            const QByteArray k = tot.toByteArray() + '|' + campo("NR_TOT").toByteArray();
            if (red.totalizadores.contains(k))
                aqui("COD_TOT_PAR", QStringLiteral("Totalizador repetido na redução Z"), tot);
            red.totalizadores.insert(k);
            const qint64 v = valor0("VLR_ACUM_TOT");
            if (!foraDoValorBruto(tot))
                red.somaBruta += v;
            red.c420 = Totalizador{atual(), indice, v, 0, true, totalizadorComItens(tot)};
            return;
        }
        case cod("C425"):
            red.c420.somaC425 += valor0("VL_ITEM");
            return;
        case cod("C460"):
            fechaC420();
            fechaC460();
            ++red.filhos;
            guarda(red.c460);
            red.indiceC460 = indice;
            red.c460Aberto = true;
            red.c460Cancelado = campo("COD_SIT") == "02";
            red.vlDocC460 = valor("VL_DOC");
            red.somaC470 = 0;
            red.nC470 = 0;
            return;
        case cod("C470"): {
            ++red.nC470;
            red.temC470 = true;
            const qint64 item = valor0("VL_ITEM");
            red.somaC470 += item;
            Combinacao c = combinacao("CST_ICMS");
            auto it = std::find_if(red.c470.begin(), red.c470.end(), [&](const Combinacao &o) { return o.mesma(c); });
            if (it == red.c470.end())
                it = red.c470.insert(red.c470.end(), c);
            it->v[0] += item;
            return;
        }
        case cod("C490"): {
            fechaC420();
            fechaC460();
            ++red.filhos;
            Combinacao c = combinacao("CST_ICMS");
            for (const Combinacao &o : red.c490)
                if (o.mesma(c)) {
                    aqui("CFOP", QStringLiteral("Combinação CST_ICMS/CFOP/ALIQ_ICMS %1 repetida na redução Z (linha %2)").arg(textoCombinacao(c)).arg(o.numero),
                         campo("CFOP"));
                    break;
                }
            red.c490.push_back(c);
            if (red.temC470) {
                auto it = std::find_if(red.c470.begin(), red.c470.end(), [&](const Combinacao &o) { return o.mesma(c); });
                if (it == red.c470.end())
                    aqui("CFOP", QStringLiteral("Combinação CST_ICMS/CFOP/ALIQ_ICMS %1 sem item C470 correspondente na redução Z").arg(textoCombinacao(c)), campo("CFOP"));
                else if (perfil == "A" && c.aliq > 0)
                    if (const auto bc = valor("VL_BC_ICMS"))
                        confere(atual(), indice, "VL_BC_ICMS", *bc, it->v[0],
                                QStringLiteral("da soma de VL_ITEM dos registros C470 da combinação %1").arg(textoCombinacao(c)));
            }
            const auto bc = valor("VL_BC_ICMS");
            const auto icms = valor("VL_ICMS");
            if (bc && icms) {
                // ALIQ_ICMS (4 decimals) × VL_BC_ICMS / 100, rounded to two decimals, halves away from zero.
                const __int128 produto = __int128(c.aliq) * *bc;   // 8 decimals, ×100 for the percentage
                const __int128 centavos = produto / (__int128(kEscala) * 100 * 100);
                const __int128 resto = produto % (__int128(kEscala) * 100 * 100);
                const __int128 meio = __int128(kEscala) * 100 * 50;
                const qint64 esperado = qint64((centavos + (resto >= meio ? 1 : resto <= -meio ? -1 : 0)) * 100);
                confere(atual(), indice, "VL_ICMS", *icms, esperado, QStringLiteral("de ALIQ_ICMS × VL_BC_ICMS"));
            }
            return;
        }
        default:
            return;
        }
    }

    // ---- Block H
    struct Inventario
    {
        bool aberto = false;
        Guardada cab;
        int indice = -1;
        std::optional<qint64> vlInv;
        qint64 soma = 0;
        int itens = 0;
    } inv;

    void fechaInventario()
    {
        if (!inv.aberto)
            return;
        Inventario i = std::move(inv);
        inv = Inventario{};
        if (!i.vlInv)
            return;
        if (*i.vlInv == 0 && i.itens > 0) {
            achado(i.cab, i.indice, "VL_INV", QStringLiteral("Inventário com VL_INV zero não tem registros H010"), "0,00");
            return;
        }
        confere(i.cab, i.indice, "VL_INV", *i.vlInv, i.soma, QStringLiteral("da soma de VL_ITEM dos registros H010"));
    }

    void linhaInventario()
    {
        if (codigo4(codigo) == cod("H005")) {
            fechaInventario();
            inv.aberto = true;
            inv.cab = atual();
            inv.indice = indice;
            inv.vlInv = valor("VL_INV");
            const qint64 d = dia(campo("DT_INV"));
            if (d && dtFin && d > dtFin)
                aqui("DT_INV", QStringLiteral("Data do inventário posterior ao fim do período (%1)").arg(textoDia(dtFin)), campo("DT_INV"));
        } else if (codigo4(codigo) == cod("H010")) {
            ++inv.itens;
            inv.soma += valor0("VL_ITEM");
            const QByteArrayView item = campo("COD_ITEM");
            const QByteArrayView unid = campo("UNID");
            auto it = tabelas[Item].constFind(item.toByteArray());
            if (it != tabelas[Item].cend() && !unid.isEmpty()) {
                LinhaEfd l0200;
                const QByteArrayView texto(it->texto, it->tamanho);
                l0200.define(texto);
                const QByteArrayView unidInv = campoDe(l0200, leiaute.indice("0200"), "UNID_INV");
                if (maiusculas(unidInv) != maiusculas(unid))
                    aqui("UNID", QStringLiteral("Unidade diferente da UNID_INV (%1) do item no registro 0200 (linha %2)").arg(txt(unidInv)).arg(it->numero), unid);
            }
        }
    }

    // ---- E110 against the documents
    struct Somas
    {
        qint64 debitos = 0, creditos = 0, ajDebitos = 0, ajCreditos = 0, deducoes = 0;
    };
    QMap<qint64, Somas> porDia;
    Somas extemporaneos;   // COD_SIT 01 and 07: the credit side in the first period
    qint64 dataDoc = 0;
    bool docExtemporaneo = false;

    void dataDoDocumento()
    {
        for (const DataDoDocumento &d : kDatas)
            if (codigo4(codigo) == codigo4(QByteArrayView(d.registro, 4))) {
                qint64 jd = dia(campo(d.campo1));
                if (!jd && d.campo2)
                    jd = dia(campo(d.campo2));
                dataDoc = jd;
                const QByteArrayView sit = campo("COD_SIT");
                docExtemporaneo = sit == "01" || sit == "07";
                return;
            }
    }

    void icmsDoDocumento(quint8 p)
    {
        if (p & kData)
            dataDoDocumento();
        if (p & (kDebito | kCredito)) {
            const QByteArrayView cfop = campo("CFOP");
            const qint64 icms = valor0("VL_ICMS");
            if (icms == 0 || cfop.isEmpty())
                return;
            const char d = direcao(cfop);
            const bool debito = (cfop == "1605") || ((d == '5' || d == '6' || d == '7') && cfop != "5605");
            const bool credito = (p & kCredito) && !debito && (cfop == "5605" || d == '1' || d == '2' || d == '3');
            if (debito && !docExtemporaneo && dataDoc)
                porDia[dataDoc].debitos += icms;
            else if (credito && docExtemporaneo)
                extemporaneos.creditos += icms;
            else if (credito && dataDoc)
                porDia[dataDoc].creditos += icms;
        }
        if (p & kAjuste) {
            const QByteArrayView aj = campo("COD_AJ");
            const qint64 icms = valor0("VL_ICMS");
            if (aj.size() < 4 || icms == 0)
                return;
            const char tipo = aj[2], apur = aj[3];
            const bool propria = apur == '0' || (apur >= '3' && apur <= '8');
            Somas *s = docExtemporaneo ? &extemporaneos : dataDoc ? &porDia[dataDoc] : nullptr;
            if (!s)
                return;
            if (propria && (tipo == '3' || tipo == '4' || tipo == '5') && !docExtemporaneo)
                s->ajDebitos += icms;
            else if (propria && (tipo == '0' || tipo == '1' || tipo == '2'))
                s->ajCreditos += icms;
            else if (tipo == '6' && apur == '0')
                s->deducoes += icms;
        }
    }

    // ---- Block E
    struct Periodo
    {
        qint64 ini, fim, numero;
    };
    std::vector<Periodo> periodosE100;
    bool temE001 = false;
    Guardada linhaE001;
    int indiceE001 = -1;
    bool temE500 = false;
    struct ApuracaoIcms
    {
        bool aberta = false;   // an E100 is open
        Guardada e100;
        int indiceE100 = -1;
        qint64 ini = 0, fim = 0;
        bool primeira = false;
        bool temE110 = false;
        bool e110Aberto = false;
        Guardada e110;
        int indiceE110 = -1;
        std::array<qint64, 5> e111{};   // by the fourth character of COD_AJ_APUR: 0 to 4
        qint64 somaE116 = 0;
    } ap;
    struct ApuracaoIpi
    {
        bool aberta = false;
        Guardada e500;
        int indiceE500 = -1;
        bool temE520 = false;
        QSet<QByteArray> e510;
        qint64 debitos = 0, creditos = 0;
        bool e520Aberto = false;
        Guardada e520;
        int indiceE520 = -1;
        qint64 od = 0, oc = 0;
    } ipi;

    void fechaE110()
    {
        if (!ap.e110Aberto)
            return;
        ap.e110Aberto = false;
        const Guardada &g = ap.e110;
        LinhaEfd e;
        e.define(g.texto);
        const int ind = ap.indiceE110;
        auto v = [&](const char *nome) { return ValorDoCampo(campoDe(e, ind, nome)).value_or(0); };
        Somas s;
        for (auto it = porDia.lowerBound(ap.ini); it != porDia.end() && it.key() <= ap.fim; ++it) {
            s.debitos += it->debitos;
            s.creditos += it->creditos;
            s.ajDebitos += it->ajDebitos;
            s.ajCreditos += it->ajCreditos;
            s.deducoes += it->deducoes;
        }
        if (ap.primeira) {
            s.creditos += extemporaneos.creditos;
            s.ajCreditos += extemporaneos.ajCreditos;
            s.deducoes += extemporaneos.deducoes;
        }
        const QString docs = QStringLiteral("da soma de VL_ICMS dos registros analíticos dos documentos do período");
        confere(g, ind, "VL_TOT_DEBITOS", v("VL_TOT_DEBITOS"), s.debitos, docs + QStringLiteral(" (saídas)"));
        confere(g, ind, "VL_TOT_CREDITOS", v("VL_TOT_CREDITOS"), s.creditos, docs + QStringLiteral(" (entradas)"));
        const QString ajustes = QStringLiteral("da soma de VL_ICMS dos ajustes dos documentos (C197, C597, C857, C897, D197, D737)");
        confere(g, ind, "VL_AJ_DEBITOS", v("VL_AJ_DEBITOS"), s.ajDebitos, ajustes);
        confere(g, ind, "VL_AJ_CREDITOS", v("VL_AJ_CREDITOS"), s.ajCreditos, ajustes);
        const QString e111 = QStringLiteral("da soma de VL_AJ_APUR dos registros E111 de código %1");
        confere(g, ind, "VL_TOT_AJ_DEBITOS", v("VL_TOT_AJ_DEBITOS"), ap.e111[0], e111.arg(QStringLiteral("xx00")));
        confere(g, ind, "VL_ESTORNOS_CRED", v("VL_ESTORNOS_CRED"), ap.e111[1], e111.arg(QStringLiteral("xx01")));
        confere(g, ind, "VL_TOT_AJ_CREDITOS", v("VL_TOT_AJ_CREDITOS"), ap.e111[2], e111.arg(QStringLiteral("xx02")));
        confere(g, ind, "VL_ESTORNOS_DEB", v("VL_ESTORNOS_DEB"), ap.e111[3], e111.arg(QStringLiteral("xx03")));
        confere(g, ind, "VL_TOT_DED", v("VL_TOT_DED"), s.deducoes + ap.e111[4],
                QStringLiteral("dos ajustes de dedução dos documentos e dos registros E111 de código xx04"));

        const qint64 saldo = v("VL_TOT_DEBITOS") + v("VL_AJ_DEBITOS") + v("VL_TOT_AJ_DEBITOS") + v("VL_ESTORNOS_CRED")
                             - (v("VL_TOT_CREDITOS") + v("VL_AJ_CREDITOS") + v("VL_TOT_AJ_CREDITOS") + v("VL_ESTORNOS_DEB") + v("VL_SLD_CREDOR_ANT"));
        const qint64 apurado = std::max<qint64>(saldo, 0);
        const qint64 ded = v("VL_TOT_DED");
        confere(g, ind, "VL_SLD_APURADO", v("VL_SLD_APURADO"), apurado, QStringLiteral("do saldo dos débitos menos os créditos (zero quando negativo)"));
        const qint64 recolher = std::max<qint64>(v("VL_SLD_APURADO") - ded, 0);
        confere(g, ind, "VL_ICMS_RECOLHER", v("VL_ICMS_RECOLHER"), recolher, QStringLiteral("de VL_SLD_APURADO - VL_TOT_DED (zero quando negativo)"));
        // The credit balance: VL_TOT_DED - saldo when the deductions pass the balance; the guide's text
        // also reads it as zero whenever the balance is not negative, and both readings are accepted then.
        const qint64 credor = saldo - ded >= 0 ? 0 : ded - saldo;
        const qint64 informado = v("VL_SLD_CREDOR_TRANSPORTAR");
        if (!(saldo >= 0 && informado == 0))
            confere(g, ind, "VL_SLD_CREDOR_TRANSPORTAR", informado, credor,
                    QStringLiteral("do saldo credor (VL_TOT_DED menos o saldo dos débitos e créditos)"));
        if (const qint64 devido = v("VL_ICMS_RECOLHER") + v("DEB_ESP"); ap.somaE116 != devido)
            achado(g, ind, "VL_ICMS_RECOLHER",
                   QStringLiteral("Soma de VL_OR dos registros E116 (%1) difere de VL_ICMS_RECOLHER + DEB_ESP (%2)")
                       .arg(TextoDoValor(ap.somaE116), TextoDoValor(devido)),
                   campoDe(e, ind, "VL_ICMS_RECOLHER"));
    }

    void fechaE100()
    {
        fechaE110();
        if (!ap.aberta)
            return;
        ap.aberta = false;
        if (!ap.temE110)
            achado(ap.e100, ap.indiceE100, nullptr, QStringLiteral("Período de apuração do ICMS sem registro E110"), {});
    }

    void fechaE520()
    {
        if (!ipi.e520Aberto)
            return;
        ipi.e520Aberto = false;
        LinhaEfd e;
        e.define(ipi.e520.texto);
        const int ind = ipi.indiceE520;
        auto v = [&](const char *nome) { return ValorDoCampo(campoDe(e, ind, nome)).value_or(0); };
        confere(ipi.e520, ind, "VL_DEB_IPI", v("VL_DEB_IPI"), ipi.debitos, QStringLiteral("da soma de VL_IPI dos registros E510 de CFOP de saída"));
        confere(ipi.e520, ind, "VL_CRED_IPI", v("VL_CRED_IPI"), ipi.creditos, QStringLiteral("da soma de VL_IPI dos registros E510 de CFOP de entrada"));
        confere(ipi.e520, ind, "VL_OD_IPI", v("VL_OD_IPI"), ipi.od, QStringLiteral("da soma de VL_AJ dos registros E530 de IND_AJ 0"));
        confere(ipi.e520, ind, "VL_OC_IPI", v("VL_OC_IPI"), ipi.oc, QStringLiteral("da soma de VL_AJ dos registros E530 de IND_AJ 1"));
        const qint64 x = v("VL_DEB_IPI") + v("VL_OD_IPI") - (v("VL_SD_ANT_IPI") + v("VL_CRED_IPI") + v("VL_OC_IPI"));
        confere(ipi.e520, ind, "VL_SD_IPI", v("VL_SD_IPI"), std::max<qint64>(x, 0), QStringLiteral("do saldo devedor calculado"));
        confere(ipi.e520, ind, "VL_SC_IPI", v("VL_SC_IPI"), x < 0 ? -x : 0, QStringLiteral("do saldo credor calculado"));
    }

    void fechaE500()
    {
        fechaE520();
        if (!ipi.aberta)
            return;
        ipi.aberta = false;
        if (!ipi.temE520)
            achado(ipi.e500, ipi.indiceE500, nullptr, QStringLiteral("Período de apuração do IPI sem registro E520"), {});
    }

    void linhaBlocoE()
    {
        switch (codigo4(codigo)) {
        case cod("E001"):
            temE001 = true;
            linhaE001 = atual();
            indiceE001 = indice;
            if (campo("IND_MOV") != "0")
                aqui("IND_MOV", QStringLiteral("O bloco E é obrigatório: IND_MOV deve ser 0"), campo("IND_MOV"));
            return;
        case cod("E100"): {
            fechaE100();
            fechaE500();
            ap = ApuracaoIcms{};
            ap.aberta = true;
            ap.e100 = atual();
            ap.indiceE100 = indice;
            ap.ini = dia(campo("DT_INI"));
            ap.fim = dia(campo("DT_FIN"));
            ap.primeira = periodosE100.empty();
            if (ap.ini && ap.fim) {
                if (ap.ini > ap.fim || (dtIni && ap.ini < dtIni) || (dtFin && ap.fim > dtFin))
                    aqui("DT_INI", QStringLiteral("Período de apuração (%1 a %2) fora do período do arquivo (%3 a %4)")
                                       .arg(textoDia(ap.ini), textoDia(ap.fim), textoDia(dtIni), textoDia(dtFin)),
                         campo("DT_INI"));
                periodosE100.push_back({ap.ini, ap.fim, numero});
            }
            return;
        }
        case cod("E110"):
            fechaE110();
            ap.temE110 = true;
            ap.e110Aberto = true;
            ap.e110 = atual();
            ap.indiceE110 = indice;
            return;
        case cod("E111"): {
            const QByteArrayView aj = campo("COD_AJ_APUR");
            if (aj.size() < 4)
                return;
            if (aj[2] != '0')
                aqui("COD_AJ_APUR", QStringLiteral("O terceiro caractere do código de ajuste da apuração deve ser 0"), aj);
            else if (aj[3] >= '0' && aj[3] <= '4')
                ap.e111[std::size_t(aj[3] - '0')] += valor0("VL_AJ_APUR");
            return;
        }
        case cod("E116"): {
            ap.somaE116 += valor0("VL_OR");
            const QByteArrayView mes = campo("MES_REF");
            if (mes.size() == 6 && dtIni) {
                const QDate i = QDate::fromJulianDay(dtIni);
                const int m = mes.first(2).toInt(), a = mes.sliced(2).toInt();
                if (a * 12 + m > i.year() * 12 + i.month())
                    aqui("MES_REF", QStringLiteral("Mês de referência posterior ao do período (%1)").arg(i.toString(QStringLiteral("MM/yyyy"))), mes);
            }
            return;
        }
        case cod("E500"):
            fechaE100();
            fechaE500();
            temE500 = true;
            if (indAtiv == "1")
                aqui(nullptr, QStringLiteral("Apuração do IPI informada para estabelecimento não industrial (IND_ATIV 1 no registro 0000)"), {});
            ipi = ApuracaoIpi{};
            ipi.aberta = true;
            ipi.e500 = atual();
            ipi.indiceE500 = indice;
            return;
        case cod("E510"): {
            const QByteArray k = campo("CFOP").toByteArray() + '|' + campo("CST_IPI").toByteArray();
            if (ipi.e510.contains(k))
                aqui("CFOP", QStringLiteral("Combinação CFOP/CST_IPI repetida no período de apuração do IPI"), campo("CFOP"));
            ipi.e510.insert(k);
            const char d = direcao(campo("CFOP"));
            if (d == '5' || d == '6')
                ipi.debitos += valor0("VL_IPI");
            else if (d == '1' || d == '2' || d == '3')
                ipi.creditos += valor0("VL_IPI");
            return;
        }
        case cod("E520"):
            fechaE520();
            ipi.temE520 = true;
            ipi.e520Aberto = true;
            ipi.e520 = atual();
            ipi.indiceE520 = indice;
            return;
        case cod("E530"): {
            const QByteArrayView ind = campo("IND_AJ");
            if (ind == "0")
                ipi.od += valor0("VL_AJ");
            else if (ind == "1")
                ipi.oc += valor0("VL_AJ");
            return;
        }
        default:
            return;
        }
    }

    // Block E as a whole, at its end: the periods of E100 and the registers it must have.
    bool blocoEFechado = false;
    void fechaBlocoE()
    {
        fechaE100();
        fechaE500();
        if (blocoEFechado)
            return;
        blocoEFechado = true;
        if (!temE001)
            return;   // the missing block is the structural check's
        if (periodosE100.empty()) {
            achado(linhaE001, indiceE001, nullptr, QStringLiteral("O bloco E deve ter ao menos um registro E100 (com seu E110)"), {});
        } else {
            std::sort(periodosE100.begin(), periodosE100.end(), [](const Periodo &a, const Periodo &b) { return a.ini < b.ini || (a.ini == b.ini && a.numero < b.numero); });
            qint64 esperado = dtIni;
            for (const Periodo &p : periodosE100) {
                if (esperado && p.ini < esperado)
                    achado(linhaE001, indiceE001, nullptr,
                           QStringLiteral("Períodos de apuração do ICMS sobrepostos: o de %1 (linha %2) começa antes do fim do anterior").arg(textoDia(p.ini)).arg(p.numero), {});
                else if (esperado && p.ini > esperado)
                    achado(linhaE001, indiceE001, nullptr,
                           QStringLiteral("Períodos de apuração do ICMS não cobrem o período do arquivo: falta de %1 a %2").arg(textoDia(esperado), textoDia(p.ini - 1)), {});
                esperado = std::max(esperado, p.fim + 1);
            }
            if (dtFin && esperado && esperado <= dtFin)
                achado(linhaE001, indiceE001, nullptr,
                       QStringLiteral("Períodos de apuração do ICMS não cobrem o período do arquivo: falta de %1 a %2").arg(textoDia(esperado), textoDia(dtFin)), {});
        }
        if (indAtiv == "0" && !temE500 && indice0000 >= 0)
            achado(linha0000, indice0000, "IND_ATIV", QStringLiteral("Estabelecimento industrial (IND_ATIV 0) sem apuração do IPI (registro E500)"), "0");
    }

    // ---- the line
    void linha(const LinhaEfd &linha, qint64 num)
    {
        l = &linha;
        numero = num;
        codigo = linha.campo(1);
        if (codigo.size() != 4 || linha.texto().isEmpty() || linha.texto().front() != '|')
            return;
        const quint32 k = codigo4(codigo);
        auto &cacheDoCodigo = indicesPorCodigo[(k * 2654435761u) >> 24];
        if (cacheDoCodigo.first != k || k == 0) {
            cacheDoCodigo.first = k;
            cacheDoCodigo.second = leiaute.indice(codigo);
        }
        indice = cacheDoCodigo.second;
        if (indice < 0)
            return;
        const Leiaute::Registro &reg = leiaute.registro(indice);
        nivel = reg.dados->nivel;
        const char bloco = reg.dados->bloco;

        // What this line closes: the open document, reduction, inventory or assessment above its level.
        if (doc.tipo != SemDoc && nivel <= doc.nivel)
            fechaDocumento();
        if (red.aberta && (nivel <= 3 || bloco != 'C'))
            fechaReducao();
        if (inv.aberto && (nivel <= 2 || bloco != 'H'))
            fechaInventario();
        if (bloco != 'E' && !blocoEFechado && temE001)
            fechaBlocoE();
        if (bloco != '0')
            fechaBloco0();

        referencias0();

        const quint32 c4 = codigo4(codigo);
        switch (bloco) {
        case '0':
            linhaBloco0();
            break;
        case 'C':
        case 'D':
            switch (c4) {
            case cod("C100"):
                abreDocumento(DocC100);
                break;
            case cod("C170"):
                itemDoDocumento(true);
                break;
            case cod("C190"):
                if (doc.tipo == DocC100)
                    resumoDoDocumento("C170", 4);
                break;
            case cod("C500"):
                abreDocumento(DocC500);
                break;
            case cod("C510"):
                itemDoDocumento(true);
                break;
            case cod("C590"):
                if (doc.tipo == DocC500)
                    resumoDoDocumento("C510", 4);
                break;
            case cod("C405"): case cod("C410"): case cod("C420"): case cod("C425"): case cod("C460"): case cod("C470"):
            case cod("C490"):
                linhaReducao();
                break;
            case cod("D100"):
                abreDocumento(DocD100);
                break;
            case cod("D190"):
                if (doc.tipo == DocD100)
                    resumoDoDocumento("", 0);
                break;
            case cod("D500"):
                abreDocumento(DocD500);
                break;
            case cod("D510"):
                itemDoDocumento(false);
                break;
            case cod("D590"):
                if (doc.tipo == DocD500)
                    resumoDoDocumento("D510", 2);
                break;
            default:
                break;
            }
            break;
        case 'E':
            linhaBlocoE();
            break;
        case 'H':
            linhaInventario();
            break;
        default:
            break;
        }
        if (const quint8 p = papel[std::size_t(indice)])
            icmsDoDocumento(p);
    }

    void fim()
    {
        fechaDocumento();
        fechaReducao();
        fechaInventario();
        if (temE001)
            fechaBlocoE();
        fechaBloco0();
        naoReferenciados();
    }
};

ConferenciaCruzada::ConferenciaCruzada(const AoAchar &aoAchar) : m_aoAchar(aoAchar), m_estado(std::make_unique<Estado>(*this)) {}

ConferenciaCruzada::~ConferenciaCruzada() = default;

void ConferenciaCruzada::linha(const LinhaEfd &linha, qint64 numero, qint64 tamanho)
{
    if (tamanho > linha.texto().size())
        return;
    m_estado->linha(linha, numero);
}

void ConferenciaCruzada::fim()
{
    m_estado->fim();
}

void ConferenciaCruzada::achado(Ocorrencia o)
{
    ++(o.gravidade == Ocorrencia::Aviso ? m_avisos : m_erros);
    if (m_aoAchar)
        m_aoAchar(o);
}
