// The search button beside an edit field.
#include "tpesquisa.h"

TPesquisa::TPesquisa(QWidget *parent) : QToolButton(parent)
{
    setText(QStringLiteral("..."));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Pesquisar (F4)"));
}
