// The rules table CDSTabErros: rows in file order, each register's rules found by its code, and the
// value lists turned into one compact sorted form of Windows-1252 entries, when a rule is added.
#include "tabelaerros.h"

#include "efd/base/cp1252.h"
#include "listavalores.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

const QList<qsizetype> kNenhuma;

quint32 chave4(QByteArrayView codigo)
{
    quint32 k = 0;
    std::memcpy(&k, codigo.data(), 4);
    return k;
}

} // namespace

void ListaValores::acrescenta(QByteArrayView entrada)
{
    if (m_inicios.empty())
        m_inicios.push_back(0);
    // The offsets are 32-bit: a list beyond 4 GiB is more than the memory of any sound check.
    if (quint64(m_bytes.size()) + quint64(entrada.size()) > std::numeric_limits<quint32>::max())
        throw std::bad_alloc();
    m_bytes.append(entrada);
    m_inicios.push_back(quint32(m_bytes.size()));
}

void ListaValores::ordena()
{
    if (isEmpty())
        return;
    std::vector<quint32> ordem(m_inicios.size() - 1);
    for (std::size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = quint32(i);
    std::sort(ordem.begin(), ordem.end(), [this](quint32 a, quint32 b) { return at(a) < at(b); });
    QByteArray bytes;
    bytes.reserve(m_bytes.size());
    std::vector<quint32> inicios{0};
    inicios.reserve(m_inicios.size());
    for (std::size_t i = 0; i < ordem.size(); ++i) {
        if (i > 0 && at(ordem[i]) == at(ordem[i - 1]))
            continue;
        bytes.append(at(ordem[i]));
        inicios.push_back(quint32(bytes.size()));
    }
    inicios.shrink_to_fit();
    m_bytes = std::move(bytes);
    m_inicios = std::move(inicios);
}

bool ListaValores::contem(QByteArrayView valor) const
{
    // The usual short list: one look at each entry's size is quicker than a search.
    if (size() <= 16) {
        for (qsizetype i = 0; i < size(); ++i)
            if (const QByteArrayView e = at(i); e.size() == valor.size() && std::memcmp(e.data(), valor.data(), std::size_t(e.size())) == 0)
                return true;
        return false;
    }
    qsizetype baixo = 0, alto = size();
    while (baixo < alto) {
        const qsizetype meio = baixo + (alto - baixo) / 2;
        const int c = at(meio).compare(valor);
        if (c == 0)
            return true;
        if (c < 0)
            baixo = meio + 1;
        else
            alto = meio;
    }
    return false;
}

void TabelaErros::clear()
{
    m_regras.clear();
    m_porRegistro.clear();
    m_porCodigo4.clear();
}

void TabelaErros::append(const RegraCampo &regraCampo)
{
    Regra regra;
    regra.campo = regraCampo;
    regra.tipo = regraCampo.DSTIPO == u"N" ? 'N' : regraCampo.DSTIPO == u"C" ? 'C' : 0;
    regra.obrigatorio = regraCampo.IDOBRIGATORIO == u"S";
    regra.idMaiusculo = efd::toCp1252(regraCampo.IDCAMPO.toUpper());
    if (regraCampo.DSVALIDACAO) {
        regra.maiorZero = *regraCampo.DSVALIDACAO == u"REGRA_MAIOR_ZERO";
        // Built straight from the text: the list is held once, however long it is.
        QByteArray bytes;
        PercorreValores(*regraCampo.DSVALIDACAO, [&](QStringView entrada) {
            bytes.clear();
            efd::appendCp1252(bytes, entrada);
            if (regra.tipo == 'C')
                bytes.replace("#", "");
            regra.valores.acrescenta(bytes);
        });
        regra.valores.ordena();
    }
    const QByteArray codigo = efd::toCp1252(regraCampo.NRREGISTRO);
    m_porRegistro[codigo].append(m_regras.size());
    if (codigo.size() == 4)
        m_porCodigo4[chave4(codigo)].append(m_regras.size());
    m_regras.append(std::move(regra));
}

const QList<qsizetype> &TabelaErros::regrasDoRegistro(QByteArrayView codigo) const
{
    if (codigo.size() == 4) {
        const auto it = m_porCodigo4.constFind(chave4(codigo));
        return it == m_porCodigo4.constEnd() ? kNenhuma : *it;
    }
    const auto it = m_porRegistro.constFind(QByteArray::fromRawData(codigo.data(), codigo.size()));
    return it == m_porRegistro.constEnd() ? kNenhuma : *it;
}
