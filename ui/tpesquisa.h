// The search button that stands at the right of an edit field: F4 (or keypad plus in an empty field)
// in that field presses it, and whoever connected to `clicked` opens the search.
#pragma once

#include <QToolButton>

class TPesquisa : public QToolButton
{
    Q_OBJECT

public:
    explicit TPesquisa(QWidget *parent = nullptr);
};
