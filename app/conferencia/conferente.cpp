// The pieces every checker of the cross-register check shares.
#include "conferente.h"

#include <QDate>
#include <algorithm>
#include <cstring>

namespace conferencia {

// Only exactly eight ASCII digits in day, month, year order are read; any other length or byte
// yields 0, and a valid date becomes its Julian day number.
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
    // QDate takes year, month, day, so the slices are the last four digits, the middle two and the
    // first two. For example "31022024" makes 2024-02-31, which is invalid, so the result is 0.
    const QDate d(n(4, 8), n(2, 4), n(0, 2));
    return d.isValid() ? d.toJulianDay() : 0;
}

QString textoDia(qint64 jd)
{
    return QDate::fromJulianDay(jd).toString(QStringLiteral("dd/MM/yyyy"));
}

QByteArray maiusculas(QByteArrayView t)
{
    // Each byte is copied first and then changed in place by maiuscula().
    QByteArray r(t.data(), t.size());
    for (char &ch : r)
        ch = maiuscula(ch);
    return r;
}

// ---- field positions

struct CamposDoLeiaute::Cache
{
    // 64 slots with open addressing. The hash in nr() keeps 6 bits, which gives exactly this many
    // starting indexes.
    static constexpr std::size_t kTamanho = 64;
    std::array<const char *, kTamanho> nomes{};
    std::array<qint16, kTamanho> posicoes{};
};

CamposDoLeiaute::CamposDoLeiaute() : m_leiaute(Leiaute::instancia()), m_versao(0)
{
    defineVersao(leiaute::kUltimaVersao);
}

CamposDoLeiaute::~CamposDoLeiaute() = default;

void CamposDoLeiaute::defineVersao(int versao)
{
    // Out-of-range versions are clamped to the known range. Setting the same version again keeps
    // the cached positions.
    versao = std::clamp(versao, leiaute::kPrimeiraVersao, leiaute::kUltimaVersao);
    if (versao == m_versao)
        return;
    m_versao = versao;
    // Positions depend on the version, so every register's cache is dropped. There is one slot per
    // register, created lazily in nr().
    m_cache.clear();
    m_cache.resize(std::size_t(m_leiaute.numRegistros()));
}

int CamposDoLeiaute::nr(int indice, const char *nome)
{
    // A negative index, such as the -1 of a default Guardada, finds no field.
    if (indice < 0)
        return 0;
    auto &c = m_cache[std::size_t(indice)];
    if (!c)
        c = std::make_unique<Cache>();
    // The name's address is multiplied by a constant and the top 6 bits are kept (0..63). Keys are
    // pointer identity, so equal text at another address misses here but is still found by strcmp
    // below.
    std::size_t i = std::size_t((quint64(reinterpret_cast<quintptr>(nome)) * 0x9E3779B97F4A7C15ull) >> 58);
    // Linear probing stops at a match, at an empty slot, or after all 64 slots.
    for (std::size_t n = 0; n < Cache::kTamanho; ++n, i = (i + 1) % Cache::kTamanho) {
        if (c->nomes[i] == nome)
            return c->posicoes[i];
        if (!c->nomes[i])
            break;
    }
    const auto &campos = m_leiaute.registro(indice).camposDaVersao(m_versao);
    int k = 0;
    for (int j = 0; j < campos.size(); ++j)
        if (std::strcmp(campos[j]->nome, nome) == 0) {
            k = j + 1;
            break;
        }
    // The result is stored only when probing stopped at an empty slot. If the table is full, i has
    // wrapped to an occupied slot and the position is recomputed on every call. A missing field
    // (0) is cached too.
    if (!c->nomes[i]) {
        c->nomes[i] = nome;
        c->posicoes[i] = qint16(k);
    }
    return k;
}

// ---- lines

void LinhaConferida::guarda(Guardada &g) const
{
    // Resizing instead of reassigning lets the destination keep its buffer. memcpy is skipped for
    // an empty source.
    auto copia = [](QByteArray &destino, QByteArrayView origem) {
        destino.resize(origem.size());
        if (!origem.isEmpty())
            std::memcpy(destino.data(), origem.data(), std::size_t(origem.size()));
    };
    g.numero = m_numero;
    g.indice = m_indice;
    copia(g.texto, m_linha.texto());
    copia(g.codigo, codigo());
}

// ---- keys of analytic lines

QString textoDaChave(quint64 k)
{
    // Codes too long for a key show only as an ellipsis.
    if (k == kCodigoLongo)
        return QStringLiteral("…");
    QByteArray b;
    // The top byte holds the length, and the characters are taken from the lowest byte up.
    for (int i = 0; i < int(k >> 56); ++i)
        b += char((k >> (8 * i)) & 0xFF);
    return txt(b);
}

Combinacao combinacao(const LinhaConferida &l)
{
    Combinacao c;
    c.cst = chaveDoCodigo(l.campo("CST_ICMS"));
    c.cfop = chaveDoCodigo(l.campo("CFOP"));
    // A missing or unreadable ALIQ_ICMS counts as rate 0.
    c.aliq = l.valor0("ALIQ_ICMS");
    c.numero = l.numero();
    return c;
}

QString textoCombinacao(const Combinacao &c)
{
    return QStringLiteral("%1/%2/%3").arg(textoDaChave(c.cst), textoDaChave(c.cfop), TextoDoValor(c.aliq));
}

// ---- periods of assessments

void confereCobertura(Relator &relator, Regra regra, std::vector<PeriodoConferido> periodos, const Abertura &a, const QString &nome)
{
    // Periods are sorted by start. Stable sort keeps equal starts in their input order.
    std::stable_sort(periodos.begin(), periodos.end(), [](const PeriodoConferido &x, const PeriodoConferido &y) { return x.ini < y.ini; });
    qint64 esperado = a.dtIni;
    const PeriodoConferido *ultimo = nullptr;
    for (const PeriodoConferido &p : periodos) {
        LinhaGuardada e(*p.linha, relator.campos());
        // ultimo is the period with the latest end so far. Starting on or before that end is an
        // overlap. Otherwise, starting after esperado leaves a gap: for a file of 01/01–31/01 and
        // periods 01–10 and 15–31, esperado is 11 and days 11 to 14 are reported.
        if (ultimo && p.ini <= ultimo->fim)
            relator.achado(regra, *p.linha, "DT_INI",
                           QStringLiteral("Períodos de apuração %1 sobrepostos: este começa antes do fim do período de %2 a %3 (linha %4)")
                               .arg(nome, textoDia(ultimo->ini), textoDia(ultimo->fim))
                               .arg(ultimo->linha->numero),
                           e.campo("DT_INI"));
        else if (esperado && p.ini > esperado)
            relator.achado(regra, *p.linha, "DT_INI",
                           QStringLiteral("Períodos de apuração %1 não cobrem o período do arquivo: falta de %2 a %3").arg(nome, textoDia(esperado), textoDia(p.ini - 1)),
                           e.campo("DT_INI"));
        if (!ultimo || p.fim > ultimo->fim)
            ultimo = &p;
        esperado = std::max(esperado, p.fim + 1);
    }
    // Days after the last covered one up to the file's end are reported on DT_FIN of the period
    // that ends latest. No periods means no finding.
    if (ultimo && a.dtFin && esperado && esperado <= a.dtFin) {
        LinhaGuardada e(*ultimo->linha, relator.campos());
        relator.achado(regra, *ultimo->linha, "DT_FIN",
                       QStringLiteral("Períodos de apuração %1 não cobrem o período do arquivo: falta de %2 a %3").arg(nome, textoDia(esperado), textoDia(a.dtFin)),
                       e.campo("DT_FIN"));
    }
}

// ---- findings

void Relator::emite(Ocorrencia &&o, Regra regra)
{
    const DescricaoRegra &d = descricao(regra);
    o.origem = Ocorrencia::Cruzada;
    o.gravidade = d.gravidade;
    o.regra = QString::fromLatin1(d.id);
    // The rule's gravity decides which counter grows.
    ++(o.gravidade == Ocorrencia::Aviso ? m_avisos : m_erros);
    if (m_aoAchar)
        m_aoAchar(o);
}

void Relator::achado(Regra regra, const Guardada &onde, const char *nomeCampo, const QString &mensagem, QByteArrayView valor)
{
    Ocorrencia o;
    o.registro = txt(onde.codigo);
    o.linha = onde.numero;
    o.textoLinha = txt(onde.texto);
    if (nomeCampo) {
        // The kept line's layout index resolves the field number.
        o.nrCampo = m_campos.nr(onde.indice, nomeCampo);
        o.idCampo = QString::fromLatin1(nomeCampo);
    }
    o.mensagem = mensagem;
    o.conteudo = txt(valor);
    emite(std::move(o), regra);
}

void Relator::aqui(Regra regra, const LinhaConferida &l, const char *nomeCampo, const QString &mensagem, QByteArrayView valor)
{
    Ocorrencia o;
    o.registro = txt(l.codigo());
    o.linha = l.numero();
    o.textoLinha = txt(l.linha().texto());
    if (nomeCampo) {
        o.nrCampo = l.nr(nomeCampo);
        o.idCampo = QString::fromLatin1(nomeCampo);
    }
    o.mensagem = mensagem;
    o.conteudo = txt(valor);
    emite(std::move(o), regra);
}

void Relator::confere(Regra regra, const Guardada &onde, const char *nomeCampo, qint64 informado, qint64 esperado, const QString &deOnde)
{
    if (informado == esperado)
        return;
    // The kept line is parsed again so the finding shows the field's text as written.
    LinhaGuardada linha(onde, m_campos);
    achado(regra, onde, nomeCampo,
           QStringLiteral("%1 informado (%2) difere %3 (%4)").arg(QString::fromLatin1(nomeCampo), TextoDoValor(informado), deOnde, TextoDoValor(esperado)),
           linha.campo(nomeCampo));
}

} // namespace conferencia
