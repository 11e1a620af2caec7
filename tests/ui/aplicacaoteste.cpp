// Helpers of the window tests.
#include "aplicacaoteste.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace telateste {

// Returns at once when an application already exists, so every test and fixture may call it; only
// the first call creates one.
void garanteAplicacao()
{
    if (QApplication::instance())
        return;
    // An empty or unset variable means offscreen, so a platform named in the environment still
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps using argc and argv after construction, so they are static and outlive
    // it; argv ends with a null entry.
    static int argc = 1;
    static char nome[] = "livrano_window_test";
    static char *argv[] = {nome, nullptr};
    // Allocated once and never deleted: the application lives until the process ends, across all
    // tests.
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
    // Every QLocale() built afterwards is Brazilian Portuguese, which sets the short date format
    // of text date fields.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

bool mostraAtiva(QWidget *janela)
{
    janela->show();
    janela->activateWindow();
    // Showing alone may leave the window inactive; the wait gives up after QTest's default timeout
    // and then returns false.
    return QTest::qWaitForWindowActive(janela);
}

QString salvaImagem(QWidget *w, const QString &nome)
{
    // LIVRANO_TELAS must be a string literal defined by the build; mkpath succeeds when the folder
    // already exists.
    const QString pasta = QStringLiteral(LIVRANO_TELAS);
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(nome);
    return w->grab().save(caminho, "PNG") ? caminho : QString();
}

namespace {

QString descreve(const QWidget *w)
{
    // Produces, for example, QLabel "titulo", or QLabel "" for an unnamed widget.
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Widgets whose text must show whole: a smaller size than their hint cuts it.
bool mostraTexto(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// Parts of composite widgets (a spin box's line, a combo box's line) are the composite's business.
bool parteInterna(const QWidget *w)
{
    const QWidget *pai = w->parentWidget();
    return pai && (qobject_cast<const QAbstractSpinBox *>(pai) || qobject_cast<const QComboBox *>(pai));
}

} // namespace

// findChildren searches recursively, so every descendant is checked against its own parent and
// siblings.
QStringList problemasDeLayout(QWidget *janela)
{
    QStringList problemas;
    const QList<QWidget *> todos = janela->findChildren<QWidget *>();
    for (QWidget *w : todos) {
        // A window's geometry is not relative to its parent, so it is never compared.
        if (!w->isVisible() || w->isWindow() || parteInterna(w))
            continue;
        const QWidget *pai = w->parentWidget();
        // An invalid hint of -1x-1 becomes 0x0, so it never flags a widget; a label of width 60
        // with a hint of 80x16 gives "QLabel "x" cortado: 60x16, precisa de 80x16".
        const QSize minimo = mostraTexto(w) ? w->minimumSizeHint().expandedTo(QSize(0, 0)) : QSize(0, 0);
        if (w->width() < minimo.width() || w->height() < minimo.height())
            problemas << QStringLiteral("%1 cortado: %2x%3, precisa de %4x%5")
                             .arg(descreve(w))
                             .arg(w->width())
                             .arg(w->height())
                             .arg(minimo.width())
                             .arg(minimo.height());
        // Geometry is in parent coordinates and rect() starts at 0,0, so this holds only when the
        // widget lies wholly inside.
        if (pai && !pai->rect().contains(w->geometry()))
            problemas << QStringLiteral("%1 fora de %2").arg(descreve(w), descreve(pai));
        for (QWidget *irmao : todos) {
            // Comparing addresses skips w itself and checks each pair of siblings once, in one
            // order only.
            if (irmao <= w || irmao->parentWidget() != pai || !irmao->isVisible() || irmao->isWindow() || parteInterna(irmao))
                continue;
            if (w->geometry().intersects(irmao->geometry()))
                problemas << QStringLiteral("%1 sobre %2").arg(descreve(w), descreve(irmao));
        }
    }
    return problemas;
}

RespondeMensagens::RespondeMensagens()
{
    connect(&m_timer, &QTimer::timeout, this, &RespondeMensagens::verifica);
    // Polling every 10 ms also runs inside a modal box's own event loop, which is how boxes get
    // answered while shown.
    m_timer.start(10);
}

void RespondeMensagens::verifica()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        // A box shown before any window is active is modal to the application all the same.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                modal = w;
    }
    // Each box answered adds one entry, so a box shown twice is recorded twice.
    if (auto *caixa = qobject_cast<QMessageBox *>(modal)) {
        QString texto = caixa->text();
        if (!caixa->informativeText().isEmpty())
            texto += u' ' + caixa->informativeText();
        mensagens << texto;
        QAbstractButton *botao = caixa->escapeButton();
        if (!botao)
            botao = caixa->button(QMessageBox::Ok) ? caixa->button(QMessageBox::Ok) : caixa->button(QMessageBox::No);
        if (botao)
            botao->click();
        else
            caixa->reject();
    } else if (auto *dialogo = qobject_cast<QFileDialog *>(modal)) {
        // Answered outside this timer's call: what the answer opens (the question before overwriting)
        // runs a loop of its own, in which this timer must fire again.
        if (m_emAtendimento == dialogo)
            return;
        // A QPointer becomes null if the dialog is destroyed, so the check in the lambda fails
        // instead of touching a deleted dialog.
        m_emAtendimento = dialogo;
        QTimer::singleShot(0, this, [this, dialogo] {
            if (m_emAtendimento == dialogo) {
                if (aoDialogoArquivo)
                    aoDialogoArquivo(dialogo);
                else
                    dialogo->reject();
            }
            // Cleared after the handler returns, so a later file dialog is handled again.
            m_emAtendimento = nullptr;
        });
    }
}

} // namespace telateste
