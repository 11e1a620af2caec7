// Tests of the Enter-key navigation: Enter as Tab in listed controls only, keypad plus and F4 search,
// date letters on single fields and on pairs in a group box, the role names, and the chaining with the
// application's other event filters.
#include "aplicacaoteste.h"

#include "ui/papelwidget.h"
#include "ui/tmrenter.h"
#include "ui/tpesquisa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An application filter installed before TMREnter: it is asked after it, so it sees the keys as they
// leave TMREnter (replaced or not), and never those TMREnter consumed.
class GravaTeclas : public QObject
{
public:
    // Created in SetUp before TMREnter, so its filter is asked after TMREnter's.
    GravaTeclas() { qApp->installEventFilter(this); }
    ~GravaTeclas() override { qApp->removeEventFilter(this); }
    // An object that never received a key press gives an empty list.
    QList<int> teclas(const QObject *alvo) const { return m_teclas.value(alvo); }

protected:
    // Only presses are recorded, and none is ever consumed; a key passed up to parents is recorded
    // under each object it reaches.
    bool eventFilter(QObject *alvo, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            m_teclas[alvo] << static_cast<QKeyEvent *>(e)->key();
        return false;
    }

private:
    QHash<const QObject *, QList<int>> m_teclas;
};

// The default date equals the fixture's antes, so a test can tell that a field was left alone; the
// format gives three sections: day 0, month 1, year 2.
QDateEdit *campoData(QWidget *pai, int x, int y, const QDate &d = QDate(2000, 6, 15))
{
    auto *e = new QDateEdit(d, pai);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setGeometry(x, y, 110, 24);
    return e;
}

// Fixed geometries with no layout: abrePesquisa goes by right edges and tops, preenchePar by left
// positions.
struct Formulario : QWidget
{
    QLineEdit *edit1, *edit2;
    QComboBox *combo;
    QCheckBox *check;
    QPushButton *botao;
    TPesquisa *pesquisa, *pesquisaUltima, *pesquisaLonge;
    QGroupBox *gbPar, *gbEmPe, *gbTres, *gbDb;
    QDateEdit *parIni, *parFim, *emPeSup, *emPeInf, *tres1, *tres2, *tres3, *solta, *db1, *db2;

    Formulario()
    {
        setGeometry(0, 0, 760, 420);
        edit1 = new QLineEdit(this);
        edit1->setGeometry(10, 10, 120, 24);
        edit2 = new QLineEdit(this);
        edit2->setGeometry(10, 40, 120, 24);
        // Two buttons qualify at edit2's right (the last one wins), one stands too far away.
        pesquisa = new TPesquisa(this);
        pesquisa->setGeometry(130, 40, 24, 24);
        pesquisaUltima = new TPesquisa(this);
        pesquisaUltima->setGeometry(132, 41, 24, 24);
        // edit2's right edge is 10 + 120 = 130; this button starts 10 past it, not under 5, while
        // the two above start 0 and 2 past it with at most 1 pixel of vertical offset.
        pesquisaLonge = new TPesquisa(this);
        pesquisaLonge->setGeometry(140, 40, 24, 24);
        combo = new QComboBox(this);
        combo->addItems({QStringLiteral("um"), QStringLiteral("dois")});
        combo->setGeometry(10, 70, 120, 24);
        check = new QCheckBox(QStringLiteral("marca"), this);
        check->setGeometry(10, 100, 120, 24);
        botao = new QPushButton(QStringLiteral("OK"), this);
        botao->setGeometry(10, 130, 120, 28);
        // Auto-default lets Return click the button outside a dialog, which is what the button
        // test counts.
        botao->setAutoDefault(true);

        gbPar = new QGroupBox(QStringLiteral("Período"), this);
        gbPar->setGeometry(200, 10, 260, 60);
        // Created first, parFim comes first in tab order and in findChildren, yet the pair rule
        // still gives it the last day by its position.
        parFim = campoData(gbPar, 135, 25);   // created first, stands to the right
        parIni = campoData(gbPar, 10, 25);

        gbEmPe = new QGroupBox(QStringLiteral("Um sobre o outro"), this);
        gbEmPe->setGeometry(200, 80, 140, 90);
        // Both fields have the same left, which exercises the tie rule.
        emPeSup = campoData(gbEmPe, 10, 25);
        emPeInf = campoData(gbEmPe, 10, 55);

        // Three date fields in one box: the pair rule needs exactly two.
        gbTres = new QGroupBox(QStringLiteral("Três"), this);
        gbTres->setGeometry(200, 180, 380, 60);
        tres1 = campoData(gbTres, 10, 25);
        tres2 = campoData(gbTres, 130, 25);
        tres3 = campoData(gbTres, 250, 25);

        // Its parent is the form, whose role is not TGroupBox.
        solta = campoData(this, 10, 200);

        gbDb = new QGroupBox(QStringLiteral("Ligados a dados"), this);
        gbDb->setGeometry(200, 250, 260, 60);
        db1 = campoData(gbDb, 10, 25);
        db2 = campoData(gbDb, 135, 25);
        db1->setProperty(papel::kPropriedade, QStringLiteral("TDBDateEdit"));
        db2->setProperty(papel::kPropriedade, QStringLiteral("TDBDateEdit"));
    }
};

class TMREnterTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        telateste::garanteAplicacao();
        // The recorder is made before TMREnter so its filter is installed earlier.
        grava = std::make_unique<GravaTeclas>();
        form = std::make_unique<Formulario>();
        enter = std::make_unique<TMREnter>();
        // The default list has TEdit, TComboBox, TCheckBox, TDateEdit and TDBDateEdit but no
        // TButton, so the button keeps its own Enter.
        enter->setClassList(TMREnter::classListPadrao());
        ASSERT_TRUE(telateste::mostraAtiva(form.get()));
    }

    void foca(QWidget *w)
    {
        w->setFocus();
        // A failed ASSERT returns from this helper only; the test goes on with a fatal failure
        // recorded.
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    std::unique_ptr<GravaTeclas> grava;
    std::unique_ptr<Formulario> form;
    std::unique_ptr<TMREnter> enter;
    const QDate hoje = QDate::currentDate();
    const QDate primeiroDoMes = QDate(hoje.year(), hoje.month(), 1);
    const QDate ultimoDoMes = QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
    // The same as campoData's default date.
    const QDate antes = QDate(2000, 6, 15);
};

TEST_F(TMREnterTeste, EnterNaEdicaoVaiAoProximoSemChegarAEla)
{
    foca(form->edit1);
    QSignalSpy enter(form->edit1, &QLineEdit::returnPressed);
    QTest::keyClick(form->edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edit2);
    // No returnPressed shows the original Return never reached the line edit.
    EXPECT_EQ(enter.count(), 0);
    // The filters installed earlier see the key as it now stands.
    EXPECT_EQ(grava->teclas(form->edit1), QList<int>{Qt::Key_Tab});
    // The keypad's Enter does the same; Shift+Enter goes back as Shift+Tab.
    QTest::keyClick(form->edit2, Qt::Key_Enter, Qt::KeypadModifier);
    // The replacement drops the keypad modifier, and the key still moves focus.
    EXPECT_EQ(QApplication::focusWidget(), form->combo);
    QTest::keyClick(form->combo, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->edit2);
}

TEST_F(TMREnterTeste, EnterNaDataSaiDoCampoDeQualquerParte)
{
    // Tab order: parFim (created first), parIni, then the next group's fields.
    foca(form->parFim);
    QTest::keyClick(form->parFim, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->parIni);
    // From the day, the first part, as well as from the year.
    form->parIni->setCurrentSectionIndex(0);
    QTest::keyClick(form->parIni, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->emPeSup);
    form->emPeSup->setCurrentSectionIndex(2);
    // With Shift the filter goes to section 0 first, so Shift+Tab leaves backwards from the year.
    QTest::keyClick(form->emPeSup, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->parIni);
    for (QDateEdit *d : {form->parFim, form->parIni, form->emPeSup})
        EXPECT_EQ(d->date(), antes);
}

TEST_F(TMREnterTeste, EnterEmListaECaixaDeMarcarAvanca)
{
    foca(form->combo);
    QTest::keyClick(form->combo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->check);
    QTest::keyClick(form->check, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->botao);
    // The replacing Tab does not toggle the check box.
    EXPECT_FALSE(form->check->isChecked());
}

TEST_F(TMREnterTeste, EnterNoBotaoMantemSeuSentido)
{
    foca(form->botao);
    QSignalSpy clique(form->botao, &QPushButton::clicked);
    // TButton is not listed, so Return reaches the button unchanged.
    QTest::keyClick(form->botao, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->botao);
    EXPECT_EQ(clique.count(), 1);
    EXPECT_EQ(grava->teclas(form->botao).value(0), int(Qt::Key_Return));
}

TEST_F(TMREnterTeste, EntradaEmMinusculasCasaComAClasse)
{
    // Names in the list match the role name case-insensitively.
    enter->setClassList({QStringLiteral("tedit")});
    foca(form->edit1);
    QTest::keyClick(form->edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edit2);

    // A kind that is not listed keeps Enter for itself.
    enter->setClassList({QStringLiteral("TComboBox")});
    foca(form->edit1);
    QSignalSpy enterNaEdicao(form->edit1, &QLineEdit::returnPressed);
    QTest::keyClick(form->edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edit1);
    EXPECT_EQ(enterNaEdicao.count(), 1);
}

TEST_F(TMREnterTeste, MesPreencheOParDeQualquerUmDosDois)
{
    // parIni stands at x 10 and parFim at 135, so parIni gets the first day although parFim has
    // focus.
    foca(form->parFim);
    QTest::keyClick(form->parFim, Qt::Key_M);
    EXPECT_EQ(form->parIni->date(), primeiroDoMes);
    EXPECT_EQ(form->parFim->date(), ultimoDoMes);

    form->parIni->setDate(antes);
    form->parFim->setDate(antes);
    foca(form->parIni);
    QTest::keyClick(form->parIni, Qt::Key_M, Qt::ShiftModifier);
    EXPECT_EQ(form->parIni->date(), primeiroDoMes);
    EXPECT_EQ(form->parFim->date(), ultimoDoMes);
    // The Shift press goes on and is recorded as Key_Shift; only the letter is consumed.
    EXPECT_FALSE(grava->teclas(form->parIni).contains(Qt::Key_M));   // consumed (Shift itself goes by)
}

TEST_F(TMREnterTeste, AnoESemanaPreenchemOPar)
{
    foca(form->parIni);
    QTest::keyClick(form->parIni, Qt::Key_A);
    EXPECT_EQ(form->parIni->date(), QDate(hoje.year(), 1, 1));
    EXPECT_EQ(form->parFim->date(), QDate(hoje.year(), 12, 31));

    // On a Wednesday (dayOfWeek 3) Monday is today minus 2 and Sunday is Monday plus 6, today plus
    // 4.
    QTest::keyClick(form->parIni, Qt::Key_S);
    EXPECT_EQ(form->parIni->date().dayOfWeek(), 1);
    EXPECT_EQ(form->parFim->date(), form->parIni->date().addDays(6));
    EXPECT_LE(form->parIni->date(), hoje);
    EXPECT_GE(form->parFim->date(), hoje);
}

TEST_F(TMREnterTeste, NaMesmaEsquerdaOFocadoRecebeOUltimoDia)
{
    foca(form->emPeSup);
    // Both fields stand at x 10, so the focused upper one gets the last day.
    QTest::keyClick(form->emPeSup, Qt::Key_M);
    EXPECT_EQ(form->emPeSup->date(), ultimoDoMes);
    EXPECT_EQ(form->emPeInf->date(), primeiroDoMes);
}

TEST_F(TMREnterTeste, TresDatasOuForaDeGrupoConsomemSemPreencher)
{
    foca(form->tres2);
    // With three date fields the pair is not filled, but the letters are still consumed, so the
    // recorder sees none.
    for (Qt::Key k : {Qt::Key_A, Qt::Key_M, Qt::Key_S})
        QTest::keyClick(form->tres2, k);
    for (QDateEdit *d : {form->tres1, form->tres2, form->tres3})
        EXPECT_EQ(d->date(), antes);
    EXPECT_TRUE(grava->teclas(form->tres2).isEmpty());

    foca(form->solta);
    // Outside a group box nothing is filled and the key is still consumed.
    QTest::keyClick(form->solta, Qt::Key_M);
    EXPECT_EQ(form->solta->date(), antes);
    EXPECT_TRUE(grava->teclas(form->solta).isEmpty());
}

TEST_F(TMREnterTeste, HojeInicioEFimDoMesNumCampo)
{
    foca(form->solta);
    QTest::keyClick(form->solta, Qt::Key_H);
    EXPECT_EQ(form->solta->date(), hoje);
    QTest::keyClick(form->solta, Qt::Key_I);
    EXPECT_EQ(form->solta->date(), primeiroDoMes);
    QTest::keyClick(form->solta, Qt::Key_F);
    EXPECT_EQ(form->solta->date(), ultimoDoMes);
}

TEST_F(TMREnterTeste, CampoLigadoADadosTemHojeMasNaoOPar)
{
    foca(form->db1);
    QTest::keyClick(form->db1, Qt::Key_H);
    EXPECT_EQ(form->db1->date(), hoje);
    // M is handled only for TDateEdit, so the key comes back unchanged and goes on to the field.
    QTest::keyClick(form->db1, Qt::Key_M);
    EXPECT_EQ(form->db2->date(), antes);
    EXPECT_EQ(grava->teclas(form->db1), QList<int>{Qt::Key_M});   // passed on
}

TEST_F(TMREnterTeste, MaisNaEdicaoVaziaPesquisaComTextoDigita)
{
    QSignalSpy primeira(form->pesquisa, &TPesquisa::clicked);
    QSignalSpy ultima(form->pesquisaUltima, &TPesquisa::clicked);
    QSignalSpy longe(form->pesquisaLonge, &TPesquisa::clicked);
    foca(form->edit2);
    // With an empty field, keypad plus becomes F4, which clicks pesquisaUltima; the F4 that is
    // sent on types nothing.
    QTest::keyClick(form->edit2, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(form->edit2->text(), QString());
    EXPECT_EQ(ultima.count(), 1);
    EXPECT_EQ(primeira.count(), 0);
    EXPECT_EQ(longe.count(), 0);
    EXPECT_EQ(grava->teclas(form->edit2), QList<int>{Qt::Key_F4});

    form->edit2->setText(QStringLiteral("12"));
    // With text in the field, keypad plus is left alone and the line edit types it.
    QTest::keyClick(form->edit2, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(form->edit2->text(), QStringLiteral("12+"));
    EXPECT_EQ(ultima.count(), 1);

    // The plus of the main keyboard is always typed.
    form->edit2->clear();
    QTest::keyClick(form->edit2, Qt::Key_Plus);
    EXPECT_EQ(form->edit2->text(), QStringLiteral("+"));
    EXPECT_EQ(ultima.count(), 1);
}

TEST_F(TMREnterTeste, F4PesquisaSoComBotaoAoLado)
{
    QSignalSpy ultima(form->pesquisaUltima, &TPesquisa::clicked);
    foca(form->edit2);
    // F4 comes back unchanged, so no replacement is made and the original goes on.
    QTest::keyClick(form->edit2, Qt::Key_F4);
    EXPECT_EQ(ultima.count(), 1);
    EXPECT_EQ(grava->teclas(form->edit2), QList<int>{Qt::Key_F4});   // the key goes on
    foca(form->edit1);
    // edit1's top is 10 and the buttons' is 40, a 30-pixel gap over the 2 allowed, so no button is
    // clicked.
    QTest::keyClick(form->edit1, Qt::Key_F4);
    EXPECT_EQ(ultima.count(), 1);
}

TEST_F(TMREnterTeste, OnMessageVeASubstitutaEPodeConsumir)
{
    QList<int> vistas;
    // Setting tratado on the replacing Tab stops it being sent; the original Return is not passed
    // on after a replacement.
    enter->OnMessage = [&](QObject *, QEvent *e, bool &tratado) {
        if (e->type() != QEvent::KeyPress)
            return;
        vistas << static_cast<QKeyEvent *>(e)->key();
        if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab)
            tratado = true;
    };
    foca(form->edit1);
    QTest::keyClick(form->edit1, Qt::Key_Return);
    EXPECT_EQ(vistas, QList<int>{Qt::Key_Tab});
    EXPECT_EQ(QApplication::focusWidget(), form->edit1);
    EXPECT_TRUE(grava->teclas(form->edit1).isEmpty());
}

TEST_F(TMREnterTeste, DestruidoDeixaAsTeclasComoEram)
{
    // Destruction removes the application filter, so keys are delivered untouched.
    enter.reset();
    foca(form->edit1);
    QSignalSpy enterNaEdicao(form->edit1, &QLineEdit::returnPressed);
    QTest::keyClick(form->edit1, Qt::Key_Return);
    EXPECT_EQ(enterNaEdicao.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form->edit1);
    EXPECT_EQ(grava->teclas(form->edit1), QList<int>{Qt::Key_Return});
}

TEST_F(TMREnterTeste, DialogosProntosGuardamOEnter)
{
    // A ready-made dialog keeps Return for itself even though its line edit would count as TEdit.
    QInputDialog dialogo;
    dialogo.setTextValue(QStringLiteral("nome"));
    ASSERT_TRUE(telateste::mostraAtiva(&dialogo));
    auto *campo = dialogo.findChild<QLineEdit *>();
    ASSERT_NE(campo, nullptr);
    foca(campo);
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_EQ(dialogo.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dialogo.isVisible());
}

TEST(PapelWidget, NomesDosControles)
{
    telateste::garanteAplicacao();
    QWidget w;
    QLineEdit mascara(&w);
    mascara.setInputMask(QStringLiteral("99/99"));
    QLineEdit declarado(&w);
    declarado.setProperty(papel::kPropriedade, QStringLiteral("TDBEdit"));
    // The widgets made with new belong to w, which deletes them; mascara and declarado are
    // destroyed before w and leave its children.
    const struct { QWidget *w; const char *nome; } casos[] = {
        {new QLineEdit(&w), "TEdit"},        {&mascara, "TMaskEdit"},       {new QDateEdit(&w), "TDateEdit"},
        {new QComboBox(&w), "TComboBox"},    {new QCheckBox(&w), "TCheckBox"}, {new QPushButton(&w), "TButton"},
        {new TPesquisa(&w), "TPesquisa"},    {new QTableView(&w), "TDBGrid"}, {new QGroupBox(&w), "TGroupBox"},
        {&declarado, "TDBEdit"},             {new QSlider(&w), "QSlider"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(papel::nome(c.w).toStdString(), c.nome);
    // A date edit is a spin box, so it counts as an edit field; a combo box does not.
    EXPECT_TRUE(papel::ehEdicao(new QDateEdit(&w)));
    EXPECT_FALSE(papel::ehEdicao(new QComboBox(&w)));
}

} // namespace
