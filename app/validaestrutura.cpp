// The structural check.
#include "validaestrutura.h"

#include "efd/cp1252.h"
#include "falhaconferencia.h"
#include "leiaute.h"
#include "leitorlinhas.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

namespace {

using leiaute::CampoDados;

// The same message is used for a line that does not start with "|" and for one that does not end
// with it.
const QString kFormato = QStringLiteral("Linha fora do formato: deve começar e terminar com \"|\"");

QString versaoTexto(int v)
{
    // Pads to three digits, as COD_VER is written: 13 gives "013".
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

// A non-negative integer written with digits only; -1 otherwise.
qint64 inteiro(QByteArrayView v)
{
    // More than 18 digits could overflow qint64, whose maximum is about 9.2e18, so such values are
    // treated as not numbers, and so is an empty value.
    if (v.isEmpty() || v.size() > 18)
        return -1;
    qint64 n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return -1;
        // Digits are accumulated left to right: "0042" gives 0, 0, 4, then 42.
        n = n * 10 + (c - '0');
    }
    return n;
}

bool dataValida(QByteArrayView v)
{
    // Only eight digits in DDMMYYYY pass this test. "31122019" gives dia 31, mes 12, ano 2019,
    // while "30022019" fails in QDate. The check ano >= 1 rejects year 0000.
    if (v.size() != 8 || inteiro(v) < 0)
        return false;
    const int dia = (v[0] - '0') * 10 + (v[1] - '0');
    const int mes = (v[2] - '0') * 10 + (v[3] - '0');
    const int ano = int(inteiro(v.sliced(4)));
    return ano >= 1 && QDate(ano, mes, dia).isValid();
}

class ConferenciaEstrutura
{
public:
    explicit ConferenciaEstrutura(const AoAchar &aoAchar)
        : m_leiaute(Leiaute::instancia()), m_aoAchar(aoAchar), m_porRegistro(std::size_t(m_leiaute.numRegistros()), 0)
    {
        // The bottom entry stands for the file itself (registro -1) and is never popped. Top-level
        // registers are ordered as its children.
        m_pilha.push_back({-1, -1});
        // One counter per first byte of a register code, so the index is the block letter. fim
        // compares these counts with the X990 totals.
        m_porBloco.fill(0);
    }

    void linha(QByteArrayView texto, qint64 numero);
    void fim();
    qint64 ocorrencias() const { return m_ocorrencias; }

private:
    // One open register on the hierarchy stack. ultimoFilho holds the highest layout index among
    // its children, and ordem checks new children against it.
    struct Entrada
    {
        int registro;      // -1 for the file itself
        int ultimoFilho;   // layout index of the last child seen; -1 before any
    };
    // A line kept, as owned copies, until fim, so that the end findings can point at it after
    // reading has finished.
    struct Guardada
    {
        qint64 linha = 0;
        QByteArray texto;
        QByteArray codigo;
        qint64 declarado = -1;   // the count the line states; -1 when it is no number
    };
    struct Total9900 : Guardada
    {
        QByteArray registro;   // REG_BLC
    };
    struct Fechamento : Guardada
    {
        QString campo;   // QTD_LIN_X
    };

    void achado(qint64 numero, QByteArrayView texto, QByteArrayView codigo, int nrCampo, const QString &idCampo,
                const QString &mensagem, QByteArrayView valor);
    void achado(const Guardada &g, int nrCampo, const QString &idCampo, const QString &mensagem, QByteArrayView valor)
    {
        achado(g.linha, g.texto, g.codigo, nrCampo, idCampo, mensagem, valor);
    }
    void hierarquia(const Leiaute::Registro &reg);
    void ordem(Entrada &pai, const Leiaute::Registro &reg);
    void totais(const Leiaute::Registro &reg);
    qint64 quantos(QByteArrayView codigo) const;
    // Takes the line number, text and code of the line being checked, so it is only meaningful
    // while linha is running.
    Guardada guarda(qint64 declarado) const
    {
        return {m_numero, m_linha.texto().toByteArray(), m_codigo.toByteArray(), declarado};
    }
    // Caches the last lookup, so a run of lines of the same register, such as many item lines in a
    // row, searches the layout only once.
    int indice(QByteArrayView codigo)
    {
        if (codigo != m_codigoAnterior) {
            m_codigoAnterior = codigo.toByteArray();
            m_indiceAnterior = m_leiaute.indice(codigo);
        }
        return m_indiceAnterior;
    }

    const Leiaute &m_leiaute;
    const AoAchar &m_aoAchar;
    qint64 m_ocorrencias = 0;
    // The layout version the lines are checked against. Only COD_VER of the first line can change
    // it.
    int m_versao = leiaute::kUltimaVersao;
    // The version in force at the period's end (DT_FIN of 0000): 013 for 2019 ... ; 12 before 2019.
    int m_versaoDoPeriodo = leiaute::kUltimaVersao;
    std::vector<Entrada> m_pilha;
    // Lines per register, indexed by layout index and sized to the layout. They are counted even
    // when a line later fails the version check, so 9900 totals still match them.
    std::vector<qint64> m_porRegistro;
    // Codes missing from the layout, counted so that a 9900 total for such a code can still be
    // compared.
    QHash<QByteArray, qint64> m_desconhecidos;
    std::array<qint64, 256> m_porBloco;
    std::vector<Total9900> m_totais9900;
    std::vector<Fechamento> m_fechamentos;   // the X990 lines
    Guardada m_9999;
    QByteArray m_codigoAnterior;
    int m_indiceAnterior = -1;
    // The line being checked.
    LinhaEfd m_linha;
    QByteArrayView m_codigo;
    qint64 m_numero = 0;
    // The file's last line, for the findings about the whole file.
    std::string m_ultimoTexto;
    std::string m_ultimoCodigo;
    // Findings of the whole file, reported at the end in line order.
    std::vector<Ocorrencia> m_finais;
    // While this is true, achado buffers findings in m_finais instead of counting and reporting
    // them.
    bool m_noFim = false;
};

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
    // End findings are only counted when fim flushes them after sorting, so the running total
    // never includes a finding before the callback has seen it.
    if (m_noFim) {
        m_finais.push_back(std::move(o));
        return;
    }
    ++m_ocorrencias;
    if (m_aoAchar)
        m_aoAchar(o);
}

void ConferenciaEstrutura::linha(QByteArrayView texto, qint64 numero)
{
    m_numero = numero;
    // Copied on every line so that the last line's text and code are still at hand for the end
    // findings once reading stops.
    m_ultimoTexto.assign(texto.data(), std::size_t(texto.size()));
    m_linha.define(texto);
    m_codigo = m_linha.campo(1);
    m_ultimoCodigo.assign(m_codigo.data(), std::size_t(m_codigo.size()));
    // A line that does not start with "|" is reported and nothing more: it counts in no block or
    // register and does not touch the hierarchy.
    if (texto.isEmpty() || texto.front() != '|') {
        achado(numero, texto, {}, 0, QString(), kFormato, {});
        return;
    }
    // Block counts include unknown codes and registers of another version, because they are taken
    // before those checks.
    if (!m_codigo.isEmpty())
        ++m_porBloco[static_cast<unsigned char>(m_codigo.front())];
    const int i = indice(m_codigo);
    // An unknown code gets no hierarchy or field check. On the first line it also gets the finding
    // about 0000.
    if (i < 0) {
        ++m_desconhecidos[m_codigo.toByteArray()];
        if (numero == 1)
            achado(numero, texto, m_codigo, 0, QString(), QStringLiteral("O arquivo deve começar pelo registro 0000"), {});
        achado(numero, texto, m_codigo, 1, QStringLiteral("REG"), QStringLiteral("Registro inexistente no leiaute"), m_codigo);
        return;
    }
    ++m_porRegistro[std::size_t(i)];
    const Leiaute::Registro &reg = m_leiaute.registro(i);
    // Only the first line sets the version and the period, so a 0000 further down changes neither.
    if (numero == 1) {
        if (m_codigo == "0000") {
            const qint64 v = inteiro(m_linha.campo(2));
            // A COD_VER above the latest is reported and checking stays on the latest version. A
            // non-number (-1) keeps the latest without a finding, and a lower number is raised to
            // kPrimeiraVersao.
            if (v > leiaute::kUltimaVersao)
                achado(numero, texto, m_codigo, 2, QStringLiteral("COD_VER"),
                       QStringLiteral("Versão do leiaute desconhecida; o arquivo foi conferido pela versão %1")
                           .arg(versaoTexto(leiaute::kUltimaVersao)),
                       m_linha.campo(2));
            else if (v >= 0)
                m_versao = std::max<int>(int(v), leiaute::kPrimeiraVersao);
            const QByteArrayView dtFin = m_linha.campo(5);
            // The year of DT_FIN minus 2006 gives the period's version, so 31122019 gives 13. It
            // is clamped to kPrimeiraVersao - 1 through the latest, and earlier years fall to the
            // lower bound.
            if (dataValida(dtFin))
                m_versaoDoPeriodo = std::clamp(int(inteiro(dtFin.sliced(4))) - 2006, leiaute::kPrimeiraVersao - 1, leiaute::kUltimaVersao);
        } else {
            achado(numero, texto, m_codigo, 0, QString(), QStringLiteral("O arquivo deve começar pelo registro 0000"), {});
        }
    }
    // The version check comes before the hierarchy, so a register unknown to this version neither
    // opens nor closes anything on the stack.
    if (!reg.naVersao(m_versao)) {
        achado(numero, texto, m_codigo, 1, QStringLiteral("REG"),
               QStringLiteral("Registro inexistente na versão %1 do leiaute").arg(versaoTexto(m_versao)), m_codigo);
        return;
    }
    // The hierarchy is updated before the trailing "|" check, so a line that is badly closed still
    // opens its register and its children are not reported as orphans.
    hierarquia(reg);
    if (texto.back() != '|') {
        achado(numero, texto, m_codigo, 0, QString(), kFormato, {});
        return;
    }
    const QList<const CampoDados *> &campos = reg.camposDaVersao(m_versao);
    // Each "|" after the first closes one field: "|9999|12|" has three delimiters and so two
    // fields, REG and QTD_LIN, matching a layout list that includes REG.
    const int nCampos = m_linha.delimitadores() - 1;
    if (nCampos != campos.size()) {
        achado(numero, texto, m_codigo, 0, QString(),
               QStringLiteral("Quantidade de campos (%1) diferente da do leiaute %2 (%3)")
                   .arg(nCampos).arg(versaoTexto(m_versao)).arg(campos.size()),
               {});
        return;
    }
    // Field 1 is REG, which has already been matched, so checking starts at field 2. campos is
    // zero-based, hence k - 1, and empty values are skipped.
    for (int k = 2; k <= nCampos; ++k) {
        const QByteArrayView valor = m_linha.campo(k);
        if (valor.isEmpty())
            continue;
        const QString mensagem = ConfereCampoLeiaute(*campos[k - 1], valor);
        if (!mensagem.isEmpty())
            achado(numero, texto, m_codigo, k, QString::fromLatin1(campos[k - 1]->nome), mensagem, valor);
    }
    // Only lines that pass every check above are kept for the end totals, so a 9900 or X990 line
    // with a wrong field count is not compared.
    totais(reg);
}

void ConferenciaEstrutura::hierarquia(const Leiaute::Registro &reg)
{
    // A register with no parent closes every open register down to the file entry and is ordered
    // among the file's children.
    if (reg.pai < 0) {
        m_pilha.resize(1);
        ordem(m_pilha.back(), reg);
        m_pilha.push_back({reg.indice, -1});
        return;
    }
    // Searches from the top for the nearest open entry that is this register's parent. Entry 0
    // never matches, because reg.pai is not negative here.
    int p = int(m_pilha.size()) - 1;
    while (p > 0 && m_pilha[std::size_t(p)].registro != reg.pai)
        --p;
    if (p == 0) {
        achado(m_numero, m_linha.texto(), m_codigo, 1, QStringLiteral("REG"),
               QStringLiteral("Registro fora da hierarquia: falta antes dele o registro pai %1")
                   .arg(QLatin1StringView(m_leiaute.registro(reg.pai).dados->codigo)),
               m_codigo);
        // From here on the missing parent is taken as present, so that the register's siblings and
        // children are not reported too.
        const Leiaute::Registro &pai = m_leiaute.registro(reg.pai);
        // Pops the entries at the parent's level or deeper, then pushes the parent as if it had
        // been seen, with this register as its last child so far.
        while (m_pilha.size() > 1 && m_leiaute.registro(m_pilha.back().registro).dados->nivel >= pai.dados->nivel)
            m_pilha.pop_back();
        m_pilha.push_back({pai.indice, reg.indice});
        m_pilha.push_back({reg.indice, -1});
        return;
    }
    // Closes everything above the parent, such as a sibling's children, before ordering this
    // register among the parent's children.
    m_pilha.resize(std::size_t(p) + 1);
    ordem(m_pilha.back(), reg);
    m_pilha.push_back({reg.indice, -1});
}

void ConferenciaEstrutura::ordem(Entrada &pai, const Leiaute::Registro &reg)
{
    // Children must come in rising layout index. If the parent's highest index so far is 40 and
    // this register is 35, it is reported as having to come before register 40.
    if (pai.ultimoFilho > reg.indice) {
        achado(m_numero, m_linha.texto(), m_codigo, 1, QStringLiteral("REG"),
               QStringLiteral("Registro fora da ordem do leiaute: deve vir antes do registro %1")
                   .arg(QLatin1StringView(m_leiaute.registro(pai.ultimoFilho).dados->codigo)),
               m_codigo);
    } else if (pai.ultimoFilho == reg.indice && reg.dados->unico) {
        const QString onde = pai.registro < 0 ? QStringLiteral("no arquivo")
                                              : QStringLiteral("sob cada registro %1")
                                                    .arg(QLatin1StringView(m_leiaute.registro(pai.registro).dados->codigo));
        achado(m_numero, m_linha.texto(), m_codigo, 1, QStringLiteral("REG"),
               QStringLiteral("Registro repetido: o leiaute admite um só %1").arg(onde), m_codigo);
    }
    // The maximum is kept, so after one line out of order the following lines are still measured
    // against the highest index seen.
    pai.ultimoFilho = std::max(pai.ultimoFilho, reg.indice);
}

void ConferenciaEstrutura::totais(const Leiaute::Registro &reg)
{
    const QByteArrayView codigo = m_codigo;
    // A 9900 line keeps REG_BLC (field 2) and QTD_REG_BLC (field 3). A count that is no number is
    // stored as -1 and skipped in fim.
    if (codigo == "9900") {
        Total9900 t;
        static_cast<Guardada &>(t) = guarda(inteiro(m_linha.campo(3)));
        t.registro = m_linha.campo(2).toByteArray();
        m_totais9900.push_back(std::move(t));
    } else if (codigo == "9999") {
        m_9999 = guarda(inteiro(m_linha.campo(2)));
    } else if (reg.dados->nivel == 1 && codigo.endsWith("990")) {
        Fechamento f;
        static_cast<Guardada &>(f) = guarda(inteiro(m_linha.campo(2)));
        f.campo = QString::fromLatin1(reg.camposDaVersao(m_versao).at(1)->nome);
        m_fechamentos.push_back(std::move(f));
    }
}

qint64 ConferenciaEstrutura::quantos(QByteArrayView codigo) const
{
    // Layout codes read the per-register counts and other codes read m_desconhecidos. A code never
    // seen gives 0.
    const int i = m_leiaute.indice(codigo);
    if (i >= 0)
        return m_porRegistro[std::size_t(i)];
    return m_desconhecidos.value(codigo.toByteArray(), 0);
}

void ConferenciaEstrutura::fim()
{
    // With no line read, "Arquivo vazio" is the only finding, and it is reported at once because
    // m_noFim is still false.
    if (m_numero == 0) {
        achado(0, {}, {}, 0, QString(), QStringLiteral("Arquivo vazio"), {});
        return;
    }
    m_noFim = true;
    Guardada ultima{m_numero, QByteArray(m_ultimoTexto.data(), qsizetype(m_ultimoTexto.size())),
                    QByteArray(m_ultimoCodigo.data(), qsizetype(m_ultimoCodigo.size())), -1};

    // For each code only the first 9900 is compared with the counts. Later 9900 lines for the same
    // code are reported with the first one's line.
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
        // The 9990 line becomes the anchor for the missing-9900 findings. Without one, they point
        // at the last line.
        if (f.codigo == "9990")
            linha9990 = &f;
    }
    // Checked only when a 9999 was kept. m_numero counts every line read, including malformed
    // ones.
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
    // Only when a 9999 was kept. ultima.codigo is field 1 of the file's last line, whatever that
    // line is.
    if (m_9999.linha > 0 && ultima.codigo != "9999")
        achado(ultima, 0, QString(), QStringLiteral("O arquivo deve terminar no registro 9999"), {});

    m_noFim = false;
    // Sorting is by line only, and the stable sort keeps the order in which findings were
    // generated within a line.
    std::stable_sort(m_finais.begin(), m_finais.end(), [](const Ocorrencia &a, const Ocorrencia &b) { return a.linha < b.linha; });
    std::vector<Ocorrencia> finais;
    // The swap leaves m_finais empty. The flushed findings are counted here because achado did not
    // count them.
    finais.swap(m_finais);
    for (const Ocorrencia &o : finais) {
        ++m_ocorrencias;
        if (m_aoAchar)
            m_aoAchar(o);
    }
}

} // namespace

QString ConfereCampoLeiaute(const CampoDados &c, QByteArrayView v)
{
    if (v.isEmpty())
        return {};
    // Date fields are checked only as dates, whatever their tipo.
    if (c.data)
        return dataValida(v) ? QString() : QStringLiteral("Data inválida (formato DDMMAAAA)");
    if (c.tipo == 'N') {
        // A single leading minus is allowed and does not count as a digit.
        qsizetype i = v.front() == '-' ? 1 : 0;
        int digitos = 0, decimais = 0;
        bool virgula = false, ponto = false, outro = false;
        // Digits after the comma count as decimals: "1234,56" gives digitos 6 and decimais 2. A
        // second comma counts as another character.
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
        // A point is reported before any other fault, even when the value also has letters.
        if (ponto)
            return QStringLiteral("Número com ponto: o separador decimal é a vírgula e não há separador de milhar");
        // This rejects "," alone, "-" alone and "12," (a comma with no decimals).
        if (outro || digitos == 0 || (virgula && decimais == 0))
            return QStringLiteral("Valor numérico inválido");
        // A decimais value below zero marks an integer field.
        if (virgula && c.decimais < 0)
            return QStringLiteral("Número com casas decimais num campo inteiro");
        if (c.decimais >= 0 && decimais > c.decimais)
            return QStringLiteral("Número com %1 casas decimais; o leiaute admite %2").arg(decimais).arg(c.decimais);
        // The size counts every digit, decimals included, but not the sign or the comma.
        if (c.tamanho > 0 && digitos > c.tamanho)
            return QStringLiteral("Tamanho do campo maior que o permitido: %1 dígitos; o leiaute admite %2").arg(digitos).arg(c.tamanho);
        if (c.exato && c.tamanho > 0 && digitos != c.tamanho)
            return QStringLiteral("Tamanho do campo diferente do exigido: %1 dígitos; o leiaute exige %2").arg(digitos).arg(c.tamanho);
    } else if (c.tipo == 'C') {
        // Sizes of text fields count bytes of the raw value.
        if (c.tamanho > 0 && v.size() > c.tamanho)
            return QStringLiteral("Tamanho do campo maior que o permitido: %1 caracteres; o leiaute admite %2").arg(v.size()).arg(c.tamanho);
        if (c.exato && c.tamanho > 0 && v.size() != c.tamanho)
            return QStringLiteral("Tamanho do campo diferente do exigido: %1 caracteres; o leiaute exige %2").arg(v.size()).arg(c.tamanho);
    }
    return {};
}

ResultadoConferencia ValidaEstrutura(const QString &arquivo, const AoAchar &aoAchar)
{
    ResultadoConferencia r;
    // A missing file gives the default result without reading.
    if (!QFileInfo::exists(arquivo))
        return r;
    ConferenciaEstrutura conferencia(aoAchar);
    LeitorLinhas leitor(arquivo);
    // Any exception stops the loop before fim, so the end checks (totals, missing registers, 9999)
    // are skipped.
    try {
        leitor.abre();
        QByteArrayView texto;
        while (leitor.proxima(texto))
            conferencia.linha(texto, leitor.numero());
        conferencia.fim();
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
    // The number of lines read up to the end, or up to the interruption.
    r.linhas = leitor.numero();
    r.ocorrencias = conferencia.ocorrencias();
    // An interruption counts as one more finding and reaches the callback, with the line where
    // reading stopped.
    if (!r.concluida) {
        ++r.ocorrencias;
        if (aoAchar) {
            Ocorrencia o;
            o.origem = Ocorrencia::Estrutura;
            o.linha = leitor.numero();
            o.mensagem = QStringLiteral("Conferência da estrutura interrompida: ") + r.falha;
            aoAchar(o);
        }
    }
    return r;
}
