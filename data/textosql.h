// Text operations the SQL dialect rules are written with: search without regard to case, quoted text,
// paired parentheses, call arguments split at their own commas, and rewriting of calls and bracket macros.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <utility>

namespace textosql {

// Blank, tab, CR or LF.
bool ehBranco(QChar c);
// Letter, digit or "_": a character that continues a name.
bool ehDePalavra(QChar c);

// Position of `alvo` at or after `de`, by default without regard to letter case; -1 when absent.
qsizetype busca(QStringView texto, QStringView alvo, qsizetype de = 0,
                Qt::CaseSensitivity cs = Qt::CaseInsensitive);
// Same, only where `alvo` does not continue a name (the character before it is no letter, digit or "_").
qsizetype buscaPalavra(QStringView texto, QStringView alvo, qsizetype de = 0,
                       Qt::CaseSensitivity cs = Qt::CaseInsensitive);
bool contem(QStringView texto, QStringView alvo);
// Every occurrence of `alvo`, without regard to letter case, replaced in one pass from the left.
QString substituiTodos(QString texto, const QString &alvo, const QString &novo);
// The same for the occurrences that are whole names: no name character before them, nor after them
// when `alvo` ends with one ("UDF_LEN" is left alone inside "COD_UDF_LEN" and "UDF_LENX").
QString substituiPalavras(QString texto, const QString &alvo, const QString &novo);

// Quoted text: a literal between single quotes or a name between double quotes, where a doubled quote
// stands for one quote inside. The position of the quote that closes the one at `abre`; -1 when
// unterminated.
qsizetype fechaAspas(QStringView texto, qsizetype abre);
// Position of `alvo` (letter case kept) at or after `de`, outside quoted text; -1 when absent.
qsizetype buscaForaDeAspas(QStringView texto, QStringView alvo, qsizetype de = 0);

// A literal's place in the text: from its opening quote up to just after its closing quote.
struct Trecho
{
    qsizetype inicio = 0;
    qsizetype fim = 0;
};
// The single-quoted literals from the left (the scan stops at an unterminated one).
QList<Trecho> literais(QStringView texto);
// Whether the text, blanks around it ignored, is exactly one single-quoted literal.
bool ehLiteral(QStringView texto);
// A literal's content: its quotes removed and doubled quotes undone.
QString conteudoDoLiteral(QStringView literal);
// `s` between single quotes, its quotes doubled.
QString entreAspas(QStringView s);

// Position of the ")" that closes the "(" at `abre`, quoted text skipped; -1 when unpaired.
qsizetype fechaParentese(QStringView texto, qsizetype abre);
// Position of the word `palavra` (any letter case, not part of a longer name) outside parentheses and
// quoted text; -1 when absent.
qsizetype buscaPalavraNoNivel(QStringView texto, QStringView palavra);
// The text before and after the word `palavra` found as above, each without the one blank next to the
// word; nothing when the word is absent.
std::optional<std::pair<QString, QString>> divideNaPalavra(QStringView texto, QStringView palavra);
// The text cut at its commas outside parentheses and quoted text; the parts keep their blanks.
QStringList divideArgumentos(QStringView texto);
// An expression as the right-hand side of a subtraction: unchanged when it is a single term (a name,
// a number, a literal, a call or a parenthesised expression), else put between parentheses.
QString comoOperando(const QString &expressao);

// A call in the text: its name, the "(" that opens the argument list and the ")" that closes it.
struct Chamada
{
    qsizetype inicio = 0;
    qsizetype abre = 0;
    qsizetype fecha = 0;

    qsizetype fim() const { return fecha + 1; }
    QStringView argumentos(QStringView texto) const { return texto.mid(abre + 1, fecha - abre - 1); }
};
// The call whose name of `tamanhoDoNome` characters starts at `inicio`: the name followed by "("
// (directly, or after blanks when `brancosAntesDoParentese`) and the ")" paired with it.
std::optional<Chamada> chamada(QStringView texto, qsizetype inicio, qsizetype tamanhoDoNome,
                               bool brancosAntesDoParentese);

// The new text of a call, or nothing to leave the call as it is.
using RegraDeChamada = std::function<std::optional<QString>(QStringView texto, const Chamada &)>;
// Each call of the function `nome` (any letter case, not continuing a name) rewritten, from the right:
// calls inside another call's arguments are rewritten before it, and a rewritten text is not searched
// again. Calls that are malformed or that the rule leaves stay as written.
QString reescreveChamadas(QString texto, QStringView nome, bool brancosAntesDoParentese,
                          const RegraDeChamada &regra);

// The expansion of a bracket macro's body (the text between its name and its "]"), or nothing to leave
// the macro as it is.
using RegraDeMacro = std::function<std::optional<QString>(QStringView corpo)>;
// Each macro `nome` (written as given, e.g. "LIST[", not continuing a name), up to the first "]" after
// it outside quoted text, replaced by its expansion, from the left. An expansion is not searched again.
QString expandeMacros(QString texto, QStringView nome, const RegraDeMacro &regra);

} // namespace textosql
