// The role names of Qt widgets among the control kinds of the Enter-key navigation.
#include "papelwidget.h"

#include "tpesquisa.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

namespace papel {

QString nome(const QWidget *w)
{
    // A null widget gets an empty name, which is never treated as listed.
    if (!w)
        return QString();
    const QVariant declarado = w->property(kPropriedade);
    // A declared name wins over the class; an empty one falls back to the class role.
    if (declarado.isValid() && !declarado.toString().isEmpty())
        return declarado.toString();

    // Most specific classes first.
    if (qobject_cast<const QDateEdit *>(w))
        return QStringLiteral("TDateEdit");
    if (qobject_cast<const QDoubleSpinBox *>(w))
        return QStringLiteral("TCurrencyEdit");
    if (qobject_cast<const QSpinBox *>(w))
        return QStringLiteral("TSpinEdit");
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->inputMask().isEmpty() ? QStringLiteral("TEdit") : QStringLiteral("TMaskEdit");
    if (qobject_cast<const QComboBox *>(w))
        return QStringLiteral("TComboBox");
    if (qobject_cast<const QCheckBox *>(w))
        return QStringLiteral("TCheckBox");
    if (qobject_cast<const QRadioButton *>(w))
        return QStringLiteral("TRadioButton");
    // Checked before the button test, so a TPesquisa that is also a push or tool button keeps its
    // own name.
    if (qobject_cast<const TPesquisa *>(w))
        return QStringLiteral("TPesquisa");
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w))
        return QStringLiteral("TButton");
    // QTableWidget is itself an item view, so it must come before the general item-view test; a
    // QTableView becomes TDBGrid.
    if (qobject_cast<const QTableWidget *>(w))
        return QStringLiteral("TStringGrid");
    if (qobject_cast<const QAbstractItemView *>(w))
        return QStringLiteral("TDBGrid");
    if (qobject_cast<const QTabBar *>(w))
        return QStringLiteral("TPageControl");
    if (qobject_cast<const QGroupBox *>(w))
        return QStringLiteral("TGroupBox");
    if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w))
        return QStringLiteral("TMemo");
    // Any unmapped widget answers to its class name, for example "QSlider".
    return QString::fromLatin1(w->metaObject()->className());
}

bool ehEdicao(const QWidget *w)
{
    // QDateEdit and QDoubleSpinBox count as edit fields because they are spin boxes.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

QString textoDaEdicao(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->text();
    return QString();
}

} // namespace papel
