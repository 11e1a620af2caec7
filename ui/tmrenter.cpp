// The Enter-key navigation filter: Enter as Tab, keypad plus as F4, F4 search, date letters.
#include "tmrenter.h"

#include "papelwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDate>
#include <QDateTimeEdit>
#include <QErrorMessage>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

namespace {

bool mesmoNome(const QString &a, const char *b)
{
    return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

// Writes `data` into a date field: the date of a date edit, or the text in the short date format.
void defineData(QWidget *campo, const QDate &data)
{
    if (auto *d = qobject_cast<QDateTimeEdit *>(campo))
        d->setDate(data);
    else if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->setText(QLocale().toString(data, QLocale::ShortFormat));
}

// Qt's ready-made dialogs (file, message, input, colour, font, progress) keep their own keys: Enter in a
// file name saves, as it does in the operating system's dialogs.
bool dialogoPronto(const QWidget *w)
{
    const QWidget *janela = w->window();
    return qobject_cast<const QFileDialog *>(janela) || qobject_cast<const QMessageBox *>(janela)
        || qobject_cast<const QInputDialog *>(janela) || qobject_cast<const QColorDialog *>(janela)
        || qobject_cast<const QFontDialog *>(janela) || qobject_cast<const QProgressDialog *>(janela)
        || qobject_cast<const QErrorMessage *>(janela);
}

} // namespace

TMREnter::TMREnter(QObject *parent) : QObject(parent)
{
    // The filter installed last is asked first, so this one sees each key before the earlier ones.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TMREnter::~TMREnter()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

QStringList TMREnter::classListPadrao()
{
    return {QStringLiteral("TMaskEdit"),         QStringLiteral("TEdit"),          QStringLiteral("TDBEdit"),
            QStringLiteral("TDBCheckBox"),       QStringLiteral("TTabbedNoteBook"), QStringLiteral("TDBCheckDocEdit"),
            QStringLiteral("TMRDBExtEdit"),      QStringLiteral("TDBDateEdit"),    QStringLiteral("TDateEdit"),
            QStringLiteral("TCurrencyEdit"),     QStringLiteral("TComboBox"),      QStringLiteral("TCheckBox"),
            QStringLiteral("TDBGrid"),           QStringLiteral("TLabeledEdit"),   QStringLiteral("TGrid"),
            QStringLiteral("TDBGrid"),           QStringLiteral("TDBLookupComboBox"), QStringLiteral("TWWDBLookupCombo"),
            QStringLiteral("TDBComboBox"),       QStringLiteral("TTIEditGridPesquisa")};
}

bool TMREnter::listado(const QWidget *w) const
{
    const QString nome = papel::nome(w);
    return !nome.isEmpty() && m_classList.contains(nome, Qt::CaseInsensitive);
}

bool TMREnter::eventFilter(QObject *alvo, QEvent *evento)
{
    if (evento == m_reenviado)   // the replacing key on its way: already seen
        return false;

    bool tratado = false;
    if (evento->type() == QEvent::KeyPress && alvo->isWidgetType()) {
        QWidget *foco = QApplication::focusWidget();
        // Only the press delivered to the focused control (not its way up to the parents), and not
        // inside a pop-up (a date field's calendar keeps its own keys).
        if (foco && alvo == foco && !QApplication::activePopupWidget() && !dialogoPronto(foco) && listado(foco)) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            const int nova = trataTecla(foco, tecla);
            if (nova == 0) {
                tratado = true;
            } else if (nova != tecla->key()) {
                const Qt::KeyboardModifiers mods = tecla->modifiers() & ~Qt::KeypadModifier;
                const QString texto = nova == Qt::Key_Tab ? QStringLiteral("\t") : QString();
                // A date field takes Tab as a step to its next part (day, month, year); from its last
                // part (its first, going back) Tab leaves it, as Enter must.
                if (auto *data = qobject_cast<QDateTimeEdit *>(foco); data && nova == Qt::Key_Tab)
                    data->setCurrentSectionIndex(mods & Qt::ShiftModifier ? 0 : data->sectionCount() - 1);
                QKeyEvent substituta(QEvent::KeyPress, nova, mods, texto, tecla->isAutoRepeat());
                bool consumida = false;
                if (OnMessage)
                    OnMessage(alvo, &substituta, consumida);
                if (!consumida) {
                    m_reenviado = &substituta;
                    QCoreApplication::sendEvent(foco, &substituta);
                    m_reenviado = nullptr;
                }
                return true;   // the original key is gone
            }
        }
    }
    if (OnMessage)
        OnMessage(alvo, evento, tratado);
    return tratado;
}

int TMREnter::trataTecla(QWidget *foco, const QKeyEvent *tecla)
{
    const Qt::KeyboardModifiers mods = tecla->modifiers();
    if (mods & Qt::AltModifier)   // Alt with a key is a mnemonic or a menu key
        return tecla->key();
    int key = tecla->key();

    // Enter moves on exactly as Tab does.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        key = Qt::Key_Tab;

    // Keypad plus searches unless it is typed into an edit that holds text.
    if (key == Qt::Key_Plus && (mods & Qt::KeypadModifier)) {
        if (!papel::ehEdicao(foco) || papel::textoDaEdicao(foco).isEmpty())
            key = Qt::Key_F4;
    }

    // F4 presses the search button that stands at the control's right; the key goes on.
    if (key == Qt::Key_F4)
        abrePesquisa(foco);

    if (mods & (Qt::ControlModifier | Qt::MetaModifier))
        return key;
    const QString nome = papel::nome(foco);
    const QDate hoje = QDate::currentDate();
    const QDate primeiroDoMes(hoje.year(), hoje.month(), 1);
    const QDate ultimoDoMes(hoje.year(), hoje.month(), hoje.daysInMonth());

    // H today, I the month's first day, F its last day.
    if (mesmoNome(nome, "TDateEdit") || mesmoNome(nome, "TDBDateEdit")) {
        switch (key) {
        case Qt::Key_H:
            defineData(foco, hoje);
            return 0;
        case Qt::Key_I:
            defineData(foco, primeiroDoMes);
            return 0;
        case Qt::Key_F:
            defineData(foco, ultimoDoMes);
            return 0;
        default:
            break;
        }
    }

    // A, M and S fill a pair of date fields with the current year, month or week (Monday to Sunday).
    if (mesmoNome(nome, "TDateEdit")) {
        switch (key) {
        case Qt::Key_A:
            preenchePar(foco, QDate(hoje.year(), 1, 1), QDate(hoje.year(), 12, 31));
            return 0;
        case Qt::Key_M:
            preenchePar(foco, primeiroDoMes, ultimoDoMes);
            return 0;
        case Qt::Key_S: {
            const QDate segunda = hoje.addDays(1 - hoje.dayOfWeek());
            preenchePar(foco, segunda, segunda.addDays(6));
            return 0;
        }
        default:
            break;
        }
    }
    return key;
}

void TMREnter::abrePesquisa(QWidget *foco)
{
    QWidget *pai = foco->parentWidget();
    if (!pai)
        return;
    const QRect campo = foco->geometry();
    const int direita = campo.x() + campo.width();
    // The last qualifying button, in creation order, wherever it stands.
    QAbstractButton *escolhido = nullptr;
    for (QAbstractButton *b : foco->window()->findChildren<QAbstractButton *>()) {
        if (b->parentWidget() != pai || !mesmoNome(papel::nome(b), "TPesquisa"))
            continue;
        const QRect g = b->geometry();
        if (qAbs(g.y() - campo.y()) <= 2 && g.x() - direita < 5 && g.x() + g.width() - direita > 5)
            escolhido = b;
    }
    if (escolhido)
        escolhido->click();
}

void TMREnter::preenchePar(QWidget *foco, const QDate &primeiro, const QDate &ultimo)
{
    QWidget *pai = foco->parentWidget();
    if (!pai || !mesmoNome(papel::nome(pai), "TGroupBox"))
        return;
    QList<QWidget *> datas;
    for (QWidget *w : foco->window()->findChildren<QWidget *>())
        if (w->parentWidget() == pai && mesmoNome(papel::nome(w), "TDateEdit"))
            datas << w;
    if (datas.size() != 2 || !datas.contains(foco))
        return;
    QWidget *outro = datas.at(0) == foco ? datas.at(1) : datas.at(0);
    // The one further left gets the first day; side by side at the same left, the focused one the last.
    QWidget *esquerda = foco->x() < outro->x() ? foco : outro;
    QWidget *direita = esquerda == foco ? outro : foco;
    defineData(esquerda, primeiro);
    defineData(direita, ultimo);
}
