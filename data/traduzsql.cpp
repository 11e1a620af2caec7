// Translation of statements into the connected server's dialect: each function below is one rule, and
// `TradutorSQL::traduz` applies them in order, each to the text the one before left.
#include "traduzsql.h"

#include "dberro.h"
#include "textosql.h"

#include <QDate>
#include <QHash>
#include <QTime>

using namespace textosql;
using namespace Qt::StringLiterals;

namespace {

enum class Servidor { Firebird, Oracle, PostgreSQL };

Servidor servidorDo(const QString &driver)
{
    if (driver == u"FB"_s)
        return Servidor::Firebird;
    if (driver == u"Ora"_s)
        return Servidor::Oracle;
    if (driver == u"PG"_s)
        return Servidor::PostgreSQL;
    throw EDatabaseError(QStringLiteral("Driver de banco de dados não suportado: \"%1\".").arg(driver));
}

using Forma = std::function<QString(const QString &a, const QString &b)>;

// ---- Portable names that are plain renames on every server ----

QString renomeiaFuncoes(QString t)
{
    if (!contem(t, u"UDF_"_s))
        return t;
    static const QList<std::pair<QString, QString>> renomes = {
        {QStringLiteral("UDF_LEN"), QStringLiteral("CHAR_LENGTH")},
        {QStringLiteral("UDF_TRIM"), QStringLiteral("TRIM")},
        {QStringLiteral("UDF_REPLACE"), QStringLiteral("REPLACE")},
        {QStringLiteral("UDF_DAY("), QStringLiteral("EXTRACT(DAY FROM ")},
        {QStringLiteral("UDF_MONTH("), QStringLiteral("EXTRACT(MONTH FROM ")},
        {QStringLiteral("UDF_YEAR("), QStringLiteral("EXTRACT(YEAR FROM ")},
        {QStringLiteral("UDF_TRUNC"), QStringLiteral("TRUNC")},
        {QStringLiteral("UDF_UPPER"), QStringLiteral("UPPER")},
        {QStringLiteral("UDF_STRIP"), QStringLiteral("REPLACE")},
        {QStringLiteral("UDF_ROUNDDEC"), QStringLiteral("ROUND")},
    };
    for (const auto &[escrito, novo] : renomes)
        t = substituiPalavras(t, escrito, novo);
    return t;
}

// ---- Calls rewritten per server ----

// UDF_MINUTESBETWEEN(A, B): the minutes between two times, in the server's form of A and B.
QString minutosEntre(const QString &t, const Forma &forma)
{
    return reescreveChamadas(t, u"UDF_MINUTESBETWEEN"_s, false,
                             [&](QStringView texto, const Chamada &c) -> std::optional<QString> {
                                 const QStringList args = divideArgumentos(c.argumentos(texto));
                                 if (args.size() != 2)
                                     return std::nullopt;
                                 return forma(args[0], args[1]);
                             });
}

// UDF_NVL(X): X, or 0 when X is null; `abertura` is the server's function and its "(".
QString nvl(const QString &t, const QString &abertura)
{
    return reescreveChamadas(t, u"UDF_NVL"_s, false, [&](QStringView texto, const Chamada &c) {
        return std::optional<QString>(abertura + c.argumentos(texto).toString() + QStringLiteral(",0)"));
    });
}

// POSITION(A, B) and POSITION(A IN B): where A first occurs in B, in the server's form.
QString posicao(const QString &t, const Forma &forma)
{
    return reescreveChamadas(t, u"POSITION"_s, true,
                             [&](QStringView texto, const Chamada &c) -> std::optional<QString> {
                                 const QStringView args = c.argumentos(texto);
                                 const QStringList partes = divideArgumentos(args);
                                 if (partes.size() == 2)
                                     return forma(partes[0], partes[1]);
                                 if (partes.size() == 1) {
                                     if (const auto aEmB = divideNaPalavra(args, u"IN"_s))
                                         return forma(aEmB->first, aEmB->second);
                                 }
                                 return std::nullopt;
                             });
}

// SUBSTRING(X FROM S FOR N) as SUBSTR(X,S,N), and SUBSTRING(X FROM S) as SUBSTR(X,S).
QString substring(const QString &t)
{
    return reescreveChamadas(t, u"SUBSTRING"_s, true,
                             [](QStringView texto, const Chamada &c) -> std::optional<QString> {
                                 const auto xDeS = divideNaPalavra(c.argumentos(texto), u"FROM"_s);
                                 if (!xDeS)
                                     return std::nullopt;
                                 const QStringView brancos = texto.mid(c.inicio + 9, c.abre - c.inicio - 9);
                                 QString novo = u"SUBSTR"_s + brancos.toString() + u'(' + xDeS->first + u',';
                                 if (const auto sParaN = divideNaPalavra(xDeS->second, u"FOR"_s))
                                     return novo + sParaN->first + u',' + sParaN->second + u')';
                                 return novo + xDeS->second + u')';
                             });
}

// UDF_HOUR(X), UDF_MINUTE(X), UDF_DAYNAME(X) as the text of X in `formato`.
QString comoTexto(const QString &t, QStringView nome, QStringView formato)
{
    return reescreveChamadas(t, nome, false, [&](QStringView texto, const Chamada &c) {
        return std::optional<QString>(u"(TO_CHAR(("_s + c.argumentos(texto).toString() + u"),"_s + entreAspas(formato)
                                      + u"))"_s);
    });
}

// ---- Firebird ----

QString paraFirebird(QString t)
{
    t = minutosEntre(t, [](const QString &a, const QString &b) {
        return u"ABS(TRUNC(("_s + a + u'-' + comoOperando(b) + u") / 60))"_s;
    });
    t = substituiTodos(t, QStringLiteral("UDF_HOUR("), QStringLiteral("EXTRACT(HOUR FROM "));
    t = substituiTodos(t, QStringLiteral("UDF_MINUTE("), QStringLiteral("EXTRACT(MINUTE FROM "));
    return t;
}

// ---- Oracle ----

// Oracle keeps an empty string as NULL: "= ''" becomes " IS NULL "; "<> ''" (and "!=", "^=", "~=")
// and the ">=" and "<=" comparisons with '' become " IS NOT NULL ".
QString comparacoesComVazio(QString t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'\'' || c == u'"') {
            i = fechaAspas(t, i);
            if (i < 0)
                break;
            continue;
        }
        qsizetype inicio = i;
        qsizetype fim = i + 1;
        bool naoNulo = false;
        if (c == u'<' && i + 1 < t.size() && t[i + 1] == u'>') {
            fim = i + 2;
            naoNulo = true;
        } else if (c == u'=') {
            naoNulo = i > 0 && QStringView(u"<>!^~").contains(t[i - 1]);
            if (naoNulo)
                inicio = i - 1;
        } else {
            continue;
        }
        qsizetype literal = fim;
        while (literal < t.size() && ehBranco(t[literal]))
            ++literal;
        if (literal < t.size() && t[literal] == u'\'' && fechaAspas(t, literal) == literal + 1) {
            const QString novo = naoNulo ? QStringLiteral(" IS NOT NULL ") : QStringLiteral(" IS NULL ");
            t.replace(inicio, literal + 2 - inicio, novo);
            i = inicio + novo.size() - 1;
        } else {
            i = fim - 1;
        }
    }
    return t;
}

QString primeiraPalavra(QStringView t)
{
    qsizetype i = 0;
    while (i < t.size() && ehBranco(t[i]))
        ++i;
    qsizetype fim = i;
    while (fim < t.size() && ehDePalavra(t[fim]))
        ++fim;
    return t.mid(i, fim - i).toString().toUpper();
}

// In an UPDATE or DELETE only the WHERE part is rewritten, so that "SET X = ''" stays an assignment.
QString stringsVaziasOracle(const QString &t)
{
    const QString comando = primeiraPalavra(t);
    if (comando != u"UPDATE"_s && comando != u"DELETE"_s)
        return comparacoesComVazio(t);
    const qsizetype onde = buscaPalavra(t, u"WHERE"_s);
    if (onde < 0)
        return t;
    return t.left(onde) + comparacoesComVazio(t.mid(onde));
}

// Whether the word at `de` (after blanks) names a data type, as in CAST((A+B) AS NUMERIC(12,4)).
bool comecaComTipo(QStringView t, qsizetype de)
{
    static const QStringList tipos = {
        QStringLiteral("BIGINT"),    QStringLiteral("BLOB"),     QStringLiteral("BOOLEAN"),
        QStringLiteral("CHAR"),      QStringLiteral("CHARACTER"), QStringLiteral("CLOB"),
        QStringLiteral("DATE"),      QStringLiteral("DECIMAL"),  QStringLiteral("DOUBLE"),
        QStringLiteral("FLOAT"),     QStringLiteral("INT"),      QStringLiteral("INTEGER"),
        QStringLiteral("NCHAR"),     QStringLiteral("NCLOB"),    QStringLiteral("NUMBER"),
        QStringLiteral("NUMERIC"),   QStringLiteral("NVARCHAR2"), QStringLiteral("REAL"),
        QStringLiteral("SMALLINT"),  QStringLiteral("TIME"),     QStringLiteral("TIMESTAMP"),
        QStringLiteral("VARCHAR"),   QStringLiteral("VARCHAR2"),
    };
    while (de < t.size() && ehBranco(t[de]))
        ++de;
    qsizetype fim = de;
    while (fim < t.size() && ehDePalavra(t[fim]))
        ++fim;
    return tipos.contains(t.mid(de, fim - de).toString(), Qt::CaseInsensitive);
}

// Oracle rejects AS before a derived table's alias: an AS that follows ")" and is not a CAST's is
// removed, so (SELECT ...) AS T and SUM(X) AS TOTAL lose it while CAST((A+B) AS NUMERIC(12,4)) keeps it.
QString removeAsDeApelido(QString t)
{
    for (qsizetype i = 0; i + 2 < t.size(); ++i) {
        if (t[i] == u'\'' || t[i] == u'"') {
            i = fechaAspas(t, i);
            if (i < 0)
                break;
            continue;
        }
        if (QStringView(t).mid(i, 2).compare(u"AS"_s, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype antes = i - 1;
        while (antes >= 0 && ehBranco(t[antes]))
            --antes;
        const QChar depois = t[i + 2];
        if (antes >= 0 && t[antes] == u')' && (ehBranco(depois) || depois == u'(') && !comecaComTipo(t, i + 2)) {
            t.remove(i, 2);
            --i;
        }
    }
    return t;
}

QString semPontuacaoFinal(QString palavra)
{
    while (palavra.endsWith(u',') || palavra.endsWith(u')'))
        palavra.chop(1);
    return palavra;
}

// The table of each alias: after FROM or JOIN come a table name and its alias ("AS" skipped). A table
// is also its own alias unless a real alias has its name.
QHash<QString, QString> tabelasPorApelido(const QString &t)
{
    QString s = t;
    for (QChar &c : s) {
        if (ehBranco(c))
            c = u' ';
    }
    const QStringList palavras = s.toUpper().split(u' ', Qt::SkipEmptyParts);
    QHash<QString, QString> tabelas;
    QStringList semApelido;
    for (qsizetype k = 0; k + 1 < palavras.size(); ++k) {
        if (palavras[k] != u"FROM"_s && palavras[k] != u"JOIN"_s)
            continue;
        const QString tabela = semPontuacaoFinal(palavras[k + 1]);
        if (tabela.isEmpty() || tabela.startsWith(u'('))
            continue;
        semApelido.append(tabela);
        qsizetype a = k + 2;
        if (palavras[k + 1].endsWith(u',') || a >= palavras.size())
            continue;
        if (palavras[a] == u"AS"_s && a + 1 < palavras.size())
            ++a;
        const QString apelido = semPontuacaoFinal(palavras[a]);
        if (!apelido.isEmpty())
            tabelas.insert(apelido, tabela);
    }
    for (const QString &tabela : semApelido) {
        if (!tabelas.contains(tabela))
            tabelas.insert(tabela, tabela);
    }
    return tabelas;
}

// Oracle cannot group or de-duplicate large-object columns: with DISTINCT or GROUP BY, each A.* of a
// known alias becomes the list of the table's other columns. An unknown alias keeps its A.*.
QString expandeColunas(QString t, const std::function<QStringList(const QString &)> &colunasDaTabela)
{
    if (!colunasDaTabela || !t.contains(u".*"_s) || !(contem(t, u"DISTINCT"_s) || contem(t, u"GROUP BY"_s)))
        return t;
    const QHash<QString, QString> tabelas = tabelasPorApelido(t);
    QHash<QString, QStringList> lidas;
    for (qsizetype p = buscaForaDeAspas(t, u".*"_s); p >= 0; p = buscaForaDeAspas(t, u".*"_s, p + 1)) {
        qsizetype inicio = p;
        while (inicio > 0 && !ehBranco(t[inicio - 1]) && t[inicio - 1] != u',')
            --inicio;
        const QString apelido = t.mid(inicio, p - inicio);
        const auto tabela = tabelas.constFind(apelido.toUpper());
        if (apelido.isEmpty() || tabela == tabelas.cend())
            continue;
        auto colunas = lidas.find(*tabela);
        if (colunas == lidas.end())
            colunas = lidas.insert(*tabela, colunasDaTabela(*tabela));
        if (colunas->isEmpty())
            continue;
        const QString lista = u'.' + colunas->join(u", "_s + apelido + u'.') + u' ';
        t.replace(p, 2, lista);
        p += lista.size() - 1;
    }
    return t;
}

QString paraOracle(QString t, const std::function<QStringList(const QString &)> &colunasDaTabela)
{
    t = stringsVaziasOracle(t);
    t = substituiTodos(t, QStringLiteral("current_date"), QStringLiteral("sysdate"));
    t = substituiTodos(t, QStringLiteral("current_timestamp"), QStringLiteral("current_time"));
    t = substituiTodos(t, QStringLiteral("current_time"), QStringLiteral("current_timestamp"));
    t = substituiTodos(t, QStringLiteral("char_length"), QStringLiteral("length"));
    t = substituiTodos(t, QStringLiteral("coalesce"), QStringLiteral("nvl"));
    if (contem(t, u"UDF_"_s)) {
        t = nvl(t, QStringLiteral("NVL("));
        t = substituiTodos(t, QStringLiteral("udf_copy"), QStringLiteral("substr"));
    }
    if (contem(t, u"SELECT"_s)) {
        t = removeAsDeApelido(t);
        t = expandeColunas(t, colunasDaTabela);
    }
    t = posicao(t, [](const QString &a, const QString &b) { return u"INSTR("_s + b + u',' + a + u')'; });
    t = minutosEntre(t, [](const QString &a, const QString &b) {
        return u"ABS(TRUNC((CAST("_s + a + u" AS DATE)-CAST("_s + b + u" AS DATE))*1440))"_s;
    });
    return t;
}

// ---- PostgreSQL ----

QString paraPostgreSQL(QString t)
{
    if (contem(t, u"UDF_"_s)) {
        t = nvl(t, QStringLiteral("COALESCE("));
        t = substituiTodos(t, QStringLiteral("udf_copy"), QStringLiteral("SUBSTR"));
    }
    t = posicao(t, [](const QString &a, const QString &b) { return u"POSITION("_s + a + u" IN "_s + b + u')'; });
    t = minutosEntre(t, [](const QString &a, const QString &b) {
        return u"ABS(TRUNC(EXTRACT(EPOCH FROM "_s + a + u" - "_s + comoOperando(b) + u") / 60)) "_s;
    });
    return t;
}

// ---- Every server but Firebird ----

QString foraDoFirebird(QString t)
{
    t = substituiTodos(t, QStringLiteral("ASCII_CHAR"), QStringLiteral("CHR"));
    t = substring(t);
    t = comoTexto(t, u"UDF_HOUR"_s, u"HH24"_s);
    t = comoTexto(t, u"UDF_MINUTE"_s, u"MI"_s);
    t = comoTexto(t, u"UDF_DAYNAME"_s, u"DAY"_s);
    return t;
}

// ---- Bracket macros ----

// LIST[E, 'S', O]: the values of E joined by S (on Oracle ordered by O, when given).
std::optional<QString> lista(QStringView corpo, Servidor servidor)
{
    const QStringList partes = divideArgumentos(corpo);
    if (partes.size() < 2)
        return std::nullopt;
    QString e = partes[0];
    const qsizetype abre = corpo.indexOf(u'\'', e.size() + 1);
    const qsizetype fecha = fechaAspas(corpo, abre);
    if (fecha < 0)
        return std::nullopt;
    const QString s = conteudoDoLiteral(corpo.mid(abre, fecha - abre + 1));
    const qsizetype virgula = corpo.indexOf(u',', fecha + 1);
    const QString o = virgula < 0 ? QString() : corpo.mid(virgula + 1).toString();
    switch (servidor) {
    case Servidor::Firebird:
        return u"LIST("_s + e + u", "_s + entreAspas(s) + u')';
    case Servidor::PostgreSQL:
        return u"STRING_AGG("_s + e + u", "_s + entreAspas(s) + u')';
    case Servidor::Oracle:
        break;
    }
    e = substituiTodos(e, QStringLiteral("DISTINCT"), QString());
    const QString ordem = o.trimmed().isEmpty() ? QString() : u" ORDER BY "_s + o;
    return u"REGEXP_REPLACE( REGEXP_REPLACE( XMLAGG(XMLELEMENT(E,"_s + e + u',' + entreAspas(s) + u").EXTRACT("_s
        + entreAspas(u"//text()"_s) + u')' + ordem + u").GETCLOBVAL() ,"_s
        + entreAspas(u"([^"_s + s + u"]+)("_s + s + u"\\1)*("_s + s + u"|$)"_s) + u", "_s + entreAspas(u"\\1\\3"_s)
        + u") ,"_s + entreAspas(u'(' + s + s + u')') + u","_s + u"''"_s + u") "_s;
}

// "True"/"False" in any letter case, or a number (0 is false).
std::optional<bool> booleano(QStringView texto)
{
    const QStringView t = texto.trimmed();
    if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double valor = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return valor != 0;
}

// HORA[T, F]: a month-first date-time T; Firebird gets only its time when F is false.
std::optional<QString> hora(QStringView corpo, Servidor servidor)
{
    const qsizetype virgula = corpo.indexOf(u',');
    if (virgula < 0)
        return std::nullopt;
    const QStringView t = corpo.left(virgula);
    const std::optional<bool> comData = booleano(corpo.mid(virgula + 1));
    if (!comData)
        return std::nullopt;
    if (servidor == Servidor::Firebird && !*comData)
        return t.mid(qMin<qsizetype>(10, t.size())).trimmed().toString();
    return t.toString();
}

// WEEK_NUMBER[D]: the week of the year of D.
std::optional<QString> semanaDoAno(QStringView corpo, Servidor servidor)
{
    const QString d = corpo.trimmed().toString();
    if (d.isEmpty())
        return std::nullopt;
    if (servidor == Servidor::Firebird)
        return u"EXTRACT(WEEK FROM "_s + d + u')';
    return u"TO_CHAR("_s + d + u',' + entreAspas(u"IW"_s) + u')';
}

// FIRST[(Q) R, 'K', N]: the first N rows of Q; with K 'E' the limit goes around Q (R aliases it on
// PostgreSQL), otherwise into Q itself.
std::optional<QString> primeiras(QStringView corpo, Servidor servidor)
{
    QString b = corpo.toString();
    b.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    const qsizetype abre = b.indexOf(u'(');
    const qsizetype fecha = fechaParentese(b, abre);
    if (fecha < 0)
        return std::nullopt;
    const QString q = b.mid(abre + 1, fecha - abre - 1).trimmed();
    const QStringList partes = divideArgumentos(QStringView(b).mid(fecha + 1));
    if (!q.startsWith(u"SELECT"_s, Qt::CaseInsensitive) || partes.size() < 3)
        return std::nullopt;
    const QString r = partes[0].trimmed();
    const bool limiteFora = partes[1].trimmed() == u"'E'"_s;
    const QString n = partes.mid(2).join(u',').trimmed();
    if (n.isEmpty())
        return std::nullopt;

    if (servidor == Servidor::Firebird)
        return u"SELECT FIRST "_s + n + u' ' + q.mid(6);
    qsizetype onde = buscaPalavraNoNivel(q, u"WHERE"_s);
    qsizetype grupo = buscaPalavraNoNivel(q, u"GROUP BY"_s);
    if (grupo < 0)
        grupo = buscaPalavraNoNivel(q, u"ORDER BY"_s);
    if (servidor == Servidor::Oracle) {
        const QString limite = u"ROWNUM <= "_s + n;
        if (limiteFora)
            return u"SELECT * FROM ("_s + q + u") WHERE "_s + limite;
        if (onde >= 0)
            return q.left(onde + 5) + u' ' + limite + u" AND "_s + q.mid(onde + 5);
        if (grupo >= 0)
            return q.left(grupo) + u" WHERE  "_s + limite + u' ' + q.mid(grupo);
        return q + u" WHERE "_s + limite;
    }
    const QString limite = u"LIMIT "_s + n;
    if (limiteFora)
        return u"SELECT * FROM ("_s + q + u' ' + limite + u") "_s + r;
    if (onde >= 0)
        return q.left(onde) + u" WHERE "_s + q.mid(onde + 5) + u' ' + limite;
    if (grupo >= 0)
        return q.left(grupo) + u' ' + q.mid(grupo) + u' ' + limite;
    return q + u' ' + limite;
}

QString expandeMacrosPara(QString t, Servidor servidor)
{
    t = expandeMacros(t, u"LIST["_s, [servidor](QStringView corpo) { return lista(corpo, servidor); });
    t = expandeMacros(t, u"HORA["_s, [servidor](QStringView corpo) { return hora(corpo, servidor); });
    t = expandeMacros(t, u"WEEK_NUMBER["_s, [servidor](QStringView corpo) { return semanaDoAno(corpo, servidor); });
    t = expandeMacros(t, u"FIRST["_s, [servidor](QStringView corpo) { return primeiras(corpo, servidor); });
    return t;
}

// ---- Dates, day differences, weekdays and large text ----

// The number written in `parte` (blanks around it allowed); -1 when it is not one.
int numero(QStringView parte)
{
    const QStringView p = parte.trimmed();
    if (p.isEmpty())
        return -1;
    for (QChar c : p) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    return p.toInt();
}

// A month-first date ("MM/DD/YYYY") or date-time ("MM/DD/YYYY HH:MM:SS") in the server's form.
std::optional<QString> dataNoServidor(QStringView c, Servidor servidor)
{
    const bool data = c.size() == 10 && c.count(u'/') == 2;
    const bool dataHora = c.size() == 19 && c.count(u'/') == 2 && c.contains(u':');
    if (!data && !dataHora)
        return std::nullopt;
    const int mes = numero(c.mid(0, 2));
    const int dia = numero(c.mid(3, 2));
    const int ano = numero(c.mid(6, 4));
    if (!QDate::isValid(ano, mes, dia))
        return std::nullopt;
    QString novo = servidor == Servidor::Oracle
        ? QStringLiteral("%1/%2/%3").arg(dia, 2, 10, QChar(u'0')).arg(mes, 2, 10, QChar(u'0')).arg(ano, 4, 10, QChar(u'0'))
        : QStringLiteral("%1-%2-%3").arg(ano).arg(mes).arg(dia);
    if (dataHora) {
        const int h = numero(c.mid(11, 2));
        const int m = numero(c.mid(14, 2));
        const int s = numero(c.mid(17, 2));
        if (!QTime::isValid(h, m, s))
            return std::nullopt;
        novo += QStringLiteral(" %1:%2:%3").arg(h).arg(m).arg(s);
    }
    return novo;
}

// Date literals written month first become the server's own form; each literal is rewritten once, in
// its place.
QString datasLiterais(QString t, Servidor servidor)
{
    if (servidor == Servidor::Firebird)
        return t;
    const QList<Trecho> lista = literais(t);
    for (auto l = lista.crbegin(); l != lista.crend(); ++l) {   // from the right: positions stay valid
        qsizetype inicio = l->inicio + 1;
        const qsizetype fim = l->fim - 1;
        while (inicio < fim && ehBranco(t[inicio]))
            ++inicio;
        if (const auto novo = dataNoServidor(QStringView(t).mid(inicio, fim - inicio), servidor))
            t.replace(inicio, fim - inicio, *novo);
    }
    return t;
}

// An argument that is a bare literal, read as a date.
QString comoData(const QString &argumento)
{
    if (!ehLiteral(argumento))
        return argumento;
    const QStringView literal = QStringView(argumento).trimmed();
    const qsizetype antes = literal.data() - argumento.data();
    return argumento.left(antes) + u"CAST("_s + literal.toString() + u" AS DATE)"_s + argumento.mid(antes + literal.size());
}

// UDF_DAYSBETWEEN(A, B) and UDF_DAYSPAN(A, B): the whole number of days between A and B.
QString diferencaEmDias(QString t)
{
    if (!contem(t, u"UDF_"_s))
        return t;
    const RegraDeChamada regra = [](QStringView texto, const Chamada &c) -> std::optional<QString> {
        const QStringList args = divideArgumentos(c.argumentos(texto));
        if (args.size() != 2)
            return std::nullopt;
        return u"ABS(CAST("_s + comoData(args[0]) + u'-' + comoOperando(comoData(args[1])) + u" AS INTEGER))"_s;
    };
    t = reescreveChamadas(t, u"UDF_DAYSPAN"_s, true, regra);
    return reescreveChamadas(t, u"UDF_DAYSBETWEEN"_s, true, regra);
}

// UDF_WEEKDAY(D): the day of the week of D, Sunday 0.
QString diaDaSemana(QString t, Servidor servidor)
{
    if (!contem(t, u"UDF_"_s))
        return t;
    return reescreveChamadas(t, u"UDF_WEEKDAY"_s, true, [servidor](QStringView texto, const Chamada &c) {
        const QString d = comoData(c.argumentos(texto).toString());
        if (servidor == Servidor::Firebird)
            return std::optional<QString>(u"EXTRACT(WEEKDAY FROM "_s + d + u')');
        return std::optional<QString>(u"(CAST(TO_CHAR("_s + d + u", 'D') AS INTEGER)-1)"_s);
    });
}

// TI_BLOB(X) and dbms_lob.substr(X, ...): a large text column read as text; only Oracle needs the call.
QString textoLongo(QString t, Servidor servidor)
{
    const RegraDeChamada regra = [servidor](QStringView texto, const Chamada &c) {
        const QStringView args = c.argumentos(texto);
        if (servidor == Servidor::Oracle)
            return std::optional<QString>(u"dbms_lob.substr("_s + args.toString() + u") "_s);
        return std::optional<QString>(divideArgumentos(args).constFirst());
    };
    t = reescreveChamadas(t, u"dbms_lob.substr", true, regra);
    return reescreveChamadas(t, u"TI_BLOB", true, regra);
}

// A portable name left over has no form on this server.
void recusaFuncaoDesconhecida(const QString &t)
{
    const qsizetype p = buscaPalavra(t, u"UDF_"_s);
    if (p < 0)
        return;
    qsizetype fim = p + 4;
    while (fim < t.size() && ehDePalavra(t[fim]))
        ++fim;
    throw EDatabaseError(QStringLiteral("Função não reconhecida.\r\n\r\n") + t.mid(p, fim - p)
                         + QStringLiteral("\r\n\r\nImpossível continuar."));
}

} // namespace

QString TradutorSQL::traduz(const QString &sql, const QString &driver)
{
    const Servidor servidor = servidorDo(driver);
    if (sql == m_sqlOriginal && driver == m_driverAnterior)
        return m_sqlAnterior;

    QString t = substituiTodos(sql, QStringLiteral("DESCENDING"), QStringLiteral("DESC"));
    t = renomeiaFuncoes(t);
    switch (servidor) {
    case Servidor::Firebird:
        t = paraFirebird(t);
        break;
    case Servidor::Oracle:
        t = paraOracle(t, colunasDaTabela);
        break;
    case Servidor::PostgreSQL:
        t = paraPostgreSQL(t);
        break;
    }
    if (servidor != Servidor::Firebird)
        t = foraDoFirebird(t);
    t = expandeMacrosPara(t, servidor);
    t = datasLiterais(t, servidor);
    t = diferencaEmDias(t);
    t = diaDaSemana(t, servidor);
    t = textoLongo(t, servidor);
    recusaFuncaoDesconhecida(t);

    m_sqlOriginal = sql;
    m_sqlAnterior = t;
    m_driverAnterior = driver;
    return t;
}
