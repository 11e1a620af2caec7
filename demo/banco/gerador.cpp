// The generator's plan (months and volumes), the company, users, parameters and stations, and the
// order in which the families are written.
#include "gerador.h"

#include "identificadores.h"

#include <algorithm>

namespace demo {

namespace {

constexpr int kNotasSaidaPorMes = 40;
constexpr int kNotasEntradaPorMes = 12;

} // namespace

qint64 arredonda(qint64 numerador, qint64 denominador)
{
    const bool negativo = (numerador < 0) != (denominador < 0);
    const qint64 n = numerador < 0 ? -numerador : numerador;
    const qint64 d = denominador < 0 ? -denominador : denominador;
    const qint64 q = (n + d / 2) / d;
    return negativo ? -q : q;
}

GeradorDemo::GeradorDemo(const OpcoesGerador &opcoes) : m_opcoes(opcoes)
{
    const QDate ref = opcoes.referencia;
    const QDate inicioAtual(ref.year(), ref.month(), 1);
    for (int k = 3; k >= 0; --k) {
        Mes m;
        m.inicio = inicioAtual.addMonths(-k);
        m.fim = k == 0 ? ref : m.inicio.addMonths(1).addDays(-1);
        const int fator = k == 1 ? std::max(1, opcoes.escala) : 1;
        m.notasSaida = kNotasSaidaPorMes * fator;
        m.notasEntrada = kNotasEntradaPorMes * fator;
        if (k == 0) {
            // The current month up to the reference day.
            m.notasSaida = std::max(1, m.notasSaida * ref.day() / ref.daysInMonth());
            m.notasEntrada = std::max(1, m.notasEntrada * ref.day() / ref.daysInMonth());
        }
        m_meses.append(m);
    }
}

// Reference data first, then one call per document family; a later family goes at the end, with a
// random stream of its own, so the data of the families before it stays the same.
void GeradorDemo::geraDados(Carga &carga)
{
    geraUsuariosEParametros(carga);
    geraLocalidades(carga);
    geraNaturezas(carga);
    geraEstacoes(carga);
    geraItens(carga);
    geraParticipantes(carga);
    geraNotasSaida(carga);
    geraNotasEntrada(carga);
    geraNotasEspeciais(carga);
    geraContasServicos(carga);
    geraBeneficiosFiscais(carga);
    geraEcf(carga);
    geraPagamentosEletronicos(carga);
    geraProducao(carga);
}

void GeradorDemo::geraEmpresa(Carga &carga)
{
    namespace E = col::EMPRESA;
    Linha &l = carga.linha(tab::EMPRESA);
    l[E::EMP_PAT] = empresaDemo();
    l[E::EMP_NOME] = Empresa::nome;
    l[E::EMP_IMP_ESP] = "N";
    l[E::EMP_SERIENF] = "1";
    l[E::EMP_TIPONF] = "55";
    l[E::EMP_CNPJ] = formataCnpj(cnpjEmpresa());
    l[E::EMP_CONTRIBUINTE] = "S";
    l[E::EMP_ENDERECO] = Empresa::logradouro;
    l[E::EMP_NUMERO] = Empresa::numero;
    l[E::EMP_BAIRRO] = Empresa::bairro;
    l[E::EMP_TELEFONE] = Empresa::telefone;
    l[E::EMP_EMAIL] = Empresa::email;
    l[E::EMP_CEP] = Empresa::cep;
    l[E::EMP_INSCRICAO] = formataIe(Empresa::ie, Empresa::uf);
    l[E::EMP_ESTADO] = ufEmpresa();
    carga.grava(l);
}

void GeradorDemo::geraUsuariosEParametros(Carga &carga)
{
    const struct { const char *codigo; const char *nome; } usuarios[] = {{"0001", "TI"}, {"0002", "FISCAL"}};
    for (const auto &u : usuarios) {
        Linha &l = carga.linha(tab::ACESSO_USUARIOS);
        l[col::ACESSO_USUARIOS::CODIGO] = u.codigo;
        l[col::ACESSO_USUARIOS::NOME] = u.nome;
        carga.grava(l);
    }

    // Company parameters: group, number, value. The company of EMP_PARAM is characters 2 to 4 of EMP_PAT.
    const QString empresaParam = empresaDemo().mid(1, 3);
    const struct { const char *tipo; int codigo; const char *valor; } parametros[] = {
        {"COM", 30, "N"},                 // conversion factor from the unit table
        {"FAT", 60, "S"},                 // stock movement follows the invoice
        {"FAT", 270, Empresa::contador},    // the accountant's participant code
        {"FIN", 40, "N"},                 // accounts per title are looked up
        {"PRO", 200, "C"},                // production module
    };
    for (const auto &p : parametros) {
        Linha &l = carga.linha(tab::EMP_PARAM);
        l[col::EMP_PARAM::EMPRESA] = empresaParam;
        l[col::EMP_PARAM::TIPO] = p.tipo;
        l[col::EMP_PARAM::CODIGO] = p.codigo;
        l[col::EMP_PARAM::VALOR] = p.valor;
        carga.grava(l);
    }

    Linha &s = carga.linha(tab::SPED_CONFIG);
    s[col::SPED_CONFIG::EMPRESA] = empresaDemo();
    s[col::SPED_CONFIG::CONTADOR] = Empresa::contador;
    s[col::SPED_CONFIG::IND_PROCESSO] = "9";
    s[col::SPED_CONFIG::PROCESSO] = "";
    carga.grava(s);
}

void GeradorDemo::geraEstacoes(Carga &carga)
{
    const Tabela &estacoes = tabela(tab::ECFESTACAO);
    Linha &a = carga.linha(tab::ARQLOCAL);
    a[col::ARQLOCAL::ARQUIVO] = estacoes.nomeFisico;
    carga.grava(a);
    for (const char *codigo : {"001", "002"}) {
        Linha &l = carga.linha(tab::ECFESTACAO);
        l[col::ECFESTACAO::ESTCODIGO] = codigo;
        carga.grava(l);
    }
}

QByteArray GeradorDemo::registraCep(Carga &carga, Aleatorio &rnd, int prefixoMinimo, int prefixoMaximo,
                                    int codMun, const QByteArray &logradouro)
{
    QByteArray cep;
    do {
        cep = geraCep(rnd, prefixoMinimo, prefixoMaximo);
    } while (m_ceps.contains(cep));
    m_ceps.insert(cep);
    Linha &l = carga.linha(tab::CADCEP);
    l[col::CADCEP::CEP] = cep;
    l[col::CADCEP::COD_CID] = QByteArray::number(codMun);
    l[col::CADCEP::LOGR_CEP] = logradouro;
    carga.grava(l);
    return cep;
}

QList<QDate> GeradorDemo::diasUteis(const Mes &mes, int quantidade, Aleatorio &rnd) const
{
    QList<QDate> dias;
    for (QDate d = mes.inicio; d <= mes.fim; d = d.addDays(1)) {
        if (d.dayOfWeek() != Qt::Sunday)
            dias.append(d);
    }
    if (dias.isEmpty())
        dias.append(mes.fim);
    QList<QDate> escolhidos;
    escolhidos.reserve(quantidade);
    for (int i = 0; i < quantidade; ++i)
        escolhidos.append(dias.at(rnd.entre(0, dias.size() - 1)));
    std::sort(escolhidos.begin(), escolhidos.end());
    return escolhidos;
}

int GeradorDemo::aliquotaInterestadual(const QByteArray &ufDestino) const
{
    // From the South and Southeast (but Espírito Santo) to the other states 7 %, among them 12 %.
    static const char *const sulSudeste[] = {"SP", "RJ", "MG", "PR", "SC", "RS"};
    for (const char *uf : sulSudeste) {
        if (ufDestino == uf)
            return 1200;
    }
    return 700;
}

} // namespace demo
