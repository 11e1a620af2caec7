// Tests of the query component on each server: classification, error prefixes and the failure log,
// bound values, typed values, time limits and retries under a real lock wait, PostgreSQL's transaction
// handling and reading a large result while other statements run.
#include "servidorteste.h"

#include "data/conectabanco.h"
#include "data/dberro.h"
#include "data/parametrossql.h"
#include "data/tiquery.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <future>
#include <thread>

namespace {

// Returns the message of an EDatabaseError thrown by `f`; other exceptions propagate, and a run
// without error gives "<sem erro>", which the tests compare against.
QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EDatabaseError &e) {
        return e.message();
    }
    return QStringLiteral("<sem erro>");
}

} // namespace

// In the cases below, a text counts as a command when its first six characters, in any case, spell
// UPDATE, INSERT or DELETE.
TEST(ClassificacaoTest, OsSeisPrimeirosCaracteres)
{
    struct Caso
    {
        const char *texto;
        bool comando;
    };
    const Caso casos[] = {
        {"update T set A = 1", true},
        {"INSERT INTO T VALUES (1)", true},
        {"Delete from T", true},
        {"INSERTED_AT_FIRST", true},   // only six characters are looked at
        {"SELECT * FROM T", false},
        {"\r\nUPDATE T SET A = 1", false},   // a leading line break hides the command
        {"/* x */ UPDATE T SET A = 1", false},
        {" UPDATE T", false},
        {"", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TTIQuery::ehComando(QString::fromUtf8(c.texto)), c.comando) << c.texto;
}

TEST(ParametrosTest, NomesViramPosicoesForaDeTextoEComentario)
{
    struct Caso
    {
        const char *sql, *texto, *nomes;
    };
    const Caso casos[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b", "SELECT * FROM T WHERE A = ? AND B = ?", "A,B"},
        {"SELECT ':X', \"C:Y\" FROM T WHERE A = :A", "SELECT ':X', \"C:Y\" FROM T WHERE A = ?", "A"},
        {"SELECT 'it''s :X' FROM T", "SELECT 'it''s :X' FROM T", ""},
        {"SELECT A::INTEGER FROM T -- :X\nWHERE B = :B_1", "SELECT A::INTEGER FROM T -- :X\nWHERE B = ?", "B_1"},
        {"SELECT /* :X */ 1 FROM T WHERE A = :A OR B = :A", "SELECT /* :X */ 1 FROM T WHERE A = ? OR B = ?", "A,A"},
    };
    for (const Caso &c : casos) {
        const SqlPosicional p = paraPosicional(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(p.nomes.join(u','), QString::fromUtf8(c.nomes));
    }
}

// Each test gets table T with row 1 fully filled and row 2 NULL in every column but ID.
class TIQueryTest : public ServidorTeste
{
protected:
    void preparaBase() override
    {
        executa(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                               "VALOR NUMERIC(15,2), TAXA NUMERIC(15,4), DATA DATE)"));
        executa(QStringLiteral("INSERT INTO T (ID, NOME, VALOR, TAXA, DATA) VALUES (1, 'UM', 0.30, 18.0000, '2024-01-31')"));
        executa(QStringLiteral("INSERT INTO T (ID, NOME, VALOR, TAXA, DATA) VALUES (2, NULL, NULL, NULL, NULL)"));
    }
};

TEST_P(TIQueryTest, LeValoresTipadosExatos)
{
    TTIQuery q(&db());
    q.SQL << QStringLiteral("SELECT ID, NOME, VALOR, TAXA, DATA FROM T ORDER BY ID");
    q.Open();
    ASSERT_FALSE(q.eof());
    // Column names match regardless of case.
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("UM"));
    // Amounts keep four decimal places in their raw value: 0.30 is 3000, as 12.5 is 125000.
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).asCurrency(), Amount::fromRaw(3000));
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).asString(), QStringLiteral("0.3"));   // "0.30" on PG, "0.3" on FB
    // asString drops trailing zeros: 18.0000 reads as "18".
    EXPECT_EQ(q.fieldByName(QStringLiteral("TAXA")).asString(), QStringLiteral("18"));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TAXA")).asFloat(), 18.0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2024, 1, 31));
    q.next();
    ASSERT_FALSE(q.eof());
    // Every NULL column reports isNull and reads as an empty string; a NULL amount reads as a zero
    // Amount.
    for (const char *c : {"NOME", "VALOR", "TAXA", "DATA"}) {
        EXPECT_TRUE(q.fieldByName(QString::fromLatin1(c)).isNull()) << c;
        EXPECT_EQ(q.fieldByName(QString::fromLatin1(c)).asString(), QString());
    }
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).asCurrency(), Amount());
    q.next();
    EXPECT_TRUE(q.eof());
    // Asking for an unknown column throws an error whose message names it.
    EXPECT_NE(mensagemDe([&] { q.fieldByName(QStringLiteral("NAO_EXISTE")); }).indexOf(QStringLiteral("NAO_EXISTE")), -1);

    // Large and round amounts stay exact (the Firebird driver hands them over as a double's text).
    executa(QStringLiteral("INSERT INTO T (ID, VALOR, TAXA) VALUES (3, 1234567890123.45, -12.3456)"));
    executa(QStringLiteral("INSERT INTO T (ID, VALOR, TAXA) VALUES (4, 100000.00, 0.0001)"));
    q.SQL = QStringList{QStringLiteral("SELECT VALOR, TAXA FROM T WHERE ID >= 3 ORDER BY ID")};
    q.Open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("1234567890123.45"));
    // 1234567890123.45 × 10000 = 12345678901234500 raw; -12.3456 gives -123456.
    EXPECT_EQ(q.field(0).asCurrency(), Amount::fromRaw(12345678901234500));
    EXPECT_EQ(q.field(1).asCurrency(), Amount::fromRaw(-123456));
    q.next();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("100000"));
    // Amount(100000) is built from whole units, the same value as 100000.00.
    EXPECT_EQ(q.field(0).asCurrency(), Amount(100000));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("0.0001"));

    // Values read come back as parameters unchanged, amounts too (two decimal places that a double
    // cannot hold exactly among them).
    executa(QStringLiteral("INSERT INTO T (ID, VALOR, TAXA) VALUES (5, 1.15, 0.2900)"));
    executa(QStringLiteral("INSERT INTO T (ID, VALOR, TAXA) VALUES (6, -1234567.29, 4.0700)"));
    TTIQuery busca(&db());
    busca.SQL << QStringLiteral("SELECT ID FROM T WHERE VALOR = :VALOR AND TAXA = :TAXA");
    q.SQL = QStringList{QStringLiteral("SELECT ID, VALOR, TAXA FROM T WHERE VALOR IS NOT NULL ORDER BY ID")};
    int linhas = 0;
    // Rows with VALOR set are IDs 1, 3, 4, 5 and 6, hence five passes.
    for (q.Open(); !q.eof(); q.next(), ++linhas) {
        // The value read is bound unchanged; finding the same ID shows that it compares equal to
        // the stored NUMERIC on the server.
        busca.ParamByName(QStringLiteral("VALOR")) = q.value(1);
        busca.ParamByName(QStringLiteral("TAXA")) = q.value(2);
        busca.Open();
        ASSERT_FALSE(busca.eof()) << q.field(1).asString().toStdString();
        EXPECT_EQ(busca.field(0).asInteger(), q.field(0).asInteger());
    }
    EXPECT_EQ(linhas, 5);
}

TEST_P(TIQueryTest, ValoresComApostrofoChegamLigados)
{
    // The value holds an apostrophe, a semicolon and a comment marker; bound as a parameter, it is
    // stored and found verbatim.
    const QString nome = QStringLiteral("D'Ávila'; DROP TABLE T; --");
    TTIQuery ins(&db());
    ins.SQL << QStringLiteral("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)");
    ins.ParamByName(QStringLiteral("ID")) = 3;
    // Parameter names are matched regardless of case ("nome" sets :NOME).
    ins.ParamByName(QStringLiteral("nome")) = nome;
    ins.ExecSQL();
    db().transaction().Commit();

    TTIQuery q(&db());
    q.SQL << QStringLiteral("SELECT ID FROM T WHERE NOME = :NOME");
    q.ParamByName(QStringLiteral("NOME")) = nome;
    q.Open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asInteger(), 3);

    q.SQL = QStringList{QStringLiteral("SELECT ID FROM T WHERE NOME = :OUTRO")};
    // A placeholder never given a value fails at Open with the "Erro TIQuery.Open: " prefix and
    // names the parameter.
    EXPECT_EQ(mensagemDe([&] { q.Open(); }), QStringLiteral("Erro TIQuery.Open: Parâmetro sem valor: :OUTRO"));
}

TEST_P(TIQueryTest, TextoFixoSemBrancosETextoVazioLigadoComoVazio)
{
    // CHAR columns come back as the ERP's programs read them: without the padding (Firebird pads a
    // UTF-8 CHAR(n) to 4n bytes), leading blanks kept.
    executa(QStringLiteral("CREATE TABLE F (ID INTEGER NOT NULL PRIMARY KEY, FLAG CHAR(1), COD CHAR(6), NOME VARCHAR(10))"));
    executa(QStringLiteral("INSERT INTO F (ID, FLAG, COD, NOME) VALUES (1, 'M', ' AB', 'x  ')"));
    executa(QStringLiteral("INSERT INTO F (ID, FLAG, COD, NOME) VALUES (2, NULL, '', '')"));
    TTIQuery q(&db());
    q.SQL << QStringLiteral("SELECT FLAG, COD, NOME FROM F ORDER BY ID");
    q.Open();
    // Padding is stripped from CHAR(1): 'M' comes back alone.
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("M"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral(" AB"));
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("x  "));   // VARCHAR keeps what was stored
    q.carregaRestante();
    q.next();
    // Row 2: a NULL CHAR reports isNull, while an empty CHAR(6) reads as an empty string once its
    // padding is gone.
    EXPECT_TRUE(q.field(0).isNull());
    EXPECT_EQ(q.field(1).asString(), QString());

    // An empty text binds as '' (a null QString included); only a null QVariant binds NULL.
    TTIQuery c(&db());
    c.SQL << QStringLiteral("SELECT ID FROM F WHERE NOME = :NOME");
    // Both a null and an empty QString match row 2's NOME of ''; a NULL bind would match nothing
    // with "=".
    for (const QVariant &vazio : {QVariant(QString()), QVariant(QStringLiteral(""))}) {
        c.ParamByName(QStringLiteral("NOME")) = vazio;
        c.Open();
        ASSERT_FALSE(c.eof());
        EXPECT_EQ(c.field(0).asInteger(), 2);
    }
    // IS NOT DISTINCT FROM treats NULL as equal to NULL, so a null QVariant finds row 2, whose
    // FLAG is NULL.
    c.SQL = QStringList{QStringLiteral("SELECT ID FROM F WHERE FLAG IS NOT DISTINCT FROM :FLAG")};
    c.ParamByName(QStringLiteral("FLAG")) = QVariant();
    c.Open();
    ASSERT_FALSE(c.eof());
    EXPECT_EQ(c.field(0).asInteger(), 2);
}

TEST_P(TIQueryTest, OpenExecutaComandoPelosSeisPrimeirosCaracteres)
{
    TTIQuery q(&db());
    q.SQL << QStringLiteral("update T set NOME = 'DOIS' where ID = 2");
    q.Open();
    EXPECT_TRUE(db().transaction().Active());   // ran as a command, inside the transaction
    EXPECT_EQ(q.rowsAffected(), 1);
    // A command runs under a time limit, 30 s on PostgreSQL and 60 s on Firebird.
    EXPECT_EQ(q.limiteAtualMs(), ehPG() ? 30000 : 60000);
    db().transaction().Commit();

    q.SQL = QStringList{QStringLiteral("SELECT NOME FROM T WHERE ID = 2")};
    q.Open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("DOIS"));
    EXPECT_EQ(q.limiteAtualMs(), 0);   // opening removes the limit
    // The commit above ended the transaction, and the SELECT did not leave a new one active.
    EXPECT_FALSE(db().transaction().Active());

    // With TempoLimite off, ExecSQL runs with no limit at all.
    q.TempoLimite = false;
    q.SQL = QStringList{QStringLiteral("UPDATE T SET NOME = NULL WHERE ID = 2")};
    q.ExecSQL();
    EXPECT_EQ(q.limiteAtualMs(), 0);
    // The rollback undoes the NULL update, leaving row 2 as DOIS.
    db().transaction().Rollback();
}

TEST_P(TIQueryTest, FalhasComPrefixoEMensagemNoLog)
{
    TTIQuery q(&db());
    q.SQL << QStringLiteral("SELECT * FROM NAO_EXISTE");
    EXPECT_TRUE(mensagemDe([&] { q.Open(); }).startsWith(QStringLiteral("Erro TIQuery.Open: ")));
    EXPECT_TRUE(linhasDoLog().isEmpty());   // no log line for a failed Open

    // The two SQL lines are logged joined by a blank, as the pattern below expects.
    q.SQL = QStringList{QStringLiteral("INSERT INTO NAO_EXISTE (A)"), QStringLiteral("VALUES (:SEGREDO)")};
    q.ParamByName(QStringLiteral("SEGREDO")) = QStringLiteral("valor-ligado-123");
    const QString msg = mensagemDe([&] { q.ExecSQL(); });
    EXPECT_NE(msg.indexOf(QStringLiteral("NAO_EXISTE"), 0, Qt::CaseInsensitive), -1) << msg.toStdString();
    // ExecSQL's failure carries the server's message without the Open prefix.
    EXPECT_FALSE(msg.startsWith(QStringLiteral("Erro TIQuery")));

    const QStringList log = linhasDoLog();
    ASSERT_EQ(log.size(), 1);   // one line even though the server's message has line breaks
    // Layout as linhaLog builds it: a first field of any text, empty form and user fields, the
    // timestamp, then the method, the server message in parentheses and the SQL with placeholder
    // names.
    static const QRegularExpression formato(QStringLiteral(
        "^\\|[^|]*\\|\\|\\|\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\|ExecSQL \\(.+\\): INSERT INTO NAO_EXISTE \\(A\\) VALUES \\(:SEGREDO\\)\\|$"));
    EXPECT_TRUE(formato.match(log[0]).hasMatch()) << log[0].toStdString();
    EXPECT_EQ(log[0].indexOf(QStringLiteral("valor-ligado-123")), -1);
    // The file is named after the current day with a -yyyyMMdd suffix.
    const QString arquivo = QDir(pastaLog()).entryList({QStringLiteral("*.log")}).value(0);
    EXPECT_TRUE(arquivo.endsWith(QDate::currentDate().toString(QStringLiteral("-yyyyMMdd")) + QStringLiteral(".log")));
}

TEST_P(TIQueryTest, LogSemValoresLigadosMesmoQuandoOServidorOsRepete)
{
    executa(QStringLiteral("CREATE TABLE CHAVES (CODIGO VARCHAR(30) NOT NULL PRIMARY KEY)"));
    TTIQuery q(&db());
    q.SQL << QStringLiteral("INSERT INTO CHAVES (CODIGO) VALUES (:CODIGO)");
    q.ParamByName(QStringLiteral("CODIGO")) = QStringLiteral("segredo-ligado-777");
    q.ExecSQL();
    db().transaction().Commit();
    // The duplicate key's message names the value (PostgreSQL's DETAIL, Firebird's "Problematic key value").
    const QString msg = mensagemDe([&] { q.ExecSQL(); });
    // The second insert of the same key fails with a duplicate-key error.
    EXPECT_NE(msg, QStringLiteral("<sem erro>"));
    const QStringList log = linhasDoLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].indexOf(QStringLiteral("segredo-ligado-777")), -1) << log[0].toStdString();
    // The statement is still logged with its placeholder.
    EXPECT_NE(log[0].indexOf(QStringLiteral("VALUES (:CODIGO)")), -1);

    // A two-character value, quoted back by the server's conversion error, is masked there too.
    TTIQuery curto(&db());
    // The double cast makes the server fail converting 'Zq' to an integer and quote the value in
    // its message.
    curto.SQL << QStringLiteral("UPDATE CHAVES SET CODIGO = CAST(CAST(:CURTO AS VARCHAR(10)) AS INTEGER)");
    curto.ParamByName(QStringLiteral("CURTO")) = QStringLiteral("Zq");
    // The caller still sees the value quoted; only the log line is masked.
    EXPECT_NE(mensagemDe([&] { curto.ExecSQL(); }).indexOf(QStringLiteral("\"Zq\"")), -1);
    // Both failures went into the same day's file, so the second line is index 1.
    ASSERT_EQ(linhasDoLog().size(), 2);
    EXPECT_EQ(linhasDoLog()[1].indexOf(QStringLiteral("Zq")), -1) << linhasDoLog()[1].toStdString();

    // A log that cannot be written leaves the caller's error as it was.
    QFile bloqueio(pasta() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    db().setPastaLog(pasta() + QStringLiteral("/arquivo/Logs"));
    // The duplicate insert is run again and its message is the same as before the log folder
    // changed.
    EXPECT_EQ(mensagemDe([&] { q.ExecSQL(); }), msg);
}

TEST_P(TIQueryTest, ErroNoPostgreSQLDesfazATransacaoEMantemOContexto)
{
    TTIQuery ins(&db());
    ins.SQL << QStringLiteral("INSERT INTO T (ID) VALUES (10)");
    ins.ExecSQL();
    EXPECT_TRUE(db().transaction().Active());
    TTIQuery falha(&db());
    falha.SQL << QStringLiteral("SELECT * FROM NAO_EXISTE");
    // The failure inside an open transaction is thrown like any other Open error.
    EXPECT_THROW(falha.Open(), EDatabaseError);
    EXPECT_TRUE(db().transaction().Active());   // a new transaction goes on in both cases
    db().transaction().Commit();

    TTIQuery q(&db());
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 10");
    q.Open();
    // PostgreSQL rolled the insert back with the failed statement; Firebird left the transaction alone.
    EXPECT_EQ(q.field(0).asInteger(), ehPG() ? 0 : 1);
}

TEST_P(TIQueryTest, EsperaPorBloqueioEsgotaOTempoLimite)
{
    // The second connection updates row 1 without committing, keeping the row locked.
    auto outra = outraConexao();
    TTIQuery trava(outra.get());
    trava.SQL << QStringLiteral("UPDATE T SET NOME = 'TRAVADO' WHERE ID = 1");
    trava.ExecSQL();   // holds the row's lock until rolled back

    TTIQuery q(&db());
    // A 300 ms limit turns the lock wait into a timeout instead of a hang.
    q.setTempoLimiteMs(300);
    q.SQL << QStringLiteral("UPDATE T SET NOME = 'ESPERA' WHERE ID = 1");
    QElapsedTimer t;
    t.start();
    const QString msg = mensagemDe([&] { q.ExecSQL(); });
    // Finishing far below 10 s shows the limit cut the wait short.
    EXPECT_LT(t.elapsed(), 10000);
    // The caller gets the deadlock text, two CRs, the SQL and a CRLF; the server's timeout text
    // goes only to the log.
    EXPECT_EQ(msg, QStringLiteral("ERRO PROVÁVEL DE DEADLOCK :\r\rUPDATE T SET NOME = 'ESPERA' WHERE ID = 1\r\n"));
    const QStringList log = linhasDoLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_NE(log[0].indexOf(QStringLiteral("|ExecSQL (Timeout expired: ")), -1) << log[0].toStdString();

    // Once the rollback releases the lock, the same ExecSQL succeeds.
    outra->transaction().Rollback();
    q.ExecSQL();   // the connection is usable again once the lock is gone
    db().transaction().Commit();
}

TEST_P(TIQueryTest, TryExecSQLRepeteAteOBloqueioAcabar)
{
    // Fulfilled once the other thread holds the lock, or when it fails to connect, so the wait
    // below cannot hang.
    std::promise<void> travou;
    const QString ini = gravaArquivo(QStringLiteral("outra.ini"), textoIni());
    // The thread opens its own connection from a second INI file and holds the lock for 1.2 s
    // before rolling back.
    std::thread dono([&] {
        TTIDatabase outra;
        outra.setPastaLog(pastaLog());
        QString erro;
        if (!ConectaBanco(outra, &erro, ini)) {
            travou.set_value();
            return;
        }
        {
            TTIQuery trava(&outra);
            trava.SQL << QStringLiteral("UPDATE T SET NOME = 'TRAVADO' WHERE ID = 1");
            trava.ExecSQL();
            travou.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        }
        outra.transaction().Rollback();
    });
    // The main thread starts only after the row is locked, so its first attempt must time out.
    travou.get_future().wait();

    TTIQuery q(&db());
    q.setTempoLimiteMs(300);
    q.SQL << QStringLiteral("UPDATE T SET NOME = 'DEPOIS' WHERE ID = 1");
    QElapsedTimer t;
    t.start();
    // Each 300 ms timeout is followed by a pause and another attempt, until the lock is released
    // and the update goes through.
    EXPECT_NO_THROW(q.TryExecSQL());
    dono.join();
    EXPECT_GE(t.elapsed(), 1000);   // at least one retry after a pause
    // Attempts that end in success leave no log line.
    EXPECT_TRUE(linhasDoLog().isEmpty());
    db().transaction().Commit();

    // Another error is not retried: one attempt, one log line.
    q.SQL = QStringList{QStringLiteral("UPDATE NAO_EXISTE SET A = 1")};
    t.restart();
    // An error other than a timeout is thrown on the first attempt, well before a pause would end.
    EXPECT_THROW(q.TryExecSQL(), EDatabaseError);
    EXPECT_LT(t.elapsed(), 1000);
    const QStringList log = linhasDoLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_NE(log[0].indexOf(QStringLiteral("|TryExecSQL (Tentativa: 1) (")), -1) << log[0].toStdString();
}

TEST_P(TIQueryTest, TryExecSQLDesisteNaQuartaTentativa)
{
    auto outra = outraConexao();
    TTIQuery trava(outra.get());
    trava.SQL << QStringLiteral("UPDATE T SET NOME = 'TRAVADO' WHERE ID = 1");
    trava.ExecSQL();

    TTIQuery q(&db());
    // Each attempt waits at most 200 ms for the lock that is never released.
    q.setTempoLimiteMs(200);
    q.setPausaTentativasMs(20);   // the pause between attempts is not what this case is about
    q.SQL << QStringLiteral("UPDATE T SET NOME = 'NUNCA' WHERE ID = 1");
    // After the fourth timeout the error reaches the caller, and only that last attempt is logged.
    const QString msg = mensagemDe([&] { q.TryExecSQL(); });
    EXPECT_NE(msg.indexOf(QStringLiteral("Timeout expired")), -1) << msg.toStdString();
    const QStringList log = linhasDoLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_NE(log[0].indexOf(QStringLiteral("|TryExecSQL (Tentativa: 4) (Timeout expired: ")), -1) << log[0].toStdString();
    outra->transaction().Rollback();
}

TEST_P(TIQueryTest, LeituraGrandeContinuaComConsultasNoMeio)
{
    executa(QStringLiteral("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(15,2))"));
    TTIQuery ins(&db());
    ins.SQL << QStringLiteral("INSERT INTO ITENS (ID, VALOR) VALUES (:ID, :VALOR)");
    // 3000 rows, each VALOR written as "i.25" text, all committed together after the loop.
    for (int i = 1; i <= 3000; ++i) {
        ins.ParamByName(QStringLiteral("ID")) = i;
        ins.ParamByName(QStringLiteral("VALOR")) = QStringLiteral("%1.25").arg(i);
        ins.ExecSQL();
    }
    db().transaction().Commit();

    // Lookups on the same connection: the walk's remaining rows are fetched first where the server needs it.
    for (bool conexaoPropria : {false, true}) {
        SCOPED_TRACE(conexaoPropria ? "lookups on a clone" : "lookups on the same connection");
        // The clone exists only in the pass with a separate connection; otherwise lookups share
        // `db()`.
        auto clone = conexaoPropria ? outraConexao() : nullptr;
        TTIQuery walk(&db());
        walk.SQL << QStringLiteral("SELECT ID, VALOR FROM ITENS ORDER BY ID");
        walk.Open();
        TTIQuery busca(conexaoPropria ? clone.get() : &db());
        busca.SQL << QStringLiteral("SELECT NOME FROM T WHERE ID = :ID");
        qint64 linhas = 0;
        Amount soma;
        for (; !walk.eof(); walk.next()) {
            ++linhas;
            soma += walk.field(1).asCurrency();
            // Every hundredth row runs a lookup in the middle of the walk.
            if (walk.field(0).asInteger() % 100 == 0) {
                busca.ParamByName(QStringLiteral("ID")) = 1;
                busca.Open();
                EXPECT_EQ(busca.field(0).asString(), QStringLiteral("UM"));
            }
        }
        EXPECT_EQ(linhas, 3000);
        // IDs 1..3000 sum to 4501500, × 10000 raw, plus 3000 × 0.25 = 7500000 raw: 45022500000 raw
        // in all.
        EXPECT_EQ(soma, Amount::fromRaw((3000LL * 3001 / 2) * 10000 + 3000LL * 2500));
        // Only PostgreSQL with lookups on the same connection may bring the walk into memory; the
        // other three cases must still be reading from the server.
        if (conexaoPropria || !ehPG()) {
            EXPECT_FALSE(walk.emMemoria());
        }
    }
}

TEST_P(TIQueryTest, ExclusaoPelaConsultaEBloqueada)
{
    TTIQuery q(&db());
    q.SQL << QStringLiteral("SELECT ID FROM T ORDER BY ID");
    q.Open();
    // With BloqueiaDelete at its default, Delete removes nothing and throws nothing: both rows are
    // still counted.
    q.Delete();
    q.Open();
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    EXPECT_EQ(n, 2);
    q.BloqueiaDelete = false;
    // With the block off, Delete throws EDatabaseError.
    EXPECT_THROW(q.Delete(), EDatabaseError);
}

TEST_P(TIQueryTest, ConexaoQueAcabaAntesDaConsulta)
{
    auto outra = outraConexao();
    TTIQuery q(outra.get());
    q.SQL << QStringLiteral("SELECT ID FROM T ORDER BY ID");
    q.Open();
    // Destroying the connection leaves the query closed, at eof and with a null Database.
    outra.reset();   // the query is closed and left without a connection
    EXPECT_EQ(q.Database(), nullptr);
    EXPECT_TRUE(q.eof());
    // Reopening gives a fixed message instead of touching a deleted connection.
    EXPECT_EQ(mensagemDe([&] { q.Open(); }), QStringLiteral("Erro TIQuery.Open: consulta sem conexão."));
}

TEST_P(TIQueryTest, RegistroDasInstrucoesQuandoLigado)
{
    // Turning logging on creates the log data; turning it off clears it again.
    db().SetGravaLog(true);
    ASSERT_NE(db().DadosGravaLog(), nullptr);
    TTIQuery q(&db());
    q.SQL << QStringLiteral("SELECT ID FROM T") << QStringLiteral("WHERE ID = :ID");
    q.ParamByName(QStringLiteral("ID")) = 1;
    q.Open();
    db().SetGravaLog(false);
    EXPECT_EQ(db().DadosGravaLog(), nullptr);
    // With logging off, this second Open writes nothing, so exactly one line remains.
    q.Open();
    const QStringList log = linhasDoLog();
    ASSERT_EQ(log.size(), 1);
    // The logged statement joins its lines with a blank and shows the placeholder, not the bound
    // value.
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("|SELECT ID FROM T WHERE ID = :ID|"))) << log[0].toStdString();
}

// Runs every test of the suite once with Firebird and once with PostgreSQL.
LIVRANO_POR_SERVIDOR(TIQueryTest);
