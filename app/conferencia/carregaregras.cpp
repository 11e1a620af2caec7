// Loading the rules file into the rules table with a streaming XML reader that resolves no DTD and no
// entity; a file that is not well formed loads nothing, a missing attribute keeps the rules before it.
#include "carregaregras.h"

#include "leiautedados.h"
#include "listavalores.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <new>

namespace {

// A rules file that is well formed but cannot be loaded (a missing attribute, registers nested too deep).
struct RegrasInvalidas
{
    QString mensagem;
};

// The deepest nesting of "registro" elements a rules file may have: a register inside its parent, from
// 0000 down to the deepest level of the layout.
int maiorAninhamento()
{
    int nivel = 0;
    for (int i = 0; i < leiaute::kNumRegistros; ++i)
        nivel = std::max<int>(nivel, leiaute::kRegistros[i].nivel);
    return nivel + 1;
}

class LeitorRegras
{
public:
    LeitorRegras(QIODevice *dispositivo, const QString &arquivo, QList<RegraCampo> &regras)
        : m_xml(dispositivo), m_arquivo(arquivo), m_regras(regras)
    {
        m_xml.setNamespaceProcessing(false);
    }

    // Reads the document; false with *erro on a failure.
    bool le(QString *erro)
    {
        QString falha;
        try {
            if (elementoRaiz())
                documento();
        } catch (const RegrasInvalidas &a) {
            falha = a.mensagem;
            // The rest of the file is still parsed: a file that is not well formed loads nothing.
            while (!m_xml.atEnd() && !m_xml.hasError())
                proximo();
        }
        if (m_xml.hasError()) {
            m_regras.clear();
            falha = QStringLiteral("Arquivo de regras inválido (linha %1, coluna %2): %3")
                        .arg(m_xml.lineNumber()).arg(m_xml.columnNumber()).arg(m_xml.errorString());
        }
        if (!falha.isEmpty() && erro)
            *erro = falha;
        return falha.isEmpty();
    }

private:
    QXmlStreamReader::TokenType proximo()
    {
        const QXmlStreamReader::TokenType t = m_xml.readNext();
        if (t == QXmlStreamReader::DTD) {
            if (!m_xml.entityDeclarations().isEmpty() || !m_xml.notationDeclarations().isEmpty()
                || !m_xml.dtdSystemId().isEmpty() || !m_xml.dtdPublicId().isEmpty())
                m_xml.raiseError(QStringLiteral("declarações de DTD e entidades não são aceitas no arquivo de regras"));
        } else if (t == QXmlStreamReader::EntityReference) {
            m_xml.raiseError(QStringLiteral("referência à entidade \"%1\" não é aceita").arg(m_xml.name()));
        }
        return t;
    }

    // The next child element of the current element; false at its end.
    bool proximoFilho()
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType t = proximo();
            if (t == QXmlStreamReader::StartElement)
                return true;
            if (t == QXmlStreamReader::EndElement || m_xml.hasError())
                return false;
        }
        return false;
    }

    void pulaElemento()
    {
        for (int profundidade = 1; profundidade > 0 && !m_xml.atEnd();) {
            const QXmlStreamReader::TokenType t = proximo();
            if (t == QXmlStreamReader::StartElement)
                ++profundidade;
            else if (t == QXmlStreamReader::EndElement)
                --profundidade;
            else if (m_xml.hasError())
                return;
        }
    }

    bool elementoRaiz()
    {
        while (!m_xml.atEnd() && !m_xml.hasError())
            if (proximo() == QXmlStreamReader::StartElement)
                return true;
        return false;
    }

    bool nome(QLatin1StringView esperado) const { return m_xml.qualifiedName() == esperado; }

    QString atributoObrigatorio(QLatin1StringView elemento, QLatin1StringView atributo) const
    {
        const QXmlStreamAttributes atributos = m_xml.attributes();
        if (!atributos.hasAttribute(atributo))
            throw RegrasInvalidas{QStringLiteral("Arquivo de regras, linha %1: o elemento \"%2\" não tem o atributo \"%3\"")
                                      .arg(m_xml.lineNumber()).arg(elemento, atributo)};
        return atributos.value(atributo).toString();
    }

    void documento()
    {
        while (proximoFilho()) {
            if (!nome(QLatin1StringView("bloco"))) {
                pulaElemento();
                continue;
            }
            while (proximoFilho()) {
                if (nome(QLatin1StringView("registro")))
                    registros();
                else
                    pulaElemento();
            }
        }
    }

    // A "registro" with the ones nested in it, read through a stack of their ids: the file decides how
    // deep the elements go, so the reading must not recurse, and a nesting deeper than the layout's is
    // refused.
    void registros()
    {
        static const int maximo = maiorAninhamento();
        QStringList ids{atributoObrigatorio(QLatin1StringView("registro"), QLatin1StringView("id"))};
        while (!ids.isEmpty()) {
            if (!proximoFilho()) {
                ids.removeLast();
            } else if (nome(QLatin1StringView("campo"))) {
                campo(ids.last());
            } else if (!nome(QLatin1StringView("registro"))) {
                pulaElemento();
            } else if (ids.size() < maximo) {
                ids.append(atributoObrigatorio(QLatin1StringView("registro"), QLatin1StringView("id")));
            } else {
                const qint64 linha = m_xml.lineNumber();
                throw RegrasInvalidas{QStringLiteral("Arquivo de regras %1, linha %2: elementos \"registro\" aninhados em %3 níveis; "
                                                     "o leiaute não passa de %4")
                                          .arg(m_arquivo).arg(linha).arg(ids.size() + profundidadeRestante()).arg(maximo)};
            }
        }
    }

    // How many more "registro" elements are nested in the one just opened, itself included; the reading
    // stands at that element's end afterwards (or at an error).
    int profundidadeRestante()
    {
        int profundidade = 1, maior = 1;
        for (int aberto = 1; aberto > 0 && !m_xml.atEnd() && !m_xml.hasError();) {
            const QXmlStreamReader::TokenType t = proximo();
            if (t == QXmlStreamReader::StartElement) {
                ++aberto;
                if (nome(QLatin1StringView("registro")))
                    maior = std::max(maior, ++profundidade);
            } else if (t == QXmlStreamReader::EndElement) {
                --aberto;
                if (nome(QLatin1StringView("registro")))
                    --profundidade;
            }
        }
        return maior;
    }

    void campo(const QString &registro)
    {
        const QLatin1StringView elemento("campo");
        RegraCampo r;
        r.NRREGISTRO = registro;
        r.IDCAMPO = atributoObrigatorio(elemento, QLatin1StringView("id"));
        r.NRCAMPO = inteiro(atributoObrigatorio(elemento, QLatin1StringView("n")));
        r.NMCAMPO = atributoObrigatorio(elemento, QLatin1StringView("descricao")).left(254);
        r.DSROTULO = atributoObrigatorio(elemento, QLatin1StringView("rotulo")).left(30);
        const QXmlStreamAttributes atributos = m_xml.attributes();
        r.NRTAMANHO = digitos(atributos.value(QLatin1StringView("tamanho")));
        r.DSTIPO = atributos.value(QLatin1StringView("tipo")).toString();
        if (atributos.value(QLatin1StringView("obrigatorio")) == QLatin1StringView("1"))
            r.IDOBRIGATORIO = QStringLiteral("S");
        while (proximoFilho()) {
            const QXmlStreamAttributes a = m_xml.attributes();
            if (nome(QLatin1StringView("valores-validos")) && a.hasAttribute(QLatin1StringView("valores")))
                r.DSVALIDACAO = ChavesValores(a.value(QLatin1StringView("valores")));
            else if (nome(QLatin1StringView("validador")) && a.value(QLatin1StringView("id")) == QLatin1StringView("REGRA_MAIOR_ZERO"))
                r.DSVALIDACAO = QStringLiteral("REGRA_MAIOR_ZERO");
            pulaElemento();
        }
        // Discard rule: an optional field that is not numeric and has no list is never checked.
        const bool semValidacao = !r.DSVALIDACAO || r.DSVALIDACAO->isEmpty();
        if (r.IDOBRIGATORIO == u"N" && semValidacao && r.DSTIPO != u"N")
            return;
        m_regras.append(r);
    }

    // "n": a decimal integer (blanks before it and a sign allowed); 0 when it is not one.
    static int inteiro(const QString &texto)
    {
        bool ok = false;
        const int n = texto.trimmed().toInt(&ok, 10);
        return ok ? n : 0;
    }

    // "tamanho": all the decimal digits of the trimmed text, in their order; 0 without any.
    static int digitos(QStringView texto)
    {
        qint64 n = 0;
        for (const QChar c : texto.trimmed())
            if (c >= u'0' && c <= u'9')
                n = std::min<qint64>(n * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
        return int(n);
    }

    QXmlStreamReader m_xml;
    QString m_arquivo;
    QList<RegraCampo> &m_regras;
};

} // namespace

bool CarregaRegras(const QString &arquivo, TabelaErros &tabela, QString *erro)
{
    tabela.clear();
    QFile f(arquivo);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível ler o arquivo de regras %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    try {
        QList<RegraCampo> regras;
        const bool ok = LeitorRegras(&f, arquivo, regras).le(erro);
        for (const RegraCampo &r : regras)
            tabela.append(r);
        return ok;
    } catch (const std::bad_alloc &) {
        tabela.clear();
        if (erro)
            *erro = QStringLiteral("Memória insuficiente para carregar o arquivo de regras %1").arg(arquivo);
        return false;
    }
}
