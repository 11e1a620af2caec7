// The coupon printers' reduction Z, one at a time: VL_BRT against its totalizers and the grand total,
// each totalizer against its items (profile B), each coupon against its items, and the summary lines
// against the coupons' items.
#include "conferentes.h"

#include <QHashFunctions>
#include <QSet>
#include <algorithm>
#include <string>

namespace conferencia {

namespace {

// The totalizers of a reduction Z that stay out of VL_BRT.
bool foraDoValorBruto(QByteArrayView t)
{
    return t == "AT" || t == "AS" || t == "OPNF" || t == "DO" || t == "AO" || t == "Can-O" || t == "IOF";
}

// Tnnnn, xxTnnnn, Fn, In, Nn: the totalizers whose sales profile B details in C425 (the others, such as
// AT, DT, Can-T or OPNF, have none).
bool totalizadorComItens(QByteArrayView t)
{
    const auto digitos = [](QByteArrayView v) { return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    if (t.size() == 5 && t[0] == 'T')
        return digitos(t.sliced(1));
    if (t.size() == 7 && t[2] == 'T')
        return digitos(t.first(2)) && digitos(t.sliced(3));
    return t.size() >= 2 && (t[0] == 'F' || t[0] == 'I' || t[0] == 'N') && digitos(t.sliced(1));
}

// The totalizers that never detail items in C425: non-fiscal operations and cancellations.
bool totalizadorSemItens(QByteArrayView t)
{
    return t == "OPNF" || t == "Can-T" || t == "Can-S" || t == "Can-O";
}

// Keys seen in a group (a totalizer's items, a reduction's coupons): open addressing over the keys'
// bytes. Its memory stays from one group to the next, so that the busy registers allocate nothing once
// it has grown.
class Vistos
{
public:
    // The line of an earlier equal key; 0 when the key is new (it is kept, with the line `numero`).
    qint64 repetido(QByteArrayView chave, qint64 numero)
    {
        if ((m_usadas.size() + 1) * 2 > m_tabela.size())
            cresce();
        const std::size_t h = qHash(chave, 0);
        const std::size_t mascara = m_tabela.size() - 1;
        for (std::size_t i = h & mascara;; i = (i + 1) & mascara) {
            Entrada &e = m_tabela[i];
            if (e.numero == 0) {
                e = {h, numero, m_textos.size(), std::size_t(chave.size())};
                m_textos.append(chave.data(), std::size_t(chave.size()));
                m_usadas.push_back(i);
                return 0;
            }
            if (e.hash == h && QByteArrayView(m_textos.data() + e.inicio, qsizetype(e.tamanho)) == chave)
                return e.numero;
        }
    }
    void limpa()
    {
        for (std::size_t i : m_usadas)
            m_tabela[i].numero = 0;
        m_usadas.clear();
        m_textos.clear();
    }

private:
    struct Entrada
    {
        std::size_t hash = 0;
        qint64 numero = 0;   // 0: free
        std::size_t inicio = 0, tamanho = 0;
    };
    void cresce()
    {
        std::vector<Entrada> velha = std::move(m_tabela);
        m_tabela.assign(std::max<std::size_t>(64, velha.size() * 2), Entrada{});
        const std::size_t mascara = m_tabela.size() - 1;
        m_usadas.clear();
        for (const Entrada &e : velha)
            if (e.numero != 0) {
                std::size_t i = e.hash & mascara;
                while (m_tabela[i].numero != 0)
                    i = (i + 1) & mascara;
                m_tabela[i] = e;
                m_usadas.push_back(i);
            }
    }
    std::vector<Entrada> m_tabela;
    std::vector<std::size_t> m_usadas;
    std::string m_textos;
};

// NUM_DOC without the zeros on its left, so that 000000100 and 100 are one number.
QByteArrayView semZerosAEsquerda(QByteArrayView v)
{
    while (v.size() > 1 && v.front() == '0')
        v = v.sliced(1);
    return v;
}

class ConfereReducaoZ : public Conferente
{
public:
    ConfereReducaoZ(Relator &relator, const Abertura &abertura) : m_relator(relator), m_abertura(abertura) {}

    void linha(const LinhaConferida &l) override
    {
        switch (l.cod4()) {
        case cod("C400"):
            m_croAnterior.reset();
            return;
        case cod("C405"):
            fecha();
            red.aberta = true;
            red.cab = l.guarda();
            red.vlBrt = l.valor("VL_BRT");
            grandeTotal(l);
            return;
        case cod("C410"):
            ++red.filhos;
            return;
        case cod("C420"): {
            fechaC420();
            fechaC460();
            ++red.filhos;
            const QByteArrayView tot = l.campo("COD_TOT_PAR");
            const QByteArray k = tot.toByteArray() + '|' + l.campo("NR_TOT").toByteArray();
            if (red.totalizadores.contains(k))
                m_relator.aqui(Regra::C420_UNICO, l, "COD_TOT_PAR", QStringLiteral("Totalizador repetido na redução Z"), tot);
            red.totalizadores.insert(k);
            const qint64 v = l.valor0("VLR_ACUM_TOT");
            if (!foraDoValorBruto(tot))
                red.somaBruta += v;
            red.c420 = Totalizador{l.guarda(), v, 0, 0, true, totalizadorComItens(tot), totalizadorSemItens(tot)};
            return;
        }
        case cod("C425"):
            itemDoTotalizador(l);
            return;
        case cod("C460"):
            fechaC420();
            fechaC460();
            ++red.filhos;
            l.guarda(red.c460);
            red.c460Aberto = true;
            red.c460Cancelado = l.campo("COD_SIT") == "02";
            red.vlDocC460 = l.valor("VL_DOC");
            red.somaC470 = 0;
            red.nC470 = 0;
            cupom(l);
            return;
        case cod("C470"): {
            cfopDeSaida(l);
            ++red.nC470;
            red.temC470 = true;
            const qint64 item = l.valor0("VL_ITEM");
            red.somaC470 += item;
            Combinacao c = combinacao(l);
            auto it = std::find_if(red.c470.begin(), red.c470.end(), [&](const Combinacao &o) { return o.mesma(c); });
            if (it == red.c470.end())
                it = red.c470.insert(red.c470.end(), c);
            it->v[0] += item;   // Σ VL_ITEM
            return;
        }
        case cod("C490"):
            fechaC420();
            fechaC460();
            ++red.filhos;
            cfopDeSaida(l);
            resumo(l);
            return;
        default:
            return;
        }
    }

    void fecha() override
    {
        fechaC420();
        fechaC460();
        if (!red.aberta)
            return;
        Reducao r = std::move(red);
        red = Reducao{};
        m_cupons.limpa();
        if (!r.vlBrt)
            return;
        if (*r.vlBrt == 0) {
            if (r.filhos > 0)
                m_relator.achado(Regra::C405_ZERO_SEM_FILHOS, r.cab, "VL_BRT", QStringLiteral("Redução Z com VL_BRT zero não tem registros filhos"), "0,00");
            return;
        }
        m_relator.confere(Regra::C405_VL_BRT, r.cab, "VL_BRT", *r.vlBrt, r.somaBruta,
                          QStringLiteral("da soma de VLR_ACUM_TOT dos registros C420 (fora AT, AS, OPNF, DO, AO, Can-O e IOF)"));
    }

private:
    // GT_FIN is the printer's grand total at the end of the day, so it holds the day's VL_BRT, unless
    // the operation restarted that day (the restart counter CRO differs from the printer's reduction
    // before it in the file), which sets the grand total back.
    void grandeTotal(const LinhaConferida &l)
    {
        const auto cro = l.valor("CRO");
        const bool reinicio = cro && m_croAnterior && *cro != *m_croAnterior;
        m_croAnterior = cro;
        const auto gt = l.valor("GT_FIN");
        if (reinicio || !gt || !red.vlBrt || *gt >= *red.vlBrt)
            return;
        m_relator.aqui(Regra::C405_GT_FIN, l, "GT_FIN",
                       QStringLiteral("GT_FIN informado (%1) menor que VL_BRT (%2), sem reinício de operação (CRO)").arg(TextoDoValor(*gt), TextoDoValor(*red.vlBrt)),
                       l.campo("GT_FIN"));
    }

    void itemDoTotalizador(const LinhaConferida &l)
    {
        Totalizador &t = red.c420;
        t.somaC425 += l.valor0("VL_ITEM");
        if (!t.aberto)   // out of place: the layout's check tells it
            return;
        if (++t.itens == 1 && t.semItens) {
            LinhaGuardada c420(t.linha, m_relator.campos());
            const QByteArrayView tot = c420.campo("COD_TOT_PAR");
            m_relator.achado(Regra::C425_PROIBIDO, t.linha, "COD_TOT_PAR",
                             QStringLiteral("O totalizador %1 não tem registros C425 (linha %2)").arg(txt(tot)).arg(l.numero()), tot);
        }
        const QByteArrayView item = l.campo("COD_ITEM");
        if (item.isEmpty())
            return;
        if (const qint64 antes = m_itens.repetido(item, l.numero()))
            m_relator.aqui(Regra::C425_ITEM_UNICO, l, "COD_ITEM", QStringLiteral("Item repetido no totalizador (linha %1)").arg(antes), item);
    }

    void cupom(const LinhaConferida &l)
    {
        const QByteArrayView num = l.campo("NUM_DOC");
        if (const auto n = l.valor("NUM_DOC"); n && *n <= 0)
            m_relator.aqui(Regra::C460_NUM_DOC, l, "NUM_DOC", QStringLiteral("NUM_DOC deve ser maior que zero"), num);
        if (red.c460Cancelado) {
            for (const char *nome : {"DT_DOC", "VL_DOC", "VL_PIS", "VL_COFINS", "CPF_CNPJ", "NOM_ADQ"})
                if (const QByteArrayView v = l.campo(nome); !v.isEmpty())
                    m_relator.aqui(Regra::C460_CANCELADO_CAMPOS, l, nome,
                                   QStringLiteral("Campo %1 deve ficar vazio em documento com COD_SIT 02").arg(QLatin1String(nome)), v);
        } else if (red.vlDocC460 && *red.vlDocC460 <= 0) {
            m_relator.aqui(Regra::C460_VL_DOC, l, "VL_DOC", QStringLiteral("VL_DOC deve ser maior que zero em documento não cancelado"), l.campo("VL_DOC"));
        }
        if (num.isEmpty())
            return;
        m_chave.clear();
        for (QByteArrayView parte : {l.campo("COD_MOD"), semZerosAEsquerda(num), l.campo("DT_DOC")}) {
            m_chave.append(parte.data(), std::size_t(parte.size()));
            m_chave += '|';
        }
        if (const qint64 antes = m_cupons.repetido(QByteArrayView(m_chave.data(), qsizetype(m_chave.size())), l.numero()))
            m_relator.aqui(Regra::C460_UNICO, l, "NUM_DOC",
                           QStringLiteral("Documento repetido na redução Z: COD_MOD, NUM_DOC e DT_DOC iguais aos da linha %1").arg(antes), num);
    }

    // The coupon printer issues only the establishment's sales to consumers inside the state.
    void cfopDeSaida(const LinhaConferida &l)
    {
        const QByteArrayView cfop = l.campo("CFOP");
        if (!cfop.isEmpty() && cfop.front() != '5')
            m_relator.aqui(Regra::ECF_CFOP_SAIDA, l, "CFOP", QStringLiteral("CFOP de documento emitido por ECF deve começar por 5"), cfop);
    }

    void resumo(const LinhaConferida &l)
    {
        Combinacao c = combinacao(l);
        for (const Combinacao &o : red.c490)
            if (o.mesma(c)) {
                m_relator.aqui(Regra::C490_UNICO, l, "CFOP",
                               QStringLiteral("Combinação CST_ICMS/CFOP/ALIQ_ICMS %1 repetida na redução Z (linha %2)").arg(textoCombinacao(c)).arg(o.numero),
                               l.campo("CFOP"));
                break;
            }
        red.c490.push_back(c);
        if (red.temC470) {
            auto it = std::find_if(red.c470.begin(), red.c470.end(), [&](const Combinacao &o) { return o.mesma(c); });
            if (it == red.c470.end())
                m_relator.aqui(Regra::C490_COM_C470, l, "CFOP",
                               QStringLiteral("Combinação CST_ICMS/CFOP/ALIQ_ICMS %1 sem item C470 correspondente na redução Z").arg(textoCombinacao(c)),
                               l.campo("CFOP"));
            else if (m_abertura.perfil == "A" && c.aliq > 0)
                if (const auto bc = l.valor("VL_BC_ICMS"); bc && *bc != it->v[0])
                    m_relator.confere(Regra::C490_SOMA_C470, l.guarda(), "VL_BC_ICMS", *bc, it->v[0],
                                      QStringLiteral("da soma de VL_ITEM dos registros C470 da combinação %1").arg(textoCombinacao(c)));
        }
        const auto bc = l.valor("VL_BC_ICMS");
        const auto icms = l.valor("VL_ICMS");
        if (bc && icms) {
            // ALIQ_ICMS (4 decimals) × VL_BC_ICMS / 100, rounded to two decimals, halves away from zero.
            const __int128 produto = __int128(c.aliq) * *bc;   // 8 decimals, ×100 for the percentage
            const __int128 centavos = produto / (__int128(kEscala) * 100 * 100);
            const __int128 resto = produto % (__int128(kEscala) * 100 * 100);
            const __int128 meio = __int128(kEscala) * 100 * 50;
            const qint64 esperado = qint64((centavos + (resto >= meio ? 1 : resto <= -meio ? -1 : 0)) * 100);
            if (*icms != esperado)
                m_relator.confere(Regra::C490_VL_ICMS, l.guarda(), "VL_ICMS", *icms, esperado, QStringLiteral("de ALIQ_ICMS × VL_BC_ICMS"));
        }
    }

    void fechaC420()
    {
        Totalizador &t = red.c420;
        if (!t.aberto)
            return;
        t.aberto = false;
        m_itens.limpa();
        if (m_abertura.perfil != "B" || !t.comItens)
            return;
        // A totalizer of no value has no sales to detail.
        if (t.itens == 0 && t.valor != 0) {
            LinhaGuardada c420(t.linha, m_relator.campos());
            const QByteArrayView tot = c420.campo("COD_TOT_PAR");
            m_relator.achado(Regra::C425_OBRIGATORIO, t.linha, "COD_TOT_PAR",
                             QStringLiteral("Totalizador %1 sem registros C425: no perfil B, seus itens são obrigatórios").arg(txt(tot)), tot);
        } else
            m_relator.confere(Regra::C420_SOMA_C425, t.linha, "VLR_ACUM_TOT", t.valor, t.somaC425,
                              QStringLiteral("da soma de VL_ITEM dos registros C425 do totalizador"));
    }

    void fechaC460()
    {
        if (!red.c460Aberto)
            return;
        red.c460Aberto = false;
        if (red.c460Cancelado) {
            if (red.nC470 > 0)
                m_relator.achado(Regra::C460_CANCELADO, red.c460, "COD_SIT", QStringLiteral("Documento cancelado não tem registros C470"), "02");
            return;
        }
        if (red.vlDocC460 && *red.vlDocC460 != red.somaC470)
            m_relator.confere(Regra::C460_SOMA_C470, red.c460, "VL_DOC", *red.vlDocC460, red.somaC470,
                              QStringLiteral("da soma de VL_ITEM dos registros C470 do documento"));
    }

    struct Totalizador
    {
        Guardada linha;
        qint64 valor = 0;
        qint64 somaC425 = 0;
        int itens = 0;   // its C425
        bool aberto = false;
        bool comItens = false;   // details its sales in C425 (profile B)
        bool semItens = false;   // never has C425
    };
    struct Reducao
    {
        bool aberta = false;
        Guardada cab;
        std::optional<qint64> vlBrt;
        qint64 somaBruta = 0;
        int filhos = 0;
        QSet<QByteArray> totalizadores;
        Totalizador c420;
        std::vector<Combinacao> c470;   // by combination: Σ VL_ITEM
        std::vector<Combinacao> c490;
        bool temC470 = false;
        // the open coupon
        Guardada c460;
        std::optional<qint64> vlDocC460;
        qint64 somaC470 = 0;
        int nC470 = 0;
        bool c460Aberto = false;
        bool c460Cancelado = false;
    } red;

    std::optional<qint64> m_croAnterior;   // CRO of the printer's reduction Z before
    Vistos m_itens;    // COD_ITEM of the totalizer's C425
    Vistos m_cupons;   // COD_MOD, NUM_DOC and DT_DOC of the reduction's C460
    std::string m_chave;

    Relator &m_relator;
    const Abertura &m_abertura;
};

} // namespace

std::unique_ptr<Conferente> conferenteReducaoZ(Relator &relator, const Abertura &abertura)
{
    return std::make_unique<ConfereReducaoZ>(relator, abertura);
}

std::vector<Interesse> interessesReducaoZ()
{
    return {{"C400"}, {"C405", true}, {"C410"}, {"C420"}, {"C425"}, {"C460"}, {"C470"}, {"C490"}};
}

} // namespace conferencia
