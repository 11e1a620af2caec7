// The table list built from esquema.def, and each table's DDL on Firebird and PostgreSQL.
// The DDL carries only names and types taken from the definition; no value ever goes into it.
#include "esquema.h"

#include <QHash>

namespace demo {

namespace {

// Builders used by esquema.def.
Tabela::Escopo global() { return Tabela::Global; }
// The value passed as a table's escopo picks the comeca overload. A Tabela::Escopo makes a global
// or company table, while an ArqLocalNome carries a physical name of its own.
Tabela::Escopo empresa() { return Tabela::Empresa; }
struct ArqLocalNome { const char *nome; };
ArqLocalNome arqLocal(const char *nome) { return {nome}; }

TipoColuna texto(int tamanho) { return {TipoColuna::Texto, tamanho, 0, 0}; }
// This differs from texto only by setting fixo, which tipoSql turns into CHAR. For example,
// fixo(1) becomes CHAR(1).
TipoColuna fixo(int tamanho) { return {TipoColuna::Texto, tamanho, 0, 0, true}; }
TipoColuna inteiro() { return {TipoColuna::Inteiro, 0, 0, 0}; }
TipoColuna numerico(int precisao, int escala) { return {TipoColuna::Numerico, 0, precisao, escala}; }
TipoColuna data() { return {TipoColuna::Data, 0, 0, 0}; }

// Splits a stringized macro argument, such as "A, B", into trimmed names. Empty pieces are
// dropped.
QStringList separa(const char *lista)
{
    QStringList nomes = QString::fromLatin1(lista).split(u',', Qt::SkipEmptyParts);
    for (QString &n : nomes)
        n = n.trimmed();
    return nomes;
}

// The column, key and index macros all act on ts.last(). Each table's lines in esquema.def must
// therefore follow its own DEMO_TABELA.
void comeca(QList<Tabela> &ts, const char *nome, Tabela::Escopo escopo)
{
    Tabela t;
    t.nome = QString::fromLatin1(nome);
    t.escopo = escopo;
    t.nomeFisico = escopo == Tabela::Empresa ? t.nome + empresaDemo() : t.nome;
    ts.append(t);
}

// The table is first built as Global and then retagged, so the company suffix is never appended to
// the listed name.
void comeca(QList<Tabela> &ts, const char *nome, ArqLocalNome arq)
{
    comeca(ts, nome, Tabela::Global);
    ts.last().escopo = Tabela::ArqLocal;
    ts.last().nomeFisico = QString::fromLatin1(arq.nome);
}

QList<Tabela> constroi()
{
    QList<Tabela> ts;
#define DEMO_TABELA(nome, escopo) comeca(ts, #nome, escopo);
#define DEMO_COLUNA(nome, tipo) ts.last().colunas.append(Coluna{QStringLiteral(#nome), tipo});
#define DEMO_CHAVE(...) ts.last().chave = separa(#__VA_ARGS__);
#define DEMO_INDICE(...) ts.last().indices.append(separa(#__VA_ARGS__));
#include "esquema.def"
    // Key columns are marked obrigatoria here because ddlCriaTabela emits NOT NULL before the key
    // itself exists. The primary key only comes later, from ddlIndices.
    for (Tabela &t : ts) {
        for (Coluna &c : t.colunas)
            c.obrigatoria = t.chave.contains(c.nome);
    }
    return ts;
}

// Object names stay within Firebird 3's 31 characters: the physical name cut to 25 characters.
QString nomeObjeto(const QString &prefixo, const Tabela &t, int numero)
{
    // For example, "IX_" plus 25 characters plus "_1" makes 30 characters. The primary key uses
    // numero 0 and gets no suffix.
    QString nome = prefixo + t.nomeFisico.left(25);
    if (numero > 0)
        nome += u'_' + QString::number(numero);
    return nome;
}

} // namespace

// Compares names exactly, so the match is case-sensitive. Returns -1 when no column has that name.
int Tabela::coluna(QStringView nomeColuna) const
{
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        if (colunas.at(i).nome == nomeColuna)
            return int(i);
    }
    return -1;
}

const QList<Tabela> &esquema()
{
    // The list is built once, on the first call. References to its tables stay valid for the
    // program's life.
    static const QList<Tabela> tabelas = constroi();
    return tabelas;
}

const Tabela &tabela(tab::Id id)
{
    // This works because the list is in esquema.def order, the same order tab::Id is generated
    // from.
    return esquema().at(id);
}

const Tabela *tabelaPorNome(QStringView nome)
{
    // If two tables shared a logical name, insert would keep the later one's index.
    static const QHash<QString, int> porNome = [] {
        QHash<QString, int> h;
        for (qsizetype i = 0; i < esquema().size(); ++i)
            h.insert(esquema().at(i).nome, int(i));
        return h;
    }();
    const auto it = porNome.constFind(nome.toString());
    return it == porNome.constEnd() ? nullptr : &esquema().at(*it);
}

QString tipoSql(const TipoColuna &tipo, Servidor)
{
    // Both servers take the same spelling; the parameter keeps the place for a server that differs.
    switch (tipo.base) {
    case TipoColuna::Texto:
        return (tipo.fixo ? QStringLiteral("CHAR(%1)") : QStringLiteral("VARCHAR(%1)")).arg(tipo.tamanho);
    case TipoColuna::Inteiro:
        return QStringLiteral("INTEGER");
    case TipoColuna::Numerico:
        return QStringLiteral("NUMERIC(%1,%2)").arg(tipo.precisao).arg(tipo.escala);
    case TipoColuna::Data:
        return QStringLiteral("DATE");
    }
    return {};
}

QString ddlCriaTabela(const Tabela &t, Servidor servidor)
{
    QStringList colunas;
    for (const Coluna &c : t.colunas) {
        // For example, a key column made with numerico(15,2) becomes "X NUMERIC(15,2) NOT NULL",
        // where X is the column's name.
        QString def = c.nome + u' ' + tipoSql(c.tipo, servidor);
        if (c.obrigatoria)
            def += QStringLiteral(" NOT NULL");
        colunas.append(def);
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.nomeFisico, colunas.join(QStringLiteral(", ")));
}

QStringList ddlIndices(const Tabela &t, Servidor)
{
    QStringList ddl;
    // A table without DEMO_CHAVE gets only its secondary indexes.
    if (!t.chave.isEmpty()) {
        ddl.append(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
                       .arg(t.nomeFisico, nomeObjeto(QStringLiteral("PK_"), t, 0), t.chave.join(u',')));
    }
    for (qsizetype i = 0; i < t.indices.size(); ++i) {
        // Indexes are numbered from 1, because 0 means no suffix. A table thus gets
        // PK_ENTIDADE0001, then IX_ENTIDADE0001_1, _2 and so on.
        ddl.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(nomeObjeto(QStringLiteral("IX_"), t, int(i) + 1), t.nomeFisico,
                            t.indices.at(i).join(u',')));
    }
    return ddl;
}

} // namespace demo
