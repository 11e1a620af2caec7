// The query component through which every statement runs: classification of the text, translation to
// the connected server's dialect, the command time limit, PostgreSQL's transaction handling, error
// prefixes, retries and the daily failure log. Values reach SQL only as bound parameters (":NAME").
#pragma once

#include "tifield.h"
#include "traduzsql.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>

class TTIDatabase;

class TTIQuery
{
public:
    explicit TTIQuery(TTIDatabase *db = nullptr);
    ~TTIQuery();
    TTIQuery(const TTIQuery &) = delete;
    TTIQuery &operator=(const TTIQuery &) = delete;

    // The connection; setting it closes the query.
    TTIDatabase *Database() const { return m_db; }
    void setDatabase(TTIDatabase *db);

    // The statement, one entry per line, written in the Firebird dialect.
    QStringList SQL;
    // The lines joined with CR LF, with a CR LF after the last one.
    QString text() const;

    bool TempoLimite = true;     // apply the command time limit in ExecSQL and TryExecSQL
    bool BloqueiaDelete = true;  // cancel every record deletion through the query
    bool TimeOutOpen = false;    // keep the current time limit when opening (never on PostgreSQL)
    // The command time limit in ms; 0 = the server's (60000 on Firebird, 30000 on the others).
    void setTempoLimiteMs(int ms) { m_limiteConfiguradoMs = ms; }

    // The value bound to ":nome" in the statement (names compared without regard to case). Values
    // stay set across statements until clearParams(); a statement naming a parameter that was never
    // given a value raises EDatabaseError. A null QVariant binds NULL; a text binds as text even when
    // empty (a null QString too); an Amount (as read from a NUMERIC column) binds its exact decimal text.
    QVariant &ParamByName(const QString &nome);
    void clearParams() { m_params.clear(); }

    // Runs the statement: a command when its first six characters, upper-cased, contain UPDATE, INSERT
    // or DELETE (through ExecSQL), otherwise a query whose rows are then read forward with eof()/next().
    // Errors: EDatabaseError "Erro TIQuery.Open: " + message; on PostgreSQL an active transaction is
    // rolled back and a new one started. No log line.
    void Open();
    // Runs a command under the time limit inside the connection's transaction (started when not
    // active; the query never commits). Errors are logged and raised; a time-out raises
    // "ERRO PROVÁVEL DE DEADLOCK :" CR CR + statement.
    void ExecSQL();
    // ExecSQL with up to three retries after a time-out or a deadlock, a pause apart (one second unless
    // set otherwise).
    void TryExecSQL();
    void setPausaTentativasMs(int ms) { m_pausaTentativasMs = ms > 0 ? ms : 0; }
    void Close();
    // Record deletion through the query: cancelled silently while BloqueiaDelete is true.
    void Delete();

    // Whether Open runs `texto` as a command: its first six characters, upper-cased, contain UPDATE,
    // INSERT or DELETE.
    static bool ehComando(const QString &texto);
    // The time limit now set on the query (ms, 0 = none): ExecSQL sets it, Open removes it.
    int limiteAtualMs() const { return m_limiteMs; }
    // Whether the rows still to read were fetched into memory (another statement needed the connection).
    bool emMemoria() const { return m_emMemoria; }

    bool Active() const { return m_ativo; }
    // Rows are read forward only: after Open the query stands on the first row (eof() when none).
    bool eof() const { return m_eof; }
    // Moves to the next row; raises EDatabaseError when reading fails (a lost result is never taken
    // for its end).
    void next();
    int fieldCount() const { return int(m_nomes.size()); }
    QString fieldName(int i) const { return m_nomes.at(i); }
    // Index of a column (any letter case), -1 when missing.
    int fieldIndex(const QString &nome) const;
    // The raw value: NUMERIC columns with 1 to 4 decimals arrive as Amount, with more decimals as exact
    // decimal text; CHAR columns without the blanks the server pads them with; field() and fieldByName()
    // convert to what the caller needs.
    QVariant value(int i) const;
    TTIField field(int i) const;
    // Raises EDatabaseError for a column that does not exist.
    TTIField fieldByName(const QString &nome) const;
    int rowsAffected() const { return m_linhasAfetadas; }

    // The translated text of the last statement run.
    QString textoTraduzido() const { return m_traduzido; }
    bool FbCarregado() const { return m_fbCarregado; }
    TradutorSQL &tradutor() { return m_tradutor; }

    // Reads the rest of a streamed result into memory (the connection is needed by another statement).
    void carregaRestante();

private:
    QString driver() const;
    QString traduzir();
    void abreCursor();
    int limitePadraoMs() const;
    void iniciaTransacao();
    void desfazTransacao();
    // Runs `sql` with the bound parameters; on failure returns false with the message in `mensagem`
    // ("Timeout expired: ..." for a time-out) and the message fit for the log in `mensagemLog`.
    bool executa(const QString &sql, int limiteMs, QString &mensagem, QString &mensagemLog);
    void registraFalha(const QString &texto) const;
    QStringList colunasOracle(const QString &tabela) const;
    QVariant valorDoDriver(int i) const;

    TTIDatabase *m_db = nullptr;
    TradutorSQL m_tradutor;
    QMap<QString, QVariant> m_params;   // upper-cased name -> value
    std::unique_ptr<QSqlQuery> m_q;
    QList<QList<QVariant>> m_linhas;    // rows fetched into memory
    qsizetype m_pos = 0;
    bool m_emMemoria = false;
    QStringList m_nomes;
    QList<QMetaType> m_tipos;
    QList<int> m_escalas;               // decimals of a Firebird NUMERIC column, -1 for the others
    QList<bool> m_textoFixo;            // CHAR columns: trailing blanks removed
    QHash<QString, int> m_indice;       // upper-cased name -> column
    // The streamed row's values already converted, each with the row it was converted for: a column read
    // again on the same row is not converted again.
    mutable QList<QVariant> m_valores;
    mutable QList<quint64> m_linhaDoValor;
    quint64 m_linha = 0;                // the streamed row now read, counted from 1
    QString m_traduzido;
    int m_limiteMs = 0;                 // current time limit, kept after ExecSQL
    int m_limiteConfiguradoMs = 0;
    int m_pausaTentativasMs = 1000;     // between TryExecSQL's attempts
    int m_linhasAfetadas = -1;
    bool m_ativo = false;
    bool m_eof = true;
    bool m_fbCarregado = false;
};
