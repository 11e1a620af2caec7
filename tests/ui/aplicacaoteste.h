// Helpers of the window tests: the application object on the offscreen platform, message boxes read
// and answered while they are shown, screenshots into the build folder, and a check that nothing in a
// window is cut off or overlaps.
#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

namespace telateste {

// Makes sure a QApplication exists (offscreen unless a platform was chosen), with Brazilian settings.
void garanteAplicacao();

// Shows `janela`, makes it the active window and waits until it is; false when it never became active.
bool mostraAtiva(QWidget *janela);

// Saves a picture of `w` as `nome` (PNG) in the tests' build folder; returns the path, empty on failure.
QString salvaImagem(QWidget *w, const QString &nome);

// Visible widgets of `janela` that are cut off (smaller than their minimum size, or out of their
// parent) or that overlap a visible sibling, one line each; empty when the layout is tidy.
QStringList problemasDeLayout(QWidget *janela);

// While it exists, answers every modal message box: records its text (text, a blank, the informative
// text) and presses its escape button (OK, No or Cancel). A file dialog goes to `aoDialogoArquivo`,
// which must close it.
class RespondeMensagens : public QObject
{
    Q_OBJECT

public:
    RespondeMensagens();

    QStringList mensagens;
    std::function<void(QFileDialog *)> aoDialogoArquivo;

private:
    void verifica();
    QTimer m_timer;
    QPointer<QFileDialog> m_emAtendimento;
};

} // namespace telateste
