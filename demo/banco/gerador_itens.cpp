// Items: units, NCM classifications, the goods for resale (PRODUTO, with bar codes in PA_ITEN),
// materials for the company's own use and a few services.
#include "gerador.h"

#include "catalogo.h"
#include "identificadores.h"

#include <QHash>

namespace demo {

// Generates the item catalogue into the load in a fixed order: unit rows, then goods for resale
// with one bar-code row each, then material groups and materials, then two services. A shared
// lambda creates NCM classification rows only on first use, so products and materials with the
// same NCM share one TABFIS code. Each product and material record is also appended to m_produtos
// and m_materiais. Random choices come from an Aleatorio built from the option seed and the label
// "itens".
void GeradorDemo::geraItens(Carga &carga)
{
    Aleatorio rnd(m_opcoes.semente, u"itens");

    // The factor is written to QTDE as a whole number; only CX has a factor other than 1, at 12.
    const struct { const char *codigo; const char *abreviacao; const char *descricao; int fator; } unidades[] = {
        {"UN", "UN", "Unidade", 1}, {"KG", "KG", "Quilograma", 1}, {"CX", "CX", "Caixa com 12 unidades", 12},
        {"PCT", "PCT", "Pacote", 1}, {"PC", "PC", "Peça", 1}, {"LT", "L", "Litro", 1},
    };
    for (const auto &u : unidades) {
        Linha &l = carga.linha(tab::UNIDADE);
        l[col::UNIDADE::UNIDADE] = u.codigo;
        l[col::UNIDADE::ABREVIACAO] = u.abreviacao;
        l[col::UNIDADE::DESCRICAO] = u.descricao;
        l[col::UNIDADE::QTDE] = Decimal{u.fator, 0};
        carga.grava(l);
    }

    // One classification row per NCM, in catalogue order.
    QHash<QByteArray, QByteArray> codigoNcm;
    // A repeated NCM returns its stored code and writes nothing. A new NCM gets the next
    // sequential code and writes a TABFIS row with the NCM text as its description. Codes
    // therefore follow the order of first use, across both products and materials.
    const auto classificacao = [&](const char *ncm) {
        const QByteArray chave(ncm);
        auto it = codigoNcm.constFind(chave);
        if (it != codigoNcm.constEnd())
            return *it;
        // The code is taken from size()+1 before the insert, so the first code is "0001" and the
        // third distinct NCM gets "0003".
        const QByteArray codigo = QByteArray::number(codigoNcm.size() + 1).rightJustified(4, '0');
        codigoNcm.insert(chave, codigo);
        Linha &l = carga.linha(tab::TABFIS);
        l[col::TABFIS::CODIGO] = codigo;
        l[col::TABFIS::DESCRICAO] = chave;
        carga.grava(l);
        return codigo;
    };

    const auto tipos = tiposMercadoria();
    // This works out to 96 + 4 * max(1, escala), so a scale of 1 or less gives 100 products and a
    // scale of 5 gives 116.
    const int quantidade = 100 + 4 * std::max(1, m_opcoes.escala) - 4;
    QSet<QByteArray> descricoes;
    m_produtos.reserve(std::size_t(quantidade));
    for (int i = 0; i < quantidade; ++i) {
        // The loop cycles through the merchandise types by i modulo the type count, so the types
        // repeat in turn when there are more products than types.
        const TipoMercadoria &t = tipos[std::size_t(i) % tipos.size()];
        Produto p;
        p.codigo = QByteArray::number(10000 + i);
        p.descricao = QByteArray(t.descricao) + ' ' + rnd.escolhe(marcas());
        // Because each code is distinct, appending it makes a repeated description unique, for
        // example "... ref. 10042".
        if (descricoes.contains(p.descricao))
            p.descricao += " ref. " + p.codigo;
        descricoes.insert(p.descricao);
        p.unidade = t.unidade;
        p.codFis = classificacao(t.ncm);
        p.cst = t.cst;
        p.aliquota = t.aliquota;
        p.pisCofins = t.pisCofins;
        // The bounds are divided by 100 with integer truncation, and the result is scaled back by
        // 100 and then 90 is added. Every price therefore ends in 90; a draw of 12 gives 1290.
        p.preco = rnd.entre(t.precoMinimo / 100, t.precoMaximo / 100) * 100 + 90;
        p.ipiEntrada = t.ipiEntrada;
        p.pesavel = t.pesavel;

        namespace P = col::PRODUTO;
        Linha &l = carga.linha(tab::PRODUTO);
        l[P::CODIGO] = p.codigo;
        l[P::DESCRICAO] = p.descricao;
        l[P::UNIDADE] = p.unidade;
        // "00" matches the TABSPED entry "Mercadoria para Revenda" written in geraNaturezas.
        l[P::CODSPED] = "00";
        l[P::CODFIS] = p.codFis;
        l[P::CODTRIB] = p.cst;
        l[P::ICMS] = Decimal{p.aliquota, 2};
        carga.grava(l);

        Linha &b = carga.linha(tab::PA_ITEN);
        b[col::PA_ITEN::CODIGO] = p.codigo;
        b[col::PA_ITEN::COR] = "";
        b[col::PA_ITEN::TAM] = "";
        // The fixed prefix plus i padded to five digits gives a 12-digit string for ean13; for
        // example, i = 7 gives "789123400007".
        b[col::PA_ITEN::BARRA] = ean13("7891234" + QByteArray::number(i).rightJustified(5, '0'));
        carga.grava(b);
        m_produtos.push_back(p);
    }

    const struct { const char *codigo; const char *descricao; } grupos[] = {
        {"01", "Material de expediente"}, {"02", "Material de limpeza"}, {"03", "Embalagens"},
    };
    for (const auto &g : grupos) {
        Linha &l = carga.linha(tab::GRUPO_MA);
        l[col::GRUPO_MA::CODIGO] = g.codigo;
        l[col::GRUPO_MA::DESCRICAO] = g.descricao;
        carga.grava(l);
    }
    int n = 0;
    for (const Material &m : materiais()) {
        MaterialUso u;
        // Material codes run from 50001 in catalogue order and stay clear of product codes while
        // there are fewer than 40001 products.
        u.codigo = QByteArray::number(50001 + n++);
        u.descricao = m.descricao;
        u.unidade = m.unidade;
        // This reuses the same lambda, so a material whose NCM was already used by a product gets
        // that product's code.
        u.codFis = classificacao(m.ncm);
        u.preco = m.preco;
        namespace M = col::MATERIAL;
        Linha &l = carga.linha(tab::MATERIAL);
        l[M::CODIGO] = u.codigo;
        l[M::DESCRICAO] = u.descricao;
        l[M::UNIDADE] = u.unidade;
        // "07" matches the TABSPED entry "Material de Uso e Consumo".
        l[M::CODSPED] = "07";
        l[M::CODFIS] = u.codFis;
        l[M::GRUPO] = m.grupo;
        // The group code fills both GRUPO and SUB_GRUPO.
        l[M::SUB_GRUPO] = m.grupo;
        l[M::DIVISOR] = Decimal{1, 0};
        l[M::PRE_MEDIO] = Decimal{u.preco, 2};
        carga.grava(l);
        m_materiais.push_back(u);
    }

    const struct { const char *codigo; const char *descricao; } servicos[] = {
        {"90001", "Montagem de móveis"}, {"90002", "Instalação de eletrodomésticos"},
    };
    for (const auto &s : servicos) {
        Linha &l = carga.linha(tab::SERVICO);
        l[col::SERVICO::CODIGO] = s.codigo;
        l[col::SERVICO::DESCRICAO] = s.descricao;
        // Every service uses unit "UN", which is written above, and CODSPED "09", which matches
        // the TABSPED entry "Serviços".
        l[col::SERVICO::UNIDADE] = "UN";
        l[col::SERVICO::CODSPED] = "09";
        carga.grava(l);
    }
}

} // namespace demo
