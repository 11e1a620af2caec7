// Statements written in the Firebird form, with the portable UDF_ names and the bracket macros, run on
// the real servers through the query component: the same rows must come back on every server.
#include "servidorteste.h"

#include "data/dberro.h"
#include "data/tiquery.h"

using namespace Qt::StringLiterals;

namespace {

// One statement in the Firebird form and the rows it must return on every server; the expected
// rows are written against the three rows preparaBase inserts.
struct Consulta
{
    QString sql;
    QString linhas;   // rows joined by "|", columns by ";", numbers in their shortest form
};

// A value as the comparison sees it: numbers (also those a server gives as text, "08") in their
// shortest form, anything else as text.
QString celula(const TTIField &f)
{
    // asString is the one conversion used for every column, so the comparison does not depend on
    // how each server types a value.
    const QString s = f.asString();
    bool numero = false;
    const double v = s.toDouble(&numero);
    // Fifteen significant digits in 'g' form drop trailing zeros: "10.50" becomes "10.5", "11.00"
    // becomes "11" and "08" becomes "8".
    return numero ? QString::number(v, 'g', 15) : s;
}

// Reads the query from its current position to the end, so a query's rows can be read this way
// only once; the text has the same layout as Consulta::linhas.
QString linhasDe(TTIQuery &q)
{
    QStringList linhas;
    for (; !q.eof(); q.next()) {
        QStringList colunas;
        for (int i = 0; i < q.fieldCount(); ++i)
            colunas << celula(q.field(i));
        linhas << colunas.join(u';');
    }
    return linhas.join(u'|');
}

} // namespace

// Parameterised fixture instantiated by the macro at the end of the file; preparaBase builds the
// NOTA table that every test here reads.
class TraduzSQLServidorTest : public ServidorTeste
{
protected:
    void preparaBase() override
    {
        // PostgreSQL gets TEXT for the long text column; any other server gets the Firebird blob
        // type.
        const QString textoLongo = ehPG() ? u"TEXT"_s : u"BLOB SUB_TYPE TEXT"_s;
        executa(u"CREATE TABLE NOTA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), COD VARCHAR(10), "
                "VALOR NUMERIC(15,2), EMISSAO DATE, ENTRADA DATE, CRIADO TIMESTAMP, H1 TIME, H2 TIME, OBS "_s
                + textoLongo + u')');
        executa(u"INSERT INTO NOTA VALUES (1, 'ANA', 'A1', 10.50, '2023-12-31', '2023-12-01', "
                "'2023-12-31 23:59:00', '08:00:00', '09:30:00', 'obs um')"_s);
        // Row 2 holds the empty COD, the NULL OBS and an H2 earlier than H1, so its minutes
        // between H2 and H1 are expected as 15, not -15.
        executa(u"INSERT INTO NOTA VALUES (2, 'BIA', '', 20.00, '2024-01-05', '2023-12-31', "
                "'2024-01-05 08:05:09', '10:15:00', '10:00:00', NULL)"_s);
        // Row 3 holds NULL in NOME, VALOR, CRIADO, H1 and H2 and equal dates, which the queries
        // filter out or expect as 0.
        executa(u"INSERT INTO NOTA VALUES (3, NULL, 'C3', NULL, '2024-01-06', '2024-01-06', NULL, NULL, NULL, "
                "'obs tres')"_s);
    }
};

TEST_P(TraduzSQLServidorTest, ConsultasDaFormaFirebirdDaoAsMesmasLinhas)
{
    // Worked numbers for row 1: VALOR 10.50 rounds to 11 and truncates to 10; 'ANA' has 'N' at 2,
    // 'A' at 1 and no 'X' (0); EMISSAO 2023-12-31 minus ENTRADA 2023-12-01 is 30 days, and ENTRADA
    // + 10 is 2023-12-11, 20 days away; 'A1' and 'C3' joined by '-' give 'A1-C3', 5 characters;
    // UDF_WEEKDAY is expected as 0 for 2023-12-31 and 6 for 2024-01-06.
    const Consulta consultas[] = {
        {u"SELECT ID FROM NOTA ORDER BY ID DESCENDING"_s, u"3|2|1"_s},
        {u"SELECT UDF_LEN(NOME), UDF_TRIM(' x ') || UDF_UPPER(COD) FROM NOTA WHERE ID = 1"_s, u"3;xA1"_s},
        {u"SELECT UDF_DAY(EMISSAO), UDF_MONTH(EMISSAO), UDF_YEAR(EMISSAO) FROM NOTA WHERE ID = 1"_s, u"31;12;2023"_s},
        {u"SELECT UDF_REPLACE(COD, 'A', 'B'), UDF_STRIP(COD, '1', '') FROM NOTA WHERE ID = 1"_s, u"B1;A"_s},
        {u"SELECT UDF_ROUNDDEC(VALOR, 0), UDF_TRUNC(VALOR) FROM NOTA WHERE ID = 1"_s, u"11;10"_s},
        {u"SELECT UDF_MINUTESBETWEEN(H2, H1) FROM NOTA WHERE ID < 3 ORDER BY ID"_s, u"90|15"_s},
        {u"SELECT UDF_HOUR(H1), UDF_MINUTE(H1), UDF_HOUR(H2) FROM NOTA WHERE ID = 2"_s, u"10;15;10"_s},
        {u"SELECT POSITION('N', NOME), POSITION('A' IN NOME), POSITION ('X', NOME) FROM NOTA WHERE ID = 1"_s,
         u"2;1;0"_s},
        {u"SELECT ID FROM NOTA WHERE POSITION('I', NOME) = 2"_s, u"2"_s},
        {u"SELECT SUBSTRING(NOME FROM 2 FOR 1), SUBSTRING(NOME FROM 2) FROM NOTA WHERE ID = 1"_s, u"N;NA"_s},
        {u"SELECT ASCII_CHAR(65) FROM NOTA WHERE ID = 1"_s, u"A"_s},
        {u"SELECT ID FROM NOTA WHERE COD = '' OR COD <> 'A1' ORDER BY ID"_s, u"2|3"_s},
        {u"SELECT CHAR_LENGTH(LIST[COD, '-', COD]) FROM NOTA WHERE ID IN (1, 3)"_s, u"5"_s},
        {u"SELECT LIST[DISTINCT COD, ', ', COD] FROM NOTA WHERE ID = 1"_s, u"A1"_s},
        {u"SELECT WEEK_NUMBER[EMISSAO] FROM NOTA WHERE ID = 2"_s, u"1"_s},
        {u"FIRST[(SELECT NOME FROM NOTA WHERE NOME IS NOT NULL ORDER BY NOME DESCENDING) A, 'E', 1]"_s, u"BIA"_s},
        {u"FIRST[(SELECT ID FROM NOTA WHERE ID > 1 ORDER BY ID) A, 'I', 1]"_s, u"2"_s},
        {u"FIRST[(SELECT ID FROM NOTA ORDER BY ID DESC) A, 'I', 2]"_s, u"3|2"_s},
        {u"SELECT ID FROM NOTA WHERE NOME = (FIRST[(SELECT NOME FROM NOTA WHERE NOME IS NOT NULL ORDER BY NOME) N, 'E', 1])"_s, u"1"_s},
        {u"SELECT ID FROM NOTA WHERE H1 = 'HORA[01/31/2023 08:00:00, False]'"_s, u"1"_s},
        {u"SELECT ID FROM NOTA WHERE CRIADO = 'HORA[01/05/2024 08:05:09, True]'"_s, u"2"_s},
        {u"SELECT ID FROM NOTA WHERE EMISSAO = '12/31/2023'"_s, u"1"_s},
        {u"SELECT ID FROM NOTA WHERE EMISSAO BETWEEN '01/01/2024' AND '01/05/2024'"_s, u"2"_s},
        {u"SELECT ID FROM NOTA WHERE CRIADO = '01/05/2024 08:05:09'"_s, u"2"_s},
        {u"SELECT UDF_DAYSBETWEEN(EMISSAO, ENTRADA), UDF_DAYSPAN(ENTRADA, EMISSAO) FROM NOTA ORDER BY ID"_s,
         u"30;30|5;5|0;0"_s},
        {u"SELECT UDF_DAYSBETWEEN(EMISSAO, '01/01/2024'), UDF_DAYSBETWEEN(EMISSAO, ENTRADA + 10) FROM NOTA WHERE ID = 1"_s,
         u"1;20"_s},
        {u"SELECT UDF_WEEKDAY(EMISSAO), 7 - UDF_WEEKDAY(EMISSAO), UDF_WEEKDAY('01/06/2024') FROM NOTA ORDER BY ID"_s,
         u"0;7;6|5;2;6|6;1;6"_s},
        {u"SELECT TI_BLOB(OBS) FROM NOTA WHERE OBS IS NOT NULL ORDER BY ID"_s, u"obs um|obs tres"_s},
    };
    // Each statement gets its own query, and a thrown error becomes a recorded failure, so one bad
    // statement does not stop the ones after it.
    for (const Consulta &c : consultas) {
        TTIQuery q(&db());
        // SQL holds one string per line, so the statement is split at each CRLF before it is set.
        q.SQL = c.sql.split(u"\r\n"_s);
        SCOPED_TRACE(c.sql.toStdString());
        try {
            q.Open();
            // Placed after Open so a wrong result shows the translated text the server received.
            SCOPED_TRACE(q.textoTraduzido().toStdString());
            EXPECT_EQ(linhasDe(q), c.linhas);
        } catch (const EDatabaseError &e) {
            // Prints the message together with whatever textoTraduzido holds at that point, so a
            // server error can be read against the text it was given.
            ADD_FAILURE() << e.message().toStdString() << "\n" << q.textoTraduzido().toStdString();
        }
    }
}

// Only row 1 qualifies: 30 days between EMISSAO and ENTRADA and a COD starting with 'A'; row 2 has
// 5 days and an empty COD, row 3 has 0 days. Its NOME becomes the upper-cased, trimmed ' A1', that
// is 'A1'.
TEST_P(TraduzSQLServidorTest, ComandoDaFormaFirebird)
{
    TTIQuery q(&db());
    q.SQL << u"UPDATE NOTA SET NOME = UDF_UPPER(UDF_TRIM(' ' || COD))"_s
          << u"WHERE UDF_DAYSBETWEEN(EMISSAO, ENTRADA) > 10 AND SUBSTRING(COD FROM 1 FOR 1) = 'A'"_s;
    q.ExecSQL();
    EXPECT_EQ(q.rowsAffected(), 1);
    // Committed before the second query, which reads back the updated NOME.
    db().transaction().Commit();

    TTIQuery s(&db());
    s.SQL << u"SELECT NOME FROM NOTA WHERE ID = 1"_s;
    s.Open();
    EXPECT_EQ(linhasDe(s), u"A1"_s);
}

// A UDF_ name with no form for the server must fail in the translation, before any text is sent;
// the message seen through Open begins with an "Erro TIQuery.Open: " prefix ahead of the
// translator's text.
TEST_P(TraduzSQLServidorTest, NomeSemFormaNoServidorNaoChegaAoServidor)
{
    TTIQuery q(&db());
    // PostgreSQL is given UDF_WEEKNUMBER, any other server UDF_NVL.
    q.SQL << (ehPG() ? u"SELECT UDF_WEEKNUMBER(EMISSAO) FROM NOTA"_s : u"SELECT UDF_NVL(VALOR) FROM NOTA"_s);
    try {
        q.Open();
        // Reached only when Open raises nothing.
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(u"Erro TIQuery.Open: Função não reconhecida.\r\n\r\nUDF_"_s))
            << e.message().toStdString();
    }
}

// Instantiates the TEST_P cases above for the servers this macro provides.
LIVRANO_POR_SERVIDOR(TraduzSQLServidorTest);
