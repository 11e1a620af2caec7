// The Firebird bulk loader over the client library's C interface (ibase.h): attach, prepare,
// bind per value (text as UTF-8 bytes, decimals as scaled 64-bit integers, dates as day numbers).
#include "cargafirebird.h"

#include <QFile>
#include <ibase.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace demo {

namespace {

constexpr unsigned short kDialeto = SQL_DIALECT_V6;
// Rows inserted before gravaLinha commits and starts a fresh transaction.
constexpr qint64 kLinhasPorTransacao = 200000;
// Firebird's dates count days from 17 November 1858 (Julian day 2400001).
constexpr qint64 kDiaJulianoBase = 2400001;

QString mensagem(const ISC_STATUS *status)
{
    QString texto;
    const ISC_STATUS *p = status;
    char buf[1024];
    // fb_interpret advances p through the status vector and yields one message per call. The
    // messages are joined with spaces.
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!texto.isEmpty())
            texto += u' ';
        texto += QString::fromLocal8Bit(buf);
    }
    return texto;
}

void confere(const ISC_STATUS *status, const QString &contexto)
{
    // A status vector reports an error when its first element is 1 and its second is non-zero. The
    // message is then thrown with the given context.
    if (status[0] == 1 && status[1] != 0)
        throw std::runtime_error((contexto + QStringLiteral(": ") + mensagem(status)).toStdString());
}

} // namespace

// Holds the attachment, the current transaction, one shared status vector, one lazily prepared
// insert per table, and the count of rows in the current transaction.
struct CargaFirebird::Dados
{
    struct Insercao
    {
        isc_stmt_handle stmt = 0;
        std::vector<char> da;              // the XSQLDA
        // Storage for integer, decimal and date values. The XSQLVAR sqldata pointers point into
        // it, and it is never resized after preparation, so those pointers stay valid.
        std::vector<qint64> numeros;       // one 8-byte buffer per column
        std::vector<short> nulos;
        XSQLDA *sqlda() { return reinterpret_cast<XSQLDA *>(da.data()); }
    };

    QString arquivo;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    ISC_STATUS_ARRAY status{};
    std::array<Insercao, tab::Count> insercoes;
    qint64 naTransacao = 0;

    void iniciaTransacao()
    {
        isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
        confere(status, QStringLiteral("Firebird: início de transação"));
    }

    // On success the commit zeroes tr. Its guard therefore lets efetiva run without an open
    // transaction.
    void efetiva()
    {
        if (tr) {
            isc_commit_transaction(status, &tr);
            confere(status, QStringLiteral("Firebird: efetivação da carga"));
        }
        naTransacao = 0;
    }

    // Prepared once per table and cached while stmt is non-zero. Parameters follow t.colunas
    // order, which is the order of the Linha values.
    Insercao &prepara(const Tabela &t, tab::Id id)
    {
        Insercao &ins = insercoes[std::size_t(id)];
        if (ins.stmt)
            return ins;
        QStringList nomes;
        QStringList marcas;
        for (const Coluna &c : t.colunas) {
            nomes.append(c.nome);
            marcas.append(QStringLiteral("?"));
        }
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(t.nomeFisico, nomes.join(u','), marcas.join(u','))
                                   .toUtf8();
        isc_dsql_allocate_statement(status, &db, &ins.stmt);
        confere(status, QStringLiteral("Firebird: comando para %1").arg(t.nomeFisico));
        isc_dsql_prepare(status, &tr, &ins.stmt, 0, sql.constData(), kDialeto, nullptr);
        confere(status, QStringLiteral("Firebird: preparo da inserção em %1").arg(t.nomeFisico));
        const auto n = short(t.colunas.size());
        // A zeroed buffer of XSQLDA_LENGTH(n) bytes, so the server can describe n parameters into
        // it.
        ins.da.assign(XSQLDA_LENGTH(n), 0);
        XSQLDA *da = ins.sqlda();
        da->version = SQLDA_VERSION1;
        da->sqln = n;
        isc_dsql_describe_bind(status, &ins.stmt, kDialeto, da);
        confere(status, QStringLiteral("Firebird: parâmetros de %1").arg(t.nomeFisico));
        if (da->sqld != n)
            throw std::runtime_error("Firebird: número de parâmetros diferente do de colunas.");
        ins.numeros.assign(std::size_t(n), 0);
        ins.nulos.assign(std::size_t(n), 0);
        for (short i = 0; i < n; ++i) {
            da->sqlvar[i].sqlind = &ins.nulos[std::size_t(i)];
            // Setting the low bit marks each parameter nullable, so the server reads its sqlind,
            // which points at its own slot in nulos.
            da->sqlvar[i].sqltype |= 1;
        }
        return ins;
    }
};

namespace {

// One parameter of a database parameter block: its code, its length and its bytes.
void parametroDpb(std::vector<char> &dpb, char codigo, const QByteArray &valor)
{
    dpb.push_back(codigo);
    // The length takes a single byte.
    dpb.push_back(char(valor.size()));
    dpb.insert(dpb.end(), valor.begin(), valor.end());
}

// The parameter block of every attachment: SYSDBA with the UTF8 connection character set.
std::vector<char> dpbBasico()
{
    std::vector<char> dpb{char(isc_dpb_version1)};
    parametroDpb(dpb, char(isc_dpb_user_name), "SYSDBA");
    parametroDpb(dpb, char(isc_dpb_lc_ctype), "UTF8");
    return dpb;
}

// Attaches as SYSDBA with the UTF8 connection character set, plus `extra` parameters.
void conecta(ISC_STATUS *status, const QString &arquivo, isc_db_handle *db, const std::vector<char> &extra = {})
{
    // Converts the path to the local 8-bit file-name encoding that the C interface expects.
    const QByteArray caminho = QFile::encodeName(arquivo);
    std::vector<char> dpb = dpbBasico();
    dpb.insert(dpb.end(), extra.begin(), extra.end());
    isc_attach_database(status, 0, caminho.constData(), db, short(dpb.size()), dpb.data());
    confere(status, QStringLiteral("Firebird: abertura de %1").arg(arquivo));
}

} // namespace

// Attaches and opens the first transaction at once; prepara then prepares the inserts inside it.
CargaFirebird::CargaFirebird(const QString &arquivo) : d(std::make_unique<Dados>())
{
    d->arquivo = arquivo;
    conecta(d->status, arquivo, &d->db);
    d->iniciaTransacao();
}

void CargaFirebird::escritaForcada(const QString &arquivo, bool ligada)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    // Adds the force_write parameter as code, length 1 and value, on an attachment of its own that
    // is dropped straight away. The attach status is checked in conecta, the detach status here.
    conecta(status, arquivo, &db, {char(isc_dpb_force_write), 1, char(ligada ? 1 : 0)});
    isc_detach_database(status, &db);
    confere(status, QStringLiteral("Firebird: escrita forçada em %1").arg(arquivo));
}

// Uses a local status that is never checked, so the destructor does not throw. Rows not committed
// by conclui or by a batch commit are rolled back.
CargaFirebird::~CargaFirebird()
{
    ISC_STATUS_ARRAY status{};
    for (Dados::Insercao &ins : d->insercoes) {
        if (ins.stmt)
            isc_dsql_free_statement(status, &ins.stmt, DSQL_drop);
    }
    if (d->tr)
        isc_rollback_transaction(status, &d->tr);
    if (d->db)
        isc_detach_database(status, &d->db);
}

void CargaFirebird::gravaLinha(const Tabela &t, const Linha &linha)
{
    Dados::Insercao &ins = d->prepara(t, linha.tabela);
    XSQLDA *da = ins.sqlda();
    for (std::size_t i = 0; i < linha.valores.size(); ++i) {
        const Valor &v = linha.valores[i];
        XSQLVAR &var = da->sqlvar[i];
        qint64 &numero = ins.numeros[i];
        // The buffers are shared by every row of the table, so each row resets its null indicator.
        ins.nulos[i] = 0;
        switch (v.tipo()) {
        case Valor::Nulo:
            // An indicator of −1 sends NULL, whatever sqltype the slot last held.
            ins.nulos[i] = -1;
            break;
        case Valor::Texto:
            // Adding 1 keeps the nullable flag. The text is bound straight from the Valor's bytes
            // without a copy, which stay alive until isc_dsql_execute returns.
            var.sqltype = SQL_TEXT + 1;
            var.sqllen = ISC_SHORT(v.texto().size());
            var.sqldata = const_cast<char *>(v.texto().constData());
            break;
        case Valor::Inteiro:
        case Valor::Numero:
            var.sqltype = SQL_INT64 + 1;
            // The scale is the negated number of decimals: 12345 at scale 2 is sent with sqlscale
            // −2, i.e. 123.45.
            var.sqlscale = v.tipo() == Valor::Numero ? ISC_SHORT(-v.escala()) : 0;
            var.sqllen = sizeof(qint64);
            numero = v.inteiro();
            var.sqldata = reinterpret_cast<char *>(&numero);
            break;
        case Valor::Data: {
            var.sqltype = SQL_TYPE_DATE + 1;
            var.sqlscale = 0;
            var.sqllen = sizeof(ISC_DATE);
            // Julian day 2400001 becomes day 0. The 4-byte ISC_DATE is copied into the column's
            // 8-byte slot.
            const auto dia = ISC_DATE(v.diaJuliano() - kDiaJulianoBase);
            std::memcpy(&numero, &dia, sizeof dia);
            var.sqldata = reinterpret_cast<char *>(&numero);
            break;
        }
        }
    }
    isc_dsql_execute(d->status, &d->tr, &ins.stmt, kDialeto, da);
    confere(d->status, QStringLiteral("Firebird: inserção em %1").arg(t.nomeFisico));
    // The next execute runs under the new tr handle on the same prepared statement.
    if (++d->naTransacao >= kLinhasPorTransacao) {
        d->efetiva();
        d->iniciaTransacao();
    }
}

// Commits the last partial batch. No new transaction is started, so tr stays zero and the
// destructor has nothing to roll back.
void CargaFirebird::conclui()
{
    d->efetiva();
}

void CargaFirebird::criaBanco(const QString &arquivo)
{
    // Created with forced writes off: the creation itself then takes a fraction of a second.
    const QByteArray caminho = QFile::encodeName(arquivo);
    std::vector<char> dpb = dpbBasico();
    parametroDpb(dpb, char(isc_dpb_set_db_charset), "UTF8");
    const quint32 pagina = 16384;
    // The page size is passed as its 4 raw bytes in host order.
    parametroDpb(dpb, char(isc_dpb_page_size), QByteArray(reinterpret_cast<const char *>(&pagina), 4));
    parametroDpb(dpb, char(isc_dpb_force_write), QByteArray(1, '\0'));
    parametroDpb(dpb, char(isc_dpb_sql_dialect), QByteArray(1, char(kDialeto)));
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    // Creates the file and detaches at once; loading attaches again through the constructor.
    isc_create_database(status, 0, caminho.constData(), &db, short(dpb.size()), dpb.data(), 0);
    confere(status, QStringLiteral("Firebird: criação de %1").arg(arquivo));
    isc_detach_database(status, &db);
    confere(status, QStringLiteral("Firebird: criação de %1").arg(arquivo));
}

} // namespace demo
