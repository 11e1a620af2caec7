// Enter-key navigation for the whole application: an event filter on the application that sees every
// key press before the focused control and, in controls of the kinds listed in `ClassList`, turns Enter
// into Tab, keypad plus into F4 (search), and fills date fields from letter keys.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;

class TMREnter : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on the application, in front of the filters already installed there, which go
    // on receiving every event (a replaced key reaches them as it now stands).
    explicit TMREnter(QObject *parent = nullptr);
    // Removes the filter; the earlier filters stay as they were.
    ~TMREnter() override;

    // Kinds of control the keys act in, compared without regard to case with the name the focused
    // widget answers to (papel::nome: "TEdit" for a QLineEdit, "TDateEdit" for a QDateEdit, ... or a Qt
    // class name). Assigning copies the list.
    const QStringList &ClassList() const { return m_classList; }
    void setClassList(const QStringList &lista) { m_classList = lista; }
    // The list of the main window: edits, date fields, combo boxes, check boxes and grids, not buttons.
    static QStringList classListPadrao();

    // Called for every event the filter sees, after the keys were treated, with the event as it now
    // stands (the replacing key event when a key was replaced) and whether it was consumed; setting
    // `tratado` consumes it.
    std::function<void(QObject *alvo, QEvent *evento, bool &tratado)> OnMessage;

    // Whether `w` is of a listed kind.
    bool listado(const QWidget *w) const;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    // The key that the press of `tecla` in `foco` becomes: the same key, another key, or 0 (consumed).
    int trataTecla(QWidget *foco, const QKeyEvent *tecla);
    static void abrePesquisa(QWidget *foco);
    static void preenchePar(QWidget *foco, const QDate &primeiro, const QDate &ultimo);

    QStringList m_classList;
    const QEvent *m_reenviado = nullptr;   // the replacing key event while it is being delivered
};
