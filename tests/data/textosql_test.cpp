// Tests of the text operations the SQL dialect rules are written with: quotes, parentheses, arguments,
// words outside parentheses, operands, and the rewriting of calls and bracket macros.
#include "data/textosql.h"
#include "traduzsql_testutil.h"

using namespace Qt::StringLiterals;
using namespace textosql;

TEST(TextoSQL, Busca)
{
    // Searching ignores case by default; a start past the end or an empty text yields -1.
    EXPECT_EQ(busca(u"select udf_len(x)", u"UDF_"), 7);
    EXPECT_EQ(busca(u"UDF_LEN", u"UDF_", 1), -1);
    EXPECT_EQ(busca(u"abc", u"c", 4), -1);
    EXPECT_EQ(busca(u"", u"x"), -1);
    // A match preceded by a word character is skipped: "XUDF_A" at 0 is rejected and the next one
    // at 11 is returned.
    EXPECT_EQ(buscaPalavra(u"XUDF_A(1), udf_a(2)", u"UDF_A"), 11);
    // With CaseSensitive, "BLIST[" is rejected as a word and "LIST[" at 7 is found; lowercase
    // "list[" does not match.
    EXPECT_EQ(buscaPalavra(u"BLIST[ LIST[", u"LIST[", 0, Qt::CaseSensitive), 7);
    EXPECT_EQ(buscaPalavra(u"list[", u"LIST[", 0, Qt::CaseSensitive), -1);
    // Replacement ignores case, so both "Descending" and "DESCENDING" become "DESC".
    EXPECT_EQ(substituiTodos(u"a Descending, DESCENDING"_s, u"DESCENDING"_s, u"DESC"_s), u"a DESC, DESC"_s);
}

TEST(TextoSQL, Aspas)
{
    // Returns the index of the closing quote, reading a doubled quote as an escaped one: 'a''b'
    // closes at 5.
    EXPECT_EQ(fechaAspas(u"'a''b' x", 0), 5);
    EXPECT_EQ(fechaAspas(u"''", 0), 1);
    // The second and third quotes pair up as an escape, leaving the literal open, so -1; a start
    // past the text also gives -1.
    EXPECT_EQ(fechaAspas(u"'''", 0), -1);
    EXPECT_EQ(fechaAspas(u"\"a\"\"b\"", 0), 5);
    EXPECT_EQ(fechaAspas(u"'a", 0), -1);
    EXPECT_EQ(fechaAspas(u"'a'", 3), -1);
    // A bracket inside quotes is skipped; an unclosed quote hides everything after it.
    EXPECT_EQ(buscaForaDeAspas(u"x ']' ]", u"]"), 6);
    EXPECT_EQ(buscaForaDeAspas(u"x ']", u"]"), -1);
    EXPECT_EQ(conteudoDoLiteral(u"'It''s'"), u"It's"_s);
    EXPECT_EQ(entreAspas(u"It's"), u"'It''s'"_s);
    EXPECT_TRUE(ehLiteral(u" 'a''b' "));
    EXPECT_FALSE(ehLiteral(u"'a' || 'b'"));
    EXPECT_FALSE(ehLiteral(u"'a"));

    // Only single-quoted literals are listed, `fim` being one past the closing quote ('a' spans
    // 4..7); the double-quoted "'" is not a literal and the unclosed 'd is dropped.
    const QList<Trecho> l = literais(u"x = 'a' and \"'\" = '' or 'b''c' 'd");
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].inicio, 4);
    EXPECT_EQ(l[0].fim, 7);
    EXPECT_EQ(l[1].inicio, 18);
    EXPECT_EQ(l[1].fim, 20);
    EXPECT_EQ(l[2].inicio, 24);
    EXPECT_EQ(l[2].fim, 30);
}

TEST(TextoSQL, Parenteses)
{
    struct Caso { const char16_t *texto; qsizetype abre; qsizetype fecha; };
    // The opening index must point at '('; parentheses inside single or double quotes are ignored,
    // and an unbalanced text, an unclosed quote or an index out of range (5 or -1) give -1.
    for (const Caso &c : {Caso{u"(a(b)c) d", 0, 6}, Caso{u"(a')'b)", 0, 6}, Caso{u"f(\"x)\")", 1, 6},
                          Caso{u"()", 0, 1}, Caso{u"(a", 0, -1}, Caso{u"(')", 0, -1}, Caso{u"a)", 0, -1},
                          Caso{u"", 0, -1}, Caso{u"(", 5, -1}, Caso{u"(", -1, -1}}) {
        SCOPED_TRACE(QString::fromUtf16(c.texto).toStdString());
        EXPECT_EQ(fechaParentese(c.texto, c.abre), c.fecha);
    }
}

TEST(TextoSQL, Argumentos)
{
    // Splits only on commas outside quotes and parentheses and keeps the blanks; an empty text
    // gives one empty piece, a stray ')' does not block the next split, and an unclosed quote
    // keeps the rest whole.
    EXPECT_EQ(divideArgumentos(u"a, b"), QStringList({u"a"_s, u" b"_s}));
    EXPECT_EQ(divideArgumentos(u"f(a,b), 'x,y', c"), QStringList({u"f(a,b)"_s, u" 'x,y'"_s, u" c"_s}));
    EXPECT_EQ(divideArgumentos(u""), QStringList({QString()}));
    EXPECT_EQ(divideArgumentos(u"a,(b"), QStringList({u"a"_s, u"(b"_s}));
    EXPECT_EQ(divideArgumentos(u"a) , b"), QStringList({u"a) "_s, u" b"_s}));
    EXPECT_EQ(divideArgumentos(u"'a, b"), QStringList({u"'a, b"_s}));
}

TEST(TextoSQL, PalavraNoNivel)
{
    using Partes = std::optional<std::pair<QString, QString>>;
    // Splits at the first whole word outside quotes and parentheses, dropping one blank on each
    // side: "in  X" keeps " X".
    EXPECT_EQ(divideNaPalavra(u"'-' IN X", u"IN"), Partes({u"'-'"_s, u"X"_s}));
    EXPECT_EQ(divideNaPalavra(u"' IN ' in  X", u"IN"), Partes({u"' IN '"_s, u" X"_s}));
    EXPECT_EQ(divideNaPalavra(u"POSITION(A IN B) IN C", u"IN"), Partes({u"POSITION(A IN B)"_s, u"C"_s}));
    EXPECT_EQ(divideNaPalavra(u"X FROM(2)", u"FROM"), Partes({u"X"_s, u"(2)"_s}));
    // "INTO" is not the word IN, so nothing matches; a word at the very end leaves an empty right
    // side.
    EXPECT_EQ(divideNaPalavra(u"MIN(X) INTO", u"IN"), std::nullopt);
    EXPECT_EQ(divideNaPalavra(u"X IN", u"IN"), Partes({u"X"_s, QString()}));
    // The WHERE inside the parentheses is skipped; the outer one starts at 40. Multi-word phrases
    // such as "GROUP BY" match too.
    EXPECT_EQ(buscaPalavraNoNivel(u"SELECT A FROM (SELECT B FROM C WHERE D) WHERE E", u"WHERE"), 40);
    EXPECT_EQ(buscaPalavraNoNivel(u"X GROUP BY Y", u"GROUP BY"), 2);
    EXPECT_EQ(buscaPalavraNoNivel(u"'", u"X"), -1);
}

TEST(TextoSQL, ComoOperando)
{
    struct Caso { const char16_t *expressao; const char16_t *operando; };
    // Already single operands (name, qualified name, call, literal, parenthesized text, number)
    // are returned unchanged; anything with an operator, unary minus included, is wrapped, with
    // outer blanks kept outside the parentheses; blank text is unchanged.
    for (const Caso &c : {Caso{u"X", u"X"}, Caso{u" A.B", u" A.B"}, Caso{u" F(X, Y)", u" F(X, Y)"},
                          Caso{u"'x - y'", u"'x - y'"}, Caso{u"(X - 1)", u"(X - 1)"}, Caso{u"1.5", u"1.5"},
                          Caso{u"X + 1", u"(X + 1)"}, Caso{u" X - 1 ", u" (X - 1) "}, Caso{u"-1", u"(-1)"},
                          Caso{u"F(X) + 1", u"(F(X) + 1)"}, Caso{u"'a' || 'b'", u"('a' || 'b')"},
                          Caso{u"F(X", u"(F(X)"}, Caso{u"", u""}, Caso{u"  ", u"  "}}) {
        const QString e = QString::fromUtf16(c.expressao);
        EXPECT_EQ(comoOperando(e), QString::fromUtf16(c.operando)) << e.toStdString();
    }
}

TEST(TextoSQL, ReescreveChamadas)
{
    const RegraDeChamada colchetes = [](QStringView texto, const Chamada &c) {
        return std::optional<QString>(u"G["_s + c.argumentos(texto).toString() + u']');
    };
    // With the flag set, a blank between name and "(" is allowed and case is ignored; nested calls
    // are rewritten inside out, and "XF" is not a word match.
    EXPECT_EQ(reescreveChamadas(u"F(F(a), f (b)) + XF(c)"_s, u"F", true, colchetes), u"G[G[a], G[b]] + XF(c)"_s);
    // Without the flag "F (a)" is no call, and the unclosed "F(b" is left as written.
    EXPECT_EQ(reescreveChamadas(u"F (a) F(b"_s, u"F", false, colchetes), u"F (a) F(b"_s);
    // A ')' inside a literal does not end the call, and a bare F without parentheses stays.
    EXPECT_EQ(reescreveChamadas(u"F(')') F"_s, u"F", false, colchetes), u"G[')'] F"_s);
    // A rule returning nullopt leaves each call as written.
    const RegraDeChamada mantem = [](QStringView, const Chamada &) { return std::optional<QString>(); };
    EXPECT_EQ(reescreveChamadas(u"F(a) F(b)"_s, u"F", false, mantem), u"F(a) F(b)"_s);
    // A rule whose result holds the name again is not applied to that result.
    const RegraDeChamada repete = [](QStringView texto, const Chamada &c) {
        return std::optional<QString>(u"F("_s + c.argumentos(texto).toString() + u")+F(x)"_s);
    };
    EXPECT_EQ(reescreveChamadas(u"F(a)"_s, u"F", false, repete), u"F(a)+F(x)"_s);
}

TEST(TextoSQL, ExpandeMacros)
{
    const RegraDeMacro soma = [](QStringView corpo) -> std::optional<QString> {
        if (corpo.isEmpty())
            return std::nullopt;
        return u'<' + corpo.toString() + u'>';
    };
    // Macro names are case-sensitive and must start a word ("XM[" and "m[x]" stay); a ']' inside
    // quotes does not close the body.
    EXPECT_EQ(expandeMacros(u"M[a] M[b] XM[c]"_s, u"M[", soma), u"<a> <b> XM[c]"_s);
    EXPECT_EQ(expandeMacros(u"M[']'] m[x]"_s, u"M[", soma), u"<']'> m[x]"_s);
    // An empty body (the rule's nullopt) and an unclosed bracket are both left in place.
    EXPECT_EQ(expandeMacros(u"M[] M[a"_s, u"M[", soma), u"M[] M[a"_s);
    // The unclosed quote stops only that macro; scanning goes on and expands M[y].
    EXPECT_EQ(expandeMacros(u"M['x] M[y]"_s, u"M[", soma), u"M['x] <y>"_s);
    // An expansion that holds the macro name is not expanded again.
    const RegraDeMacro dobra = [](QStringView corpo) { return std::optional<QString>(u"M["_s + corpo.toString() + u"]M[]"_s); };
    EXPECT_EQ(expandeMacros(u"M[a]"_s, u"M[", dobra), u"M[a]M[]"_s);
}
