// Tests of the SQL dialect translation: one line per case, the statement as written and what Firebird,
// Oracle and PostgreSQL receive; errors, malformed text and the translation cache included.
#include "traduzsql_testutil.h"

#include <vector>

using namespace Qt::StringLiterals;
using traduzsqltest::naoReconhecida;
using traduzsqltest::traduzido;

namespace {

// One statement and the exact text each server must receive; an expected error is the text built
// by naoReconhecida, so failures and translations compare alike.
struct Caso
{
    QString sql;
    QString fb;
    QString ora;
    QString pg;
};

// Translates each case for all three drivers through traduzido; the trace names the source
// statement so a failing case can be found among many.
void verifica(const std::vector<Caso> &casos)
{
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        // Driver names are matched exactly as "FB", "Ora" and "PG"; DriverDesconhecido shows a
        // lower-case "fb" being refused.
        EXPECT_EQ(traduzido(c.sql, u"FB"_s), c.fb);
        EXPECT_EQ(traduzido(c.sql, u"Ora"_s), c.ora);
        EXPECT_EQ(traduzido(c.sql, u"PG"_s), c.pg);
    }
}

// The same text on every server.
Caso igual(const QString &sql, const QString &todos)
{
    // Used both for text no server rewrites and for an error expected on every server.
    return {sql, todos, todos, todos};
}

} // namespace

// DESCENDING becomes DESC whatever its letter case, while a rewritten UDF_ name changes only the
// function name: "select udf_len(a) from t" keeps "select" and "a" in lower case. Oracle alone
// uses length; ASCII_CHAR stays on Firebird while Oracle and PostgreSQL get CHR.
TEST(TraduzSQL, DescendingERenomes)
{
    verifica({
        igual(u"SELECT X FROM T ORDER BY DT DESCENDING\r\n"_s, u"SELECT X FROM T ORDER BY DT DESC\r\n"_s),
        igual(u"SELECT X FROM T ORDER BY DT descending"_s, u"SELECT X FROM T ORDER BY DT DESC"_s),
        {u"SELECT UDF_LEN(A), UDF_TRIM(B), UDF_UPPER(C) FROM T"_s,
         u"SELECT CHAR_LENGTH(A), TRIM(B), UPPER(C) FROM T"_s,
         u"SELECT length(A), TRIM(B), UPPER(C) FROM T"_s,
         u"SELECT CHAR_LENGTH(A), TRIM(B), UPPER(C) FROM T"_s},
        {u"select udf_len(a) from t"_s, u"select CHAR_LENGTH(a) from t"_s, u"select length(a) from t"_s,
         u"select CHAR_LENGTH(a) from t"_s},
        igual(u"SELECT UDF_DAY(D), UDF_MONTH(D), UDF_YEAR(D) FROM T"_s,
              u"SELECT EXTRACT(DAY FROM D), EXTRACT(MONTH FROM D), EXTRACT(YEAR FROM D) FROM T"_s),
        igual(u"SELECT UDF_REPLACE(A, 'x', 'y'), UDF_STRIP(B, '.', ''), UDF_TRUNC(V), UDF_ROUNDDEC(V, 2) FROM T"_s,
              u"SELECT REPLACE(A, 'x', 'y'), REPLACE(B, '.', ''), TRUNC(V), ROUND(V, 2) FROM T"_s),
        {u"SELECT ASCII_CHAR(13) FROM T"_s, u"SELECT ASCII_CHAR(13) FROM T"_s, u"SELECT CHR(13) FROM T"_s,
         u"SELECT CHR(13) FROM T"_s},
    });
}

// Each server measures a time difference its own way: Firebird divides the difference by 60,
// Oracle casts both sides to DATE and multiplies by 1440, PostgreSQL takes the EPOCH of the
// difference and divides by 60; ABS makes the order of the arguments irrelevant. A compound second
// argument is wrapped in parentheses, so FIM- (INICIO + PAUSA) subtracts the whole sum. One
// argument, a space before the parenthesis or a missing close parenthesis all give the
// unrecognised-name error.
TEST(TraduzSQL, MinutosEntre)
{
    verifica({
        {u"SELECT UDF_MINUTESBETWEEN(H1, H2) FROM T"_s,
         u"SELECT ABS(TRUNC((H1- H2) / 60)) FROM T"_s,
         u"SELECT ABS(TRUNC((CAST(H1 AS DATE)-CAST( H2 AS DATE))*1440)) FROM T"_s,
         u"SELECT ABS(TRUNC(EXTRACT(EPOCH FROM H1 -  H2) / 60))  FROM T"_s},
        {u"SELECT UDF_MINUTESBETWEEN(COALESCE(H1, H0), H2) FROM T"_s,
         u"SELECT ABS(TRUNC((COALESCE(H1, H0)- H2) / 60)) FROM T"_s,
         u"SELECT ABS(TRUNC((CAST(nvl(H1, H0) AS DATE)-CAST( H2 AS DATE))*1440)) FROM T"_s,
         u"SELECT ABS(TRUNC(EXTRACT(EPOCH FROM COALESCE(H1, H0) -  H2) / 60))  FROM T"_s},
        {u"SELECT UDF_MINUTESBETWEEN(FIM, INICIO + PAUSA) FROM T"_s,
         u"SELECT ABS(TRUNC((FIM- (INICIO + PAUSA)) / 60)) FROM T"_s,
         u"SELECT ABS(TRUNC((CAST(FIM AS DATE)-CAST( INICIO + PAUSA AS DATE))*1440)) FROM T"_s,
         u"SELECT ABS(TRUNC(EXTRACT(EPOCH FROM FIM -  (INICIO + PAUSA)) / 60))  FROM T"_s},
        {u"SELECT UDF_MINUTESBETWEEN(A, B), UDF_MINUTESBETWEEN(C, D) FROM T"_s,
         u"SELECT ABS(TRUNC((A- B) / 60)), ABS(TRUNC((C- D) / 60)) FROM T"_s,
         u"SELECT ABS(TRUNC((CAST(A AS DATE)-CAST( B AS DATE))*1440)), ABS(TRUNC((CAST(C AS DATE)-CAST( D AS DATE))*1440)) FROM T"_s,
         u"SELECT ABS(TRUNC(EXTRACT(EPOCH FROM A -  B) / 60)) , ABS(TRUNC(EXTRACT(EPOCH FROM C -  D) / 60))  FROM T"_s},
        igual(u"SELECT UDF_MINUTESBETWEEN(A) FROM T"_s, naoReconhecida(u"UDF_MINUTESBETWEEN"_s)),
        igual(u"SELECT UDF_MINUTESBETWEEN (A, B) FROM T"_s, naoReconhecida(u"UDF_MINUTESBETWEEN"_s)),
        igual(u"SELECT UDF_MINUTESBETWEEN(A, B FROM T"_s, naoReconhecida(u"UDF_MINUTESBETWEEN"_s)),
    });
}

// Oracle and PostgreSQL share the TO_CHAR form with 'HH24', 'MI' and 'DAY', while Firebird uses
// EXTRACT; UDF_DAYNAME has no Firebird form, so it is refused there only. COALESCE inside the
// argument still becomes nvl on Oracle, so the plain renames apply inside a rewritten call too.
TEST(TraduzSQL, HoraMinutoENomeDoDia)
{
    verifica({
        {u"SELECT UDF_HOUR(H), UDF_MINUTE(H) FROM T"_s,
         u"SELECT EXTRACT(HOUR FROM H), EXTRACT(MINUTE FROM H) FROM T"_s,
         u"SELECT (TO_CHAR((H),'HH24')), (TO_CHAR((H),'MI')) FROM T"_s,
         u"SELECT (TO_CHAR((H),'HH24')), (TO_CHAR((H),'MI')) FROM T"_s},
        // Every call is rewritten, not only the first.
        {u"SELECT UDF_HOUR(A), UDF_HOUR(B) FROM T"_s,
         u"SELECT EXTRACT(HOUR FROM A), EXTRACT(HOUR FROM B) FROM T"_s,
         u"SELECT (TO_CHAR((A),'HH24')), (TO_CHAR((B),'HH24')) FROM T"_s,
         u"SELECT (TO_CHAR((A),'HH24')), (TO_CHAR((B),'HH24')) FROM T"_s},
        {u"SELECT UDF_HOUR(COALESCE(A, B)) FROM T"_s,
         u"SELECT EXTRACT(HOUR FROM COALESCE(A, B)) FROM T"_s,
         u"SELECT (TO_CHAR((nvl(A, B)),'HH24')) FROM T"_s,
         u"SELECT (TO_CHAR((COALESCE(A, B)),'HH24')) FROM T"_s},
        {u"SELECT UDF_DAYNAME(D) FROM T"_s, naoReconhecida(u"UDF_DAYNAME"_s),
         u"SELECT (TO_CHAR((D),'DAY')) FROM T"_s, u"SELECT (TO_CHAR((D),'DAY')) FROM T"_s},
        igual(u"SELECT UDF_HOUR (H) FROM T"_s, naoReconhecida(u"UDF_HOUR"_s)),
    });
}

// UDF_NVL supplies 0 as the second argument and udf_copy maps to substr; neither has a Firebird
// form. The last case shows the plain renames only Oracle gets: COALESCE to nvl, CHAR_LENGTH to
// length, CURRENT_DATE to sysdate, and both CURRENT_TIMESTAMP and CURRENT_TIME to
// current_timestamp.
TEST(TraduzSQL, NvlECopy)
{
    verifica({
        {u"SELECT UDF_NVL(SUM(V)) FROM T"_s, naoReconhecida(u"UDF_NVL"_s),
         u"SELECT NVL(SUM(V),0) FROM T"_s, u"SELECT COALESCE(SUM(V),0) FROM T"_s},
        {u"SELECT UDF_NVL(A), UDF_NVL(B) FROM T"_s, naoReconhecida(u"UDF_NVL"_s),
         u"SELECT NVL(A,0), NVL(B,0) FROM T"_s, u"SELECT COALESCE(A,0), COALESCE(B,0) FROM T"_s},
        {u"SELECT udf_copy(NOME, 1, 10) FROM T"_s, naoReconhecida(u"udf_copy"_s),
         u"SELECT substr(NOME, 1, 10) FROM T"_s, u"SELECT SUBSTR(NOME, 1, 10) FROM T"_s},
        {u"SELECT COALESCE(A, 0), CHAR_LENGTH(B), CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_TIME FROM T"_s,
         u"SELECT COALESCE(A, 0), CHAR_LENGTH(B), CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_TIME FROM T"_s,
         u"SELECT nvl(A, 0), length(B), sysdate, current_timestamp, current_timestamp FROM T"_s,
         u"SELECT COALESCE(A, 0), CHAR_LENGTH(B), CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_TIME FROM T"_s},
    });
}

// UDF_LENX starts a name but matches no known function, so it is refused rather than read as
// UDF_LEN followed by X.
TEST(TraduzSQL, NomesQueApenasContemUdf)
{
    // "UDF_" inside a longer name is no portable function: neither rewritten nor refused.
    verifica({
        {u"SELECT COD_UDF_LEN, T.XUDF_TRIM, UDF_LEN(NOME) FROM T"_s,
         u"SELECT COD_UDF_LEN, T.XUDF_TRIM, CHAR_LENGTH(NOME) FROM T"_s,
         u"SELECT COD_UDF_LEN, T.XUDF_TRIM, length(NOME) FROM T"_s,
         u"SELECT COD_UDF_LEN, T.XUDF_TRIM, CHAR_LENGTH(NOME) FROM T"_s},
        igual(u"SELECT UDF_LENX(NOME) FROM T"_s, naoReconhecida(u"UDF_LENX"_s)),
    });
}

// Oracle's INSTR takes the searched text first, so the arguments swap: POSITION('-', X) becomes
// INSTR( X,'-'); PostgreSQL turns the comma form into the IN form, and Firebird keeps both. Spaces
// around the second argument are carried over, hence "INSTR( X" and "IN  X". An ' IN ' inside a
// quoted literal is not the separator, a nested SUBSTRING is translated as well, and a call with
// no separator or no closing parenthesis stays as written.
TEST(TraduzSQL, Position)
{
    verifica({
        {u"SELECT POSITION('-', X) FROM T"_s, u"SELECT POSITION('-', X) FROM T"_s,
         u"SELECT INSTR( X,'-') FROM T"_s, u"SELECT POSITION('-' IN  X) FROM T"_s},
        {u"SELECT POSITION('-' IN X) FROM T"_s, u"SELECT POSITION('-' IN X) FROM T"_s,
         u"SELECT INSTR(X,'-') FROM T"_s, u"SELECT POSITION('-' IN X) FROM T"_s},
        {u"SELECT POSITION ('-', X) FROM T"_s, u"SELECT POSITION ('-', X) FROM T"_s,
         u"SELECT INSTR( X,'-') FROM T"_s, u"SELECT POSITION('-' IN  X) FROM T"_s},
        {u"SELECT position('-' in x), Y FROM T"_s, u"SELECT position('-' in x), Y FROM T"_s,
         u"SELECT INSTR(x,'-'), Y FROM T"_s, u"SELECT POSITION('-' IN x), Y FROM T"_s},
        {u"SELECT POSITION(',', SUBSTRING(X FROM 2 FOR 5)) FROM T"_s,
         u"SELECT POSITION(',', SUBSTRING(X FROM 2 FOR 5)) FROM T"_s,
         u"SELECT INSTR( SUBSTR(X,2,5),',') FROM T"_s, u"SELECT POSITION(',' IN  SUBSTR(X,2,5)) FROM T"_s},
        {u"SELECT POSITION(' IN ' IN X) FROM T"_s, u"SELECT POSITION(' IN ' IN X) FROM T"_s,
         u"SELECT INSTR(X,' IN ') FROM T"_s, u"SELECT POSITION(' IN ' IN X) FROM T"_s},
        igual(u"SELECT POSITION('-' X) FROM T"_s, u"SELECT POSITION('-' X) FROM T"_s),
        igual(u"SELECT POSITION('-', X FROM T"_s, u"SELECT POSITION('-', X FROM T"_s),
    });
}

// The FROM ... FOR form becomes SUBSTR with comma arguments on Oracle and PostgreSQL, nested calls
// included; Firebird keeps the standard form. A space before the parenthesis is kept ("SUBSTR
// (NOME,2)"), and ' FROM ' inside a literal is no keyword. The comma form, an unclosed call and a
// bare SUBSTRING are left alone.
TEST(TraduzSQL, Substring)
{
    verifica({
        {u"SELECT SUBSTRING(NOME FROM 1 FOR 10) FROM T"_s, u"SELECT SUBSTRING(NOME FROM 1 FOR 10) FROM T"_s,
         u"SELECT SUBSTR(NOME,1,10) FROM T"_s, u"SELECT SUBSTR(NOME,1,10) FROM T"_s},
        {u"SELECT substring (NOME from 2) FROM T"_s, u"SELECT substring (NOME from 2) FROM T"_s,
         u"SELECT SUBSTR (NOME,2) FROM T"_s, u"SELECT SUBSTR (NOME,2) FROM T"_s},
        {u"SELECT SUBSTRING(SUBSTRING(NOME FROM 1 FOR 10) FROM 2 FOR 3) FROM T"_s,
         u"SELECT SUBSTRING(SUBSTRING(NOME FROM 1 FOR 10) FROM 2 FOR 3) FROM T"_s,
         u"SELECT SUBSTR(SUBSTR(NOME,1,10),2,3) FROM T"_s, u"SELECT SUBSTR(SUBSTR(NOME,1,10),2,3) FROM T"_s},
        {u"SELECT SUBSTRING(' FROM ' FROM 2 FOR 3) FROM T"_s, u"SELECT SUBSTRING(' FROM ' FROM 2 FOR 3) FROM T"_s,
         u"SELECT SUBSTR(' FROM ',2,3) FROM T"_s, u"SELECT SUBSTR(' FROM ',2,3) FROM T"_s},
        igual(u"SELECT SUBSTRING(NOME, 1, 3) FROM T"_s, u"SELECT SUBSTRING(NOME, 1, 3) FROM T"_s),
        igual(u"SELECT SUBSTRING(NOME FROM 1 FOR 2 FROM T"_s, u"SELECT SUBSTRING(NOME FROM 1 FOR 2 FROM T"_s),
        igual(u"SELECT SUBSTRING FROM T"_s, u"SELECT SUBSTRING FROM T"_s),
    });
}

TEST(TraduzSQL, StringVaziaNoOracle)
{
    // Firebird and PostgreSQL must receive the text unchanged; only the Oracle column differs.
    const auto soOracle = [](const QString &sql, const QString &ora) { return Caso{sql, sql, ora, sql}; };
    // Oracle stores the empty text as NULL, so a comparison with '' using = becomes IS NULL and
    // one using <>, !=, >= or <= becomes IS NOT NULL, with spaces around the replacement. Quotes
    // doubled inside a literal ('''' or 'a=''b') are no empty literal. In UPDATE only the WHERE
    // part changes; the SET assignment keeps ''. The names ST_UPDATE and SETOR do not count as
    // UPDATE or SET keywords.
    verifica({
        soOracle(u"SELECT * FROM A WHERE A.NOME = '' AND B.COD <> ''\r\n"_s,
                 u"SELECT * FROM A WHERE A.NOME  IS NULL  AND B.COD  IS NOT NULL \r\n"_s),
        soOracle(u"SELECT * FROM T WHERE X='' OR Y<>''"_s, u"SELECT * FROM T WHERE X IS NULL  OR Y IS NOT NULL "_s),
        soOracle(u"SELECT * FROM T WHERE X >= '' AND Y <= '' AND Z != ''"_s,
                 u"SELECT * FROM T WHERE X  IS NOT NULL  AND Y  IS NOT NULL  AND Z  IS NOT NULL "_s),
        soOracle(u"SELECT * FROM T WHERE X = '''' AND Y = 'a=''b'"_s, u"SELECT * FROM T WHERE X = '''' AND Y = 'a=''b'"_s),
        soOracle(u"UPDATE T SET X = '' WHERE Y = ''"_s, u"UPDATE T SET X = '' WHERE Y  IS NULL "_s),
        soOracle(u"update T set X = ''"_s, u"update T set X = ''"_s),
        soOracle(u"DELETE FROM T WHERE Y <> ''"_s, u"DELETE FROM T WHERE Y  IS NOT NULL "_s),
        soOracle(u"SELECT CASE WHEN X = '' THEN 1 END AS ST_UPDATE FROM T WHERE SETOR = ''"_s,
                 u"SELECT CASE WHEN X  IS NULL  THEN 1 END AS ST_UPDATE FROM T WHERE SETOR  IS NULL "_s),
    });
}

// As these cases show, on Oracle an AS right after a closing parenthesis is dropped, before a
// column alias and before a derived-table alias alike, even across a line break or with no spaces
// as in ")AS(D)". AS is kept after a plain name ("X AS Y", "A As X"), before a type inside CAST,
// inside a literal, and at the end of the text with nothing after it.
TEST(TraduzSQL, AsAntesDeApelidoNoOracle)
{
    const auto soOracle = [](const QString &sql, const QString &ora) { return Caso{sql, sql, ora, sql}; };
    // Every server, Oracle included, must receive the text as written.
    const auto intacto = [](const QString &sql) { return Caso{sql, sql, sql, sql}; };
    verifica({
        soOracle(u"SELECT SUM(X) AS TOTAL FROM (SELECT X FROM T) AS D"_s,
                 u"SELECT SUM(X)  TOTAL FROM (SELECT X FROM T)  D"_s),
        soOracle(u"select sum(x) as total from (select x from t)\r\nas d"_s,
                 u"select sum(x)  total from (select x from t)\r\n d"_s),
        soOracle(u"SELECT D.X FROM (SELECT 1 X FROM DUAL)AS(D)"_s, u"SELECT D.X FROM (SELECT 1 X FROM DUAL)(D)"_s),
        intacto(u"SELECT CAST((A+B) AS NUMERIC(12,4)), X AS Y, CASE WHEN BASE > 0 THEN 1 END FROM T"_s),
        intacto(u"SELECT CAST(TRIM(A) AS CHAR(10)), CAST(F(D) AS DATE), CAST(F(D) AS TIMESTAMP) FROM T"_s),
        intacto(u"SELECT CAST(F(A) AS VARCHAR(10)), CAST(F(A) AS DOUBLE PRECISION), CAST(F(A) AS BIGINT) FROM T"_s),
        intacto(u"SELECT 'F(X) AS Y', A As X, 'CAsa' FROM T"_s),
        intacto(u"SELECT (X) AS"_s),
    });
}

// On Oracle, alias.* is expanded from colunasDaTabela when the query has DISTINCT or GROUP BY; the
// alias is found in FROM with or without AS, or is the table name itself. NOTA gives ID and
// NUMERO, so N.* becomes "N.ID, N.NUMERO " with a trailing space. A prefix that is no alias in
// FROM, ITEM listed after a comma, CLIENTE, a SELECT with neither keyword, and an expression
// before ".*" stay as written.
TEST(TraduzSQL, ColunasExpandidasNoOracle)
{
    const auto soOracle = [](const QString &sql, const QString &ora) { return Caso{sql, sql, ora, sql}; };
    const auto intacto = [](const QString &sql) { return Caso{sql, sql, sql, sql}; };
    verifica({
        soOracle(u"SELECT DISTINCT N.*, I.PRODUTO FROM NOTA N JOIN ITEM I ON I.ID = N.ID"_s,
                 u"SELECT DISTINCT N.ID, N.NUMERO , I.PRODUTO FROM NOTA N JOIN ITEM I ON I.ID = N.ID"_s),
        soOracle(u"SELECT I.*, COUNT(*) FROM ITEM I\r\nGROUP BY I.ID, I.PRODUTO"_s,
                 u"SELECT I.ID, I.PRODUTO , COUNT(*) FROM ITEM I\r\nGROUP BY I.ID, I.PRODUTO"_s),
        soOracle(u"SELECT DISTINCT n.* FROM nota AS n"_s, u"SELECT DISTINCT n.ID, n.NUMERO  FROM nota AS n"_s),
        soOracle(u"SELECT DISTINCT NOTA.* FROM NOTA"_s, u"SELECT DISTINCT NOTA.ID, NOTA.NUMERO  FROM NOTA"_s),
        intacto(u"SELECT DISTINCT X.* FROM NOTA N"_s),
        intacto(u"SELECT DISTINCT ITEM.* FROM NOTA, ITEM"_s),
        intacto(u"SELECT DISTINCT C.* FROM CLIENTE C"_s),
        intacto(u"SELECT N.* FROM NOTA N"_s),
        intacto(u"SELECT DISTINCT F(N).* FROM NOTA N"_s),
    });
}

// LIST[value, separator, order] becomes LIST on Firebird and STRING_AGG on PostgreSQL, both
// dropping the third item; Oracle builds XMLAGG ordered by that item, then two REGEXP_REPLACE
// calls built from the separator, the first collapsing runs of the same value and the second
// removing doubled separators. Without the third item Oracle has no ORDER BY, and on Oracle
// DISTINCT is removed. A separator holding "]" still ends at its quote. One item, a non-literal
// separator, a missing "]" and BLIST are not the macro.
TEST(TraduzSQL, MacroList)
{
    verifica({
        {u"SELECT LIST[NOME, ', ', NOME] FROM T"_s, u"SELECT LIST(NOME, ', ') FROM T"_s,
         u"SELECT REGEXP_REPLACE( REGEXP_REPLACE( XMLAGG(XMLELEMENT(E,NOME,', ').EXTRACT('//text()') ORDER BY  NOME).GETCLOBVAL() ,'([^, ]+)(, \\1)*(, |$)', '\\1\\3') ,'(, , )','')  FROM T"_s,
         u"SELECT STRING_AGG(NOME, ', ') FROM T"_s},
        {u"SELECT LIST[DISTINCT NOME, ',', NOME] FROM T"_s, u"SELECT LIST(DISTINCT NOME, ',') FROM T"_s,
         u"SELECT REGEXP_REPLACE( REGEXP_REPLACE( XMLAGG(XMLELEMENT(E, NOME,',').EXTRACT('//text()') ORDER BY  NOME).GETCLOBVAL() ,'([^,]+)(,\\1)*(,|$)', '\\1\\3') ,'(,,)','')  FROM T"_s,
         u"SELECT STRING_AGG(DISTINCT NOME, ',') FROM T"_s},
        {u"SELECT LIST[COALESCE(A, B), ';', A] FROM T"_s, u"SELECT LIST(COALESCE(A, B), ';') FROM T"_s,
         u"SELECT REGEXP_REPLACE( REGEXP_REPLACE( XMLAGG(XMLELEMENT(E,nvl(A, B),';').EXTRACT('//text()') ORDER BY  A).GETCLOBVAL() ,'([^;]+)(;\\1)*(;|$)', '\\1\\3') ,'(;;)','')  FROM T"_s,
         u"SELECT STRING_AGG(COALESCE(A, B), ';') FROM T"_s},
        {u"SELECT LIST[A, ']', A] FROM T"_s, u"SELECT LIST(A, ']') FROM T"_s,
         u"SELECT REGEXP_REPLACE( REGEXP_REPLACE( XMLAGG(XMLELEMENT(E,A,']').EXTRACT('//text()') ORDER BY  A).GETCLOBVAL() ,'([^]]+)(]\\1)*(]|$)', '\\1\\3') ,'(]])','')  FROM T"_s,
         u"SELECT STRING_AGG(A, ']') FROM T"_s},
        {u"SELECT LIST[A, ','], LIST[B, ';'] FROM T"_s, u"SELECT LIST(A, ','), LIST(B, ';') FROM T"_s,
         u"SELECT REGEXP_REPLACE( REGEXP_REPLACE( XMLAGG(XMLELEMENT(E,A,',').EXTRACT('//text()')).GETCLOBVAL() ,'([^,]+)(,\\1)*(,|$)', '\\1\\3') ,'(,,)','') , REGEXP_REPLACE( REGEXP_REPLACE( XMLAGG(XMLELEMENT(E,B,';').EXTRACT('//text()')).GETCLOBVAL() ,'([^;]+)(;\\1)*(;|$)', '\\1\\3') ,'(;;)','')  FROM T"_s,
         u"SELECT STRING_AGG(A, ','), STRING_AGG(B, ';') FROM T"_s},
        igual(u"SELECT LIST[A] FROM T"_s, u"SELECT LIST[A] FROM T"_s),
        igual(u"SELECT LIST[A, B] FROM T"_s, u"SELECT LIST[A, B] FROM T"_s),
        igual(u"SELECT LIST[A, ',', A FROM T"_s, u"SELECT LIST[A, ',', A FROM T"_s),
        igual(u"SELECT BLIST[A, ','] FROM T"_s, u"SELECT BLIST[A, ','] FROM T"_s),
    });
}

// HORA[mm/dd/yyyy hh:mm:ss, flag] inside quotes: on Firebird a false flag (False or 0) keeps only
// the time and a true flag (true or 1, any case) keeps date and time as written; Oracle gets
// day/month/year and PostgreSQL year-month-day, both with unpadded time fields, so 08:30:00
// becomes 8:30:0. An unknown flag or a missing date leaves the literal alone. WEEK_NUMBER ignores
// inner spaces, giving EXTRACT(WEEK) on Firebird and TO_CHAR with 'IW' elsewhere; an empty one
// stays.
TEST(TraduzSQL, MacrosHoraESemana)
{
    verifica({
        {u"SELECT * FROM T WHERE H = 'HORA[01/31/2023 08:30:00, False]'"_s,
         u"SELECT * FROM T WHERE H = '08:30:00'"_s, u"SELECT * FROM T WHERE H = '31/01/2023 8:30:0'"_s,
         u"SELECT * FROM T WHERE H = '2023-1-31 8:30:0'"_s},
        {u"SELECT * FROM T WHERE H = 'HORA[01/31/2023 08:30:00, 0]'"_s,
         u"SELECT * FROM T WHERE H = '08:30:00'"_s, u"SELECT * FROM T WHERE H = '31/01/2023 8:30:0'"_s,
         u"SELECT * FROM T WHERE H = '2023-1-31 8:30:0'"_s},
        {u"SELECT * FROM T WHERE H = 'HORA[01/31/2023 08:30:00, true]'"_s,
         u"SELECT * FROM T WHERE H = '01/31/2023 08:30:00'"_s, u"SELECT * FROM T WHERE H = '31/01/2023 8:30:0'"_s,
         u"SELECT * FROM T WHERE H = '2023-1-31 8:30:0'"_s},
        {u"SELECT * FROM T WHERE H = 'HORA[01/31/2023 08:30:00, 1]'"_s,
         u"SELECT * FROM T WHERE H = '01/31/2023 08:30:00'"_s, u"SELECT * FROM T WHERE H = '31/01/2023 8:30:0'"_s,
         u"SELECT * FROM T WHERE H = '2023-1-31 8:30:0'"_s},
        igual(u"SELECT 'HORA[01/31/2023 08:30:00, talvez]' FROM T"_s, u"SELECT 'HORA[01/31/2023 08:30:00, talvez]' FROM T"_s),
        igual(u"SELECT 'HORA[08:30]' FROM T"_s, u"SELECT 'HORA[08:30]' FROM T"_s),
        {u"SELECT WEEK_NUMBER[ DT ] FROM T"_s, u"SELECT EXTRACT(WEEK FROM DT) FROM T"_s,
         u"SELECT TO_CHAR(DT,'IW') FROM T"_s, u"SELECT TO_CHAR(DT,'IW') FROM T"_s},
        igual(u"SELECT WEEK_NUMBER[ ] FROM T"_s, u"SELECT WEEK_NUMBER[ ] FROM T"_s),
    });
}

// FIRST[(query) alias, kind, n]: Firebird always gets SELECT FIRST n. For kind 'E' Oracle filters
// an outer SELECT * on ROWNUM, and PostgreSQL appends LIMIT inside and keeps the alias. For kind
// 'I' Oracle adds "ROWNUM <= n AND" to the query's WHERE, or inserts a WHERE before GROUP BY or
// ORDER BY, and PostgreSQL appends LIMIT at the end. Line breaks inside become spaces, DESCENDING
// becomes DESC, and a trailing CRLF is kept.
TEST(TraduzSQL, MacroFirst)
{
    // The last four cases lack the closing parenthesis, the count, a SELECT, or the closing
    // bracket, and each stays as written on every server.
    verifica({
        {u"FIRST[(SELECT X FROM T ORDER BY D DESC) A, 'E', 1]"_s, u"SELECT FIRST 1  X FROM T ORDER BY D DESC"_s,
         u"SELECT * FROM (SELECT X FROM T ORDER BY D DESC) WHERE ROWNUM <= 1"_s,
         u"SELECT * FROM (SELECT X FROM T ORDER BY D DESC LIMIT 1) A"_s},
        {u"FIRST[(SELECT X\r\nFROM T ORDER BY D DESCENDING) A,\r\n'E', 1]\r\n"_s, u"SELECT FIRST 1  X FROM T ORDER BY D DESC\r\n"_s,
         u"SELECT * FROM (SELECT X FROM T ORDER BY D DESC) WHERE ROWNUM <= 1\r\n"_s,
         u"SELECT * FROM (SELECT X FROM T ORDER BY D DESC LIMIT 1) A\r\n"_s},
        {u"FIRST[(SELECT X FROM T WHERE Y = 1) A, 'I', 5]"_s, u"SELECT FIRST 5  X FROM T WHERE Y = 1"_s,
         u"SELECT X FROM T WHERE ROWNUM <= 5 AND  Y = 1"_s, u"SELECT X FROM T  WHERE  Y = 1 LIMIT 5"_s},
        {u"FIRST[(SELECT X FROM T ORDER BY X) A, 'I', 5]"_s, u"SELECT FIRST 5  X FROM T ORDER BY X"_s,
         u"SELECT X FROM T  WHERE  ROWNUM <= 5 ORDER BY X"_s, u"SELECT X FROM T  ORDER BY X LIMIT 5"_s},
        {u"FIRST[(SELECT X, COUNT(*) FROM T GROUP BY X ORDER BY 2) A, 'I', 3]"_s,
         u"SELECT FIRST 3  X, COUNT(*) FROM T GROUP BY X ORDER BY 2"_s,
         u"SELECT X, COUNT(*) FROM T  WHERE  ROWNUM <= 3 GROUP BY X ORDER BY 2"_s,
         u"SELECT X, COUNT(*) FROM T  GROUP BY X ORDER BY 2 LIMIT 3"_s},
        {u"FIRST[(SELECT X FROM T) A, 'I', 2]"_s, u"SELECT FIRST 2  X FROM T"_s, u"SELECT X FROM T WHERE ROWNUM <= 2"_s,
         u"SELECT X FROM T LIMIT 2"_s},
        // The kind is the marker after the alias, whatever the query's own literals hold.
        {u"FIRST[(SELECT X FROM T WHERE K = 'E') A, 'I', 1]"_s, u"SELECT FIRST 1  X FROM T WHERE K = 'E'"_s,
         u"SELECT X FROM T WHERE ROWNUM <= 1 AND  K = 'E'"_s, u"SELECT X FROM T  WHERE  K = 'E' LIMIT 1"_s},
        // Only the query's own WHERE and ORDER BY count, not a derived table's.
        {u"FIRST[(SELECT X FROM (SELECT X FROM T WHERE Y = 1) D ORDER BY X) A, 'I', 1]"_s,
         u"SELECT FIRST 1  X FROM (SELECT X FROM T WHERE Y = 1) D ORDER BY X"_s,
         u"SELECT X FROM (SELECT X FROM T WHERE Y = 1) D  WHERE  ROWNUM <= 1 ORDER BY X"_s,
         u"SELECT X FROM (SELECT X FROM T WHERE Y = 1) D  ORDER BY X LIMIT 1"_s},
        {u"SELECT A FROM T WHERE A = (FIRST[(SELECT B FROM U) V, 'E', 1])"_s,
         u"SELECT A FROM T WHERE A = (SELECT FIRST 1  B FROM U)"_s,
         u"SELECT A FROM T WHERE A = (SELECT * FROM (SELECT B FROM U) WHERE ROWNUM <= 1)"_s,
         u"SELECT A FROM T WHERE A = (SELECT * FROM (SELECT B FROM U LIMIT 1) V)"_s},
        igual(u"FIRST[(SELECT X FROM T A, 'E', 1]"_s, u"FIRST[(SELECT X FROM T A, 'E', 1]"_s),
        igual(u"FIRST[(SELECT X FROM T) A, 'E']"_s, u"FIRST[(SELECT X FROM T) A, 'E']"_s),
        igual(u"FIRST[(UPDATE T) A, 'E', 1]"_s, u"FIRST[(UPDATE T) A, 'E', 1]"_s),
        igual(u"FIRST[(SELECT X FROM T) A, 'E', 1"_s, u"FIRST[(SELECT X FROM T) A, 'E', 1"_s),
    });
}

// Quoted month/day/year dates stay on Firebird and become day/month/year on Oracle and
// year-month-day on PostgreSQL, so '01/02/2023' (2 January) gives '02/01/2023' and '2023-1-2'.
// Spaces inside the fields are accepted, '1 /5 /2023' giving '05/01/2023' on Oracle, and a leading
// space is kept. Times come out unpadded, 08:05:09 as 8:5:9. A date that does not exist (30
// February), hour 25, a trailing space, letters, dashes or a literal holding more text are left
// unchanged.
TEST(TraduzSQL, DatasLiterais)
{
    verifica({
        {u"SELECT * FROM T WHERE D = '12/31/2023'"_s, u"SELECT * FROM T WHERE D = '12/31/2023'"_s,
         u"SELECT * FROM T WHERE D = '31/12/2023'"_s, u"SELECT * FROM T WHERE D = '2023-12-31'"_s},
        {u"SELECT * FROM T WHERE D = '01/05/2023 08:05:09'"_s, u"SELECT * FROM T WHERE D = '01/05/2023 08:05:09'"_s,
         u"SELECT * FROM T WHERE D = '05/01/2023 8:5:9'"_s, u"SELECT * FROM T WHERE D = '2023-1-5 8:5:9'"_s},
        {u"WHERE D BETWEEN '01/02/2023' AND '02/01/2023'"_s, u"WHERE D BETWEEN '01/02/2023' AND '02/01/2023'"_s,
         u"WHERE D BETWEEN '02/01/2023' AND '01/02/2023'"_s, u"WHERE D BETWEEN '2023-1-2' AND '2023-2-1'"_s},
        {u"WHERE D = ' 12/31/2023' OR D = '1 /5 /2023'"_s, u"WHERE D = ' 12/31/2023' OR D = '1 /5 /2023'"_s,
         u"WHERE D = ' 31/12/2023' OR D = '05/01/2023'"_s, u"WHERE D = ' 2023-12-31' OR D = '2023-1-5'"_s},
        // Only the literal itself: the same characters elsewhere stay as written.
        {u"WHERE D = '12/31/2023' AND X = 'Data 12/31/2023'"_s, u"WHERE D = '12/31/2023' AND X = 'Data 12/31/2023'"_s,
         u"WHERE D = '31/12/2023' AND X = 'Data 12/31/2023'"_s, u"WHERE D = '2023-12-31' AND X = 'Data 12/31/2023'"_s},
        igual(u"WHERE D = '02/30/2023'"_s, u"WHERE D = '02/30/2023'"_s),
        igual(u"WHERE D = '01/05/2023 25:00:00'"_s, u"WHERE D = '01/05/2023 25:00:00'"_s),
        igual(u"WHERE D = '12/31/2023 ' OR X = 'AB/CD/EFGH' OR Y = '12-31-2023'"_s,
              u"WHERE D = '12/31/2023 ' OR X = 'AB/CD/EFGH' OR Y = '12-31-2023'"_s),
        igual(u"WHERE X = 'It''s 1/2/3/4'"_s, u"WHERE X = 'It''s 1/2/3/4'"_s),
    });
}

// Both UDF_DAYSBETWEEN and UDF_DAYSPAN become ABS(CAST(a- b AS INTEGER)) on every server; a date
// literal argument gets its per-server conversion and is wrapped in CAST(... AS DATE), and a
// compound argument is parenthesised. UDF_WEEKDAY gives EXTRACT(WEEKDAY) on Firebird and TO_CHAR
// with 'D' minus 1 elsewhere, lower-case calls included. A single argument, or no parentheses at
// all, gives the unrecognised-name error.
TEST(TraduzSQL, DiasEntreDatasEDiaDaSemana)
{
    verifica({
        igual(u"SELECT UDF_DAYSBETWEEN(D1, D2) FROM T"_s, u"SELECT ABS(CAST(D1- D2 AS INTEGER)) FROM T"_s),
        {u"SELECT UDF_DAYSPAN(D1, '12/31/2023') FROM T"_s,
         u"SELECT ABS(CAST(D1- CAST('12/31/2023' AS DATE) AS INTEGER)) FROM T"_s,
         u"SELECT ABS(CAST(D1- CAST('31/12/2023' AS DATE) AS INTEGER)) FROM T"_s,
         u"SELECT ABS(CAST(D1- CAST('2023-12-31' AS DATE) AS INTEGER)) FROM T"_s},
        {u"SELECT UDF_DAYSBETWEEN(COALESCE(D1, D0), D2) FROM T"_s,
         u"SELECT ABS(CAST(COALESCE(D1, D0)- D2 AS INTEGER)) FROM T"_s,
         u"SELECT ABS(CAST(nvl(D1, D0)- D2 AS INTEGER)) FROM T"_s,
         u"SELECT ABS(CAST(COALESCE(D1, D0)- D2 AS INTEGER)) FROM T"_s},
        igual(u"SELECT UDF_DAYSBETWEEN(D1, D2 + 30) FROM T"_s, u"SELECT ABS(CAST(D1- (D2 + 30) AS INTEGER)) FROM T"_s),
        igual(u"SELECT UDF_DAYSBETWEEN(D1) FROM T"_s, naoReconhecida(u"UDF_DAYSBETWEEN"_s)),
        {u"SELECT UDF_WEEKDAY(D) FROM T"_s, u"SELECT EXTRACT(WEEKDAY FROM D) FROM T"_s,
         u"SELECT (CAST(TO_CHAR(D, 'D') AS INTEGER)-1) FROM T"_s, u"SELECT (CAST(TO_CHAR(D, 'D') AS INTEGER)-1) FROM T"_s},
        {u"SELECT 7 - udf_weekday('01/05/2023') FROM T"_s,
         u"SELECT 7 - EXTRACT(WEEKDAY FROM CAST('01/05/2023' AS DATE)) FROM T"_s,
         u"SELECT 7 - (CAST(TO_CHAR(CAST('05/01/2023' AS DATE), 'D') AS INTEGER)-1) FROM T"_s,
         u"SELECT 7 - (CAST(TO_CHAR(CAST('2023-1-5' AS DATE), 'D') AS INTEGER)-1) FROM T"_s},
        igual(u"SELECT UDF_WEEKDAY FROM T"_s, naoReconhecida(u"UDF_WEEKDAY"_s)),
    });
}

// TI_BLOB(x) and an existing DBMS_LOB.SUBSTR call both become the bare argument on Firebird and
// PostgreSQL, dropping 4000 and 1 there; Oracle gets dbms_lob.substr in lower case with its
// arguments, followed by an extra space. TI_BLOB without parentheses is left as written.
TEST(TraduzSQL, TextoLongo)
{
    verifica({
        {u"SELECT TI_BLOB(OBS) FROM T"_s, u"SELECT OBS FROM T"_s, u"SELECT dbms_lob.substr(OBS)  FROM T"_s,
         u"SELECT OBS FROM T"_s},
        {u"SELECT DBMS_LOB.SUBSTR(OBS, 4000, 1) FROM T"_s, u"SELECT OBS FROM T"_s,
         u"SELECT dbms_lob.substr(OBS, 4000, 1)  FROM T"_s, u"SELECT OBS FROM T"_s},
        {u"SELECT TI_BLOB(COALESCE(OBS, '')) FROM T"_s, u"SELECT COALESCE(OBS, '') FROM T"_s,
         u"SELECT dbms_lob.substr(nvl(OBS, ''))  FROM T"_s, u"SELECT COALESCE(OBS, '') FROM T"_s},
        igual(u"SELECT TI_BLOB FROM T"_s, u"SELECT TI_BLOB FROM T"_s),
    });
}

// Any word starting with UDF_ that matches no known form is refused whatever its case, with the
// name given as written ("udf_Foo"); this holds inside a quoted literal too, and for the bare
// "UDF_". An unclosed "UDF_NVL(" is refused by its full name on every server, Oracle included.
TEST(TraduzSQL, NomeNaoReconhecido)
{
    verifica({
        igual(u"SELECT UDF_FOO(X) FROM T"_s, naoReconhecida(u"UDF_FOO"_s)),
        igual(u"SELECT udf_Foo (X) FROM T"_s, naoReconhecida(u"udf_Foo"_s)),
        igual(u"SELECT X FROM T WHERE N = 'UDF_X'"_s, naoReconhecida(u"UDF_X"_s)),
        igual(u"UDF_"_s, naoReconhecida(u"UDF_"_s)),
        igual(u"UDF_NVL("_s, naoReconhecida(u"UDF_NVL"_s)),
    });
}

// traduzido returns this error as text starting with "ERRO:" in place of a translation.
TEST(TraduzSQL, DriverDesconhecido)
{
    EXPECT_EQ(traduzido(u"SELECT 1 FROM T"_s, u"QIBASE"_s),
              u"ERRO: Driver de banco de dados não suportado: \"QIBASE\"."_s);
    EXPECT_EQ(traduzido(u"SELECT 1 FROM T"_s, u"fb"_s), u"ERRO: Driver de banco de dados não suportado: \"fb\"."_s);
}

// Malformed text is left as written: the server then reports it.
TEST(TraduzSQL, TextoMalFormado)
{
    // Each case is unbalanced or cut short, and each of the three drivers must return it character
    // for character, the empty text included; none holds a UDF_ name, which would be refused
    // instead.
    for (const QString &sql : {u""_s, u"("_s, u")"_s, u"'"_s, u"]"_s, u"LIST["_s, u"HORA["_s, u"WEEK_NUMBER["_s,
                               u"FIRST["_s, u"FIRST[]"_s, u"FIRST[(]"_s, u"SUBSTRING("_s, u"SUBSTRING(X FROM"_s,
                               u"POSITION("_s, u"POSITION(()"_s, u"TI_BLOB("_s, u"dbms_lob.substr"_s,
                               u"SELECT 'abc FROM T"_s, u"SELECT X.* FROM T GROUP BY"_s, u"= '"_s, u"AS"_s, u")AS "_s}) {
        SCOPED_TRACE(sql.toStdString());
        for (const QString &driver : {u"FB"_s, u"Ora"_s, u"PG"_s})
            EXPECT_EQ(traduzido(sql, driver), sql) << driver.toStdString();
    }
}

// The translator keeps its last text, driver and result: a repeat of the same pair returns the
// stored result without reading the catalogue again, which the counter on colunasDaTabela makes
// visible.
TEST(TraduzSQL, CacheDaUltimaTraducao)
{
    int consultas = 0;
    TradutorSQL tradutor;
    // Wraps the test catalogue so each lookup is counted; the Oracle expansion of N.* here costs
    // one lookup.
    tradutor.colunasDaTabela = [&consultas](const QString &tabela) {
        ++consultas;
        return traduzsqltest::colunasDoCatalogo(tabela);
    };
    // N.* under DISTINCT forces a catalogue read on Oracle, which is what makes the cache
    // observable.
    const QString sql = u"SELECT DISTINCT N.* FROM NOTA N WHERE N.TIPO = 'a'"_s;
    const QString esperado = u"SELECT DISTINCT N.ID, N.NUMERO  FROM NOTA N WHERE N.TIPO = 'a'"_s;

    EXPECT_EQ(tradutor.traduz(sql, u"Ora"_s), esperado);
    EXPECT_EQ(tradutor.traduz(sql, u"Ora"_s), esperado);
    EXPECT_EQ(consultas, 1);   // the same text again costs only the comparison

    // A failed translation keeps the last good pair.
    EXPECT_THROW(tradutor.traduz(u"SELECT UDF_NVL(X FROM T"_s, u"Ora"_s), EDatabaseError);
    // The counter stays at 1 below, so this answer came from the stored pair.
    EXPECT_EQ(tradutor.traduz(sql, u"Ora"_s), esperado);
    EXPECT_EQ(consultas, 1);

    // A text that differs only in the letter case of a literal is translated again.
    QString maiuscula = sql;
    // Only the literal changes, so the expected output differs from esperado in that literal
    // alone.
    maiuscula.replace(u"'a'"_s, u"'A'"_s);
    EXPECT_EQ(tradutor.traduz(maiuscula, u"Ora"_s), u"SELECT DISTINCT N.ID, N.NUMERO  FROM NOTA N WHERE N.TIPO = 'A'"_s);
    EXPECT_EQ(consultas, 2);

    // Another server gets its own translation.
    EXPECT_EQ(tradutor.traduz(maiuscula, u"PG"_s), maiuscula);
    // PostgreSQL has no column expansion, so the call before returns maiuscula unchanged; this
    // line drives a third driver through the same translator.
    EXPECT_EQ(tradutor.traduz(u"SELECT X FROM T ORDER BY X DESCENDING"_s, u"FB"_s), u"SELECT X FROM T ORDER BY X DESC"_s);
}
