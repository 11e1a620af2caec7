// Participants (ENTIDADE) with their addresses (CADCEP): the company itself, its accountant, customers
// (companies and people, mostly of the company's state) and suppliers.
#include "gerador.h"

#include "catalogo.h"
#include "identificadores.h"

#include "efd/validadores.h"

#include <QHash>
#include <cstring>

namespace demo {

namespace {

// Linear search by state code. A code not in the list silently yields the first entry.
const EstadoParceiro &estadoDe(const char *uf)
{
    for (const EstadoParceiro &e : estadosParceiros()) {
        if (std::strcmp(e.uf, uf) == 0)
            return e;
    }
    return estadosParceiros().front();
}

// A state missing from the table gets 1800, which is 18% in hundredths of a percent.
int aliquotaDe(const QByteArray &uf)
{
    for (const AliquotaEstado &a : aliquotasEstados()) {
        if (uf == a.uf)
            return a.aliquota;
    }
    return 1800;
}

// Another state, by the weights of the list.
const EstadoParceiro &outroEstado(Aleatorio &rnd)
{
    // Weighted draw: pick x below the sum of weights, then subtract weights until x falls inside
    // one. For example, with weights 5, 3, 2 and x = 6, the first is skipped (x becomes 1) and the
    // second is chosen.
    int total = 0;
    for (const EstadoParceiro &e : estadosParceiros())
        total += e.peso;
    int x = int(rnd.entre(0, total - 1));
    for (const EstadoParceiro &e : estadosParceiros()) {
        if (x < e.peso)
            return e;
        x -= e.peso;
    }
    return estadosParceiros().back();
}

// Produces "(ddd) NNNN-NNNN", where the first four digits are 2000–3999 and the last four are
// zero-padded.
QByteArray telefone(Aleatorio &rnd, const char *ddd)
{
    return QByteArray("(") + ddd + ") " + QByteArray::number(rnd.entre(2000, 3999)) + '-'
        + QByteArray::number(rnd.entre(0, 9999)).rightJustified(4, '0');
}

QByteArray emailDe(const QByteArray &sobrenome, const QByteArray &codigo)
{
    QByteArray local = QString::fromUtf8(sobrenome).normalized(QString::NormalizationForm_D).toLatin1();
    QByteArray limpo;
    for (char c : local) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            limpo.append(char(c | 0x20));
    }
    return "contato@" + limpo + codigo + ".com.br";
}

} // namespace

// Fills m_clientes, m_fornecedores and m_ceps and advances m_proximoCodigoCliente. Each
// participant gets one ENTIDADE row, and new addresses get CADCEP rows. Invoice generation depends
// on these lists, so this must run first.
void GeradorDemo::geraParticipantes(Carga &carga)
{
    Aleatorio rnd(m_opcoes.semente, u"participantes");

    // Municipalities per state, and the state's capital-sized share for the company's own state.
    QHash<QByteArray, QList<int>> municipiosDe;
    // Groups municipality codes by state code so a participant's city can be drawn from its own
    // state.
    for (const efd::Municipio &m : efd::municipios())
        municipiosDe[m.uf.toLatin1()].append(m.codigo);

    // Writes one ENTIDADE row. Complement and email are left unset when empty, rather than written
    // blank.
    const auto grava = [&](const QByteArray &codigo, const QByteArray &nome, bool juridica,
                           const QByteArray &documento, const QByteArray &inscricao, const QByteArray &cep,
                           const QByteArray &logradouro, const QByteArray &numero, const QByteArray &complemento,
                           const QByteArray &bairro, const QByteArray &fone, const QByteArray &email) {
        namespace E = col::ENTIDADE;
        Linha &l = carga.linha(tab::ENTIDADE);
        l[E::CODCLI] = codigo;
        l[E::NOME] = nome;
        // Type "2" marks a company (CNPJ formatting) and "1" a person (CPF formatting).
        l[E::TIPO] = juridica ? "2" : "1";
        l[E::CNPJ] = juridica ? formataCnpj(documento) : formataCpf(documento);
        l[E::INSCRICAO] = inscricao;
        l[E::COD_PAIS] = "1058";
        l[E::ENDERECO] = logradouro;
        l[E::NUM_END] = numero;
        if (!complemento.isEmpty())
            l[E::COMPLEMENTO] = complemento;
        l[E::BAIRRO] = bairro;
        l[E::CEP] = cep;
        l[E::TELEFONE] = fone;
        if (!email.isEmpty())
            l[E::EMAIL] = email;
        carga.grava(l);
    };

    // The company as a participant: same tax number as EMPRESA, so the lookup by CNPJ finds it.
    {
        // The company's CEP is written directly and added to m_ceps instead of going through
        // registraCep, so it stays the fixed company address.
        const QByteArray cep(Empresa::cep);
        m_ceps.insert(cep);
        Linha &c = carga.linha(tab::CADCEP);
        c[col::CADCEP::CEP] = cep;
        c[col::CADCEP::COD_CID] = QByteArray::number(Empresa::municipio);
        c[col::CADCEP::LOGR_CEP] = Empresa::logradouro;
        carga.grava(c);
        grava(Empresa::participante, Empresa::nome, true, cnpjEmpresa(), formataIe(Empresa::ie, Empresa::uf), cep,
              Empresa::logradouro, Empresa::numero, {}, Empresa::bairro, Empresa::telefone, Empresa::email);
    }
    // The accountant: a person with a CRC registration.
    {
        const QByteArray logradouro("Rua Augusta");
        // Drawn from the 1300–1499 range within the company's municipality.
        const QByteArray cep = registraCep(carga, rnd, 1300, 1499, Empresa::municipio, logradouro);
        grava(Empresa::contador, "Maria da Silva Contabilidade", false, "52998224725", "1SP123456/O-5", cep, logradouro,
              "200", "Sala 41", "Consolação", "(11) 3222-1100", "maria@silvacontabil.com.br");
    }

    const auto novo = [&](bool fornecedor) {
        Participante p;
        // Sequential five-digit codes. The counter is shared with any other code that reads
        // m_proximoCodigoCliente.
        p.codigo = QByteArray::number(m_proximoCodigoCliente++).rightJustified(5, '0');
        // Suppliers are drawn from the company's state less often (chance 60) than customers
        // (chance 80).
        const bool doEstado = rnd.chance(fornecedor ? 60 : 80);
        const EstadoParceiro &e = doEstado ? estadoDe(ufEmpresa()) : outroEstado(rnd);
        p.uf = e.uf;
        p.aliquotaInterna = aliquotaDe(p.uf);
        // Suppliers are always companies.
        p.juridica = fornecedor || rnd.chance(70);
        const QList<int> &municipios = municipiosDe.value(p.uf);
        // Half of the in-state participants share the company's own municipality. The rest get any
        // municipality of their state.
        const int codMun = doEstado && rnd.chance(50) ? Empresa::municipio : municipios.at(rnd.entre(0, municipios.size() - 1));
        const QByteArray logradouro = rnd.escolhe(logradouros());
        p.cep = registraCep(carga, rnd, e.cepMinimo, e.cepMaximo, codMun, logradouro);
        const QByteArray sobrenome = rnd.escolhe(sobrenomes());
        QByteArray nome;
        QByteArray inscricao;
        if (p.juridica) {
            p.cnpj = geraCnpj(rnd);
            nome = fornecedor ? "Indústria " + sobrenome + ' ' + rnd.escolhe(ramos()) + " S.A."
                              : sobrenome + ' ' + rnd.escolhe(ramos()) + " Ltda";
            // Suppliers are always contributors with a state registration. Non-contributor
            // companies get "ISENTO".
            p.contribuinte = fornecedor || rnd.chance(90);
            inscricao = p.contribuinte ? formataIe(geraIe(rnd, e.uf), e.uf) : QByteArray("ISENTO");
        } else {
            p.cnpj = geraCpf(rnd);
            nome = QByteArray(rnd.escolhe(prenomes())) + ' ' + sobrenome + ' ' + rnd.escolhe(sobrenomes());
            // People get either "ISENTO" or no registration at all.
            inscricao = rnd.chance(50) ? QByteArray("ISENTO") : QByteArray();
        }
        const QByteArray complemento = rnd.chance(20) ? "Sala " + QByteArray::number(rnd.entre(1, 40)) : QByteArray();
        grava(p.codigo, nome, p.juridica, p.cnpj, inscricao, p.cep, logradouro,
              QByteArray::number(rnd.entre(10, 3999)), complemento, rnd.escolhe(bairros()), telefone(rnd, e.ddd),
              p.juridica ? emailDe(sobrenome, p.codigo) : QByteArray());
        if (fornecedor)
            p.numeroNota = rnd.entre(1000, 90000);
        return p;
    };

    // Scale is at least 1. For example, scale 10 gives 30 + 80 = 110 customers and 10 + 1 = 11
    // suppliers.
    const int escala = std::max(1, m_opcoes.escala);
    const int clientes = 30 + 8 * escala;
    const int fornecedores = 10 + escala / 10;
    m_clientes.reserve(std::size_t(clientes));
    for (int i = 0; i < clientes; ++i)
        m_clientes.push_back(novo(false));
    m_fornecedores.reserve(std::size_t(fornecedores));
    for (int i = 0; i < fornecedores; ++i)
        m_fornecedores.push_back(novo(true));
}

} // namespace demo
