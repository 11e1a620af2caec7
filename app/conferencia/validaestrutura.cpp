// The structural check: one line at a time against the layout of the file's version, then the counts
// and the registers of the whole file.
#include "validaestrutura.h"

#include "efd/base/cp1252.h"
#include "falhaconferencia.h"
#include "leiaute.h"
#include "leitorlinhas.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace {

using leiaute::CampoDados;

const QString kFormato = QStringLiteral("Linha fora do formato: deve começar e terminar com \"|\"");

QString versaoTexto(int v)
{
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

// A non-negative integer written with digits only; -1 otherwise.
qint64 inteiro(QByteArrayView v)
{
    if (v.isEmpty() || v.size() > 18)
        return -1;
    qint64 n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool dataValida(QByteArrayView v)
{
    if (v.size() != 8 || inteiro(v) < 0)
        return false;
    const int dia = (v[0] - '0') * 10 + (v[1] - '0');
    const int mes = (v[2] - '0') * 10 + (v[3] - '0');
    const int ano = int(inteiro(v.sliced(4)));
    return ano >= 1 && QDate(ano, mes, dia).isValid();
}

// The usual sound values, told apart without the full check: a text within its size, or a whole
// number of digits only in a field that is no date.
inline bool campoSimplesCorreto(const CampoDados &c, QByteArrayView v)
{
    if (c.data)
        return false;
    const qsizetype n = v.size();
    if (c.tipo == 'C')
        return c.tamanho == 0 || (c.exato ? n == c.tamanho : n <= c.tamanho);
    if (c.tipo != 'N')
        return true;
    for (const char ch : v)
        if (ch < '0' || ch > '9')
            return false;
    return c.tamanho == 0 || (c.exato ? n == c.tamanho : n <= c.tamanho);
}

} // namespace

ConferenciaEstrutura::ConferenciaEstrutura(const AoAchar &aoAchar)
    : m_leiaute(Leiaute::instancia()), m_aoAchar(aoAchar), m_porRegistro(std::size_t(m_leiaute.numRegistros()), 0)
{
    m_pilha.push_back({-1, -1});
    m_porBloco.fill(0);
}

int ConferenciaEstrutura::indice(QByteArrayView codigo)
{
    const quint64 chave = chaveDoCodigo(codigo);
    if (chave != m_codigoAnterior || chave == kCodigoLongo) {
        m_codigoAnterior = chave;
        m_indiceAnterior = m_leiaute.indice(codigo);
    }
    return m_indiceAnterior;
}

ConferenciaEstrutura::Guardada ConferenciaEstrutura::guarda(qint64 declarado) const
{
    return {m_numero, m_linha->texto().toByteArray(), m_codigo.toByteArray(), declarado};
}

void ConferenciaEstrutura::achado(qint64 numero, QByteArrayView texto, QByteArrayView codigo, int nrCampo,
                                  const QString &idCampo, const QString &mensagem, QByteArrayView valor)
{
    Ocorrencia o;
    o.origem = Ocorrencia::Estrutura;
    o.registro = efd::fromCp1252(codigo);
    o.linha = numero;
    o.textoLinha = efd::fromCp1252(texto);
    o.nrCampo = nrCampo;
    o.idCampo = idCampo;
    o.mensagem = mensagem;
    o.conteudo = efd::fromCp1252(valor);
    if (m_noFim) {
        m_finais.push_back(std::move(o));
        return;
    }
    ++m_ocorrencias;
    if (m_aoAchar)
        m_aoAchar(o);
}

void ConferenciaEstrutura::linha(const LinhaEfd &linha, qint64 numero)
{
    m_numero = numero;
    m_linha = &linha;
    const QByteArrayView texto = linha.texto();
    m_codigo = linha.campo(1);
    if (texto.isEmpty() || texto.front() != '|') {
        achado(numero, texto, {}, 0, QString(), kFormato, {});
        return;
    }
    if (!m_codigo.isEmpty())
        ++m_porBloco[static_cast<unsigned char>(m_codigo.front())];
    const int i = indice(m_codigo);
    if (i < 0) {
        ++m_desconhecidos[m_codigo.toByteArray()];
        if (numero == 1)
            achado(numero, texto, m_codigo, 0, QString(), QStringLiteral("O arquivo deve começar pelo registro 0000"), {});
        achado(numero, texto, m_codigo, 1, QStringLiteral("REG"), QStringLiteral("Registro inexistente no leiaute"), m_codigo);
        return;
    }
    ++m_porRegistro[std::size_t(i)];
    const Leiaute::Registro &reg = m_leiaute.registro(i);
    if (numero == 1) {
        if (m_codigo == "0000") {
            const qint64 v = inteiro(m_linha->campo(2));
            if (v > leiaute::kUltimaVersao)
                achado(numero, texto, m_codigo, 2, QStringLiteral("COD_VER"),
                       QStringLiteral("Versão do leiaute desconhecida; o arquivo foi conferido pela versão %1")
                           .arg(versaoTexto(leiaute::kUltimaVersao)),
                       m_linha->campo(2));
            else if (v >= 0)
                m_versao = std::max<int>(int(v), leiaute::kPrimeiraVersao);
            const QByteArrayView dtFin = m_linha->campo(5);
            if (dataValida(dtFin))
                m_versaoDoPeriodo = std::clamp(int(inteiro(dtFin.sliced(4))) - 2006, leiaute::kPrimeiraVersao - 1, leiaute::kUltimaVersao);
        } else {
            achado(numero, texto, m_codigo, 0, QString(), QStringLiteral("O arquivo deve começar pelo registro 0000"), {});
        }
    }
    if (!reg.naVersao(m_versao)) {
        achado(numero, texto, m_codigo, 1, QStringLiteral("REG"),
               QStringLiteral("Registro inexistente na versão %1 do leiaute").arg(versaoTexto(m_versao)), m_codigo);
        return;
    }
    hierarquia(reg);
    if (texto.back() != '|') {
        achado(numero, texto, m_codigo, 0, QString(), kFormato, {});
        return;
    }
    const QList<const CampoDados *> &campos = reg.camposDaVersao(m_versao);
    const int nCampos = m_linha->delimitadores() - 1;
    if (nCampos != campos.size()) {
        achado(numero, texto, m_codigo, 0, QString(),
               QStringLiteral("Quantidade de campos (%1) diferente da do leiaute %2 (%3)")
                   .arg(nCampos).arg(versaoTexto(m_versao)).arg(campos.size()),
               {});
        return;
    }
    for (int k = 2; k <= nCampos; ++k) {
        const QByteArrayView valor = m_linha->campo(k);
        if (valor.isEmpty() || campoSimplesCorreto(*campos[k - 1], valor))
            continue;
        const QString mensagem = ConfereCampoLeiaute(*campos[k - 1], valor);
        if (!mensagem.isEmpty())
            achado(numero, texto, m_codigo, k, QString::fromLatin1(campos[k - 1]->nome), mensagem, valor);
    }
    totais(reg);
}

void ConferenciaEstrutura::hierarquia(const Leiaute::Registro &reg)
{
    if (reg.pai < 0) {
        m_pilha.resize(1);
        ordem(m_pilha.back(), reg);
        m_pilha.push_back({reg.indice, -1});
        return;
    }
    int p = int(m_pilha.size()) - 1;
    while (p > 0 && m_pilha[std::size_t(p)].registro != reg.pai)
        --p;
    if (p == 0) {
        achado(m_numero, m_linha->texto(), m_codigo, 1, QStringLiteral("REG"),
               QStringLiteral("Registro fora da hierarquia: falta antes dele o registro pai %1")
                   .arg(QLatin1StringView(m_leiaute.registro(reg.pai).dados->codigo)),
               m_codigo);
        // From here on the missing parent is taken as present, so that the register's siblings and
        // children are not reported too.
        const Leiaute::Registro &pai = m_leiaute.registro(reg.pai);
        while (m_pilha.size() > 1 && m_leiaute.registro(m_pilha.back().registro).dados->nivel >= pai.dados->nivel)
            m_pilha.pop_back();
        m_pilha.push_back({pai.indice, reg.indice});
        m_pilha.push_back({reg.indice, -1});
        return;
    }
    m_pilha.resize(std::size_t(p) + 1);
    ordem(m_pilha.back(), reg);
    m_pilha.push_back({reg.indice, -1});
}

void ConferenciaEstrutura::ordem(Entrada &pai, const Leiaute::Registro &reg)
{
    if (pai.ultimoFilho > reg.indice) {
        achado(m_numero, m_linha->texto(), m_codigo, 1, QStringLiteral("REG"),
               QStringLiteral("Registro fora da ordem do leiaute: deve vir antes do registro %1")
                   .arg(QLatin1StringView(m_leiaute.registro(pai.ultimoFilho).dados->codigo)),
               m_codigo);
    } else if (pai.ultimoFilho == reg.indice && reg.dados->unico) {
        const QString onde = pai.registro < 0 ? QStringLiteral("no arquivo")
                                              : QStringLiteral("sob cada registro %1")
                                                    .arg(QLatin1StringView(m_leiaute.registro(pai.registro).dados->codigo));
        achado(m_numero, m_linha->texto(), m_codigo, 1, QStringLiteral("REG"),
               QStringLiteral("Registro repetido: o leiaute admite um só %1").arg(onde), m_codigo);
    }
    pai.ultimoFilho = std::max(pai.ultimoFilho, reg.indice);
}

void ConferenciaEstrutura::totais(const Leiaute::Registro &reg)
{
    if (reg.total == Leiaute::Registro::Nenhum)
        return;
    if (reg.total == Leiaute::Registro::Total9900) {
        Total9900 t;
        static_cast<Guardada &>(t) = guarda(inteiro(m_linha->campo(3)));
        t.registro = m_linha->campo(2).toByteArray();
        m_totais9900.push_back(std::move(t));
    } else if (reg.total == Leiaute::Registro::Total9999) {
        m_9999 = guarda(inteiro(m_linha->campo(2)));
    } else {
        Fechamento f;
        static_cast<Guardada &>(f) = guarda(inteiro(m_linha->campo(2)));
        f.campo = QString::fromLatin1(reg.camposDaVersao(m_versao).at(1)->nome);
        m_fechamentos.push_back(std::move(f));
    }
}

qint64 ConferenciaEstrutura::quantos(QByteArrayView codigo) const
{
    const int i = m_leiaute.indice(codigo);
    if (i >= 0)
        return m_porRegistro[std::size_t(i)];
    return m_desconhecidos.value(codigo.toByteArray(), 0);
}

void ConferenciaEstrutura::fim(QByteArrayView textoUltima)
{
    if (m_numero == 0) {
        achado(0, {}, {}, 0, QString(), QStringLiteral("Arquivo vazio"), {});
        return;
    }
    m_noFim = true;
    const Guardada ultima{m_numero, textoUltima.toByteArray(), CampoDaLinha(textoUltima, 1).toByteArray(), -1};

    QHash<QByteArray, qint64> totalizados;
    for (const Total9900 &t : m_totais9900) {
        const auto ja = totalizados.constFind(t.registro);
        if (ja != totalizados.constEnd()) {
            achado(t, 2, QStringLiteral("REG_BLC"),
                   QStringLiteral("Registro %1 já totalizado na linha %2").arg(efd::fromCp1252(t.registro)).arg(*ja), t.registro);
            continue;
        }
        totalizados.insert(t.registro, t.linha);
        const qint64 atual = quantos(t.registro);
        if (t.declarado >= 0 && t.declarado != atual)
            achado(t, 3, QStringLiteral("QTD_REG_BLC"),
                   QStringLiteral("Quantidade de registros %1 informada (%2) difere da do arquivo (%3)")
                       .arg(efd::fromCp1252(t.registro)).arg(t.declarado).arg(atual),
                   QByteArray::number(t.declarado));
    }
    const Guardada *linha9990 = nullptr;
    for (const Fechamento &f : m_fechamentos) {
        // A block's lines are those whose code starts with the block's letter, wherever they stand.
        const qint64 atual = m_porBloco[static_cast<unsigned char>(f.codigo.front())];
        if (f.declarado >= 0 && f.declarado != atual)
            achado(f, 2, f.campo,
                   QStringLiteral("Quantidade de linhas do bloco %1 informada (%2) difere da do arquivo (%3)")
                       .arg(QChar::fromLatin1(f.codigo.front())).arg(f.declarado).arg(atual),
                   QByteArray::number(f.declarado));
        if (f.codigo == "9990")
            linha9990 = &f;
    }
    if (m_9999.linha > 0 && m_9999.declarado >= 0 && m_9999.declarado != m_numero)
        achado(m_9999, 2, QStringLiteral("QTD_LIN"),
               QStringLiteral("Quantidade de linhas do arquivo informada (%1) difere da do arquivo (%2)")
                   .arg(m_9999.declarado).arg(m_numero),
               QByteArray::number(m_9999.declarado));

    const Guardada &onde9900 = linha9990 ? *linha9990 : ultima;
    for (int i = 0; i < m_leiaute.numRegistros(); ++i) {
        const QByteArray codigo(m_leiaute.registro(i).dados->codigo);
        // Registers of another version are reported as such, not again here.
        if (m_porRegistro[std::size_t(i)] > 0 && m_leiaute.registro(i).naVersao(m_versao) && !totalizados.contains(codigo))
            achado(onde9900, 0, QString(),
                   QStringLiteral("Falta o registro 9900 do registro %1 (%2 no arquivo)")
                       .arg(QLatin1StringView(codigo)).arg(m_porRegistro[std::size_t(i)]),
                   {});
    }
    for (int i = 0; i < m_leiaute.numRegistros(); ++i) {
        const Leiaute::Registro &reg = m_leiaute.registro(i);
        // A block that a later version brought in is required only from the period of that version on.
        const bool exigido = reg.dados->nivel <= 1 && reg.naVersao(m_versao) && reg.dados->verDe <= m_versaoDoPeriodo;
        if (exigido && m_porRegistro[std::size_t(i)] == 0)
            achado(ultima, 0, QString(), QStringLiteral("Falta o registro %1").arg(QLatin1StringView(reg.dados->codigo)), {});
    }
    if (m_9999.linha > 0 && ultima.codigo != "9999")
        achado(ultima, 0, QString(), QStringLiteral("O arquivo deve terminar no registro 9999"), {});

    m_noFim = false;
    std::stable_sort(m_finais.begin(), m_finais.end(), [](const Ocorrencia &a, const Ocorrencia &b) { return a.linha < b.linha; });
    std::vector<Ocorrencia> finais;
    finais.swap(m_finais);
    for (const Ocorrencia &o : finais) {
        ++m_ocorrencias;
        if (m_aoAchar)
            m_aoAchar(o);
    }
}

QString ConfereCampoLeiaute(const CampoDados &c, QByteArrayView v)
{
    if (v.isEmpty())
        return {};
    if (c.data)
        return dataValida(v) ? QString() : QStringLiteral("Data inválida (formato DDMMAAAA)");
    if (c.tipo == 'N') {
        qsizetype i = v.front() == '-' ? 1 : 0;
        int digitos = 0, decimais = 0;
        bool virgula = false, ponto = false, outro = false;
        for (; i < v.size(); ++i) {
            const char ch = v[i];
            if (ch >= '0' && ch <= '9') {
                ++digitos;
                decimais += virgula ? 1 : 0;
            } else if (ch == ',' && !virgula) {
                virgula = true;
            } else if (ch == '.') {
                ponto = true;
            } else {
                outro = true;
            }
        }
        if (ponto)
            return QStringLiteral("Número com ponto: o separador decimal é a vírgula e não há separador de milhar");
        if (outro || digitos == 0 || (virgula && decimais == 0))
            return QStringLiteral("Valor numérico inválido");
        if (virgula && c.decimais < 0)
            return QStringLiteral("Número com casas decimais num campo inteiro");
        if (c.decimais >= 0 && decimais > c.decimais)
            return QStringLiteral("Número com %1 casas decimais; o leiaute admite %2").arg(decimais).arg(c.decimais);
        if (c.tamanho > 0 && digitos > c.tamanho)
            return QStringLiteral("Tamanho do campo maior que o permitido: %1 dígitos; o leiaute admite %2").arg(digitos).arg(c.tamanho);
        if (c.exato && c.tamanho > 0 && digitos != c.tamanho)
            return QStringLiteral("Tamanho do campo diferente do exigido: %1 dígitos; o leiaute exige %2").arg(digitos).arg(c.tamanho);
    } else if (c.tipo == 'C') {
        if (c.tamanho > 0 && v.size() > c.tamanho)
            return QStringLiteral("Tamanho do campo maior que o permitido: %1 caracteres; o leiaute admite %2").arg(v.size()).arg(c.tamanho);
        if (c.exato && c.tamanho > 0 && v.size() != c.tamanho)
            return QStringLiteral("Tamanho do campo diferente do exigido: %1 caracteres; o leiaute exige %2").arg(v.size()).arg(c.tamanho);
    }
    return {};
}

ResultadoConferencia ValidaEstrutura(const QString &arquivo, const AoAchar &aoAchar)
{
    if (!QFileInfo::exists(arquivo))
        return {};
    ConferenciaEstrutura conferencia(aoAchar);
    LeitorLinhas leitor(arquivo);
    const auto percorre = [&] {
        leitor.abre();
        QByteArrayView texto, ultima;
        LinhaEfd linha;
        while (leitor.proxima(texto)) {
            linha.define(texto);
            conferencia.linha(linha, leitor.numero());
            ultima = texto;
        }
        conferencia.fim(ultima);
    };
    return ConduzConferencia(Ocorrencia::Estrutura, aoAchar, [&] { return leitor.numero(); }, percorre,
                             [&] { return conferencia.ocorrencias(); });
}
