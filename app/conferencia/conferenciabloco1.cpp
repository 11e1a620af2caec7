// Block 1: the indicators of 1010 against the registers the block holds. Each indicator names the
// register it declares (the layout's own field descriptions); S needs that register in the file, N
// admits none of it.
#include "conferentes.h"

#include <array>

namespace conferencia {

namespace {

// An indicator of 1010, the register S requires, and the registers N rules out (the one it requires
// among them); `de`/`ate`: the layout versions in which it names them (0: no limit).
struct Indicador
{
    const char *campo;
    const char *exigido;
    const char *vedados[2];
    int de = 0, ate = 0;
};
const Indicador kIndicadores[] = {
    {"IND_EXP", "1100", {"1100", nullptr}},
    {"IND_CCRF", "1200", {"1200", nullptr}},
    {"IND_COMB", "1300", {"1300", "1350"}},
    {"IND_USINA", "1390", {"1390", nullptr}},
    {"IND_VA", "1400", {"1400", nullptr}},
    {"IND_EE", "1500", {"1500", nullptr}},
    {"IND_CART", "1600", {"1600", "1601"}, 0, 15},
    {"IND_CART", "1601", {"1600", "1601"}, 16, 0},
    {"IND_FORM", "1700", {"1700", nullptr}},
    {"IND_AER", "1800", {"1800", nullptr}},
    {"IND_GIAF1", "1960", {"1960", nullptr}},
    {"IND_GIAF3", "1970", {"1970", nullptr}},
    {"IND_GIAF4", "1980", {"1980", nullptr}},
    {"IND_REST_RESSARC_COMPL_ICMS", "1250", {"1250", nullptr}},
};

const char *const kRegistros[] = {"1100", "1200", "1250", "1300", "1350", "1390", "1400", "1500",
                                  "1600", "1601", "1700", "1800", "1960", "1970", "1980"};

class ConfereBloco1 : public Conferente
{
public:
    explicit ConfereBloco1(Relator &relator) : m_relator(relator) {}

    void linha(const LinhaConferida &l) override
    {
        if (l.cod4() == cod("1010")) {
            if (m_1010.numero == 0)
                m_1010 = l.guarda();
            return;
        }
        for (std::size_t i = 0; i < std::size(kRegistros); ++i)
            if (l.cod4() == codigo4(QByteArrayView(kRegistros[i], 4))) {
                if (m_primeira[i] == 0)
                    m_primeira[i] = l.numero();
                return;
            }
    }

    void fim() override
    {
        if (m_1010.numero == 0)
            return;
        CamposDoLeiaute &campos = m_relator.campos();
        const int versao = campos.versao();
        LinhaGuardada r(m_1010, campos);
        for (const Indicador &ind : kIndicadores) {
            if ((ind.de && versao < ind.de) || (ind.ate && versao > ind.ate))
                continue;
            if (campos.nr(m_1010.indice, ind.campo) == 0)   // not a field of the file's version
                continue;
            const QByteArrayView v = r.campo(ind.campo);
            if (v == "S" && linhaDe(ind.exigido) == 0) {
                m_relator.achado(Regra::REG1010_INDICADOR, m_1010, ind.campo,
                                 QStringLiteral("Indicador %1 S sem registro %2 no bloco 1").arg(QLatin1StringView(ind.campo), QLatin1StringView(ind.exigido)), v);
            } else if (v == "N") {
                for (const char *vedado : ind.vedados)
                    if (vedado && linhaDe(vedado) > 0) {
                        m_relator.achado(Regra::REG1010_INDICADOR, m_1010, ind.campo,
                                         QStringLiteral("Indicador %1 N, mas o bloco 1 tem registro %2 (linha %3)")
                                             .arg(QLatin1StringView(ind.campo), QLatin1StringView(vedado))
                                             .arg(linhaDe(vedado)),
                                         v);
                        break;
                    }
            }
        }
    }

private:
    qint64 linhaDe(const char *registro) const
    {
        for (std::size_t i = 0; i < std::size(kRegistros); ++i)
            if (qstrcmp(kRegistros[i], registro) == 0)
                return m_primeira[i];
        return 0;
    }

    Relator &m_relator;
    Guardada m_1010;
    std::array<qint64, std::size(kRegistros)> m_primeira{};   // first line of each register; 0: none
};

} // namespace

std::unique_ptr<Conferente> conferenteBloco1(Relator &relator)
{
    return std::make_unique<ConfereBloco1>(relator);
}

std::vector<Interesse> interessesBloco1()
{
    std::vector<Interesse> r{{"1010"}};
    for (const char *c : kRegistros)
        r.push_back({c});
    return r;
}

} // namespace conferencia
