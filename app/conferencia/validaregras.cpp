// The rules check: per-type checks of filled values, the mandatory check with the guide's exceptions
// (one table), and the line-by-line selection of a register's rules.
#include "validaregras.h"

#include "efd/base/cp1252.h"
#include "falhaconferencia.h"
#include "leiaute.h"
#include "leitorlinhas.h"
#include "numeroefd.h"

#include <QFileInfo>
#include <cstring>
#include <new>

namespace {

bool umDe(QByteArrayView valor, std::initializer_list<const char *> valores)
{
    for (const char *v : valores)
        if (valor == v)
            return true;
    return false;
}

// One of the guide's exceptions to "mandatory": on the lines of `registro` where `aplica` holds, a field
// of the register's layout is not required when it is in `campos` (Dispensa), or when it is not (SoEstes).
struct Excecao
{
    enum Modo { SoEstes, Dispensa };

    const char *registro;
    bool (*aplica)(const LinhaEfd &linha);
    Modo modo;
    const char *campos[10];
};

const Excecao kExcecoes[] = {
    // A cancelled, denied or void-numbered document carries its identification and its key only; a
    // void-numbered one (05) not even its key.
    {"C100", [](const LinhaEfd &l) { return umDe(l.campo(6), {"02", "03", "04"}); }, Excecao::SoEstes,
     {"REG", "IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC", "CHV_NFE"}},
    {"C100", [](const LinhaEfd &l) { return l.campo(6) == "05"; }, Excecao::SoEstes,
     {"REG", "IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC"}},
    // A complementary, late complementary or special-regime document: its identification and date are
    // required, the rest only checked when filled.
    {"C100", [](const LinhaEfd &l) { return umDe(l.campo(6), {"06", "07", "08"}); }, Excecao::SoEstes,
     {"REG", "IND_OPER", "IND_EMIT", "COD_PART", "COD_MOD", "COD_SIT", "SER", "NUM_DOC", "CHV_NFE", "DT_DOC"}},
    // An NFC-e has no participant and leaves these amounts empty.
    {"C100", [](const LinhaEfd &l) { return l.campo(5) == "65"; }, Excecao::Dispensa,
     {"COD_PART", "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI", "VL_PIS", "VL_COFINS", "VL_PIS_ST", "VL_COFINS_ST"}},
    // A cancelled coupon.
    {"C460", [](const LinhaEfd &l) { return l.campo(3) == "02"; }, Excecao::SoEstes, {"REG", "COD_MOD", "COD_SIT", "NUM_DOC"}},
    // Only an outgoing electricity bill is checked for mandatory fields, never for its voltage group;
    // a void one for its identification and date.
    {"C500", [](const LinhaEfd &l) { return l.campo(2) != "1" || l.campo(5) != "06"; }, Excecao::SoEstes, {}},
    {"C500", [](const LinhaEfd &) { return true; }, Excecao::Dispensa, {"COD_GRUPO_TENSAO"}},
    {"C500", [](const LinhaEfd &l) { return umDe(l.campo(6), {"02", "03", "04", "05"}); }, Excecao::SoEstes,
     {"REG", "IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC", "DT_DOC"}},
    // A cancelled, denied or void-numbered transport document, as C100.
    {"D100", [](const LinhaEfd &l) { return umDe(l.campo(6), {"02", "03", "04"}); }, Excecao::SoEstes,
     {"REG", "IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "SUB", "NUM_DOC", "CHV_CTE"}},
    {"D100", [](const LinhaEfd &l) { return l.campo(6) == "05"; }, Excecao::SoEstes,
     {"REG", "IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "SUB", "NUM_DOC"}},
    // A cancelled, denied or void-numbered telecom document, as a void bill.
    {"D500", [](const LinhaEfd &l) { return umDe(l.campo(6), {"02", "03", "04", "05"}); }, Excecao::SoEstes,
     {"REG", "IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC", "DT_DOC"}},
};

bool listado(const Excecao &e, QByteArrayView nome)
{
    for (const char *c : e.campos)
        if (c && nome == c)
            return true;
    return false;
}

// Whether the layout gives register `registro` a field called `nome` (upper-cased) in some version.
bool campoDoLeiaute(QByteArrayView registro, QByteArrayView nome)
{
    const int i = Leiaute::instancia().indice(registro);
    if (i < 0)
        return false;
    const leiaute::RegistroDados &r = *Leiaute::instancia().registro(i).dados;
    for (int c = r.primeiroCampo; c < r.primeiroCampo + r.numCampos; ++c)
        if (QByteArrayView(leiaute::kCampos[c].nome).compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Ocorrencia ocorrencia(const TabelaErros::Regra &regra, const LinhaEfd &linha, qint64 numero, const QString &mensagem,
                      QByteArrayView valor)
{
    Ocorrencia o;
    o.origem = Ocorrencia::Regras;
    o.registro = regra.campo.NRREGISTRO;
    o.linha = numero;
    o.textoLinha = TextoDoArquivo(linha.texto());
    o.nrCampo = regra.campo.NRCAMPO;
    o.idCampo = regra.campo.IDCAMPO;
    o.mensagem = mensagem;
    o.conteudo = TextoDoArquivo(valor);
    return o;
}

// The message of a filled value that breaks its rule; empty when it keeps it.
QString confereValor(const TabelaErros::Regra &regra, QByteArrayView valor)
{
    const int tamanho = regra.campo.NRTAMANHO;
    if (regra.tipo == 'N') {
        if (tamanho != 0 && valor.size() > tamanho)
            return QStringLiteral("Tamanho do campo maior que o permitido");
        // Only a text that starts with a minus can be negative; the number is read only when needed.
        const bool sinal = valor.front() == '-';
        const NumeroLido n = sinal || regra.maiorZero ? LeNumero(valor) : NumeroLido{};
        if (n.negativo)
            return QStringLiteral("Valor não pode ser negativo");
        if (regra.maiorZero) {
            if (n.zero)
                return QStringLiteral("Valor deve maior que zero para o Campo");
        } else if (regra.temValores() && !regra.aceita(valor)) {
            return QStringLiteral("Valor inválido para o Campo");
        }
    } else if (regra.tipo == 'C') {
        if (tamanho != 0 && valor.size() > tamanho)
            return QStringLiteral("Tamanho do campo maior que o permitido");
        if (regra.temValores() && !regra.aceita(valor))
            return QStringLiteral("Valor inválido para o Campo");
    }
    return {};
}

} // namespace

bool ExigeObrigatorio(const TabelaErros::Regra &regra, const LinhaEfd &linha)
{
    const QString &registro = regra.campo.NRREGISTRO;
    const QByteArrayView id = regra.idMaiusculo;
    for (const Excecao &e : kExcecoes) {
        if (registro != QLatin1StringView(e.registro) || !e.aplica(linha))
            continue;
        const bool dispensado = e.modo == Excecao::Dispensa ? listado(e, id) : !listado(e, id) && campoDoLeiaute(e.registro, id);
        if (dispensado)
            return false;
    }
    return true;
}

int ConfereLinha(const TabelaErros &tabela, const QList<qsizetype> &regras, const LinhaEfd &linha, qint64 numero,
                 const AoAchar &aoAchar, int ultimoCampo)
{
    int achados = 0;
    for (const qsizetype i : regras) {
        const TabelaErros::Regra &regra = tabela.at(i);
        const QByteArrayView valor = apara(linha.campo(regra.campo.NRCAMPO));
        QString mensagem;
        if (valor.isEmpty()) {
            if (regra.obrigatorio && regra.campo.NRCAMPO <= ultimoCampo && ExigeObrigatorio(regra, linha))
                mensagem = QStringLiteral("Campo obrigatório");
        } else {
            mensagem = confereValor(regra, valor);
        }
        if (mensagem.isEmpty())
            continue;
        ++achados;
        if (aoAchar)
            aoAchar(ocorrencia(regra, linha, numero, mensagem, valor));
    }
    return achados;
}

ConferenciaRegras::ConferenciaRegras(const TabelaErros &tabela, const AoAchar &aoAchar)
    : m_tabela(tabela), m_aoAchar(aoAchar), m_regras(&tabela.regrasDoRegistro({}))
{
}

const QList<qsizetype> &ConferenciaRegras::seleciona(QByteArrayView codigo)
{
    if (codigo.isEmpty())
        return *m_regras;
    const quint64 chave = chaveDoCodigo(codigo);
    if (chave != m_selecionado || chave == kCodigoLongo) {
        m_selecionado = chave;
        m_regras = &m_tabela.regrasDoRegistro(codigo);
    }
    return *m_regras;
}

void ConferenciaRegras::linha(const LinhaEfd &linha, qint64 numero)
{
    const QList<qsizetype> &regras = seleciona(linha.campo(1));
    if (linha.campo(1) == "0000") {
        const QByteArrayView codVer = apara(linha.campo(2));
        bool numero = false;
        const int versao = codVer.size() <= 3 ? codVer.toByteArray().toInt(&numero) : 0;
        m_leiauteAntigo = numero && versao > 0 && versao < leiaute::kPrimeiraVersao;
    }
    if (!regras.isEmpty())
        m_ocorrencias += ConfereLinha(m_tabela, regras, linha, numero, m_aoAchar,
                                      m_leiauteAntigo ? linha.delimitadores() - 1 : std::numeric_limits<int>::max());
}

ResultadoConferencia ValidaRegras(const TabelaErros &tabela, const QString &arquivo, const AoAchar &aoAchar)
{
    if (tabela.isEmpty() || !QFileInfo::exists(arquivo))
        return {};
    LeitorLinhas leitor(arquivo);
    ConferenciaRegras conferencia(tabela, aoAchar);
    const auto percorre = [&] {
        leitor.abre();
        LinhaEfd linha;
        QByteArrayView texto;
        while (leitor.proxima(texto)) {
            // A line longer than any sound line is only reported by the structural check.
            if (leitor.leitura().cortada(texto))
                continue;
            // The code of a well-formed line sits between its first two delimiters; a line is split
            // only when its register has rules.
            const bool normal = texto.size() >= 6 && texto[0] == '|' && texto[5] == '|' && !texto.sliced(1, 4).contains('|');
            if (conferencia.seleciona(normal ? texto.sliced(1, 4) : CampoDaLinha(texto, 1)).isEmpty())
                continue;
            linha.define(texto);
            conferencia.linha(linha, leitor.numero());
        }
    };
    ResultadoConferencia r = ConduzConferencia(Ocorrencia::Regras, aoAchar, [&] { return leitor.numero(); }, percorre,
                                               [&] { return conferencia.ocorrencias(); });
    r.assinatura = leitor.bytesDepoisDoFim();
    return r;
}

ResultadoConferencia ConduzConferencia(Ocorrencia::Origem origem, const AoAchar &aoAchar, const std::function<qint64()> &linhaAtual,
                                       const std::function<void()> &percorre, const std::function<qint64()> &ocorrencias)
{
    ResultadoConferencia r;
    try {
        percorre();
    } catch (const FalhaConferencia &f) {
        r.concluida = false;
        r.falha = f.motivo();
    } catch (const std::bad_alloc &) {
        r.concluida = false;
        r.falha = QStringLiteral("memória insuficiente na linha %1").arg(linhaAtual());
    } catch (const std::exception &e) {
        r.concluida = false;
        r.falha = QString::fromUtf8(e.what());
    }
    r.linhas = linhaAtual();
    r.ocorrencias = ocorrencias();
    if (!r.concluida) {
        ++r.ocorrencias;
        if (aoAchar)
            aoAchar(FalhaDaConferencia(origem, linhaAtual(), r.falha));
    }
    return r;
}

Ocorrencia FalhaDaConferencia(Ocorrencia::Origem origem, qint64 linha, const QString &motivo)
{
    Ocorrencia o;
    o.origem = origem;
    o.linha = linha;
    o.mensagem = (origem == Ocorrencia::Regras ? QStringLiteral("Conferência das regras interrompida: ")
                                               : QStringLiteral("Conferência da estrutura interrompida: ")) + motivo;
    return o;
}
