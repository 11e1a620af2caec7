// The rules table CDSTabErros: rows in file order, each register's rules found by its code, and the
// value lists turned into Windows-1252 entries once, when a rule is added.
#include "tabelaerros.h"

#include "efd/base/cp1252.h"
#include "listavalores.h"

#include <cstring>

namespace {

// From this many entries on a list is searched through a hash set.
constexpr qsizetype kListaLonga = 16;

const QList<qsizetype> kNenhuma;

quint32 chave4(QByteArrayView codigo)
{
    quint32 k = 0;
    std::memcpy(&k, codigo.data(), 4);
    return k;
}

} // namespace

bool TabelaErros::Regra::aceita(QByteArrayView valor) const
{
    const QList<QByteArray> &lista = tipo == 'C' ? valoresSemCerquilha : valores;
    if (!conjunto.isEmpty())
        return conjunto.contains(QByteArray::fromRawData(valor.data(), valor.size()));
    for (const QByteArray &v : lista)
        if (v == valor)
            return true;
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
        for (const QString &entrada : SeparaValores(*regraCampo.DSVALIDACAO)) {
            regra.valores << efd::toCp1252(entrada);
            regra.valoresSemCerquilha << efd::toCp1252(QString(entrada).remove(u'#'));
        }
        if (regra.valores.size() >= kListaLonga) {
            const QList<QByteArray> &lista = regra.tipo == 'C' ? regra.valoresSemCerquilha : regra.valores;
            regra.conjunto = QSet<QByteArray>(lista.cbegin(), lista.cend());
        }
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
