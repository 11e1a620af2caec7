// Demo database checks run on either server through plain Qt SQL; numbers are compared at their
// column's scale, since Qt's Firebird driver hands them over through a double.
#include "demotestutil.h"

#include "demo/banco/gerador.h"
#include "efd/validadores.h"
#include "tests/aplicacaonucleo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace demoteste {

namespace {

// Helpers and checks shared by the demo database tests. abreFirebird opens a connection by file
// and abrePostgres one built by configPostgres from the LIVRANO_PG_* variables; each connection
// gets a unique name and must be released with fechaLeitura. comandoPostgres runs one
// administrative statement on the postgres database and throws on failure. The checks find tables
// by their physical names from demo::tabela and report through non-fatal gtest expectations, so
// one run lists every mismatch. Numbers become integers at their column's scale through decimal,
// and products are brought back to cents by arredonda, so totals compare exactly; semPontuacao
// strips spaces, parentheses, dots, commas, slashes and hyphens so formatted documents compare as
// digits.
QString semPontuacao(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("[ ().,/-]")));
    return s;
}

// A decimal read from the server's text as an integer at `escala`, rounded half away from zero at that
// scale: PostgreSQL gives exact text ("12.3400"), Qt's Firebird driver the text of a double
// ("5509.7300000000005"), whose noise lies far below the column's scale.
qint64 decimal(const QVariant &v, int escala)
{
    QString s = v.toString();
    // The sign is taken off first, the magnitude is rounded and the sign is put back, which gives
    // half away from zero: "-0.125" at scale 2 gives -13.
    const bool negativo = s.startsWith(u'-');
    if (negativo)
        s.remove(0, 1);
    const qsizetype ponto = s.indexOf(u'.');
    const QString inteira = ponto < 0 ? s : s.left(ponto);
    // Padding to escala + 1 digits makes sure there is a digit after the kept ones to round on; a
    // longer fraction is not cut here. "12.3400" at scale 4 gets the fraction "34000".
    const QString fracao = (ponto < 0 ? QString() : s.mid(ponto + 1)).leftJustified(escala + 1, u'0');
    // The integer part plus the first escala fraction digits form the scaled value:
    // "5509.7300000000005" at scale 2 gives 550973, and the noise after them is ignored.
    qint64 n = (inteira + fracao.left(escala)).toLongLong();
    // Only the first dropped digit decides: "0.125" at scale 2 gives 12, which the 5 raises to 13.
    if (fracao.at(escala) >= u'5')
        ++n;
    return negativo ? -n : n;
}

// Half away from zero.
qint64 arredonda(qint64 n, qint64 d)
{
    // d / 2 is added to the magnitude before the integer division: 12350 / 100 gives 124, -12350
    // gives -124, and 12349 gives 123.
    return n < 0 ? -((-n + d / 2) / d) : (n + d / 2) / d;
}

// A value as text that is the same from both servers: numbers at their column's scale, dates ISO.
QString normaliza(const QVariant &v, const demo::Coluna &coluna)
{
    // Nulls become \N, so a null and an empty string stay distinct in the digest.
    if (v.isNull())
        return QStringLiteral("\\N");
    switch (coluna.tipo.base) {
    case demo::TipoColuna::Numerico:
        // Numerics become their integer at the column's scale, so "12.3400" from PostgreSQL and
        // "12.340000000000001" from Firebird both give 1234 at scale 2.
        return QString::number(decimal(v, coluna.tipo.escala));
    case demo::TipoColuna::Data:
        return v.toDate().toString(Qt::ISODate);
    default:
        // CHAR: Firebird's driver pads a UTF-8 CHAR(n) to 4n bytes, PostgreSQL's to n characters.
        return coluna.tipo.fixo ? v.toString().trimmed() : v.toString();
    }
}

QSqlQuery consulta(QSqlDatabase db, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(db);
    // Forward-only, since every caller reads its rows once, in order.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    // A failed statement is recorded as a non-fatal failure and the inactive query is still
    // returned, so the caller's next() just yields no rows.
    if (!q.exec())
        ADD_FAILURE() << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
    return q;
}

QString fisico(demo::tab::Id id)
{
    return demo::tabela(id).nomeFisico;
}

} // namespace

void garanteAplicacao()
{
    garanteAplicacaoNucleo();
}

demo::ConexaoPostgres configPostgres(const QString &base)
{
    demo::ConexaoPostgres c;
    c.host = qEnvironmentVariable("LIVRANO_PG_HOST");
    // The port defaults to 5432 and the user to postgres; host and password stay empty when unset.
    c.porta = qEnvironmentVariable("LIVRANO_PG_PORT", QStringLiteral("5432")).toInt();
    c.usuario = qEnvironmentVariable("LIVRANO_PG_USER", QStringLiteral("postgres"));
    c.senha = qEnvironmentVariable("LIVRANO_PG_PASSWORD");
    c.base = base;
    return c;
}

QString motivoSemPostgres()
{
    // An empty result means the PostgreSQL tests may run; otherwise the text is the skip message.
    if (qEnvironmentVariable("LIVRANO_PG_HOST").isEmpty())
        return QStringLiteral("PostgreSQL not configured: set LIVRANO_PG_HOST and LIVRANO_PG_PORT "
                              "(bash scripts/test.sh starts a throwaway server and sets them)");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("PostgreSQL not available: the Qt QPSQL driver is missing");
    return {};
}

void comandoPostgres(const QString &sql)
{
    // Administrative statements such as CREATE and DROP DATABASE always run from the postgres
    // maintenance database, never from the database they act on.
    const demo::ConexaoPostgres c = configPostgres(QStringLiteral("postgres"));
    const QString nome = QStringLiteral("livrano-demo-teste-adm");
    QString erro;
    {
        QSqlDatabase adm = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        adm.setHostName(c.host);
        adm.setPort(c.porta);
        adm.setUserName(c.usuario);
        adm.setPassword(c.senha);
        adm.setDatabaseName(QStringLiteral("postgres"));
        if (!adm.open()) {
            erro = adm.lastError().text();
        } else {
            QSqlQuery q(adm);
            if (!q.exec(sql))
                erro = q.lastError().text();
        }
        adm.close();
    }
    QSqlDatabase::removeDatabase(nome);
    // The error is thrown only after the connection is removed, so the fixed connection name is
    // free for the next call.
    if (!erro.isEmpty())
        throw std::runtime_error((sql + QStringLiteral(": ") + erro).toStdString());
}

void apagaBasePostgres(const QString &base)
{
    try {
        comandoPostgres(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(base));
    } catch (const std::exception &) {
        // Nothing to drop, or a server gone: the test already said what went wrong.
    }
}

QSqlDatabase abreFirebird(const QString &arquivo)
{
    // A fresh UUID as the connection name lets several connections be open at once, as when one
    // test reads Firebird and PostgreSQL side by side.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QUuid::createUuid().toString());
    db.setDatabaseName(arquivo);
    db.setUserName(QStringLiteral("SYSDBA"));
    // Sets a UTF8 character set for the connection, so accented text is read the same way as from
    // PostgreSQL.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    // High precision asks the driver not to convert numerics to double; decimal copes with
    // double-shaped text either way.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    EXPECT_TRUE(db.open()) << qPrintable(db.lastError().text());
    return db;
}

QSqlDatabase abrePostgres(const demo::ConexaoPostgres &c)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QUuid::createUuid().toString());
    db.setHostName(c.host);
    db.setPort(c.porta);
    db.setUserName(c.usuario);
    db.setPassword(c.senha);
    db.setDatabaseName(c.base);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    EXPECT_TRUE(db.open()) << qPrintable(db.lastError().text());
    return db;
}

void fechaLeitura(QSqlDatabase &db)
{
    // The name is saved and the caller's handle is reset to an empty QSqlDatabase before
    // removeDatabase, so the caller's copy no longer holds the connection; db cannot be used
    // afterwards.
    const QString nome = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nome);
}

QMap<QString, qint64> contagens(QSqlDatabase db)
{
    QMap<QString, qint64> r;
    for (const demo::Tabela &t : demo::esquema()) {
        QSqlQuery q = consulta(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.nomeFisico));
        // Keyed by the table's logical name; -1 marks a count that could not be read, so it
        // differs from any real count.
        r.insert(t.nome, q.next() ? q.value(0).toLongLong() : -1);
    }
    return r;
}

QByteArray resumo(QSqlDatabase db)
{
    // Each entry names a table and the columns that go into the digest; the lists are split on ",
    // " below, so entries must keep that exact separator.
    const struct { demo::tab::Id tabela; const char *colunas; } partes[] = {
        {demo::tab::ENTIDADE, "CODCLI, NOME, TIPO, CNPJ, INSCRICAO, CEP, NUM_END"},
        {demo::tab::CADCEP, "CEP, COD_CID, LOGR_CEP"},
        {demo::tab::CIDADE, "COD_CID, NOME_CID, COD_EST"},
        {demo::tab::PRODUTO, "CODIGO, DESCRICAO, CODFIS, CODTRIB, ICMS"},
        {demo::tab::NOTA, "FATURA, DT_EMISSAO, CODCLI, IMPRESSO, CHAVE_NFE, VALOR, VAL_ICMS, VAL_ICMS_DEST"},
        {demo::tab::NOTAITEN, "FATURA, ORDEM, CODIGO, NATUREZA, CLA_TRIB, QTDE, PRECO, VALOR, BASE_ICMS, PERC_ICMS"},
        {demo::tab::NOTA_ENTRA, "NOTAFISCAL, CREDOR, DT_EMISSAO, DT_ENTRADA, NSU, VALOR, VALOR_ICM, VALOR_ST"},
        {demo::tab::NF_ENTRA_ITEN, "NUMERO, CODCRE, ORDEM, CODIGO, QTDE, VALOR, VALOR_TOT, VAL_ICMS, VLR_IPI"},
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &p : partes) {
        QStringList linhas;
        QSqlQuery q = consulta(db, QStringLiteral("SELECT %1 FROM %2").arg(QLatin1StringView(p.colunas), fisico(p.tabela)));
        const demo::Tabela &t = demo::tabela(p.tabela);
        QList<demo::Coluna> colunas;
        // Each listed name is looked up in the model's table, so normaliza knows the column's type
        // and scale.
        for (const QString &nome : QString::fromLatin1(p.colunas).split(QStringLiteral(", ")))
            colunas.append(t.colunas.at(t.coluna(nome)));
        while (q.next()) {
            QStringList valores;
            for (int i = 0; i < colunas.size(); ++i)
                valores.append(normaliza(q.value(i), colunas.at(i)));
            linhas.append(valores.join(u'\t'));
        }
        // Sorting the rows removes any dependence on the order in which each server returns them.
        std::sort(linhas.begin(), linhas.end());
        // The table's logical name goes into the hash before its rows, which marks where one
        // table's rows end and the next table's begin.
        hash.addData(demo::tabela(p.tabela).nome.toUtf8());
        for (const QString &l : linhas)
            hash.addData(l.toUtf8() + '\n');
    }
    // The digest as hex text; two databases match only when every listed column of every row
    // normalizes to the same text.
    return hash.result().toHex();
}

void confereEsquema(QSqlDatabase db, demo::Servidor servidor)
{
    // Column name -> (kind, size or precision, scale) as the server reports them.
    for (const demo::Tabela &t : demo::esquema()) {
        QMap<QString, QString> tipos;
        if (servidor == demo::Servidor::Firebird) {
            QSqlQuery q = consulta(db, QStringLiteral(
                "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, "
                "F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "WHERE RF.RDB$RELATION_NAME = ?"), {t.nomeFisico});
            while (q.next()) {
                const int tipo = q.value(1).toInt();
                QString d;
                // Firebird's numeric type codes are mapped to these descriptors. A negative scale,
                // or a precision on any type other than the one read as I, makes the column
                // numeric, and the scale is negated because Firebird reports it below zero.
                if (tipo == 37)
                    d = QStringLiteral("T%1").arg(q.value(2).toInt());
                else if (tipo == 14)
                    d = QStringLiteral("F%1").arg(q.value(2).toInt());
                else if (tipo == 12)
                    d = QStringLiteral("D");
                else if (q.value(4).toInt() < 0 || (q.value(3).toInt() > 0 && tipo != 8))
                    d = QStringLiteral("N%1,%2").arg(q.value(3).toInt()).arg(-q.value(4).toInt());
                else if (tipo == 8)
                    d = QStringLiteral("I");
                else
                    d = QStringLiteral("?%1").arg(tipo);
                tipos.insert(q.value(0).toString(), d);
            }
        } else {
            // information_schema holds unquoted PostgreSQL names in lower case, so the table name
            // is lowered and the column names are upper-cased to match the model.
            QSqlQuery q = consulta(db, QStringLiteral(
                "SELECT upper(column_name), data_type, character_maximum_length, numeric_precision, numeric_scale "
                "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = ?"),
                {t.nomeFisico.toLower()});
            while (q.next()) {
                const QString tipo = q.value(1).toString();
                QString d;
                if (tipo == u"character varying")
                    d = QStringLiteral("T%1").arg(q.value(2).toInt());
                else if (tipo == u"character")
                    d = QStringLiteral("F%1").arg(q.value(2).toInt());
                else if (tipo == u"date")
                    d = QStringLiteral("D");
                else if (tipo == u"numeric")
                    d = QStringLiteral("N%1,%2").arg(q.value(3).toInt()).arg(q.value(4).toInt());
                else if (tipo == u"integer")
                    d = QStringLiteral("I");
                else
                    d = tipo;
                tipos.insert(q.value(0).toString(), d);
            }
        }
        // The column count must match too, so an extra column on the server also fails.
        EXPECT_EQ(tipos.size(), t.colunas.size()) << qPrintable(t.nomeFisico);
        for (const demo::Coluna &c : t.colunas) {
            QString esperado;
            // The expected descriptor is built from the model column in the same format, so each
            // server column must agree in kind, size, precision and scale.
            switch (c.tipo.base) {
            case demo::TipoColuna::Texto:
                esperado = (c.tipo.fixo ? QStringLiteral("F%1") : QStringLiteral("T%1")).arg(c.tipo.tamanho);
                break;
            case demo::TipoColuna::Inteiro: esperado = QStringLiteral("I"); break;
            case demo::TipoColuna::Numerico: esperado = QStringLiteral("N%1,%2").arg(c.tipo.precisao).arg(c.tipo.escala); break;
            case demo::TipoColuna::Data: esperado = QStringLiteral("D"); break;
            }
            EXPECT_EQ(tipos.value(c.nome), esperado) << qPrintable(t.nomeFisico) << "." << qPrintable(c.nome);
        }
    }
    // The table-name map lists the station table under its "_NNN" name.
    QSqlQuery q = consulta(db, QStringLiteral("SELECT ARQUIVO FROM ARQLOCAL ORDER BY ARQUIVO"));
    // ARQLOCAL must hold exactly one row, ECFESTACAO_001.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"ECFESTACAO_001");
    EXPECT_FALSE(q.next());
}

void confereIdentificadores(QSqlDatabase db)
{
    // Participants: tax numbers, registrations and postal codes of their state, real municipalities.
    QSqlQuery q = consulta(db, QStringLiteral(
        "SELECT E.CODCLI, E.TIPO, E.CNPJ, E.INSCRICAO, E.CEP, C.COD_CID, CI.COD_EST, E.COD_PAIS FROM %1 E "
        "LEFT JOIN %2 C ON C.CEP = E.CEP LEFT JOIN %3 CI ON CI.COD_CID = C.COD_CID")
        .arg(fisico(demo::tab::ENTIDADE), fisico(demo::tab::CADCEP), fisico(demo::tab::CIDADE)));
    // These count the participants and the state registrations actually checked, so the test fails
    // if the data holds too few of them.
    int participantes = 0;
    int inscricoes = 0;
    while (q.next()) {
        ++participantes;
        const QString codigo = q.value(0).toString();
        const QString doc = semPontuacao(q.value(2).toString());
        const QString uf = q.value(6).toString();
        // A foreign participant has no Brazilian tax number, postal code or municipality.
        const QString pais = q.value(7).toString();
        // Any country code other than these two written forms counts as foreign: its document must
        // be empty and no other check applies.
        if (pais != u"1058" && pais != u"01058") {
            EXPECT_TRUE(doc.isEmpty()) << qPrintable(codigo);
            continue;
        }
        // TIPO "2" needs a valid CNPJ and, unless the registration is ISENTO, a state registration
        // valid for the participant's state; any other TIPO needs a valid CPF.
        if (q.value(1).toString() == u"2") {
            EXPECT_TRUE(efd::isValidCnpj(doc)) << qPrintable(codigo) << " " << qPrintable(doc);
            const QString ie = semPontuacao(q.value(3).toString());
            if (ie != u"ISENTO") {
                ++inscricoes;
                EXPECT_TRUE(efd::isValidIe(ie, uf)) << qPrintable(codigo) << " " << qPrintable(ie) << " " << qPrintable(uf);
            }
        } else {
            EXPECT_TRUE(efd::isValidCpf(doc)) << qPrintable(codigo) << " " << qPrintable(doc);
        }
        // The municipality and the state come from the LEFT JOINs on the postal code, so the
        // postal code is checked against the state of its own municipality.
        EXPECT_TRUE(efd::isValidCodMun(q.value(5).toString())) << qPrintable(codigo);
        EXPECT_TRUE(efd::isValidCep(q.value(4).toString(), uf)) << qPrintable(codigo) << " " << qPrintable(q.value(4).toString());
    }
    EXPECT_GT(participantes, 30);
    EXPECT_GT(inscricoes, 10);

    // Every municipality code anywhere is real.
    QSqlQuery m = consulta(db, QStringLiteral("SELECT COD_CID FROM %1 UNION SELECT COD_CID FROM %2")
                                   .arg(fisico(demo::tab::CIDADE), fisico(demo::tab::CADCEP)));
    int municipios = 0;
    while (m.next()) {
        ++municipios;
        EXPECT_TRUE(efd::isValidCodMun(m.value(0).toString())) << qPrintable(m.value(0).toString());
    }
    // UNION removes duplicates, so with every code valid, a count equal to the size of
    // efd::municipios() means every listed municipality appears.
    EXPECT_EQ(municipios, int(efd::municipios().size()));

    // The company, and its participant found by the same tax number.
    QSqlQuery e = consulta(db, QStringLiteral("SELECT EMP_CNPJ, EMP_INSCRICAO, EMP_ESTADO, EMP_CEP FROM EMPRESA WHERE EMP_PAT = ?"),
                           {demo::empresaDemo()});
    ASSERT_TRUE(e.next());
    EXPECT_TRUE(efd::isValidCnpj(semPontuacao(e.value(0).toString())));
    EXPECT_TRUE(efd::isValidIe(semPontuacao(e.value(1).toString()), e.value(2).toString()));
    // The company's CNPJ, compared as stored, must match exactly one participant.
    QSqlQuery p = consulta(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CNPJ = ?").arg(fisico(demo::tab::ENTIDADE)),
                           {e.value(0)});
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toInt(), 1);

    // Access keys: 44 digits with their check digit; bar codes: EAN-13.
    const auto chaveValida = [](const QString &c) {
        // A key has 44 characters; the last one is a check digit over the first 43.
        if (c.size() != 44)
            return false;
        int soma = 0;
        int peso = 2;
        // Weights run from 2 to 9 starting at the rightmost of the 43 digits and moving left,
        // going back to 2 after 9.
        for (int i = 42; i >= 0; --i) {
            soma += c[i].digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        // The check digit is 0 when the sum's remainder mod 11 is 0 or 1, otherwise 11 minus the
        // remainder: a remainder of 7 needs the digit 4.
        return c[43].digitValue() == (soma % 11 < 2 ? 0 : 11 - soma % 11);
    };
    // UNION ALL keeps every row, so every exit key and every entry NSU is checked.
    QSqlQuery k = consulta(db, QStringLiteral("SELECT CHAVE_NFE FROM %1 UNION ALL SELECT NSU FROM %2")
                                   .arg(fisico(demo::tab::NOTA), fisico(demo::tab::NOTA_ENTRA)));
    while (k.next())
        // Models 01, 1B and 04 carry no key.
        if (!k.value(0).toString().isEmpty()) {
            EXPECT_TRUE(chaveValida(k.value(0).toString())) << qPrintable(k.value(0).toString());
        }
    QSqlQuery b = consulta(db, QStringLiteral("SELECT BARRA FROM %1").arg(fisico(demo::tab::PA_ITEN)));
    while (b.next()) {
        const QString ean = b.value(0).toString();
        int soma = 0;
        // Digits 1 to 12 are weighted 1, 3, 1, 3 and so on, and the 13th makes the sum a multiple
        // of 10: a sum of 37 needs 3, a sum of 40 needs 0.
        for (int i = 0; i < 12; ++i)
            soma += ean[i].digitValue() * (i % 2 == 0 ? 1 : 3);
        EXPECT_EQ(ean[12].digitValue(), (10 - soma % 10) % 10) << qPrintable(ean);
    }
}

void confereTotais(QSqlDatabase db)
{
    // Exit invoices: the header is the sum of its items; ICMS = base × rate rounded to cents, less the
    // deferred ICMS unless the nature's adjustment keeps it whole.
    struct Soma { qint64 produtos = 0, desconto = 0, base = 0, icms = 0, pis = 0, cofins = 0; int itens = 0; };
    // Item sums per invoice number, all in cents; the header values are compared against them
    // below.
    QMap<QString, Soma> somas;
    // A server-side SQL condition that is true when the item's nature carries one of these two
    // adjustment codes; it is spliced into both queries, so those items keep their ICMS whole.
    const QString inteiro = QStringLiteral("COALESCE((SELECT MAX(NA.COD_AJ_SPED) FROM %1 NA WHERE NA.NATUREZA = I.NATUREZA), '') "
                                           "IN ('SC50000999', 'SC20000008')").arg(fisico(demo::tab::NATUREZA));
    QSqlQuery i = consulta(db, QStringLiteral("SELECT I.FATURA, I.VALOR, I.DESCONTO, I.BASE_ICMS, I.PERC_ICMS, I.BASE_PIS, I.PERC_PIS, "
                                              "I.PERC_COFINS, I.QTDE, I.PRECO, CASE WHEN %2 THEN 0 ELSE COALESCE(I.VALOR_DIF, 0) END "
                                              "FROM %1 I").arg(fisico(demo::tab::NOTAITEN), inteiro));
    while (i.next()) {
        Soma &s = somas[i.value(0).toString()];
        // The deferred ICMS is subtracted, or zero when the condition holds, so the expected
        // header ICMS is the computed ICMS less the deferral.
        s.icms -= decimal(i.value(10), 2);
        const qint64 valor = decimal(i.value(1), 2);
        s.produtos += valor;
        s.desconto += decimal(i.value(2), 2);
        const qint64 base = decimal(i.value(3), 2);
        s.base += base;
        // A base in cents times a rate at scale 4 carries six extra decimals, and arredonda by
        // 1000000 brings it back to cents: base 100.00 (10000) at 18% (180000) gives 1800000000,
        // then 1800, i.e. 18.00.
        s.icms += arredonda(base * decimal(i.value(4), 4), 1000000);
        s.pis += arredonda(decimal(i.value(5), 2) * decimal(i.value(6), 4), 1000000);
        s.cofins += arredonda(decimal(i.value(5), 2) * decimal(i.value(7), 4), 1000000);
        ++s.itens;
        // The item value is its quantity times its unit price.
        EXPECT_EQ(valor, arredonda(decimal(i.value(8), 4) * decimal(i.value(9), 4), 1000000)) << qPrintable(i.value(0).toString());
    }
    // Header columns 1 to 6 are checked against the item sums; the total VALOR is checked as
    // products less discount plus freight, insurance, expenses, IPI and substitution tax.
    QSqlQuery n = consulta(db, QStringLiteral("SELECT FATURA, VAL_PRODUTOS, DESCONTO, BASE_CALC, VAL_ICMS, VAL_PIS, VAL_COFINS, "
                                              "VALOR, VAL_FRETE, VAL_SEGURO, DESPESAS, VAL_IPI, VAL_SUBST FROM %1")
                                   .arg(fisico(demo::tab::NOTA)));
    int notas = 0;
    while (n.next()) {
        ++notas;
        const QString f = n.value(0).toString();
        const Soma s = somas.value(f);
        // ASSERT returns from confereTotais, so a header with no items stops every later check.
        ASSERT_GT(s.itens, 0) << qPrintable(f);
        EXPECT_EQ(decimal(n.value(1), 2), s.produtos) << qPrintable(f);
        EXPECT_EQ(decimal(n.value(2), 2), s.desconto) << qPrintable(f);
        EXPECT_EQ(decimal(n.value(3), 2), s.base) << qPrintable(f);
        EXPECT_EQ(decimal(n.value(4), 2), s.icms) << qPrintable(f);
        EXPECT_EQ(decimal(n.value(5), 2), s.pis) << qPrintable(f);
        EXPECT_EQ(decimal(n.value(6), 2), s.cofins) << qPrintable(f);
        EXPECT_EQ(decimal(n.value(7), 2), decimal(n.value(1), 2) - decimal(n.value(2), 2) + decimal(n.value(8), 2)
                                              + decimal(n.value(9), 2) + decimal(n.value(10), 2) + decimal(n.value(11), 2)
                                              + decimal(n.value(12), 2)) << qPrintable(f);
    }
    // Every header found items, so equal counts mean that no items refer to an invoice without a
    // header.
    EXPECT_EQ(notas, somas.size());

    // The invoice query's own expression, on the server, gives the header's ICMS of every invoice.
    QSqlQuery x = consulta(db, QStringLiteral(
        "SELECT COUNT(*) FROM %1 N WHERE N.VAL_ICMS <> (SELECT SUM(CAST((I.BASE_ICMS*(I.PERC_ICMS/100 )) "
        "AS NUMERIC(9,2))) - SUM(CASE WHEN %3 THEN 0 ELSE COALESCE(I.VALOR_DIF, 0) END) FROM %2 I WHERE I.FATURA = N.FATURA)")
        .arg(fisico(demo::tab::NOTA), fisico(demo::tab::NOTAITEN), inteiro));
    // The server does the same rounding through CAST to NUMERIC(9,2), and no invoice may differ.
    ASSERT_TRUE(x.next());
    EXPECT_EQ(x.value(0).toInt(), 0);

    // Entry invoices: item ICMS = base × rate; IPI as the query computes it; the header sums the items.
    QSqlQuery e = consulta(db, QStringLiteral(
        "SELECT N.NOTAFISCAL, N.CREDOR, N.VAL_PRODUTOS, N.DESCONTO, N.FRETENF, N.BASE_ICM, N.VALOR_ICM, N.VALOR_IPI, "
        "N.VALOR_ST, N.VALOR, N.SEGURO, N.DESPESA, "
        "(SELECT SUM(I.VALOR_TOT) FROM %2 I WHERE I.NUMERO = N.NOTAFISCAL AND I.CODCRE = N.CREDOR AND I.SERIE = N.SERIE), "
        "(SELECT SUM(I.VAL_DESC) FROM %2 I WHERE I.NUMERO = N.NOTAFISCAL AND I.CODCRE = N.CREDOR AND I.SERIE = N.SERIE), "
        "(SELECT SUM(I.VAL_FRETE) FROM %2 I WHERE I.NUMERO = N.NOTAFISCAL AND I.CODCRE = N.CREDOR AND I.SERIE = N.SERIE), "
        "(SELECT SUM(I.BASE_ICMS) FROM %2 I WHERE I.NUMERO = N.NOTAFISCAL AND I.CODCRE = N.CREDOR AND I.SERIE = N.SERIE), "
        "(SELECT SUM(I.VAL_ICMS) FROM %2 I WHERE I.NUMERO = N.NOTAFISCAL AND I.CODCRE = N.CREDOR AND I.SERIE = N.SERIE), "
        "(SELECT SUM(CAST(((I.BASE_IPI*I.VLR_IPI)/100) AS NUMERIC(9,2))) FROM %2 I "
        "   WHERE I.NUMERO = N.NOTAFISCAL AND I.CODCRE = N.CREDOR AND I.SERIE = N.SERIE), "
        "(SELECT SUM(I.VALOR_ST) FROM %2 I WHERE I.NUMERO = N.NOTAFISCAL AND I.CODCRE = N.CREDOR AND I.SERIE = N.SERIE) "
        "FROM %1 N").arg(fisico(demo::tab::NOTA_ENTRA), fisico(demo::tab::NF_ENTRA_ITEN)));
    int entradas = 0;
    while (e.next()) {
        ++entradas;
        const QString nota = e.value(0).toString() + u'/' + e.value(1).toString();
        // Header columns 2 to 8 (products, discount, freight, ICMS base, ICMS, IPI, substitution
        // tax) pair with the sums in columns 12 to 18, in the same order.
        for (int c = 0; c < 7; ++c) {
            const int cabecalho[] = {2, 3, 4, 5, 6, 7, 8};
            EXPECT_EQ(decimal(e.value(cabecalho[c]), 2), decimal(e.value(12 + c), 2)) << qPrintable(nota) << " column " << c;
        }
        // The entry total is products less discount plus freight, insurance, expenses, IPI and
        // substitution tax.
        EXPECT_EQ(decimal(e.value(9), 2), decimal(e.value(2), 2) - decimal(e.value(3), 2) + decimal(e.value(4), 2)
                                              + decimal(e.value(10), 2) + decimal(e.value(11), 2) + decimal(e.value(7), 2)
                                              + decimal(e.value(8), 2)) << qPrintable(nota);
    }
    EXPECT_GT(entradas, 0);
    QSqlQuery ei = consulta(db, QStringLiteral("SELECT BASE_ICMS, ICMS, VAL_ICMS, NUMERO FROM %1").arg(fisico(demo::tab::NF_ENTRA_ITEN)));
    while (ei.next()) {
        // Each entry item's ICMS is its base times its rate, rounded to cents in the same way as
        // for exit items.
        EXPECT_EQ(decimal(ei.value(2), 2), arredonda(decimal(ei.value(0), 2) * decimal(ei.value(1), 4), 1000000))
            << qPrintable(ei.value(3).toString());
    }
}

void confereMeses(QSqlDatabase db)
{
    // Three whole months before the reference day's month, and that month up to the reference day.
    const QDate ref = referencia();
    // A reference day of 2026-03-18 gives a start of 2025-12-01: December to February whole, plus
    // March up to the 18th.
    const QDate inicio = QDate(ref.year(), ref.month(), 1).addMonths(-3);
    QSqlQuery q = consulta(db, QStringLiteral("SELECT DT_EMISSAO FROM %1").arg(fisico(demo::tab::NOTA)));
    QMap<int, int> porMes;
    while (q.next()) {
        const QDate d = q.value(0).toDate();
        EXPECT_GE(d, inicio);
        EXPECT_LE(d, ref);
        // Invoices are grouped by year*100+month, e.g. 202602.
        ++porMes[d.year() * 100 + d.month()];
    }
    // Exactly four months must be present, so none of the four may be empty.
    EXPECT_EQ(porMes.size(), 4);
    const QDate anterior = ref.addMonths(-1);
    // The month before the reference day's month, e.g. February for 2026-03-18, must hold exactly
    // 40 plus kNotasSaidaFixasPorMes exit invoices.
    EXPECT_EQ(porMes.value(anterior.year() * 100 + anterior.month()), 40 + demo::kNotasSaidaFixasPorMes);
    // Entry dates are only checked to lie in the range, through MIN and MAX.
    QSqlQuery e = consulta(db, QStringLiteral("SELECT MIN(DT_ENTRADA), MAX(DT_ENTRADA) FROM %1").arg(fisico(demo::tab::NOTA_ENTRA)));
    ASSERT_TRUE(e.next());
    EXPECT_GE(e.value(0).toDate(), inicio);
    EXPECT_LE(e.value(1).toDate(), ref);
}

} // namespace demoteste
