// Reading and writing the window's options in OPCOES_USUARIO, every value bound.
#include "opcoesusuario.h"

#include "data/dberro.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"

// Reads the rows in the order the database returns them, since the statement has no ORDER BY, and
// trims both columns. The table name is joined into the text, while user and screen are bound. A
// user with no saved rows gets an empty list.
QList<OpcaoUsuario> CarregaOpcoes(TTIDatabase &db, const QString &tabela, const QString &usuario, const QString &tela)
{
    TTIQuery q(&db);
    q.SQL << QStringLiteral("SELECT COMPONENTE, VALOR FROM ") + tabela
          << QStringLiteral("WHERE USUARIO = :USUARIO") << QStringLiteral("AND TELA = :TELA");
    q.ParamByName(QStringLiteral("USUARIO")) = usuario;
    q.ParamByName(QStringLiteral("TELA")) = tela;
    q.Open();
    QList<OpcaoUsuario> opcoes;
    // Walks the open cursor to its end and makes one OpcaoUsuario for each row.
    for (; !q.eof(); q.next())
        opcoes.append({q.fieldByName(QStringLiteral("COMPONENTE")).asString().trimmed(),
                       q.fieldByName(QStringLiteral("VALOR")).asString().trimmed()});
    return opcoes;
}

void GravaOpcoes(TTIDatabase &db, const QString &tabela, const QString &usuario, const QString &tela,
                 const QList<OpcaoUsuario> &opcoes)
{
    // The delete and the inserts run in one transaction, so the old rows are never mixed with the
    // new ones. The delete comes first so that a component saved before and saved again ends up as
    // one row, not two. An empty `opcoes` leaves the user with no rows for the screen.
    db.transaction().EmUmaTransacao([&] {
        TTIQuery apaga(&db);
        apaga.SQL << QStringLiteral("DELETE FROM ") + tabela << QStringLiteral("WHERE USUARIO = :USUARIO")
                  << QStringLiteral("AND TELA = :TELA");
        apaga.ParamByName(QStringLiteral("USUARIO")) = usuario;
        apaga.ParamByName(QStringLiteral("TELA")) = tela;
        apaga.ExecSQL();

        TTIQuery insere(&db);
        insere.SQL << QStringLiteral("INSERT INTO ") + tabela
                          + QStringLiteral(" (TELA, USUARIO, COMPONENTE, VALOR) VALUES (:TELA, :USUARIO, :COMPONENTE, :VALOR)");
        // TELA and USUARIO are the same for every row, so they are bound once. Only COMPONENTE and
        // VALOR change on each ExecSQL, which inserts one row for each entry.
        insere.ParamByName(QStringLiteral("TELA")) = tela;
        insere.ParamByName(QStringLiteral("USUARIO")) = usuario;
        for (const OpcaoUsuario &o : opcoes) {
            insere.ParamByName(QStringLiteral("COMPONENTE")) = o.componente;
            insere.ParamByName(QStringLiteral("VALOR")) = o.valor;
            insere.ExecSQL();
        }
    });
}
