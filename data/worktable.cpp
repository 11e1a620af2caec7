// The in-memory work table.
// Rows live in shared data that every cursor sees; indexes and filters follow each post.
#include "worktable.h"

#include "dberro.h"
#include "filtrotabela.h"
#include "tiquery.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>

namespace {

// The position of a Coluna in Dados::colunas is the column index used by rows, indexes and
// filters.
struct Coluna
{
    QString nome;
    TipoCampo tipo;
    int tamanho;
};

// Key cells: text, whole numbers (currency in ten-thousandths, dates as day numbers) and doubles.
struct Chave
{
    // Six inline cells hold keys of up to six columns without a heap allocation; longer keys still
    // work.
    QVarLengthArray<QVariant, 6> v;
    bool operator==(const Chave &o) const { return v == o.v; }
};

// Cells are combined in order, so column order matters. Null cells, and any type other than text,
// qint64 or double, hash to the same fixed constant; such keys still compare through operator==.
size_t qHash(const Chave &k, size_t seed = 0)
{
    size_t h = seed;
    for (const QVariant &c : k.v) {
        switch (c.metaType().id()) {
        case QMetaType::QString:
            h = ::qHash(c.toString(), h);
            break;
        case QMetaType::LongLong:
            h = ::qHash(c.toLongLong(), h);
            break;
        case QMetaType::Double:
            h = ::qHash(c.toDouble(), h);
            break;
        default:
            h = ::qHash(quint64(0x9e3779b97f4a7c15ULL), h);
            break;
        }
    }
    return h;
}

// Every row of the table sits in exactly one list, under the key built from its cells in colunas;
// rows with null key cells are kept too.
struct Indice
{
    QList<int> colunas;
    QHash<Chave, QList<int>> linhas;   // rows ascending
};

// This is the metatype fieldByName reports, so a null cell still carries its column's type.
QMetaType tipoMeta(TipoCampo t)
{
    switch (t) {
    case TipoCampo::Texto:
        return QMetaType::fromType<QString>();
    case TipoCampo::Inteiro:
        return QMetaType::fromType<qint64>();
    case TipoCampo::Numero:
        return QMetaType::fromType<double>();
    case TipoCampo::Moeda:
        return QMetaType::fromType<Amount>();
    case TipoCampo::Data:
        return QMetaType::fromType<QDate>();
    case TipoCampo::DataHora:
        return QMetaType::fromType<QDateTime>();
    }
    return QMetaType();
}

// Only operator< is used, so Amount, QDate and QDateTime need no other comparison operator.
template<typename T>
int sinal(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

struct WorkTable::Dados
{
    QList<Coluna> colunas;
    QHash<QString, int> porNome;   // upper-cased
    QHash<QString, int> porGrafia;   // each spelling already looked up -> column (saves upper-casing)
    QHash<QString, QList<int>> colunasDaLista;   // "Natureza;CodTri" as given -> columns
    QList<QList<QVariant>> linhas;
    QHash<QList<int>, Indice> indices;   // columns -> index on those columns
    QList<WorkTable *> cursores;
    bool criada = false;

    // A value in the column's storage type; null stays null.
    QVariant armazena(int c, const QVariant &v) const
    {
        // Callers catch EDatabaseError from here: locate treats it as no match, and aplicaFiltro
        // rewraps it as an invalid filter.
        if (v.isNull())
            return QVariant();
        const TTIField f(colunas[c].nome, v);
        switch (colunas[c].tipo) {
        case TipoCampo::Texto:
            return f.asString();
        case TipoCampo::Inteiro:
            return QVariant::fromValue(f.asLargeInt());
        case TipoCampo::Numero:
            return f.asFloat();
        case TipoCampo::Moeda:
            return QVariant::fromValue(f.asCurrency());
        case TipoCampo::Data:
            return f.asDate();
        case TipoCampo::DataHora:
            return f.asDateTime();
        }
        return v;
    }

    // Currency, date and date-time cells become qint64, so qHash takes its LongLong branch and
    // equal values give equal keys; a date, for example, becomes its Julian day number.
    QVariant celulaDeChave(int c, const QVariant &armazenado) const
    {
        if (armazenado.isNull())
            return QVariant();
        switch (colunas[c].tipo) {
        case TipoCampo::Moeda:
            return QVariant::fromValue(qint64(armazenado.value<Amount>().raw()));
        case TipoCampo::Data:
            return QVariant::fromValue(qint64(armazenado.toDate().toJulianDay()));
        case TipoCampo::DataHora:
            return QVariant::fromValue(qint64(armazenado.toDateTime().toMSecsSinceEpoch()));
        default:
            return armazenado;
        }
    }

    Chave chaveDaLinha(const Indice &ix, const QList<QVariant> &linha) const
    {
        Chave k;
        for (int c : ix.colunas)
            k.v.append(celulaDeChave(c, linha[c]));
        return k;
    }

    // The index is built the first time a column list is asked for, from every current row in
    // ascending order, so each list starts sorted; post keeps it current afterwards.
    Indice &indice(const QList<int> &cols)
    {
        auto it = indices.find(cols);
        if (it != indices.end())
            return *it;
        Indice ix;
        ix.colunas = cols;
        for (int r = 0; r < linhas.size(); ++r)
            ix.linhas[chaveDaLinha(ix, linhas[r])].append(r);
        return *indices.insert(cols, std::move(ix));
    }

    // <0, 0, >0; 0 for two nulls, nullopt for one null.
    std::optional<int> compara(int c, const QVariant &a, const QVariant &b) const
    {
        // The result is nullopt when just one side is null, which leaves the outcome to
        // FiltroTabela::aceita; two nulls compare equal.
        if (a.isNull() || b.isNull())
            return a.isNull() && b.isNull() ? std::optional<int>(0) : std::nullopt;
        switch (colunas[c].tipo) {
        case TipoCampo::Texto: {
            // The comparison is case-sensitive by code point, so "abc" sorts after "ABC".
            const int r = a.toString().compare(b.toString(), Qt::CaseSensitive);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        case TipoCampo::Inteiro:
            return sinal(a.toLongLong(), b.toLongLong());
        case TipoCampo::Numero:
            return sinal(a.toDouble(), b.toDouble());
        case TipoCampo::Moeda:
            return sinal(a.value<Amount>(), b.value<Amount>());
        case TipoCampo::Data:
            return sinal(a.toDate(), b.toDate());
        case TipoCampo::DataHora:
            return sinal(a.toDateTime(), b.toDateTime());
        }
        return std::nullopt;
    }
};

struct WorkTable::Filtro
{
    FiltroTabela expressao;
    QList<QPair<int, QVariant>> igualdades;
};

// Each constructor registers the cursor in the shared data so that posts and clears reach it; the
// destructor unregisters it.
WorkTable::WorkTable() : m_dados(std::make_shared<Dados>())
{
    m_dados->cursores.append(this);
}

WorkTable::WorkTable(std::shared_ptr<Dados> dados) : m_dados(std::move(dados))
{
    m_dados->cursores.append(this);
}

WorkTable::~WorkTable()
{
    m_dados->cursores.removeOne(this);
}

void WorkTable::addField(const QString &nome, TipoCampo tipo, int tamanho)
{
    // Columns are fixed once rows exist, since every row holds one cell per column.
    if (!m_dados->linhas.isEmpty())
        throw EDatabaseError(QStringLiteral("Coluna %1 definida numa tabela com linhas.").arg(nome));
    if (m_dados->porNome.contains(nome.toUpper()))
        throw EDatabaseError(QStringLiteral("Coluna %1 definida duas vezes.").arg(nome));
    m_dados->porNome.insert(nome.toUpper(), int(m_dados->colunas.size()));
    m_dados->colunas.append({nome, tipo, tamanho});
    // Cached column lookups and indexes are dropped, so later lookups rebuild against the new
    // column list.
    m_dados->indices.clear();
    m_dados->porGrafia.clear();
    m_dados->colunasDaLista.clear();
}

void WorkTable::createDataSet()
{
    m_dados->criada = true;
    // Rows are cleared here too, so calling createDataSet again on a filled table empties it for
    // every cursor.
    emptyDataSet();
}

void WorkTable::emptyDataSet()
{
    m_dados->linhas.clear();
    // Indexes keep their column sets but lose their rows. Every cursor is then reset to position 0
    // in navigation, which drops any pending append or edit.
    for (Indice &ix : m_dados->indices)
        ix.linhas.clear();
    for (WorkTable *c : std::as_const(m_dados->cursores))
        c->linhasRemovidas();
}

int WorkTable::fieldCount() const
{
    return int(m_dados->colunas.size());
}

QString WorkTable::fieldName(int i) const
{
    // An index out of range yields an empty name instead of throwing.
    return m_dados->colunas.value(i).nome;
}

int WorkTable::fieldIndex(const QString &nome) const
{
    // The exact spelling is tried first; on a miss the name is trimmed and upper-cased, so "
    // codcli " and "CODCLI" find the same column. Only hits are cached, so an unknown name is
    // upper-cased again on every call.
    const auto it = m_dados->porGrafia.constFind(nome);
    if (it != m_dados->porGrafia.constEnd())
        return *it;
    const int c = m_dados->porNome.value(nome.trimmed().toUpper(), -1);
    if (c >= 0)
        m_dados->porGrafia.insert(nome, c);
    return c;
}

int WorkTable::coluna(const QString &nome) const
{
    const int c = fieldIndex(nome);
    if (c < 0)
        throw EDatabaseError(QStringLiteral("Campo não encontrado: %1").arg(nome));
    return c;
}

int WorkTable::linhaAtual() const
{
    // The cursor position maps to a row number through m_visiveis when filtered and directly
    // otherwise; past the end it gives -1.
    if (filtered())
        return m_pos < m_visiveis.size() ? m_visiveis[m_pos] : -1;
    return m_pos < m_dados->linhas.size() ? m_pos : -1;
}

void WorkTable::confirmaPendente()
{
    // Any pending append or edit is posted before the cursor moves, filters or appends again, so
    // leaving a row never discards its changes.
    if (m_estado != Estado::Navegando)
        post();
}

void WorkTable::append()
{
    confirmaPendente();
    // The new buffer holds one null per column; cells never set stay null when posted.
    m_buffer = QList<QVariant>(m_dados->colunas.size());
    m_estado = Estado::Incluindo;
}

void WorkTable::edit()
{
    // Calling edit while already appending or editing keeps the current buffer.
    if (m_estado != Estado::Navegando)
        return;
    const int r = linhaAtual();
    if (r < 0)
        throw EDatabaseError(QStringLiteral("Nenhuma linha para editar."));
    m_buffer = m_dados->linhas[r];
    m_estado = Estado::Editando;
}

void WorkTable::cancel()
{
    m_estado = Estado::Navegando;
    // Only the buffer is dropped; the shared rows and indexes were never touched.
    m_buffer.clear();
}

void WorkTable::post()
{
    Dados &d = *m_dados;
    if (m_estado == Estado::Incluindo) {
        const int r = int(d.linhas.size());
        d.linhas.append(m_buffer);
        for (Indice &ix : d.indices)
            ix.linhas[d.chaveDaLinha(ix, d.linhas[r])].append(r);
        m_estado = Estado::Navegando;
        m_buffer.clear();
        // Every cursor, this one included, is told; a filtered cursor adds the row to m_visiveis
        // when it passes its filter.
        for (WorkTable *c : std::as_const(d.cursores))
            c->linhaIncluida(r);
        // The new row becomes the current one when this cursor shows it.
        if (!filtered())
            m_pos = r;
        else if (!m_visiveis.isEmpty() && m_visiveis.last() == r)
            m_pos = int(m_visiveis.size()) - 1;
    } else if (m_estado == Estado::Editando) {
        const int r = linhaAtual();
        m_estado = Estado::Navegando;
        if (r < 0)
            return;
        // Indexes are moved before the row is overwritten, since the old key comes from
        // d.linhas[r]. An unchanged key leaves its list alone; a changed one moves r into the new
        // list at its sorted place and removes the old key when its list empties.
        for (Indice &ix : d.indices) {
            const Chave antes = d.chaveDaLinha(ix, d.linhas[r]);
            const Chave depois = d.chaveDaLinha(ix, m_buffer);
            if (antes == depois)
                continue;
            QList<int> &velha = ix.linhas[antes];
            velha.removeOne(r);
            if (velha.isEmpty())
                ix.linhas.remove(antes);
            QList<int> &nova = ix.linhas[depois];
            nova.insert(std::lower_bound(nova.begin(), nova.end(), r) - nova.begin(), r);
        }
        d.linhas[r] = m_buffer;
        m_buffer.clear();
        // Cursors check the row against their filters again, which may drop it from m_visiveis or
        // insert it.
        for (WorkTable *c : std::as_const(d.cursores))
            c->linhaAlterada(r);
    }
}

TTIField WorkTable::fieldByName(const QString &nome) const
{
    const int c = coluna(nome);
    QVariant v;
    // While appending or editing, reads see the buffer, so a value just set reads back before
    // post.
    if (m_estado != Estado::Navegando)
        v = m_buffer.value(c);
    else if (const int r = linhaAtual(); r >= 0)
        v = m_dados->linhas[r][c];
    return TTIField(m_dados->colunas[c].nome, v, tipoMeta(m_dados->colunas[c].tipo));
}

void WorkTable::setValue(const QString &nome, const QVariant &valor)
{
    const int c = coluna(nome);
    if (m_estado == Estado::Navegando)
        throw EDatabaseError(QStringLiteral("Tabela fora de edição: chame append ou edit antes de gravar %1.").arg(nome));
    // The value is converted to the column's storage type at once, so the buffer always holds what
    // post will store and index.
    m_buffer[c] = m_dados->armazena(c, valor);
}

bool WorkTable::locate(const QString &campos, const QVariantList &valores)
{
    confirmaPendente();
    Dados &d = *m_dados;
    // The column list for this exact campos text is cached, so repeated locates skip the split and
    // the name lookups.
    auto lista = d.colunasDaLista.constFind(campos);
    if (lista == d.colunasDaLista.constEnd()) {
        QList<int> cols;
        for (const QString &n : campos.split(u';'))
            cols << coluna(n);
        lista = d.colunasDaLista.insert(campos, cols);
    }
    const QList<int> &cols = *lista;
    // Columns are resolved first, so an unknown name raises before any count mismatch.
    if (valores.size() != cols.size())
        throw EDatabaseError(QStringLiteral("Locate: %1 campos e %2 valores.").arg(cols.size()).arg(valores.size()));
    Chave k;
    for (int i = 0; i < cols.size(); ++i) {
        QVariant v;
        try {
            v = d.armazena(cols[i], valores[i]);
        } catch (const EDatabaseError &) {
            return false;   // a value that the column cannot hold matches no row
        }
        // The key is built as the index keys are, storage type first and then key cell, so a value
        // given as another type matches rows whose stored value equals it after conversion.
        k.v.append(d.celulaDeChave(cols[i], v));
    }
    const Indice &ix = d.indice(cols);
    const auto it = ix.linhas.constFind(k);
    if (it == ix.linhas.constEnd())
        return false;
    // Candidates come in ascending row order. Unfiltered, the first one wins; filtered, the first
    // one also in m_visiveis wins, found by binary search because m_visiveis stays sorted.
    for (int r : *it) {
        if (!filtered()) {
            m_pos = r;
            return true;
        }
        const auto p = std::lower_bound(m_visiveis.cbegin(), m_visiveis.cend(), r);
        if (p != m_visiveis.cend() && *p == r) {
            m_pos = int(p - m_visiveis.cbegin());
            return true;
        }
    }
    return false;
}

void WorkTable::setFilter(const QString &expressao)
{
    m_textoFiltro = expressao;
    // The parsed filter is discarded only when the text changes; switching setFiltered on and off
    // reuses it.
    m_filtro.reset();
    aplicaFiltro();
}

QString WorkTable::filter() const
{
    return m_textoFiltro;
}

void WorkTable::setFiltered(bool ligado)
{
    m_filtrado = ligado;
    aplicaFiltro();
}

bool WorkTable::filtered() const
{
    // A blank filter text counts as unfiltered even when filtering is switched on.
    return m_filtrado && !m_textoFiltro.trimmed().isEmpty();
}

void WorkTable::aplicaFiltro()
{
    confirmaPendente();
    // Every change to the filter returns the cursor to the first visible row.
    m_pos = 0;
    m_visiveis.clear();
    if (!filtered())
        return;
    Dados &d = *m_dados;
    if (!m_filtro) {
        // Column names resolve through fieldIndex, and literals are converted once here to each
        // column's storage type, so passaFiltro compares like with like.
        FiltroTabela f(m_textoFiltro, [this](const QString &n) { return fieldIndex(n); });
        f.converteLiterais([&d](int c, const QVariant &v) {
            try {
                return d.armazena(c, v);
            } catch (const EDatabaseError &e) {
                throw EDatabaseError(QStringLiteral("Filtro inválido (%1)").arg(e.message()));
            }
        });
        const auto igualdades = f.igualdades();
        m_filtro.reset(new Filtro{std::move(f), igualdades});
    }
    if (!m_filtro->igualdades.isEmpty()) {
        // column = value AND ...: answered from the index on those columns.
        QList<int> cols;
        Chave k;
        for (const auto &[c, v] : m_filtro->igualdades) {
            cols << c;
            k.v.append(d.celulaDeChave(c, v));
        }
        // value(k) gives an empty list when no row has the key, which leaves nothing visible; a
        // list that is found is already ascending.
        m_visiveis = d.indice(cols).linhas.value(k);
        return;
    }
    // Without equalities, every row is tested in order, which keeps m_visiveis ascending.
    for (int r = 0; r < d.linhas.size(); ++r)
        if (passaFiltro(r))
            m_visiveis.append(r);
}

bool WorkTable::passaFiltro(int linha) const
{
    const Dados &d = *m_dados;
    const QList<QVariant> &l = d.linhas[linha];
    return m_filtro->expressao.aceita([&](int c, const QVariant &literal) { return d.compara(c, l[c], literal); });
}

void WorkTable::linhaIncluida(int linha)
{
    // The new row has the highest number, so appending it keeps m_visiveis sorted.
    if (filtered() && m_filtro && passaFiltro(linha))
        m_visiveis.append(linha);
}

void WorkTable::linhaAlterada(int linha)
{
    if (!filtered() || !m_filtro)
        return;
    // The binary search shows both whether the row was visible and where it belongs. Changes
    // before the cursor shift m_pos, so the cursor stays on its row unless that row itself leaves.
    const auto p = std::lower_bound(m_visiveis.begin(), m_visiveis.end(), linha);
    const bool estava = p != m_visiveis.end() && *p == linha;
    const bool passa = passaFiltro(linha);
    if (estava && !passa) {
        const int i = int(p - m_visiveis.begin());
        m_visiveis.removeAt(i);
        if (i < m_pos)
            --m_pos;
    } else if (!estava && passa) {
        const int i = int(p - m_visiveis.begin());
        m_visiveis.insert(i, linha);
        if (i < m_pos)
            ++m_pos;
    }
}

void WorkTable::linhasRemovidas()
{
    m_visiveis.clear();
    m_pos = 0;
    m_estado = Estado::Navegando;
    m_buffer.clear();
}

void WorkTable::first()
{
    confirmaPendente();
    m_pos = 0;
}

void WorkTable::next()
{
    confirmaPendente();
    // next alone never moves m_pos past recordCount.
    if (!eof())
        ++m_pos;
}

bool WorkTable::eof() const
{
    return m_pos >= recordCount();
}

int WorkTable::recordCount() const
{
    return filtered() ? int(m_visiveis.size()) : int(m_dados->linhas.size());
}

std::unique_ptr<WorkTable> WorkTable::cloneCursor() const
{
    // The clone shares rows and indexes; position, filter and edit state belong to each cursor.
    return std::unique_ptr<WorkTable>(new WorkTable(m_dados));
}

void WorkTable::carregaDe(TTIQuery &q)
{
    // Columns come from the query only when none are defined; otherwise the existing columns are
    // filled by name, and extra query columns are ignored.
    if (m_dados->colunas.isEmpty()) {
        for (int i = 0; i < q.fieldCount(); ++i) {
            TipoCampo t = TipoCampo::Texto;
            switch (q.field(i).tipo().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UInt:
            case QMetaType::UShort:
                t = TipoCampo::Inteiro;
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                t = TipoCampo::Moeda;
                break;
            case QMetaType::QDate:
                t = TipoCampo::Data;
                break;
            case QMetaType::QDateTime:
                t = TipoCampo::DataHora;
                break;
            default:
                break;
            }
            addField(q.fieldName(i), t);
        }
    }
    // deOnde maps each table column to its query column by name; a -1 leaves that cell null.
    QList<int> deOnde;
    for (const Coluna &c : std::as_const(m_dados->colunas))
        deOnde << q.fieldIndex(c.nome);
    for (; !q.eof(); q.next()) {
        append();
        for (int c = 0; c < deOnde.size(); ++c)
            if (deOnde[c] >= 0)
                m_buffer[c] = m_dados->armazena(c, q.value(deOnde[c]));
        post();
    }
    // The cursor ends on the first row, since each post moved it to the row just added.
    first();
}
