// Parser and evaluator of the work tables' filter expressions.
// A small recursive-descent parser; literals are converted to the column types once.
#include "filtrotabela.h"

#include "dberro.h"

#include <QHash>

#include <optional>

struct FiltroTabela::No
{
    // E and Ou use both children, Nao uses only `a`, and Comparacao has no children but uses
    // coluna, operador and literal.
    enum Tipo { E, Ou, Nao, Comparacao } tipo = Comparacao;
    std::unique_ptr<No> a, b;
    // A parsed node never keeps -1: comparacao() throws before returning a column it could not
    // resolve.
    int coluna = -1;
    QString operador;
    // A null QVariant stands for the NULL literal. Numbers are held as their text until
    // converteLiterais replaces them.
    QVariant literal;
};

namespace {

struct Token
{
    enum Tipo { Fim, Nome, Texto, Numero, Operador, Abre, Fecha } tipo = Fim;
    QString texto;
};

class Analisador
{
public:
    Analisador(const QString &expr, const std::function<int(const QString &)> &colunaDe)
        : m_expr(expr), m_colunaDe(colunaDe)
    {
        // Reading the first token here sets up the rule every parse method relies on: m_token
        // always holds the next unread token.
        avanca();
    }

    std::unique_ptr<FiltroTabela::No> expressao()
    {
        auto r = ou();
        // Without this check, "A = 1 B = 2" would parse the first comparison and silently drop the
        // rest.
        if (m_token.tipo != Token::Fim)
            erro(QStringLiteral("texto inesperado \"%1\"").arg(m_token.texto));
        return r;
    }

private:
    [[noreturn]] void erro(const QString &motivo) const
    {
        throw EDatabaseError(QStringLiteral("Filtro inválido (%1): %2").arg(motivo, m_expr));
    }

    bool palavra(const char *p) const
    {
        // Keywords are ordinary Nome tokens compared without case, so "and", "Or" and "not" all
        // act as operators.
        return m_token.tipo == Token::Nome && m_token.texto.compare(QLatin1StringView(p), Qt::CaseInsensitive) == 0;
    }

    // OR binds loosest, then AND, then NOT. The loops build left-nested trees, so "A=1 OR B=2 OR
    // C=3" becomes Ou(Ou(A=1, B=2), C=3).
    std::unique_ptr<FiltroTabela::No> ou()
    {
        auto a = e();
        while (palavra("OR")) {
            avanca();
            auto n = std::make_unique<FiltroTabela::No>();
            n->tipo = FiltroTabela::No::Ou;
            n->a = std::move(a);
            n->b = e();
            a = std::move(n);
        }
        return a;
    }

    std::unique_ptr<FiltroTabela::No> e()
    {
        auto a = nao();
        while (palavra("AND")) {
            avanca();
            auto n = std::make_unique<FiltroTabela::No>();
            n->tipo = FiltroTabela::No::E;
            n->a = std::move(a);
            n->b = nao();
            a = std::move(n);
        }
        return a;
    }

    std::unique_ptr<FiltroTabela::No> nao()
    {
        if (palavra("NOT")) {
            avanca();
            auto n = std::make_unique<FiltroTabela::No>();
            n->tipo = FiltroTabela::No::Nao;
            // NOT recurses into nao(), so it covers a single comparison or parenthesized group:
            // "NOT A=1 AND B=2" is E(Nao(A=1), B=2).
            n->a = nao();
            return n;
        }
        if (m_token.tipo == Token::Abre) {
            avanca();
            auto r = ou();
            if (m_token.tipo != Token::Fecha)
                erro(QStringLiteral("falta \")\""));
            avanca();
            return r;
        }
        return comparacao();
    }

    std::unique_ptr<FiltroTabela::No> comparacao()
    {
        // column op literal, or literal op column (turned around)
        Token esq = m_token;
        avanca();
        if (m_token.tipo != Token::Operador)
            erro(QStringLiteral("esperado um operador de comparação"));
        QString op = m_token.texto;
        avanca();
        Token dir = m_token;
        avanca();
        // "0 < QTD" becomes "QTD > 0". "=" and "<>" read the same both ways and keep their text
        // through value(op, op).
        if (esq.tipo != Token::Nome) {
            std::swap(esq, dir);
            static const QHash<QString, QString> inverso = {{QStringLiteral("<"), QStringLiteral(">")},
                                                           {QStringLiteral(">"), QStringLiteral("<")},
                                                           {QStringLiteral("<="), QStringLiteral(">=")},
                                                           {QStringLiteral(">="), QStringLiteral("<=")}};
            op = inverso.value(op, op);
        }
        // Reached when neither side is a name, as in "1 = 2". When both sides are names, the left
        // one is the column.
        if (esq.tipo != Token::Nome)
            erro(QStringLiteral("esperado o nome de uma coluna"));
        auto n = std::make_unique<FiltroTabela::No>();
        n->coluna = m_colunaDe(esq.texto);
        if (n->coluna < 0)
            erro(QStringLiteral("coluna desconhecida \"%1\"").arg(esq.texto));
        n->operador = op;
        if (dir.tipo == Token::Texto)
            n->literal = dir.texto;
        else if (dir.tipo == Token::Numero)
            n->literal = dir.texto;   // converted to the column's type later
        else if (dir.tipo == Token::Nome && dir.texto.compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) == 0)
            n->literal = QVariant();
        else
            erro(QStringLiteral("esperado um valor"));
        return n;
    }

    void avanca()
    {
        const QString &s = m_expr;
        while (m_i < s.size() && s[m_i].isSpace())
            ++m_i;
        m_token = Token();
        if (m_i >= s.size())
            return;
        const QChar c = s[m_i];
        if (c == u'(' || c == u')') {
            m_token = {c == u'(' ? Token::Abre : Token::Fecha, QString(c)};
            ++m_i;
        } else if (c == u'\'') {
            QString t;
            ++m_i;
            for (;;) {
                if (m_i >= s.size())
                    erro(QStringLiteral("texto sem aspa final"));
                if (s[m_i] == u'\'') {
                    // A doubled quote inside text stands for one quote: 'D''AGUA' yields D'AGUA.
                    if (m_i + 1 < s.size() && s[m_i + 1] == u'\'') {
                        t += u'\'';
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                t += s[m_i++];
            }
            m_token = {Token::Texto, t};
        } else if (c == u'=' || c == u'<' || c == u'>') {
            QString op(c);
            ++m_i;
            // Only "<=", ">=" and "<>" are joined this way; a lone "<" or ">" stays one character.
            if (m_i < s.size() && (s[m_i] == u'=' || (c == u'<' && s[m_i] == u'>'))) {
                op += s[m_i];
                ++m_i;
            }
            m_token = {Token::Operador, op};
        } else if (c.isDigit() || ((c == u'-' || c == u'.') && m_i + 1 < s.size() && (s[m_i + 1].isDigit() || s[m_i + 1] == u'.'))) {
            const qsizetype ini = m_i++;
            while (m_i < s.size() && (s[m_i].isDigit() || s[m_i] == u'.'))
                ++m_i;
            m_token = {Token::Numero, s.mid(ini, m_i - ini)};
        } else if (c.isLetter() || c == u'_' || c == u'[') {
            if (c == u'[') {
                // Brackets let a name hold any characters, blanks included: "[VL ITEM]" gives Nome
                // "VL ITEM". There is no way to write "]" inside a bracketed name.
                const qsizetype fim = s.indexOf(u']', m_i);
                if (fim < 0)
                    erro(QStringLiteral("falta \"]\""));
                m_token = {Token::Nome, s.mid(m_i + 1, fim - m_i - 1)};
                m_i = fim + 1;
            } else {
                const qsizetype ini = m_i;
                while (m_i < s.size() && (s[m_i].isLetterOrNumber() || s[m_i] == u'_'))
                    ++m_i;
                m_token = {Token::Nome, s.mid(ini, m_i - ini)};
            }
        } else {
            erro(QStringLiteral("caractere inesperado \"%1\"").arg(c));
        }
    }

    // Both are references, so an Analisador must not outlive the expression and lookup it was
    // built with. The constructor of FiltroTabela uses it only as a temporary.
    const QString &m_expr;
    const std::function<int(const QString &)> &m_colunaDe;
    qsizetype m_i = 0;
    Token m_token;
};

bool avalia(const FiltroTabela::No &n, const FiltroTabela::Compara &compara)
{
    switch (n.tipo) {
    case FiltroTabela::No::E:
        // && and || short-circuit, so compara is not called for the right side when the left side
        // already decides the result.
        return avalia(*n.a, compara) && avalia(*n.b, compara);
    case FiltroTabela::No::Ou:
        return avalia(*n.a, compara) || avalia(*n.b, compara);
    case FiltroTabela::No::Nao:
        return !avalia(*n.a, compara);
    case FiltroTabela::No::Comparacao:
        break;
    }
    const std::optional<int> c = compara(n.coluna, n.literal);
    if (!c)   // a null against a value: only "<>" holds
        return n.operador == QLatin1StringView("<>");
    if (n.operador == QLatin1StringView("="))
        return *c == 0;
    if (n.operador == QLatin1StringView("<>"))
        return *c != 0;
    if (n.operador == QLatin1StringView("<"))
        return *c < 0;
    if (n.operador == QLatin1StringView(">"))
        return *c > 0;
    if (n.operador == QLatin1StringView("<="))
        return *c <= 0;
    return *c >= 0;
}

// Children are converted first. Null literals are skipped, so the converter never sees one and "X
// = NULL" keeps its both-null meaning.
void converte(FiltroTabela::No &n, const std::function<QVariant(int, const QVariant &)> &f)
{
    if (n.a)
        converte(*n.a, f);
    if (n.b)
        converte(*n.b, f);
    if (n.tipo == FiltroTabela::No::Comparacao && !n.literal.isNull())
        n.literal = f(n.coluna, n.literal);
}

// Only AND nodes and "=" comparisons with a non-null literal qualify. Any OR, NOT, other operator
// or NULL returns false, and the caller then discards the pairs gathered so far. Example: "A='1'
// AND B='2'" gives two pairs, while "A='1' AND B>2" gives none.
bool igualdades(const FiltroTabela::No &n, QList<QPair<int, QVariant>> &r)
{
    if (n.tipo == FiltroTabela::No::E)
        return igualdades(*n.a, r) && igualdades(*n.b, r);
    if (n.tipo != FiltroTabela::No::Comparacao || n.operador != QLatin1StringView("=") || n.literal.isNull())
        return false;
    r.append({n.coluna, n.literal});
    return true;
}

} // namespace

FiltroTabela::FiltroTabela(const QString &expressao, const std::function<int(const QString &)> &colunaDe)
    : m_raiz(Analisador(expressao, colunaDe).expressao())
{
}

FiltroTabela::~FiltroTabela() = default;
// A moved-from filter has no root, so aceita, converteLiterais and igualdades belong only on the
// filter it was moved into.
FiltroTabela::FiltroTabela(FiltroTabela &&) noexcept = default;

bool FiltroTabela::aceita(const Compara &compara) const
{
    return avalia(*m_raiz, compara);
}

void FiltroTabela::converteLiterais(const std::function<QVariant(int, const QVariant &)> &f)
{
    converte(*m_raiz, f);
}

QList<QPair<int, QVariant>> FiltroTabela::igualdades() const
{
    QList<QPair<int, QVariant>> r;
    if (!::igualdades(*m_raiz, r))
        r.clear();
    return r;
}
