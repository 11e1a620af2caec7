// The per-user state of the window's options in the ERP table OPCOES_USUARIO (one row per component:
// screen key, user, component name, value), read when the window is shown and replaced when it closes.
#pragma once

#include <QList>
#include <QString>

class TTIDatabase;

// The screen key under which the window's options are stored.
inline constexpr char16_t kTelaOpcoes[] = u"SPED.EXE";

struct OpcaoUsuario
{
    QString componente;   // the control's name
    QString valor;        // "S"/"N" for a check box or radio button, the item index for a radio group
};

// The rows of `usuario` for `tela` in `tabela` (the physical table name, already resolved).
QList<OpcaoUsuario> CarregaOpcoes(TTIDatabase &db, const QString &tabela, const QString &usuario, const QString &tela);

// Replaces the rows of `usuario` for `tela` in one transaction, committed keeping the transaction open;
// on a failure everything is rolled back (the previous rows stay) and the error is raised.
void GravaOpcoes(TTIDatabase &db, const QString &tabela, const QString &usuario, const QString &tela,
                 const QList<OpcaoUsuario> &opcoes);
