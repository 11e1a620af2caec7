// Lookup helpers: BuscaEmpParam, BuscaCampo, MontaWhere, Aspas, DiaUtil.
// Identifiers are checked and values bound, so nothing from outside is spliced into SQL.
#include "untfuncao.h"

#include "arqlocal.h"
#include "dberro.h"
#include "tidatabase.h"
#include "tiquery.h"

#include <QRegularExpression>

namespace {

// A column or table name, optionally qualified ("E.CODCLI").
void exigeIdentificador(const QString &nome)
{
    // The pattern takes one identifier or two joined by a single dot: "E.CODCLI" passes, while
    // "A.B.C", "1X" and "X Y" fail; "$" is accepted only after the first character.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    if (!re.match(nome).hasMatch())
        throw EDatabaseError(QStringLiteral("Nome inválido em BuscaCampo: \"%1\".").arg(nome));
}

} // namespace

void BuscaEmpParam(TTIDatabase &db, const QString &empPat, const QString &tipo, int codigo, QString &valor)
{
    TTIQuery q(&db);
    q.SQL << QStringLiteral("SELECT * FROM EMP_PARAM ") << QStringLiteral("WHERE CODIGO = :CODIGO")
          << QStringLiteral("AND TIPO = :TIPO") << QStringLiteral("AND EMPRESA = :EMPRESA");
    q.ParamByName(QStringLiteral("CODIGO")) = codigo;
    q.ParamByName(QStringLiteral("TIPO")) = tipo;
    // mid(1, 3) takes the characters at indexes 1 to 3, so a key shorter than two characters
    // yields an empty company.
    q.ParamByName(QStringLiteral("EMPRESA")) = empPat.mid(1, 3);
    q.Open();
    // Only the first row found is read; eof right after Open means no parameter row, which gives
    // an empty value.
    valor = q.eof() ? QString() : q.fieldByName(QStringLiteral("VALOR")).asString();
}

QString ParametroTexto(const TTIDatabase &db, const QString &nome)
{
    // Only the "FB" driver gets the cast: for "P0" the result is CAST(:P0 AS VARCHAR(8191)), and
    // any other driver gets :P0.
    return db.DriverName() == QLatin1StringView("FB") ? QStringLiteral("CAST(:%1 AS VARCHAR(%2))").arg(nome).arg(kMaiorTextoComparado)
                                                      : u':' + nome;
}

QString MontaWhere(const QString &chaves, const QString &valores)
{
    const QStringList k = chaves.split(u';');
    const QStringList v = valores.split(u';');
    QString r = QStringLiteral(" 1=1 ");
    // v.value(i) yields an empty string when there are fewer values than keys, so keys "A;B" with
    // value "x" give " 1=1  and A like x and B like ". Keys and values go into the text as given,
    // so callers pass markers or quoted literals.
    for (qsizetype i = 0; i < k.size(); ++i)
        r += QStringLiteral(" and ") + k[i] + QStringLiteral(" like ") + v.value(i);
    return r;
}

QString Aspas(const QString &valor)
{
    QString v = valor;
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

void BuscaCampo(TTIDatabase &db, const QString &tabela, const QString &chaves, const QString &campos,
                QVariant &saida, bool dbLocal, const QVariantList &valores, const ArqLocal *local)
{
    const QStringList colunas = campos.split(u';');
    const QStringList k = chaves.split(u';');
    // Names are checked trimmed but joined untrimmed below, where surrounding spaces do no harm in
    // SQL.
    for (const QString &c : colunas)
        exigeIdentificador(c.trimmed());
    for (const QString &c : k)
        exigeIdentificador(c.trimmed());
    // Extra values beyond the key count are ignored; too few raise before any query is built.
    if (valores.size() < k.size())
        throw EDatabaseError(QStringLiteral("BuscaCampo: %1 chaves e %2 valores.").arg(k.size()).arg(valores.size()));

    QString tab = tabela.trimmed();
    if (dbLocal) {
        if (!local)
            throw EDatabaseError(QStringLiteral("BuscaCampo: tabela da empresa pedida sem o mapa de tabelas."));
        // The company table is resolved before the identifier check, so the mapped name, not the
        // one given, must be a plain identifier.
        tab = local->DBLocalECF(tab);
    }
    exigeIdentificador(tab);

    // Each key gets its own marker P0, P1, ... in key order, so MontaWhere pairs key i with :Pi
    // and the loop below binds valores[i] to it.
    QStringList marcas;
    for (qsizetype i = 0; i < k.size(); ++i)
        marcas << ParametroTexto(db, QStringLiteral("P%1").arg(i));
    TTIQuery q(&db);
    q.SQL << QStringLiteral("select ") + colunas.join(u',') + QStringLiteral(" from ") + tab + QStringLiteral(" where ")
                 + MontaWhere(chaves, marcas.join(u';'));
    for (qsizetype i = 0; i < k.size(); ++i)
        q.ParamByName(QStringLiteral("P%1").arg(i)) = valores.at(i);
    q.Open();

    if (colunas.size() > 1) {
        if (q.eof()) {
            saida = QVariantList{QVariant(), QVariant()};
            return;
        }
        QVariantList r;
        for (int i = 0; i < colunas.size(); ++i)
            r << q.value(i);
        saida = r;
        return;
    }
    if (q.eof()) {
        saida = QString();
        return;
    }
    const QVariant v = q.value(0);
    if (!v.isNull())
        saida = v;
}

void BuscaCampo(TTIDatabase &db, const QString &tabela, const QString &chaves, const QString &campos,
                QVariant &saida, bool dbLocal, const QString &valores, const ArqLocal *local)
{
    QVariantList lista;
    // An empty valores string still splits into one empty value, so a single key is bound to "".
    for (const QString &v : valores.split(u';'))
        lista << v;
    BuscaCampo(db, tabela, chaves, campos, saida, dbLocal, lista, local);
}

QDate DiaUtil(int dia, bool proximoMes, bool pulaFimDeSemana, const QDate &data)
{
    QDate r;
    if (proximoMes) {
        // Starting from the month's first day keeps the month from being clamped: 31 Jan gives 1
        // Feb, and then a dia of 31 is bounded to 28 or 29.
        const QDate mes = QDate(data.year(), data.month(), 1).addMonths(1);
        r = QDate(mes.year(), mes.month(), qBound(1, dia, mes.daysInMonth()));
    } else {
        // Here dia is an offset, not a day of the month: 10 Mar with dia 30 gives 9 Apr.
        r = data.addDays(dia);
    }
    if (pulaFimDeSemana)
        while (r.dayOfWeek() == Qt::Saturday || r.dayOfWeek() == Qt::Sunday)
            r = r.addDays(1);
    return r;
}
