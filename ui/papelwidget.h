// The role a Qt widget plays among the control kinds that `TMREnter::ClassList` names ("TEdit",
// "TDateEdit", "TComboBox", ...): the name a widget answers to when the focused control is looked up.
#pragma once

#include <QString>

class QWidget;

namespace papel {

// Dynamic property through which a widget declares the name it answers to, for kinds that Qt has no
// class of its own for (a data-bound edit declares "TDBEdit", a data-bound date field "TDBDateEdit").
inline constexpr char kPropriedade[] = "papelControle";

// The name `w` answers to: its declared name when it has one, else the role of its Qt class:
//   QDateEdit -> "TDateEdit", QDoubleSpinBox -> "TCurrencyEdit", QSpinBox -> "TSpinEdit",
//   QLineEdit with an input mask -> "TMaskEdit", other QLineEdit -> "TEdit",
//   QComboBox -> "TComboBox", QCheckBox -> "TCheckBox", QRadioButton -> "TRadioButton",
//   QPushButton and QToolButton -> "TButton" (a TPesquisa -> "TPesquisa"), QTableWidget -> "TStringGrid",
//   other QAbstractItemView -> "TDBGrid", QTabBar -> "TPageControl", QGroupBox -> "TGroupBox",
//   QPlainTextEdit and QTextEdit -> "TMemo";
// any other widget answers to its Qt class name ("QSlider"), so a list may also name Qt classes.
QString nome(const QWidget *w);

// Whether `w` is an edit field in the sense of the keypad-plus rule: a line edit or a spin box
// (date fields included).
bool ehEdicao(const QWidget *w);

// The text of an edit field (a spin box's line text); empty for other widgets.
QString textoDaEdicao(const QWidget *w);

} // namespace papel
