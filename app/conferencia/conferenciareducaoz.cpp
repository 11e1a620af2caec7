// The coupon printers' reduction Z, one at a time: VL_BRT against its totalizers, each totalizer against
// its items (profile B), each coupon against its items, and the summary lines against the coupons' items.
#include "conferentes.h"

#include <QSet>
#include <algorithm>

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

struct Combinacao
{
    quint64 cst = 0, cfop = 0;
    qint64 aliq = 0;
    qint64 soma = 0;
    qint64 numero = 0;
    bool mesma(const Combinacao &o) const { return aliq == o.aliq && cst == o.cst && cfop == o.cfop; }
};

QString textoDaChave(quint64 k)
{
    if (k == kCodigoLongo)
        return QStringLiteral("…");
    QByteArray b;
    for (int i = 0; i < int(k >> 56); ++i)
        b += char((k >> (8 * i)) & 0xFF);
    return txt(b);
}

QString textoCombinacao(const Combinacao &c)
{
    return QStringLiteral("%1/%2/%3").arg(textoDaChave(c.cst), textoDaChave(c.cfop), TextoDoValor(c.aliq));
}

Combinacao combinacao(const LinhaConferida &l)
{
    return {chaveDoCodigo(l.campo("CST_ICMS")), chaveDoCodigo(l.campo("CFOP")), l.valor0("ALIQ_ICMS"), 0, l.numero()};
}

class ConfereReducaoZ : public Conferente
{
public:
    ConfereReducaoZ(Relator &relator, const Abertura &abertura) : m_relator(relator), m_abertura(abertura) {}

    void linha(const LinhaConferida &l) override
    {
        switch (l.cod4()) {
        case cod("C405"):
            fecha();
            red.aberta = true;
            red.cab = l.guarda();
            red.vlBrt = l.valor("VL_BRT");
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
            red.c420 = Totalizador{l.guarda(), v, 0, true, totalizadorComItens(tot)};
            return;
        }
        case cod("C425"):
            red.c420.somaC425 += l.valor0("VL_ITEM");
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
            return;
        case cod("C470"): {
            ++red.nC470;
            red.temC470 = true;
            const qint64 item = l.valor0("VL_ITEM");
            red.somaC470 += item;
            Combinacao c = combinacao(l);
            auto it = std::find_if(red.c470.begin(), red.c470.end(), [&](const Combinacao &o) { return o.mesma(c); });
            if (it == red.c470.end())
                it = red.c470.insert(red.c470.end(), c);
            it->soma += item;
            return;
        }
        case cod("C490"):
            fechaC420();
            fechaC460();
            ++red.filhos;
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
                if (const auto bc = l.valor("VL_BC_ICMS"); bc && *bc != it->soma)
                    m_relator.confere(Regra::C490_SOMA_C470, l.guarda(), "VL_BC_ICMS", *bc, it->soma,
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
        if (m_abertura.perfil == "B" && t.comItens)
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
        bool aberto = false;
        bool comItens = false;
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
    return {{"C405", true}, {"C410"}, {"C420"}, {"C425"}, {"C460"}, {"C470"}, {"C490"}};
}

} // namespace conferencia
