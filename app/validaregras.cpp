// The rules check.
#include "validaregras.h"

#include "efd/cp1252.h"
#include "falhaconferencia.h"
#include "leitorlinhas.h"
#include "numeroefd.h"

#include <QFileInfo>
#include <new>

namespace {

bool documentoAnulado(QByteArrayView codSit)
{
    // True only for COD_SIT "02" through "05".
    return codSit == "02" || codSit == "03" || codSit == "04" || codSit == "05";
}

bool umDe(QByteArrayView nome, std::initializer_list<const char *> nomes)
{
    for (const char *n : nomes)
        if (nome == n)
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
    o.textoLinha = efd::fromCp1252(linha.texto());
    o.nrCampo = regra.campo.NRCAMPO;
    o.idCampo = regra.campo.IDCAMPO;
    o.mensagem = mensagem;
    o.conteudo = efd::fromCp1252(valor);
    return o;
}

// The message of a filled value that breaks its rule; empty when it keeps it.
QString confereValor(const TabelaErros::Regra &regra, QByteArrayView valor)
{
    // A NRTAMANHO of 0 means no size limit.
    const int tamanho = regra.campo.NRTAMANHO;
    if (regra.tipo == 'N') {
        // The size is checked on the value as given, before it is read as a number.
        if (tamanho != 0 && valor.size() > tamanho)
            return QStringLiteral("Tamanho do campo maior que o permitido");
        const NumeroLido n = LeNumero(valor);
        if (n.negativo)
            return QStringLiteral("Valor não pode ser negativo");
        // For a rule with maiorZero only zero is rejected; its list of values is not consulted.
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

// Decides whether an empty required field is a finding. For C100 with COD_SIT (field 6) from 02 to
// 05, the listed fields are exempt. C500 requires fields only when field 2 is "1" and field 5 is
// "06", and never COD_GRUPO_TENSAO; when it is in the 02 to 05 range, only the listed fields are
// still required. C460 with field 3 "02" requires only the listed fields. Every other register
// requires all its fields.
bool ExigeObrigatorio(const TabelaErros::Regra &regra, const LinhaEfd &linha)
{
    const QString &registro = regra.campo.NRREGISTRO;
    const QByteArrayView id = regra.idMaiusculo;
    if (registro == u"C100")
        return !(documentoAnulado(linha.campo(6)) && umDe(id, {"COD_PART", "DT_DOC", "VL_DOC", "IND_PGTO", "IND_FRT"}));
    if (registro == u"C500") {
        if (linha.campo(2) != "1" || linha.campo(5) != "06" || id == "COD_GRUPO_TENSAO")
            return false;
        return !documentoAnulado(linha.campo(6)) || umDe(id, {"IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC"});
    }
    if (registro == u"C460")
        return linha.campo(3) != "02" || umDe(id, {"REG", "COD_MOD", "COD_SIT", "NUM_DOC"});
    return true;
}

int ConfereLinha(const TabelaErros &tabela, const QList<qsizetype> &regras, const LinhaEfd &linha, qint64 numero,
                 const AoAchar &aoAchar)
{
    int achados = 0;
    for (const qsizetype i : regras) {
        const TabelaErros::Regra &regra = tabela.at(i);
        const QByteArrayView valor = apara(linha.campo(regra.campo.NRCAMPO));
        QString mensagem;
        // An empty value is only checked for being required, and a filled one only against its
        // type, size and values.
        if (valor.isEmpty()) {
            if (regra.obrigatorio && ExigeObrigatorio(regra, linha))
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

ResultadoConferencia ValidaRegras(const TabelaErros &tabela, const QString &arquivo, const AoAchar &aoAchar)
{
    ResultadoConferencia r;
    // An empty rule table means nothing is read and the default result is returned.
    if (tabela.isEmpty() || !QFileInfo::exists(arquivo))
        return r;
    LeitorLinhas leitor(arquivo);
    try {
        leitor.abre();
        LinhaEfd linha;
        QByteArrayView texto;
        QByteArray selecionado;
        // Starts with the rules for an empty code, so lines before the first code use them.
        const QList<qsizetype> *regras = &tabela.regrasDoRegistro({});
        while (leitor.proxima(texto)) {
            const QByteArrayView codigo = CampoDaLinha(texto, 1);
            // The rules are selected again only when the register code changes.
            if (!codigo.isEmpty() && codigo != selecionado) {
                selecionado = codigo.toByteArray();
                regras = &tabela.regrasDoRegistro(codigo);
            }
            // Lines with no rules are not split into fields at all.
            if (regras->isEmpty())
                continue;
            linha.define(texto);
            r.ocorrencias += ConfereLinha(tabela, *regras, linha, leitor.numero(), aoAchar);
        }
    } catch (const FalhaConferencia &f) {
        r.concluida = false;
        r.falha = f.motivo();
    } catch (const std::bad_alloc &) {
        r.concluida = false;
        r.falha = QStringLiteral("memória insuficiente na linha %1").arg(leitor.numero());
    } catch (const std::exception &e) {
        r.concluida = false;
        r.falha = QString::fromUtf8(e.what());
    }
    r.linhas = leitor.numero();
    // As in the structural check, an interruption adds one finding and reports it through the
    // callback, with the line where reading stopped.
    if (!r.concluida) {
        ++r.ocorrencias;
        if (aoAchar) {
            Ocorrencia o;
            o.origem = Ocorrencia::Regras;
            o.linha = leitor.numero();
            o.mensagem = QStringLiteral("Conferência das regras interrompida: ") + r.falha;
            aoAchar(o);
        }
    }
    return r;
}
