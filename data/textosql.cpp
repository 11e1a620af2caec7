// Text operations for the SQL dialect rules. Every scan checks its bounds and moves forward, so any text
// (unpaired parentheses and quotes, empty input) gives an answer and never reads outside the string.
#include "textosql.h"

namespace textosql {

namespace {

bool ehAspas(QChar c)
{
    return c == u'\'' || c == u'"';
}

} // namespace

// Only these four characters count as blanks; other whitespace such as a form feed does not.
bool ehBranco(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// isLetterOrNumber also accepts non-ASCII letters and digits, so an accented letter continues a
// name here.
bool ehDePalavra(QChar c)
{
    return c == u'_' || c.isLetterOrNumber();
}

qsizetype busca(QStringView texto, QStringView alvo, qsizetype de, Qt::CaseSensitivity cs)
{
    // Start positions outside the range are refused here, and an empty target is treated as absent
    // rather than found at `de`.
    if (alvo.isEmpty() || de < 0 || de > texto.size())
        return -1;
    return texto.indexOf(alvo, de, cs);
}

qsizetype buscaPalavra(QStringView texto, QStringView alvo, qsizetype de, Qt::CaseSensitivity cs)
{
    qsizetype p = busca(texto, alvo, de, cs);
    // Only the character before the match is checked. In "COD_UDF_LEN", "UDF_LEN" is found at 4
    // after an "_", so the search retries from 5 and returns -1. A match at 0 is always accepted.
    while (p > 0 && ehDePalavra(texto[p - 1]))
        p = busca(texto, alvo, p + 1, cs);
    return p;
}

bool contem(QStringView texto, QStringView alvo)
{
    return busca(texto, alvo) >= 0;
}

QString substituiTodos(QString texto, const QString &alvo, const QString &novo)
{
    return texto.replace(alvo, novo, Qt::CaseInsensitive);
}

QString substituiPalavras(QString texto, const QString &alvo, const QString &novo)
{
    // The character after a match is checked only when `alvo` ends with a name character, so a
    // target such as "F(" may be followed by anything.
    const bool terminaNome = !alvo.isEmpty() && ehDePalavra(alvo.back());
    qsizetype p = buscaPalavra(texto, alvo);
    while (p >= 0) {
        const qsizetype fim = p + alvo.size();
        if (terminaNome && fim < texto.size() && ehDePalavra(texto[fim])) {
            p = buscaPalavra(texto, alvo, p + 1);
            continue;
        }
        texto.replace(p, alvo.size(), novo);
        // The search resumes after the inserted text, so a `novo` that contains `alvo` is not
        // replaced again and the loop ends.
        p = buscaPalavra(texto, alvo, p + novo.size());
    }
    return texto;
}

// Whatever character sits at `abre` is taken as the quote. For "'a''b'" with abre 0, the pair at 2
// and 3 is skipped and 5 is returned.
qsizetype fechaAspas(QStringView texto, qsizetype abre)
{
    if (abre < 0 || abre >= texto.size())
        return -1;
    const QChar aspas = texto[abre];
    for (qsizetype i = abre + 1; i < texto.size(); ++i) {
        if (texto[i] != aspas)
            continue;
        if (i + 1 < texto.size() && texto[i + 1] == aspas)
            ++i;   // a doubled quote is part of the text
        else
            return i;
    }
    return -1;
}

qsizetype buscaForaDeAspas(QStringView texto, QStringView alvo, qsizetype de)
{
    if (alvo.isEmpty() || de < 0)
        return -1;
    for (qsizetype i = de; i < texto.size(); ++i) {
        // The match is tested before the quote check, so a target that begins with a quote can
        // match at an opening quote.
        if (texto.mid(i).startsWith(alvo))
            return i;
        if (ehAspas(texto[i])) {
            i = fechaAspas(texto, i);
            // An unterminated quote ends the search with -1, so nothing after it is reported as
            // found.
            if (i < 0)
                return -1;
        }
    }
    return -1;
}

QList<Trecho> literais(QStringView texto)
{
    QList<Trecho> lista;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (!ehAspas(texto[i]))
            continue;
        const qsizetype f = fechaAspas(texto, i);
        if (f < 0)
            break;
        // Double-quoted names are skipped over but never added to the list.
        if (texto[i] == u'\'')
            lista.append({i, f + 1});
        i = f;
    }
    return lista;
}

bool ehLiteral(QStringView texto)
{
    const QStringView t = texto.trimmed();
    // The first quote must close at the last character: "'a' || 'b'" closes at 2, not 9, so it is
    // not one literal.
    return !t.isEmpty() && t.front() == u'\'' && fechaAspas(t, 0) == t.size() - 1;
}

QString conteudoDoLiteral(QStringView literal)
{
    // The first and last characters are dropped without checking that they are quotes, so the
    // caller passes a whole literal, as ehLiteral confirms.
    QString s = literal.mid(1, literal.size() - 2).toString();
    return s.replace(QStringLiteral("''"), QStringLiteral("'"));
}

QString entreAspas(QStringView s)
{
    return u'\'' + s.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
}

qsizetype fechaParentese(QStringView texto, qsizetype abre)
{
    if (abre < 0 || abre >= texto.size() || texto[abre] != u'(')
        return -1;
    // The level counts from 0, and the "(" at `abre` raises it to 1. In "f(a, ')')" the quoted ")"
    // is skipped, and the one at 8 is returned.
    int nivel = 0;
    for (qsizetype i = abre; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (ehAspas(c)) {
            i = fechaAspas(texto, i);
            if (i < 0)
                return -1;
        } else if (c == u'(') {
            ++nivel;
        } else if (c == u')' && --nivel == 0) {
            return i;
        }
    }
    return -1;
}

namespace {

// Visits the positions outside parentheses and quoted text, from the left, until `visita` returns true;
// returns that position or -1.
template<typename Visita>
qsizetype percorreNivel(QStringView texto, Visita visita)
{
    int nivel = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (ehAspas(c)) {
            i = fechaAspas(texto, i);
            if (i < 0)
                return -1;
        } else if (c == u'(') {
            ++nivel;
        } else if (c == u')') {
            // A ")" without a matching "(" is ignored instead of making the level negative, so the
            // positions after it are still visited.
            if (nivel > 0)
                --nivel;
        } else if (nivel == 0 && visita(i)) {
            return i;
        }
    }
    return -1;
}

} // namespace

qsizetype buscaPalavraNoNivel(QStringView texto, QStringView palavra)
{
    if (palavra.isEmpty())
        return -1;
    return percorreNivel(texto, [&](qsizetype i) {
        const qsizetype fim = i + palavra.size();
        // The word must have no name character on either side and must fit inside the text before
        // it is compared, without regard to case.
        return (i == 0 || !ehDePalavra(texto[i - 1])) && fim <= texto.size()
            && (fim == texto.size() || !ehDePalavra(texto[fim]))
            && texto.mid(i, palavra.size()).compare(palavra, Qt::CaseInsensitive) == 0;
    });
}

std::optional<std::pair<QString, QString>> divideNaPalavra(QStringView texto, QStringView palavra)
{
    const qsizetype p = buscaPalavraNoNivel(texto, palavra);
    if (p < 0)
        return std::nullopt;
    QStringView antes = texto.left(p);
    QStringView depois = texto.mid(p + palavra.size());
    // Only one blank is removed on each side; tabs or further blanks stay in the parts.
    if (antes.endsWith(u' '))
        antes.chop(1);
    if (depois.startsWith(u' '))
        depois = depois.mid(1);
    return std::pair{antes.toString(), depois.toString()};
}

QStringList divideArgumentos(QStringView texto)
{
    QStringList partes;
    QStringView resto = texto;
    for (;;) {
        // Each cut restarts the scan on the rest of the text: "a,(b,c),'d,e'" gives "a", "(b,c)"
        // and "'d,e'". An empty text gives one empty part.
        const qsizetype virgula = percorreNivel(resto, [&](qsizetype i) { return resto[i] == u','; });
        if (virgula < 0)
            break;
        partes.append(resto.left(virgula).toString());
        resto = resto.mid(virgula + 1);
    }
    partes.append(resto.toString());
    return partes;
}

QString comoOperando(const QString &expressao)
{
    const QStringView t = QStringView(expressao).trimmed();
    qsizetype i = 0;
    if (!t.isEmpty() && t.front() == u'\'') {
        i = fechaAspas(t, 0) + 1;   // 0 when unterminated: not a single term
    } else {
        // Names, qualified names ("t.col") and quoted names are read as one run. In "a - b" the
        // run stops at the blank at 1, short of the end, so the result is "(a - b)".
        while (i < t.size() && (ehDePalavra(t[i]) || t[i] == u'.' || t[i] == u'"'))
            ++i;
        if (i < t.size() && t[i] == u'(')
            i = fechaParentese(t, i) + 1;
    }
    if (t.isEmpty() || (i > 0 && i == t.size()))
        return expressao;
    // The offset of the trimmed view inside `expressao` keeps leading and trailing blanks outside
    // the added parentheses.
    const qsizetype antes = t.data() - expressao.data();
    return expressao.left(antes) + u'(' + t.toString() + u')' + expressao.mid(antes + t.size());
}

std::optional<Chamada> chamada(QStringView texto, qsizetype inicio, qsizetype tamanhoDoNome,
                               bool brancosAntesDoParentese)
{
    // `abre` may reach the end of the text; fechaParentese then returns -1 and no call is found.
    qsizetype abre = inicio + tamanhoDoNome;
    while (brancosAntesDoParentese && abre < texto.size() && ehBranco(texto[abre]))
        ++abre;
    const qsizetype fecha = fechaParentese(texto, abre);
    if (inicio < 0 || fecha < 0)
        return std::nullopt;
    return Chamada{inicio, abre, fecha};
}

QString reescreveChamadas(QString texto, QStringView nome, bool brancosAntesDoParentese,
                          const RegraDeChamada &regra)
{
    // From the right: a call inside another's arguments is rewritten first, and no rewritten text is
    // searched again, so the walk ends whatever the rule returns.
    const auto anterior = [&](qsizetype ate) {
        qsizetype p = ate < 0 ? -1 : QStringView(texto).lastIndexOf(nome, ate, Qt::CaseInsensitive);
        // A match preceded by a name character is rejected, and the search goes on further left.
        // The "(" that chamada requires right after the name rules out longer names that continue
        // it.
        while (p > 0 && ehDePalavra(texto[p - 1]))
            p = QStringView(texto).lastIndexOf(nome, p - 1, Qt::CaseInsensitive);
        return p;
    };
    for (qsizetype p = anterior(texto.size() - nome.size()); p >= 0; p = anterior(p - 1)) {
        const std::optional<Chamada> c = chamada(texto, p, nome.size(), brancosAntesDoParentese);
        if (!c)
            continue;
        if (const std::optional<QString> novo = regra(texto, *c))
            texto.replace(p, c->fim() - p, *novo);
    }
    return texto;
}

QString expandeMacros(QString texto, QStringView nome, const RegraDeMacro &regra)
{
    // Macro names are matched with their letter case kept, unlike calls.
    qsizetype p = buscaPalavra(texto, nome, 0, Qt::CaseSensitive);
    while (p >= 0) {
        const qsizetype corpo = p + nome.size();
        const qsizetype fecha = buscaForaDeAspas(texto, u"]", corpo);
        // When there is no "]" or the rule declines, the search moves on one character, so the
        // same macro is not tried again.
        qsizetype depois = p + 1;
        if (fecha >= 0) {
            if (const std::optional<QString> novo = regra(QStringView(texto).mid(corpo, fecha - corpo))) {
                texto.replace(p, fecha + 1 - p, *novo);
                depois = p + novo->size();
            }
        }
        p = buscaPalavra(texto, nome, depois, Qt::CaseSensitive);
    }
    return texto;
}

} // namespace textosql
