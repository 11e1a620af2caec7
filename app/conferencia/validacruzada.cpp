// The cross-register check: one reading, each line handed to the checkers of its register (one per
// family: the opening register, Block 0's tables, documents, reduction Z, inventory, production and
// stock, the ICMS, the ICMS of tax substitution and the IPI assessments, Block 1's indicators). A checker
// whose line opened a group hears when the group ends.
//
// Where a new rule goes: its line in regrascruzadas.def, its check in the family's checker
// (conferencia*.cpp), its case in tests/app/conferencia/casos/. A new family of checks: a checker
// (conferentes.h) and its row in ConferenciaCruzada::Estado's constructor below.
#include "validacruzada.h"

#include "conferentes.h"

#include <cstring>

using namespace conferencia;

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

struct ConferenciaCruzada::Estado
{
    explicit Estado(const AoAchar &aoAchar) : relator(campos, aoAchar)
    {
        const Leiaute &leiaute = campos.leiaute();
        porRegistro.resize(std::size_t(leiaute.numRegistros()));
        auto junta = [&](std::unique_ptr<Conferente> c, const std::vector<Interesse> &interesses) {
            const std::size_t n = conferentes.size();
            for (const Interesse &i : interesses)
                if (const int k = leiaute.indice(i.registro); k >= 0)
                    porRegistro[std::size_t(k)].push_back({quint8(n), i.abre});
            conferentes.push_back({std::move(c), -1});
        };
        junta(conferenteAbertura(relator, abertura), interessesAbertura());
        auto c = std::make_unique<ConfereCadastro>(relator, abertura);
        cadastro = c.get();
        junta(std::move(c), ConfereCadastro::interesses());
        junta(conferenteDocumentos(relator, abertura), interessesDocumentos());
        junta(conferenteReducaoZ(relator, abertura), interessesReducaoZ());
        junta(conferenteInventario(relator, abertura, *cadastro), interessesInventario());
        junta(conferenteProducao(relator, abertura), interessesProducao());
        junta(conferenteIcms(relator, abertura), interessesIcms());
        junta(conferenteIcmsSt(relator, abertura), interessesIcmsSt());
        junta(conferenteIpi(relator, abertura), interessesIpi());
        junta(conferenteBloco1(relator), interessesBloco1());
    }

    CamposDoLeiaute campos;
    Relator relator;
    Abertura abertura;
    ConfereCadastro *cadastro = nullptr;
    struct Aberto
    {
        std::unique_ptr<Conferente> conferente;
        int nivel;   // level of the register that opened its group; -1 when none is open
    };
    std::vector<Aberto> conferentes;
    struct Destino
    {
        quint8 conferente;
        bool abre;
    };
    std::vector<std::vector<Destino>> porRegistro;   // per layout index
    std::array<std::pair<quint32, int>, 256> indicesPorCodigo{};   // layout index by code, a direct cache

    void linha(const LinhaEfd &linha, qint64 numero)
    {
        const QByteArrayView codigo = linha.campo(1);
        if (codigo.size() != 4 || linha.texto().isEmpty() || linha.texto().front() != '|')
            return;
        const quint32 k = codigo4(codigo);
        auto &cacheDoCodigo = indicesPorCodigo[(k * 2654435761u) >> 24];
        if (cacheDoCodigo.first != k || k == 0) {
            cacheDoCodigo.first = k;
            cacheDoCodigo.second = campos.leiaute().indice(codigo);
        }
        const int indice = cacheDoCodigo.second;
        if (indice < 0)
            return;
        if (k == cod("0000")) {
            // A version older than the table's is read by the table's first (the layout of 2019).
            const qint64 v = ValorDoCampo(campos.campo(linha, indice, "COD_VER")).value_or(0) / kEscala;
            if (v > 0 && v <= leiaute::kUltimaVersao)
                campos.defineVersao(int(v));
        }
        const int nivel = campos.leiaute().registro(indice).dados->nivel;
        for (Aberto &a : conferentes)
            if (a.nivel >= nivel) {
                a.nivel = -1;
                a.conferente->fecha();
            }
        const LinhaConferida l(linha, numero, indice, campos);
        for (const Destino &d : porRegistro[std::size_t(indice)]) {
            Aberto &a = conferentes[d.conferente];
            a.conferente->linha(l);
            if (d.abre)
                a.nivel = nivel;
        }
    }

    void fim()
    {
        for (Aberto &a : conferentes)
            if (a.nivel >= 0) {
                a.nivel = -1;
                a.conferente->fecha();
            }
        // The entries nothing used come last: Block 0's checker is asked after the others.
        for (std::size_t i = conferentes.size(); i-- > 0;)
            if (conferentes[i].conferente.get() != cadastro)
                conferentes[i].conferente->fim();
        cadastro->fim();
    }
};

ConferenciaCruzada::ConferenciaCruzada(const AoAchar &aoAchar) : m_estado(std::make_unique<Estado>(aoAchar)) {}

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

qint64 ConferenciaCruzada::erros() const
{
    return m_estado->relator.erros();
}

qint64 ConferenciaCruzada::avisos() const
{
    return m_estado->relator.avisos();
}
