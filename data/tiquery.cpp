// The query component.
// Reads forward only; a streamed result is fetched into memory when its connection is needed.
#include "tiquery.h"

#include "dberro.h"
#include "limitedetempo.h"
#include "parametrossql.h"
#include "registralog.h"
#include "tidatabase.h"
#include "tiservidor.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <cmath>
#include <optional>

namespace {

const QString kPrefixoOpen = QStringLiteral("Erro TIQuery.Open: ");
const QString kTimeout = QStringLiteral("Timeout expired: ");

// Whether the statement reports a row count (asking a driver for it after DDL only yields a warning).
bool contaLinhas(const QString &sql)
{
    const QString inicio = sql.trimmed().left(6).toUpper();
    return inicio == QLatin1StringView("UPDATE") || inicio == QLatin1StringView("INSERT")
           || inicio == QLatin1StringView("DELETE") || inicio.startsWith(QLatin1StringView("MERGE"));
}

// A server message without the parts that repeat the row's values (PostgreSQL's DETAIL lines,
// Firebird's "Problematic key value"), and with every bound value masked: the failure log never
// carries bound values.
QString mensagemParaLog(QString m, const QVariantList &valores)
{
    static const QRegularExpression detalhe(QStringLiteral("(^|\\n)\\s*(DETAIL|DETALHE):[^\\n]*"));
    static const QRegularExpression chave(QStringLiteral("(^|\\n)\\s*Problematic key value is[^\\n]*"));
    m.replace(detalhe, QString());
    m.replace(chave, QString());
    for (const QVariant &v : valores) {
        const QString t = v.toString();
        if (t.size() >= 3) {
            m.replace(t, QStringLiteral("?"));
        } else if (!t.isEmpty()) {
            // A one- or two-character value is masked where the server quotes it ("SP", 'SP'): masking it
            // everywhere would garble the words of the message.
            for (const QChar aspa : {QChar(u'"'), QChar(u'\'')})
                m.replace(aspa + t + aspa, aspa + QStringLiteral("?") + aspa);
        }
    }
    return m;
}

// A plain decimal text ("-12.30") as an Amount, without going through the general parser; more than four
// decimals or eighteen digits take the general one.
std::optional<Amount> amountDeTexto(QStringView t)
{
    qsizetype i = 0;
    const bool negativo = !t.isEmpty() && t[0] == u'-';
    if (negativo || (!t.isEmpty() && t[0] == u'+'))
        ++i;
    std::int64_t raw = 0;
    int digitos = 0, decimais = -1;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digitos > 18 || decimais >= 4)
                return Amount::parse(t);
            raw = raw * 10 + (c - u'0');
            if (decimais >= 0)
                ++decimais;
        } else if (c == u'.' && decimais < 0) {
            decimais = 0;
        } else {
            return Amount::parse(t);
        }
    }
    if (digitos == 0)
        return std::nullopt;
    for (int d = decimais < 0 ? 0 : decimais; d < 4; ++d)
        raw *= 10;
    return Amount::fromRaw(negativo ? -raw : raw);
}

} // namespace

bool TTIQuery::ehComando(const QString &texto)
{
    const QString inicio = texto.left(6).toUpper();
    return inicio.contains(QLatin1StringView("UPDATE")) || inicio.contains(QLatin1StringView("INSERT"))
           || inicio.contains(QLatin1StringView("DELETE"));
}

TTIQuery::TTIQuery(TTIDatabase *db)
{
    m_tradutor.colunasDaTabela = [this](const QString &tabela) { return colunasOracle(tabela); };
    setDatabase(db);
}

TTIQuery::~TTIQuery()
{
    setDatabase(nullptr);
}

void TTIQuery::setDatabase(TTIDatabase *db)
{
    Close();
    if (m_db)
        m_db->removeQuery(this);
    m_db = db;
    if (m_db)
        m_db->registraQuery(this);
}

QString TTIQuery::text() const
{
    return SQL.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QVariant &TTIQuery::ParamByName(const QString &nome)
{
    QString n = nome.toUpper();
    if (n.startsWith(u':'))
        n.remove(0, 1);
    return m_params[n];
}

QString TTIQuery::driver() const
{
    return m_db ? m_db->DriverName() : QString();
}

int TTIQuery::limitePadraoMs() const
{
    if (m_limiteConfiguradoMs > 0)
        return m_limiteConfiguradoMs;
    return m_db && m_db->servidor() ? m_db->servidor()->tempoLimitePadraoMs() : 30000;
}

QString TTIQuery::traduzir()
{
    m_traduzido = m_tradutor.traduz(text(), driver());
    if (m_db && m_db->GravaLog() && m_db->DadosGravaLog()) {
        const TTIGravaLog *d = m_db->DadosGravaLog();
        RegistraLog(m_db->pastaLog(), d->NmMaquina, d->NrIP, m_db->NmUsuario, m_traduzido);
    }
    return m_traduzido;
}

QStringList TTIQuery::colunasOracle(const QString &tabela) const
{
    QStringList r;
    if (!m_db || !m_db->Connected())
        return r;
    QSqlQuery q(m_db->qsql());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = ? ORDER BY COLUMN_ID"));
    q.addBindValue(tabela.trimmed().toUpper());
    if (q.exec())
        while (q.next())
            r << q.value(0).toString();
    return r;
}

void TTIQuery::iniciaTransacao()
{
    if (!m_db->transaction().Active())
        m_db->transaction().StartTransaction();
}

void TTIQuery::desfazTransacao()
{
    // Rolled back keeping the transaction context; a failing rollback is tried once more, then ignored.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        try {
            if (m_db->transaction().Active())
                m_db->transaction().RollbackRetaining();
            else
                m_db->transaction().StartTransaction();
            return;
        } catch (const EDatabaseError &) {
        }
    }
}

void TTIQuery::registraFalha(const QString &texto) const
{
    // A failure to write the log never replaces the database error the caller receives.
    RegistraLog(m_db->pastaLog(), nomeMaquina(), enderecoRede(), m_db->NmUsuario, texto);
}

bool TTIQuery::executa(const QString &sql, int limiteMs, QString &mensagem, QString &mensagemLog)
{
    m_db->reservaConexao(this);
    QSqlDatabase qdb = m_db->qsql();
    const TIServidor *servidor = m_db->servidor();

    const SqlPosicional pos = paraPosicional(sql);
    QVariantList valores;
    for (const QString &nome : pos.nomes) {
        auto it = m_params.constFind(nome);
        if (it == m_params.constEnd())
            throw EDatabaseError(QStringLiteral("Parâmetro sem valor: :%1").arg(nome));
        // The drivers do not know Amount: it goes as its exact decimal text. A text is a text even when
        // empty: the drivers would bind a null QString as NULL (only a null QVariant means NULL).
        if (it->metaType() == QMetaType::fromType<Amount>() && !it->isNull())
            valores << QVariant(it->value<Amount>().toString(4, u'.'));
        else if (it->metaType().id() == QMetaType::QString && it->toString().isNull())
            valores << QVariant(QStringLiteral(""));
        else
            valores << *it;
    }

    m_q = std::make_unique<QSqlQuery>(qdb);
    m_q->setForwardOnly(true);
    // Firebird's "high precision" is only a double's text: take the double and round it (valorDoDriver).
    m_q->setNumericalPrecisionPolicy(driver() == QLatin1StringView("FB") ? QSql::LowPrecisionDouble
                                                                          : QSql::HighPrecision);
    servidor->aplicaLimite(*m_db, limiteMs);

    bool ok = valores.isEmpty() || m_q->prepare(pos.texto);
    bool disparou = false;
    if (ok) {
        std::optional<LimiteDeTempo> vigia;
        if (limiteMs > 0)
            if (auto cancela = servidor->cancelamento(qdb))
                vigia.emplace(std::move(cancela), limiteMs);
        if (valores.isEmpty()) {
            ok = m_q->exec(pos.texto);
        } else {
            for (const QVariant &v : valores)
                m_q->addBindValue(v);
            ok = m_q->exec();
        }
        if (vigia)
            disparou = vigia->encerra();
        if (ok && disparou)
            servidor->descartaCancelamento(qdb);
    }
    if (ok)
        return true;

    const QSqlError erro = m_q->lastError();
    m_q.reset();
    const QString base = mensagemDoErro(erro);
    const bool esgotou = disparou || servidor->tempoEsgotado(erro);
    mensagem = esgotou ? kTimeout + base : base;
    mensagemLog = mensagemParaLog(mensagem, valores);
    return false;
}

void TTIQuery::Open()
{
    if (!m_db)
        throw EDatabaseError(kPrefixoOpen + QStringLiteral("consulta sem conexão."));
    if (!TimeOutOpen || driver() == QLatin1StringView("PG"))
        m_limiteMs = 0;
    Close();
    try {
        if (ehComando(text()))
            ExecSQL();
        else
            abreCursor();
    } catch (const EDatabaseError &e) {
        if (driver() == QLatin1StringView("PG") && m_db->transaction().Active())
            desfazTransacao();
        throw EDatabaseError(kPrefixoOpen + e.message());
    }
}

void TTIQuery::abreCursor()
{
    const QString sql = traduzir();
    m_fbCarregado = true;
    if (!m_db->Connected())
        throw EDatabaseError(QStringLiteral("Conexão com a base de dados fechada."));
    QString mensagem, mensagemLog;
    if (!executa(sql, m_limiteMs, mensagem, mensagemLog))
        throw EDatabaseError(mensagem);

    const QSqlRecord rec = m_q->record();
    m_nomes.clear();
    m_tipos.clear();
    m_escalas.clear();
    m_textoFixo.clear();
    m_indice.clear();
    const TIServidor *servidor = m_db->servidor();
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        m_nomes << f.name();
        m_tipos << f.metaType();
        m_escalas << (f.metaType().id() == QMetaType::Double && f.precision() > 0 ? f.precision() : -1);
        m_textoFixo << (servidor && servidor->textoFixo(f.typeID()));
        m_indice.insert(f.name().toUpper(), i);
    }
    m_valores = QList<QVariant>(rec.count());
    m_linhaDoValor = QList<quint64>(rec.count(), 0);
    m_ativo = true;
    m_eof = false;
    m_linhasAfetadas = m_q->isSelect() || !contaLinhas(sql) ? -1 : m_q->numRowsAffected();
    if (!m_q->isSelect()) {
        m_eof = true;
        m_q.reset();
        return;
    }
    m_db->registraCursor(this);
    next();
}

void TTIQuery::ExecSQL()
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("Consulta sem conexão."));
    Close();
    const QString sql = traduzir();   // an unknown function is raised unchanged, without a log line
    m_limiteMs = TempoLimite ? limitePadraoMs() : 0;
    if (!m_db->Connected())
        throw EDatabaseError(QStringLiteral("Conexão com a base de dados fechada."));
    iniciaTransacao();
    QString mensagem, mensagemLog;
    if (!executa(sql, m_limiteMs, mensagem, mensagemLog)) {
        if (m_db->servidor()->rollbackAposErro())
            desfazTransacao();
        registraFalha(QStringLiteral("ExecSQL (") + mensagemLog + QStringLiteral("): ") + sql);
        if (mensagem.toUpper().contains(QLatin1StringView("TIMEOUT EXPIRED")))
            mensagem = QStringLiteral("ERRO PROVÁVEL DE DEADLOCK :\r\r") + sql;
        throw EDatabaseError(mensagem);
    }
    m_linhasAfetadas = contaLinhas(sql) ? m_q->numRowsAffected() : -1;
    m_q.reset();
}

void TTIQuery::TryExecSQL()
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("Consulta sem conexão."));
    Close();
    const QString sql = traduzir();
    m_limiteMs = TempoLimite ? limitePadraoMs() : 0;
    if (!m_db->Connected())
        throw EDatabaseError(QStringLiteral("Conexão com a base de dados fechada."));
    int tentativas = 0;
    for (;;) {
        if (tentativas > 0)
            QThread::msleep(static_cast<unsigned long>(m_pausaTentativasMs));
        iniciaTransacao();
        QString mensagem, mensagemLog;
        if (executa(sql, m_limiteMs, mensagem, mensagemLog)) {
            m_linhasAfetadas = contaLinhas(sql) ? m_q->numRowsAffected() : -1;
            m_q.reset();
            return;
        }
        if (m_db->servidor()->rollbackAposErro())
            desfazTransacao();
        ++tentativas;
        const QString m = mensagem.toUpper();
        const bool repetivel = m.contains(QLatin1StringView("TIMEOUT EXPIRED")) || m.contains(QLatin1StringView("DEADLOCK"));
        if (!repetivel || tentativas > 3) {
            registraFalha(QStringLiteral("TryExecSQL (Tentativa: %1) (").arg(tentativas) + mensagemLog
                          + QStringLiteral("): ") + sql);
            throw EDatabaseError(mensagem);
        }
    }
}

void TTIQuery::Close()
{
    if (m_db)
        m_db->liberaCursor(this);
    m_q.reset();
    m_linhas.clear();
    m_pos = 0;
    m_emMemoria = false;
    m_ativo = false;
    m_eof = true;
}

void TTIQuery::Delete()
{
    if (BloqueiaDelete)
        return;
    throw EDatabaseError(QStringLiteral("Exclusão de registros pela consulta não suportada: use um comando DELETE."));
}

void TTIQuery::next()
{
    if (m_eof)
        return;
    ++m_linha;
    if (m_emMemoria) {
        ++m_pos;
        m_eof = m_pos >= m_linhas.size();
        return;
    }
    if (m_q->next())
        return;
    m_eof = true;
    const QSqlError erro = m_q->lastError();
    m_q.reset();
    m_db->liberaCursor(this);
    if (erro.isValid())
        throw EDatabaseError(QStringLiteral("Erro ao ler o resultado: ") + mensagemDoErro(erro));
}

void TTIQuery::carregaRestante()
{
    if (m_emMemoria || !m_q)
        return;
    m_linhas.clear();
    m_pos = 0;
    const int n = int(m_nomes.size());
    auto linhaAtual = [&] {
        QList<QVariant> linha;
        linha.reserve(n);
        for (int i = 0; i < n; ++i)
            linha << valorDoDriver(i);
        m_linhas << linha;
    };
    if (!m_eof) {
        linhaAtual();
        while (m_q->next())
            linhaAtual();
    }
    const QSqlError erro = m_q->lastError();
    m_q.reset();
    m_emMemoria = true;
    if (erro.isValid())
        throw EDatabaseError(QStringLiteral("Erro ao ler o resultado: ") + mensagemDoErro(erro));
}

int TTIQuery::fieldIndex(const QString &nome) const
{
    // Callers name columns in capitals as a rule: try the name as given before upper-casing it.
    const auto it = m_indice.constFind(nome);
    return it != m_indice.constEnd() ? *it : m_indice.value(nome.toUpper(), -1);
}

QVariant TTIQuery::value(int i) const
{
    if (m_eof || i < 0 || i >= m_nomes.size())
        return QVariant();
    if (m_emMemoria)
        return m_linhas.at(m_pos).at(i);
    if (m_linhaDoValor.at(i) != m_linha) {
        m_valores[i] = valorDoDriver(i);
        m_linhaDoValor[i] = m_linha;
    }
    return m_valores.at(i);
}

QVariant TTIQuery::valorDoDriver(int i) const
{
    // NUMERIC columns with 1 to 4 decimals (amounts, rates, quantities) come back as Amount on every
    // server; with more decimals as their exact decimal text. PostgreSQL's driver gives the exact text;
    // Firebird's gives a double (its "exact" text is only the double's text, "1e+05"), which rounded to
    // the column's decimals is exact again up to 15 significant digits.
    QVariant v = m_q->value(i);
    if (m_textoFixo.at(i) && v.metaType().id() == QMetaType::QString) {
        // CHAR values without the blanks the server pads them with, as the ERP's programs read them.
        QString s = v.toString();
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == u' ')
            --n;
        if (n < s.size()) {
            s.truncate(n);
            return s;
        }
        return v;
    }
    const int escala = m_escalas.at(i);
    if (escala < 0 || v.isNull())
        return v;
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        if (escala <= 4 && std::fabs(d) < 9e14)
            return QVariant::fromValue(Amount::fromRaw(std::llround(d * double(Amount::Scale))));
        return QString::number(d, 'f', escala);
    }
    if (escala <= 4)
        if (const std::optional<Amount> a = amountDeTexto(v.toString()))
            return QVariant::fromValue(*a);
    return v;
}

TTIField TTIQuery::field(int i) const
{
    return TTIField(m_nomes.value(i), value(i), m_tipos.value(i));
}

TTIField TTIQuery::fieldByName(const QString &nome) const
{
    const int i = fieldIndex(nome);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("Campo não encontrado: %1").arg(nome));
    return field(i);
}
